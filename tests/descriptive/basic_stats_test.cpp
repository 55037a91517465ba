// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/report_format.h"
#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenda {
namespace {

// Every sample this file hands to ComputeBasicStats is in ascending order. The sample read from
// file is therefore sorted before use. The vector is taken by value, so the caller's copy is left
// as it was.
std::vector<long double> Sorted(std::vector<long double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Relative agreement with R's double-precision values; the statistics here
// are computed in extended precision, so R's rounding (about 1e-16
// relative, a little more for the fourth moments) bounds the difference.
void ExpectClose(long double got, long double expected, const char* what) {
    // The tolerance is relative, 1e-13 of the expected value, plus an absolute 1e-15 so that
    // expected values at or near zero still leave some room. For example, an expected mean of 50
    // allows a difference of about 5e-12.
    EXPECT_NEAR(got, expected, 1e-13L * std::fabs(expected) + 1e-15L) << what;
}

TEST(BasicStats, MatchesRForAFieldSample) {
    const auto x = Sorted(testdata::ReadSample("sample30.txt"));
    auto ref = testdata::ReadReference("sample30_reference.txt");
    const BasicStats s = ComputeBasicStats(x, 50);
    EXPECT_EQ(s.n, 30);
    EXPECT_TRUE(s.positive);
    ExpectClose(s.mean, ref["mean"], "mean");
    ExpectClose(s.harmonic, ref["harmonic"], "harmonic");
    ExpectClose(s.geometric, ref["geometric"], "geometric");
    ExpectClose(s.variance, ref["variance"], "variance");
    ExpectClose(s.sd, ref["sd"], "sd");
    ExpectClose(s.unbiasedSd, ref["unbiased_sd"], "unbiased sd");
    ExpectClose(s.cv, ref["cv"], "cv");
    ExpectClose(s.se, ref["se"], "se");
    ExpectClose(s.sum, ref["sum"], "sum");
    ExpectClose(s.sumSquares, ref["sum_squares"], "sum of squares");
    ExpectClose(s.correctedSS, ref["corrected_ss"], "corrected ss");
    ExpectClose(s.studentizedRange, ref["studentized_range"], "W");
    // The four shape estimators are optional, and they are dereferenced just below. ASSERT stops
    // the test if any of them is empty, where EXPECT would carry on.
    ASSERT_TRUE(s.sqrtB1 && s.b2 && s.g1 && s.g2);
    ExpectClose(*s.sqrtB1, ref["sqrt_b1"], "sqrt b1");
    ExpectClose(*s.b2, ref["b2"], "b2");
    ExpectClose(*s.g1, ref["g1"], "G1");
    ExpectClose(*s.g2, ref["g2"], "G2");
    ExpectClose(s.m3, ref["m3"], "m3");
    ExpectClose(s.m4, ref["m4"], "m4");
    // The reference file stores every entry as a number, so the sign-test counts are cast to int
    // and compared exactly.
    EXPECT_EQ(s.nonZeroCount, static_cast<int>(ref["sign_ne"]));
    EXPECT_EQ(s.positiveCount, static_cast<int>(ref["sign_npos"]));
}

TEST(BasicStats, WorkedExample) {
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, s^2 = 32/7, sums 40 and 232, range 7.
    const std::vector<long double> x{2, 4, 4, 4, 5, 5, 7, 9};
    // Deviations from the mean 40/8 = 5 are -3, -1, -1, -1, 0, 0, 2, 4, and their squares add to
    // 32, giving 32/7 over n - 1 = 7. The raw squares add to 4 + 48 + 50 + 49 + 81 = 232, and the
    // range is 9 - 2 = 7.
    const BasicStats s = ComputeBasicStats(x);
    EXPECT_EQ(s.mean, 5);
    EXPECT_NEAR(s.variance, 32.0L / 7, 1e-18L);
    EXPECT_EQ(s.sum, 40);
    EXPECT_EQ(s.sumSquares, 232);
    EXPECT_EQ(s.range, 7);
    EXPECT_NEAR(s.correctedSS, 32, 1e-16L);
}

TEST(BasicStats, OffsetSampleKeepsItsPrecision) {
    // The running updates keep the variance of values near 1e9 exact where
    // the textbook sum-of-squares formula would lose it.
    std::vector<long double> x;
    // The offsets 4, 7, 13, 16 have mean 10 and deviations -6, -3, 3, 6, whose squares add to 90.
    // Over n - 1 = 3 that gives the variance of 30 checked below.
    for (long double v : {4.0L, 7.0L, 13.0L, 16.0L})
        x.push_back(1e9L + v);
    const BasicStats s = ComputeBasicStats(x);
    EXPECT_NEAR(s.variance, 30, 1e-9L);
    EXPECT_NEAR(s.mean, 1e9L + 10, 1e-9L);
}

// Renders the statistics of x as report text with d decimals, 12 unless given.
std::string Report(const std::vector<long double>& x, int d = 12) {
    std::string out;
    AppendBasicStats(out, ComputeBasicStats(x), d);
    return out;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A value line: the label padded to its width (39 for the shape statistics,
// 30 otherwise), a blank and the value right-aligned in 30 characters.
std::string Line(const std::string& label, const std::string& value) {
    // rfind with position 0 is a prefix test, so only labels starting with "Coef." or "Momento"
    // get the wider padding.
    const bool shape = label.rfind("Coef.", 0) == 0 || label.rfind("Momento", 0) == 0;
    return PadRight(label, shape ? 39 : 30) + " " + PadLeft(value, 30) + "\r\n";
}

TEST(BasicStats, SingleObservation) {
    // With n = 1, all three means equal the value and the corrected sum of squares is 0. The
    // variance and the studentized range are left out, and the gamma note is printed instead.
    const std::string r = Report({4});
    EXPECT_TRUE(Has(r, Line("média aritmética amostral:", "4.000000000000")));
    EXPECT_TRUE(Has(r, Line("média harmônica amostral:", "4.000000000000")));
    EXPECT_TRUE(Has(r, Line("média geométrica amostral:", "4.000000000000")));
    EXPECT_TRUE(Has(r, Line("soma de quadrados corrigida:", "0.000000000000")));
    EXPECT_FALSE(Has(r, "variância"));
    EXPECT_FALSE(Has(r, "amplitude estudentizada"));
    EXPECT_TRUE(Has(r, "     gama do argumento a!\r\n")); // the note is printed
    EXPECT_FALSE(Has(r, "natureza da distribuição"));
}

TEST(BasicStats, TwoObservationsLeaveTheGammaEstimatorsBlank) {
    const std::string r = Report({1, 3});
    // A value that cannot be computed prints as a single dot, right-aligned in the 30-character
    // value column. The 37-character labels below are padded to 39 and followed by the separating
    // blank, hence the three spaces.
    const std::string blank = std::string(29, ' ') + ".\r\n";
    EXPECT_TRUE(Has(r, "Coef. de Assimetria - Estimador gama:   " + blank));
    EXPECT_TRUE(Has(r, "Coef. de curtose    - Estimador gama:   " + blank));
    // For 1 and 3 the deviations are -1 and +1. The third moment is 0, so sqrt b1 = 0, and b2 = m4
    // / m2^2 = 1 / 1 = 1.
    EXPECT_TRUE(Has(r, Line("Coef. de Assimetria - Estimador beta:", "0.000000000000")));
    EXPECT_TRUE(Has(r, Line("Coef. de curtose    - Estimador beta:", "1.000000000000")));
}

TEST(BasicStats, ConstantSample) {
    // All five values are equal, so the standard deviation is 0. The beta estimators, which divide
    // by it, print as dots, while the coefficient of variation and the standard error print as 0.
    const std::string r = Report({3, 3, 3, 3, 3}, 2);
    const std::string blank = std::string(29, ' ') + ".\r\n";
    EXPECT_TRUE(Has(r, "Coef. de Assimetria - Estimador beta:   " + blank));
    EXPECT_TRUE(Has(r, "Coef. de curtose    - Estimador beta:   " + blank));
    EXPECT_TRUE(Has(r, Line("coeficiente de variação(em %):", "0.00")));
    EXPECT_TRUE(Has(r, Line("erro padrão da média:", "0.00")));
    // W is printed as the range.
    EXPECT_TRUE(Has(r, Line("amplitude estudentizada (W):", "0.00")));
    EXPECT_TRUE(Has(r, Line("Momento de ordem 3 centrado na média:", "0.00")));
    // None of the divisions by the zero standard deviation may leak into the text as nan or inf.
    EXPECT_FALSE(Has(r, "nan"));
    EXPECT_FALSE(Has(r, "inf"));
}

TEST(BasicStats, ZeroOrNegativeValuesOmitHarmonicAndGeometricMeans) {
    // The variance of 0, 1, 2 is (1 + 0 + 1) / 2 = 1. It is still printed although the zero
    // removes the harmonic and geometric means.
    const std::string withZero = Report({0, 1, 2});
    EXPECT_FALSE(Has(withZero, "harmônica"));
    EXPECT_FALSE(Has(withZero, "geométrica"));
    EXPECT_TRUE(Has(withZero, Line("variância:", "1.000000000000")));
    EXPECT_FALSE(Has(Report({-2, 1, 2}), "harmônica"));
    const BasicStats s = ComputeBasicStats(std::vector<long double>{-5, 5});
    // The coefficient of variation divides by the mean. For -5 and 5 the mean is 0, and the result
    // is expected to be 0 rather than a division by zero.
    EXPECT_EQ(s.cv, 0); // mean 0
}

TEST(BasicStats, NoDecimals) {
    // With 0 decimals the values print with no decimal point: the mean is 5, and n is printed as
    // the integer 8.
    const std::string r = Report({2, 4, 4, 4, 5, 5, 7, 9}, 0);
    EXPECT_TRUE(Has(r, Line("média aritmética amostral:", "5")));
    EXPECT_TRUE(Has(r, Line("n:", "8")));
}

TEST(BasicStats, EmptySample) {
    // An empty sample still prints its n line, but no mean of any kind.
    const std::string r = Report({});
    EXPECT_TRUE(Has(r, Line("n:", "0")));
    EXPECT_FALSE(Has(r, "média"));
}

} // namespace
} // namespace quenda
