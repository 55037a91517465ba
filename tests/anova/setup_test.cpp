// SPDX-License-Identifier: GPL-3.0-or-later
//
// The set-up dialogs' rules through the prompter: option limits, the option
// dialog's level and split, response variables, transformations.
#include "anova/anova_setup.h"
#include "anova/option_registry.h"

#include <gtest/gtest.h>

#include <set>

namespace quenda {
namespace {

// The five model lines used below: index 1 is the main effect A, index 2 is the error line
// 'erro=BLOCO*A', and index 4 is the interaction A*B.
const std::vector<std::string> kModel = {"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"};

TEST(OptionsDialog, KindsLimitsAndErrorLines) {
    OptionsDialog dlg;
    dlg.Open(kModel);
    EXPECT_EQ(dlg.kinds,
              (std::vector<LineKind>{LineKind::MainEffect, LineKind::MainEffect, LineKind::Error,
                                     LineKind::MainEffect, LineKind::Interaction}));
    ScriptedPrompter p;
    for (int i = 0; i < kMaxOptionsPerLine; ++i)
        EXPECT_TRUE(dlg.ClickLine(1, p));
    // A click past the limit is refused and records the first message.
    EXPECT_FALSE(dlg.ClickLine(1, p));
    EXPECT_FALSE(dlg.ClickLine(2, p));
    EXPECT_EQ(dlg.lines[1].options.size(), 7u);
    EXPECT_TRUE(dlg.lines[2].options.empty());
    EXPECT_EQ(p.Messages(), (std::vector<std::string>{
                                "Limite de opções para essa FV foi ultrapassado!",
                                "Essa fonte de variação é erro e não se pode fazer teste!"}));
    // Each opening starts without options.
    dlg.Open(kModel);
    EXPECT_TRUE(dlg.lines[1].options.empty());
}

TEST(OptionDialog, LevelAndProcedure) {
    OptionDialog dlg;
    ScriptedPrompter p;
    // A main effect gets no complex-variance question even with two error rows, so Show returns
    // false and logs nothing.
    EXPECT_FALSE(dlg.Show("A", LineKind::MainEffect, {}, 2, p));
    EXPECT_EQ(dlg.FvLabel(), "FV: A");
    EXPECT_FALSE(dlg.AsksSplit());
    dlg.procedure = Procedure::Tukey;
    dlg.alphaText = "0.01";
    LineOption o;
    // A split index of -1 means no variable was chosen; a main effect needs none, so Ok accepts
    // and copies the procedure and the parsed level into o.
    EXPECT_TRUE(dlg.Ok(-1, o, p));
    EXPECT_EQ(o.procedure, Procedure::Tukey);
    EXPECT_EQ(o.alpha, 0.01L);
    // The decimal comma reads as the point does.
    dlg.alphaText = "0,01";
    LineOption comma;
    EXPECT_TRUE(dlg.Ok(-1, comma, p));
    EXPECT_EQ(comma.alpha, 0.01L);
    // A level that is no number is replaced by 0.05 with a message; no range check.
    for (const char* text : {"0;01", "abc", ""}) {
        dlg.alphaText = text;
        LineOption q;
        EXPECT_TRUE(dlg.Ok(-1, q, p));
        EXPECT_EQ(q.alpha, 0.05L) << text;
    }
    EXPECT_EQ(p.Messages().size(), 3u);
    EXPECT_EQ(p.Messages()[0], "nível de significância errado!\rCorrigido para alpha:=0.05");
    dlg.alphaText = "7";
    LineOption big;
    EXPECT_TRUE(dlg.Ok(-1, big, p));
    EXPECT_EQ(big.alpha, 7);
}

TEST(OptionDialog, SplitAndComplexVarianceQuestion) {
    OptionDialog dlg;
    ScriptedPrompter p;
    // One error row: no question.
    EXPECT_FALSE(dlg.Show("A*B", LineKind::Interaction, {"A", "B"}, 1, p));
    EXPECT_TRUE(p.log.empty());
    EXPECT_EQ(dlg.SplitChoices(), (std::vector<std::string>{"A", "B"}));
    // Two error rows: the question; Yes marks the option.
    p.answers = {Answer::Yes};
    // With two error rows the Yes/No question is asked; the scripted Yes makes Show return true.
    EXPECT_TRUE(dlg.Show("A*B", LineKind::Interaction, {"A", "B"}, 2, p));
    EXPECT_EQ(p.log.back().text, "Voce vai usar variância complexa?");
    EXPECT_EQ(p.log.back().buttons, Buttons::YesNo);
    dlg.procedure = Procedure::ScottKnott;
    dlg.alphaText = "0.05";
    LineOption o;
    EXPECT_FALSE(dlg.Ok(-1, o, p)); // no variable chosen: the dialog stays open
    EXPECT_EQ(p.Messages().back(),
              "Você não escolheu nenhuma variável na listagem apresentada!\rEscolha uma para "
              "ser dedobrada em relação a todos os níveis das demais");
    // Choice index 1 picks "B" from {"A", "B"}, and o.split stores it as 2, one more than the
    // index.
    EXPECT_TRUE(dlg.Ok(1, o, p));
    EXPECT_EQ(o.split, 2);
    EXPECT_EQ(o.procedure, Procedure::ScottKnott);
}

TEST(ComplexVarianceDialog, Checks) {
    ScriptedPrompter p;
    ComplexVariance cv;
    EXPECT_TRUE(ReadComplexVariance("1", "2", "2.6", "3", 2, cv, p));
    EXPECT_EQ(cv.b, 3); // stored rounded
    EXPECT_TRUE(cv.used);
    // Each pair is refused: position 3 lies beyond the two error rows, the positions are equal,
    // "x" is no number, and 0 is below one. Each refusal adds one message, four in all.
    for (auto [a, b] : {std::pair{"3", "1"}, {"1", "1"}, {"x", "2"}, {"0", "2"}}) {
        ComplexVariance bad;
        EXPECT_FALSE(ReadComplexVariance(a, b, "1", "2", 2, bad, p)) << a << " " << b;
    }
    EXPECT_EQ(p.Messages().size(), 4u);
    EXPECT_EQ(p.Messages()[0], "Favor alterar valores pois esses possuem erros");
}

TEST(ResponseDialog, ChecksInOrder) {
    ResponseDialog dlg;
    // The flag marks a text variable; NOME is refused for that, because it is not a model line.
    dlg.Open(
        {{"BLOCO", false}, {"A", false}, {"B", true}, {"NOME", true}, {"Y", false}, {"Z", false}});
    ScriptedPrompter p;
    // A is a line of kModel, so it is refused as a source of variation.
    dlg.Click("A", kModel, p);
    dlg.Click("BLOCO", kModel, p); // the line 'BLOCO' (in 'erro=BLOCO*A' the piece is 'erro=BLOCO')
    dlg.Click("NOME", {}, p);
    // The first click on Y is accepted; the second click adds the "already selected" message.
    dlg.Click("Y", kModel, p);
    dlg.Click("Y", kModel, p);
    dlg.Click("Z", kModel, p);
    EXPECT_EQ(p.Messages(),
              (std::vector<std::string>{"Esta variável já foi usada como fonte de variação",
                                        "Esta variável já foi usada como fonte de variação",
                                        "Esta variável não é numérica, e \rnão pode ser analisada!",
                                        "Esta variável já foi selecionada"}));
    // Only Y and Z remain, in click order, and the counter label reports the list's size.
    EXPECT_EQ(dlg.LB_VToA, (std::vector<std::string>{"Y", "Z"}));
    EXPECT_EQ(dlg.CounterLabel(), "N. variáveis: 2");
    // Removing index 0 drops Y, and the counter label follows.
    dlg.Remove(0);
    EXPECT_EQ(dlg.CounterLabel(), "N. variáveis: 1");
    // With a variable left, Finish asks nothing and tem_erro stays false.
    EXPECT_TRUE(dlg.Finish(p));
    EXPECT_FALSE(dlg.tem_erro);
}

TEST(ResponseDialog, FinishingWithoutVariables) {
    ResponseDialog dlg;
    dlg.Open({{"Y", false}});
    ScriptedPrompter p;
    // A No answer keeps the dialog open: Finish returns false and tem_erro is untouched.
    p.answers = {Answer::No};
    EXPECT_FALSE(dlg.Finish(p));
    EXPECT_FALSE(dlg.tem_erro);
    // A Yes answer finishes with no variables and sets tem_erro.
    p.answers = {Answer::Yes};
    EXPECT_TRUE(dlg.Finish(p));
    EXPECT_TRUE(dlg.tem_erro);
    EXPECT_TRUE(dlg.CloseQuery(p)); // already answered: no second question
    EXPECT_EQ(p.Messages().size(), 2u);
    EXPECT_EQ(p.Messages()[0], "Nenhuma variável foi selecionada! Vai finalizar assim mesmo?");
    // The close box asks the same question.
    dlg.Open({{"Y", false}});
    p.answers = {Answer::No};
    EXPECT_FALSE(dlg.CloseQuery(p));
    EXPECT_EQ(p.Messages().size(), 3u);
}

TEST(TransformDialog, LimitAndNone) {
    TransformDialog dlg;
    dlg.Open({"Y", "Z"});
    ScriptedPrompter p;
    // Click opens the choice for response 0 and Choose records the code.
    ASSERT_TRUE(dlg.Click(0, p));
    using T = Transformation;
    dlg.Choose(0, T::None); // "Nenhuma" leaves the count unchanged
    // Five codes fill the limit, including a repeated Log10, which is kept.
    for (T code : {T::Log10, T::Ln, T::Log10, T::Sqrt, T::SqrtHalf}) {
        ASSERT_TRUE(dlg.Click(0, p));
        dlg.Choose(0, code);
    }
    // A sixth click is refused with the same limit message as the options dialog.
    EXPECT_FALSE(dlg.Click(0, p));
    EXPECT_EQ(p.Messages(),
              std::vector<std::string>{"Limite de opções para essa FV foi ultrapassado!"});
    EXPECT_EQ(dlg.responses[0].transformations,
              (std::vector<T>{T::Log10, T::Ln, T::Log10, T::Sqrt, T::SqrtHalf}));
    EXPECT_TRUE(dlg.responses[1].transformations.empty());
    // lastCode holds the most recently chosen code.
    EXPECT_EQ(dlg.lastCode, T::SqrtHalf);
}

TEST(Captions, ProceduresAndTransformations) {
    EXPECT_STREQ(ProcedureCaption(Procedure::None), "Nenhum teste");
    // The Regression caption keeps its trailing space.
    EXPECT_STREQ(ProcedureCaption(Procedure::Regression), "Regressão ");
    EXPECT_STREQ(TransformationCaption(Transformation::SqrtHalf), "( X + 0.5 )^0.5");
    EXPECT_STREQ(TransformationReportText(Transformation::Log10),
                 "Logarítmo base 10 de Y  - Log10 ( Y )");
}

// The dialogs number their radio buttons by registry position and the
// command line reads the names: positions follow the codes, names are unique,
// and every test of means has its method.
TEST(OptionRegistry, RowsAreConsistent) {
    std::set<std::string> names;
    const auto procedures = ProcedureRows();
    for (size_t i = 0; i < procedures.size(); ++i) {
        // A row's code equals its position, so a radio button index converts straight to a code.
        EXPECT_EQ(static_cast<size_t>(procedures[i].code), i);
        EXPECT_TRUE(names.insert(procedures[i].cliName).second) << procedures[i].cliName;
        EXPECT_EQ(FindProcedure(procedures[i].code), &procedures[i]);
        EXPECT_NE(procedures[i].run, nullptr);
        // Tukey through ScottKnott form one contiguous range of codes; only these rows carry a
        // meansTest.
        const bool meansTest =
            procedures[i].code >= Procedure::Tukey && procedures[i].code <= Procedure::ScottKnott;
        EXPECT_EQ(procedures[i].meansTest != nullptr, meansTest) << procedures[i].cliName;
    }
    names.clear();
    const auto transformations = TransformationRows();
    for (size_t i = 0; i < transformations.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(transformations[i].code), i);
        EXPECT_TRUE(names.insert(transformations[i].cliName).second);
        EXPECT_NE(transformations[i].apply, nullptr);
    }
    // An unknown code is found in no row and has an empty caption.
    EXPECT_EQ(FindProcedure(static_cast<Procedure>(99)), nullptr);
    EXPECT_STREQ(ProcedureCaption(static_cast<Procedure>(99)), "");
}

} // namespace
} // namespace quenda
