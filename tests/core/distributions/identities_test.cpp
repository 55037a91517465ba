// SPDX-License-Identifier: GPL-3.0-or-later
//
// Identities between the distribution functions: a quantile inverts its
// distribution function, symmetries, t^2 = F(1, v), complements, the
// noncentral functions at zero noncentrality, and the studentized range
// against high-precision values.
#include "core/distributions.h"
#include "reference_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace quenda {
namespace {

const long double kProbabilities[] = {1e-6L, 0.001L, 0.025L, 0.1L,   0.3L,
                                      0.5L,  0.7L,   0.9L,   0.975L, 0.999L};

TEST(Identities, NormalQuantileInvertsTheDistribution) {
    for (long double p : kProbabilities) {
        // AS 241 to 1e-16 relative; Hart's approximation to 2e-16 absolute,
        // and in the far tail to about 1e-8 relative (2e-11 at p = 1e-6).
        EXPECT_NEAR(ProbNormal(QuantilNormal(p)), p, std::fmax(2e-16L, 1e-8L * p))
            << static_cast<double>(p);
    }
}

TEST(Identities, NormalSymmetry) {
    for (long double z : {0.1L, 1.0L, 2.5L, 6.9L, 7.2L, 20.0L}) {
        EXPECT_NEAR(ProbNormal(-z) + ProbNormal(z), 1.0L, 2e-19L);
    }
    // Binary fractions, so that 1 - p is exact.
    for (long double p : {1.0L / 1024, 0.125L, 0.375L, 0.4375L}) {
        EXPECT_NEAR(QuantilNormal(1 - p), -QuantilNormal(p), 1e-18L);
    }
}

TEST(Identities, StudentTSymmetryAndInverse) {
    for (int df : {1, 2, 3, 4, 5, 9, 30, 500}) {
        for (long double t : {0.2L, 1.0L, 2.2L, 5.0L}) {
            EXPECT_NEAR(ProbT(df, -t), 1 - ProbT(df, t), 1e-18L) << df;
        }
        // Hill's inverse and Hill's transformation are two approximations;
        // away from the extreme tails they invert each other to about 1e-5.
        for (long double p : {0.025L, 0.1L, 0.5L, 0.9L, 0.975L}) {
            const long double back = ProbT(df, apinvte(df, p));
            EXPECT_NEAR(back, p, df <= 2 ? 1e-15L : 2e-5L) << df << " " << static_cast<double>(p);
        }
    }
}

TEST(Identities, TSquaredIsFWithOneNumeratorDf) {
    for (int df : {1, 2, 3, 5, 10, 40}) {
        for (long double t : {0.5L, 1.0L, 2.0L, 3.5L}) {
            // Exactly the t route (the F with 1 df goes through ProbT).
            EXPECT_EQ(ProbF(1, df, t * t), 2 * ProbT(df, t) - 1);
        }
        for (long double p : {0.5L, 0.9L, 0.95L, 0.99L}) {
            const long double t = apinvte(df, (p + 1) / 2);
            EXPECT_EQ(QuantilF(1, df, p), t * t);
        }
    }
}

TEST(Identities, FComplementAndQuantile) {
    for (int a : {2, 3, 5, 12}) {
        for (int b : {2, 4, 9, 30}) {
            for (long double f : {0.2L, 0.9L, 1.7L, 4.0L}) {
                // Each side within ProbF's 1e-5.
                EXPECT_NEAR(ProbF(a, b, f) + ProbF(b, a, 1 / f), 1.0L, 2e-5L) << a << "," << b;
            }
            for (long double p : {0.01L, 0.05L, 0.5L, 0.95L, 0.99L}) {
                // The secant stops once its step is below 1e-4 and takes one
                // more step: ProbF at the answer matches p to about 1e-6
                // (7e-7 at the median of F(2, 2)), inside ProbF's own 1e-5.
                const long double q = QuantilF(a, b, p);
                EXPECT_NEAR(ProbF(a, b, q), p, 2e-6L)
                    << a << "," << b << " " << static_cast<double>(p);
                EXPECT_NEAR(QuantilF(a, b, p) * QuantilF(b, a, 1 - p), 1.0L, 5e-6L);
            }
        }
    }
}

TEST(Identities, FNormalApproximationForLargeDf) {
    // Peizer-Pratt against the series where callers switch (25000 df).
    for (long double f : {0.95L, 1.0L, 1.02L, 1.05L}) {
        EXPECT_NEAR(ProbFPP(20000, 25000, f), ProbF(20000, 25000, f), 2e-5L)
            << static_cast<double>(f);
    }
}

TEST(Identities, ChiSquareAndGamma) {
    int fault = 0;
    for (long double df : {0.2L, 0.5L, 1.0L, 3.0L, 7.5L, 40.0L, 300.0L, 150000.0L}) {
        for (long double p : {1e-10L, 0.001L, 0.05L, 0.5L, 0.95L, 0.999L}) {
            const long double x = QuantilQuiGama(fault, p, df);
            ASSERT_EQ(fault, 0);
            // The search ends within 5e-19 of p or after 99 steps (4e-13 off
            // at 0.5 df); a miss beyond 1e-10 of the tail is bisected away
            // (1e-10 with 3 df and 0.3 with 0.2 df came out far off before).
            EXPECT_NEAR(IncGammaP(fault, df / 2, x / 2), p, std::fmax(1e-12L, 1e-10L * p))
                << static_cast<double>(df) << " " << static_cast<double>(p);
        }
        for (long double x : {0.5L, 2.0L, 9.0L}) {
            // Zero noncentrality is the central distribution.
            EXPECT_EQ(ProbQuiNC(fault, 0, df, x), IncGammaP(fault, df / 2, x / 2));
            if (df < 11) {
                // The series of ProbQuiPP stops at 5e-7.
                EXPECT_NEAR(ProbQuiPP(x, df), IncGammaP(fault, df / 2, x / 2), 1e-6L);
            }
        }
    }
    // AS 91 against the incomplete gamma it solves.
    for (int df : {2, 5, 10, 60}) {
        for (long double p : {0.01L, 0.5L, 0.99L}) {
            EXPECT_NEAR(IncGammaP(fault, df / 2.0L, QuantilQui(df, p) / 2), p, 1e-6L) << df;
        }
    }
}

TEST(Identities, PoissonAndBinomialMassFunctions) {
    int fault = 0;
    // Successive differences of the distribution functions are the masses.
    for (long double lambda : {0.5L, 3.0L, 20.0L}) {
        for (int k = 1; k <= 30; ++k) {
            const long double mass =
                std::exp(-lambda + k * std::log(lambda) - std::lgamma(k + 1.0L));
            EXPECT_NEAR(ProbPoisson(k, lambda) - ProbPoisson(k - 1, lambda), mass, 1e-13L) << k;
        }
    }
    for (int n : {5, 40}) {
        for (long double p : {0.1L, 0.5L}) {
            for (int k = 1; k <= n; ++k) {
                const long double mass = std::exp(std::lgamma(n + 1.0L) - std::lgamma(k + 1.0L) -
                                                  std::lgamma(n - k + 1.0L) + k * std::log(p) +
                                                  (n - k) * std::log1p(-p));
                EXPECT_NEAR(ProbBinomial(fault, p, n, k) - ProbBinomial(fault, p, n, k - 1), mass,
                            1e-13L);
            }
        }
    }
    // I_x(b, a) + I_{1-x}(a, b) = 1.
    for (long double x : {0.01L, 0.3L, 0.77L}) {
        EXPECT_NEAR(IncBeta(fault, 2.5L, 7, x) + IncBeta(fault, 7, 2.5L, 1 - x), 1.0L, 1e-15L);
    }
}

TEST(Identities, NoncentralTReflectionAndInverse) {
    int fault = 0;
    for (long double delta : {-2.0L, 0.5L, 3.0L}) {
        for (long double df : {3.0L, 10.5L, 40.0L}) {
            for (long double t : {-1.0L, 0.7L, 4.0L}) {
                EXPECT_NEAR(ProbTNC(delta, df, t), 1 - ProbTNC(-delta, df, -t), 1e-15L);
            }
            for (long double p : {1e-9L, 0.01L, 0.5L, 0.95L}) {
                const long double t = QuantilTNC(fault, delta, df, p);
                ASSERT_EQ(fault, 0);
                EXPECT_NEAR(ProbTNC(delta, df, t), p, std::fmax(1e-13L, 1e-10L * p));
            }
        }
    }
}

TEST(Identities, StudentizedRangeQuantileInvertsItsProbability) {
    // The search stops once the error at its last point is below 5e-4.
    int fault = 0;
    for (long double r : {3.0L, 5.0L, 10.0L, 30.0L}) {
        for (long double v : {2.0L, 5.0L, 10.0L, 60.0L, 2000.0L}) {
            for (long double p : {0.5L, 0.9L, 0.95L, 0.99L}) {
                const long double q = QuantilAmplitudeEst(fault, r, v, p);
                ASSERT_EQ(fault, 0);
                EXPECT_NEAR(ProbAmplitudeEst(fault, r, v, q), p, 5e-4L)
                    << static_cast<double>(r) << "," << static_cast<double>(v) << " "
                    << static_cast<double>(p);
            }
        }
    }
}

TEST(StudentizedRange, AgreesWithHighPrecisionValues) {
    // mpmath values (from SciPy's test data, see the README): cdf rows, 3
    // means and 10 df. AS 190 with v > 7 keeps about 4e-4 (its truncation
    // cut-offs pcutj = 3e-5, pcutk = 1e-4).
    std::ifstream in(std::string(QUENDA_TEST_DATA_DIR) +
                     "/distributions/studentized_range_mpmath.csv");
    ASSERT_TRUE(in) << "missing studentized_range_mpmath.csv";
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        const auto c = SplitCsv(line);
        if (c.size() < 5 || c[0] != "cdf") continue;
        int fault = 0;
        const long double q = std::strtold(c[1].c_str(), nullptr);
        const long double k = std::strtold(c[2].c_str(), nullptr);
        const long double df = std::strtold(c[3].c_str(), nullptr);
        const long double expected = std::strtold(c[4].c_str(), nullptr);
        EXPECT_NEAR(ProbAmplitudeEst(fault, k, df, q), expected, 4e-4L) << line;
        EXPECT_EQ(fault, 0);
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

TEST(StudentizedRange, ManyMeansWithOneOrTwoDegreesOfFreedom) {
    // AS 190's quadrature is coarsest where many means meet one or two error
    // df: its 15 chi nodes each way and the row spacing 0.45 r^-0.2 leave up
    // to 3.4e-3 of probability at r = 100 and v = 2, against the 2e-4 it
    // keeps for v <= 7 with up to 20 means. The expected values are the
    // defining double integral, P(Q <= q) = int_0^inf f_v(s) P_r(q s) ds with
    // P_r(w) = r int phi(z) [Phi(z) - Phi(z - w)]^(r - 1) dz, by R 4.2's
    // integrate() (rel.tol 1e-12; two layouts of the integration ranges agree
    // to 1e-12, and a simulation of 4e5 ranges agrees within its error). Each
    // bound is the algorithm's error there, rounded up.
    struct Case {
        long double r, v, q, exact, bound;
    };
    const Case cases[] = {
        {10, 1, 6, 0.611213403651L, 4e-4L},    // AS 190: 0.6114766
        {20, 1, 5, 0.459847285070L, 1e-3L},    // 0.4590021
        {100, 1, 20, 0.802090431340L, 3e-3L},  // 0.8047830
        {20, 2, 4, 0.428238368788L, 1e-4L},    // 0.4282805
        {42, 2, 2.7L, 0.091370644674L, 2e-3L}, // 0.0899126
        {100, 2, 4, 0.217457752052L, 4e-3L},   // 0.2208657
        {100, 3, 5, 0.395694131690L, 1e-3L},   // 0.3964344
    };
    for (const Case& c : cases) {
        int fault = 0;
        EXPECT_NEAR(ProbAmplitudeEst(fault, c.r, c.v, c.q), c.exact, c.bound)
            << static_cast<double>(c.r) << " means, " << static_cast<double>(c.v) << " df, q "
            << static_cast<double>(c.q);
        EXPECT_EQ(fault, 0);
    }
}

} // namespace
} // namespace quenda
