// SPDX-License-Identifier: GPL-3.0-or-later
//
// Contrasts: the contrast dialog's rules and messages, the estimates and
// tests against R, and contrasts through the run (typed in the dialog or
// listed in the options).
#include "reference.h"
#include "test_tables.h"

#include "anova/contrasts.h"
#include "core/report_format.h"

#include <gtest/gtest.h>

#include <deque>

namespace quenda {
namespace {

using test::kProbability;
using test::kQuantileF;
using test::Near;
using test::NearAbs;

const ContrastContext kThreeLevels{"TRAT", "Y", 0, {"1", "2", "3"}};

constexpr const char* kErrors = "Erros foram encontrados!";
constexpr const char* kFinalErrors =
    "Aviso: ERROS foram encontrados!\rNada foi feito para esse contraste!";
constexpr const char* kNotZero = "Esse não é um contraste, pois não soma zero!";

TEST(ContrastDialog, TypingMovesThroughTheLevels) {
    ContrastDialog d;
    d.Show(kThreeLevels);
    EXPECT_EQ(d.Lbl_nivel, "1");
    EXPECT_EQ(d.Lb2(), "Variável Y");
    EXPECT_EQ(d.Lb3(), "");
    for (const char* blank : {"", " ", "  "}) {
        d.Ed_coef = blank;
        d.Acrescentar();
        EXPECT_TRUE(d.LB_Coef.empty()) << '"' << blank << '"';
    }
    for (const char* a : {"1", "1", "-2", "5"}) {
        d.Ed_coef = a;
        d.Acrescentar();
    }
    // The fourth is refused: three levels take three coefficients. The
    // label stays on the last level.
    EXPECT_EQ(d.LB_Coef, (std::vector<std::string>{"1", "1", "-2"}));
    EXPECT_EQ(d.Lbl_nivel, "3");
    EXPECT_EQ(d.selectedLevel, 2);
    d.Ed_coef = "-1";
    d.Alterar(0);
    d.Alterar(-1); // nothing selected
    EXPECT_EQ(d.LB_Coef, (std::vector<std::string>{"-1", "1", "-2"}));
    d.Limpar();
    EXPECT_TRUE(d.LB_Coef.empty());
    EXPECT_EQ(d.Lbl_nivel, "1");
    EXPECT_EQ(d.selectedLevel, 0);

    ContrastDialog split;
    split.Show({"A*B", "Y", 2, {"1", "2"}});
    EXPECT_EQ(split.Lb3(), "codificação 2");
}

TEST(ContrastDialog, ValidationAsTableOfCases) {
    struct Case {
        std::vector<std::string> coefficients;
        bool valid;
        std::vector<std::string> messages; // before "Erros foram encontrados!"
    };
    const Case cases[] = {
        {{"1", "1", "-2"}, true, {}},
        {{"0.5", "-0.5"}, true, {}},
        {{"1", "-1", "1e-7"}, true, {}},          // sums to 1e-7: accepted
        {{"1", "-1", "1e-5"}, false, {kNotZero}}, // sums to 1e-5: refused
        {{"0,5", "-0.5"}, true, {}},              // the decimal comma
        {{"0;5", "-0.5"}, false, {"Erro no coeficiente 1", kNotZero}},
        {{"1", "x", "-1"}, false, {"Erro no coeficiente 2"}},
        {{"1"}, false, {}}, // fewer than two: no message of its own
        {{}, false, {}},
        {{"0", "0", "0"}, false, {}}, // no positive or negative coefficient
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        ContrastDialog d;
        d.Show(kThreeLevels);
        d.LB_Coef = c.coefficients;
        const bool closed = d.NovoContraste(p);
        EXPECT_EQ(closed, c.valid) << c.coefficients.size();
        auto expected = c.messages;
        if (!c.valid) expected.push_back(kErrors);
        EXPECT_EQ(p.Messages(), expected);
        EXPECT_EQ(d.Entry().coefficients.has_value(), c.valid);
        EXPECT_FALSE(d.Entry().finished);
    }
}

TEST(ContrastDialog, FinalizarEndsWithOrWithoutAContrast) {
    ScriptedPrompter p;
    ContrastDialog d;
    d.Show(kThreeLevels);
    d.LB_Coef = {"1", "-1"};
    d.Finalizar(p);
    EXPECT_TRUE(d.finalizou);
    EXPECT_FALSE(d.Ach_erro);
    EXPECT_TRUE(d.Entry().finished);
    ASSERT_TRUE(d.Entry().coefficients);
    EXPECT_EQ(*d.Entry().coefficients, (std::vector<long double>{1, -1}));
    EXPECT_TRUE(p.log.empty());

    // Shown again: the flags and the list start clear; "Finalizar" on the
    // empty list refuses it and still ends.
    d.Show(kThreeLevels);
    EXPECT_FALSE(d.finalizou);
    d.Finalizar(p);
    EXPECT_TRUE(d.finalizou);
    EXPECT_TRUE(d.Ach_erro);
    EXPECT_FALSE(d.Entry().coefficients);
    EXPECT_EQ(p.Messages(), std::vector<std::string>{kFinalErrors});
}

TEST(ContrastEstimate, WorkedExamples) {
    // Means 10, 12, 20 and the coefficients 1, 1, -2: S+ = S- = 2,
    // Y = (10 + 12)/2 - 20 = -9, J = 1.5.
    std::vector<LevelMean> levels(3);
    const long double means[] = {10, 12, 20};
    for (int i = 0; i < 3; ++i) {
        levels[static_cast<size_t>(i)].mean = means[i];
        levels[static_cast<size_t>(i)].count = 2;
    }
    const ErrorRow error{6, 12, 2};
    const auto c = EstimateContrast(1, {1, 1, -2}, levels, 2, error, 0.05L);
    EXPECT_EQ(c.sPlus, 2);
    EXPECT_EQ(c.sMinus, 2);
    EXPECT_EQ(c.estimate, -9);
    EXPECT_EQ(c.variance, 1.5L * 2 / 2); // J QM / r_h
    // 0.5, -0.5 and 1, -1 give the same estimate and tests.
    const auto half = EstimateContrast(1, {0.5, -0.5}, levels, 2, error, 0.05L);
    const auto one = EstimateContrast(1, {1, -1}, levels, 2, error, 0.05L);
    EXPECT_EQ(half.estimate, one.estimate);
    EXPECT_EQ(half.variance, one.variance);
    EXPECT_EQ(half.probScheffe, one.probScheffe);
    EXPECT_EQ(half.sumOfSquares, one.sumOfSquares);
    // Two coefficients for three levels compare the first two levels only.
    EXPECT_EQ(one.estimate, -2);
    // No error variance: no test.
    EXPECT_THROW(EstimateContrast(1, {1, -1}, levels, 2, ErrorRow{6, 0, 0}, 0.05L), ProcedureError);
    // Labels: a numeric level rounded to an integer in 16 characters.
    LevelValue v;
    v.number = 2.5;
    EXPECT_EQ(ContrastLevelLabel(v), std::string(15, ' ') + "3");
    v.text = true;
    v.str = "Controle";
    EXPECT_EQ(ContrastLevelLabel(v), "Controle");
}

// Answers the contrast dialog from a script and records what it showed.
class ScriptedContrasts : public ContrastSource {
public:
    std::deque<ContrastEntry> entries;
    std::vector<ContrastContext> shown;
    ContrastEntry Next(const ContrastContext& context, Prompter&) override {
        shown.push_back(context);
        if (entries.empty()) return {std::nullopt, true};
        ContrastEntry e = entries.front();
        entries.pop_front();
        return e;
    }
};

const ContrastSet& ContrastsOf(const AnovaResult& r, size_t block) {
    return std::get<ContrastSet>(r.analyses.at(0).procedures.at(block).content);
}

TEST(ContrastsOnTheRun, AgainstR) {
    // Four doses with 3, 3, 2 and 4 replicates (r_h = 2.8235...).
    const test::Reference ref;
    const DataTable t = test::ReferenceData("dose.csv");
    auto o = test::MakeOptions({"DOSE"}, "Y", {{"DOSE", 6}});
    ScriptedContrasts typed;
    typed.entries = {{std::vector<long double>{3, -1, -1, -1}, false},
                     {std::vector<long double>{0, 1, -1}, false},
                     {std::vector<long double>{0, 1, 1, -2}, false},
                     // Scheffé F below 1: 0.79 and 0.079
                     {std::vector<long double>{0, 1, -2, 1}, false},
                     {std::vector<long double>{0, 0, 1, -1}, true}};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p, &typed);
    EXPECT_TRUE(p.log.empty());
    ASSERT_EQ(typed.shown.size(), 5u);
    EXPECT_EQ(typed.shown[0].line, "DOSE");
    EXPECT_EQ(typed.shown[0].response, "Y");
    EXPECT_EQ(typed.shown[0].group, 0);
    EXPECT_EQ(typed.shown[0].levels,
              (std::vector<std::string>{std::string(15, ' ') + "0", std::string(14, ' ') + "10",
                                        std::string(14, ' ') + "20", std::string(14, ' ') + "40"}));
    const auto& set = ContrastsOf(r, 0);
    // The error and r_h the contrasts use (R: aov(Y ~ factor(DOSE))).
    EXPECT_EQ(set.error.gl, static_cast<int>(ref("dose.nu")));
    EXPECT_TRUE(Near(set.error.qm, ref("dose.qm"), 1e-12L));
    EXPECT_TRUE(Near(set.rh, ref("dose.rh"), 1e-15L));
    ASSERT_EQ(set.contrasts.size(), 5u);
    // Estimates in long double: 1e-12; probabilities and the Scheffé
    // quantile at the accuracy of the distribution functions (reference.h).
    for (int i = 0; i < 5; ++i) {
        const auto& c = set.contrasts[static_cast<size_t>(i)];
        const std::string key = "dose.c" + std::to_string(i + 1) + ".";
        EXPECT_EQ(c.number, i + 1);
        EXPECT_TRUE(Near(c.estimate, ref(key + "estimate"), 1e-12L)) << key;
        EXPECT_TRUE(Near(c.variance, ref(key + "variance"), 1e-12L)) << key;
        EXPECT_TRUE(Near(c.t, ref(key + "t"), 1e-12L)) << key;
        EXPECT_TRUE(Near(c.sumOfSquares, ref(key + "ss"), 1e-12L)) << key;
        EXPECT_TRUE(NearAbs(c.probT, ref(key + "pt"), kProbability)) << key;
        EXPECT_TRUE(NearAbs(c.probF, ref(key + "pf"), kProbability)) << key;
        EXPECT_TRUE(Near(c.dms, ref(key + "dms"), kQuantileF)) << key;
        EXPECT_TRUE(NearAbs(c.probScheffe, ref(key + "pscheffe"), kProbability)) << key;
    }

