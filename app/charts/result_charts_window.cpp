// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/charts/result_charts_window.h"

#include "app/dialog_kit.h"

#include <QAbstractAxis>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace quenda {

using ui::Button;
using ui::Q;
using ui::S;

namespace {

// Returns the chart's first axis of that orientation, or null when there is no chart or no such
// axis. EditTexts uses it to retitle the axes without rebuilding the chart.
QAbstractAxis* AxisOf(QChart* chart, Qt::Orientation o) {
    const auto axes = chart ? chart->axes(o) : QList<QAbstractAxis*>();
    return axes.isEmpty() ? nullptr : axes.first();
}

QSpinBox* FontSpin(int value, QWidget* parent, const char* name) {
    auto* s = ui::Named(new QSpinBox(parent), name);
    // Font sizes range from 6 to 40 points. QSpinBox clamps a default outside that range.
    s->setRange(6, 40);
    s->setValue(value);
    return s;
}

// Object name that lets SetReportCharts find the action it added before and reuse it, instead of
// adding a second "Gráficos" entry to the menu.
const char* const kChartsAction = "Act_graficos";

} // namespace

TResultChartsWindow::TResultChartsWindow(Prompter& prompter, std::vector<ResultChart> charts,
                                         QWidget* parent)
    : QDialog(parent), prompter_(prompter), charts_(std::move(charts)) {
    setObjectName(Q("Form_graficos"));
    setWindowTitle(Q("Gráficos"));
    resize(1200, 720);

    Lw_graficos = ui::Named(new QListWidget(this), "Lw_graficos");
    // List rows follow charts_ one to one, so a row number is the chart index that ShowChart and
    // current_ use.
    for (const ResultChart& c : charts_) {
        Lw_graficos->addItem(Q(c.analysis + " - " + c.title));
        Lw_graficos->item(Lw_graficos->count() - 1)->setToolTip(Q(c.fileName));
    }
    Lw_graficos->setWordWrap(true);
    Lw_graficos->setFixedWidth(300);

    view_ = ui::Named(new QChartView(this), "Chart1");
    view_->setRenderHint(QPainter::Antialiasing);

    // The default sizes only set the spin boxes' starting values. After that, Rebuild reads the
    // spin boxes, which apply to every chart.
    const ChartFontSizes defaults;
    Ed_titulo = ui::Named(new QLineEdit(this), "Ed_titulo");
    Ed_tit_x = ui::Named(new QLineEdit(this), "Ed_tit_x");
    Ed_tit_y = ui::Named(new QLineEdit(this), "Ed_tit_y");
    UD_fonte_titulo = FontSpin(defaults.title, this, "UD_fonte_titulo");
    UD_fonte_eixos = FontSpin(defaults.axisTitles, this, "UD_fonte_eixos");
    UD_fonte_rotulos = FontSpin(defaults.labels, this, "UD_fonte_rotulos");
    Bt_imprimir = Button("Imprimir", this, "Bt_imprimir");
    Bt_copiar = Button("Área de transferência", this, "Bt_copiar");
    Bt_salvar = Button("Salvar", this, "Bt_salvar");
    Bt_sair = Button("Sair", this, "Bt_sair");

    auto* form = new QFormLayout();
    form->addRow(ui::Label("Título:", this), Ed_titulo);
    form->addRow(ui::Label("Título do eixo X:", this), Ed_tit_x);
    form->addRow(ui::Label("Título do eixo Y:", this), Ed_tit_y);
    form->addRow(ui::Label("Fonte do título:", this), UD_fonte_titulo);
    form->addRow(ui::Label("Fonte dos títulos dos eixos:", this), UD_fonte_eixos);
    form->addRow(ui::Label("Fonte dos rótulos:", this), UD_fonte_rotulos);
    auto* side = new QVBoxLayout();
    side->addLayout(form);
    for (QPushButton* b : {Bt_imprimir, Bt_copiar, Bt_salvar, Bt_sair})
        side->addWidget(b);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Lw_graficos);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    // currentRowChanged also fires when ShowChart sets the row itself. The row != current_ test
    // stops that from calling ShowChart again, and row -1 (no selection) is ignored.
    connect(Lw_graficos, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != current_) ShowChart(row);
    });
    for (QLineEdit* e : {Ed_titulo, Ed_tit_x, Ed_tit_y})
        connect(e, &QLineEdit::textChanged, this, [this] { EditTexts(); });
    for (QSpinBox* s : {UD_fonte_titulo, UD_fonte_eixos, UD_fonte_rotulos})
        connect(s, &QSpinBox::valueChanged, this, [this] { Rebuild(); });
    connect(Bt_imprimir, &QPushButton::clicked, this, &TResultChartsWindow::Imprimir);
    connect(Bt_copiar, &QPushButton::clicked, this, &TResultChartsWindow::Copiar);
    connect(Bt_salvar, &QPushButton::clicked, this, &TResultChartsWindow::Salvar);
    connect(Bt_sair, &QPushButton::clicked, this, &QDialog::close);

    dialogs_ = StandardChartDialogs(this);
    // With no charts, current_ stays -1, so Rebuild, EditTexts and Salvar return at once.
    if (!charts_.empty()) ShowChart(0);
}

const ResultChart& TResultChartsWindow::CurrentChart() const {
    // at() throws std::out_of_range when no chart is shown, because current_ = -1 cast to size_t
    // is far beyond any size.
    return charts_.at(static_cast<size_t>(current_));
}

