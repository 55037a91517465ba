// SPDX-License-Identifier: GPL-3.0-or-later
//
// Tests of means and Scott-Knott grouping, as tables of cases.
//
// Critical values: the studentized range quantile is AS 190's, which differs
// from R's qtukey in the fourth digit, so the cases keep the means far from
// the group boundaries or compare with the published AS 190 values. The t
// quantile is Hill's inverse (ACM 396), within 1e-4 relative of R's qt for
// 3 to 9 degrees of freedom and closer above.
#include "test_tables.h"

#include "anova/mean_tests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenda {
namespace {

using Groups = std::vector<std::pair<int, int>>;

std::vector<LevelMean> Levels(const std::vector<long double>& means, long double count = 2) {
    std::vector<LevelMean> out;
    for (size_t i = 0; i < means.size(); ++i) {
        LevelMean l;
        l.value.number = static_cast<double>(i + 1);
        l.count = count;
        l.mean = means[i];
        l.position = static_cast<int>(i) + 1;
        out.push_back(l);
    }
    return out;
}

MeansTest MakeTest(int procedure, const std::vector<long double>& means, int nu, long double qm,
                   long double rh = 1) {
    MeansTest t;
    t.procedure = static_cast<Procedure>(procedure);
    t.variable = "TRAT";
    t.means = Levels(means);
    t.error = {nu, qm * nu, qm};
    t.rh = rh;
    return t;
}

TEST(SingleDifference, GroupsAsTableOfCases) {
    struct Case {
        std::vector<long double> sorted;
        long double dms;
        Groups groups;
    };
    const Case cases[] = {
        {{10, 11, 15}, 2, {{1, 2}, {3, 3}}},
        {{10, 11, 12}, 1.5, {{1, 2}, {2, 3}}},
        {{10, 11, 12}, 2, {{1, 3}}},
        {{7}, 3, {{1, 1}}},
        {{1, 2, 3}, 0, {{1, 1}, {2, 2}, {3, 3}}},
        {{4, 4, 5}, 0, {{1, 2}, {3, 3}}}, // equal means share a group even with DMS 0
        {{1, 2, 3, 4}, 1, {{1, 2}, {2, 3}, {3, 4}}},
        {{1, 1.5, 5, 5.2}, 1, {{1, 2}, {3, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleDifferenceGroups(c.sorted, c.dms), c.groups);
}

TEST(SingleDifference, Printing) {
    MeansTest t = MakeTest(1, {10, 11, 15}, 3, 2);
    t.alpha = 0.05L;
    t.dms = 2;
    t.rh = 2;
    t.tracos = {{1, 2}, {3, 3}};
    const std::string s = RenderMeansTest(t, ',');
    const std::string D(80, '-');
    const std::string expected =
        D + "\r\n   Teste Tukey para a FV TRAT\r\n" + D + "\r\n\r\n\r\n" + "DMS: 2  NMS: 0,05\r\n" +
        D + "\r\n\r\n\r\n" +
        "Média harmonica do número de repetições (r): 2\r\nErro padrão: 1\r\n" + D +
        "\r\n\r\n\r\n" +
        "Tratamentos                             Médias      Resultados do teste \r\n" + D +
        "\r\n" + "1                                     10.000000 a1    \r\n" +
        "2                                     11.000000 a1    \r\n" +
        "3                                     15.000000    a2 \r\n" + D + "\r\n\r\n\r\n";
    EXPECT_EQ(s, expected);
}

TEST(SingleDifference, AlphaCorrections) {
    struct Case {
        int procedure;
        long double alpha, used;
    };
    const Case cases[] = {
        {1, 0.2L, 0.1L},  {1, 0.005L, 0.01L}, {1, 0.7L, 0.05L}, {1, 0.05L, 0.05L},
        {3, 0.6L, 0.05L}, {3, 0.2L, 0.2L},    {4, 0.3L, 0.3L},  {4, 0, 0.05L},
        {2, 0.7L, 0.1L},  {2, 0.001L, 0.01L}, {5, 1.5L, 0.05L}, {5, 0.3L, 0.3L},
        {5, -1, 0.05L},
    };
    CriticalValues cv;
    for (const auto& c : cases) {
        MeansTest t = MakeTest(c.procedure, {10, 11, 15}, 3, 2);
        RunMeansTest(t, c.alpha, cv);
        EXPECT_EQ(t.alpha, c.used) << c.procedure << " " << static_cast<double>(c.alpha);
    }
}

TEST(SingleDifference, CriticalValues) {
    CriticalValues cv;
    // Tukey: q(3, 10; 0.95) = 3.879 for AS 190 (Lund & Lund 1983; the exact value is 3.8768).
    MeansTest tukey = MakeTest(1, {10, 11, 15}, 10, 4, 4); // se = 1
    RunMeansTest(tukey, 0.05L, cv);
    EXPECT_NEAR(static_cast<double>(tukey.dms), 3.879, 5e-4);
    // Bonferroni with 4 means (6 pairs), 12 df: t(12; 1 - 0.05/12) sqrt(2);
    // R: qt(1 - 0.05/12, 12) = 3.152681.
    MeansTest bonf = MakeTest(3, {1, 2, 3, 4}, 12, 2, 2);
    RunMeansTest(bonf, 0.05L, cv);
    EXPECT_NEAR(static_cast<double>(bonf.dms / std::sqrt(2.0L)), 3.152681, 3.152681 * 1e-4);
    // LSD: R: qt(0.975, 12) = 2.178813.
    MeansTest lsd = MakeTest(4, {1, 2, 3, 4}, 12, 2, 2);
    RunMeansTest(lsd, 0.05L, cv);
    EXPECT_NEAR(static_cast<double>(lsd.dms / std::sqrt(2.0L)), 2.178813, 2.178813 * 1e-4);
}

TEST(SingleDifference, DegenerateErrors) {
    CriticalValues cv;
    // An error without degrees of freedom, or with a mean square <= 0 (zero,
    // or negative from negative sums of squares), tests no means.
    struct Degenerate {
        int gl;
        long double qm;
    };
    for (const Degenerate d :
         {Degenerate{0, 0}, Degenerate{0, 2}, Degenerate{3, 0}, Degenerate{3, -1}})
        for (int proc : {1, 2, 3, 4, 5}) {
            MeansTest t = MakeTest(proc, {4, 4, 6}, d.gl, d.qm);
            EXPECT_THROW(RunMeansTest(t, 0.05L, cv), ProcedureError) << proc << " " << d.gl;
        }
    // A single level: one group in every test.
    for (int proc : {1, 2, 3, 4, 5}) {
        MeansTest one = MakeTest(proc, {4}, 5, 1);
        RunMeansTest(one, 0.05L, cv);
        EXPECT_EQ(one.tracos, (Groups{{1, 1}})) << proc;
        EXPECT_TRUE(one.snk.empty());
    }
}

TEST(Snk, GroupsAndRanges) {
    // R: qtukey(0.95, c(4, 3, 2), 20) = 3.958, 3.578, 2.950 (AS 190 agrees to
    // 3e-3); the means keep clear of the boundaries.
    struct Case {
        std::vector<long double> means;
        Groups groups;
    };
    const Case cases[] = {
        {{10, 12, 13, 20}, {{1, 3}, {4, 4}}},
        {{10, 12.5, 14}, {{1, 2}, {2, 3}}},
        {{10, 20, 30}, {{1, 1}, {2, 2}, {3, 3}}},
        {{10, 10.5, 11}, {{1, 3}}},
    };
    CriticalValues cv;
    for (const auto& c : cases) {
        MeansTest t = MakeTest(2, c.means, 20, 1);
        RunMeansTest(t, 0.05L, cv);
        EXPECT_EQ(t.tracos, c.groups);
        ASSERT_EQ(t.snk.size(), c.means.size() - 1);
        EXPECT_EQ(t.snk.front().first, static_cast<int>(c.means.size()));
    }
    // One quantile per distinct (p, nu, alpha): four cases used p = 4, 3, 2 only.
    EXPECT_EQ(cv.Evaluations(), 3);
}

TEST(Snk, Printing) {
    MeansTest t = MakeTest(2, {10, 12.5, 14}, 20, 1);
    t.alpha = 0.05L;
    t.snk = {{3, 3.5L}, {2, 2.95L}};
    t.tracos = {{1, 2}, {2, 3}};
    const std::string D(80, '-');
    const std::string s = RenderMeansTest(t, '.');
    EXPECT_EQ(s.substr(0, s.find("Média harmonica")),
              D + "\r\nTeste SNK para a FV TRAT\r\nMédias                DMS \r\n  NMS: 0.05\r\n" +
                  D + "\r\n3          3.5\r\n2          2.95\r\n" + D + "\r\n");
    EXPECT_NE(s.find("\r\n2                                     12.500000 a1 a2 \r\n"),
              std::string::npos);
}

TEST(ScottKnott, GroupsAsTableOfCases) {
    struct Case {
        const char* what;
        std::vector<long double> means;
        int nu;
        long double qmOverRh, alpha;
        Groups groups;
    };
    const Case cases[] = {
        // lambda = 17.52 on 3.504 df, p = 0.0009 (R: pchisq(17.5242, 4/(pi-2), lower=FALSE)); the
        // pairs do not divide.
        {"the worked example", {10, 10.1, 20, 20.2}, 10, 1, 0.05L, {{1, 2}, {3, 4}}},
        {"two close levels", {10, 10.5}, 10, 1, 0.05L, {{1, 2}}},
        {"two distant levels", {10, 20}, 10, 1, 0.05L, {{1, 1}, {2, 2}}},
        // Equal B after positions 1 and 2: the first cut is taken. Division of
        // all three: lambda 7.89, p 0.036; of the last two: lambda 4.35, p 0.091
        // (R: pchisq(c(7.8916, 4.3452), c(3, 2)/(pi-2), lower=FALSE)).
        {"ties take the first cut", {0, 5, 10}, 10, 3.5L, 0.05L, {{1, 1}, {2, 3}}},
        {"equal means", {3, 3, 3}, 5, 1, 0.05L, {{1, 3}}},
        // Without error degrees of freedom the spread of the means is all the
        // variance: lambda = 841 / 210.5 * 1.376 = 5.50, p = 0.18.
        {"no error degrees of freedom", {1, 2, 30, 31}, 0, 0, 0.05L, {{1, 4}}},
        {"a single level", {5}, 5, 1, 0.05L, {{1, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScottKnottGroups(c.means, c.nu, c.qmOverRh, c.alpha), c.groups) << c.what;
    // All means equal and no error variance: 0/0 ends the option.
    EXPECT_THROW(ScottKnottGroups({2, 2, 2}, 4, 0, 0.05L), ProcedureError);
}

TEST(ScottKnott, PrintingCarriesOneLabelPerLevel) {
    MeansTest t = MakeTest(5, {10, 10.1, 20, 20.2}, 10, 1);
    CriticalValues cv;
    RunMeansTest(t, 1.5L, cv);
    EXPECT_EQ(t.alpha, 0.05L);
    const std::string D(80, '-');
    const std::string s = RenderMeansTest(t, '.');
    EXPECT_EQ(s.substr(0, s.find("Média harmonica")),
              D + "\r\nTeste Scott-Knott (1974) para a FV TRAT\r\n" + D +
                  "\r\n\r\n  NMS: 0.05\r\n" + D + "\r\n\r\n\r\n");
    EXPECT_NE(s.find("\r\n2                                     10.100000 a1 \r\n"),
              std::string::npos);
    EXPECT_NE(s.find("\r\n3                                     20.000000 a2 \r\n"),
              std::string::npos);
}

// From the tenth group on the labels are three characters wide ("a10"):
// every column of groups keeps one width, in every test's report.
TEST(MeansPrinting, TwelveLevelsKeepTheGroupColumnsAligned) {
    std::vector<long double> means;
    for (int i = 0; i < 12; ++i)
        means.push_back(10 + i);
    Groups overlapping; // (1, 2), (2, 3), ... (11, 12): labels a1 .. a11
    for (int i = 1; i <= 11; ++i)
        overlapping.emplace_back(i, i + 1);
    Groups single; // Scott-Knott: one group per level, a1 .. a12
    for (int i = 1; i <= 12; ++i)
        single.emplace_back(i, i);
    const std::string D(80, '-');
    const std::string head = "Resultados do teste \r\n" + D + "\r\n";
    for (int procedure : {1, 2, 3, 4, 5}) {
        MeansTest t = MakeTest(procedure, means, 20, 1);
        t.alpha = 0.05L;
        t.dms = 1.5L;
        t.snk = {{2, 1.5L}};
        t.tracos = procedure == 5 ? single : overlapping;
        const std::string s = RenderMeansTest(t, '.');
        size_t at = s.find(head) + head.size();
        for (int i = 1; i <= 12; ++i) {
            const size_t end = s.find("\r\n", at);
            const std::string line = s.substr(at, end - at);
            at = end + 2;
            for (size_t g = 0; g < t.tracos.size(); ++g) {
                if (t.tracos[g].first > i || i > t.tracos[g].second) continue;
                // After the level (30), the mean (16) and a blank each, group
                // g's column (4 wide: "a10 ") starts; Scott-Knott's single
                // group of a level always comes first.
                const size_t column = procedure == 5 ? 48 : 48 + 4 * g;
                const std::string label = "a" + std::to_string(g + 1);
                ASSERT_GE(line.size(), column + label.size()) << procedure << " level " << i;
                EXPECT_EQ(line.substr(column, 4), label + std::string(4 - label.size(), ' '))
                    << "procedure " << procedure << ", level " << i << ":\n"
                    << line;
            }
        }
        EXPECT_EQ(s.substr(at), D + "\r\n\r\n\r\n") << procedure;
    }
}

TEST(LevelMeans, SortedByMeanWithTiesInLevelOrder) {
    auto levels = Levels({5, 3, 5, 1});
    const auto sorted = SortByMean(levels);
    std::vector<int> pos;
    for (const auto& l : sorted)
        pos.push_back(l.position);
    EXPECT_EQ(pos, (std::vector<int>{4, 2, 1, 3}));
    auto unequal = Levels({1, 2, 3});
    unequal[0].count = 1;
    unequal[1].count = 2;
    unequal[2].count = 4;
    EXPECT_NEAR(static_cast<double>(HarmonicMeanCount(unequal)), 3 / (1 + 0.5 + 0.25), 1e-15);
}

TEST(LevelLabels, NumbersUseTheLocaleSeparator) {
    LevelValue v;
    v.number = 2.5;
    EXPECT_EQ(LevelLabel(v, ','), "2,5");
    EXPECT_EQ(LevelLabel(v, '.'), "2.5");
    LevelValue t;
    t.text = true;
    t.str = "Testemunha";
    EXPECT_EQ(LevelLabel(t, ','), "Testemunha");
}

TEST(MeansOnTheRun, CompletelyRandomizedExampleUnderTukey) {
    const auto table = test::MakeTable(
        {test::Num("TRAT", {1, 1, 2, 2, 3, 3}), test::Num("Y", {10, 12, 14, 16, 20, 22})});
    ScriptedPrompter p;
    const auto r = RunAnova(table, test::MakeOptions({"TRAT"}, "Y", {{"TRAT", 1}}), p);
    ASSERT_EQ(r.analyses.at(0).procedures.size(), 1u);
    const auto& t = std::get<MeansTest>(r.analyses[0].procedures[0].content);
    EXPECT_EQ(t.tracos, (Groups{{1, 2}, {3, 3}}));
    EXPECT_EQ(t.rh, 2);
    EXPECT_EQ(t.error.gl, 3);
    EXPECT_NEAR(static_cast<double>(t.dms), 5.91, 0.01); // q(3, 3; 0.95) sqrt(2/2)
    const std::string text = RenderAnova(r, '.');
    for (const char* line :
         {"\r\nMédia harmonica do número de repetições (r): 2\r\n", "\r\nErro padrão: 1\r\n",
          "\r\n1                                     11.000000 a1    \r\n",
          "\r\n2                                     15.000000 a1    \r\n",
          "\r\n3                                     21.000000    a2 \r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(MeansOnTheRun, AFailedProcedureSkipsOnlyItsOption) {
    // One record per level: the residual has no degrees of freedom, so the
    // contrasts have no variance and fail; the run goes on to the next option
    // (Tukey), which fails the same way, and the table is still printed.
    const auto table = test::MakeTable({test::Num("A", {1, 2, 3}), test::Num("Y", {1, 2, 10})});
    ScriptedPrompter p;
    const auto r =
        RunAnova(table, test::MakeOptions({"A"}, "Y", {{"A", 6}, {"A", 0}, {"A", 1}}), p);
    ASSERT_EQ(r.analyses.size(), 1u);
    EXPECT_EQ(r.analyses[0].table.rows[1].gl, 0);
    EXPECT_TRUE(r.analyses[0].procedures.empty());
    const std::string failed =
        "Algum problema foi detectado com os seus dados!\rIsso pode causar erros (somas de "
        "quadrados negativas), na ANAVA!";
    EXPECT_EQ(p.Messages(), (std::vector<std::string>{failed, failed}));
    EXPECT_NE(RenderAnova(r, '.').find("TABELA DE ANÁLISE DE VARIÂNCIA"), std::string::npos);
}

} // namespace
} // namespace quenda
