// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/report_format.h"
#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenda {
namespace {

std::vector<long double> Sorted(std::vector<long double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Switches on the t, sign and Wilcoxon tests with the given m0 and alternative, and passes the
// same m0 to ComputeBasicStats so the summary and the tests use one hypothesised mean; alpha
// defaults to 0.05.
MeanTestsResult Tests(const std::vector<long double>& x, long double m0, Alternative alt,
                      long double alpha = 0.05L) {
    MeanTestOptions o;
    o.m0 = m0;
    o.t = o.sign = o.wilcoxon = true;
    o.alternative = alt;
    return ComputeMeanTests(x, ComputeBasicStats(x, m0), o, alpha);
}

// Probabilities against R (t.test, binom.test, wilcox.test with exact = FALSE,
// and Iman's approximation evaluated with pt). The t distribution with real
// degrees of freedom and the binomial agree with R's to about 1e-13 here; a
// probability differs from R's by that much absolutely.
constexpr long double kProbTol = 1e-12L;

// Each pass compares one alternative with R; the reference keys are a prefix plus the
// alternative's key, such as "t_p_two" or "sign_p_less".
TEST(MeanTests, MatchR) {
    const auto x = Sorted(testdata::ReadSample("sample30.txt"));
    auto ref = testdata::ReadReference("sample30_reference.txt");
    const struct {
        Alternative alt;
        const char* key;
    } alts[] = {{Alternative::TwoSided, "two"},
                {Alternative::Greater, "greater"},
                {Alternative::Less, "less"}};
    for (const auto& a : alts) {
        // Kept as a std::string so that "t_" + k is a string concatenation; two const char* cannot
        // be added.
        const std::string k = a.key;
        const MeanTestsResult r = Tests(x, 50, a.alt);
        ASSERT_TRUE(r.t.computed && r.sign.computed && r.wilcoxon.computed);
        EXPECT_NEAR(r.t.tc, ref["t_" + k], 1e-14L) << k;
        EXPECT_NEAR(r.t.probability, ref["t_p_" + k], kProbTol) << k;
        // The degrees of freedom, ne and the critical values do not depend on the alternative, so
        // each pass checks them against the same numbers.
        EXPECT_EQ(r.t.df, 29);
        ASSERT_TRUE(r.t.qHalf && r.t.q);
        EXPECT_NEAR(*r.t.qHalf, ref["t_q_half"], 1e-12L);
        EXPECT_NEAR(*r.t.q, ref["t_q"], 1e-12L);

        // ne counts only the nonzero differences from m0, so it is the number of signs the sign
        // test uses.
        EXPECT_EQ(r.ne, 29);
        EXPECT_NEAR(r.sign.probability, ref["sign_p_" + k], kProbTol) << k;

        const WilcoxonResult& w = r.wilcoxon;
        EXPECT_EQ(w.tPlus, ref["w_tplus"]);
        EXPECT_EQ(w.tieSum, ref["w_ties"]);
        // Midranks keep the rank total, so T+ + T- is 1 + ... + ne = 29 * 30 / 2 = 435 even with
        // ties.
        EXPECT_EQ(w.tPlus + w.tMinus, 29 * 30 / 2);
        EXPECT_NEAR(w.pzCorrected, ref["w_pz_corrected_" + k], kProbTol) << k;
        EXPECT_NEAR(w.pz, ref["w_pz_" + k], kProbTol) << k;
    }
    // The Wilcoxon t approximations are optionals. The corrected one is checked for all three
    // alternatives, and the uncorrected t and pt only for the two-sided test.
    const MeanTestsResult two = Tests(x, 50, Alternative::TwoSided);
    ASSERT_TRUE(two.wilcoxon.tCorrected && two.wilcoxon.t);
    EXPECT_NEAR(*two.wilcoxon.tCorrected, ref["w_t_corrected_two"], 1e-14L);
    EXPECT_NEAR(*two.wilcoxon.ptCorrected, ref["w_pt_corrected_two"], kProbTol);
    EXPECT_NEAR(*two.wilcoxon.t, ref["w_t_two"], 1e-14L);
    EXPECT_NEAR(*two.wilcoxon.pt, ref["w_pt_two"], kProbTol);
    const MeanTestsResult less = Tests(x, 50, Alternative::Less);
    EXPECT_NEAR(*less.wilcoxon.tCorrected, ref["w_t_corrected_less"], 1e-14L);
    EXPECT_NEAR(*less.wilcoxon.ptCorrected, ref["w_pt_corrected_less"], kProbTol);
    const MeanTestsResult greater = Tests(x, 50, Alternative::Greater);
    EXPECT_NEAR(*greater.wilcoxon.tCorrected, ref["w_t_corrected_greater"], 1e-14L);
    EXPECT_NEAR(*greater.wilcoxon.ptCorrected, ref["w_pt_corrected_greater"], kProbTol);
}

TEST(MeanTests, WorkedExampleWithTiesAndAZeroDifference) {
    // 1, 2, 3, 4, 5 with m0 = 3: the 3 is dropped, ne = 4, npos = 2.
    const std::vector<long double> x{1, 2, 3, 4, 5};
    const MeanTestsResult r = Tests(x, 3, Alternative::TwoSided);
    EXPECT_EQ(r.ne, 4);
    EXPECT_EQ(r.sign.s, 2);
    EXPECT_EQ(r.sign.probability, 1); // P(X <= 2) = 11/16 is cut to 0.5
    // Differences -2, -1, 1, 2: ranks 1.5, 1.5, 3.5, 3.5.
    const WilcoxonResult& w = r.wilcoxon;
    // T+ adds the ranks of the positive differences 1 and 2, 1.5 + 3.5 = 5; the mean is ne(ne+1)/4
    // = 4 * 5 / 4 = 5.
    EXPECT_EQ(w.tPlus, 5);
    EXPECT_EQ(w.meanT, 5);
    // Two ties of size 2 each add t^3 - t = 6, giving 12.
    EXPECT_EQ(w.tieSum, 12);
    // ne(ne+1)(2ne+1)/24 = 4 * 5 * 9 / 24 = 7.5; the tie correction removes 12/48 = 0.25, leaving
    // 7.25.
    EXPECT_EQ(w.varianceUncorrected, 7.5L);
    EXPECT_EQ(w.variance, 7.25L);
    // T+ equals its mean, so z = 0 and the two-sided probability is 1.
    EXPECT_EQ(w.z, 0);
    EXPECT_EQ(w.pz, 1);
}

TEST(MeanTests, SignTestWithoutPositiveSigns) {
    const std::vector<long double> x{1, 2, 3, 4};
    // Every value is below 10, so no difference is positive; with the Greater alternative the
    // probability is P(S >= 0) = 1.
    const MeanTestsResult r = Tests(x, 10, Alternative::Greater);
    EXPECT_EQ(r.sign.s, 0);
    EXPECT_EQ(r.sign.probability, 1);
}

TEST(MeanTests, ConstantSample) {
    // S = 0: tc = 1e9 whatever the sign of the mean minus m0.
    const std::vector<long double> x{5, 5, 5};
    const MeanTestsResult two = Tests(x, 3, Alternative::TwoSided);
    // The standard deviation is 0, so tc is set to 1e9 rather than divided by zero.
    EXPECT_EQ(two.t.tc, 1e9L);
    EXPECT_NEAR(two.t.probability, 0, 1e-15L);
    // With mean 5 and m0 = 3, Greater gives about 0. With m0 = 8 tc is still +1e9, so Less gives
    // P(T < 1e9), about 1.
    EXPECT_NEAR(Tests(x, 3, Alternative::Greater).t.probability, 0, 1e-15L);
    EXPECT_NEAR(Tests(x, 8, Alternative::Less).t.probability, 1, 1e-15L);
    // All differences tied and positive: ne Vt+ = (T+ - Mt+)^2, so the
    // uncorrected t approximation is undefined and printed blank.
    const WilcoxonResult& w = two.wilcoxon;
    // Three equal differences form one tie of size 3: 27 - 3 = 24. The variance is 3 * 4 * 7 / 24
    // - 24 / 48 = 3.5 - 0.5 = 3.
    EXPECT_EQ(w.tieSum, 24);
    EXPECT_EQ(w.variance, 3);
    EXPECT_TRUE(w.tCorrected);
    EXPECT_FALSE(w.t);
    std::string out;
    AppendMeanTests(out, two, 6);
    // The empty optional is printed as a run of spaces and a period, in the same width as a
    // number.
    EXPECT_NE(out.find("Sem correção de continuidade!  tc =             " + std::string(24, ' ') +
                       ".   \r\n"),
              std::string::npos);
    // None of the blank fields may be printed as a non-finite value.
    for (const char* bad : {"nan", "NAN", "inf", "INF"})
        EXPECT_EQ(out.find(bad), std::string::npos);
}

TEST(MeanTests, TooFewObservationsPrintOnlyTheHeadings) {
    const std::vector<long double> x{4};
    MeanTestOptions o;
    o.m0 = 3;
    o.t = o.sign = o.wilcoxon = true;
    // One observation is too few for any of the three tests, so each result has computed == false.
    const MeanTestsResult r = ComputeMeanTests(x, ComputeBasicStats(x, 3), o, 0.05L);
    EXPECT_FALSE(r.t.computed);
    EXPECT_FALSE(r.sign.computed);
    EXPECT_FALSE(r.wilcoxon.computed);
    std::string out;
    AppendMeanTests(out, r, 4);
    const std::string sep(80, '-');
    const std::string tHead =
        sep + "\r\n\r\n      Teste de hipótese sobre a média populacional \r\n\r\n" + sep +
        "\r\n\r\n";
    const std::string sHead =
        sep + "\r\n\r\n      Teste de hipótese sobre a média (mediana) populacional \r\n\r\n" +
        sep + "\r\n\r\n";
    // Only the headings are written, in order: the t heading, then the shared sign and Wilcoxon
    // heading twice, once for each of those tests.
    EXPECT_EQ(out, tHead + sHead + sHead);
}

TEST(MeanTests, SignAndTBlocks) {
    const std::vector<long double> x{1, 2, 3, 4, 5};
    const MeanTestsResult r = Tests(x, 3, Alternative::TwoSided);
    std::string out;
    AppendMeanTests(out, r, 4);
    const std::string sep(80, '-');
    // t = 0 with 4 df; R 4.2.2: qt(0.975, 4) = 2.7764451051977987, qt(0.95, 4)
    // = 2.1318467863266499.
    const std::string tBlock =
        sep + "\r\n\r\n      Teste de hipótese sobre a média populacional \r\n\r\n" + sep +
        "\r\n\r\n" + " Teste de t de Student - pressuposição de normalidade é assumida!\r\n" + sep +
        "\r\n" + " Teste para H0: Média populacional = " + PadLeft("3.0000", 25) + "\r\n\r\n" +
        " tc = " + PadLeft("0.0000", 25) + "    Pr > |tc| = " + PadLeft("1.0000", 20) + "\r\n\r\n" +
        " Graus de liberdade = " + PadLeft("4", 20) + "\r\n\r\n" +
        " t tabelado (quantil superior p/2 ou p)\r\n\r\n" + " p = " + PadLeft("0.0500", 20) +
        "\r\n\r\n" + " t(p/2) = " + PadLeft("2.7764", 25) + "\r\n\r\n" +
        " t(p) = " + PadLeft("2.1318", 25) + "\r\n\r\n" + sep + "\r\n\r\n";
    // The t block must open the output; ASSERT stops the test before the sign block is read at an
    // offset that would be wrong.
    ASSERT_EQ(out.substr(0, tBlock.size()), tBlock);
    const std::string signBlock =
        sep + "\r\n\r\n      Teste de hipótese sobre a média (mediana) populacional \r\n\r\n" +
        sep + "\r\n\r\n" + " Teste exato do sinal- pressuposição de simetria é assumida!\r\n" +
        sep + "\r\n" + " Teste para H0: Média (mediana) populacional = " + PadLeft("3.0000", 25) +
        "\r\n\r\n" + " (Sinais positivos (S=n+):   n+ = " + PadLeft("2", 25) + "   \r\n\r\n" +
        " 2*Pr [S <= min(n+,n-)]  = " + PadLeft("1.0000", 20) + "\r\n\r\n" +
        " Número de sinais efetivos nefet = (n+) + (n-) = " + PadLeft("4", 20) + "\r\n\r\n" + sep +
        "\r\n\r\n";
    // The sign block follows the t block directly, so it starts at tBlock.size().
    ASSERT_EQ(out.substr(tBlock.size(), signBlock.size()), signBlock);
}

TEST(MeanTests, AlphaOfZeroLeavesTheCriticalValuesBlank) {
    const std::vector<long double> x{1, 2, 3, 4, 5};
    // Alpha 0 has no finite quantile, so both critical values are left empty rather than computed.
    const MeanTestsResult r = Tests(x, 3, Alternative::TwoSided, 0);
    EXPECT_FALSE(r.t.qHalf);
    EXPECT_FALSE(r.t.q);
}

TEST(MeanTests, WilcoxonRanksFromTheMergedDifferences) {
    // The merge of negative and positive differences gives the same ranks as
    // sorting by absolute value: with m0 in the middle of 1..n, differences
    // pair up in ties of two.
    std::vector<long double> x;
    const int n = 200001;
    for (int i = 1; i <= n; ++i)
        x.push_back(i);
    // With m0 = 100001 the nonzero differences are ±1 to ±100000, each absolute value twice. This
    // gives 100000 ties of size 2, each adding 6, so the tie sum is 6 * (n - 1) / 2 and T+ equals
    // T- by symmetry.
    const MeanTestsResult r = Tests(x, 100001, Alternative::TwoSided);
    EXPECT_EQ(r.ne, n - 1);
    EXPECT_EQ(r.wilcoxon.tPlus, r.wilcoxon.tMinus);
    EXPECT_EQ(r.wilcoxon.tieSum, 6.0L * (n - 1) / 2);
}

} // namespace
} // namespace quenda
