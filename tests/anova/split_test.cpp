// SPDX-License-Identifier: GPL-3.0-or-later
//
// Split analyses of interactions and nested lines, and complex variances:
// group sums of squares against R and their sum, the procedures within the
// groups, the legend, missing values, a split analysis that fails part-way,
// and Satterthwaite's error row.
#include "reference.h"
#include "test_tables.h"

#include "anova/split_analysis.h"
#include "core/distributions.h"
#include "core/report_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenda {
namespace {

using test::kProbability;
using test::kQuantileF;
using test::Near;
using test::NearAbs;

const SplitAnalysis& SplitOf(const AnovaResult& r, size_t block, size_t analysis = 0) {
    return std::get<SplitAnalysis>(r.analyses.at(analysis).procedures.at(block).content);
}

// Sums of squares come from centred cell totals in long double: they agree
// with R's to about 1e-13 relative; 1e-11 is ample.
constexpr long double kSs = 1e-11L;

TEST(Satterthwaite, WorkedExample) {
    // QM_a = 10 on 6 df, QM_b = 4 on 18 df, b = 2, k = 3: VC = (10 + 8)/3 = 6,
    // nu* = 324 / (100/6 + 64/18) = 16.02 (R: reference satterthwaite.nu), so
    // the row has 16 df, QM 6 and SS 96.
    const test::Reference ref;
    EXPECT_NEAR(static_cast<double>(ref("satterthwaite.nu")), 16.022, 1e-3);
    const ErrorRow row = SatterthwaiteRow({6, 60, 10}, {18, 72, 4}, 2, 3);
    EXPECT_EQ(row.gl, 16);
    EXPECT_EQ(row.qm, 6);
    EXPECT_EQ(row.sq, 96);
    // Mean squares of zero, or an error without degrees of freedom, leave no
    // degrees of freedom instead of a division by zero.
    EXPECT_EQ(SatterthwaiteRow({0, 0, 0}, {0, 0, 0}, 1, 2).gl, 0);
    EXPECT_EQ(SatterthwaiteRow({0, 0, 5}, {9, 18, 2}, 1, 2).gl, 0);
    EXPECT_EQ(SatterthwaiteRow({6, 0, 0}, {9, 18, 2}, 1, 2).gl, 9);
}

TEST(ComplexVarianceDialog, PositionsBelowOneAndZeroDivisorAreRefused) {
    ScriptedPrompter p;
    for (auto [a, k] : {std::pair{"0", "2"}, {"-1", "2"}, {"1", "0"}, {"1", "0.4"}}) {
        ComplexVariance cv;
        EXPECT_FALSE(ReadComplexVariance(a, "2", "1", k, 2, cv, p)) << a << " " << k;
        EXPECT_FALSE(cv.used);
    }
    EXPECT_EQ(p.Messages(),
              std::vector<std::string>(4, "Favor alterar valores pois esses possuem erros"));
}

TEST(SplitAnalysis, FactorialGroupsAgainstR) {
    // Randomized blocks with A (a1, a2) x B (1, 2, 4); B split within A and A within B.
    const test::Reference ref;
    const DataTable t = test::ReferenceData("fatorial.csv");
    const auto o = test::MakeOptions({"BLOCO", "A", "B", "A*B"}, "Y",
                                     {{"A*B", 1, 0.05L, 2}, {"A*B", 0, 0.05L, 1}});
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_TRUE(p.log.empty());
    const auto& table = r.analyses.at(0).table;
    const auto& bInA = SplitOf(r, 0);
    ASSERT_EQ(bInA.groups.size(), 2u);
    EXPECT_EQ(bInA.split, "B");
    EXPECT_EQ(bInA.others, std::vector<std::string>{"A"});
    EXPECT_EQ(bInA.error.gl, 10);
    long double sum = 0;
    for (size_t g = 0; g < 2; ++g) {
        const auto& group = bInA.groups[g];
        const std::string key = std::string("fat.BinA.") + (g == 0 ? "a1" : "a2");
        EXPECT_EQ(group.number, static_cast<int>(g) + 1);
        EXPECT_EQ(group.others.at(0).str, g == 0 ? "a1" : "a2");
        EXPECT_EQ(group.gl, 2);
        EXPECT_TRUE(Near(group.sq, ref(key + ".ss"), kSs)) << key;
        EXPECT_TRUE(NearAbs(group.p, ref(key + ".p"), kProbability)) << key;
        // Tukey within the group, on the group's means.
        const auto& test = std::get<MeansTest>(group.procedure);
        EXPECT_TRUE(test.inSplit);
        EXPECT_EQ(test.variable, "B");
        EXPECT_EQ(test.rh, 3);
        ASSERT_EQ(test.means.size(), 3u) << key;
        for (const auto& level : test.means)
            EXPECT_TRUE(
                Near(level.mean,
                     ref(key + ".means." +
                         std::to_string(level.value.number == 4 ? 3 : int(level.value.number))),
                     1e-13L));
        // DMS = q(3, 10; 0.95) x the standard error of a mean within the group
        // (the studentized range quantile has its own tests in tests/core/distributions).
        int fault = 0;
        EXPECT_TRUE(Near(test.StandardError(), ref("fat.se"), 1e-13L));
        EXPECT_TRUE(
            Near(test.dms, QuantilAmplitudeEst(fault, 3, 10, 0.95L) * ref("fat.se"), 1e-13L));
        sum += group.sq;
    }
    // The main table (R: aov(Y ~ factor(BLOCO) + A * factor(B))): the error
    // the groups are tested against, and the sums of squares the groups'
    // sums add up to: SS(B) + SS(A*B), and SS(A) + SS(A*B) below.
    EXPECT_EQ(table.rows.back().gl, static_cast<int>(ref("fat.nu")));
    EXPECT_TRUE(Near(table.rows.back().qm, ref("fat.qm"), kSs));
    EXPECT_TRUE(Near(bInA.error.qm, ref("fat.qm"), kSs));
    EXPECT_TRUE(Near(table.rows[1].sq, ref("fat.ssA"), kSs));
    EXPECT_TRUE(Near(table.rows[2].sq, ref("fat.ssB"), kSs));
    EXPECT_TRUE(Near(table.rows[3].sq, ref("fat.ssAB"), kSs));
    EXPECT_TRUE(Near(sum, table.rows[2].sq + table.rows[3].sq, kSs));

    const auto& aInB = SplitOf(r, 1);
    ASSERT_EQ(aInB.groups.size(), 3u);
    sum = 0;
    const char* bLevels[] = {"1", "2", "4"};
    for (size_t g = 0; g < 3; ++g) {
        EXPECT_TRUE(
            Near(aInB.groups[g].sq, ref(std::string("fat.AinB.") + bLevels[g] + ".ss"), kSs));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(aInB.groups[g].procedure));
        sum += aInB.groups[g].sq;
    }
    EXPECT_TRUE(Near(sum, table.rows[1].sq + table.rows[3].sq, kSs));
}

