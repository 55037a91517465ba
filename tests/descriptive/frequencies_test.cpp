// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/report_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenda {
namespace {

// Builds a frequency table from the sample's own basic statistics. The number of classes k is
// passed only for the manual rule.
FrequencyTable Table(const std::vector<long double>& x, ClassRule rule = ClassRule::Empirical,
                     long double k = 0) {
    FrequencyOptions o;
    o.rule = rule;
    o.manualClasses = k;
    return ComputeFrequencies(x, ComputeBasicStats(x), o);
}

// Returns 1, 2, ..., n in ascending order.
std::vector<long double> Sequence(int n) {
    std::vector<long double> x;
    for (int i = 1; i <= n; ++i)
        x.push_back(i);
    return x;
}

TEST(Frequencies, NumberOfClasses) {
    // The empirical rule takes round(sqrt(n)) up to 100 values and round(5 log10 n) above that.
    // sqrt(50) = 7.07 gives 7, and 5 * 3 = 15 for 1000 values.
    EXPECT_EQ(Table(Sequence(50)).k, 7);    // round(sqrt(50))
    EXPECT_EQ(Table(Sequence(1000)).k, 15); // round(5 log10 1000)
    EXPECT_EQ(Table(Sequence(100)).k, 10);  // sqrt up to 100
    EXPECT_EQ(Table(Sequence(101)).k, 10);  // round(5 log10 101) = round(10.02)
    // Scott: round(n^(1/3) A / (3.49 S)) + 1; for 1..50, A = 49, S = sqrt(212.5):
    // 3.684 * 49 / 50.875 = 3.548, so 4 + 1 = 5.
    EXPECT_EQ(Table(Sequence(50), ClassRule::Scott).k, 5);
    EXPECT_EQ(Table(Sequence(50), ClassRule::Manual, 4).k, 4);
    // Round half to even: 2.5 -> 2, 3.5 -> 4.
    EXPECT_EQ(Table(Sequence(50), ClassRule::Manual, 2.5L).k, 2);
    EXPECT_EQ(Table(Sequence(50), ClassRule::Manual, 3.5L).k, 4);
}

TEST(Frequencies, CountsEveryObservationOnce) {
    const auto x = Sequence(1000);
    // For each rule, the counts must add to n and the relative frequencies to 1. Every class must
    // have the common width, with its midpoint halfway between its bounds.
    for (ClassRule rule : {ClassRule::Empirical, ClassRule::Scott}) {
        const FrequencyTable t = Table(x, rule);
        int total = 0;
        long double rel = 0;
        for (const auto& c : t.classes) {
            total += c.count;
            rel += c.relative;
            EXPECT_NEAR(c.upper - c.lower, t.width, 1e-12L);
            EXPECT_NEAR(c.mid, (c.lower + c.upper) / 2, 1e-12L);
        }
        EXPECT_EQ(total, 1000);
        EXPECT_NEAR(rel, 1, 1e-15L);
        // The first class is centred on the smallest value and the last on the largest.
        EXPECT_NEAR(t.classes.front().mid, 1, 1e-12L);
        // The last midpoint is compared with a looser tolerance than the first.
        EXPECT_NEAR(t.classes.back().mid, 1000, 1e-9L);
    }
}

TEST(Frequencies, OutlierWithThreeClasses) {
    // 1 (eight times) and 100, k = 3: c = 49.5, counts 8, 0, 1; Mo = PM(1) = 1.
    std::vector<long double> x(8, 1);
    x.push_back(100);
    // The range is 99. Since the first class is centred on 1 and the last on 100, c = 99 / (3 - 1)
    // = 49.5. The first class is then 1 ± 24.75, that is [-23.75, 25.75).
    const FrequencyTable t = Table(x, ClassRule::Manual, 3);
    ASSERT_EQ(t.k, 3);
    EXPECT_EQ(t.width, 49.5L);
    EXPECT_EQ(t.classes[0].count, 8);
    EXPECT_EQ(t.classes[1].count, 0);
    EXPECT_EQ(t.classes[2].count, 1);
    // modal is the zero-based index of the modal class.
    EXPECT_EQ(t.modal, 0);
    EXPECT_EQ(t.mode, 1);
}

TEST(Frequencies, ModeInsideAndFirstOfEqualClasses) {
    // Classes of width 1 centred on 1..5: counts 1, 3, 2, 3, 1.
    const std::vector<long double> x{1, 2, 2, 2, 3, 3, 4, 4, 4, 5};
    // The range 4 over k - 1 = 4 gives c = 1, so the classes are centred on 1 through 5.
    const FrequencyTable t = Table(x, ClassRule::Manual, 5);
    ASSERT_EQ(t.k, 5);
    EXPECT_EQ(t.modal, 1); // the first of the two largest
    // Mo = LI(2) + c * d1 / (d1 + d2) = 1.5 + 1 * 2 / (2 + 1).
    EXPECT_NEAR(t.mode, 1.5L + 2.0L / 3, 1e-15L);
}

TEST(Frequencies, ConstantSamplesFillTheirSingleClass) {
    struct Case {
        long double value;
        long double width;
    } cases[] = {{20, 2}, {-20, 2}, {0, 0.1L}};
    for (const auto& c : cases) {
        const FrequencyTable t = Table(std::vector<long double>(6, c.value));
        ASSERT_EQ(t.k, 1);
        EXPECT_NEAR(t.width, c.width, 1e-15L) << c.value;
        EXPECT_EQ(t.classes[0].count, 6) << c.value;
        EXPECT_EQ(t.mode, c.value);
        EXPECT_LT(t.classes[0].lower, c.value);
        EXPECT_GT(t.classes[0].upper, c.value);
    }
    // One class asked for a sample with a range: c = 2.1 A.
    const FrequencyTable one = Table({1, 3}, ClassRule::Manual, 1.2L);
    EXPECT_EQ(one.k, 1);
    EXPECT_NEAR(one.width, 4.2L, 1e-15L);
    EXPECT_EQ(one.classes[0].count, 2);
}

TEST(Frequencies, TypedNumberOfClasses) {
    // ParseManualClasses returns an empty optional for text that is not a number, for values of 1
    // or less, and for 1e12.
    EXPECT_EQ(ParseManualClasses("7"), 7.0L);
    EXPECT_EQ(ParseManualClasses("2.5"), 2.5L);
    EXPECT_FALSE(ParseManualClasses("abc"));
    EXPECT_FALSE(ParseManualClasses("1"));
    EXPECT_FALSE(ParseManualClasses("-3"));
    EXPECT_FALSE(ParseManualClasses("1e12"));
}

TEST(Frequencies, Report) {
    std::vector<long double> x(8, 1);
    x.push_back(100);
    std::string out;
    // With 2 decimals, the relative frequencies 8/9 and 1/9 print as 0.89 and 0.11. The class
    // bounds are each right-aligned in 18 characters.
    AppendFrequencies(out, Table(x, ClassRule::Manual, 3), 2);
    const std::string sep(80, '-'), sep88(88, '-');
    const std::string expected =
        sep + "\r\n\r\n      Distribuição de freqüências       \r\n\r\n" + sep + "\r\n\r\n" +
        "Número de classes:             " + PadLeft("3", 30) + "\r\n" +
        "Determinação empírica \r\n" + "Moda =                         " + PadLeft("1.00", 30) +
        "\r\n" + "Obs. Em distribuições multimodais apenas uma moda é calculada!\r\n" +
        "amplitude de classe  (c)  =    " + PadLeft("49.50", 30) + "\r\n" + sep88 + "\r\n" +
        "        Classes (i)                          Ponto médio X(i)       FO(i)         "
        "Fr(i)\r\n" +
        sep88 + "\r\n" + "[" + PadLeft("-23.75", 18) + "; " + PadLeft("25.75", 18) + ")" +
        PadLeft("1.00", 20) + PadLeft("8", 13) + PadLeft("0.89", 15) + "\r\n" + "[" +
        PadLeft("25.75", 18) + "; " + PadLeft("75.25", 18) + ")" + PadLeft("50.50", 20) +
        PadLeft("0", 13) + PadLeft("0.00", 15) + "\r\n" + "[" + PadLeft("75.25", 18) + "; " +
        PadLeft("124.75", 18) + ")" + PadLeft("100.00", 20) + PadLeft("1", 13) +
        PadLeft("0.11", 15) + "\r\n" + sep88 + "\r\n\r\n";
    EXPECT_EQ(out, expected);
}

TEST(Frequencies, ChartPoints) {
    std::vector<long double> x(8, 1);
    x.push_back(100);
    const FrequencyTable t = Table(x, ClassRule::Manual, 3);
    // The histogram has k + 2 = 5 points. The extra first and last points lie one class width,
    // 49.5, beyond the outer midpoints 1 and 100, at -48.5 and 149.5, each with height 0.
    const auto pts = HistogramPoints(t);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts.front().x, -23.75L - 24.75L);
    EXPECT_EQ(pts.front().y, 0);
    EXPECT_EQ(pts[1].x, 1);
    // The first class holds 8 of 9 values, so its height is 800/9 per cent.
    EXPECT_NEAR(pts[1].y, 800.0L / 9, 1e-13L);
    EXPECT_EQ(pts.back().x, 124.75L + 24.75L);
    // The normal curve uses mean 12 and standard deviation 33, matching the R comparisons below.
    // It starts 0.2 class widths below the first lower bound, and index 192 falls on the last
    // upper bound, 124.75.
    const auto normal = NormalCurvePoints(t, 12, 33);
    ASSERT_EQ(normal.size(), 204u);
    EXPECT_EQ(normal[0].x, -23.75L - 0.2L * 49.5L);
    EXPECT_NEAR(normal[192].x, 124.75L, 1e-12L);
    // The peak at the mean is 100 c / (sigma sqrt(2 pi)) per cent.
    long double peak = 0;
    for (const auto& p : normal)
        peak = std::max(peak, p.y);
    EXPECT_LT(peak, 100 * 49.5L / (33 * std::sqrt(2 * 3.14159265358979323846L)) + 1e-12L);
    // Per cent of the class width times the normal density.
    // R: 100 * 49.5 * dnorm(50.5, 12, 33) = 30.299802833108828
    EXPECT_NEAR(normal[96].x, 50.5L, 1e-12L);
    EXPECT_NEAR(normal[96].y, 30.299802833108828L, 1e-12L);
    // R: 100 * 49.5 * dnorm(-23.75 - 0.2 * 49.5, 12, 33) = 22.98613493716821
    EXPECT_NEAR(normal[0].y, 22.98613493716821L, 1e-12L);
    // ChartPointLabel gives 124.75 with no decimals but 50.5 with two, each after leading blanks.
    EXPECT_EQ(ChartPointLabel(124.75L), "   125");
    EXPECT_EQ(ChartPointLabel(50.5L), "   50.50");
}

} // namespace
} // namespace quenda
