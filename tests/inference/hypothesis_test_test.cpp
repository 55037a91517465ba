// SPDX-License-Identifier: GPL-3.0-or-later
//
// Hypothesis tests against R 4.2 (calls beside the figures).
#include "inference/inference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quenda {
namespace {

// Relative check, as in the estimation tests: want = 0 would allow only an exact match.
void ExpectRel(long double got, long double want, long double tol, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), tol * std::fabs(want))
        << what << ": got " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

// Variance and both samples keep their defaults; tests that need them set them afterwards.
HypothesisTestOptions Options(TestParameter p, TypedValue statistic, TypedValue n, TypedValue h0) {
    HypothesisTestOptions o;
    o.parameter = p;
    o.statistic = statistic;
    o.n = n;
    o.h0 = h0;
    return o;
}

TEST(HypothesisTests, MeanAgreesWithR) {
    // t.test(mk(10.5, 4, 16), mu = 10)$p.value = 0.333170135915476, t = 1
    HypothesisTestOptions o = Options(TestParameter::Mean, 10.5L, 16, 10);
    o.variance = 4;
    const auto r = RunHypothesisTest(o);
    const auto& t = std::get<MeanTest>(r.value);
    ExpectRel(t.t, 1, 1e-15L, "t");
    ExpectRel(t.p, 0.333170135915476L, 1e-7L, "p");
    const std::string text = RenderHypothesisTest(r);
    // The p of 0.33 is above 5%, so the report states there is no evidence to reject Ho.
    EXPECT_NE(
        text.find("Probabilidade:    P(t>|tc|)=          0.333170\r\n"
                  "Não existe evidências para rejeitar Ho ao nível de 5.00% de probabilidade\r\n"),
        std::string::npos)
        << text;
}

TEST(HypothesisTests, ProportionAgreesWithRAndHandlesBoundaryP0) {
    // zc <- (7/20 - .5)/sqrt(.25/20); 2*pnorm(-abs(zc))
    const auto r = RunHypothesisTest(Options(TestParameter::Proportion, 7, 20, 0.5L));
    const auto& t = std::get<ProportionTest>(r.value);
    ExpectRel(t.z, -1.34164078649987L, 1e-12L, "z");
    ExpectRel(t.p, 0.17971249487900L, 1e-9L, "p");
    struct Case {
        int y;
        long double p0, z, p;
    } boundary[] = {{0, 0, 0, 1}, {1, 0, 999, 0}, {20, 1, 0, 1}, {19, 1, 999, 0}};
    for (const Case& c : boundary) {
        const auto b = std::get<ProportionTest>(
            RunHypothesisTest(Options(TestParameter::Proportion, c.y, 20, c.p0)).value);
        // Exact equality, because these values are fixed sentinels rather than computed ones.
        EXPECT_EQ(b.z, c.z) << c.y << " " << static_cast<double>(c.p0);
        EXPECT_NEAR(static_cast<double>(b.p), static_cast<double>(c.p), 1e-15);
    }
}

TEST(HypothesisTests, VarianceRejectsOnTheLimits) {
    // qchisq(c(.025, .975), 15) = 6.26213779504325 27.48839286344298
    const auto r = RunHypothesisTest(Options(TestParameter::Variance, 4, 16, 4));
    const auto& t = std::get<VarianceTest>(r.value);
    ExpectRel(t.lower, 6.26213779504325L, 1e-7L, "lower");
    ExpectRel(t.upper, 27.48839286344298L, 1e-7L, "upper");
    EXPECT_FALSE(t.Reject());
    // Only chi2 is changed on the copy, so Reject compares it with the stored limits. A value
    // equal to either limit counts as rejection.
    VarianceTest onLimit = t;
    onLimit.chi2 = t.upper;
    EXPECT_TRUE(onLimit.Reject());
    onLimit.chi2 = t.lower;
    EXPECT_TRUE(onLimit.Reject());
}

