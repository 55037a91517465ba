// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialog kit: the small helpers every dialog of the application builds
// with, defined here once.
//
//   Q(text) / S(qstring)   UTF-8 std::string or literal -> QString and back
//   Named(widget, "Name")  gives a control the object name tests find it by
//   Button, Label, Radio, Check, Edit, LiteralAmpersands, FillList
//   RemoveCloseBox(dialog) a dialog left only through its own buttons
//   SetDialogKeys(dialog, EscapeKey, EnterKey)
//                          what Esc and Enter do when no control takes them
//   DefaultButton          the button Enter presses
//   FitWindowsToTitles()   every window of the application at least as wide
//                          as its title bar needs
//   ProgressWindow         progress and "Cancelar" of long reading and writing
//
// Help: `AppContext::ShowHelp()` opens the user guide, so a dialog never
// needs the main window for its "Ajuda" button. Questions and messages go
// through the prompter (`core/prompter.h`), never through QMessageBox here.
#pragma once

#include "data/progress.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QProgressDialog;

namespace quenda::ui {

// Every text of the libraries is UTF-8.
inline QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// Sets the object name (the name tests and the glossary use) and returns the
// widget, so creation and naming stay one expression.
template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(Q(name));
    return widget;
}

// A push button that never acts as the dialog's default: Enter belongs to
// the edit boxes.
QPushButton* Button(const char* caption, QWidget* parent, const char* name);
// The dialog's default button: Enter anywhere in the dialog presses it
// (where no control takes Enter for itself).
QPushButton* DefaultButton(const char* caption, QWidget* parent, const char* name);
QLabel* Label(const char* text, QWidget* parent);
QRadioButton* Radio(const QString& caption, QWidget* parent, const char* name);
QRadioButton* Radio(const char* caption, QWidget* parent, const char* name);
QCheckBox* Check(const char* caption, QWidget* parent, const char* name);
// A one-line edit box holding `text`.
QLineEdit* Edit(const char* text, QWidget* parent, const char* name);

// A caption shown as written: "&" is Qt's mnemonic marker, so a literal one
// ("Scott & Knott") is doubled.
QString LiteralAmpersands(const char* text);

// Replaces the items of a list box.
void FillList(QListWidget* list, const std::vector<std::string>& items);

// A dialog without a close box: it is left only through its own buttons.
void RemoveCloseBox(QDialog* dialog);

// What Esc does when no control of the dialog takes it: nothing, or the same
// as the close box (so the dialog's closeEvent can ask before closing).
// QDialog's own Esc rejects the dialog without asking.
enum class EscapeKey { Ignored, ActsAsCloseBox };
// What Enter does when no control takes it: QDialog's default-button rule,
// or nothing (the dialog's edit boxes handle Enter themselves).
enum class EnterKey { Default, ForEditors };
void SetDialogKeys(QDialog* dialog, EscapeKey escape, EnterKey enter = EnterKey::Default);

// The width a title bar needs to show `title` whole: the text in the title
// font plus the window manager's icon and buttons.
int TitleBarWidth(const QString& title);
// From now on every window the application shows (dialogs, message and
// input boxes, file dialogs) is at least TitleBarWidth of its title wide, and
// never narrower than its contents need: a small box such as an input box
// with a long title no longer shows its title cut. Called once by the main
// window; calling it again changes nothing.
void FitWindowsToTitles();
// The progress of a long import, export, open or save: a modal window
// (object name "Progresso") with the caption, the records done ("120.000 de
// 1.000.000 registros") and "Cancelar". Work that ends within half a second
// shows nothing; the window appears once the work has lasted that long, and
// closes with this object. Its callback goes to the reader or writer
// (data/progress.h), which then stops with OperationCancelled on "Cancelar".
//
//   ui::ProgressWindow progress(this, "Salvando a tabela...");
//   SaveTableFile(table, path, progress.Callback());
//
// The clock starts at the first call of the callback, so a file dialog shown
// between construction and the work does not count.
class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const char* caption);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    const ProgressFn& Callback() const { return callback_; }

    // How long work runs before the window appears (half a second; tests of
    // the cancel set 0).
    static void SetShowDelay(std::chrono::milliseconds delay);

private:
    bool Step(long long done, long long total);

    QWidget* parent_;
    QString caption_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
    ProgressFn callback_;
};

} // namespace quenda::ui