TEST(SplitAnalysis, ThreeFactorsSplitOnTheLast) {
    // A*B*C split on C: the groups are the combinations of A and B in
    // sorted order; their sums of squares add up to
    // SS(C) + SS(A*C) + SS(B*C) + SS(A*B*C).
    const test::Reference ref;
    const DataTable t = test::ReferenceData("tres_fatores.csv");
    const auto o = test::MakeOptions({"A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"}, "Y",
                                     {{"A*B*C", 0, 0.05L, 3}});
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    const auto& split = SplitOf(r, 0);
    ASSERT_EQ(split.groups.size(), 4u);
    EXPECT_EQ(split.others, (std::vector<std::string>{"A", "B"}));
    long double sum = 0;
    for (size_t g = 0; g < 4; ++g) {
        EXPECT_EQ(split.groups[g].others.at(0).number, g < 2 ? 1 : 2);
        EXPECT_EQ(split.groups[g].others.at(1).number, g % 2 == 0 ? 1 : 2);
        EXPECT_TRUE(
            Near(split.groups[g].sq, ref("abc.group" + std::to_string(g + 1) + ".ss"), kSs));
        sum += split.groups[g].sq;
    }
    EXPECT_TRUE(
        Near(sum, ref("abc.ssC") + ref("abc.ssAC") + ref("abc.ssBC") + ref("abc.ssABC"), kSs));
    // The legend lists each group's values of A and B.
    const std::string s = RenderAnova(r, '.');
    EXPECT_NE(s.find("Codificação usada para o desdobramento\r\ncod. A B \r\n1  = 1 1 \r\n"
                     "2  = 1 2 \r\n3  = 2 1 \r\n4  = 2 2 \r\n"),
              std::string::npos);
    EXPECT_NE(s.find("Análise do desdobramento de C dentro de cada nível de:\r\n\r\nA B \r\n"),
              std::string::npos);
    EXPECT_NE(s.find("\r\nC                /4    2 "), std::string::npos);
}

