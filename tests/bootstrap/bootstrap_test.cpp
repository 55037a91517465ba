// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bootstrap comparisons: the observed analysis of variance against R, the
// settings and their messages, and properties that hold whatever the random
// stream (same seed same report, corrected <= adjusted, monotone ranges,
// invariance under a change of scale, calibration under the null).
#include "bootstrap/bootstrap.h"

#include "core/random.h"
#include "core/report_format.h"
#include "data/table_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quenda {
namespace {

const std::string kData = std::string(QUENDA_TEST_DATA_DIR) + "/bootstrap/";

// A table with a text class column "T" and a numeric response "Y".
DataTable Layout(const std::vector<std::vector<double>>& groups, long double a = 0,
                 long double b = 1) {
    DataTable t({{"T", FieldType::Text, 30}, {"Y", FieldType::Numeric, 0}});
    int rec = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        for (double y : groups[g]) {
            t.AppendRecord();
            t.SetText(rec, 0, "t" + std::to_string(g + 1));
            t.SetNumber(rec, 1, static_cast<double>(a + b * y));
            ++rec;
        }
    return t;
}

BootstrapOptions Options(BootstrapProcedure p, int b = 2000, std::uint32_t seed = 12345) {
    BootstrapOptions o;
    o.classField = 0;
    o.responseField = 1;
    o.procedure = p;
    o.resamples = b;
    o.seed = seed;
    o.control = "t1";
    return o;
}

BootstrapResult MustRun(const DataTable& t, const BootstrapOptions& o) {
    ScriptedPrompter prompter;
    auto r = RunBootstrap(t, o, prompter);
    EXPECT_TRUE(r.has_value()) << (prompter.Messages().empty() ? "" : prompter.Messages()[0]);
    return r ? *r : BootstrapResult{};
}

std::vector<std::vector<double>> Normal(std::mt19937& gen, const std::vector<double>& means,
                                        int n) {
    std::normal_distribution<double> z(0, 1);
    std::vector<std::vector<double>> g(means.size());
    for (size_t i = 0; i < means.size(); ++i)
        for (int j = 0; j < n; ++j)
            g[i].push_back(means[i] + z(gen));
    return g;
}

TEST(BootstrapAnova, MatchesR) {
    const DataTable t = ReadTableByExtension(kData + "crd.csv");
    BootstrapOptions o = Options(BootstrapProcedure::Control, 200);
    o.control = "Testemunha";
    const auto r = MustRun(t, o);
    // d <- read.csv("crd.csv", na.strings=""); d <- d[complete.cases(d),]
    // anova(lm(Y ~ TRAT, d)): Df 3, 16; Sum Sq 87.519, 5.499; F 84.882342244044239;
    // Pr(>F) 4.8479443261077032e-10 (1 - pf: 4.8479442682491936e-10).
    EXPECT_EQ(r.skippedRecords, 2); // one empty response, one empty class
    ASSERT_EQ(r.k(), 4);
    EXPECT_EQ(r.anova.dfTreatments, 3);
    EXPECT_EQ(r.anova.dfError, 16);
    EXPECT_EQ(r.anova.dfTotal, 19);
    EXPECT_NEAR(static_cast<double>(r.anova.ssTreatments), 87.519, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.anova.ssError), 5.499, 1e-13);
    EXPECT_NEAR(static_cast<double>(r.anova.ssTotal), 93.018, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.anova.f), 84.882342244044239, 1e-11);
    // 1 - ProbF loses the relative accuracy of so small a tail; it is printed 7:4.
    EXPECT_NEAR(static_cast<double>(r.anova.pParametric), 4.8479443261077032e-10, 1e-13);
    // mean(d$Y) = 13.49; tapply means 12.64, 14.5, 11.05, 16.46; nh = 4 / sum(1/table(d$TRAT)) =
    // 240/49.
    EXPECT_NEAR(static_cast<double>(r.anova.grandMean), 13.49, 1e-14);
    EXPECT_NEAR(static_cast<double>(r.anova.harmonicN), 240.0 / 49.0, 1e-15);
    const double means[] = {12.64, 14.5, 11.05, 16.46};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(static_cast<double>(r.treatments[static_cast<size_t>(i)].mean), means[i],
                    1e-14);
    EXPECT_EQ(r.order, (std::vector<int>{2, 0, 1, 3}));
    // 100 * sqrt(MSE) / mean = 4.3458018337723097 (R), printed 10:4.
    EXPECT_NE(RenderBootstrap(r).find("CV:      4.3458\r\n"), std::string::npos);
}

