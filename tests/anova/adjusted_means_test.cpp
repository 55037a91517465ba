// SPDX-License-Identifier: GPL-3.0-or-later
//
// Tests of means of unbalanced designs on least-squares means, against R 4.2.2
// with emmeans 1.8: `emmeans(m, ...)` for the adjusted means and their
// standard errors, `pairs(..., adjust = "tukey" | "none" | "bonferroni",
// reverse = TRUE)` for each pair, `contrast(...)` for contrasts and
// `joint_tests(m, by = ...)` for the groups of a split analysis. Values were
// printed with options(digits = 15).
//
// Where the line's error is not the lm's residual (the split plot), R's
// standard errors are rescaled to the table's error:
// SE x sqrt(QM_error / sigma(m)^2), and the probabilities recomputed on the
// error's degrees of freedom (the R call is beside those values).
//
// Studentized range probabilities (Tukey-Kramer, SNK) are not emmeans' own:
// R's ptukey is off by up to 1e-4 relative for small p on few degrees of
// freedom (0.0063878 for 0.0063882 on 4 df). They come from the double
// integral with R's range distribution (ptukey with df = Inf, exact to
// machine precision) and integrate():
//   tail <- function(q, k, nu) integrate(function(s) dchisq(nu*s^2, nu) *
//     2*nu*s * ptukey(q*s, k, Inf, lower.tail = FALSE), 0, Inf, rel.tol = 1e-11)$value
// called with q = |t.ratio| sqrt(2) of the pair. A pair of two means is the
// t test, which this reproduces to 1e-11.
//
// Estimates, standard errors and probabilities are compared to a relative
// 1e-9 (R prints 15 digits), studentized range probabilities to 1e-8.
#include "test_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quenda {
namespace {

using test::LineOptionSpec;
using test::MakeOptions;
using test::MakeTable;
using test::Num;

struct MeanRef {
    double level;
    double mean;
    double se;
};

struct PairRef {
    double high, low; // level values: the pair is mean(high) - mean(low)
    double difference;
    double se;
    double p;
};

const LevelMean* FindLevel(const std::vector<LevelMean>& means, double level) {
    for (const auto& l : means)
        if (l.value.number == level) return &l;
    return nullptr;
}

void ExpectRelative(long double got, double expected, double tolerance, const std::string& what,
                    double absolute = 1e-14) {
    EXPECT_NEAR(static_cast<double>(got), expected, tolerance * std::fabs(expected) + absolute)
        << what;
}

void CheckTest(const MeansTest& t, const std::vector<MeanRef>& means,
               const std::vector<PairRef>& pairs, double pTolerance, const std::string& what) {
    ASSERT_TRUE(t.adjusted.used) << what;
    ASSERT_EQ(t.means.size(), means.size()) << what;
    for (const auto& m : means) {
        const LevelMean* l = FindLevel(t.means, m.level);
        ASSERT_NE(l, nullptr) << what << " level " << m.level;
        ExpectRelative(l->mean, m.mean, 1e-9, what + " mean");
        ExpectRelative(l->standardError, m.se, 1e-9, what + " SE");
    }
    ASSERT_EQ(t.pairs.size(), pairs.size()) << what;
    for (const auto& ref : pairs) {
        bool found = false;
        for (const auto& p : t.pairs) {
            const double hi = t.means[static_cast<size_t>(p.second - 1)].value.number;
            const double lo = t.means[static_cast<size_t>(p.first - 1)].value.number;
            const double sign = hi == ref.high && lo == ref.low   ? 1
                                : hi == ref.low && lo == ref.high ? -1
                                                                  : 0;
            if (sign == 0) continue;
            found = true;
            ExpectRelative(sign * p.difference, ref.difference, 1e-9, what + " difference");
            ExpectRelative(p.standardError, ref.se, 1e-9, what + " pair SE");
            // The integrals are good to about 1e-13 in absolute terms.
            ExpectRelative(p.probability, ref.p, pTolerance, what + " p", 1e-12);
        }
        EXPECT_TRUE(found) << what << " pair " << ref.high << " - " << ref.low;
    }
}

const MeansTest& TestOf(const AnalysisResult& a, size_t block) {
    return std::get<MeansTest>(a.procedures.at(block).content);
}

// Randomized blocks with two lost plots.
// R: d <- data.frame(BL = factor(c(1,1,1,1,2,2,2,3,3,3)), T = factor(c(1,2,3,4,1,3,4,1,2,4)),
//                    Y = c(12.1,14.3,13.8,16,11.7,14.6,16.8,12.9,15.2,17.3))
//    m <- lm(Y ~ BL + T, d); e <- emmeans(m, "T")
const std::vector<std::optional<double>> kRcbBl = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
const std::vector<std::optional<double>> kRcbT = {1, 2, 3, 4, 1, 3, 4, 1, 2, 4};
const std::vector<std::optional<double>> kRcbY = {12.1, 14.3, 13.8, 16,   11.7,
                                                  14.6, 16.8, 12.9, 15.2, 17.3};
const std::vector<MeanRef> kRcbMeans = {{1, 12.2333333333333, 0.205093861593887},
                                        {2, 14.6952380952381, 0.266283738666969},
                                        {3, 14.4952380952381, 0.266283738666969},
                                        {4, 16.7, 0.205093861593887}};

std::vector<PairRef> RcbPairs(const std::vector<double>& p) {
    return {{2, 1, 2.46190476190476, 0.336110876857550, p[0]},
            {3, 1, 2.26190476190476, 0.336110876857550, p[1]},
            {3, 2, -0.2, 0.389138242053609, p[2]},
            {4, 1, 4.46666666666667, 0.290046520625545, p[3]},
            {4, 2, 2.00476190476191, 0.336110876857550, p[4]},
            {4, 3, 2.20476190476190, 0.336110876857550, p[5]}};
}

TEST(AdjustedMeans, BlocksWithLostPlots) {
    const DataTable table = MakeTable({Num("BL", kRcbBl), Num("T", kRcbT), Num("Y", kRcbY)});
    AnovaOptions o = MakeOptions({"BL", "T"}, "Y", {{"T", 1}, {"T", 3}, {"T", 4}, {"T", 2}});
    ScriptedPrompter prompter;
    const auto r = RunAnova(table, o, prompter);
    ASSERT_EQ(r.analyses.size(), 1u);
    const auto& a = r.analyses[0];
    ASSERT_EQ(a.procedures.size(), 4u);
    // pairs(e, adjust = "tukey"); p: tail(|t| sqrt(2), 4, 4)
    CheckTest(TestOf(a, 0), kRcbMeans,
              RcbPairs({6.388194041023276e-3, 8.738246097334569e-3, 0.951440417722778,
                        3.65302232191914e-4, 1.3547897457735353e-2, 9.59734934973408e-3}),
              1e-8, "Tukey-Kramer");
    // pairs(e, adjust = "bonferroni"): 6 x the unadjusted p, at most 1
    CheckTest(
        TestOf(a, 1), kRcbMeans,
        RcbPairs({6 * 1.848714648364544e-3, 6 * 2.539875688752579e-3, 1, 6 * 1.03747308255257e-4,
                  6 * 3.967658250101282e-3, 6 * 2.79366211674248e-3}),
        1e-9, "Bonferroni");
    // pairs(e, adjust = "none")
    CheckTest(TestOf(a, 2), kRcbMeans,
              RcbPairs({1.848714648364544e-3, 2.539875688752579e-3, 0.634372003394071,
                        1.03747308255257e-4, 3.967658250101282e-3, 2.79366211674248e-3}),
              1e-9, "LSD");
    // SNK: each pair against q(range, 4 df); R: ptukey(abs(t) * sqrt(2), p, 4,
    // lower.tail = FALSE) with t the pair's t.ratio and p the number of means
    // the pair spans among the sorted means 12.23, 14.50, 14.70, 16.70. A pair
    // of adjacent means (p = 2) is the t test (the LSD values above).
    CheckTest(TestOf(a, 3), kRcbMeans,
              RcbPairs({4.087034729511322e-3, 2.539875688752579e-3, 0.634372003394071,
                        3.65302232191914e-4, 3.967658250101282e-3, 6.156444444132377e-3}),
              1e-8, "SNK");
    // Letters: 1 | 3 2 | 4 at 5 % in every test (SNK finds its groups from
    // the widest range down, so its singletons come last).
    for (size_t b = 0; b < 4; ++b) {
        auto groups = TestOf(a, b).tracos;
        std::sort(groups.begin(), groups.end());
        EXPECT_EQ(groups, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {4, 4}})) << b;
    }
}

