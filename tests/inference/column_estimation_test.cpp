// SPDX-License-Identifier: GPL-3.0-or-later
//
// Intervals from table columns against R 4.2, and the flows' rules (empty
// cells, text columns, α, class levels).
#include "inference/inference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quenda {
namespace {

void ExpectRel(long double got, long double want, long double tol, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), tol * std::fabs(want))
        << what << ": got " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

// x <- c(12.5, 14, 9.5, 11, 16, 13, NA, 10.5) in field "Prod", a text field
// "Nome" and a numeric field "Um" with one value.
DataTable Sample() {
    DataTable t({{"Prod", FieldType::Numeric, 0},
                 {"Nome", FieldType::Text, 10},
                 {"Um", FieldType::Numeric, 0}});
    const double x[] = {12.5, 14, 9.5, 11, 16, 13, std::numeric_limits<double>::quiet_NaN(), 10.5};
    for (int r = 0; r < 8; ++r) {
        t.AppendRecord();
        if (!std::isnan(x[r])) t.SetNumber(r, 0, x[r]);
        t.SetText(r, 1, "a");
    }
    t.SetNumber(0, 2, 5);
    return t;
}

TEST(ColumnEstimation, SixIntervalsAgreeWithR) {
    ScriptedPrompter prompter;
    ColumnEstimationOptions o;
    o.variables = {0};
    const auto r = RunColumnEstimation(Sample(), o, prompter);
    ASSERT_EQ(r.variables.size(), 1u);
    const auto& v = r.variables[0];
    EXPECT_EQ(v.n, 7);
    EXPECT_EQ(v.skipped, 1);
    ASSERT_TRUE(v.estimates);
    const ColumnEstimates& e = *v.estimates;
    // x <- na.omit(x); mean(x); var(x); sd(x); sd(x)/mean(x)
    ExpectRel(e.mean, 12.357142857142858L, 1e-15L, "mean");
    ExpectRel(e.variance, 4.976190476190476L, 1e-15L, "variance");
    ExpectRel(e.cv, 0.180522122202261L, 1e-14L, "cv");
    struct Case {
        const Interval& ci;
        long double lower, upper, tol;
        const char* source;
    } cases[] = {
        {e.meanCi, 10.2940546232195L, 14.4202310910662L, 1e-9L, "t.test(x)$conf.int"},
        {e.varianceCi, 2.06632758607189L, 24.13002117939387L, 1e-7L,
         "6*var(x)/qchisq(c(.975, .025), 6)"},
        {e.sdCi, 1.43747263837330L, 4.91223179210773L, 1e-7L,
         "sqrt(6*var(x)/qchisq(c(.975, .025), 6))"},
        {e.cvCi, 0.115279126459699L, 0.415562418970062L, 1e-7L,
         "cv formula with qchisq(c(.975, .025), 6)"},
        // m2 <- mean((x-m)^2); g1 <- mean((x-m)^3)/m2^1.5; g1 -/+
        // qnorm(.975)*sqrt(6*(n-2)/((n+1)*(n+3)))
        {e.skewnessCi, -0.862644783613519L, 1.537811054564135L, 1e-9L, "g1 interval"},
        // b2 <- mean((x-m)^4)/m2^2; b2 + 6/(n+1) -/+
        // qnorm(.975)*sqrt(24n(n-2)(n-3)/((n+1)^2(n+3)(n+5)))
        {e.kurtosisCi, 1.53830497674321L, 4.13109361761132L, 1e-9L, "b2 interval"},
    };
    for (const Case& c : cases) {
        ExpectRel(c.ci.lower, c.lower, c.tol, c.source);
        ExpectRel(c.ci.upper, c.upper, c.tol, c.source);
    }
    ExpectRel(e.skewness, 0.337583135475308L, 1e-12L, "g1");
    ExpectRel(e.kurtosis, 2.08469929717726L, 1e-12L, "b2");
    const std::string text = RenderColumnEstimation(r);
    EXPECT_EQ(text.rfind("Variável  Prod\r\nObs.: 1 célula vazia ignorada; n = 7 valores\r\n", 0),
              0u)
        << text;
}

TEST(ColumnEstimation, TextColumnsAndSingleValuesAreRefusedOneByOne) {
    ScriptedPrompter prompter;
    ColumnEstimationOptions o;
    o.variables = {1, 2, 0};
    const auto r = RunColumnEstimation(Sample(), o, prompter);
    ASSERT_EQ(r.variables.size(), 3u);
    EXPECT_EQ(
        prompter.Messages(),
        (std::vector<std::string>{"A variável Nome não é numérica; escolha uma variável numérica",
                                  kTooFewRecordsMessage}));
    EXPECT_FALSE(r.variables[0].estimates);
    EXPECT_FALSE(r.variables[1].estimates);
    EXPECT_TRUE(r.variables[2].estimates);
    EXPECT_EQ(RenderColumnEstimation(r, 1), "Variável  Um\r\n");
}

TEST(ColumnEstimation, AlphaMustLieStrictlyBetweenZeroAndOne) {
    for (TypedValue alpha : {TypedValue{0}, TypedValue{1}, TypedValue{-0.1L}, TypedValue{}}) {
        ScriptedPrompter prompter;
        ColumnEstimationOptions o;
        o.variables = {0};
        o.alpha = alpha;
        EXPECT_TRUE(RunColumnEstimation(Sample(), o, prompter).variables.empty());
        EXPECT_EQ(prompter.Messages(), std::vector<std::string>{kInvalidAlphaMessage});
    }
}