    // The same contrasts listed in the option (quenda-cli) give the same report.
    o.lines[0].options[0].contrasts = {
        {3, -1, -1, -1}, {0, 1, -1}, {0, 1, 1, -2}, {0, 1, -2, 1}, {0, 0, 1, -1}};
    ScriptedPrompter q;
    const auto listed = RunAnova(t, o, q);
    EXPECT_TRUE(q.log.empty());
    EXPECT_EQ(RenderAnova(listed, '.'), RenderAnova(r, '.'));
}

TEST(ContrastsOnTheRun, ScheffeBelowOneWithFewErrorDf) {
    // Three treatments, 2 to 4 error df, Scheffé F below 1, where a normal
    // approximation to F was up to 7.5e-3 off. R, as in reference.R's
    // contrast(): fit <- aov(y ~ factor(trat)); qm <- deviance(fit) / df.residual(fit);
    // s: the coefficients scaled to +1/-1; est <- sum(s * means);
    // v <- sum(s^2) * qm / rh; pf(est^2 / (2 * v), 2, nu, lower.tail = FALSE)
    struct Case {
        std::vector<std::optional<double>> trat, y;
        std::vector<long double> coefficients;
        long double pScheffe;
    };
    const Case cases[] = {
        // F_S = 0.1875, nu = 2
        {{1, 1, 2, 2, 3}, {10, 12, 11, 13, 11.5}, {1, -1, 0}, 0.8421052631578948L},
        // F_S = 0.210526, nu = 3
        {{1, 1, 2, 2, 3, 3}, {10, 12, 11, 13, 10, 12.5}, {1, -1, 0}, 0.82118734601788623L},
        // F_S = 0.105603, nu = 4
        {{1, 1, 2, 2, 3, 3, 3}, {10, 12, 11, 14, 10, 12.5, 11}, {1, 1, -2}, 0.9022083142576075L},
        // F_S = 0.523707, nu = 4
        {{1, 1, 2, 2, 3, 3, 3}, {10, 12, 11, 14, 10, 12.5, 11}, {1, -1, 0}, 0.62803256320369649L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.pScheffe));
        auto o = test::MakeOptions({"TRAT"}, "Y", {{"TRAT", 6}});
        o.lines[0].options[0].contrasts = {c.coefficients};
        ScriptedPrompter p;
        const auto r =
            RunAnova(test::MakeTable({test::Num("TRAT", c.trat), test::Num("Y", c.y)}), o, p);
        const auto& set = ContrastsOf(r, 0);
        ASSERT_EQ(set.contrasts.size(), 1u);
        EXPECT_TRUE(NearAbs(set.contrasts[0].probScheffe, c.pScheffe, kProbability));
    }
    // Equal means: F = 0 and both F probabilities are 1 (pf(0, 1, 2) and
    // pf(0, 2, 2) upper tails).
    auto o = test::MakeOptions({"TRAT"}, "Y", {{"TRAT", 6}});
    o.lines[0].options[0].contrasts = {{1, -1, 0}};
    ScriptedPrompter p;
    const auto r = RunAnova(
        test::MakeTable({test::Num("TRAT", {1, 1, 2, 2, 3}), test::Num("Y", {10, 12, 12, 10, 15})}),
        o, p);
    const auto& equal = ContrastsOf(r, 0).contrasts.at(0);
    EXPECT_EQ(equal.probF, 1);
    EXPECT_EQ(equal.probScheffe, 1);
}

