// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_model.h"
#include "anova/model_dialog_rules.h"

#include <gtest/gtest.h>

namespace quenda {
namespace {

// These field names cover the edge cases below: "Dose N" holds a space, and "TRATAMENTO" shows
// that "TRAT" must match a whole name, not the start of one.
const std::vector<std::string> kFields = {"A", "B", "C", "BLOCO", "TRATAMENTO", "Dose N"};

// Expected result of Separa_FV for one term: whether it is valid, the distinct names in the order
// written, and for each name a flag that is true when it stands inside the parentheses.
struct SplitCase {
    const char* term;
    bool valid;
    std::vector<std::string> names;
    std::vector<bool> nesting;
};

// Traced: "C(A*B)" gives C, A, B with nesting false, true, true. Repeated names collapse ("A*A"
// gives one A). Every invalid term leaves both names and nesting empty, so the three checks below
// can share one loop.
TEST(SeparaFV, TableOfCases) {
    const SplitCase cases[] = {
        {"A*B*C", true, {"A", "B", "C"}, {false, false, false}},
        {"C(A*B)", true, {"C", "A", "B"}, {false, true, true}},
        {"B*C(A)", true, {"B", "C", "A"}, {false, false, true}},
        {"B(A)", true, {"B", "A"}, {false, true}},
        {"A*A", true, {"A"}, {false}},
        {"A*", true, {"A"}, {false}},                        // a final separator starts no piece
        {"Dose N*A", true, {"Dose N", "A"}, {false, false}}, // a space inside a field name
        {"A * B", false, {}, {}},                            // spaces around the names
        {"A*(B)", false, {}, {}},                            // empty piece between "*" and "("
        {"(A)", false, {}, {}},
        {"B(A)*C", false, {}, {}}, // empty piece after ")"
        {"TRAT", false, {}, {}},   // names must be equal, not contained
        {"a*B", false, {}, {}},    // letter case matters
        {"", false, {}, {}},
    };
    // The term is streamed into each failure so a broken row names itself.
    for (const auto& c : cases) {
        const auto tv = Separa_FV(c.term, kFields);
        EXPECT_EQ(tv.valid, c.valid) << c.term;
        EXPECT_EQ(tv.names, c.names) << c.term;
        EXPECT_EQ(tv.nesting, c.nesting) << c.term;
    }
    // Nested() returns the names outside the parentheses and Nesting() those inside, in the same
    // order as names.
    const auto nested = Separa_FV("C(A*B)", kFields);
    EXPECT_EQ(nested.Nested(), std::vector<std::string>{"C"});
    EXPECT_EQ(nested.Nesting(), (std::vector<std::string>{"A", "B"}));
}

// KindOfLine reports Error for an "erro=" line, while ComputationKind and TermOfLine give the kind
// and text of the term after the prefix. "A+B" has no "*" or parentheses, so it classifies as a
// main effect; only the field lookup rejects it.
TEST(ModelLines, KindsAndTerms) {
    struct Case {
        const char* line;
        LineKind kind, computation;
        const char* term;
    };
    const Case cases[] = {
        {"TRAT", LineKind::MainEffect, LineKind::MainEffect, "TRAT"},
        {"A*B", LineKind::Interaction, LineKind::Interaction, "A*B"},
        {"B(A)", LineKind::Nested, LineKind::Nested, "B(A)"},
        {"B*C(A)", LineKind::Nested, LineKind::Nested, "B*C(A)"},
        {"erro=BLOCO*A", LineKind::Error, LineKind::Interaction, "BLOCO*A"},
        {"erro=R(A)", LineKind::Error, LineKind::Nested, "R(A)"},
        {"erro=BLOCO", LineKind::Error, LineKind::MainEffect, "BLOCO"},
        {"A+B", LineKind::MainEffect, LineKind::MainEffect, "A+B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfLine(c.line), c.kind) << c.line;
        EXPECT_EQ(ComputationKind(c.line), c.computation) << c.line;
        EXPECT_EQ(TermOfLine(c.line), c.term) << c.line;
    }
    // A main effect is looked up whole: 'A+B' is no field name.
    EXPECT_FALSE(VariablesOfLine("A+B", kFields).valid);
    // The whole line, space included, is one field name.
    EXPECT_TRUE(VariablesOfLine("Dose N", kFields).valid);
    // For an error line the names come from the term after "erro=", in written order.
    EXPECT_EQ(VariablesOfLine("erro=BLOCO*A", kFields).names,
              (std::vector<std::string>{"BLOCO", "A"}));
}

// ---- the model dialog through the prompter

struct DialogFixture : ::testing::Test {
    ModelDialog dlg;
    // Replays the queued answers in order and logs every message with its buttons and kind, so
    // tests can check both the dialog's state and what it asked.
    ScriptedPrompter prompter;
    std::string report;
    // Each test starts from a reset dialog over kFields; the path given here is the one Finish
    // writes into the report.
    void SetUp() override {
        dlg.Reset();
        dlg.TableOpened(kFields, "/dados/ensaio.fdt");
    }
    // Simulates typing a line into the edit box and pressing Add; an accepted line clears Edit_FV.
    void Type(const std::string& line) {
        dlg.Edit_FV = line;
        dlg.Add(prompter);
    }
};

TEST_F(DialogFixture, AddRemoveClearKeepTheCounters) {
    // Add with an empty edit box adds nothing and posts no message.
    dlg.Add(prompter); // empty line: nothing
    EXPECT_EQ(dlg.nfv, 0);
    Type("BLOCO");
    Type("A");
    Type("erro=BLOCO*A");
    EXPECT_EQ(dlg.nfv, 3);
    // num_erros is one more than the number of error lines: one "erro=" line among three gives 2.
    EXPECT_EQ(dlg.num_erros, 2);
    EXPECT_TRUE(dlg.Edit_FV.empty());
    // -1 means no selection and is ignored.
    dlg.Remove(-1); // nothing selected
    EXPECT_EQ(dlg.nfv, 3);
    // Index 2 is the error line, so both counters drop: nfv 3 to 2, num_erros 2 to 1.
    dlg.Remove(2);
    EXPECT_EQ(dlg.nfv, 2);
    EXPECT_EQ(dlg.num_erros, 1);
    Type("erro=BLOCO*A");
    // Clear brings num_erros back to 1, not 0, and empties the list.
    dlg.Clear();
    EXPECT_EQ(dlg.nfv, 0);
    EXPECT_EQ(dlg.num_erros, 1);
    EXPECT_TRUE(dlg.LB_Anova.empty());

    // ErroButton puts the "erro=" prefix in the edit box and AppendToEdit concatenates with no
    // separator.
    dlg.ErroButton();
    dlg.AppendToEdit("BLOCO");
    dlg.AppendToEdit("*");
    dlg.AppendToEdit("A");
    EXPECT_EQ(dlg.Edit_FV, "erro=BLOCO*A");
    EXPECT_TRUE(prompter.log.empty());
}

// Finish checks the lines, then asks the closing question; on Yes it appends "Fim" (counted in
// nfv, 1 + 1 = 2), sets press_fim and writes the report header with CRLF line ends.
TEST_F(DialogFixture, FinishWithAGoodModel) {
    Type("TRAT");
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(dlg.Finish(prompter, report));
    EXPECT_FALSE(dlg.tem_erro);
    EXPECT_TRUE(dlg.press_fim);
    EXPECT_EQ(dlg.LB_Anova, (std::vector<std::string>{"TRAT", "Fim"}));
    EXPECT_EQ(dlg.nfv, 2);
    EXPECT_EQ(report, "Arquivo analisado:\r\n\r\n/dados/ensaio.fdt\r\n\r\n");
    ASSERT_EQ(prompter.log.size(), 1u);
    EXPECT_EQ(prompter.log[0].text, "Quer encerrar o quadro de análise de variância?");
    EXPECT_EQ(prompter.log[0].buttons, Buttons::YesNo);
    // Once "Fim" closed the dialog, the close query lets it go.
    EXPECT_TRUE(dlg.CloseQuery(prompter));
}

// Add accepts malformed lines; Finish posts one Warning per fault, the line after "\r" and a
// closing "!". "A(B**C" has two faults and gets two messages, parentheses first.
TEST_F(DialogFixture, SyntaxMessagesNameTheLines) {
    Type("A(B");
    Type("A)B");
    Type("A**B");
    Type("A(B**C");
    // One answer per prompt: five Ok for the warnings, then No at the closing question.
    prompter.answers = {Answer::Ok, Answer::Ok, Answer::Ok, Answer::Ok, Answer::Ok, Answer::No};
    EXPECT_FALSE(dlg.Finish(prompter, report));
    const std::vector<std::string> expected = {
        "Erro: Faltando parênteses em, \rA(B!",
        "Erro: Faltando parênteses em, \rA)B!",
        "Erro: duplo * em, \rA**B!",
        "Erro: Faltando parênteses em, \rA(B**C!",
        "Erro: duplo * em, \rA(B**C!",
        "Quer encerrar o quadro de análise de variância?",
    };
    EXPECT_EQ(prompter.Messages(), expected);
    EXPECT_EQ(prompter.log[0].messageKind, MessageKind::Warning);
    // No at the closing question clears the flag and keeps the dialog open.
    EXPECT_FALSE(dlg.tem_erro);
    // After No, no "Fim" is added and the report stays empty.
    EXPECT_EQ(dlg.nfv, 4);
    EXPECT_TRUE(report.empty());
}

// Only lines equal as text count as duplicates: "A" twice is reported, "A*B" and "B*A" are not.
// The duplicate appears twice in the message, each copy after a "\r".
TEST_F(DialogFixture, FailedCheckAnsweredYesClosesWithTheFlagSet) {
    Type("A");
    Type("B");
    Type("A");
    Type("A*B");
    Type("B*A"); // a different line
    // Ok for the single warning, Yes at the closing question: the dialog closes even though the
    // check failed.
    prompter.answers = {Answer::Ok, Answer::Yes};
    EXPECT_TRUE(dlg.Finish(prompter, report));
    EXPECT_EQ(prompter.Messages()[0], "Erro: Fontes de variação duplicadas em, \rA\rA!");
    EXPECT_EQ(prompter.Messages().size(), 2u);
    EXPECT_TRUE(dlg.tem_erro);
    EXPECT_EQ(dlg.LB_Anova.back(), "Fim");
    EXPECT_EQ(report, "Arquivo analisado:\r\n\r\n/dados/ensaio.fdt\r\n\r\n");
}

// With no lines and a closed table Finish posts two warnings before the closing question, and No
// keeps the dialog open.
TEST_F(DialogFixture, NoLinesAndClosedTable) {
    dlg.TableClosed();
    prompter.answers = {Answer::Ok, Answer::Ok, Answer::No};
    EXPECT_FALSE(dlg.Finish(prompter, report));
    EXPECT_EQ(prompter.Messages(),
              (std::vector<std::string>{"Erro: Arquivo não tem FV's' definidas!",
                                        "Cuidado arquivo esta desativado!!",
                                        "Quer encerrar o quadro de análise de variância?"}));
    // A static call that only posts its message.
    ModelDialog::AlreadyClosed(prompter);
    EXPECT_EQ(prompter.Messages().back(), "O arquivo já está fechado!");
}

// CloseQuery asks "Abandonar?" when there are no lines and "Abandonar a análise?" with Ok/Cancel
// when there are. A refusal returns false; acceptance returns true and sets tem_erro.
TEST_F(DialogFixture, AbandoningTheDialog) {
    // Close box with no lines: "Abandonar?"; Cancel keeps it open.
    prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(dlg.CloseQuery(prompter));
    EXPECT_FALSE(dlg.tem_erro);
    Type("A");
    prompter.answers = {Answer::Ok};
    EXPECT_TRUE(dlg.CloseQuery(prompter));
    EXPECT_TRUE(dlg.tem_erro);
    EXPECT_EQ(prompter.Messages(),
              (std::vector<std::string>{"Abandonar?", "Abandonar a análise?"}));
    EXPECT_EQ(prompter.log[1].buttons, Buttons::OkCancel);

    // Esc: Yes abandons (the close query that follows cannot keep it open).
    dlg.Reset();
    // Clearing the log makes Messages()[0] the Escape question.
    prompter.log.clear();
    prompter.answers = {Answer::No};
    // No at the Escape question keeps the dialog and leaves the flag unset.
    EXPECT_FALSE(dlg.Escape(prompter));
    EXPECT_FALSE(dlg.tem_erro);
    prompter.answers = {Answer::Yes, Answer::Cancel};
    EXPECT_TRUE(dlg.Escape(prompter));
    // With Cancel queued as the next answer, CloseQuery still returns true after Escape was
    // answered Yes.
    EXPECT_TRUE(dlg.CloseQuery(prompter));
    EXPECT_EQ(prompter.Messages()[0], "Deseja realmente abandonar a ANAVA?");
}

// kMaxModelLines - 1 lines are accepted silently, which leaves the last place for the "Fim" that
// Finish appends. Add does not look names up ("A0" and the rest are not fields), so the refusal of
// the next line comes from the count alone, with one message.
TEST_F(DialogFixture, RoomIsKeptForFim) {
    for (int i = 0; i < kMaxModelLines - 1; ++i)
        Type("A" + std::to_string(i));
    EXPECT_EQ(dlg.nfv, kMaxModelLines - 1);
    EXPECT_TRUE(prompter.log.empty());
    Type("mais uma");
    EXPECT_EQ(dlg.nfv, kMaxModelLines - 1);
    EXPECT_EQ(prompter.log.size(), 1u);
}

} // namespace
} // namespace quenda