TEST(ColumnEstimation, NegativeAndLargeCoefficientsOfVariation) {
    // A negative mean: the interval of |CV| mirrored. c = -0.2 at n = 10 is
    // [-0.378746556323884; -0.136154265215037] (R, as in the typed-value test).
    DataTable t({{"Y", FieldType::Numeric, 0}});
    // Ten values with mean -10 and sd 2: -10 + 2*scale(1:10).
    const long double sd = std::sqrt(55.0L / 6); // sd(1:10)
    for (int r = 0; r < 10; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, static_cast<double>(-10 + 2 * ((r + 1) - 5.5L) / sd));
    }
    ScriptedPrompter prompter;
    ColumnEstimationOptions o;
    o.variables = {0};
    auto r = RunColumnEstimation(t, o, prompter);
    const Interval& ci = r.variables[0].estimates->cvCi;
    ExpectRel(ci.lower, -0.378746556323884L, 1e-7L, "lower");
    ExpectRel(ci.upper, -0.136154265215037L, 1e-7L, "upper");
    // |CV| above 1 gives both limits equal to the CV.
    t.SetNumber(0, 0, -1000);
    r = RunColumnEstimation(t, o, prompter);
    const auto& e = *r.variables[0].estimates;
    EXPECT_GT(std::fabs(e.cv), 1);
    EXPECT_EQ(e.cvCi.lower, e.cv);
    EXPECT_EQ(e.cvCi.upper, e.cv);
}

// Class "Trat" with an empty first cell, levels "A" and "B"; response values
// 1e8 + {0.1, 0.2, 0.3, 0.4} for A and 1e8 + {0.5, 0.9, 0.6, 1.2, 0.8} for B.
DataTable TwoGroups() {
    DataTable t({{"Trat", FieldType::Text, 4}, {"Y", FieldType::Numeric, 0}});
    const char* cls[] = {"", "A", "B", "A", "B", "A", "B", "A", "B", "B"};
    const double y[] = {7,         1e8 + 0.1, 1e8 + 0.5, 1e8 + 0.2, 1e8 + 0.9,
                        1e8 + 0.3, 1e8 + 0.6, 1e8 + 0.4, 1e8 + 1.2, 1e8 + 0.8};
    for (int r = 0; r < 10; ++r) {
        t.AppendRecord();
        if (cls[r][0] != 0) t.SetText(r, 0, cls[r]);
        t.SetNumber(r, 1, y[r]);
    }
    return t;
}

TEST(ColumnEstimation, MeanDifferenceBetweenTwoLevelsAgreesWithR) {
    ScriptedPrompter prompter;
    ColumnEstimationOptions o;
    o.meanDifference = true;
    o.classField = 0;
    o.variables = {1};
    const auto r = RunColumnEstimation(TwoGroups(), o, prompter);
    EXPECT_TRUE(prompter.Messages().empty());
    ASSERT_EQ(r.variables.size(), 1u);
    const auto& v = r.variables[0];
    EXPECT_EQ(v.level1, "A");
    EXPECT_EQ(v.level2, "B");
    ASSERT_TRUE(v.difference);
    const auto& d = *v.difference;
    // a <- 1e8 + c(.1, .2, .3, .4); b <- 1e8 + c(.5, .9, .6, 1.2, .8) (as doubles)
    ExpectRel(d.samples.variance1, 0.0166666676600774L, 1e-9L, "var(a)");
    ExpectRel(d.samples.variance2, 0.0750000014901162L, 1e-9L, "var(b)");
    // Values near 1e8 stored as doubles resolve to 1.5e-8, so the limits hold
    // that much absolutely (R sums the same doubles in another order).
    ExpectRel(d.pooled.lower, -0.904693639288983L, 5e-8L,
              "t.test(a, b, var.equal = TRUE)$conf.int");
    ExpectRel(d.pooled.upper, -0.195306354750553L, 5e-8L, "pooled upper");
    ExpectRel(d.welchDf, 5.921641849451085L, 1e-8L, "t.test(a, b)$parameter");
    // ProbF (Soper's reduction) holds about 1.3e-5 relative at (4, 3) df; the
    // report prints 4 decimals.
    ExpectRel(d.varianceTest.p, 0.123416976689775L, 2e-5L, "1 - pf(var(b)/var(a), 4, 3)");
}

TEST(ColumnEstimation, ClassLevelAndGroupFaultsStopWithTheirMessage) {
    {
        DataTable t = TwoGroups();
        t.SetText(9, 0, "C");
        ScriptedPrompter prompter;
        ColumnEstimationOptions o{true, {1}, 0};
        EXPECT_TRUE(RunColumnEstimation(t, o, prompter).variables.empty());
        EXPECT_EQ(prompter.Messages(), std::vector<std::string>{kTooManyLevelsMessage});
    }
    {
        DataTable t = TwoGroups();
        for (int r : {2, 4, 6, 8, 9})
            t.SetText(r, 0, "A");
        ScriptedPrompter prompter;
        ColumnEstimationOptions o{true, {1}, 0};
        EXPECT_TRUE(RunColumnEstimation(t, o, prompter).variables.empty());
        EXPECT_EQ(prompter.Messages(), std::vector<std::string>{kInsufficientSamplesMessage});
    }
    {
        // A group of one record: invalid summaries, named by variable.
        DataTable t = TwoGroups();
        for (int r : {3, 5, 7})
            t.SetText(r, 0, "B");
        ScriptedPrompter prompter;
        ColumnEstimationOptions o{true, {1}, 0};
        const auto r = RunColumnEstimation(t, o, prompter);
        ASSERT_EQ(r.variables.size(), 1u);
        EXPECT_FALSE(r.variables[0].difference);
        EXPECT_EQ(
            prompter.Messages(),
            std::vector<std::string>{std::string(kInvalidMeanDifferenceMessage) + " (variável Y)"});
    }
}

} // namespace
} // namespace quenda