TEST(SplitAnalysis, LongListsOfNamesAndValuesWrapAt80Characters) {
    // Three other variables of 27 characters: the third name would carry
    // the line beyond 80 characters, so it starts a new line.
    const std::string a(27, 'a'), b(27, 'b'), c(27, 'c');
    const DataTable t = test::MakeTable({test::Num(a, {1, 1, 2, 2}), test::Num(b, {1, 1, 1, 1}),
                                         test::Num(c, {1, 1, 1, 1}), test::Num("S", {1, 2, 1, 2}),
                                         test::Num("Y", {1, 2, 3, 5})});
    const std::string line = a + "*" + b + "*" + c + "*S";
    const auto o = test::MakeOptions({line}, "Y", {{line, 0, 0.05L, 4}});
    ScriptedPrompter p;
    const std::string s = RenderAnova(RunAnova(t, o, p), '.');
    EXPECT_NE(s.find("nível de:\r\n\r\n" + a + " " + b + " \r\n" + c + " \r\n"), std::string::npos);
    EXPECT_NE(s.find("cod. " + a + " " + b + " \r\n" + c + " \r\n1  = 1 1 1 \r\n"),
              std::string::npos);
}

TEST(SplitAnalysis, SplitPlotWithAComplexVariance) {
    // A within each level of B against VC = (QM_a + QM_b)/2 on Satterthwaite's df.
    const test::Reference ref;
    const DataTable t =
        ReadTableByExtension(std::string(QUENDA_TEST_DATA_DIR) + "/anova/golden/split_plot.csv");
    auto o = test::MakeOptions({"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"}, "PROD",
                               {{"A*B", 1, 0.05L, 1}});
    auto& cv = o.lines[4].options[0].complex;
    cv = {true, 1, 2, 1, 2};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_TRUE(p.log.empty());
    // The two errors of the main table (R: aov with Error(), reference.R).
    const auto& table = r.analyses.at(0).table;
    ASSERT_EQ(table.rows.size(), 6u);
    EXPECT_EQ(table.rows[2].gl, static_cast<int>(ref("sp.nua")));
    EXPECT_TRUE(Near(table.rows[2].qm, ref("sp.qa"), 1e-13L));
    EXPECT_EQ(table.rows[5].gl, static_cast<int>(ref("sp.nub")));
    EXPECT_TRUE(Near(table.rows[5].qm, ref("sp.qb"), 1e-13L));
    const auto& split = SplitOf(r, 0);
    EXPECT_EQ(split.error.gl, std::lround(static_cast<double>(ref("sp.nustar"))));
    EXPECT_TRUE(Near(split.error.qm, ref("sp.vc"), 1e-13L));
    EXPECT_EQ(split.error.sq, split.error.gl * split.error.qm);
    const char* levels[] = {"Irrigado", "Sequeiro"};
    for (size_t g = 0; g < 2; ++g) {
        const std::string key = std::string("sp.AinB.") + levels[g];
        EXPECT_TRUE(Near(split.groups[g].sq, ref(key + ".ss"), kSs));
        EXPECT_TRUE(NearAbs(split.groups[g].p, ref(key + ".p"), kProbability));
        const auto& test = std::get<MeansTest>(split.groups[g].procedure);
        EXPECT_EQ(test.error.gl, split.error.gl);
        // The means of A = 1, 2, 3 within the level (sorted by the test).
        ASSERT_EQ(test.means.size(), 3u) << key;
        for (const auto& level : test.means)
            EXPECT_TRUE(Near(
                level.mean, ref(key + ".means." + std::to_string(int(level.value.number))), 1e-13L))
                << key << " " << level.value.number;
        int fault = 0;
        EXPECT_TRUE(Near(test.StandardError(), ref("sp.AinB.se"), 1e-13L));
        EXPECT_TRUE(Near(test.dms,
                         QuantilAmplitudeEst(fault, 3, split.error.gl, 0.95L) * ref("sp.AinB.se"),
                         1e-13L));
    }
    // B (two levels) within each level of A, against error 2: R's sums of
    // squares within the level, F on 1 and 9 df, and Tukey's DMS for two
    // means, sqrt(2) t(0.975; 9) sqrt(QM_b / 4) (the studentized range
    // quantile is good to 1e-3 relative, tests/core/distributions).
    auto within = o;
    within.lines[4].options[0].split = 2;
    within.lines[4].options[0].complex.used = false;
    ScriptedPrompter q;
    const auto withinResult = RunAnova(t, within, q);
    const auto& bInA = SplitOf(withinResult, 0);
    EXPECT_TRUE(q.log.empty());
    EXPECT_EQ(bInA.error.gl, 9);
    EXPECT_TRUE(Near(bInA.error.qm, ref("sp.qb"), 1e-13L));
    ASSERT_EQ(bInA.groups.size(), 3u);
    for (size_t g = 0; g < 3; ++g) {
        const std::string key = "sp.BinA." + std::to_string(g + 1);
        EXPECT_EQ(bInA.groups[g].gl, 1) << key;
        EXPECT_TRUE(Near(bInA.groups[g].sq, ref(key + ".ss"), kSs)) << key;
        EXPECT_TRUE(NearAbs(bInA.groups[g].p, ref(key + ".p"), kProbability)) << key;
        const auto& test = std::get<MeansTest>(bInA.groups[g].procedure);
        EXPECT_TRUE(Near(test.dms, ref("sp.BinA.tukey"), 1e-3L)) << key;
    }

    // An option without the complex variance uses the first error row below
    // the line: error 2.
    auto simple = o;
    simple.lines[4].options[0].complex.used = false;
    const auto plain = RunAnova(t, simple, p);
    EXPECT_EQ(SplitOf(plain, 0).error.gl, 9);
    EXPECT_TRUE(Near(SplitOf(plain, 0).error.qm, ref("sp.qb"), 1e-13L));
}

