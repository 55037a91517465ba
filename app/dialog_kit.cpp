// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_kit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace quenda::ui {

// Turning off autoDefault as well keeps the button from becoming the default even while it has the
// focus, so Enter never presses it through QDialog's default-button rule.
QPushButton* Button(const char* caption, QWidget* parent, const char* name) {
    auto* b = Named(new QPushButton(Q(caption), parent), name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QPushButton* DefaultButton(const char* caption, QWidget* parent, const char* name) {
    auto* b = Named(new QPushButton(Q(caption), parent), name);
    b->setAutoDefault(true);
    b->setDefault(true);
    return b;
}

QLabel* Label(const char* text, QWidget* parent) {
    return new QLabel(Q(text), parent);
}

QRadioButton* Radio(const QString& caption, QWidget* parent, const char* name) {
    return Named(new QRadioButton(caption, parent), name);
}

QRadioButton* Radio(const char* caption, QWidget* parent, const char* name) {
    return Radio(Q(caption), parent, name);
}

QCheckBox* Check(const char* caption, QWidget* parent, const char* name) {
    return Named(new QCheckBox(Q(caption), parent), name);
}

QLineEdit* Edit(const char* text, QWidget* parent, const char* name) {
    return Named(new QLineEdit(Q(text), parent), name);
}

// Every ampersand is doubled, including one already doubled: "A && B" becomes "A &&&& B".
QString LiteralAmpersands(const char* text) {
    return Q(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Clearing first makes each call a full replacement; an empty vector leaves the list empty.
void FillList(QListWidget* list, const std::vector<std::string>& items) {
    list->clear();
    for (const auto& i : items)
        list->addItem(Q(i));
}

// setWindowFlags replaces all flags. CustomizeWindowHint with only WindowTitleHint keeps the title
// bar without close, minimize or maximize buttons. Qt hides a visible widget when its flags
// change, so this belongs before the dialog is shown.
void RemoveCloseBox(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

namespace {

// Sees the key presses that reach the dialog itself: those sent to it and
// those its focused control left unhandled.
class DialogKeyFilter : public QObject {
public:
    // Parented to the dialog, so the filter is deleted with it.
    DialogKeyFilter(QDialog* dialog, EscapeKey escape, EnterKey enter)
        : QObject(dialog), dialog_(dialog), escape_(escape), enter_(enter) {}

protected:
    // Only key presses on the dialog object itself are handled here; everything else passes
    // through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Esc is consumed in both modes, so QDialog's own reject never runs. With Ignored nothing
        // happens; with ActsAsCloseBox close() goes through closeEvent, which may refuse.
        if (key == Qt::Key_Escape) {
            if (escape_ == EscapeKey::ActsAsCloseBox) dialog_->close();
            return true;
        }
        // With ForEditors, Enter is swallowed before QDialog can press a default button. With
        // Default it passes on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enter_ == EnterKey::ForEditors)
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* dialog_;
    EscapeKey escape_;
    EnterKey enter_;
};

} // namespace

void SetDialogKeys(QDialog* dialog, EscapeKey escape, EnterKey enter) {
    dialog->installEventFilter(new DialogKeyFilter(dialog, escape, enter));
}

// A font set in pixels reports pointSizeF -1, so it is not enlarged. Example: a title 200 pixels
// wide in the enlarged bold font gives 360.
int TitleBarWidth(const QString& title) {
    // Window managers draw titles bold and a little larger than the
    // application's font; icon, close, minimize and maximize buttons and the
    // frame take about 160 pixels more.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.1);
    return QFontMetrics(font).horizontalAdvance(title) + 160;
}

namespace {

// Widens each window as it is shown, once its contents have their size.
class TitleFitter : public QObject {
public:
    using QObject::QObject;

protected:
    // Acts on Show, after layouts have sized the window. Example: a title needing 1300 pixels is
    // capped at 1000. The maximum is raised before the minimum so the minimum never exceeds it,
    // and the window is resized only when it is narrower than the new minimum.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Dialog || type == Qt::Window) &&
                !w->windowTitle().isEmpty()) {
                const int needed = std::min(TitleBarWidth(w->windowTitle()), 1000);
                if (w->maximumWidth() < needed) w->setMaximumWidth(needed);
                if (w->minimumWidth() < needed) w->setMinimumWidth(needed);
                if (w->width() < w->minimumWidth()) w->resize(w->minimumWidth(), w->height());
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitWindowsToTitles() {
    // The static pointer makes later calls return at once. The filter is a child of qApp and lives
    // as long as the application.
    static TitleFitter* fitter = nullptr;
    if (fitter) return;
    fitter = new TitleFitter(qApp);
    qApp->installEventFilter(fitter);
}

namespace {
// One delay shared by every ProgressWindow; SetShowDelay affects windows that have not yet created
// their dialog.
std::chrono::milliseconds progressShowDelay{500};

// Brazilian grouping: 1200000 becomes "1.200.000".
QString Records(long long n) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qlonglong>(n));
}
} // namespace

void ProgressWindow::SetShowDelay(std::chrono::milliseconds delay) {
    progressShowDelay = delay;
}

ProgressWindow::ProgressWindow(QWidget* parent, const char* caption)
    : parent_(parent), caption_(Q(caption)),
      callback_([this](long long done, long long total) { return Step(done, total); }) {}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::Step(long long done, long long total) {
    // After "Cancelar" every later call returns false without touching the dialog, so the reader
    // or writer keeps stopping.
    if (cancelled_) return false;
    if (!clock_.isValid()) clock_.start();
    if (!dialog_) {
        // The delay is checked only until the dialog exists; after that every call updates it.
        if (clock_.elapsed() < progressShowDelay.count()) return true;
        dialog_ = std::make_unique<QProgressDialog>(parent_);
        dialog_->setObjectName(Q("Progresso"));
        dialog_->setWindowTitle(Q("Quenda"));
        dialog_->setCancelButtonText(Q("Cancelar"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        // With autoClose and autoReset off, reaching the maximum does not hide or reset the bar by
        // itself; Step decides when it hides.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(360);
    }
    // A bar in thousandths, so that counts beyond int fit; with no total
    // yet, a busy bar.
    if (total > 0) {
        dialog_->setRange(0, 1000);
        // done is clamped to total. Example: 250,000 of 1,000,000 gives 250 of 1000.
        dialog_->setValue(static_cast<int>(std::min(done, total) * 1000 / total));
        dialog_->setLabelText(caption_ + QLatin1Char('\n') + Records(done) + Q(" de ") +
                              Records(total) + Q(" registros"));
    } else {
        dialog_->setRange(0, 0);
        dialog_->setLabelText(caption_ + QLatin1Char('\n') + Records(done) + Q(" registros"));
    }
    if (total > 0 && done >= total) {
        // Returns before processEvents, so a finished step never reads a late cancel.
        dialog_->hide(); // the work is done; what follows (a message) shows alone
        return true;
    }
    if (!dialog_->isVisible()) dialog_->show();
    // The window is modal, so only its "Cancelar" (and repaints) can act here.
    QCoreApplication::processEvents();
    cancelled_ = dialog_->wasCanceled();
    return !cancelled_;
}

} // namespace quenda::ui
