// SPDX-License-Identifier: GPL-3.0-or-later
//
// Intervals from typed summary values against R 4.2 (the call is beside each
// figure). Tolerances are relative: 1e-9 where the computation is a t or
// normal quantile or the incomplete beta; 1e-7 where AS 91's chi-square
// quantile is involved (its own stopping rule leaves about 1e-8).
#include "inference/inference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quenda {
namespace {

// Passes when |got − want| ≤ tol·|want|, so tolerances are relative; with want = 0 the bound is
// zero and only an exact match passes.
void ExpectRel(long double got, long double want, long double tol, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), tol * std::fabs(want))
        << what << ": got " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

// Leaves variance and both samples at their defaults; the integer n of each test case converts to
// long double here.
EstimationOptions OneSample(EstimationParameter p, long double statistic, long double n,
                            long double alpha) {
    EstimationOptions o;
    o.parameter = p;
    o.statistic = statistic;
    o.n = n;
    o.alpha = alpha;
    return o;
}

// Each row gives its limits, its own relative tolerance and the R call, which the failure messages
// quote. Mean case: 10 ± qt(.975, 24)·sqrt(4/25) = 10 ± 2.0639·0.4 = 10 ± 0.82556, matching both
// limits.
TEST(Estimation, OneSampleIntervalsAgreeWithR) {
    // mk <- function(m, s2, n) scale(seq_len(n))[,1]*sqrt(s2)+m  (a sample with those moments)
    struct Case {
        EstimationParameter p;
        long double statistic;
        int n;
        long double lower, upper, tol;
        const char* source;
    } cases[] = {
        {EstimationParameter::Mean, 10, 25, 9.17444057534879L, 10.82555942465121L, 1e-9L,
         "t.test(mk(10, 4, 25))$conf.int"},
        {EstimationParameter::Variance, 4, 25, 2.43877177496424L, 7.74121741263636L, 1e-7L,
         "24*4/qchisq(c(.975, .025), 24)"},
        {EstimationParameter::StandardDeviation, 2, 25, 1.56165674044082L, 2.78230433501376L, 1e-7L,
         "sqrt(24*4/qchisq(c(.975, .025), 24))"},
        {EstimationParameter::CoefficientOfVariation, 0.2L, 10, 0.136154265215037L,
         0.378746556323884L, 1e-7L,
         "c/sqrt(((q+2)/n-1)*c^2+q/(n-1)), q = qchisq(c(.975, .025), 9)"},
    };
    for (const Case& c : cases) {
        EstimationOptions o = OneSample(c.p, c.statistic, c.n, 0.05L);
        // Every row gets variance 4, which agrees with its data: the mean sample has s² = 4, the
        // variance statistic is 4 and the SD statistic is 2.
        o.variance = 4;
        const EstimationResult r = RunEstimation(o);
        // Stops this test before std::get, which would throw bad_variant_access if the result held
        // an error instead of an interval.
        ASSERT_TRUE(r.error.empty()) << c.source << ": " << r.error;
        const auto& one = std::get<OneSampleInterval>(r.value);
        ExpectRel(one.interval.lower, c.lower, c.tol, c.source);
        ExpectRel(one.interval.upper, c.upper, c.tol, c.source);
        // All four rows have a positive radicand, so each upper limit is finite.
        EXPECT_FALSE(one.interval.upperUnbounded) << c.source;
    }
}