TEST(SplitAnalysis, NestedLineAndEqualResponses) {
    // B(A): B split within the levels of A. A group whose responses are all
    // equal has SQ = 0, F = 0 and P = 1.
    const DataTable t = test::MakeTable({test::Num("A", {1, 1, 1, 1, 2, 2, 2, 2}),
                                         test::Num("B", {1, 1, 2, 2, 3, 3, 4, 4}),
                                         test::Num("Y", {5, 5, 5, 5, 3, 4, 7, 9})});
    const auto o = test::MakeOptions({"A", "B(A)"}, "Y", {{"B(A)", 4, 0.05L, 1}});
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    const auto& split = SplitOf(r, 0);
    ASSERT_EQ(split.groups.size(), 2u);
    EXPECT_EQ(split.groups[0].sq, 0);
    EXPECT_EQ(split.groups[0].f, 0);
    EXPECT_EQ(split.groups[0].p, 1);
    // Group 2: means 3.5 and 8, SQ = 2 (3.5 - 5.75)^2 + 2 (8 - 5.75)^2 = 20.25.
    EXPECT_NEAR(static_cast<double>(split.groups[1].sq), 20.25, 1e-15);
    EXPECT_EQ(std::get<MeansTest>(split.groups[1].procedure).procedure, Procedure::Lsd);
}