TEST(BootstrapSettings, TextsAndMessages) {
    struct Case {
        BootstrapTexts texts;
        bool ok;
        int resamples;
        long double alpha;
        int decimals;
        std::optional<std::uint32_t> seed;
        const char* message; // part of the message, when refused
    };
    const Case cases[] = {
        {{"6", "2000", "0.05", ""}, true, 2000, 0.05L, 6, std::nullopt, ""},
        {{"x", "20", "abc", "7"}, true, 20, 0.05L, 6, 7u, ""},
        {{"2", "2", "0.99999", " 4294967295 "}, true, 2, 0.9999L, 2, 4294967295u, ""},
        {{"19", "10000", "0.00001", ""}, true, 10000, 0.0001L, 6, std::nullopt, ""},
        {{"6", "19", "0.05", ""}, false, 0, 0, 0, std::nullopt, "inteiro de 20 a 1000000"},
        {{"6", "1", "0.05", ""}, false, 0, 0, 0, std::nullopt, "inteiro de 20"},
        {{"6", "0", "0.05", ""}, false, 0, 0, 0, std::nullopt, "inteiro de 20"},
        {{"6", "-5", "0.05", ""}, false, 0, 0, 0, std::nullopt, "inteiro de 20"},
        {{"6", "1000001", "0.05", ""}, false, 0, 0, 0, std::nullopt, "1000000"},
        {{"6", "2000.5", "0.05", ""}, false, 0, 0, 0, std::nullopt, "inteiro de 20"},
        {{"6", "", "0.01", ""}, false, 0, 0, 0, std::nullopt, "inteiro de 100"},
        {{"6", "2000", "0.05", "-1"}, false, 0, 0, 0, std::nullopt, "semente"},
        {{"6", "2000", "0.05", "4294967296"}, false, 0, 0, 0, std::nullopt, "semente"},
        {{"6", "2000", "0.05", "12a"}, false, 0, 0, 0, std::nullopt, "semente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.resamples + " / " + c.texts.alpha + " / " + c.texts.seed);
        BootstrapOptions o;
        ScriptedPrompter prompter;
        EXPECT_EQ(ReadBootstrapTexts(c.texts, o, prompter), c.ok);
        if (c.ok) {
            EXPECT_TRUE(prompter.Messages().empty());
            EXPECT_EQ(o.resamples, c.resamples);
            EXPECT_EQ(o.alpha, c.alpha);
            EXPECT_EQ(o.decimals, c.decimals);
            EXPECT_EQ(o.seed, c.seed);
        } else {
            ASSERT_EQ(prompter.Messages().size(), 1u);
            const std::string msg = prompter.Messages()[0];
            std::string lower = msg;
            for (auto& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(lower.find(c.message), std::string::npos) << msg;
        }
    }
}

TEST(BootstrapRun, RefusesWhatCannotBeAnalysed) {
    const DataTable good = Layout({{1, 2, 3}, {4, 5, 7}});
    DataTable textResponse({{"T", FieldType::Text, 30}, {"Y", FieldType::Text, 30}});
    textResponse.AppendRecord();
    struct Case {
        const char* what;
        DataTable table;
        BootstrapOptions options;
        const char* message;
    };
    auto control = Options(BootstrapProcedure::Control);
    control.control = "Testemunha";
    auto sameColumn = Options(BootstrapProcedure::Tukey);
    sameColumn.responseField = 0;
    auto fewResamples = Options(BootstrapProcedure::Tukey, 19);
    std::vector<std::vector<double>> thirty(30, std::vector<double>{1, 2});
    auto bigSnk = Options(BootstrapProcedure::Snk, 1000000);
    const Case cases[] = {
        {"no table", DataTable{}, Options(BootstrapProcedure::Tukey), kBootstrapNoTable},
        {"one treatment", Layout({{1, 2, 3}}), Options(BootstrapProcedure::Tukey),
         "pelo menos dois tratamentos"},
        {"no error df", Layout({{1}, {2}, {3}}), Options(BootstrapProcedure::Tukey),
         kBootstrapNoErrorDf},
        {"zero MSE", Layout({{1, 1}, {2, 2}}), Options(BootstrapProcedure::ScottKnott),
         "variância dentro dos tratamentos é nula"},
        {"unknown control", good, control, "\"Testemunha\" não foi encontrado"},
        {"class as response", good, sameColumn, "diferente da classificatória"},
        {"text response", textResponse, Options(BootstrapProcedure::Tukey), "não é numérica"},
        {"B below 1/alpha", good, fewResamples, "inteiro de 20 a 1000000"},
        {"SNK store too large", Layout(thirty), bigSnk, "no máximo 862068"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        const std::uint32_t before = ProcessRandom().State();
        EXPECT_FALSE(RunBootstrap(c.table, c.options, prompter).has_value());
        ASSERT_EQ(prompter.Messages().size(), 1u);
        EXPECT_NE(prompter.Messages()[0].find(c.message), std::string::npos)
            << prompter.Messages()[0];
        EXPECT_EQ(ProcessRandom().State(), before); // nothing drawn
    }
}

TEST(BootstrapRun, CancelLeavesNothing) {
    const DataTable t = Layout({{1, 2, 3}, {4, 5, 7}, {2, 9, 4}});
    ScriptedPrompter prompter;
    int calls = 0;
    const auto r =
        RunBootstrap(t, Options(BootstrapProcedure::Tukey), prompter, [&](int done, int total) {
            EXPECT_EQ(total, 2000);
            EXPECT_LE(done, total);
            return ++calls < 3;
        });
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST(BootstrapRun, NumericClassNamesAndControl) {
    // Class values 1 and 2 with 2 decimals are named as fixed 16:2; a control
    // typed as 1 matches the first.
    DataTable t({{"Dose", FieldType::Numeric, 0}, {"Y", FieldType::Numeric, 0}});
    const double rows[][2] = {{2, 5.1}, {1, 3.2}, {2, 6.3}, {1, 2.9}, {2, 5.5}, {1, 3.8}};
    for (int i = 0; i < 6; ++i) {
        t.AppendRecord();
        t.SetNumber(i, 0, rows[i][0]);
        t.SetNumber(i, 1, rows[i][1]);
    }
    BootstrapOptions o = Options(BootstrapProcedure::Control, 100);
    o.decimals = 2;
    o.control = "1";
    const auto r = MustRun(t, o);
    ASSERT_EQ(r.k(), 2);
    EXPECT_EQ(r.treatments[0].name, std::string(12, ' ') + "2.00");
    EXPECT_EQ(r.treatments[1].name, std::string(12, ' ') + "1.00");
    EXPECT_EQ(r.control, 1);
    o.control = "um";
    ScriptedPrompter prompter;
    EXPECT_FALSE(RunBootstrap(t, o, prompter).has_value());
    ASSERT_EQ(prompter.Messages().size(), 1u);
}

TEST(BootstrapQuantile, Interpolation) {
    std::vector<long double> s;
    for (int i = 1; i <= 2000; ++i)
        s.push_back(i);
    EXPECT_EQ(BootstrapQuantile(s, 0.05L), 1900); // h = 1900, g = 0: s(1900)
    s.resize(10);
    EXPECT_EQ(BootstrapQuantile(s, 0.25L), 7.5L); // h = 7.5
    EXPECT_NEAR(static_cast<double>(BootstrapQuantile(s, 0.95L)), 0.5,
                1e-15); // h = 0.5, l = 0: (1 - g) s(0) + g s(1), s(0) = 0
    s[7] = std::numeric_limits<long double>::infinity();
    EXPECT_TRUE(std::isinf(BootstrapQuantile(s, 0.25L))); // never inf * 0 = NaN
    s[6] = s[7];
    EXPECT_TRUE(std::isinf(BootstrapQuantile(s, 0.3L)));
}

TEST(BootstrapCountLimit, DecidedInIntegers) {
    // Largest count c with (c + 1)/(B + 1) <= alpha.
    struct Case {
        int b;
        long double alpha;
        long long limit;
    };
    const Case cases[] = {
        {2000, 0.05L, 99}, // 100/2001 = 0.04998 cuts, 101/2001 does not
        {1999, 0.05L, 99}, // 100/2000 = 0.05 exactly: a p equal to alpha cuts
        {19, 0.05L, 0},    // 1/20
        {99, 0.01L, 0},    // 1/100
        {98, 0.01L, -1},   // 1/99 > 0.01: nothing can be cut
        {999, 0.1L, 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BootstrapCountLimit(c.b, c.alpha), c.limit) << c.b;
}

TEST(BootstrapRun, ZeroWithinVarianceInResamplesGivesInfiniteF) {
    // A = {1, 1}, B = {1, 2}: F = 1; a resampled value is 2 with probability
    // 1/4. Enumerating the 16 resamples (R, with F* = Inf when MSE* = 0 <
    // MStrat*, 0 when both are 0): P(F* >= 1) = 0.5390625 (0.46875 if a zero
    // MSE* gave F* = 1e-16).
    const DataTable t = Layout({{1, 1}, {1, 2}});
    const auto r = MustRun(t, Options(BootstrapProcedure::Tukey, 100000, 99));
    EXPECT_NEAR(static_cast<double>(r.PF()), 0.5390625, 0.008); // 5 Monte Carlo SE
    const std::string report = RenderBootstrap(r);
    EXPECT_EQ(report.find("NAN"), std::string::npos);
    // With two treatments the studentized difference is a monotone function
    // of F, so p(F) equals the pair's adjusted p.
    EXPECT_EQ(r.PF(), r.PAdjusted(0, 1));
}

TEST(BootstrapProperties, HoldForEveryProcedure) {
    std::mt19937 gen(7);
    const auto groups = Normal(gen, {10, 10.4, 11, 12.5, 12.6, 14}, 4);
    const BootstrapProcedure procs[] = {BootstrapProcedure::Tukey, BootstrapProcedure::Snk,
                                        BootstrapProcedure::ScottKnott,
                                        BootstrapProcedure::Control};
    for (auto p : procs) {
        SCOPED_TRACE(static_cast<int>(p));
        const auto o = Options(p, 999, 20240601);
        const auto r1 = MustRun(Layout(groups), o);
        const auto r2 = MustRun(Layout(groups), o);
        EXPECT_EQ(RenderBootstrap(r1), RenderBootstrap(r2)); // same seed, same report
        EXPECT_EQ(r1.seed, 20240601u);

        // An affine change a + b y (b > 0) leaves every p-value and group unchanged.
        const auto r3 = MustRun(Layout(groups, 1000, 0.01L), o);
        EXPECT_EQ(r3.anova.fCount, r1.anova.fCount);
        EXPECT_EQ(r3.correctedCount, r1.correctedCount);
        EXPECT_EQ(r3.adjustedCount, r1.adjustedCount);
        EXPECT_EQ(r3.order, r1.order);
        ASSERT_EQ(r3.groups.size(), r1.groups.size());
        for (size_t i = 0; i < r1.groups.size(); ++i) {
            EXPECT_EQ(r3.groups[i].first, r1.groups[i].first);
            EXPECT_EQ(r3.groups[i].last, r1.groups[i].last);
        }
        EXPECT_EQ(r3.skGroup, r1.skGroup);
        for (size_t i = 0; i < r1.partitions.size(); ++i)
            EXPECT_EQ(r3.partitions[i].count, r1.partitions[i].count);

        // Corrected <= adjusted for every comparison.
        const int k = r1.k();
        if (p == BootstrapProcedure::Tukey || p == BootstrapProcedure::Snk) {
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j)
                    EXPECT_LE(r1.PCorrected(i, j), r1.PAdjusted(i, j));
        } else if (p == BootstrapProcedure::Control) {
            for (int i = 1; i < k; ++i)
                EXPECT_LE(r1.PCorrected(0, i), r1.PAdjusted(0, i));
        }
        if (p == BootstrapProcedure::Snk) {
            ASSERT_EQ(r1.qRange.size(), static_cast<size_t>(k - 1));
            for (size_t i = 1; i < r1.qRange.size(); ++i)
                EXPECT_GE(r1.qRange[i], r1.qRange[i - 1]);
        }
    }
    // The SNK-like range of all k means is the Tukey-like maximum of the
    // same resamples.
    const auto snk = MustRun(Layout(groups), Options(BootstrapProcedure::Snk, 999, 5));
    EXPECT_EQ(snk.qRange.back(), snk.qMax);
}

TEST(BootstrapProperties, TwoTreatmentsFAndPairAgree) {
    // With two treatments F, the pair's studentized difference and the
    // maximum are monotone functions of each other, and the pooled
    // differences are the maxima; three counting paths must agree. Small
    // integer data make ties between resampled and observed values common.
    const auto data = Layout({{3, 4, 4, 5, 6}, {5, 6, 6, 7, 7, 8}});
    for (auto p :
         {BootstrapProcedure::Tukey, BootstrapProcedure::Snk, BootstrapProcedure::Control}) {
        const auto r = MustRun(data, Options(p, 1999, 3));
        EXPECT_EQ(r.PF(), r.PAdjusted(0, 1));
        EXPECT_EQ(r.PCorrected(0, 1), r.PAdjusted(0, 1));
        // The SNK-like range of 2 means is the maximum, so SNK and Tukey group alike.
        if (p == BootstrapProcedure::Snk) {
            EXPECT_EQ(r.qRange.at(0), r.qMax);
        }
    }
}

TEST(BootstrapCalibration, FUnderTheNull) {
    // iid normal data, 3 treatments x 5: P(p(F) <= 0.05) = 0.05; 600 data
    // sets give a binomial SD of 0.0089.
    std::mt19937 gen(2024);
    int rejected = 0;
    const int sets = 600;
    for (int s = 0; s < sets; ++s) {
        const auto r = MustRun(Layout(Normal(gen, {0, 0, 0}, 5)),
                               Options(BootstrapProcedure::Control, 199, s + 1u));
        if (r.PF() <= 0.05L) ++rejected;
    }
    EXPECT_NEAR(rejected / static_cast<double>(sets), 0.05, 0.027); // 3 SD
}

TEST(BootstrapCalibration, SnkRangesFollowTheStudentizedRange) {
    // 6 normal treatments x 20 (df = 114): the bootstrap SNK-like critical
    // value for r + 1 means approximates the studentized range quantile
    // qtukey(0.95, r + 1, 114): 2.801546 (2 means), 3.358354 (3), 4.099489 (6)
    // (R 4.2). The largest gap among all six sorted means gave about 2.0 for
    // adjacent means.
    std::mt19937 gen(99);
    const auto r = MustRun(Layout(Normal(gen, {0, 0, 0, 0, 0, 0}, 20)),
                           Options(BootstrapProcedure::Snk, 4000, 17));
    ASSERT_EQ(r.qRange.size(), 5u);
    EXPECT_NEAR(static_cast<double>(r.qRange[0]), 2.801546, 0.2);
    EXPECT_NEAR(static_cast<double>(r.qRange[1]), 3.358354, 0.2);
    EXPECT_NEAR(static_cast<double>(r.qRange[4]), 4.099489, 0.2);
}

TEST(BootstrapCalibration, LargeEffectsSplitIntoGroups) {
    // Means 0, 5, 10 with sigma 1 and n = 5: three groups by every procedure.
    std::mt19937 gen(5);
    const auto data = Layout(Normal(gen, {10, 0, 5}, 5));
    for (auto p : {BootstrapProcedure::Tukey, BootstrapProcedure::Snk}) {
        const auto r = MustRun(data, Options(p, 2000, 8));
        ASSERT_EQ(r.groups.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.groups[static_cast<size_t>(i)].first, i);
    }
    const auto sk = MustRun(data, Options(BootstrapProcedure::ScottKnott, 2000, 8));
    EXPECT_EQ(sk.skGroup, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sk.order, (std::vector<int>{1, 2, 0}));
    // Equal means: L0 = 0, every resample reaches it, p = 1, one group.
    const auto flat = MustRun(Layout({{1, 2, 3}, {3, 2, 1}, {2, 3, 1}}),
                              Options(BootstrapProcedure::ScottKnott, 200, 8));
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(flat.PPartition(p), 1);
    EXPECT_EQ(flat.skGroup, (std::vector<int>{1, 1, 1}));
}

} // namespace
} // namespace quenda
