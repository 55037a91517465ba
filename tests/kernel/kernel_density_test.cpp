// SPDX-License-Identifier: GPL-3.0-or-later
//
// Kernel density estimation against R 4.2: exact kernel sums and the
// bandwidth formulas are in tests/fixtures/kernel/make_reference.R.
#include "kernel/kernel_density.h"

#include "data/table_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace quenda {
namespace {

// Fixture folder for this file; the trailing slash lets each file name be appended directly.
const std::string kData = QUENDA_TEST_DATA_DIR "/kernel/";

// Reads column 0 of every record of the eruption fixture and returns it sorted ascending; the
// bandwidth and curve tests below start from this sorted vector.
std::vector<long double> Faithful() {
    const DataTable t = ReadTableByExtension(kData + "faithful_eruptions.csv");
    std::vector<long double> v;
    for (int r = 0; r < t.RecordCount(); ++r)
        v.push_back(t.Number(r, 0));
    std::sort(v.begin(), v.end());
    return v;
}

// Passes when |got - want| <= rel * |want| + 1e-300. For want = 2.1585 and rel = 1e-15 the allowed
// gap is about 2.2e-15. When want is 0 the bound is 1e-300, so only a zero or near-zero result
// passes. Values are cast to double only for the failure message.
void ExpectRel(long double got, long double want, long double rel, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), rel * std::fabs(want) + 1e-300L)
        << what << ": " << static_cast<double>(got) << " vs " << static_cast<double>(want);
}

TEST(KernelBandwidth, FourRulesOnFaithfulEruptions) {
    const auto x = Faithful();
    // Every expected constant below depends on n, so the size of the sample is checked first: 272
    // values.
    ASSERT_EQ(x.size(), 272u);
    const auto st = ComputeKernelSampleStats(x);
    // S <- sqrt(sum((x - mean(x))^2) / n); quantile(x, c(.25, .75), type = 2)
    ExpectRel(st.s, 1.139271210225768L, 1e-15L, "S");
    // Q1 and Q3 are held to 1e-15 relative, so the type 2 rule must pick the same order statistics
    // R picks.
    ExpectRel(st.q1, 2.1585L, 1e-15L, "Q1");
    ExpectRel(st.q3, 4.4585L, 1e-15L, "Q3");
    struct Case {
        BandwidthRule rule;
        long double h;
    };
    // Worked for H2: 272^(1/5) is about 3.0685, and 1.06 * 1.1392712 / 3.0685 gives 0.39357. H4
    // uses Q3 - Q1 = 4.4585 - 2.1585 = 2.3, and 0.79 * 2.3 / 3.0685 gives 0.59216.
    const Case cases[] = {
        {BandwidthRule::H1, 0.61380847529860749L}, // S * (24 * sqrt(pi) / n)^(1/3)
        {BandwidthRule::H2, 0.39356748107509121L}, // 1.06 * S * n^(-1/5)
        {BandwidthRule::H3, 1.031146800416739L},   // 2.7772 * S * n^(-1/5)
        {BandwidthRule::H4, 0.59216283438010575L}, // 0.79 * (Q3 - Q1) * n^(-1/5)
    };
    // Each rule is held to 1e-14 relative; the failure message names the rule by its integer enum
    // value.
    for (const auto& c : cases)
        ExpectRel(KernelBandwidth(st, c.rule), c.h, 1e-14L,
                  "rule " + std::to_string(static_cast<int>(c.rule)));
    // The rule scales with the data: minutes and thousandths of a minute.
    std::vector<long double> scaled = x;
    // Dividing every value by 1000 divides S by 1000. Since h1 is S times a factor that depends
    // only on n, the expected bandwidth is the unscaled one times 1e-3.
    for (auto& v : scaled)
        v /= 1000;
    ExpectRel(KernelBandwidth(ComputeKernelSampleStats(scaled), BandwidthRule::H1),
              0.61380847529860749e-3L, 1e-14L, "h1 scaled");
}

