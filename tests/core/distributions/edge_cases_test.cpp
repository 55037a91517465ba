// SPDX-License-Identifier: GPL-3.0-or-later
//
// Documented values, saturations and faults of the distribution functions,
// and the behaviours that differ from a naive reading of the published
// algorithms (each says why).
#include "core/distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quenda {
namespace {

long double round(long double x, int decimals) {
    const long double s = std::pow(10.0L, decimals);
    return std::round(x * s) / s;
}

long double relErr(long double got, long double exact) {
    return std::fabs(got - exact) / std::fabs(exact);
}

// ---------------------------------------------------------------- normal

TEST(Normal, KnownValuesAndSaturation) {
    EXPECT_EQ(ProbNormal(0), 0.5L);
    EXPECT_EQ(ProbNormal(40), 1.0L);
    EXPECT_EQ(ProbNormal(-40), 0.0L);
    // 37 is the last argument computed; beyond it the tails are exactly 0 / 1.
    EXPECT_GT(ProbNormal(-37), 0.0L);
    EXPECT_EQ(ProbNormal(-37.0001L), 0.0L);
    // 1.959963985 to the printed digits (R: qnorm(0.975) = 1.959963984540054).
    EXPECT_EQ(round(QuantilNormal(0.975L), 9), 1.959963985L);
    EXPECT_EQ(QuantilNormal(1), 0.0L);
    EXPECT_EQ(QuantilNormal(0), 0.0L);
    EXPECT_EQ(QuantilNormal(1.5L), 0.0L);
    EXPECT_EQ(QuantilNormal(-0.5L), 0.0L);
}

// ---------------------------------------------------------------- Student t

TEST(StudentT, KnownValues) {
    for (int df : {1, 2, 3, 4, 5, 10, 1000})
        EXPECT_EQ(ProbT(df, 0), 0.5L) << df;
    EXPECT_EQ(ProbT(1, 1), 0.75L);
    EXPECT_EQ(round(apinvte(10, 0.975L), 5), 2.22814L);
    EXPECT_EQ(round(apinvte(10, 0.025L), 5), -2.22814L);
    EXPECT_NEAR(apinvte(1, 0.75L), 1.0L, 1e-18L);
    EXPECT_EQ(apinvte(2, 0.5L), 0.0L);
    for (int df : {1, 2, 5, 30}) {
        EXPECT_EQ(apinvte(df, 0), -1e10L);
        EXPECT_EQ(apinvte(df, 1), 1e10L);
        EXPECT_EQ(apinvteReal(0, df + 0.5L), -1e10L);
        EXPECT_EQ(apinvteReal(1, df + 0.5L), 1e10L);
    }
}

TEST(StudentT, HillsInverseIsFollowedNotRounded) {
    // With 5 df p = 0.975 takes the branch y <= a + 0.25, which gives
    // 2.5707946 (the exact quantile is 2.5705818, R: qt(0.975, 5)); p = 0.025
    // takes the normal branch and gives -2.57058.
    EXPECT_NEAR(apinvte(5, 0.975L), 2.5707946L, 1e-7L);
    EXPECT_EQ(round(apinvte(5, 0.025L), 5), -2.57058L);
}

TEST(StudentT, FractionalDfUsesClosedFormsOnlyForExactlyOneAndTwo) {
    // A Satterthwaite df of 2.5 must not take the 2-df closed form (4.303);
    // R: qt(0.975, 2.5) = 3.5746548420036919. Hill's inverse at 2.5 df keeps
    // about 1e-3 of it.
    const long double t = apinvteReal(0.975L, 2.5L);
    EXPECT_LT(relErr(t, 3.5746548420036919L), 2e-3L);
    EXPECT_EQ(apinvteReal(0.975L, 2.0L), apinvte(2, 0.975L));
    EXPECT_EQ(apinvteReal(0.975L, 1.0L), apinvte(1, 0.975L));
    EXPECT_EQ(apinvteReal(0.975L, 1.5L) == apinvte(2, 0.975L), false);
    EXPECT_EQ(apinvteReal(0.9L, 7.0L), apinvte(7, 0.9L));
}

TEST(StudentT, OutOfRangeProbabilityWarnsAndReturnsZeroWithoutEnding) {
    // A desktop program must never exit on a bad argument (unsaved work).
    struct Case {
        const char* name;
        long double (*call)(long double);
        long double p;
        const char* text;
    } cases[] = {
        {"apinvte", [](long double p) { return apinvte(10, p); }, -0.1L, "menor que zero "},
        {"apinvte", [](long double p) { return apinvte(10, p); }, 1.5L, "maior que 1 "},
        {"apinvteNoHalt", [](long double p) { return apinvteNoHalt(3, p); }, 1.5L, "maior que 1 "},
        {"apinvteNoHalt", [](long double p) { return apinvteNoHalt(3, p); }, -2.0L,
         "menor que zero "},
        {"apinvteReal", [](long double p) { return apinvteReal(p, 2.5L); }, 1.0001L,
         "maior que 1 "},
        {"apinvteReal", [](long double p) { return apinvteReal(p, 1.0L); }, -1e-9L,
         "menor que zero "},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const long double v = c.call(c.p);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(v, 0.0L) << c.name;
        EXPECT_EQ(err, std::string("probabilidade em apinvte ") + c.text + "\n") << c.name;
    }
}

// ---------------------------------------------------------------- F

TEST(FDistribution, SmallFGuardAndRawSeries) {
    // ProbF computes f < 1e-8 at f = 1e-5: a small positive value, not 0.
    EXPECT_EQ(ProbF(3, 10, 0), ProbF(3, 10, 1e-5L));
    EXPECT_GT(ProbF(3, 10, 0), 0.0L);
    EXPECT_EQ(ProbFRaw(3, 10, 0), 0.0L);
    EXPECT_EQ(ProbFRaw(3, 10, 2.5L), ProbF(3, 10, 2.5L));
    EXPECT_EQ(ProbF(1, 10, 0), ProbFPP(1, 10, 1e-5L));
}

TEST(FDistribution, SeriesRunsOnTheSideAs63Chooses) {
    // F = 25.333 on 2 and 3 df: AS 63 gives the upper tail 0.013217 (R:
    // pf(25.333, 2, 3, lower = FALSE) = 0.013217004644); the series on the
    // other side gives 0.013183.
    EXPECT_EQ(round(1 - ProbF(2, 3, 25.333L), 6), 0.013217L);
    // On the slow side QuantilF(3, 60, 0.01) came out 3.5 % off; R:
    // qf(0.01, 3, 60) = 0.037999189373731923.
    EXPECT_LT(relErr(QuantilF(3, 60, 0.01L), 0.037999189373731923L), 5e-5L);
}

TEST(FDistribution, ThreeAndThreeDfCarryTheStirlingErrorOfLnGammaOfOneAndAHalf) {
    // The weakest case of the Stirling ln B: both halves are 1.5, where the
    // series is 1.2e-5 low, so ln B is 2.4e-5 off and P(F <= 1) = 1/2 (R:
    // pf(1, 3, 3) = 0.5) comes out 1.29e-5 low. The F tests of the tiniest
    // designs (4 treatments, 3 error df) see this error and no larger one.
    EXPECT_NEAR(ProbF(3, 3, 1), 0.5L, 1.3e-5L);
    EXPECT_GT(std::fabs(ProbF(3, 3, 1) - 0.5L), 1e-5L);
}

TEST(FDistribution, OddNumeratorDfWithManyDenominatorDfKeepsItsAccuracy) {
    // With an odd numerator df the series' geometric tail falls with a ratio
    // near 1 when the denominator df is large; stopping on the size of the
    // term alone was 2.6e-4 off at 1000 df and 1.7e-2 at 100000 df. Exact
    // values from R: pf(1.019, 3, 1000) etc.
    struct Case {
        int df1, df2;
        long double f, exact;
    } cases[] = {
        {3, 1000, 1.019L, 0.61660496473581905L},   {3, 10000, 1.019L, 0.61703232912795891L},
        {3, 100000, 1.019L, 0.61707512605522385L}, {5, 100000, 1.019L, 0.59559689862475440L},
        {7, 2000000, 1.2L, 0.70135307468826569L},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ProbF(c.df1, c.df2, c.f), c.exact, 1e-5L) << c.df1 << "," << c.df2;
        EXPECT_NEAR(ProbFRaw(c.df1, c.df2, c.f), c.exact, 1e-5L) << c.df1 << "," << c.df2;
    }
}

