// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenda {
namespace {

using testdata::ReadRows;
using testdata::ToReal;

// Against R's quantile(type = 4, 3, 1, 6, 2) on a sample of 13, where n p is
// never a whole number before the last grid point, so the extended-precision
// grid and R's exact p give the same definition; interpolated values agree to
// rounding (1e-14 relative).
TEST(Percentiles, MatchRQuantileTypes) {
    auto x = testdata::ReadSample("sample13.txt");
    std::sort(x.begin(), x.end());
    const auto rows = ReadRows("sample13_percentiles.txt");
    int checked = 0;
    for (int points : {20, 40, 100}) {
        for (int method = 1; method <= 5; ++method) {
            const PercentileTable t =
                ComputePercentiles(x, {static_cast<PercentileMethod>(method), points});
            ASSERT_EQ(static_cast<int>(t.estimate.size()), points);
            int i = 0;
            for (const auto& row : rows) {
                if (std::stoi(row[0]) != points || std::stoi(row[1]) != method) continue;
                const long double expected = ToReal(row[3]);
                EXPECT_NEAR(t.p[static_cast<size_t>(i)], ToReal(row[2]), 1e-18L);
                EXPECT_NEAR(t.estimate[static_cast<size_t>(i)], expected,
                            1e-14L * std::fabs(expected))
                    << "method " << method << " grid " << points << " point " << i + 1;
                ++i;
                ++checked;
            }
            EXPECT_EQ(i, points);
        }
    }
    EXPECT_EQ(checked, 5 * (20 + 40 + 100));
}

long double At50(const std::vector<long double>& x, int method) {
    const PercentileTable t = ComputePercentiles(x, {static_cast<PercentileMethod>(method), 20});
    return t.estimate[9]; // 10 * (1/20)
}

TEST(Percentiles, WorkedExamplesAtWholeAndHalfPositions) {
    // Sample 1, 2, 3, 4 at 50 %: t = 2.
    const std::vector<long double> x{1, 2, 3, 4};
    EXPECT_EQ(At50(x, 1), 2);   // g = 0: x(2)
    EXPECT_EQ(At50(x, 2), 2);   // k = floor(2.5) = 2
    EXPECT_EQ(At50(x, 3), 2);   // g = 0: x(2)
    EXPECT_EQ(At50(x, 4), 2.5); // t = 2.5
    EXPECT_EQ(At50(x, 5), 2.5); // average of x(2) and x(3)
    // Method 2 for n = 5 at 10 %: t = 0.5, g = 0.5, j = 0 (even, read as 1).
    const std::vector<long double> y{10, 20, 30, 40, 50};
    const PercentileTable t = ComputePercentiles(y, {PercentileMethod::NearestNp, 20});
    EXPECT_EQ(t.estimate[1], 10);
}

TEST(Percentiles, GridsStayInsideTheSample) {
    const std::vector<long double> x{3, 8, 9, 15, 21, 22, 40};
    for (int points : {20, 40, 100}) {
        for (int method = 1; method <= 5; ++method) {
            const PercentileTable t =
                ComputePercentiles(x, {static_cast<PercentileMethod>(method), points});
            ASSERT_EQ(static_cast<int>(t.p.size()), points);
            EXPECT_EQ(t.p.back(), 0.9999999L);
            for (long double e : t.estimate) {
                EXPECT_GE(e, x.front());
                EXPECT_LE(e, x.back());
            }
            // The last point is the largest observation; the weighted average
            // at X(np) interpolates at n * 0.9999999, 7e-7 short of x(7).
            if (method == 1)
                EXPECT_NEAR(t.estimate.back(), 40 - 7e-7L * (40 - 22), 1e-12L);
            else
                EXPECT_EQ(t.estimate.back(), x.back());
        }
    }
    // n = 1: every line is the observation.
    for (int method = 1; method <= 5; ++method) {
        const PercentileTable t = ComputePercentiles(std::vector<long double>{7.5},
                                                     {static_cast<PercentileMethod>(method), 40});
        for (long double e : t.estimate)
            EXPECT_EQ(e, 7.5L);
    }
}

TEST(Percentiles, Report) {
    const std::vector<long double> x{1, 2, 3, 4};
    std::string out;
    AppendPercentiles(out, ComputePercentiles(x, {PercentileMethod::WeightedN1p, 20}), 3);
    const std::string sep(80, '-');
    const std::string head = sep + "\r\n\r\n      Cálculo dos percentis \r\n\r\n" + sep +
                             "\r\n\r\n" + "Método 4\r\n" + sep + "\r\n\r\n" +
                             "      Percentis (%)          Estimativa\r\n" + sep + "\r\n\r\n";
    ASSERT_EQ(out.substr(0, head.size()), head);
    EXPECT_NE(out.find("              5.0000                1.000\r\n"), std::string::npos);
    EXPECT_NE(out.find("             50.0000                2.500\r\n"), std::string::npos);
    EXPECT_NE(out.find("            100.0000                4.000\r\n" + sep + "\r\n\r\n"),
              std::string::npos);
    // 20 lines.
    size_t lines = 0;
    for (size_t p = head.size(); (p = out.find("0000 ", p)) != std::string::npos; ++p)
        ++lines;
    EXPECT_EQ(lines, 20u);
}

} // namespace
} // namespace quenda
