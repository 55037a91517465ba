// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/quenda_application.h"

#include "core/command_guard.h"

#include <cstdio>

namespace quenda {

// Any exception is only captured inside the catch and dealt with after it. The box is shown
// outside the handler, and every caught failure returns false to Qt.
QuendaApplication::QuendaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuendaApplication::notify(QObject* receiver, QEvent* event) {
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    // With no prompter yet, or a box already up, the message goes to standard error instead of
    // nesting a second box.
    if (!prompter_ || showing_) {
        std::fprintf(stderr, "%s\n", UnexpectedErrorMessage(error).c_str());
        return false;
    }
    showing_ = true;
    ShowUnexpectedError(*prompter_, error);
    showing_ = false;
    return false;
}

} // namespace quenda