TEST(SplitAnalysis, LargeGroupFWithTwoErrorDf) {
    // B(A) with 2 error df: group a1 has F = 1454 (from F = 100 on, a normal
    // approximation to F was used and printed wrong digits with few df).
    // R: A <- c(1,1,1,1,1,2,2,2); B <- c(1,1,2,2,3,4,5,6);
    //    y <- c(10,10.5,20,20.4,31,12,14,16); qm <- deviance(aov(y ~ factor(A)/factor(B))) / 2
    //    (0.1025); per level a of A: ss <- anova(lm(y ~ factor(B), subset = A == a))$`Sum Sq`[1];
    //    pf(ss / 2 / qm, 2, 2, lower.tail = FALSE)
    const DataTable t = test::MakeTable({test::Num("A", {1, 1, 1, 1, 1, 2, 2, 2}),
                                         test::Num("B", {1, 1, 2, 2, 3, 4, 5, 6}),
                                         test::Num("Y", {10, 10.5, 20, 20.4, 31, 12, 14, 16})});
    const auto o = test::MakeOptions({"A", "B(A)"}, "Y", {{"B(A)", 0, 0.05L, 1}});
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    const auto& split = SplitOf(r, 0);
    EXPECT_EQ(split.error.gl, 2);
    EXPECT_TRUE(Near(split.error.qm, 0.1025L, 1e-12L));
    struct Group {
        long double ss, f, p;
    };
    const Group groups[] = {{298.083L, 1454.0634146340926L, 0.00068725527007458412L},
                            {8, 39.024390243900974L, 0.024984765386960091L}};
    ASSERT_EQ(split.groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(split.groups[g].gl, 2) << g;
        EXPECT_TRUE(Near(split.groups[g].sq, groups[g].ss, kSs)) << g;
        EXPECT_TRUE(Near(split.groups[g].f, groups[g].f, 1e-11L)) << g;
        EXPECT_TRUE(NearAbs(split.groups[g].p, groups[g].p, kProbability)) << g;
    }
}

TEST(SplitAnalysis, ASingleLevelAndAZeroError) {
    // One observation per cell: the residual has no degrees of freedom, so no
    // group has an F test; a group with a single level of the split variable
    // has no degrees of freedom and no mean square.
    {
        const DataTable t = test::MakeTable(
            {test::Num("A", {1, 1, 2}), test::Num("B", {1, 2, 1}), test::Num("Y", {2, 5, 4})});
        const auto o = test::MakeOptions({"A", "B", "A*B"}, "Y", {{"A*B", 0, 0.05L, 2}});
        ScriptedPrompter p;
        const auto r = RunAnova(t, o, p);
        const auto& split = SplitOf(r, 0);
        ASSERT_EQ(split.groups.size(), 2u);
        EXPECT_TRUE(std::isnan(split.groups[0].f) && std::isnan(split.groups[0].p));
        EXPECT_EQ(split.groups[1].gl, 0);
        EXPECT_TRUE(std::isnan(split.groups[1].qm) && std::isnan(split.groups[1].p));
        const std::string s = RenderAnova(r, '.');
        EXPECT_NE(s.find("B                /1    1           4.500000          4.500000          . "
                         "    .\r\n"),
                  std::string::npos)
            << s;
        EXPECT_NE(
            s.find("Obs.: sem Fc e Pr>Fc: o erro tem quadrado médio ou graus de liberdade menores "
                   "ou iguais a zero.\r\n"),
            std::string::npos);
    }
    // With a usable error only the single-level group goes untested. R:
    // anova(lm(Y ~ A*B)) on these data: B within A = 1 has SS 9 and
    // F = 9 / 0.5 = 18 on 1 and 3 df, pf(18, 1, 3, lower = FALSE) = 0.02398.
    {
        const DataTable t =
            test::MakeTable({test::Num("A", {1, 1, 1, 1, 2, 2}), test::Num("B", {1, 1, 2, 2, 1, 1}),
                             test::Num("Y", {2, 3, 5, 6, 4, 5})});
        const auto o = test::MakeOptions({"A", "B", "A*B"}, "Y", {{"A*B", 0, 0.05L, 2}});
        ScriptedPrompter p;
        const auto r = RunAnova(t, o, p);
        const auto& split = SplitOf(r, 0);
        ASSERT_EQ(split.groups.size(), 2u);
        EXPECT_TRUE(Near(split.groups[0].f, 18, 1e-15L));
        EXPECT_TRUE(Near(split.groups[0].p, 0.02398119979L, 1e-9L));
        EXPECT_EQ(split.groups[1].gl, 0);
        EXPECT_TRUE(std::isnan(split.groups[1].f));
        const std::string s = RenderAnova(r, '.');
        EXPECT_NE(s.find("B                /2    0           0.000000                 .          . "
                         "    .\r\n"),
                  std::string::npos)
            << s;
        EXPECT_NE(
            s.find("Obs.: sem Fc e Pr>Fc nos grupos de um só nível (sem graus de liberdade).\r\n"),
            std::string::npos);
    }
}