void TResultChartsWindow::ShowChart(int index) {
    if (index < 0 || index >= Count()) return;
    // current_ is set before setCurrentRow, so the list's signal sees row == current_ and does not
    // call back into ShowChart.
    current_ = index;
    const ResultChart& c = charts_[static_cast<size_t>(index)];
    // The edits below come from the chart, not from the user.
    for (QLineEdit* e : {Ed_titulo, Ed_tit_x, Ed_tit_y})
        e->blockSignals(true);
    Ed_titulo->setText(Q(c.title));
    Ed_tit_x->setText(Q(c.xTitle));
    Ed_tit_y->setText(Q(c.yTitle));
    for (QLineEdit* e : {Ed_titulo, Ed_tit_x, Ed_tit_y})
        e->blockSignals(false);
    Lw_graficos->setCurrentRow(index);
    Rebuild();
}

void TResultChartsWindow::Rebuild() {
    if (current_ < 0) return;
    ChartFontSizes fonts;
    fonts.title = UD_fonte_titulo->value();
    fonts.axisTitles = UD_fonte_eixos->value();
    fonts.labels = UD_fonte_rotulos->value();
    QChart* old = chart_;
    // The new chart is built from the stored texts and the current spin box sizes. setChart
    // releases the previous chart without deleting it, so the old chart is deleted only after the
    // view holds the new one.
    chart_ = CreateResultChart(CurrentChart(), fonts);
    view_->setChart(chart_);
    delete old;
}

void TResultChartsWindow::EditTexts() {
    if (current_ < 0) return;
    // The texts are stored back into charts_ so they survive switching charts and the Rebuild
    // after a font change. chart_ is set here because current_ >= 0 only after ShowChart has run
    // Rebuild.
    ResultChart& c = charts_[static_cast<size_t>(current_)];
    c.title = S(Ed_titulo->text());
    c.xTitle = S(Ed_tit_x->text());
    c.yTitle = S(Ed_tit_y->text());
    chart_->setTitle(Ed_titulo->text());
    if (QAbstractAxis* x = AxisOf(chart_, Qt::Horizontal)) x->setTitleText(Ed_tit_x->text());
    if (QAbstractAxis* y = AxisOf(chart_, Qt::Vertical)) y->setTitleText(Ed_tit_y->text());
}

void TResultChartsWindow::Imprimir() {
    // Prints in landscape every time.
    PrintChart(prompter_, dialogs_, *view_, QPageLayout::Landscape);
}

void TResultChartsWindow::Copiar() {
    CopyChartToClipboard(*view_);
}

void TResultChartsWindow::Salvar() {
    if (current_ < 0) return;
    FileRequest request;
    request.title = "Salvar gráfico";
    request.filters = {
        {"PNG (*.png)", "*.png"}, {"SVG (*.svg)", "*.svg"}, {"PDF (*.pdf)", "*.pdf"}};
    request.defaultExtension = "png";
    // The suggested name is the chart's fileName plus ".png", matching the first filter.
    request.fileName = CurrentChart().fileName + ".png";
    request.confirmOverwrite = true;
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return;
    QString path = Q(choice->path);
    if (QFileInfo(path).suffix().isEmpty()) {
        static const char* const kSuffixes[] = {".png", ".svg", ".pdf"};
        // When the typed name has no extension, the chosen filter decides it; an index outside
        // 0..2 falls back to PNG. For example, filterIndex 2 appends ".pdf", and -1 appends
        // ".png".
        const int f = choice->filterIndex >= 0 && choice->filterIndex < 3 ? choice->filterIndex : 0;
        path += QLatin1String(kSuffixes[f]);
    }
    SaveChart(path);
}

bool TResultChartsWindow::SaveChart(const QString& path) {
    // The comparison ignores case, so "grafico.PNG" is accepted. Any other extension is refused
    // before anything is written.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("pdf")) {
        prompter_.Message("Erro ao salvar: use a extensão .png, .svg ou .pdf", MessageKind::Error);
        return false;
    }
    return SaveChartView(prompter_, *view_, path);
}

void SetReportCharts(TFormNotaRich& report, Prompter& prompter, std::vector<ResultChart> charts) {
    QAction* action = nullptr;
    // If more than one action has the name, the last one found is used.
    for (QAction* a : report.menuBar()->actions())
        if (a->objectName() == QLatin1String(kChartsAction)) action = a;
    if (!action) {
        action = report.menuBar()->addAction(Q("&Gráficos"));
        action->setObjectName(QLatin1String(kChartsAction));
    }
    // Drops every earlier triggered connection of the action, so one trigger opens a single window
    // with the newest charts.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    action->setEnabled(!charts.empty());
    // The shared vector lets Qt copy the lambda without copying the charts. Each trigger passes
    // *shared by value, so titles edited in a window never change the stored charts.
    auto shared = std::make_shared<std::vector<ResultChart>>(std::move(charts));
    // report and prompter are captured by reference, so prompter must outlive the report. Using
    // &report as the context drops the connection when the report is destroyed.
    QObject::connect(action, &QAction::triggered, &report, [&report, &prompter, shared] {
        auto* window = new TResultChartsWindow(prompter, *shared, &report);
        // The window deletes itself when closed. As a child of the report, it is also deleted with
        // the report.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    // The text these charts belong to is cleared for the next analysis.
    QObject::disconnect(&report, &TFormNotaRich::Cleared, action, nullptr);
    // The earlier Cleared connection to this action is removed first, so repeated calls do not
    // stack handlers. After Cleared, the action stays disabled with no handler until the next
    // SetReportCharts.
    QObject::connect(&report, &TFormNotaRich::Cleared, action, [action] {
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(false);
    });
}

} // namespace quenda