TEST(ContrastsOnTheRun, RefusedAndUnfinishedContrasts) {
    const DataTable t = test::ReferenceData("dose.csv");
    auto o = test::MakeOptions({"DOSE"}, "Y", {{"DOSE", 6}});
    // A refused "Finalizar" ends the option; the earlier contrasts stay.
    ScriptedContrasts typed;
    typed.entries = {{std::vector<long double>{1, -1}, false}, {std::nullopt, true}};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p, &typed);
    EXPECT_EQ(ContrastsOf(r, 0).contrasts.size(), 1u);
    // Listed contrasts that are none, or longer than the levels, are refused one by one.
    o.lines[0].options[0].contrasts = {{0, 0, 0}, {1, -1, 0, 0, 0}, {1, 0, -1}};
    ScriptedPrompter q;
    const auto listed = RunAnova(t, o, q);
    EXPECT_EQ(q.Messages(),
              (std::vector<std::string>{kErrors, "O contraste tem mais coeficientes que os 4 "
                                                 "níveis de DOSE!\rNada foi feito para esse "
                                                 "contraste!"}));
    ASSERT_EQ(ContrastsOf(listed, 0).contrasts.size(), 1u);
    EXPECT_EQ(ContrastsOf(listed, 0).contrasts[0].number, 1);
    // No contrast at all prints nothing.
    o.lines[0].options[0].contrasts.clear();
    ScriptedPrompter quiet;
    EXPECT_EQ(RenderContrasts(ContrastsOf(RunAnova(t, o, quiet), 0), '.'), "");
}