TEST(KernelBandwidth, TypeTwoQuartiles) {
    // quantile(s10, c(.25, .75), type = 2): 2.4 7.1 (3rd and 8th values);
    // quantile(s8, ...): 2 5.95 (averages of the 2nd/3rd and 6th/7th).
    std::vector<long double> s10 = {7.1L, 2.4L, 9.9L, 3.3L, 5.0L, 1.2L, 8.8L, 4.6L, 6.7L, 0.5L};
    // With n = 8, n/4 = 2 and 3n/4 = 6 are whole, so type 2 averages neighbours. Sorted s8 is 0.7
    // 1.1 2.9 3.2 4.4 5.8 6.1 7.5, giving (1.1 + 2.9) / 2 = 2 and (5.8 + 6.1) / 2 = 5.95. For s10,
    // 2.5 and 7.5 are not whole, so single values are taken.
    std::vector<long double> s8 = {3.2L, 1.1L, 7.5L, 4.4L, 2.9L, 6.1L, 5.8L, 0.7L};
    // The samples are sorted before the statistics are computed, as Faithful does for the real
    // data.
    std::sort(s10.begin(), s10.end());
    std::sort(s8.begin(), s8.end());
    const auto a = ComputeKernelSampleStats(s10);
    // EXPECT_EQ can be exact here because the n = 10 quartiles are single sample values with no
    // arithmetic on them.
    EXPECT_EQ(a.q1, 2.4L);
    EXPECT_EQ(a.q3, 7.1L);
    const auto b = ComputeKernelSampleStats(s8);
    // The n = 8 quartiles come from a sum and a halving, so a 1e-18 relative bound replaces exact
    // equality.
    ExpectRel(b.q1, 2.0L, 1e-18L, "Q1 n=8");
    ExpectRel(b.q3, 5.95L, 1e-18L, "Q3 n=8");
}

TEST(KernelCurve, AllKernelsAgainstExactSums) {
    // faithful_h2_exact.csv: R's exact sums at the 25 grid points, h = h2.
    const auto x = Faithful();
    const long double h = KernelBandwidth(ComputeKernelSampleStats(x), BandwidthRule::H2);
    // The fixture holds one header line, skipped below. It is followed by rows of kernel name,
    // grid index, x and f, separated by semicolons.
    std::ifstream f(kData + "faithful_h2_exact.csv");
    std::string line;
    std::getline(f, line);
    // Maps each name used in the fixture to its kernel. Each kernel's curve is computed once, with
    // the h2 bandwidth and 25 points.
    const std::pair<std::string, KernelKind> kinds[] = {{"uniform", KernelKind::Uniform},
                                                        {"triangular", KernelKind::Triangular},
                                                        {"epanechnikov", KernelKind::Epanechnikov},
                                                        {"quartic", KernelKind::Quartic},
                                                        {"gaussian", KernelKind::Gaussian}};
    std::map<std::string, std::vector<KernelPoint>> curves;
    for (const auto& [name, kind] : kinds)
        curves[name] = EstimateKernelCurve(x, kind, h, 25);
    int rows = 0;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string name, i, xs, fs;
        std::getline(in, name, ';');
        std::getline(in, i, ';');
        std::getline(in, xs, ';');
        std::getline(in, fs, ';');
        // at() throws on an unknown kernel name or an index past the 25 points, so a bad fixture
        // row fails the test instead of reading past the curve.
        const auto& p = curves.at(name).at(std::stoul(i));
        ExpectRel(p.x, std::stold(xs), 1e-15L, name + " x" + i);
        // The density is compared in double with an absolute bound of 1e-14, which, unlike
        // ExpectRel, does not shrink for values near zero.
        EXPECT_NEAR(static_cast<double>(p.f), std::stod(fs), 1e-14) << name << " f" << i;
        ++rows;
    }
    // Five kernels of 25 points each give 125 rows. The count catches a short fixture, since the
    // loop above simply stops at end of file.
    EXPECT_EQ(rows, 125);
}