TEST(FDistribution, QuantilFOneDfGoesThroughT) {
    for (int df2 : {2, 5, 10, 60}) {
        for (long double p : {0.05L, 0.5L, 0.95L, 0.999L}) {
            const long double t = apinvte(df2, (p + 1) / 2);
            EXPECT_EQ(QuantilF(1, df2, p), t * t) << df2 << " " << static_cast<double>(p);
        }
    }
    const long double t = apinvte(3, (2 - 0.9L) / 2);
    EXPECT_EQ(QuantilF(3, 1, 0.9L), 1 / (t * t));
}

TEST(FDistribution, UpperTailQuantilesAreSolvedNotApproximated) {
    // The closed form alone gives 33 for (3, 1, 0.999) and 88.8 for
    // (2, 3, 0.999). Exact values from R's qf.
    struct Case {
        int df1, df2;
        long double p, exact, rel;
    } cases[] = {
        // Through 1 / t^2 with Hill's inverse at 3 df near its median.
        {3, 1, 0.999L, 5.4037920164799492e+05L, 1e-3L},
        // The secant on ProbF, whose error (about 1e-5) is divided by a small
        // density this far out.
        {2, 3, 0.999L, 1.4849999999999991e+02L, 1e-3L},
        {2, 2, 0.999L, 9.9899999999999909e+02L, 1e-3L},
        {4, 3, 0.9999L, 6.4019080437096727e+02L, 1e-3L},
        {10, 2, 0.9995L, 1.9993999599902174e+03L, 1e-3L},
        // The secant's first step overshoots below 0 and it settles on its
        // guard 0.001 (or 1000 after inversion) for these; the answer is
        // then found by bisection.
        {2, 4, 0.999L, 61.245553203367549600L, 1e-4L},
        {4, 4, 0.001L, 0.018714035440577925L, 1e-4L},
        {10, 10, 0.999999L, 40.015576153196789733L, 1e-4L},
        {10, 30, 1e-6L, 0.030091531984134834L, 1e-4L},
        {3, 1000, 0.99999999L, 13.641763283493757442L, 1e-4L},
    };
    for (const auto& c : cases) {
        const long double q = QuantilF(c.df1, c.df2, c.p);
        EXPECT_LT(relErr(q, c.exact), c.rel)
            << c.df1 << "," << c.df2 << " got " << static_cast<double>(q);
    }
}