TEST(AdjustedMeans, ContrastsTakeTheirVarianceFromTheModel) {
    const DataTable table = MakeTable({Num("BL", kRcbBl), Num("T", kRcbT), Num("Y", kRcbY)});
    AnovaOptions o = MakeOptions({"BL", "T"}, "Y", {{"T", 6}});
    o.lines[1].options[0].contrasts = {{1, 1, -1, -1}, {1, 0, 0, -1}};
    ScriptedPrompter prompter;
    const auto r = RunAnova(table, o, prompter);
    const auto& set = std::get<ContrastSet>(r.analyses.at(0).procedures.at(0).content);
    ASSERT_EQ(set.contrasts.size(), 2u);
    // R: contrast(e, list(c1 = c(1, 1, -1, -1) / 2, c2 = c(1, 0, 0, -1)))
    ExpectRelative(set.contrasts[0].estimate, -2.13333333333333, 1e-9, "c1");
    ExpectRelative(set.contrasts[0].standardError, 0.242670329642685, 1e-9, "c1 SE");
    ExpectRelative(set.contrasts[1].estimate, -4.46666666666667, 1e-9, "c2");
    ExpectRelative(set.contrasts[1].standardError, 0.290046520625545, 1e-9, "c2 SE");
    ExpectRelative(set.contrasts[1].t, -15.399828472458051, 1e-9, "c2 t");
}