TEST(KernelCurve, GaussianLongWalksAgainstExactSums) {
    // m = 5000, h = h3: each observation reaches hundreds of grid points.
    const auto x = Faithful();
    const long double h = KernelBandwidth(ComputeKernelSampleStats(x), BandwidthRule::H3);
    // Reference points are taken at both ends of the 5000-point grid and at interior indices, each
    // held to 1e-13 relative.
    const auto c = EstimateKernelCurve(x, KernelKind::Gaussian, h, 5000);
    const std::pair<int, long double> ref[] = {
        {0, 0.0083611422923812288L},   {1, 0.0083897951866277742L},  {777, 0.063987211180379311L},
        {2500, 0.22229649302532919L},  {3333, 0.22932258712432396L}, {4998, 0.0078650750060958625L},
        {4999, 0.0078363808417844065L}};
    for (const auto& [j, want] : ref)
        ExpectRel(c[static_cast<size_t>(j)].f, want, 1e-13L, std::to_string(j));
}

TEST(KernelCurve, GaussianLargeSampleAndCoarseGrid) {
    // x_i = ((i * 7919) mod 100003) / 1000, i = 1 .. 120000 (make_reference.R):
    // the sum split in blocks (h = 0.5, 300 points) and a grid far coarser
    // than the kernel (h = 0.01, 50 points).
    std::vector<long double> x;
    // 120000 * 7919 is about 9.5e8, well within long long. The quotient is formed in double and
    // only then widened to long double, so both sides sum the same double inputs.
    for (long long i = 1; i <= 120000; ++i)
        x.push_back(static_cast<double>(i * 7919 % 100003) / 1000);
    // Sorted here, unlike the same values in ProgressCanCancel, which go to RunKernelDensity
    // unsorted.
    std::sort(x.begin(), x.end());
    struct Case {
        long double h;
        int m, j;
        long double f;
    };
    // The h = 0.5 cases use 300 points and the h = 0.01 cases use 50 points. All are held to 1e-12
    // relative, looser than the smaller samples above.
    const Case cases[] = {
        {0.5L, 300, 0, 0.00022690572641388321L},  {0.5L, 300, 7, 0.0099710717492890923L},
        {0.5L, 300, 150, 0.0099991868382969321L}, {0.5L, 300, 299, 0.00093758294944391429L},
        {0.5L, 300, 49, 0.010001381443876805L},   {0.01L, 50, 0, 0.00021534900349818776L},
        {0.01L, 50, 7, 0.010079021930407623L},    {0.01L, 50, 49, 0.010094017769317475L}};
    for (const auto& c : cases) {
        const auto curve = EstimateKernelCurve(x, KernelKind::Gaussian, c.h, c.m);
        ExpectRel(curve[static_cast<size_t>(c.j)].f, c.f, 1e-12L,
                  "h " + std::to_string(static_cast<double>(c.h)) + " j " + std::to_string(c.j));
    }
}

TEST(KernelRun, ProgressCanCancel) {
    std::vector<long double> x;
    for (long long i = 1; i <= 120000; ++i)
        x.push_back(static_cast<double>(i * 7919 % 100003) / 1000);
    // Cancellation is checked for both a Gaussian and an Epanechnikov kernel.
    for (KernelKind kernel : {KernelKind::Gaussian, KernelKind::Epanechnikov}) {
        KernelOptions o;
        o.kernel = kernel;
        o.points = 3000;
        ScriptedPrompter p;
        std::vector<double> seen;
        // The callback gets a progress value and returns whether to go on. Sizes 1 and 2 give
        // true, but size 3 gives 3 < 3, which is false, so the run stops at its third report.
        const auto r = RunKernelDensity(x, o, p, [&](double f) {
            seen.push_back(f);
            return seen.size() < 3; // cancel at the third report
        });
        // A cancelled run returns no result.
        EXPECT_FALSE(r) << static_cast<int>(kernel);
        // Exactly three reports arrive: once the callback returns false, no further report is
        // made.
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // Cancelling shows no message through the prompter.
        EXPECT_TRUE(p.Messages().empty());
    }
}