TEST(SplitAnalysis, MissingValuesAndEmptyCellsAreLeftOut) {
    // A record without a response, and a record without a value of B, are
    // left out; the combination (2, 3) has no records and is no level of
    // group 2. A group whose only records lack the response is no group.
    const DataTable t = test::MakeTable(
        {test::Num("A", {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3}),
         test::Num("B", {1, 1, 2, 2, 3, 3, 1, 1, 2, std::nullopt, 1}),
         test::Num("Y", {4, 6, 7, 9, 1, std::nullopt, 5, 7, 8, 100, std::nullopt})});
    const auto o = test::MakeOptions({"A", "B", "A*B"}, "Y", {{"A*B", 1, 0.05L, 2}});
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    const auto& split = SplitOf(r, 0);
    ASSERT_EQ(split.groups.size(), 2u);
    EXPECT_EQ(split.groups[0].gl, 2);
    EXPECT_EQ(split.groups[1].gl, 1);
    const auto& g1 = std::get<MeansTest>(split.groups[0].procedure);
    // Means 5, 8, 1 with counts 2, 2, 1: r_h = 3 / (1/2 + 1/2 + 1) = 1.5.
    EXPECT_EQ(g1.rh, 1.5L);
    EXPECT_EQ(g1.means.size(), 3u);
    // SQ_1 = 2 (5 - 5.6)^2 + 2 (8 - 5.6)^2 + (1 - 5.6)^2 = 33.2
    EXPECT_NEAR(static_cast<double>(split.groups[0].sq), 33.2, 1e-13);
}

TEST(SplitAnalysis, RegressionAndContrastsWithinGroups) {
    const test::Reference ref;
    const DataTable t = test::ReferenceData("fatorial.csv");
    auto o = test::MakeOptions({"BLOCO", "A", "B", "A*B"}, "Y",
                               {{"A*B", 7, 0.05L, 2}, {"A*B", 6, 0.05L, 2}});
    o.lines[3].options[0].regressionTerms = {1, 2};
    o.lines[3].options[1].contrasts = {{1, 1, -2}};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_TRUE(p.log.empty());
    // B (1, 2, 4) within A = a1: X and X^2, and a contrast, against R.
    const auto& reg = std::get<LevelRegression>(SplitOf(r, 0).groups[0].procedure);
    EXPECT_TRUE(reg.inSplit);
    test::CompareRegressionWithR(reg, "fat.a1.poly", 2, 3);
    const auto& con = std::get<ContrastSet>(SplitOf(r, 1).groups[0].procedure);
    ASSERT_EQ(con.contrasts.size(), 1u);
    const auto& c = con.contrasts[0];
    EXPECT_TRUE(Near(c.estimate, ref("fat.a1.c1.estimate"), 1e-12L));
    EXPECT_TRUE(Near(c.variance, ref("fat.a1.c1.variance"), 1e-12L));
    EXPECT_TRUE(Near(c.t, ref("fat.a1.c1.t"), 1e-12L));
    EXPECT_TRUE(Near(c.sumOfSquares, ref("fat.a1.c1.ss"), 1e-12L));
    EXPECT_TRUE(NearAbs(c.probT, ref("fat.a1.c1.pt"), kProbability));
    EXPECT_TRUE(NearAbs(c.probF, ref("fat.a1.c1.pf"), kProbability));
    EXPECT_TRUE(NearAbs(c.probScheffe, ref("fat.a1.c1.pscheffe"), kProbability));
    EXPECT_TRUE(Near(c.dms, ref("fat.a1.c1.dms"), kQuantileF));

    const std::string s = RenderAnova(r, '.');
    // Inside a split: no "Regressão para a FV" line, and "NMS Scheffé".
    EXPECT_EQ(s.find("Regressão para a FV"), std::string::npos);
    EXPECT_NE(s.find("Análise de regressão para o \r\ndesdobramento de B dentro da codificação:"
                     "\r\n 2\r\nObs. Identifique a codificação conforme valores apresentados "
                     "anteriormente\r\n" +
                     SeparatorLine() + "\r\nMédia harmonica"),
              std::string::npos);
    EXPECT_NE(s.find("NMS Scheffé      : 0.05\r\n"), std::string::npos);
    EXPECT_NE(s.find("Contraste entre médias para o \r\n"), std::string::npos);
}

