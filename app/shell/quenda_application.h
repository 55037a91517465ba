// SPDX-License-Identifier: GPL-3.0-or-later
//
// QuendaApplication: the QApplication of the desktop program.
//
// Every event handler (a menu command, a button of a dialog, a key in the grid)
// runs inside the command guard, so an error nobody expected ends that action
// with "Erro inesperado: ..." in a box instead of ending the program and losing
// the user's unsaved table. The menu commands also guard themselves (they can be
// triggered without an event); this is the net for every other action.
#pragma once

#include <QApplication>

namespace quenda {

class Prompter;

class QuendaApplication : public QApplication {
public:
    QuendaApplication(int& argc, char** argv);

    // Where the guard shows its message (the main window's prompter); until
    // it is set, the message goes to standard error.
    void SetPrompter(Prompter* prompter) { prompter_ = prompter; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Prompter* prompter_ = nullptr;
    bool showing_ = false; // a failing handler of the box itself must not nest boxes
};

} // namespace quenda
