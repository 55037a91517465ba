// SPDX-License-Identifier: GPL-3.0-or-later
//
// Random grids (fixed seed) of the distribution functions against R's
// standalone math library, R 4.2 (r-mathlib), as an independent oracle
// beyond the fixed reference table. The bounds are those of the reference
// table (tests/core/distributions/reference_table_test.cpp), with R's own double
// precision added; each says why.
#include "core/distributions.h"

#define MATHLIB_STANDALONE
#include <Rmath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

namespace quenda {
namespace {

constexpr int kPoints = 1500;
// R's doubles: nothing can be compared finer than a few units in their last
// place.
constexpr long double kDoubleUlps = 4.4e-16L;

struct Grid {
    std::mt19937_64 rng{20240611};
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    double logUniform(double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); }
    int integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
};

// Checks |got - expected| <= max(abs, rel * |expected|) and counts failures
// so that one bad region does not flood the output.
class Checker {
public:
    explicit Checker(std::string name) : name_(std::move(name)) {}
    ~Checker() { EXPECT_EQ(failures_, 0) << name_ << ": worst case " << worst_; }
    void check(long double got, long double expected, long double rel, long double abs,
               const std::string& args) {
        const long double allowed =
            std::fmax(abs, std::fmax(rel, kDoubleUlps) * std::fabs(expected));
        const long double err = std::fabs(got - expected);
        if (!(err <= allowed)) {
            ++failures_;
            if (err / allowed > worstRatio_) {
                worstRatio_ = err / allowed;
                worst_ = args + " got " + std::to_string(static_cast<double>(got)) + " R " +
                         std::to_string(static_cast<double>(expected));
            }
        }
    }

private:
    std::string name_;
    int failures_ = 0;
    long double worstRatio_ = 0;
    std::string worst_;
};

std::string args(std::initializer_list<double> a) {
    std::string s = "(";
    for (double v : a)
        s += std::to_string(v) + ",";
    s.back() = ')';
    return s;
}

TEST(RmathOracle, Normal) {
    Grid g;
    Checker cdf("ProbNormal"), inv("QuantilNormal");
    for (int i = 0; i < kPoints; ++i) {
        const double z = g.uniform(-12, 12);
        // Hart: 2e-16 absolute; far tail 1e-8 relative.
        cdf.check(ProbNormal(z), pnorm(z, 0, 1, 1, 0), 1e-8L, 2e-16L, args({z}));
        const double p = g.logUniform(1e-300, 0.5);
        // AS 241: 1e-16 relative (R uses the same algorithm in double).
        inv.check(QuantilNormal(p), qnorm(p, 0, 1, 1, 0), 1e-15L, 0, args({p}));
    }
}

TEST(RmathOracle, StudentT) {
    Grid g;
    Checker cdf("ProbT"), inv("apinvte");
    for (int i = 0; i < kPoints; ++i) {
        const int df = g.integer(1, 300);
        const double t = g.uniform(-12, 12);
        // Closed forms to 4 df; Hill's transformation below 1e-6 absolute.
        cdf.check(ProbT(df, t), pt(t, df, 1, 0), 0, df <= 4 ? 1e-15L : 1e-6L,
                  args({double(df), t}));
        const int n = g.integer(10, 2000);
        const double p = g.uniform(1e-3, 1 - 1e-3);
        // Hill's inverse from 10 df: below 1e-5 relative.
        inv.check(apinvte(n, p), qt(p, n, 1, 0), 1e-5L, 1e-12L, args({double(n), p}));
    }
}

TEST(RmathOracle, F) {
    Grid g;
    Checker cdf("ProbF"), inv("QuantilF");
    for (int i = 0; i < kPoints; ++i) {
        const int a = g.integer(2, 120), b = g.integer(2, 400);
        const double f = g.logUniform(0.02, 50);
        // Soper's series to 5e-6 and the Stirling series for ln B (2.2e-5 of
        // ln Gamma(1.5) at 3 df): about 1e-5.
        cdf.check(ProbF(a, b, f), pf(f, a, b, 1, 0), 0, 1e-5L, args({double(a), double(b), f}));
        const double p = g.uniform(0.01, 0.995);
        // A few 1e-5 relative.
        inv.check(QuantilF(a, b, p), qf(p, a, b, 1, 0), 5e-5L, 0, args({double(a), double(b), p}));
        // Far tails on either side: ProbF's relative accuracy in the tail
        // (its Stirling ln B, 2.2e-5 at 3 df) carries over: 1e-4.
        const double t = g.logUniform(1e-7, 1e-2);
        const double tail = g.integer(0, 1) ? t : 1 - t;
        inv.check(QuantilF(a, b, tail), qf(tail, a, b, 1, 0), 1e-4L, 0,
                  args({double(a), double(b), tail}));
    }
}

TEST(RmathOracle, ChiSquare) {
    Grid g;
    Checker pp("ProbQuiPP"), inv("QuantilQui");
    for (int i = 0; i < kPoints; ++i) {
        const double df = g.logUniform(0.2, 400), x = df * g.logUniform(0.02, 6);
        // Below 11 df the series to 5e-7; from 11 df Peizer-Pratt, 5e-5.
        pp.check(ProbQuiPP(x, df), pchisq(x, df, 1, 0), 0, df < 11 ? 1e-6L : 5e-5L, args({x, df}));
        const int n = g.integer(5, 400);
        const double p = g.uniform(1e-5, 1 - 1e-5);
        // AS 91 to 5e-7 (from 5 df, where ln Gamma(df/2) is accurate).
        inv.check(QuantilQui(n, p), qchisq(p, n, 1, 0), 1e-6L, 0, args({double(n), p}));
    }
}

TEST(RmathOracle, GammaBetaAndDiscrete) {
    Grid g;
    Checker lg("LnGamma"), gam("IncGammaP"), beta("IncBeta"), pois("ProbPoisson"),
        bin("ProbBinomial");
    for (int i = 0; i < kPoints; ++i) {
        int fault = 0;
        const double x = g.logUniform(1e-6, 1e6);
        // Lanczos: the constant term's 4.8e-13.
        lg.check(LnGamma(fault, x), lgammafn(x), 1e-15L, 1e-12L, args({x}));
        const double a = g.logUniform(0.05, 5000), y = a * g.logUniform(0.01, 4);
        // AS 239 to 1e-14 on the Lanczos prefactor.
        gam.check(IncGammaP(fault, a, y), pgamma(y, a, 1, 1, 0), 1e-12L, 1e-18L, args({a, y}));
        const double p = g.logUniform(0.1, 300), q = g.logUniform(0.1, 300), u = g.uniform(0, 1);
        // Lentz to 3e-17 on the Lanczos prefactor.
        beta.check(IncBeta(fault, q, p, u), pbeta(u, p, q, 1, 0), 1e-12L, 1e-16L, args({p, q, u}));
        const double lambda = g.logUniform(0.01, 3000);
        const int k = static_cast<int>(lambda * g.uniform(0, 2));
        // 1 - P(k + 1, lambda): relative 1e-12, absolute in the upper part.
        pois.check(ProbPoisson(k, lambda), ppois(k, lambda, 1, 0), 1e-12L, 1e-15L,
                   args({double(k), lambda}));
        const int n = g.integer(1, 3000), j = g.integer(0, n);
        const double pr = g.uniform(0.001, 0.999);
        bin.check(ProbBinomial(fault, pr, n, j), pbinom(j, n, pr, 1, 0), 1e-12L, 1e-15L,
                  args({pr, double(n), double(j)}));
    }
}

TEST(RmathOracle, Noncentral) {
    Grid g;
    Checker tnc("ProbTNC"), chinc("ProbQuiNC");
    // R's standalone pnt prints a warning on standard output where it
    // doubts its own precision; those are silenced for the loop.
    std::fflush(stdout);
    const int savedStdout = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    for (int i = 0; i < kPoints / 3; ++i) {
        const double delta = g.uniform(-6, 6), df = g.logUniform(1, 200), t = g.uniform(-10, 15);
        // Mixture sums; R's pnt stops at 1e-12 itself.
        tnc.check(ProbTNC(delta, df, t), pnt(t, df, delta, 1, 0), 0, 1e-11L, args({delta, df, t}));
        int fault = 0;
        const double lambda = g.uniform(0, 60), v = g.logUniform(0.5, 60),
                     x = g.logUniform(0.05, 200);
        // R's pnchisq keeps about 1e-12 absolute.
        chinc.check(ProbQuiNC(fault, lambda, v, x), pnchisq(x, v, lambda, 1, 0), 0, 1e-11L,
                    args({lambda, v, x}));
    }
    std::fflush(stdout);
    if (savedStdout >= 0) dup2(savedStdout, 1);
    if (devNull >= 0) close(devNull);
    if (savedStdout >= 0) close(savedStdout);
}

} // namespace
} // namespace quenda