TEST(SplitAnalysis, RegressionProblemsWithinGroups) {
    // A term undefined at some X gets the main effect's message and counts
    // as 0 (a level B = 0 with Ln(X), in each of two groups); a text split
    // variable is refused once for the whole split analysis.
    const DataTable t = test::MakeTable({test::Num("A", {1, 1, 1, 1, 2, 2, 2, 2}),
                                         test::Num("B", {0, 0, 1, 1, 0, 0, 1, 1}),
                                         test::Txt("C", {"x", "x", "y", "y", "x", "x", "y", "y"}),
                                         test::Num("Y", {1, 2, 3, 5, 2, 2, 6, 7})});
    auto o = test::MakeOptions({"A", "B", "A*B"}, "Y", {{"A*B", 7, 0.05L, 2}});
    o.lines[2].options[0].regressionTerms = {11};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_EQ(p.Messages(), std::vector<std::string>(2, kIllegalRegressionTerm));
    EXPECT_EQ(SplitOf(r, 0).groups.size(), 2u);
    EXPECT_TRUE(SplitOf(r, 0).failure.empty());

    auto text = test::MakeOptions({"A", "C", "A*C"}, "Y", {{"A*C", 7, 0.05L, 2}});
    text.lines[2].options[0].regressionTerms = {1};
    ScriptedPrompter q;
    const auto rt = RunAnova(t, text, q);
    EXPECT_EQ(q.Messages(), std::vector<std::string>{kQualitativeRegression});
    EXPECT_EQ(SplitOf(rt, 0).groups.size(), 2u);
}

TEST(SplitAnalysis, AFailureDiscardsItsTextAndSaysWhy) {
    // No replication: the error is 0 on 0 df, so no test of means exists. The
    // split analysis of A*B ends at its first group: nothing of it is printed,
    // the report says why, the line's remaining options are skipped, and the
    // next line's split analysis (without a test of means) is unaffected.
    // (C has a single level, so C*A adds nothing to the table.)
    const DataTable t =
        test::MakeTable({test::Num("A", {1, 1, 1, 2, 2, 2}), test::Num("B", {1, 2, 3, 1, 2, 3}),
                         test::Num("C", {1, 1, 1, 1, 1, 1}), test::Num("Y", {1, 2, 3, 2, 2, 2})});
    const auto o =
        test::MakeOptions({"A", "B", "A*B", "C*A"}, "Y",
                          {{"A*B", 5, 0.05L, 2}, {"A*B", 1, 0.05L, 2}, {"C*A", 0, 0.05L, 2}});
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_EQ(p.Messages(), std::vector<std::string>{"Arquivo com prováveis campos em branco!"});
    const auto& blocks = r.analyses.at(0).procedures;
    ASSERT_EQ(blocks.size(), 2u); // the second option of A*B was skipped
    const auto& failed = SplitOf(r, 0);
    EXPECT_TRUE(failed.groups.empty());
    EXPECT_EQ(failed.failedGroup, 1);
    EXPECT_EQ(SplitOf(r, 1).line, "C*A");
    EXPECT_EQ(SplitOf(r, 1).groups.size(), 1u);
    const std::string s = RenderAnova(r, '.');
    EXPECT_NE(
        s.find("Obs.: o desdobramento de B na FV A*B não pôde ser concluído (codificação "
               "1): o erro tem quadrado médio ou graus de liberdade menores ou iguais a zero.\r\n"),
        std::string::npos);
    EXPECT_EQ(s.find("Teste de Scott-Knott (1974) para o"), std::string::npos);
    EXPECT_EQ(s.find("desdobramento de B dentro da codificação"), std::string::npos);
    EXPECT_NE(s.find("Análise do desdobramento de A dentro de cada nível de:"), std::string::npos);
}

