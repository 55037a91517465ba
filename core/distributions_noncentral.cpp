// SPDX-License-Identifier: GPL-3.0-or-later
//
// The noncentral t and noncentral chi-square distributions.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>

namespace quenda {

using namespace distributions_detail;

// AS 243 (Lenth 1989): the Poisson mixture of incomplete beta ratios, summed
// forwards and backwards from the term at ceil(delta^2 / 2).
long double ProbTNC(long double delta, long double df, long double t) {
    if (isNaN(delta) || isNaN(df) || isNaN(t)) return kNaN;
    if (df <= 0) return 0.0L;
    if (std::isinf(t)) return t > 0 ? 1.0L : 0.0L;
    if (std::isinf(delta)) return delta > 0 ? 0.0L : 1.0L;
    if (std::isinf(df)) return ProbNormal(t - delta); // the limit: a shifted normal
    if (t == 0) return ProbNormal(-delta);
    int fault = 0;
    const long double t2 = t * t;
    if (delta == 0) {
        const long double y = std::isinf(t2) ? 0.0L : df / (df + t2);
        const long double v = IncBeta(fault, 0.5L, df / 2.0L, y) / 2.0L;
        return t >= 0 ? 1.0L - v : v;
    }
    bool reflect = false;
    if (t < 0) {
        t = -t;
        delta = -delta;
        reflect = true;
    }
    constexpr long double errmax = 1e-19L;
    constexpr long double rootTwo = 1.41421356237309504880168872420969808L;
    const long double y = std::isinf(t2) ? 1.0L : t2 / (df + t2);
    const long double L = delta * delta / 2.0L;
    const long double k = std::ceil(L);
    const long double a = k + 0.5L, c = k + 1.0L, b = df / 2.0L;
    const long double lnL = std::log(L);

    long double pf = std::exp(-L + k * lnL - LnGamma(fault, k + 1.0L));
    long double pb = pf;
    long double qf = std::exp(-L + k * lnL - LnGamma(fault, k + 1.5L));
    long double qb = qf;
    long double Bf = IncBeta(fault, b, a, y), Bb = Bf;
    long double Cf = IncBeta(fault, b, c, y), Cb = Cf;
    const long double lny = std::log(y), ln1y = std::log1p(-y);
    long double Gf = std::exp(LnGamma(fault, a + b - 1.0L) - LnGamma(fault, a) - LnGamma(fault, b) +
                              (a - 1.0L) * lny + b * ln1y);
    long double Gb = Gf * y * (a + b - 1.0L) / a;
    long double Hf = std::exp(LnGamma(fault, c + b - 1.0L) - LnGamma(fault, c) - LnGamma(fault, b) +
                              (c - 1.0L) * lny + b * ln1y);
    long double Hb = Hf * y * (c + b - 1.0L) / c;

    long double sum = pf * Bf + delta * qf * Cf / rootTwo;
    long double rem = 1.0L - pf;
    // What the terms not summed can still add; at most 10000 terms each way.
    long double unaccounted = 1.0L;
    for (long i = 1;; ++i) {
        Gf = Gf * y * (a + b + i - 2.0L) / (a + i - 1.0L);
        Bf = Bf - Gf;
        pf = pf * L / (k + i);
        Hf = Hf * y * (c + b + i - 2.0L) / (c + i - 1.0L);
        Cf = Cf - Hf;
        qf = qf * L / (k + i + 0.5L);
        sum = sum + pf * Bf + delta * qf * Cf / rootTwo;
        const long double err = (1.0L + std::fabs(delta) / 2.0L) * rem * Bf / 2.0L;
        rem = rem - pf;
        if (i > k) {
            unaccounted = err;
            if (err <= errmax || i > 10000) break;
        } else {
            Gb = Gb * (a - i + 1.0L) / ((a + b - i) * y);
            Bb = Bb + Gb;
            pb = (k - i + 1.0L) * pb / L;
            Hb = Hb * (c - i + 1.0L) / ((c + b - i) * y);
            Cb = Cb + Hb;
            qb = (k - i + 1.5L) * qb / L;
            sum = sum + pb * Bb + delta * qb * Cb / rootTwo;
            rem = rem - pb;
            unaccounted = rem;
            if (rem <= errmax || i >= 10000) break;
        }
        if (isNaN(sum)) break;
    }
    // A noncentrality so large (delta^2 / 2 beyond about 1e6) that 10000
    // terms on each side leave Poisson mass out: the sum is not the
    // probability, and a made-up p-value is worse than none.
    if (unaccounted > 1e-12L) return kNaN;
    long double value = sum / 2.0L + ProbNormal(-delta);
    if (reflect) value = 1.0L - value;
    // A probability outside [0, 1] can only be rounding in the mixture.
    if (value < 0) value = 0;
    if (value > 1) value = 1;
    return value;
}

long double QuantilTNC(int& fault, long double delta, long double df, long double p) {
    fault = 0;
    if (isNaN(df) || df <= 0)
        fault = 1;
    else if (isNaN(p) || p <= 0 || p >= 1)
        fault = 2;
    if (fault != 0) {
        if (p <= 0) return -9e-161L;
        if (p >= 1) return 1e161L;
        return 0.0L;
    }
    if (isNaN(delta)) return kNaN;
    if (std::isinf(delta)) return delta;
    const auto F = [&](long double x) { return ProbTNC(delta, df, x); };
    const auto step = [](long double x) { return std::fabs(x) < 1 ? 2.0L : 0.1L * std::fabs(x); };
    // Steps grow by 10 %, so 5000 of them reach |t| = 1e200; a p whose
    // quantile lies beyond (tiny df) gets NaN rather than a made-up number.
    long double e = delta, f = delta, G = 0, H = 0;
    bool bracketed = false;
    for (int it = 0; it < 5000; ++it) {
        G = F(f);
        H = F(e);
        if (p >= H) {
            G = H;
            f = e;
            e = e + step(e);
        }
        if (p <= G) {
            H = G;
            e = f;
            f = f - step(f);
        }
        if (G <= p && p <= H) {
            bracketed = true;
            break;
        }
        if (isNaN(G) || isNaN(H)) break;
    }
    if (!bracketed) return kNaN;
    const long double h = F(f);
    return secantSearch(F, p, e, f, h, p > 0.9999L ? 999 : 199);
}

// The Poisson mixture of central chi-square probabilities summed outwards
// from the term at floor(lambda / 2) (Ding 1992).
long double ProbQuiNC(int& fault, long double lambda, long double df, long double x) {
    fault = 0;
    if (isNaN(df) || df <= 0) {
        fault = -1;
        return 0.0L;
    }
    if (isNaN(x) || x < 0) {
        fault = -2;
        return 0.0L;
    }
    if (isNaN(lambda) || lambda < 0) {
        fault = -3;
        return 0.0L;
    }
    if (x == 0) return 0.0L;
    if (std::isinf(x)) return 1.0L;
    constexpr long double errmax = 1e-19L;
    int inner = 0;
    const long double x2 = x / 2.0L;
    const long double L = lambda / 2.0L;
    const long double k = std::floor(L);
    const long double a = df / 2.0L + k;
    long double Gf = IncGammaP(inner, a, x2);
    long double Gb = Gf;
    if (lambda == 0) return Gf;
    long double pf = std::exp(-L + k * std::log(L) - LnGamma(inner, k + 1.0L));
    long double pb = pf;
    long double Tf = std::exp((a - 1.0L) * std::log(x2) - x2 - LnGamma(inner, a));
    long double Tb = Tf * x2 / a;
    long double sum = pf * Gf;
    long double rem = 1.0L - pf;
    long double err = 1.0L;
    for (long i = 1;; ++i) {
        Tf = Tf * x2 / (a + i - 1.0L);
        Gf = Gf - Tf;
        pf = pf * L / (k + i);
        sum = sum + pf * Gf;
        err = rem * Gf;
        rem = rem - pf;
        if (i <= k) {
            Tb = Tb * (a - i + 1.0L) / x2;
            Gb = Gb + Tb;
            pb = pb * (k - i + 1.0L) / L;
            sum = sum + pb * Gb;
            rem = rem - pb;
            err = rem;
        }
        if (err <= errmax || i > 10000 || isNaN(sum)) break;
    }
    // lambda / 2 beyond about 1e6: 10000 terms each way leave Poisson mass
    // out, and the sum is not the probability.
    if (err > 1e-12L) return kNaN;
    // A probability outside [0, 1] can only be rounding in the mixture.
    return std::fmin(std::fmax(sum, 0.0L), 1.0L);
}

} // namespace quenda