TEST(HypothesisTests, MeanDifferenceAgreesWithR) {
    // x1 <- mk(20, 9, 8); x2 <- mk(15, 2.25, 12)
    HypothesisTestOptions o = Options(TestParameter::MeanDifference, {}, {}, 1);
    o.sample1 = {20, 8, 9};
    o.sample2 = {15, 12, 2.25L};
    const auto result = RunHypothesisTest(o);
    const auto& t = std::get<MeanDifferenceTest>(result.value);
    // t.test(x1, x2, var.equal = TRUE, mu = 1): t = 3.969111506854672, p = 0.000899646212785268
    ExpectRel(t.t, 3.969111506854672L, 1e-12L, "pooled t");
    // An absolute error of 1e-9 on p ≈ 9e-4 is about 1.1e-6 relative, hence the 1e-5 bound.
    ExpectRel(t.p, 0.000899646212785268L, 1e-5L, "pooled p (1 - ProbT: absolute 1e-9)");
    // t.test(x1, x2, mu = 1): t = 3.491486243775879, df = 9.362282878411913, p =
    // 0.00641567660980702
    ExpectRel(t.welchT, 3.491486243775879L, 1e-12L, "Welch t");
    ExpectRel(t.welchDf, 9.362282878411913L, 1e-12L, "Welch df");
    ExpectRel(t.welchP, 0.00641567660980702L, 1e-9L, "Welch p");
}

TEST(HypothesisTests, WelchUsesFractionalDfLikeTheInterval) {
    // n1 = n2 = 3, s1² = 7, s2² = 1, t* = 3.30: with df rounded to 3 the P was
    // 0.0457 and H0 was rejected, while the interval contained 0.
    // R: t.test(y1, y2) gives t = 3.3, df = 2.56, p-value = 0.0574403316854381,
    // conf.int = [-0.351778955151696; 11.129533823397679]
    const long double d = 3.30L * std::sqrt(7.0L / 3 + 1.0L / 3);
    HypothesisTestOptions o = Options(TestParameter::MeanDifference, {}, {}, 0);
    o.sample1 = {d, 3, 7};
    o.sample2 = {0, 3, 1};
    const auto result = RunHypothesisTest(o);
    const auto& t = std::get<MeanDifferenceTest>(result.value);
    ExpectRel(t.welchP, 0.0574403316854381L, 1e-9L, "Welch p");
    // p = 0.057 > 0.05 keeps Ho, consistent with the Welch interval below containing 0.
    EXPECT_FALSE(t.WelchReject());
    // The same samples go through estimation so that the test's decision and the interval can be
    // compared directly.
    EstimationOptions e;
    e.parameter = EstimationParameter::MeanDifference;
    e.sample1 = o.sample1;
    e.sample2 = o.sample2;
    const auto estimate = RunEstimation(e);
    const auto& ci = std::get<MeanDifferenceIntervals>(estimate.value);
    ExpectRel(ci.welch.lower, -0.351778955151696L, 1e-9L, "Welch lower");
    ExpectRel(ci.welch.upper, 11.129533823397679L, 1e-9L, "Welch upper");
}

TEST(HypothesisTests, InvalidInputGivesTheParametersMessage) {
    struct Case {
        HypothesisTestOptions o;
        const char* message;
    } cases[] = {
        {Options(TestParameter::Mean, 1, 10, std::nullopt), kInvalidMeanTestMessage},
        {Options(TestParameter::Mean, 1, 1, 0), kInvalidMeanTestMessage},
        {Options(TestParameter::Proportion, 3, 20, 1.5L), kInvalidProportionTestMessage},
        {Options(TestParameter::Proportion, 21, 20, 0.5L), kInvalidProportionTestMessage},
        {Options(TestParameter::Variance, 0, 20, 1), kInvalidVarianceTestMessage},
        {Options(TestParameter::Variance, 2, 20, 0), kInvalidVarianceTestMessage},
        {Options(TestParameter::MeanDifference, {}, {}, 0), kInvalidMeanDifferenceMessage},
    };
    // Giving the first two rows a variance makes their failures come from the missing h0 and from
    // n = 1, not from a missing variance.
    cases[0].o.variance = 1;
    cases[1].o.variance = 1;
    for (const Case& c : cases) {
        const auto r = RunHypothesisTest(c.o);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(RenderHypothesisTest(r), "");
    }
    // A variance of exactly 0 is also refused, with the same message as the other mean faults.
    HypothesisTestOptions zeroVariance = Options(TestParameter::Mean, 1, 10, 0);
    zeroVariance.variance = 0;
    EXPECT_EQ(RunHypothesisTest(zeroVariance).error, kInvalidMeanTestMessage);
}

} // namespace
} // namespace quenda
