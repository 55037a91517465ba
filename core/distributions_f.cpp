// SPDX-License-Identifier: GPL-3.0-or-later
//
// The F distribution: lower probabilities (series and Peizer-Pratt) and quantiles,
// with the ln Gamma of half-integers they use.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>

namespace quenda {

using namespace distributions_detail;

namespace {

// The incomplete beta ratio by Soper's reduction, exactly as AS 63
// (Majumder & Bhattacharjee 1973): the series runs on the side where it
// converges fast (the direct side when P >= S*y, the complement otherwise).
// Returns P(F <= f) for df1, df2 >= 2 (no guard on f, no clamping).
long double probFSeries(long double df1, long double df2, long double f) {
    const long double P = df2 / 2.0L;
    const long double Q = df1 / 2.0L;
    long double S = P + Q;
    const long double y = df2 / (df1 * f + df2);
    const long double lnB = LnGammaHalf(Q) + LnGammaHalf(P) - LnGammaHalf(S);

    long double x, p, q;
    bool flip;
    if (P >= S * y) {
        // I_y(P, Q) directly; P(F <= f) is its complement.
        x = y;
        p = P;
        q = Q;
        flip = true;
    } else {
        // I_{1-y}(Q, P) is P(F <= f) itself.
        x = 1.0L - y;
        p = Q;
        q = P;
        flip = false;
    }
    const long double cx = 1.0L - x;

    long double term = 1.0L, i = 1.0L, sum = 1.0L;
    long double ns = std::trunc(q + cx * S);
    long double rx = x / cx;
    if (ns == 0) rx = x;
    long double temp = q - i;
    // Once the finite part of Soper's reduction is used up (ns < 0) the terms
    // fall geometrically with a ratio that rises towards x, so what is left
    // after a term t is at most t x / (1 - x). With an odd numerator df and a
    // large denominator df, x is close to 1 and stopping on the size of the
    // term alone (5e-6) leaves far more: ProbF(3, 1000, 1.019) was 2.6e-4
    // off, ProbF(3, 10000, 1.019) 2.2e-3, ProbF(3, 100000, 1.019) 1.7e-2.
    // When the series stops with that bound on the rest above 1e-5 of the
    // sum (the accuracy the F probabilities are documented to have), the sum
    // is taken from the incomplete beta's continued fraction instead.
    // Where the term test alone ensures it (every finite series, x <= 2/3,
    // few denominator df) the series' value stands unchanged.
    const long double tailFactor = x / cx;
    bool converged = false;
    for (long iter = 0; iter < 1000000L; ++iter) {
        term = term * temp * rx / (p + i);
        sum = sum + term;
        if (!std::isfinite(term)) break;
        i = i + 1.0L;
        ns = ns - 1.0L;
        if (ns >= 0) {
            temp = q - i;
            if (ns == 0) rx = x;
        } else {
            temp = S;
            S = S + 1.0L;
        }
        if (std::fabs(term) < 5e-6L && std::fabs(term) < 5e-6L * sum) {
            converged = ns >= 0 || std::fabs(term) * tailFactor <= 1e-5L * std::fabs(sum);
            break;
        }
    }
    if (!converged && std::isfinite(sum) && x > 0 && x < 1) {
        int fault = 0;
        // I_x(p, q) by the continued fraction (IncBeta's second argument is
        // the shape attached to x), carrying the same ln B from Stirling's
        // series as the series' value, so that only the truncation changes.
        const long double ratio = IncBeta(fault, q, p, x);
        const long double lnBExact = LnGamma(fault, p) + LnGamma(fault, q) - LnGamma(fault, p + q);
        if (fault == 0) {
            const long double value = ratio * std::exp(lnBExact - lnB);
            return flip ? 1.0L - value : value;
        }
    }
    const long double value = sum * std::exp(p * std::log(x) + (q - 1.0L) * std::log(cx) - lnB) / p;
    return flip ? 1.0L - value : value;
}

long double probFPPCore(long double df1, long double df2, long double f) {
    if (df1 == 1) return 2.0L * probTReal(df2, std::sqrt(f)) - 1.0L;
    if (df2 == 1) return 2.0L - 2.0L * probTReal(df1, std::sqrt(1.0L / f));
    // Peizer & Pratt (1968) normal approximation to the incomplete beta.
    const long double b = df2 / (df1 * f + df2);
    const long double c = 1.0L - b;
    const long double h = (df1 + df2 - 2.0L) / 2.0L;
    const long double m = (df2 - 1.0L) / 2.0L;
    const long double o = (df1 - 1.0L) / 2.0L;
    const long double d = m + 1.0L / 6.0L - (h + 1.0L / 3.0L) * b +
                          0.04L * (c / df2 - b / df1 + (c + 0.5L) / (df1 + df2));
    const long double w =
        d * std::sqrt((1.0L + c * FuncaoPP(m / (h * b)) + b * FuncaoPP(o / (h * c))) /
                      ((h + 1.0L / 6.0L) * b * c));
    return ProbNormal(w);
}

// Bounded secant-free fallback for the F quantile: bisection on log f
// between two points that bracket p. Used only when the secant iteration of
// QuantilF fails to settle (a non-finite step or no convergence).
long double quantilFBisect(int a, int b, long double c) {
    long double lo = 1e-6L, hi = 1.0L;
    for (int k = 0; k < 200 && ProbF(a, b, lo) > c; ++k)
        lo /= 10.0L;
    for (int k = 0; k < 4000 && ProbF(a, b, hi) < c; ++k)
        hi *= 2.0L;
    for (int k = 0; k < 400; ++k) {
        const long double mid = std::sqrt(lo * hi);
        if (!(mid > lo && mid < hi)) break;
        if (ProbF(a, b, mid) < c)
            lo = mid;
        else
            hi = mid;
        if (hi - lo <= 1e-12L * hi) break;
    }
    return std::sqrt(lo * hi);
}

} // namespace

// x * SerieStirling(x^2) = 1/(12x) - 1/(360x^3) + 1/(1260x^5) - 1/(1680x^7).
long double SerieStirling(long double y) {
    return (1.0L - (1.0L / 30.0L - (1.0L / 105.0L - 1.0L / (140.0L * y)) / y) / y) / (12.0L * y);
}

// ln Gamma by Stirling's series for x > 1, and the two small arguments the
// half-integer callers need (1 and 1/2; the latter as ln 1.77246).
long double LnGammaHalf(long double x) {
    if (x > 1) {
        return (x - 0.5L) * std::log(x) - x + x * SerieStirling(x * x) +
               std::log(std::sqrt(2.0L * kPi));
    }
    if (x == 1) return 0.0L;
    if (x == 0.5L) return std::log(1.77246L);
    return 0.0L;
}

long double ProbF(int df1, int df2, long double f) {
    if (isNaN(f)) return kNaN;
    if (df1 < 1 || df2 < 1) return kNaN;
    if (f < 1e-8L) f = 1e-5L;
    if (df1 == 1 || df2 == 1) return ProbFPP(df1, df2, f);
    long double value = probFSeries(df1, df2, f);
    if (value < 0) value = 0;
    if (value > 1) value = 1;
    return value;
}

long double ProbFRaw(long double df1, long double df2, long double f) {
    if (isNaN(f) || isNaN(df1) || isNaN(df2)) return kNaN;
    if (!(df1 > 0) || !(df2 > 0)) return kNaN;
    if (df1 == 1 || df2 == 1) return ProbFPPRaw(df1, df2, f);
    return probFSeries(df1, df2, f);
}

long double FuncaoPP(long double u) {
    if (u < 1e-9L) return 1.0L;
    if (std::fabs(1.0L - u) < 0.001L) return 0.0L;
    return (1.0L - u * u + 2.0L * u * std::log(u)) / ((1.0L - u) * (1.0L - u));
}

long double ProbFPP(long double df1, long double df2, long double f) {
    if (f <= 0) f = 1e-11L;
    return ProbFPPRaw(df1, df2, f);
}

long double ProbFPPRaw(long double df1, long double df2, long double f) {
    if (isNaN(f) || isNaN(df1) || isNaN(df2)) return kNaN;
    if (!(df1 > 0) || !(df2 > 0)) return kNaN;
    if (std::isinf(f)) return f > 0 ? 1.0L : kNaN;
    return probFPPCore(df1, df2, f);
}

// Closed-form F quantile from the cube-root normal approximation (with a
// small-denominator correction of the normal deviate). At p = 1/2 the
// radicand vanishes in exact arithmetic, but rounding leaves a tiny number of
// either sign (its square root would be NaN or 1e-9 off); it is taken as 0
// there, giving the median (1 - A)^3 / (1 - B)^3, and a negative one
// elsewhere is taken as 0 too.
long double QuantilFAprox(long double df1, long double df2, long double p) {
    long double z = QuantilNormal(p);
    if (df2 <= 3) {
        const long double u = z / std::pow(df2, 0.75L);
        z = z * (1.1581L - 0.229L * u - 0.0042L * u * u - 0.0027L * u * u * u);
    }
    const long double A = 2.0L / (9.0L * df1);
    const long double B = 2.0L / (9.0L * df2);
    const long double g = -(1.0L - A) * (1.0L - B);
    const long double k = (1.0L - B) * (1.0L - B) - B * z * z;
    long double radicand = g * g - k * ((1.0L - A) * (1.0L - A) - A * z * z);
    if (radicand < 0 || z == 0) radicand = 0;
    const long double y = (std::sqrt(radicand) - g) / k;
    return y * y * y;
}

// F quantile: through the t quantile when a df is 1, otherwise secant steps
// on ProbF from two closed-form starting points, on the orientation where
// the quantile is at least the median. The closed form is only the start,
// for every p: alone it is far off in the upper tail with few denominator df.
long double QuantilF(int df1, int df2, long double p) {
    if (isNaN(p)) return kNaN;
    if (df1 < 1 || df2 < 1) return kNaN;
    if (p <= 0) return 0.0L;
    if (p >= 1) return kInf;
    if (df1 == 1) {
        const long double t = apinvte(df2, (p + 1.0L) / 2.0L);
        return t * t;
    }
    if (df2 == 1) {
        const long double t = apinvte(df1, (2.0L - p) / 2.0L);
        return 1.0L / (t * t);
    }
    const bool upper = p >= 0.5L;
    const int a = upper ? df1 : df2;
    const int b = upper ? df2 : df1;
    const long double c = upper ? p : 1.0L - p;

    long double e = QuantilFAprox(a, b, c);
    long double f = QuantilFAprox(a, b, (c + 1.0L) / 2.0L);
    if (!(e > 0) || !std::isfinite(e)) e = 1.0L;
    if (!(f > 0) || !std::isfinite(f) || f == e) f = e * 2.0L;
    long double ge = ProbF(a, b, e);
    long double l = e;
    bool settled = false;
    for (int it = 0; it < 1000; ++it) {
        const long double gf = ProbF(a, b, f);
        const long double d = f - e;
        if (gf == ge) break;
        l = e + (c - ge) * d / (gf - ge);
        if (!std::isfinite(l)) break;
        if (l < 0) l = 0.001L;
        e = f;
        ge = gf;
        f = l;
        if (std::fabs(d) < 1e-4L) {
            settled = true;
            break;
        }
    }
    // The secant can also settle on its own guard: for an extreme p (say
    // 1e-6 from either end) its first step overshoots below 0, it restarts
    // at 0.001 and may stop there with |d| < 1e-4; QuantilF(10, 10, 0.999999)
    // came out 0.001 for the exact 40.02. An answer whose probability misses
    // p by more than 1 % of the upper tail is therefore found again by
    // bisection; the ordinary answers (within about 1e-6 of p) stand.
    if (settled && !(std::fabs(ProbF(a, b, l) - c) <= 1e-2L * (1.0L - c))) settled = false;
    if (!settled) l = quantilFBisect(a, b, c);
    return upper ? l : 1.0L / l;
}

} // namespace quenda
