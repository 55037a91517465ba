// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every row of tests/fixtures/distributions/distributions.csv (exact values from
// R 4.2, see the README there) against the function it names, within the
// accuracy of the published algorithm the function implements. Each bound
// below states its reason; none is wider than the algorithm's own accuracy.
#include "core/distribution_catalog.h"
#include "reference_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace quenda {
namespace {

constexpr long double kDoubleUlps = 2.2e-16L;

// Allowed error: max(abs, rel * |expected|). For a lower-tail probability
// so close to 1 that `abs` would accept 1 itself, the upper tail 1 - value is
// compared instead, within `tailRel` of R's upper tail.
struct Bound {
    long double rel = 0;
    long double abs = 0;
    long double tailRel = 0;
};

using Rule = std::function<Bound(const ReferenceRow&)>;

// Hill's inverse (ACM 396) with this program's constants.
Bound tQuantileBound(long double df, long double p) {
    // Closed forms for 1 and 2 df; -cos/sin near p = 1 keeps about 14 digits
    // (6e-15 at p = 0.999999).
    // The median is 0 (-cos/sin at 1/2 leaves 2.5e-20 for 1 df).
    if (p == 0.5L) return {0, 1e-19L};
    if (df == 1 || df == 2) return {1e-13L, 0};
    // In the far lower tail the expansion degrades for 3 and 4 df: 1.2e-2 at
    // p = 1e-6 with 3 df (-102.085 against -103.299), 8.7e-4 with 4 df.
    if (df <= 4 && p < 1e-3L) return {1.5e-2L, 0};
    // An asymptotic expansion in 1/df: about 1e-4 relative from 3 to 9 df
    // (1.1e-4 at 3.25 df, p = 0.9).
    if (df < 10) return {1.5e-4L, 0};
    // A few 1e-6 at 10 df, 2e-7 at 30 and 1000 df.
    return {1e-5L, 0};
}

const std::map<std::string, Rule>& rules() {
    static const std::map<std::string, Rule> table = {
        // Hart's rational approximation is good to about 1e-16 absolute; in the
        // far tail (values below 1e-12) it and West's continued fraction, cut
        // after four terms, keep about 1e-8 relative (8.7e-9 at z = -8).
        {"ProbNormal",
         [](const ReferenceRow&) {
             return Bound{1e-8L, 2e-16L};
         }},
        // AS 241 (PPND16): about 1e-16 relative.
        {"QuantilNormal",
         [](const ReferenceRow&) {
             return Bound{1e-15L, 1e-18L};
         }},
        // Closed forms for 1 to 4 df (the 11-digit sqrt(3) of 3 df cancels to
        // first order); Hill's normalizing transformation from 5 df on is
        // good to below 1e-6 absolute (1.7e-7 at 5 df).
        // In the upper tail, relative to pt(t, df, lower.tail = FALSE): 2.3e-8
        // at (30, 6), 2.6e-10 at (120, 6), 6.0e-6 at (1000, 6).
        {"ProbT",
         [](const ReferenceRow& r) {
             return r.args[0] <= 4 ? Bound{0, 1e-15L, 1e-13L} : Bound{0, 1e-6L, 2e-5L};
         }},
        {"apinvte", [](const ReferenceRow& r) { return tQuantileBound(r.args[0], r.args[1]); }},
        {"apinvteReal", [](const ReferenceRow& r) { return tQuantileBound(r.args[1], r.args[0]); }},
        // Soper's series stops at 5e-6, and ln B(p, q) comes from Stirling's
        // series truncated after the x^-7 term (1.2e-5 low at 1.5): about
        // 1e-5. With 3 and 3 df both halves are 1.5, ln B is 2.4e-5 off and
        // the value up to 1.3e-5 (ProbF(3, 3, 1) = 0.4999871 for 1/2).
        // In the upper tail, relative to pf(f, df1, df2, lower.tail = FALSE):
        // 3.2e-10 at (2, 10, 150); with one df through the t of 10 df, 2.2e-5
        // at (1, 10, 150).
        {"ProbF",
         [](const ReferenceRow& r) {
             return Bound{0, r.args[0] == 3 && r.args[1] == 3 ? 1.3e-5L : 1e-5L, 5e-5L};
         }},
        // Through the t quantile when a df is 1 (twice its relative error);
        // otherwise the secant inherits ProbF's error divided by the density:
        // a few 1e-5 relative (1.5e-5 at 3 numerator df).
        {"QuantilF",
         [](const ReferenceRow& r) {
             const long double p = r.args[2];
             if (r.args[0] == 1) return Bound{2 * tQuantileBound(r.args[1], (p + 1) / 2).rel, 0};
             if (r.args[1] == 1) return Bound{2 * tQuantileBound(r.args[0], (2 - p) / 2).rel, 0};
             return Bound{5e-5L, 0};
         }},
        // AS 91 with ln Gamma(df/2) as the program takes it: ln 1.77246 for
        // 1 df (3.5e-6 off), Stirling's series at 1.5 for 3 df (2.2e-5 off) and
        // at 2 for 4 df (1.6e-6 off): 1.3e-5 relative at 3 df, 8e-6 at 1 df.
        // Beyond, the iteration and the incomplete gamma stop at 5e-7.
        {"QuantilQui",
         [](const ReferenceRow& r) {
             return r.args[0] <= 4 ? Bound{2e-5L, 0} : Bound{1e-6L, 0};
         }},
        // Below 11 df the gamma series stops at 5e-7 relative with Stirling's
        // series for Gamma(df/2 + 2); from 11 df on, Peizer and Pratt's normal
        // approximation is good to about 5e-5 (4.5e-5 at 11 df).
        {"ProbQuiPP",
         [](const ReferenceRow& r) {
             return r.args[1] < 11 ? Bound{0, 1e-6L} : Bound{0, 5e-5L};
         }},
        // Mixtures summed to 1e-19 of terms whose log-gamma factors carry the
        // Lanczos error (about 5e-13 relative, see LnGamma).
        {"ProbQuiNC",
         [](const ReferenceRow&) {
             return Bound{1e-12L, 1e-15L};
         }},
        // As above; for t < 0 the value is 1 minus the reflected sum, so the
        // error is absolute.
        {"ProbTNC",
         [](const ReferenceRow&) {
             return Bound{0, 1e-12L};
         }},
        // ProbTNC's 1e-12 divided by the density, which is near 1e-5 at
        // p = 0.99999: 4e-9 relative there.
        {"QuantilTNC",
         [](const ReferenceRow&) {
             return Bound{1e-8L, 1e-12L};
         }},
        // AS 190 truncates the quadrature at pcutj, pcutk: 3e-7 and 1e-5 for
        // v <= 7 (1.2e-4 observed at 2 df), 3e-5 and 1e-4 above (3.6e-4).
        // The table has at most 20 means at v <= 7; with many more means and
        // one or two df the quadrature itself is coarser (up to 3.4e-3 at
        // r = 100, v = 2: see identities_test.cpp).
        {"ProbAmplitudeEst",
         [](const ReferenceRow& r) {
             return r.args[1] <= 7 ? Bound{0, 2e-4L} : Bound{0, 4e-4L};
         }},
        // The quadrature's error plus the search's stop (the error at its
        // last point below 5e-4), divided by the density: 5.8e-4 relative at
        // p = 0.95 (3.879 for the exact 3.8768 at r = 3, v = 10) and up to
        // 3.2e-3 at p = 0.99 (5.0638 for 5.0476 at r = 5, v = 30).
        {"QuantilAmplitudeEst",
         [](const ReferenceRow& r) {
             return r.args[2] < 0.985L ? Bound{1e-3L, 0} : Bound{3.5e-3L, 0};
         }},
        // Lanczos, g = 7 with nine double-precision coefficients: the constant
        // term is 1 - 4.8e-13, so ln Gamma runs up to 4.8e-13 low for large x.
        {"LnGamma",
         [](const ReferenceRow&) {
             return Bound{0, 1e-12L};
         }},
        // AS 239 to 1e-14 with the Lanczos log-gamma (5e-13 relative); above
        // a = 5000 the Wilson-Hilferty normal approximation, good to about
        // 1e-6 (7.8e-7 at a = 6000).
        {"IncGammaP",
         [](const ReferenceRow& r) {
             return r.args[0] > 5000 ? Bound{0, 1e-6L} : Bound{1e-12L, 1e-18L};
         }},
        // 1 - P(k + 1, lambda): the Lanczos 5e-13 relative, and only absolute
        // accuracy in the upper part.
        {"ProbPoisson",
         [](const ReferenceRow&) {
             return Bound{1e-12L, 1e-15L};
         }},
        // The bracket search ends within 5e-19 of p; the gamma probability
        // itself carries the Lanczos 5e-13.
        {"QuantilGama",
         [](const ReferenceRow&) {
             return Bound{1e-12L, 1e-18L};
         }},
        // Lentz to 3e-17 on a prefactor with the Lanczos 5e-13.
        {"IncBeta",
         [](const ReferenceRow&) {
             return Bound{1e-12L, 1e-16L};
         }},
        // 1 - I_p(k + 1, n - k): relative 5e-13 (Lanczos) and, in the far lower
        // tail, only absolute accuracy (the complement of a value near 1).
        {"ProbBinomial",
         [](const ReferenceRow&) {
             return Bound{1e-12L, 1e-15L};
         }},
    };
    return table;
}

class ReferenceTable : public ::testing::TestWithParam<ReferenceRow> {};

TEST_P(ReferenceTable, WithinTheAlgorithmsAccuracy) {
    const ReferenceRow& row = GetParam();
    const auto* entry = FindDistribution(row.function);
    ASSERT_NE(entry, nullptr) << row.function;
    const auto rule = rules().find(row.function);
    ASSERT_NE(rule, rules().end()) << "no accuracy bound for " << row.function;
    int fault = 0;
    const long double got = entry->evaluate(row.args.data(), fault);
    EXPECT_EQ(fault, 0) << row.Describe();
    const Bound b = rule->second(row);
    // The expected values are R's doubles: no comparison can be finer than
    // two units in their last place.
    const long double rel = std::fmax(b.rel, kDoubleUlps);
    const long double allowed = std::fmax(b.abs, rel * std::fabs(row.expected));
    const long double tail = 1 - row.expected;
    if (b.tailRel > 0 && tail >= 0 && allowed >= tail) {
        // R's value is a double near 1: its upper tail is known to one unit
        // in the last place of 1, which the bound must also allow.
        const long double tailAllowed = std::fmax(b.tailRel * tail, kDoubleUlps);
        const long double tailErr = std::fabs((1 - got) - tail);
        EXPECT_LE(tailErr, tailAllowed)
            << row.Describe() << " upper tail " << static_cast<double>(1 - got) << " for "
            << static_cast<double>(tail) << " allowed " << static_cast<double>(tailAllowed);
        return;
    }
    const long double err = std::fabs(got - row.expected);
    EXPECT_LE(err, allowed) << row.Describe() << " got " << static_cast<double>(got) << " error "
                            << static_cast<double>(err) << " allowed "
                            << static_cast<double>(allowed);
}

INSTANTIATE_TEST_SUITE_P(Distributions, ReferenceTable, ::testing::ValuesIn(LoadReferenceRows()),
                         [](const ::testing::TestParamInfo<ReferenceRow>& param) {
                             return param.param.function + "_" + std::to_string(param.param.line);
                         });

TEST(ReferenceTableFile, CoversEveryFunctionWithABound) {
    const auto rows = LoadReferenceRows();
    ASSERT_FALSE(rows.empty());
    std::map<std::string, int> seen;
    for (const auto& r : rows)
        ++seen[r.function];
    for (const auto& [name, rule] : rules())
        EXPECT_GT(seen[name], 0) << name;
    for (const auto& [name, n] : seen)
        EXPECT_TRUE(rules().count(name)) << name;
}

} // namespace
} // namespace quenda
