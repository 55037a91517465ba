// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli's guard: a subcommand that throws ends with status 1 and the
// message on standard error, never with an abort.
#include "cli/commands.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

namespace quenda::cli {
namespace {

TEST(CliCommandGuard, AThrowingCommandEndsWithStatusOneAndItsMessage) {
    struct Case {
        std::function<int()> command;
        const char* err;
    };
    const Case cases[] = {
        {[]() -> int { throw std::runtime_error("falha injetada"); },
         "quenda-cli: Erro inesperado: falha injetada\n"},
        {[]() -> int { throw std::bad_alloc(); },
         "quenda-cli: Erro inesperado: memória insuficiente para concluir o comando\n"},
        {[]() -> int { throw 1; }, "quenda-cli: Erro inesperado: erro desconhecido\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(GuardCommand(c.command, err), 1);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(CliCommandGuard, KeepsTheStatusOfACommandThatReturns) {
    std::ostringstream err;
    EXPECT_EQ(GuardCommand([] { return 2; }, err), 2);
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace quenda::cli
