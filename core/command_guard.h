// SPDX-License-Identifier: GPL-3.0-or-later
//
// The guard around every command of both front ends.
//
// An error nobody expected (a std::exception, std::bad_alloc, anything thrown)
// ends the command that raised it, never the program: the user's open table and
// report windows stay as they were, and the error's message is shown as
// "Erro inesperado: " followed by its text. The desktop application shows it
// in a message box; quenda-cli writes it to standard error and exits with 1.
#pragma once

#include "core/prompter.h"

#include <exception>
#include <functional>
#include <string>

namespace quenda {

// "Erro inesperado: " and the text of the exception `error` (a current or a
// stored one); exceptions without a text are named generically.
std::string UnexpectedErrorMessage(const std::exception_ptr& error);

// Shows UnexpectedErrorMessage(error) through `prompter` as an error; should
// the box itself fail, writes it to standard error instead.
void ShowUnexpectedError(Prompter& prompter, const std::exception_ptr& error);

// Runs `command`. When something escapes it, shows UnexpectedErrorMessage
// through `prompter` as an error and returns false; true otherwise.
bool RunGuarded(Prompter& prompter, const std::function<void()>& command);

} // namespace quenda
