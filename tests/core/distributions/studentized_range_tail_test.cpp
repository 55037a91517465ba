// SPDX-License-Identifier: GPL-3.0-or-later
//
// The upper tail of the studentized range (core/studentized_range.h) against
// R 4.2.2: the double integral over s of R's range distribution, which R
// computes to machine precision (ptukey with df = Inf), by integrate():
//
//   tail <- function(q, k, nu) integrate(function(s) dchisq(nu*s^2, nu) *
//     2*nu*s * ptukey(q*s, k, Inf, lower.tail = FALSE), 0, Inf,
//     rel.tol = 1e-11, subdivisions = 1000L)$value
//
// (R's ptukey with finite df is not used: it is off by up to 1e-4 relative
// for small probabilities on few degrees of freedom.) The references agree
// with ours to 1e-12 except with 20 means, where they differ by 4e-9 while
// ours does not move when the quadrature is refined fourfold: the tolerance
// is 5e-9 in absolute terms, far below the four decimals a report prints.
#include "core/studentized_range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenda {
namespace {

struct TailCase {
    int means, nu;
    double q;
    double expected;
};

TEST(StudentizedRangeTail, AgainstTheIntegralOfTheRangeDistribution) {
    const TailCase cases[] = {
        {4, 4, 7.324680429631440 * 1.4142135623730950488, 0.006388194041023276}, // tail(...)
        {3, 1, 3.5, 0.359875269636176},                                          // tail(3.5, 3, 1)
        {3, 1, 30, 0.0449700367557293},                                          // tail(30, 3, 1)
        {10, 20, 5, 0.0505679233860942},                                         // tail(5, 10, 20)
        {5, 10, 8, 0.00152504655410611},                                         // tail(8, 5, 10)
        {20, 60, 4, 0.363473853947312},                                          // tail(4, 20, 60)
        {4, 1000, 6, 0.000141644845875849},                                      // tail(6, 4, 1000)
        {6, 1000000, 5, 0.0054503968461338}, // ptukey(5, 6, Inf, lower.tail = FALSE)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(StudentizedRangeUpperTail(c.means, c.nu, c.q)), c.expected,
                    5e-9)
            << c.means << " means, " << c.nu << " df, q = " << c.q;
}

// The range of two means is |t| sqrt(2): P(Q > q) = 2 P(T > q / sqrt(2)).
// R: 2 * pt(c(0.5, 2, 6.22245738463625, 15), 9, lower.tail = FALSE)
TEST(StudentizedRangeTail, TwoMeansIsTheTTest) {
    const double t[] = {0.5, 2, 6.22245738463625, 15};
    const double p[] = {0.629071299826026, 0.0765528237707009, 0.000154645018934222,
                        1.12810221084906e-07};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(static_cast<double>(StudentizedRangeUpperTail(2, 9, t[i] * std::sqrt(2.0))),
                    p[i], 1e-9 * p[i] + 1e-13)
            << t[i];
}

TEST(StudentizedRangeTail, OutsideTheDomain) {
    EXPECT_TRUE(std::isnan(StudentizedRangeUpperTail(1, 5, 2)));
    EXPECT_TRUE(std::isnan(StudentizedRangeUpperTail(3, 0, 2)));
    EXPECT_TRUE(std::isnan(StudentizedRangeUpperTail(3, 5, NAN)));
    EXPECT_EQ(StudentizedRangeUpperTail(3, 5, 0), 1);
    EXPECT_EQ(StudentizedRangeUpperTail(3, 5, -1), 1);
    EXPECT_NEAR(static_cast<double>(StudentizedRangeUpperTail(3, 5, 1e6)), 0, 1e-15);
}

} // namespace
} // namespace quenda