TEST(ContrastsOnTheRun, WithinTheGroupsOfASplitAnalysis) {
    // The dialog is shown for each group, with the group's number and its levels.
    const DataTable t = test::ReferenceData("fatorial.csv");
    const auto o = test::MakeOptions({"BLOCO", "A", "B", "A*B"}, "Y", {{"A*B", 6, 0.05L, 1}});
    ScriptedContrasts typed;
    typed.entries = {{std::vector<long double>{1, -1}, true}, {std::nullopt, true}};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p, &typed);
    ASSERT_EQ(typed.shown.size(), 3u);
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(typed.shown[static_cast<size_t>(g)].group, g + 1);
        EXPECT_EQ(typed.shown[static_cast<size_t>(g)].line, "A*B");
        EXPECT_EQ(typed.shown[static_cast<size_t>(g)].levels,
                  (std::vector<std::string>{"a1", "a2"}));
    }
    const auto& split = std::get<SplitAnalysis>(r.analyses.at(0).procedures.at(0).content);
    EXPECT_EQ(std::get<ContrastSet>(split.groups[0].procedure).contrasts.size(), 1u);
    EXPECT_TRUE(std::get<ContrastSet>(split.groups[1].procedure).contrasts.empty());
}

TEST(ContrastsOnTheRun, NoErrorVarianceEndsTheOption) {
    // One observation per level: the error has no degrees of freedom and a
    // zero mean square, so no contrast can be tested; the dialog is not shown.
    const DataTable t = test::MakeTable({test::Num("T", {1, 2, 3}), test::Num("Y", {1, 2, 4})});
    auto o = test::MakeOptions({"T"}, "Y", {{"T", 6}});
    ScriptedContrasts typed;
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p, &typed);
    EXPECT_TRUE(typed.shown.empty());
    EXPECT_TRUE(r.analyses.at(0).procedures.empty());
    EXPECT_EQ(p.Messages(),
              std::vector<std::string>{"Algum problema foi detectado com os seus dados!\rIsso "
                                       "pode causar erros (somas de quadrados negativas), na "
                                       "ANAVA!"});
}

TEST(ContrastsPrinting, Layout) {
    const DataTable t = test::ReferenceData("dose.csv");
    auto o = test::MakeOptions({"DOSE"}, "Y", {{"DOSE", 6, 0.7L}});
    o.lines[0].options[0].contrasts = {{1, -1}};
    ScriptedPrompter p;
    const std::string s = RenderAnova(RunAnova(t, o, p), ',');
    // alpha above 0.5 is taken as 0.05.
    EXPECT_NE(s.find("NMS:             : 0,05\r\n"), std::string::npos);
    EXPECT_NE(s.find("               0                      1.0000\r\n"), std::string::npos);
    EXPECT_NE(s.find("     1 e os negativos por 1\r\n"), std::string::npos);
    EXPECT_NE(s.find("Erro padrão de cada média dessa FV:  "), std::string::npos);
    EXPECT_NE(s.find("\r\nErro                    8           5.007500          0.62593"),
              std::string::npos);
}

} // namespace
} // namespace quenda