TEST(FDistribution, MedianFromTheClosedFormStartIsFinite) {
    // At p = 0.5 the radicand of QuantilFAprox is zero in exact arithmetic;
    // the function must give ((1 - A) / (1 - B))^3 and never NaN.
    for (int df1 = 1; df1 <= 40; ++df1) {
        for (int df2 = 1; df2 <= 40; ++df2) {
            const long double A = 2.0L / (9 * df1), B = 2.0L / (9 * df2);
            const long double y = (1 - A) / (1 - B);
            EXPECT_NEAR(QuantilFAprox(df1, df2, 0.5L), y * y * y, 1e-15L) << df1 << "," << df2;
        }
    }
    // QuantilF(2, 10, 0.5) = 0.74349 (R: qf(0.5, 2, 10) = 0.74349177498517549).
    EXPECT_EQ(round(QuantilF(2, 10, 0.5L), 5), 0.74349L);
    EXPECT_LT(relErr(QuantilF(3, 7, 0.5L), 8.7094425318728519e-01L), 5e-5L);
    EXPECT_LT(relErr(QuantilF(12, 40, 0.5L), 9.6104223204317596e-01L), 5e-5L);
}

TEST(FDistribution, ProbabilityIsClampedAndQuantileSaturates) {
    for (int a : {2, 5, 30}) {
        for (int b : {2, 5, 30}) {
            for (long double f : {1e-12L, 1e-3L, 1.0L, 1e3L, 1e12L, 1e300L}) {
                const long double v = ProbF(a, b, f);
                EXPECT_GE(v, 0.0L);
                EXPECT_LE(v, 1.0L);
            }
        }
    }
    EXPECT_EQ(QuantilF(3, 10, 0), 0.0L);
    EXPECT_TRUE(std::isinf(QuantilF(3, 10, 1)));
}

// ---------------------------------------------------------------- chi-square and gamma

TEST(ChiSquare, QuantilQuiSaturatesOutsideItsRange) {
    for (int df : {1, 2, 5, 50}) {
        EXPECT_EQ(QuantilQui(df, 1e-6L), 0.0L);
        EXPECT_EQ(QuantilQui(df, 0.9999985L), 1e10L);
    }
}

TEST(ChiSquare, QuantilQuiSmallPStartUsesXxLn2) {
    // The small-p start of AS 91 is exp(ln(p xx exp(g + xx ln 2)) / xx). Read
    // as exp(g + xx + ln 2) it starts below 5e-7 and is returned unrefined,
    // 5.4 times too large. R: qchisq(1e-5, 1) = 1.5707963268771409e-10; 1 df
    // carries the 8e-6 of ln 1.77246 (see the reference table).
    EXPECT_LT(relErr(QuantilQui(1, 1e-5L), 1.5707963268771409e-10L), 2e-5L);
}