TEST(KernelCurve, UniformSingleObservationBoundaries) {
    // One observation at 0, h = 1, m = 8: grid -2, -1.5, ..., 1.5; the
    // uniform kernel counts |u| <= 1, so -1 and 1 are inside.
    const std::vector<long double> x = {0};
    // Each grid point inside the window gets 1 / (2 n h) = 1 / (2 * 1 * 1) = 0.5, and every other
    // point gets 0. The grid starts at min - 2h = -2 with step (max - min + 4h) / m = 4 / 8 = 0.5,
    // which is why it ends at 1.5.
    const auto c = EstimateKernelCurve(x, KernelKind::Uniform, 1, 8);
    const long double want[] = {0, 0, 0.5L, 0.5L, 0.5L, 0.5L, 0.5L, 0};
    for (int j = 0; j < 8; ++j) {
        // -2 + 0.5j is exact in binary, so the grid must be hit exactly.
        EXPECT_EQ(c[static_cast<size_t>(j)].x, -2 + 0.5L * j);
        EXPECT_EQ(c[static_cast<size_t>(j)].f, want[j]) << j;
    }
}

TEST(KernelRun, DegenerateBandwidthsAreRefused) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<long double> x;
        BandwidthRule rule;
        long double typed;
    };
    // {1,2,2,2,2,2,2,3} has n = 8, so both quartiles average 2 with 2; the interquartile range is
    // 0, and so is h4. In the first two cases S = 0 makes h2 and h1 zero.
    const Case cases[] = {
        {"constant column, S = 0", {12.9L, 12.9L, 12.9L}, BandwidthRule::H2, 0},
        {"constant column, h1", {5, 5}, BandwidthRule::H1, 0},
        {"zero interquartile range", {1, 2, 2, 2, 2, 2, 2, 3}, BandwidthRule::H4, 0},
        {"typed zero", {1, 2, 3}, BandwidthRule::Typed, 0},
        {"typed negative", {1, 2, 3}, BandwidthRule::Typed, -0.5L},
        {"typed NaN", {1, 2, 3}, BandwidthRule::Typed, nan},
        {"typed huge", {1, 2, 3}, BandwidthRule::Typed, std::numeric_limits<long double>::max()},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        KernelOptions o;
        o.rule = c.rule;
        o.typedH = c.typed;
        // Each degenerate case gives no result and exactly one message, kKernelBadH.
        EXPECT_FALSE(RunKernelDensity(c.x, o, p)) << c.what;
        EXPECT_EQ(p.Messages(), std::vector<std::string>{kKernelBadH}) << c.what;
    }
    // 12.9 three times: S is exactly 0, never the root of a negative number.
    EXPECT_EQ(ComputeKernelSampleStats(std::vector<long double>{12.9L, 12.9L, 12.9L}).s, 0.0L);
}

TEST(KernelRun, NumberOfPoints) {
    const std::vector<long double> x = {1, 2, 4};
    // The accepted range of grid points is 11 to 100000. A count of 10, a negative count and
    // 100001 are refused, each with its own message.
    const std::pair<int, const char*> cases[] = {{10, kKernelTooFewPoints},
                                                 {-3, kKernelTooFewPoints},
                                                 {11, nullptr},
                                                 {100000, nullptr},
                                                 {100001, kKernelTooManyPoints}};
    for (const auto& [m, message] : cases) {
        ScriptedPrompter p;
        KernelOptions o;
        o.points = m;
        const auto r = RunKernelDensity(x, o, p);
        // A result comes back exactly when no message is expected.
        EXPECT_EQ(r.has_value(), message == nullptr) << m;
        if (r) {
            // An accepted count yields a curve of exactly that many points.
            EXPECT_EQ(r->curve.size(), static_cast<size_t>(m));
        }
        EXPECT_EQ(p.Messages(),
                  message ? std::vector<std::string>{message} : std::vector<std::string>{})
            << m;
    }
}

