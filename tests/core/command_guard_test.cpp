// SPDX-License-Identifier: GPL-3.0-or-later
//
// The guard of every command: whatever escapes a command becomes one error
// message, "Erro inesperado: " and a text the user can read.
#include "core/command_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace quenda {
namespace {

// `message` is the whole text of the single error the prompter must log after `command` throws.
struct ThrownCase {
    const char* what;
    std::function<void()> command;
    const char* message;
};

// A std::exception contributes its what() text, and bad_alloc gets a fixed text. An empty what()
// and a thrown non-exception both fall back to "erro desconhecido". Each case must return false
// and log exactly one message of kind Error.
TEST(CommandGuard, EveryKindOfErrorBecomesOneMessage) {
    const ThrownCase cases[] = {
        {"std::exception", [] { throw std::runtime_error("índice fora da tabela"); },
         "Erro inesperado: índice fora da tabela"},
        {"out of memory", [] { throw std::bad_alloc(); },
         "Erro inesperado: memória insuficiente para concluir o comando"},
        {"exception without text", [] { throw std::runtime_error(""); },
         "Erro inesperado: erro desconhecido"},
        {"not an exception", [] { throw 42; }, "Erro inesperado: erro desconhecido"},
    };
    for (const auto& c : cases) {
        // A fresh prompter per case keeps each log to that case's message only.
        ScriptedPrompter prompter;
        EXPECT_FALSE(RunGuarded(prompter, c.command)) << c.what;
        ASSERT_EQ(prompter.log.size(), 1u) << c.what;
        EXPECT_EQ(prompter.log[0].text, c.message) << c.what;
        EXPECT_EQ(prompter.log[0].messageKind, MessageKind::Error) << c.what;
    }
}

// Success returns true, the command really runs, and no message is shown.
TEST(CommandGuard, ACommandThatEndsWellShowsNothing) {
    ScriptedPrompter prompter;
    bool ran = false;
    EXPECT_TRUE(RunGuarded(prompter, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompter.log.empty());
}

// A prompter whose box cannot be shown either.
class FailingPrompter : public ScriptedPrompter {
public:
    // Throwing from Message makes the guard's own error report fail as well.
    Answer Message(const std::string&, MessageKind, Buttons, const std::string&) override {
        throw std::bad_alloc();
    }
};

// Passes only if the second exception, thrown by the box, stays inside RunGuarded and false is
// still returned.
TEST(CommandGuard, ABoxThatFailsTooEndsNothing) {
    FailingPrompter prompter;
    EXPECT_FALSE(RunGuarded(prompter, [] { throw std::runtime_error("x"); }));
}

} // namespace
} // namespace quenda
