// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/charts/chart_controls.h"

#include "chart/chart_picture.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace quenda {

// Each member wraps one modal Qt dialog and turns a cancel into the member's failure value: an
// empty optional for colour and font, false for the printer.
ChartDialogs StandardChartDialogs(QWidget* parent) {
    ChartDialogs d;
    d.color = [parent](const QColor& initial, const QString& title) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent, title);
        // QColorDialog::getColor returns an invalid colour when the user cancels, so an invalid
        // colour means no choice.
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    d.font = [parent](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        // getFont reports a cancel through ok, not through the font it returns, so the returned
        // font is dropped unless ok is true.
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        if (!ok) return std::nullopt;
        return f;
    };
    d.printer = [parent](QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return d;
}

QBrush AskGradientBrush(Prompter& prompter, const ChartDialogs& dialogs) {
    // The message comes before its dialog. If no colour function is set, every choice is empty and
    // the defaults below are used.
    auto choose = [&](const QColor& initial, const char* title) -> std::optional<QColor> {
        prompter.Message(title);
        return dialogs.color ? dialogs.color(initial, QString::fromUtf8(title)) : std::nullopt;
    };
    const auto first = choose(Qt::white, "Escolha a cor inicial do gradiente");
    const auto last = choose(Qt::lightGray, "Escolha a cor final do gradiente");
    // In ObjectBoundingMode, (0,0) to (0,1) are fractions of the painted area, so the gradient
    // runs from top to bottom whatever the chart's pixel size.
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, first.value_or(Qt::white));
    g.setColorAt(1, last.value_or(Qt::lightGray));
    return QBrush(g);
}

int NextLabelAngle(int angle) {
    // For example, 90 gives 135, and 315 gives 360, which becomes 0. An angle that is not a
    // multiple of 45, such as 350, gives 395 and also wraps to 0.
    angle += 45;
    return angle >= 360 ? 0 : angle;
}

void CopyChartToClipboard(QChartView& view) {
    // grab() captures the view widget at its current size, so the clipboard gets the chart exactly
    // as shown.
    QGuiApplication::clipboard()->setPixmap(view.grab());
}

void PrintChart(Prompter& prompter, const ChartDialogs& dialogs, QChartView& view,
                QPageLayout::Orientation orientation) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    // With no printer function, or a cancelled print dialog, this returns with no message.
    if (!dialogs.printer || !dialogs.printer(printer)) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        prompter.Message("Erro ao imprimir: impressora indisponível", MessageKind::Error);
        return;
    }
    // By default QGraphicsView::render fills the whole page with the view and keeps its aspect
    // ratio.
    view.render(&painter);
    painter.end();
}

void SaveChartAs(Prompter& prompter, QChartView& view) {
    const Answer a =
        prompter.Message("Para salvar no formato Bitmap tecle <yes> - para Metafile tecle <no>",
                         MessageKind::Confirmation, Buttons::YesNo);
    // Any answer other than Yes, including No, picks SVG.
    const bool bitmap = a == Answer::Yes;
    FileRequest request;
    request.title = "Salvar gráfico";
    request.filters = {bitmap ? FileFilter{"Bitmap (*.png)", "*.png"}
                              : FileFilter{"Metafile (*.svg)", "*.svg"}};
    request.defaultExtension = bitmap ? "png" : "svg";
    request.confirmOverwrite = true;
    auto choice = prompter.AskSaveFile(request);
    if (!choice) return;
    QString path = QString::fromStdString(choice->path);
    // The extension is added only when the typed name has none. A name ending in another
    // extension, such as ".jpg", is passed on as typed and SaveChartView chooses the format from
    // it.
    if (QFileInfo(path).suffix().isEmpty())
        path += bitmap ? QStringLiteral(".png") : QStringLiteral(".svg");
    SaveChartView(prompter, view, path);
}

bool SaveChartView(Prompter& prompter, QChartView& view, const QString& path) {
    QString error;
    // A view with no chart gets an empty title.
    const QString title = view.chart() ? view.chart()->title() : QString();
    const bool ok = WritePicture(
        path, view.size(), title, [&](QPainter& p) { view.render(&p); }, &error);
    if (!ok) prompter.Message("Erro ao salvar: " + error.toStdString(), MessageKind::Error);
    return ok;
}

} // namespace quenda