TEST(KernelColumn, ReadsNumbersAndRefusesTextAndShortColumns) {
    DataTable t({{"x", FieldType::Numeric}, {"nome", FieldType::Text}, {"y", FieldType::Numeric}});
    // Four empty records; cells not set below stay empty.
    for (int r = 0; r < 4; ++r)
        t.AppendRecord();
    // Column 0 gets values in records 0, 2 and 3, leaving record 1 empty.
    t.SetNumber(0, 0, 3.5);
    t.SetNumber(2, 0, -1);
    t.SetNumber(3, 0, 2);
    // Column 2 gets a single value, which is too few for a density.
    t.SetNumber(1, 2, 7);
    t.SetText(0, 1, "a");
    ScriptedPrompter p;
    const auto x = ReadKernelColumn(t, 0, p);
    ASSERT_TRUE(x);
    EXPECT_EQ(*x, (std::vector<long double>{3.5L, -1, 2})); // record order, empty cell skipped
    EXPECT_TRUE(p.Messages().empty());
    struct Case {
        int field;
        const char* message;
    };
    // Field 1 is text, field 2 holds one value, and field 3 is past the three fields of the table.
    const Case cases[] = {{1, kKernelTextVariable}, {2, kKernelTooFewValues}, {3, kKernelNoTable}};
    for (const auto& c : cases) {
        ScriptedPrompter q;
        EXPECT_FALSE(ReadKernelColumn(t, c.field, q)) << c.field;
        EXPECT_EQ(q.Messages(), std::vector<std::string>{c.message}) << c.field;
    }
}

TEST(KernelReport, GoldenSmallSample) {
    // Data 1 2 3 4 6, uniform kernel, h = 1, m = 11; the curve from R
    // (make_reference.R, last block): sprintf("%15.12f %15.12f ", g, f).
    ScriptedPrompter p;
    KernelOptions o;
    o.kernel = KernelKind::Uniform;
    o.rule = BandwidthRule::Typed;
    o.typedH = 1;
    o.points = 11;
    // The data are given out of order; the report lists them sorted.
    const std::vector<long double> x = {4, 1, 6, 3, 2};
    const auto r = RunKernelDensity(x, o, p);
    ASSERT_TRUE(r);
    // Lines end in CR LF, and "h digitado" follows from the Typed rule. Each data line and each
    // curve line is followed by a blank line.
    std::string want =
        "   Kernel estimator  \r\nKernel Uniforme, h = 1 (h digitado), n = 5, 11 pontos\r\n\r\n\r\n"
        "\r\nDados originais\r\n";
    for (const char* v : {"1", "2", "3", "4", "6"})
        want += std::string(" ") + v + ".000000000000 \r\n\r\n";
    want += "\r\nDensity kernel estimator\r\n";
    // At x = 0.636 only the observation 1 lies within h = 1, giving 1 / (2 * 5 * 1) = 0.1; at
    // 1.4545 both 1 and 2 do, giving 0.2. The grid runs from 1 - 2 = -1 in steps of (6 - 1 + 4) /
    // 11 = 0.8181...
    const char* curve[] = {"-1.000000000000  0.000000000000 ", "-0.181818181818  0.000000000000 ",
                           " 0.636363636364  0.100000000000 ", " 1.454545454545  0.200000000000 ",
                           " 2.272727272727  0.200000000000 ", " 3.090909090909  0.200000000000 ",
                           " 3.909090909091  0.200000000000 ", " 4.727272727273  0.100000000000 ",
                           " 5.545454545455  0.100000000000 ", " 6.363636363636  0.100000000000 ",
                           " 7.181818181818  0.000000000000 "};
    for (const char* line : curve)
        want += std::string(line) + "\r\n\r\n";
    EXPECT_EQ(RenderKernelReport(*r, true, ','), want);
    // Without the data: the title and the line that names the curve.
    EXPECT_EQ(RenderKernelReport(*r, false, ','), want.substr(0, want.find("\r\nDados")));
}

} // namespace
} // namespace quenda