TEST(Estimation, CvWithNegativeRadicandHasAnUnboundedUpperLimit) {
    // c = 0.9, n = 5: ((v+2)/n - 1)c² + v/(n-1) = -0.286 with v = qchisq(.025, 4);
    // the lower limit is 0.444205694842235 (R: c/sqrt(((u+2)/5-1)*c^2+u/4), u = qchisq(.975, 4)).
    const EstimationResult r =
        RunEstimation(OneSample(EstimationParameter::CoefficientOfVariation, 0.9L, 5, 0.05L));
    const auto& ci = std::get<OneSampleInterval>(r.value).interval;
    ExpectRel(ci.lower, 0.444205694842235L, 1e-7L, "lower");
    EXPECT_TRUE(ci.upperUnbounded);
    const std::string text = RenderEstimation(r);
    // The upper limit prints as the word "+infinito" in the same width as a number, followed by
    // the report's CRLF line end.
    EXPECT_NE(text.find("[        0.444206;        +infinito]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Obs.:"), std::string::npos);
    // Checks that no computed value from the square root of the negative radicand reaches the
    // text.
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(Estimation, TinyAlphaGivesFiniteOrUnboundedLimitsNeverDivisionByZero) {
    // Below p = 2e-6 AS 91 saturates to 0; the tail quantile comes from the
    // gamma quantile instead. R: 4*2/qchisq(c(1-5e-7, 5e-7), 4)
    const EstimationResult r = RunEstimation(OneSample(EstimationParameter::Variance, 2, 5, 1e-6L));
    const auto& ci = std::get<OneSampleInterval>(r.value).interval;
    // Both limits are 8 divided by a quantile. The upper one divides by the tiny quantile near
    // 0.002, which is why the tolerance here is the looser 1e-6.
    ExpectRel(ci.lower, 8 / 34.844430025235404L, 1e-6L, "lower");
    ExpectRel(ci.upper, 8 / 0.00200066697238157L, 1e-6L, "upper");
}

// An empty TypedValue (std::nullopt or {}) stands for a missing value. A non-integer n of 2.5 and
// alpha at either end, 0 or 1, are each refused.
TEST(Estimation, InvalidInputGivesTheMessageOfTheFirstFault) {
    struct Case {
        EstimationParameter p;
        TypedValue statistic, n, alpha, variance;
        const char* message;
    } cases[] = {
        {EstimationParameter::Mean, std::nullopt, 10, 0.05L, 1, kInvalidStatisticMessage},
        {EstimationParameter::Mean, 1, 1, 0.05L, 1, kInvalidSampleSizeMessage},
        {EstimationParameter::Mean, 1, 2.5L, 0.05L, 1, kInvalidSampleSizeMessage},
        {EstimationParameter::Mean, 1, 10, 0, 1, kInvalidAlphaMessage},
        {EstimationParameter::Mean, 1, 10, 1, 1, kInvalidAlphaMessage},
        {EstimationParameter::Mean, 1, 10, 0.05L, -1, kInvalidVarianceMessage},
        {EstimationParameter::Mean, 1, 10, 0.05L, std::nullopt, kInvalidVarianceMessage},
        {EstimationParameter::Variance, -4, 10, 0.05L, {}, kInvalidStatisticMessage},
        {EstimationParameter::StandardDeviation, 0, 10, 0.05L, {}, kInvalidStatisticMessage},
        {EstimationParameter::CoefficientOfVariation, 15, 10, 0.05L, {}, kInvalidCvMessage},
        {EstimationParameter::CoefficientOfVariation, 0, 10, 0.05L, {}, kInvalidCvMessage},
        {EstimationParameter::Proportion, 21, 20, 0.05L, {}, kInvalidProportionInputMessage},
        {EstimationParameter::Proportion, -1, 20, 0.05L, {}, kInvalidProportionInputMessage},
        {EstimationParameter::Proportion, 1, 1, 0.05L, {}, kInvalidProportionInputMessage},
    };
    for (const Case& c : cases) {
        EstimationOptions o;
        o.parameter = c.p;
        o.statistic = c.statistic;
        o.n = c.n;
        o.alpha = c.alpha;
        o.variance = c.variance;
        const EstimationResult r = RunEstimation(o);
        // The error string must equal the named constant exactly, not just contain it.
        EXPECT_EQ(r.error, c.message);
        // A result that carries an error renders to an empty report.
        EXPECT_EQ(RenderEstimation(r), "");
    }
}

// Each TypedSample is {mean, n, variance}. Pooled s² = (7·9 + 11·2.25)/18 = 4.875, SE =
// sqrt(4.875·(1/8 + 1/12)) = 1.00778, so 5 ± qt(.975, 18)·SE. Welch SE² = 9/8 + 2.25/12 = 1.3125.
TEST(Estimation, MeanDifferenceAgreesWithR) {
    // x1 <- mk(20, 9, 8); x2 <- mk(15, 2.25, 12)
    EstimationOptions o;
    o.parameter = EstimationParameter::MeanDifference;
    o.sample1 = {20, 8, 9};
    o.sample2 = {15, 12, 2.25L};
    const EstimationResult r = RunEstimation(o);
    const auto& d = std::get<MeanDifferenceIntervals>(r.value);
    // (The t quantiles are polished to the incomplete beta's accuracy.)
    ExpectRel(d.pooled.lower, 2.88272812531194L, 1e-9L,
              "t.test(x1, x2, var.equal = TRUE)$conf.int");
    ExpectRel(d.pooled.upper, 7.11727187468806L, 1e-9L, "pooled upper");
    // The Welch df is closed-form, 1.3125² / (1.125²/7 + 0.1875²/11) = 9.3623, with no quantile
    // involved, so it is held to 1e-12.
    ExpectRel(d.welchDf, 9.36228287841191L, 1e-12L, "t.test(x1, x2)$parameter");
    ExpectRel(d.welch.lower, 2.4235802250202L, 1e-9L, "t.test(x1, x2)$conf.int");
    ExpectRel(d.welch.upper, 7.5764197749798L, 1e-9L, "welch upper");
    // var.test(x1, x2): F = 4, p-value = 0.040594028087 (two-sided), so the upper tail is half of
    // it.
    EXPECT_EQ(d.varianceTest.df1, 7);
    // F = 9/2.25 = 4, with n1 − 1 and n2 − 1 degrees of freedom; the upper-tail p ≈ 0.0203.
    EXPECT_EQ(d.varianceTest.df2, 11);
    ExpectRel(d.varianceTest.p, 0.040594028087L / 2, 1e-6L, "var.test");
    EXPECT_FALSE(d.varianceTest.Equal());
}

// Three separate faults in the first sample: n = 1, variance 0 and a missing mean. Each gives the
// same message.
TEST(Estimation, MeanDifferenceWithInvalidInputShowsTheMessage) {
    for (TypedSample bad :
         {TypedSample{20, 1, 9}, TypedSample{20, 8, 0}, TypedSample{std::nullopt, 8, 9}}) {
        EstimationOptions o;
        o.parameter = EstimationParameter::MeanDifference;
        o.sample1 = bad;
        o.sample2 = {15, 12, 2.25L};
        EXPECT_EQ(RunEstimation(o).error, kInvalidMeanDifferenceMessage);
    }
}

} // namespace
} // namespace quenda