TEST(Gamma, QuantilQuiGamaFaultsAndZero) {
    int fault = 0;
    EXPECT_EQ(QuantilQuiGama(fault, 0.5L, 0), 0.0L);
    EXPECT_EQ(fault, -1);
    EXPECT_EQ(QuantilQuiGama(fault, 1.0L, 3), 0.0L);
    EXPECT_EQ(fault, -2);
    EXPECT_EQ(QuantilQuiGama(fault, -0.1L, 3), 0.0L);
    EXPECT_EQ(fault, -2);
    EXPECT_EQ(QuantilQuiGama(fault, 0.0L, 3), 0.0L);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(QuantilGama(fault, 0, 2, 0.5L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(QuantilGama(fault, 1, -2, 0.5L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(QuantilGama(fault, 1, 2, 1e-20L), 0.0L);
    EXPECT_EQ(fault, 0);
}

TEST(Gamma, DomainFaults) {
    int fault = 0;
    EXPECT_EQ(LnGamma(fault, 0), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(LnGamma(fault, -3), 0.0L);
    EXPECT_EQ(fault, 1);
    // A valid argument clears the fault (R: lgamma(0.5) = 0.57236494292470008,
    // within the Lanczos 1e-12 of the reference table).
    EXPECT_NEAR(LnGamma(fault, 0.5L), 0.57236494292470008L, 1e-12L);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(IncGammaP(fault, 0, 1), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(IncGammaP(fault, 2, -1), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(IncGammaP(fault, 2, 0), 0.0L);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(IncGammaP(fault, 2, 1e19L), 1.0L);
    EXPECT_EQ(ProbGamaEscala(2, 3, 0), 0.0L);
    EXPECT_EQ(ProbGamaEscala(2, 3, -1), 0.0L);
    EXPECT_EQ(ProbPoisson(-1, 2), 0.0L);
    EXPECT_EQ(ProbPoisson(3, 0), 0.0L);
    // ProbPoisson(0, 2) = e^-2 (R: dpois(0, 2) = 0.1353352832366127).
    EXPECT_LT(relErr(ProbPoisson(0, 2), 0.1353352832366127L), 1e-12L);
    EXPECT_EQ(LnGammaHalf(1), 0.0L);
    EXPECT_EQ(LnGammaHalf(0.5L), std::log(1.77246L));
    EXPECT_EQ(LnGammaHalf(0.7L), 0.0L);
}

TEST(NoncentralChiSquare, Faults) {
    int fault = 0;
    EXPECT_EQ(ProbQuiNC(fault, 1, 0, 2), 0.0L);
    EXPECT_EQ(fault, -1);
    EXPECT_EQ(ProbQuiNC(fault, 1, 3, -2), 0.0L);
    EXPECT_EQ(fault, -2);
    EXPECT_EQ(ProbQuiNC(fault, -1, 3, 2), 0.0L);
    EXPECT_EQ(fault, -3);
    // lambda = 0 is the central distribution.
    int f2 = 0;
    EXPECT_EQ(ProbQuiNC(fault, 0, 3, 2), IncGammaP(f2, 1.5L, 1));
    EXPECT_EQ(fault, 0);
}

// ---------------------------------------------------------------- beta and binomial

TEST(Binomial, EndsAndFaults) {
    int fault = 0;
    for (int n : {1, 10, 1000}) {
        EXPECT_EQ(ProbBinomial(fault, 0.3L, n, n), 1.0L);
        EXPECT_EQ(ProbBinomial(fault, 0.3L, n, -1), 0.0L);
    }
    EXPECT_EQ(fault, 0);
    for (auto [p, n] : {std::pair{0.0L, 10}, {1.0L, 10}, {0.5L, 0}, {-0.2L, 5}}) {
        EXPECT_EQ(ProbBinomial(fault, p, n, 2), 0.0L);
        EXPECT_EQ(fault, 1);
    }
    EXPECT_EQ(IncBeta(fault, 2, 3, 1.5L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(IncBeta(fault, 2, 3, -0.5L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(IncBeta(fault, 2, 3, 0), 0.0L);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(IncBeta(fault, 2, 3, 1), 1.0L);
    EXPECT_EQ(fault, 0);
    // P(Y = 10) for n = 10, P = 0.5 is 2^-10.
    EXPECT_NEAR(ProbBinomial(fault, 0.5L, 10, 10) - ProbBinomial(fault, 0.5L, 10, 9), 0.0009765625L,
                1e-15L);
}

// ---------------------------------------------------------------- noncentral t

TEST(NoncentralT, ZeroNoncentralityIsCentralT) {
    // Two different methods (incomplete beta against Hill's transformation),
    // so they agree to Hill's 1e-6 (exactly from the closed forms for 1-4 df).
    for (int df : {1, 2, 3, 4, 5, 8, 20, 100}) {
        for (long double t : {-4.0L, -1.0L, 0.3L, 2.0L, 6.0L}) {
            EXPECT_NEAR(ProbTNC(0, df, t), ProbT(df, t), df <= 4 ? 1e-15L : 1e-6L)
                << df << " " << static_cast<double>(t);
        }
    }
    EXPECT_EQ(ProbTNC(1.5L, 10, 0), ProbNormal(-1.5L));
    EXPECT_EQ(ProbTNC(1.5L, 0, 2), 0.0L);
}

TEST(NoncentralT, QuantileFaults) {
    int fault = 0;
    EXPECT_EQ(QuantilTNC(fault, 1, 0, 0.5L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(QuantilTNC(fault, 1, 5, 0), -9e-161L);
    EXPECT_EQ(fault, 2);
    EXPECT_EQ(QuantilTNC(fault, 1, 5, 1), 1e161L);
    EXPECT_EQ(fault, 2);
    EXPECT_EQ(QuantilTNC(fault, 1, 5, 1.5L), 1e161L);
    EXPECT_EQ(fault, 2);
}

// ---------------------------------------------------------------- studentized range

TEST(StudentizedRange, PublishedQuantilesOfAs190) {
    // AS 190 as published gives these to three decimals, about 0.05 % above
    // the exact 3.8768, 4.2319 and 5.5016; reports must show AS 190's values.
    int fault = 0;
    EXPECT_EQ(round(QuantilAmplitudeEst(fault, 3, 10, 0.95L), 3), 3.879L);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(round(QuantilAmplitudeEst(fault, 5, 20, 0.95L), 3), 4.233L);
    EXPECT_EQ(round(QuantilAmplitudeEst(fault, 4, 12, 0.99L), 3), 5.507L);
    EXPECT_EQ(round(ProbAmplitudeEst(fault, 3, 10, 3.879L), 5), 0.95000L);
}

TEST(StudentizedRange, TwoMeansIsScaledT) {
    int fault = 0;
    for (long double v : {1.0L, 5.0L, 10.7L, 60.0L}) {
        for (long double p : {0.9L, 0.95L, 0.99L}) {
            EXPECT_EQ(QuantilAmplitudeEst(fault, 2, v, p),
                      std::sqrt(2.0L) * apinvte(static_cast<int>(std::trunc(v)), p / 2 + 0.5L));
            EXPECT_EQ(fault, 0);
        }
    }
}

TEST(StudentizedRange, Faults) {
    int fault = 0;
    EXPECT_EQ(ProbAmplitudeEst(fault, 3, 0.5L, 2), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(ProbAmplitudeEst(fault, 1, 10, 2), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(ProbAmplitudeEst(fault, 3, 10, -1), 0.0L);
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(QuantilAmplitudeEst(fault, 1.5L, 10, 0.95L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(QuantilAmplitudeEst(fault, 3, 0, 0.95L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(QuantilAmplitudeEst(fault, 3, 10, 1.0L), 0.0L);
    EXPECT_EQ(fault, 1);
    EXPECT_EQ(QuantilAmplitudeEst(fault, 3, 10, 0.0L), 0.0L);
    EXPECT_EQ(fault, 1);
}

TEST(StudentizedRange, UnreachableProbabilityIsAFaultNotAHang) {
    // With v > 7 the truncated quadrature levels off near 1 - 2e-4, so
    // p = 0.99995 has no quantile in it.
    int fault = 0;
    EXPECT_LT(ProbAmplitudeEst(fault, 3, 10, 100), 0.99995L);
    EXPECT_EQ(QuantilAmplitudeEst(fault, 3, 10, 0.99995L), 0.0L);
    EXPECT_EQ(fault, 2);
}

TEST(StudentizedRange, VerySmallProbabilityStillBrackets) {
    // The downward steps stop at 0.1; below it the bracket halves towards 0
    // instead of stepping on the same point for ever. The search's own
    // criterion is absolute (5e-4), so only that much is promised.
    int fault = 0;
    const long double q = QuantilAmplitudeEst(fault, 3, 10, 1e-5L);
    EXPECT_EQ(fault, 0);
    EXPECT_GT(q, 0.0L);
    EXPECT_LT(q, 0.1L);
    EXPECT_NEAR(ProbAmplitudeEst(fault, 3, 10, q), 1e-5L, 5e-4L);
}

} // namespace
} // namespace quenda