// The regression on the levels of T fits the adjusted means; each estimate
// is a linear function of them, whose standard error comes from the model.
// R: x <- 1:4; cx <- (x - mean(x)) / sum((x - mean(x))^2)
//    contrast(e, list(b1 = cx, b0 = 1/4 - mean(x) * cx))
TEST(AdjustedMeans, RegressionOnTheAdjustedMeans) {
    const DataTable table = MakeTable({Num("BL", kRcbBl), Num("T", kRcbT), Num("Y", kRcbY)});
    AnovaOptions o = MakeOptions({"BL", "T"}, "Y", {{"T", 7}});
    o.lines[1].options[0].regressionTerms = {1};
    ScriptedPrompter prompter;
    const auto r = RunAnova(table, o, prompter);
    const auto& reg = std::get<LevelRegression>(r.analyses.at(0).procedures.at(0).content);
    ASSERT_TRUE(reg.adjusted.used);
    ASSERT_EQ(reg.models.size(), 1u);
    ExpectRelative(reg.models[0].estimate[0], 11.2309523809524, 1e-9, "b0");
    ExpectRelative(reg.models[0].standardError[0], 0.265153017046724, 1e-9, "b0 SE");
    ExpectRelative(reg.models[0].estimate[1], 1.32, 1e-9, "b1");
    ExpectRelative(reg.models[0].standardError[1], 0.0953190132434992, 1e-9, "b1 SE");
}

// 3 x 3 factorial, unequal replication, cell (A3, B3) empty.
// R: A <- factor(c(1,1,1,1,1,1,1, 2,2,2,2,2,2, 3,3,3,3))
//    B <- factor(c(1,1,2,2,3,3,3, 1,2,2,3,3,3, 1,1,2,2))
//    y <- c(10.2,11.5,13.1,12.4,15.0,14.2,14.8, 12.8,16.9,17.4,19.3,18.2,18.9,
//           14.1,15.0,18.3,17.7)
//    m2 <- lm(y ~ A*B); anova(m2): A 2 62.72792016807, B 2 53.58101436442,
//    A:B 3 3.04910468320, Residuals 9 2.76666666667
const std::vector<std::optional<double>> kFacA = {1, 1, 1, 1, 1, 1, 1, 2, 2,
                                                  2, 2, 2, 2, 3, 3, 3, 3};
const std::vector<std::optional<double>> kFacB = {1, 1, 2, 2, 3, 3, 3, 1, 2,
                                                  2, 3, 3, 3, 1, 1, 2, 2};
const std::vector<std::optional<double>> kFacY = {10.2, 11.5, 13.1, 12.4, 15.0, 14.2,
                                                  14.8, 12.8, 16.9, 17.4, 19.3, 18.2,
                                                  18.9, 14.1, 15.0, 18.3, 17.7};