TEST(SplitAnalysis, AComplexVarianceThatNamesNoErrorFails) {
    // Values stored by closing the dialog without its check: position 3 of two errors.
    const DataTable t =
        ReadTableByExtension(std::string(QUENDA_TEST_DATA_DIR) + "/anova/golden/split_plot.csv");
    auto o = test::MakeOptions({"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"}, "PROD",
                               {{"A*B", 1, 0.05L, 1}});
    o.lines[4].options[0].complex = {true, 3, 2, 1, 2};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_FALSE(SplitOf(r, 0).failure.empty());
    EXPECT_EQ(p.Messages(), std::vector<std::string>{"Arquivo com prováveis campos em branco!"});
    EXPECT_NE(RenderAnova(r, '.').find("Obs.: o desdobramento de A na FV A*B não pôde ser "
                                       "concluído: a variância complexa cita um erro que não "
                                       "existe na tabela.\r\n"),
              std::string::npos);
}

TEST(SplitAnalysis, TitlesOfTheProcedures) {
    const DataTable t = test::ReferenceData("fatorial.csv");
    const char* titles[] = {
        "Teste de Tukey para o \r\n", "Teste de Student-Newman-Keuls para o \r\n",
        "Teste de t de Student (Bonferroni) para o \r\n", "Teste de t de Student (LSD) para o \r\n",
        "Teste de Scott-Knott (1974) para o \r\n"};
    for (int code = 1; code <= 5; ++code) {
        const auto o =
            test::MakeOptions({"BLOCO", "A", "B", "A*B"}, "Y", {{"A*B", code, 0.05L, 2}});
        ScriptedPrompter p;
        const std::string s = RenderAnova(RunAnova(t, o, p), ',');
        EXPECT_NE(s.find(std::string(titles[code - 1]) + "desdobramento de B"), std::string::npos)
            << code;
    }
    // SNK within a split: no title and no line closing its heading.
    const auto snk = test::MakeOptions({"BLOCO", "A", "B", "A*B"}, "Y", {{"A*B", 2, 0.05L, 2}});
    ScriptedPrompter p;
    const std::string s = RenderAnova(RunAnova(t, snk, p), ',');
    EXPECT_EQ(s.find("Teste SNK para a FV"), std::string::npos);
    EXPECT_NE(s.find("anteriormente\r\n" + SeparatorLine() +
                     "\r\nMédias                DMS \r\n"
                     "  NMS: 0,05\r\n3          "),
              std::string::npos);
    // Scott-Knott within a split: no heading of its own.
    const auto sk = test::MakeOptions({"BLOCO", "A", "B", "A*B"}, "Y", {{"A*B", 5, 0.05L, 2}});
    const std::string k = RenderAnova(RunAnova(t, sk, p), ',');
    EXPECT_EQ(k.find("Teste Scott-Knott (1974) para a FV"), std::string::npos);
    EXPECT_NE(k.find("anteriormente\r\n\r\n  NMS: 0,05\r\n"), std::string::npos);
}

} // namespace
} // namespace quenda
