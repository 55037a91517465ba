// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_guard.h"

#include <cstdio>
#include <new>

namespace quenda {

std::string UnexpectedErrorMessage(const std::exception_ptr& error) {
    std::string text;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // Its own text ("std::bad_alloc") tells the user nothing.
        text = "memória insuficiente para concluir o comando";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    if (text.empty()) text = "erro desconhecido";
    return "Erro inesperado: " + text;
}

void ShowUnexpectedError(Prompter& prompter, const std::exception_ptr& error) {
    const std::string message = UnexpectedErrorMessage(error);
    try {
        prompter.Message(message, MessageKind::Error, Buttons::Ok);
    } catch (...) {
        // Not even the box could be shown (memory is gone): say it where it can be said.
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

bool RunGuarded(Prompter& prompter, const std::function<void()>& command) {
    std::exception_ptr error;
    try {
        command();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the handler, so that the stack the command unwound is
    // gone before the message box runs its own event loop.
    ShowUnexpectedError(prompter, error);
    return false;
}

} // namespace quenda