TEST(AdjustedMeans, AnEmptyCellLeavesItsLevelsOut) {
    const DataTable table = MakeTable({Num("A", kFacA), Num("B", kFacB), Num("Y", kFacY)});
    AnovaOptions o = MakeOptions({"A", "B", "A*B"}, "Y", {{"A", 1}, {"B", 1}});
    ScriptedPrompter prompter;
    const auto r = RunAnova(table, o, prompter);
    const auto& a = r.analyses.at(0);
    const auto& t = a.table;
    ASSERT_TRUE(t.leastSquares);
    ExpectRelative(t.rows[0].sq, 62.72792016807, 1e-10, "SS A");
    ExpectRelative(t.rows[2].sq, 3.04910468320, 1e-10, "SS A:B");
    // emmeans(m2, "A"), emmeans(m2, "B"): level 3 "nonEst" in both; two
    // means left, so Tukey-Kramer's range of 2 means is the t test:
    // R: 2 * pt(abs(d / se), 9, lower.tail = FALSE), d and se from
    // pairs(emmeans(m2, "A")): A 3.49444444444445, 0.328879712918376.
    const MeansTest& ta = TestOf(a, 0);
    CheckTest(ta, {{1, 12.7555555555555, 0.213405337642785}, {2, 16.25, 0.250239939727539}},
              {{2, 1, 3.49444444444445, 0.328879712918376, 2.15504697134298e-6}}, 1e-9, "A");
    ASSERT_EQ(ta.adjusted.notEstimable.size(), 1u);
    EXPECT_EQ(ta.adjusted.notEstimable[0].number, 3);
    const MeansTest& tb = TestOf(a, 1);
    ASSERT_EQ(tb.means.size(), 2u);
    ExpectRelative(FindLevel(tb.means, 1)->mean, 12.7333333333333, 1e-9, "B1");
    ExpectRelative(FindLevel(tb.means, 2)->standardError, 0.226350542082927, 1e-9, "B2 SE");
    const std::string text = RenderAnova(r, '.');
    EXPECT_NE(text.find("Médias ajustadas (mínimos quadrados)\r\n"), std::string::npos);
    EXPECT_NE(text.find("Obs.: média(s) ajustada(s) não estimável(is) por caselas vazias, fora "
                        "do teste: 3.\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("NAN"), std::string::npos);
}

TEST(AdjustedMeans, SplitAnalysisOnTheAdjustedCellMeans) {
    const DataTable table = MakeTable({Num("A", kFacA), Num("B", kFacB), Num("Y", kFacY)});
    LineOptionSpec spec{"A*B", 1, 0.05L, 2}; // B within each level of A, Tukey
    AnovaOptions o = MakeOptions({"A", "B", "A*B"}, "Y", {spec});
    ScriptedPrompter prompter;
    const auto r = RunAnova(table, o, prompter);
    const auto& split = std::get<SplitAnalysis>(r.analyses.at(0).procedures.at(0).content);
    ASSERT_TRUE(split.failure.empty()) << split.failure;
    ASSERT_TRUE(split.adjusted);
    ASSERT_EQ(split.groups.size(), 3u);
    // joint_tests(m2, by = "A"): p.value of B within A = 1, 2, 3 (the third
    // on 1 df: B3 is not estimable there).
    const double jointP[] = {1.22834711921689e-4, 2.26491129685751e-5, 1.54645018934222e-4};
    const int jointDf[] = {2, 2, 1};
    for (size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(split.groups[g].gl, jointDf[g]) << g;
        // The F distribution function of the program is good to about 1e-9
        // in absolute terms.
        ExpectRelative(split.groups[g].p, jointP[g], 0, "joint test " + std::to_string(g), 1e-9);
    }
    // pairs(emmeans(m2, ~ B | A), adjust = "tukey", reverse = TRUE), A = 1 and 2.
    CheckTest(std::get<MeansTest>(split.groups[0].procedure),
              {{1, 10.85, 0.392050639208387},
               {2, 12.75, 0.392050639208387},
               {3, 14.6666666666667, 0.320108006464177}},
              {{2, 1, 1.9, 0.554443331105542, 1.86621578288688e-2},
               {3, 1, 3.81666666666668, 0.506135198841352, 9.38178221987991e-5},
               {3, 2, 1.91666666666667, 0.506135198841352, 1.07998591614207e-2}},
              1e-8, "B within A = 1");
    CheckTest(
        std::get<MeansTest>(split.groups[1].procedure),
        {{1, 12.8, 0.554443331105542}, {2, 17.15, 0.392050639208387}, {3, 18.8, 0.320108006464177}},
        {{2, 1, 4.35, 0.679051626248781, 3.27315882589367e-4},
         {3, 1, 6.0, 0.640216012928355, 1.63529841863401e-5},
         {3, 2, 1.65, 0.506135198841352, 2.41361668808096e-2}},
        1e-8, "B within A = 2");
    // A = 3: B3 left out; two means, Tukey-Kramer on 2 means is the t test.
    // R: 2 * pt(6.22245738463625, 9, lower.tail = FALSE)
    CheckTest(std::get<MeansTest>(split.groups[2].procedure),
              {{1, 14.55, 0.392050639208387}, {2, 18.0, 0.392050639208387}},
              {{2, 1, 3.45, 0.554443331105542, 1.54645018934222e-4}}, 1e-9, "B within A = 3");
}

// The additive model with the empty cell: every mean is estimable.
// R: m2b <- lm(y ~ A + B); pairs(emmeans(m2b, "B"), adjust = "tukey", reverse = TRUE)
TEST(AdjustedMeans, AdditiveModelWithAnEmptyCell) {
    const DataTable table = MakeTable({Num("A", kFacA), Num("B", kFacB), Num("Y", kFacY)});
    ScriptedPrompter prompter;
    const auto r = RunAnova(table, MakeOptions({"A", "B"}, "Y", {{"B", 1}}), prompter);
    CheckTest(TestOf(r.analyses.at(0), 0),
              {{1, 12.9100550964187, 0.315382696954474},
               {2, 15.9666666666667, 0.284208729776937},
               {3, 17.6516528925620, 0.319587985252620}},
              {{2, 1, 3.05661157024794, 0.424547815469233, 3.00365135917687e-5},
               {3, 1, 4.74159779614326, 0.459291353701042, 7.08827442402518e-7},
               {3, 2, 1.68498622589532, 0.427681052186380, 5.15435636195741e-3}},
              1e-8, "B");
}

// The split plot with missing subplots of the reproducer (16 complete records).
// R: d <- read.csv("data.csv"); d <- d[complete.cases(d), ]; B, T, N factors
//    ms <- lm(Y ~ B + T + N + T:N, d)   # the fixed lines; sigma(ms)^2 = 1.32893830070922
//    eT <- emmeans(ms, "T")             # T1 and T3 not estimable
// T is tested against error 1 (4 df, QM 0.988635...), so each SE is emmeans'
// times sqrt(3.9545391269 / 4 / 1.32893830070922) and the Tukey-Kramer
// probability is tail(|t| sqrt(2), 3, 4) with t the difference over that SE.
const std::vector<std::optional<double>> kSpB = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
const std::vector<std::optional<double>> kSpT = {1, 2, 4, 1, 2, 3, 4, 5, 2, 2, 4, 5, 1, 3, 4, 5};
const std::vector<std::optional<double>> kSpN = {2, 1, 2, 2, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1};
const std::vector<std::optional<double>> kSpY = {26.203, 26.587, 34.12,  25.916, 29.419, 32.93,
                                                 34.915, 38.258, 31.557, 30.532, 35.312, 39.461,
                                                 28.878, 36.118, 35.066, 39.623};

TEST(AdjustedMeans, SplitPlotWholePlotMeansUseTheirOwnError) {
    const DataTable table =
        MakeTable({Num("B", kSpB), Num("T", kSpT), Num("N", kSpN), Num("Y", kSpY)});
    ScriptedPrompter prompter;
    const auto r =
        RunAnova(table, MakeOptions({"B", "T", "erro=B*T", "N", "T*N"}, "Y", {{"T", 1}}), prompter);
    const auto& a = r.analyses.at(0);
    const double scale = std::sqrt(3.9545391269 / 4 / 1.32893830070922);
    const MeansTest& t = TestOf(a, 0);
    CheckTest(t,
              {{2, 29.4333829787234, 0.658000965685282 * scale},
               {4, 34.5468652482270, 0.710100377920617 * scale},
               {5, 38.5780425531915, 0.753175188826197 * scale}},
              {{4, 2, 5.11348226950355, 0.892093830601188 * scale, 5.86751628401972e-3},
               {5, 2, 9.14465957446809, 1.043359188037279 * scale, 1.17498611208784e-3},
               {5, 4, 4.03117730496454, 1.045333379373174 * scale, 2.395783238026847e-2}},
              1e-8, "T");
    EXPECT_EQ(t.adjusted.notEstimable.size(), 2u);
    EXPECT_EQ(t.adjusted.errorNote, "Obs.: comparações com o erro 1 (4 GL, QM 0.988635) e as "
                                    "repetições de cada média pelo modelo.");
    // The subplot error has no degrees of freedom left: placeholders, not
    // a mean square of 0 and a CV of 0.00.
    const std::string text = RenderAnova(r, '.');
    EXPECT_NE(text.find("\r\nerro 2                  0  0.000000000E+0000                 .\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nCV 2 (%) =                  .\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nObs.: comparações com o erro 1 (4 GL, QM 0.988635) e as repetições "
                        "de cada média pelo modelo.\r\n"),
              std::string::npos);
}

// Nested design with unequal subsamples, R(T) a fixed line: the means of T
// average the R(T) cells with equal weights.
// R: T <- factor(c(1,1,1,1,1,2,2,2,2,3,3,3,3,3,3)); R <- factor(c(1,1,2,2,2,1,2,2,2,1,1,2,3,3,3))
//    z <- c(5.1,5.5,6.2,6.0,6.4,7.3,8.1,8.4,7.9,9.0,9.6,10.2,8.7,9.1,9.3)
//    mn <- lm(z ~ T/R); anova(mn): T 2 33.0695, T:R 4 2.5145, Residuals 8 0.653333333333
//    pairs(emmeans(mn, "T"), adjust = "tukey", reverse = TRUE)
TEST(AdjustedMeans, NestedDesignWithUnequalSubsamples) {
    const std::vector<std::optional<double>> t = {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    const std::vector<std::optional<double>> rep = {1, 1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 2, 3, 3, 3};
    const std::vector<std::optional<double>> z = {5.1, 5.5, 6.2, 6.0,  6.4, 7.3, 8.1, 8.4,
                                                  7.9, 9.0, 9.6, 10.2, 8.7, 9.1, 9.3};
    AnovaOptions o = MakeOptions({"T", "R(T)"}, "Y", {{"T", 1}});
    o.alwaysLeastSquares = true; // nested classifications pass the balance test
    ScriptedPrompter prompter;
    const auto r = RunAnova(MakeTable({Num("T", t), Num("R", rep), Num("Y", z)}), o, prompter);
    const auto& a = r.analyses.at(0);
    ExpectRelative(a.table.rows[0].sq, 33.0695, 1e-10, "SS T");
    ExpectRelative(a.table.rows[1].sq, 2.5145, 1e-10, "SS R(T)");
    ExpectRelative(a.table.rows[2].sq, 0.653333333333333, 1e-10, "SS residual");
    CheckTest(TestOf(a, 0),
              {{1, 5.75, 0.130437298687488},
               {2, 7.71666666666667, 0.164991582276861},
               {3, 9.51111111111111, 0.128979852958266}},
              {{2, 1, 1.96666666666667, 0.210323824402066, 3.65411230897738e-5},
               {3, 1, 3.76111111111111, 0.183438522012212, 8.84862643524584e-8},
               {3, 2, 1.79444444444444, 0.209423075833009, 6.92404103570192e-5}},
              1e-8, "T");
}

// Forced on a balanced design, the adjusted means are the level means and
// every pair has the classical standard error sqrt(2 QM / r).
TEST(AdjustedMeans, BalancedDesignGivesTheClassicalValues) {
    std::vector<std::optional<double>> bl, tr, y;
    const double values[] = {10, 12, 15, 11, 14, 15, 9, 13, 17};
    for (int b = 1; b <= 3; ++b)
        for (int k = 1; k <= 3; ++k) {
            bl.push_back(b);
            tr.push_back(k);
            y.push_back(values[(b - 1) * 3 + (k - 1)]);
        }
    const DataTable table = MakeTable({Num("BL", bl), Num("T", tr), Num("Y", y)});
    AnovaOptions o = MakeOptions({"BL", "T"}, "Y", {{"T", 1}});
    ScriptedPrompter prompter;
    const auto classical = RunAnova(table, o, prompter);
    o.alwaysLeastSquares = true;
    const auto fitted = RunAnova(table, o, prompter);
    const MeansTest& c = TestOf(classical.analyses.at(0), 0);
    const MeansTest& f = TestOf(fitted.analyses.at(0), 0);
    ASSERT_FALSE(c.adjusted.used);
    ASSERT_TRUE(f.adjusted.used);
    const long double qm = c.error.qm;
    for (size_t i = 0; i < c.means.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(f.means[i].mean), static_cast<double>(c.means[i].mean),
                    1e-12);
        EXPECT_NEAR(static_cast<double>(f.means[i].standardError),
                    static_cast<double>(std::sqrt(qm / 3)), 1e-12);
    }
    for (const auto& p : f.pairs) {
        EXPECT_NEAR(static_cast<double>(p.standardError),
                    static_cast<double>(std::sqrt(2 * qm / 3)), 1e-12);
        EXPECT_NEAR(static_cast<double>(p.dms), static_cast<double>(c.dms), 1e-9);
    }
    EXPECT_EQ(c.tracos, f.tracos);
}

} // namespace
} // namespace quenda
