// SPDX-License-Identifier: GPL-3.0-or-later
//
// Distribution functions. See distributions.h for the design note and the
// literature behind each algorithm.
//
// Conventions of this file:
//  - Every computation is in long double (80-bit x87, 64-bit mantissa).
//  - Arguments outside a function's domain give its fault code when it has one
//    and a quiet NaN when it has none; a NaN argument propagates as NaN.
//  - Every loop has a bound, so no argument (NaN, infinity, huge, negative)
//    can hang the program. The bounds are far above what any valid argument
//    needs, so they never change a result that converges.
#include "core/distributions.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quenda {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kLn2 = 0.69314718056L;            // as printed in AS 91
constexpr long double kLnSqrt2Pi = 0.9189385332046727L; // as in the Lanczos form used
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

bool isNaN(long double x) {
    return std::isnan(x);
}

// Upper tail 1 - Phi(x), computed as Phi(-x) so that a tiny tail keeps its
// relative accuracy (the two agree to within one unit in 1e-19).
long double upperNormal(long double x) {
    return ProbNormal(-x);
}

// The two diagnostic texts of the t quantile on a probability outside [0, 1].
// They go to standard error; the function then returns 0 to its caller.
long double tQuantileOutOfRange(long double p) {
    std::fprintf(stderr, "probabilidade em apinvte %s\n",
                 p < 0 ? "menor que zero " : "maior que 1 ");
    return 0.0L;
}

// Student t lower probability for a real number of degrees of freedom: the
// closed forms for exactly 1 to 4 df, Hill's normalizing transformation
// (Hill 1970, CACM algorithm 395) otherwise.
long double probTReal(long double df, long double t) {
    if (isNaN(df) || isNaN(t)) return kNaN;
    if (!(df > 0)) return kNaN;
    const long double t2 = t * t;
    if (std::isinf(t2)) return t > 0 ? 1.0L : 0.0L;
    if (df == 1) return std::atan(t) / kPi + 0.5L;
    if (df == 2) return t / (2.0L * std::sqrt(t2 + 2.0L)) + 0.5L;
    if (df == 3)
        return (std::atan(t / 1.7320508076L) + 1.7320508076L * t / (t2 + 3.0L)) / kPi + 0.5L;
    if (df == 4) return (t / 2.0L) * (1.0L + 2.0L / (t2 + 4.0L)) / std::sqrt(t2 + 4.0L) + 0.5L;

    long double y = t2 / df;
    const long double a = df - 0.5L;
    const long double b = 48.0L * a * a;
    if (y >= 0.04L)
        y = a * std::log1p(y);
    else
        y = a * y * (1.0L + y * (-0.5L + y * (1.0L - 0.75L * y) / 3.0L));
    const long double z =
        std::sqrt(y) *
        (1.0L +
         (y + 3.0L - (((0.4L * y + 3.3L) * y + 24.0L) * y + 85.5L) / (0.8L * y * y + 100.0L + b)) /
             b);
    return t >= 0 ? ProbNormal(z) : ProbNormal(-z);
}

// Hill's inverse of the t distribution (Hill 1970, CACM algorithm 396) with
// the constants this program has always used (2700 in c, no factor 0.3 in the
// small-df correction, switch at a + 0.25). n may be fractional.
long double hillInverse(long double n, long double p) {
    const long double a = 1.0L / (n - 0.5L);
    const long double b = 48.0L / (a * a);
    long double c = ((2700.0L * a / b - 98.0L) * a - 16.0L) * a + 96.36L;
    const long double d = ((94.5L / (b + c) - 3.0L) / b + 1.0L) * std::sqrt(a * kPi / 2.0L) * n;
    long double x = 2.0L * d * (1.0L - p);
    long double y = std::exp(2.0L * std::log(x) / n);
    if (y > a + 0.25L) {
        x = QuantilNormal(p);
        y = x * x;
        if (n < 5) c = c + (n - 4.5L) * (x + 0.6L);
        c = (((0.05L * d * x - 5.0L) * x - 7.0L) * x - 2.0L) * x + b + c;
        y = (((((0.4L * y + 6.3L) * y + 36.0L) * y + 94.5L) / c - y - 3.0L) / b + 1.0L) * x;
        y = a * y * y;
        if (y > 0.002L)
            y = std::exp(y) - 1.0L;
        else
            y = y + y * y / 2.0L;
    } else {
        y = ((y / (3.0L * (n + 2.0L) * ((n + 6.0L) / (n * y) - 0.089L * d - 0.822L)) +
              y / (2.0L * n + 8.0L)) -
             1.0L) *
                (n + 1.0L) / (n + 2.0L) +
            1.0L / y;
    }
    const long double t = std::sqrt(n * y);
    return p < 0.5L ? -t : t;
}

// The t quantile shared by apinvte (integer df) and apinvteReal: the closed
// forms for exactly 1 and 2 df, Hill's inverse otherwise.
long double tQuantile(long double df, long double p) {
    if (isNaN(p) || isNaN(df)) return kNaN;
    if (p < 0 || p > 1) return tQuantileOutOfRange(p);
    if (p == 0) return -1e10L;
    if (p == 1) return 1e10L;
    if (!(df > 0)) return kNaN;
    if (df == 1) return -std::cos(kPi * p) / std::sin(kPi * p);
    if (df == 2) {
        const long double s = 1.0L / (2.0L * p * (1.0L - p)) - 2.0L;
        const long double r = std::sqrt(s);
        return p >= 0.5L ? r : -r;
    }
    return hillInverse(df, p);
}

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

// Bisection of a bracket lo < hi with cdf(lo) < p <= cdf(hi), on the log
// scale while both ends have one sign and are far apart, to the last bits.
template <class Cdf>
long double bisect(const Cdf& cdf, long double p, long double lo, long double hi) {
    for (int it = 0; it < 3000; ++it) {
        long double mid;
        if (lo > 0 && hi > 4 * lo)
            mid = std::sqrt(lo * hi);
        else if (hi < 0 && lo < 4 * hi)
            mid = -std::sqrt(lo * hi);
        else
            mid = lo + (hi - lo) / 2;
        if (!(mid > lo && mid < hi)) break;
        if (cdf(mid) < p)
            lo = mid;
        else
            hi = mid;
        if (hi - lo <= 4e-19L * std::fmax(std::fabs(lo), std::fabs(hi))) break;
    }
    return lo + (hi - lo) / 2;
}

// The search shared by QuantilGama and QuantilTNC: a secant step between the
// best point below p (f, with value h) and the newest point e, until the
// lower point matches p to 5e-19 or the step budget runs out. The search
// starts from the bracket f < e and returns its last secant point.
//
// Its tests are absolute (a step is a secant only while the two values differ
// by more than 1e-14), so for a small p (the gamma quantile at 1e-10, or a
// shape near 0) it can halve between points that are all below the quantile
// and end far from it: QuantilQuiGama(1e-10, 3) came out 6.7e-10 for the
// exact 5.21e-7, and QuantilQuiGama(0.3, 0.2) 1e-5 off in probability. When the answer misses p by
// more than 1e-10 of the smaller tail it is replaced by bisection of the starting bracket; every
// answer the search does find is kept as it is.
template <class Cdf>
long double secantSearch(const Cdf& cdf, long double p, long double e, long double f, long double h,
                         int steps) {
    const long double lo = f, hi = e;
    long double x = e;
    for (int it = 0; it < steps; ++it) {
        const long double m = cdf(e);
        const long double o = (m - p) - (h - p);
        if (std::fabs(o) > 1e-14L)
            x = (f * (m - p) - e * (h - p)) / o;
        else
            x = (e + f) / 2.0L;
        if (std::fabs(m - p) <= std::fabs(h - p) && p >= m) {
            h = m;
            f = e;
        }
        if (std::fabs(h - p) < 5e-19L) break;
        e = x;
    }
    const long double miss = std::fabs(cdf(x) - p);
    if (miss <= 1e-10L * std::fmin(p, 1.0L - p) && x >= lo && x <= hi) return x;
    if (!(lo < hi)) return x;
    return bisect(cdf, p, lo, hi);
}

} // namespace

// ---------------------------------------------------------------- normal

// Hart's rational approximation (Hart et al. 1968, 5666) with West's
// continued fraction for the far tail (West 2005); the switch point is 7.071.
long double ProbNormal(long double z) {
    if (isNaN(z)) return kNaN;
    const long double a = std::fabs(z);
    if (a > 37) return z > 0 ? 1.0L : 0.0L;
    const long double e = std::exp(-a * a / 2.0L);
    long double tail;
    if (a < 7.071L) {
        const long double n =
            ((((((0.03526249659989109L * a + 0.7003830644436881L) * a + 6.37396220353165L) * a +
                33.912866078383L) *
                   a +
               112.0792914978709L) *
                  a +
              221.2135961699311L) *
                 a +
             220.2068679123761L);
        const long double d =
            (((((((0.08838834764831844L * a + 1.755667163182642L) * a + 16.06417757920695L) * a +
                 86.78073220294608L) *
                    a +
                296.5642487796737L) *
                   a +
               637.3336333788311L) *
                  a +
              793.8265125199484L) *
                 a +
             440.4137358247522L);
        tail = e * n / d;
    } else {
        tail = e / 2.506628274631001L /
               (a + 1.0L / (a + 2.0L / (a + 3.0L / (a + 4.0L / (a + 0.65L)))));
    }
    return z < 0 ? tail : 1.0L - tail;
}

// AS 241, PPND16 (Wichura 1988): about 1e-16 relative.
long double QuantilNormal(long double p) {
    if (isNaN(p)) return kNaN;
    const long double q = p - 0.5L;
    if (std::fabs(q) <= 0.425L) {
        const long double r = 0.180625L - q * q;
        return q *
               (((((((2.5090809287301226727e+3L * r + 3.3430575583588128105e+4L) * r +
                     6.7265770927008700853e+4L) *
                        r +
                    4.5921953931549871457e+4L) *
                       r +
                   1.3731693765509461125e+4L) *
                      r +
                  1.9715909503065514427e+3L) *
                     r +
                 1.3314166789178437745e+2L) *
                    r +
                3.3871328727963666080e0L) /
               (((((((5.2264952788528545610e+3L * r + 2.8729085735721942674e+4L) * r +
                     3.9307895800092710610e+4L) *
                        r +
                    2.1213794301586595867e+4L) *
                       r +
                   5.3941960214247511077e+3L) *
                      r +
                  6.8718700749205790830e+2L) *
                     r +
                 4.2313330701600911252e+1L) *
                    r +
                1.0L);
    }
    long double r = q < 0 ? p : 1.0L - p;
    if (r <= 0) return 0.0L;
    r = std::sqrt(-std::log(r));
    long double value;
    if (r <= 5.0L) {
        r -= 1.6L;
        value = (((((((7.74545014278341407640e-4L * r + 2.27238449892691845833e-2L) * r +
                      2.41780725177450611770e-1L) *
                         r +
                     1.27045825245236838258e0L) *
                        r +
                    3.64784832476320460504e0L) *
                       r +
                   5.76949722146069140550e0L) *
                      r +
                  4.63033784615654529590e0L) *
                     r +
                 1.42343711074968357734e0L) /
                (((((((1.05075007164441684324e-9L * r + 5.47593808499534494600e-4L) * r +
                      1.51986665636164571966e-2L) *
                         r +
                     1.48103976427480074590e-1L) *
                        r +
                    6.89767334985100004550e-1L) *
                       r +
                   1.67638483018380384940e0L) *
                      r +
                  2.05319162663775882187e0L) *
                     r +
                 1.0L);
    } else {
        r -= 5.0L;
        value = (((((((2.01033439929228813265e-7L * r + 2.71155556874348757815e-5L) * r +
                      1.24266094738807843860e-3L) *
                         r +
                     2.65321895265761230930e-2L) *
                        r +
                    2.96560571828504891230e-1L) *
                       r +
                   1.78482653991729133580e0L) *
                      r +
                  5.46378491116411436990e0L) *
                     r +
                 6.65790464350110377720e0L) /
                (((((((2.04426310338993978564e-15L * r + 1.42151175831644588870e-7L) * r +
                      1.84631831751005468180e-5L) *
                         r +
                     7.86869131145613259100e-4L) *
                        r +
                    1.48753612908506148525e-2L) *
                       r +
                   1.36929880922735805310e-1L) *
                      r +
                  5.99832206555887937690e-1L) *
                     r +
                 1.0L);
    }
    return q < 0 ? -value : value;
}

// ---------------------------------------------------------------- Student t

long double ProbT(int df, long double t) {
    return probTReal(static_cast<long double>(df), t);
}

long double apinvte(int df, long double p) {
    return tQuantile(static_cast<long double>(df), p);
}

long double apinvteNoHalt(int df, long double p) {
    return tQuantile(static_cast<long double>(df), p);
}

// Fractional df (Satterthwaite): the closed forms only for exactly 1 or 2 df;
// Hill's inverse with the real df otherwise.
long double apinvteReal(long double p, long double df) {
    return tQuantile(df, p);
}

// ---------------------------------------------------------------- F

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

// ---------------------------------------------------------------- chi-square and gamma

long double QuantilQuiWH(long double p, long double df) {
    const long double z = QuantilNormal(p);
    const long double w = 2.0L / (9.0L * df);
    const long double e = z * std::sqrt(w) + 1.0L - w;
    if (e < 0) return 0.0L;
    return df * e * e * e;
}

// Lower regularized incomplete gamma P(a, x) given g = ln Gamma(a): the
// power series below the mode, Legendre's continued fraction above it; both
// to 5e-7, the accuracy AS 91 asks of it.
long double IncGammaLow(long double g, long double a, long double x) {
    if (isNaN(g) || isNaN(a) || isNaN(x) || !(a > 0)) return kNaN;
    if (!(x > 0)) return 0.0L;
    if (std::isinf(x)) return 1.0L;
    if (x <= 1 || x < a) {
        long double term = x / (a + 1.0L);
        long double s = 1.0L + term;
        long double i = 1.0L;
        for (int it = 0; it < 1000000 && !(term < 5e-7L) && std::isfinite(s); ++it) {
            i = i + 1.0L;
            term = term * x / (a + i);
            s = s + term;
        }
        return std::exp(a * std::log(x) - x - g) * s / a;
    }
    long double A0 = 0.0L, A1 = 1.0L, B0 = 1.0L, B1 = x;
    long double previous = 1.0L / x;
    long double r = previous;
    for (int i = 2; i < 100000; ++i) {
        long double num, den;
        if (i % 2 == 0) {
            num = i / 2 - a;
            den = 1.0L;
        } else {
            num = (i - 1) / 2;
            den = x;
        }
        const long double An = A0 * num + A1 * den;
        const long double Bn = B1 * den + B0 * num;
        A0 = A1;
        A1 = An;
        B0 = B1;
        B1 = Bn;
        if (std::fabs(B1) > 1e4000L) { // keep the recurrences in range; ratios are unchanged
            A0 /= 1e4000L;
            A1 /= 1e4000L;
            B0 /= 1e4000L;
            B1 /= 1e4000L;
        }
        if (B1 == 0) continue;
        r = A1 / B1;
        if (!std::isfinite(r)) break;
        if (std::fabs(r / previous - 1.0L) <= 5e-7L) break;
        previous = r;
    }
    return 1.0L - std::exp(a * std::log(x) - x - g) * r;
}

// AS 91 (Best & Roberts 1975): seventh-order Taylor steps on the incomplete
// gamma from the cube-root (or small-p) starting value, to 5e-7 relative.
long double QuantilQui(int df, long double p) {
    if (isNaN(p)) return kNaN;
    if (p < 2e-6L) return 0.0L;
    if (p > 0.999998L) return 1e10L;
    if (df < 1) return kNaN;
    const long double xx = df / 2.0L;
    const long double c = xx - 1.0L;
    const long double g = LnGammaHalf(xx);

    long double ch;
    if (df < -1.24L * std::log(p)) {
        ch = std::exp(std::log(p * xx * std::exp(g + xx * kLn2)) / xx);
    } else {
        ch = QuantilQuiWH(p, df);
        if (ch >= 4.0L * df + 6.0L) ch = -2.0L * (std::log(1.0L - p) - c * std::log(ch / 2.0L) + g);
    }
    if (ch < 5e-7L) return ch;

    for (int it = 0; it < 1000; ++it) {
        const long double q = ch;
        const long double p1 = ch / 2.0L;
        const long double p2 = p - IncGammaLow(g, xx, p1);
        const long double t = p2 * std::exp(xx * kLn2 + g + p1 - c * std::log(ch));
        const long double b = t / ch;
        const long double a = t / 2.0L - b * c;
        const long double s1 =
            (210.0L + a * (140.0L + a * (105.0L + a * (84.0L + a * (70.0L + 60.0L * a))))) / 420.0L;
        const long double s2 =
            (420.0L + a * (735.0L + a * (966.0L + a * (1141.0L + 1278.0L * a)))) / 2520.0L;
        const long double s3 = (210.0L + a * (462.0L + a * (707.0L + 932.0L * a))) / 2520.0L;
        const long double s4 =
            (252.0L + a * (672.0L + 1182.0L * a) + c * (294.0L + a * (889.0L + 1740.0L * a))) /
            5040.0L;
        const long double s5 = (84.0L + 264.0L * a + c * (175.0L + 606.0L * a)) / 2520.0L;
        const long double s6 = (120.0L + c * (346.0L + 127.0L * c)) / 5040.0L;
        ch = q + t * (1.0L + t * s1 / 2.0L -
                      b * c * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))));
        // A step out of the positive axis (or to a non-number) cannot be
        // improved on; keep the last good point.
        if (!(ch > 0) || !std::isfinite(ch)) return q;
        if (std::fabs(q / ch - 1.0L) <= 5e-7L) break;
    }
    return ch;
}

// Chi-square lower probability for real df: the gamma series for df < 11,
// Peizer & Pratt's normal approximation above.
long double ProbQuiPP(long double x, long double df) {
    if (isNaN(x) || isNaN(df)) return kNaN;
    if (!(df > 0)) return kNaN;
    if (!(x > 0)) return 0.0L;
    if (std::isinf(x)) return 1.0L;
    const long double e = df / 2.0L;
    const long double f = x / 2.0L;
    if (df < 11) {
        long double h = 1.0L, s = 1.0L;
        for (long k = 1; k < 10000000L; ++k) {
            h = h * f / (e + k);
            s = s + h;
            if (h / s <= 5e-7L || !std::isfinite(s)) break;
        }
        const long double o = e + 2.0L;
        const long double value = std::exp(o + e * std::log(f) - o * SerieStirling(o * o) -
                                           (o - 0.5L) * std::log(o) - f) *
                                  (e + 1.0L) * s * 0.3989422804L;
        // So far beyond the mean that the series overflows: the probability
        // is 1 to every digit. With df near 0 the Stirling form of
        // Gamma(df/2 + 2) can carry the value a hair past 1.
        if (!std::isfinite(value)) return 1.0L;
        return std::fmin(value, 1.0L);
    }
    return ProbNormal((x - df + 2.0L / 3.0L - 0.08L / df) *
                      std::sqrt((1.0L + FuncaoPP((df - 1.0L) / x)) / (2.0L * x)));
}

// Lanczos (g = 7, nine coefficients).
long double LnGamma(int& fault, long double x) {
    fault = 0;
    if (isNaN(x) || x <= 0) {
        fault = 1;
        return 0.0L;
    }
    if (std::isinf(x)) return kInf;
    static constexpr long double c[9] = {
        0.9999999999995183L,  676.5203681218835L,     -1259.139216722289L,
        771.3234287757674L,   -176.6150291498386L,    12.50734324009056L,
        -0.1385710331296526L, 9.934937113930748e-06L, 1.659470187408462e-07L};
    long double A = c[0];
    for (int k = 2; k <= 9; ++k)
        A += c[k - 1] / (x + k - 2);
    return std::log(A) + kLnSqrt2Pi - (x + 6.5L) + (x - 0.5L) * std::log(x + 6.5L);
}

// AS 239 (Shea 1988) with tolerance 1e-14, the normal approximation above
// a = 5000 and saturation above x = 1e18.
long double IncGammaP(int& fault, long double a, long double x) {
    fault = 0;
    if (isNaN(a) || isNaN(x) || a <= 0 || x < 0) {
        fault = 1;
        return 0.0L;
    }
    if (x == 0) return 0.0L;
    if (a > 5000) {
        return ProbNormal(3.0L * std::sqrt(a) * (std::cbrt(x / a) + 1.0L / (9.0L * a) - 1.0L));
    }
    if (x > 1e18L) return 1.0L;
    int lgFault = 0;
    if (x <= 1 || x < a) {
        const long double arg = a * std::log(x) - x - LnGamma(lgFault, a + 1.0L);
        long double c = 1.0L, sum = 1.0L, an = a;
        for (int n = 0; n < 1000000; ++n) {
            an += 1.0L;
            c = c * x / an;
            sum += c;
            if (c <= 1e-14L) break;
        }
        const long double ex = arg + std::log(sum);
        if (ex < -88) return 0.0L;
        // For shapes near 0 the rounding of the prefactor can step past 1.
        return std::fmin(std::exp(ex), 1.0L);
    }
    const long double arg = a * std::log(x) - x - LnGamma(lgFault, a);
    long double a1 = 1.0L - a;
    long double b = a1 + x + 1.0L;
    long double term = 0.0L;
    long double pn1 = 1.0L, pn2 = x, pn3 = x + 1.0L, pn4 = x * b;
    long double value = pn3 / pn4;
    for (int it = 0; it < 1000000; ++it) {
        a1 += 1.0L;
        b += 2.0L;
        term += 1.0L;
        const long double an = a1 * term;
        const long double pn5 = b * pn3 - an * pn1;
        const long double pn6 = b * pn4 - an * pn2;
        if (pn6 != 0) {
            const long double rn = pn5 / pn6;
            if (std::fabs(value - rn) <= std::fmin(1e-14L, 1e-14L * rn)) {
                value = rn;
                break;
            }
            value = rn;
        }
        pn1 = pn3;
        pn2 = pn4;
        pn3 = pn5;
        pn4 = pn6;
        if (std::fabs(pn6) >= 1e37L) {
            pn1 /= 1e37L;
            pn2 /= 1e37L;
            pn3 /= 1e37L;
            pn4 /= 1e37L;
        }
    }
    const long double ex = arg + std::log(value);
    const long double result = ex >= -88 ? 1.0L - std::exp(ex) : 1.0L;
    // For shapes near 0 the rounding of the prefactor can step past 1.
    return result < 0 ? 0.0L : result;
}

long double ProbGamaEscala(long double s, long double a, long double x) {
    if (isNaN(s) || isNaN(a) || isNaN(x)) return kNaN;
    if (!(x > 0)) return 0.0L;
    int fault = 0;
    return IncGammaP(fault, a, x / s);
}

long double ProbPoisson(int k, long double lambda) {
    if (isNaN(lambda)) return kNaN;
    if (!(lambda > 0) || k < 0) return 0.0L;
    int fault = 0;
    return 1.0L - IncGammaP(fault, static_cast<long double>(k) + 1.0L, lambda);
}

// Gamma quantile: the grid point e = 0.1 k where the probability first
// reaches p brackets the quantile with its neighbour f below; secant steps
// from that bracket follow. The grid point is the one a walk upwards in steps
// of 0.1 stops at, found here by doubling and bisection on k, so that a
// quantile of 1e5 or 1e300 costs a few dozen evaluations instead of a walk.
long double QuantilGama(int& fault, long double s, long double a, long double p) {
    fault = 0;
    if (isNaN(s) || isNaN(a) || !(a > 0) || !(s > 0) || std::isinf(a) || std::isinf(s)) {
        fault = 1;
        return 0.0L;
    }
    if (std::fabs(p) < 1e-19L) return 0.0L;
    if (isNaN(p) || p < 0 || p >= 1) {
        fault = 1;
        return 0.0L;
    }
    const auto G = [&](long double k) { return ProbGamaEscala(s, a, 0.1L * k); };
    // Smallest k >= 1 with G(k) >= p: double an upper index, then bisect.
    long double lo = 0.0L, hi = 1.0L; // G(lo) < p (or lo = 0), G(hi) >= p once found
    while (G(hi) < p && hi < 1e4000L) {
        lo = hi;
        hi *= 2.0L;
    }
    while (hi - lo > 1.0L) {
        const long double mid = std::floor((lo + hi) / 2.0L);
        if (mid <= lo || mid >= hi) break;
        if (G(mid) < p)
            lo = mid;
        else
            hi = mid;
    }
    long double e = 0.1L * hi, f = 0.1L * (hi - 1.0L);
    if (G(hi) == p) { // the walk steps once more past an exact hit
        f = e;
        e = 0.1L * (hi + 1.0L);
    }
    const long double h = ProbGamaEscala(s, a, f);
    return secantSearch([&](long double x) { return ProbGamaEscala(s, a, x); }, p, e, f, h, 99);
}

long double QuantilQuiGama(int& fault, long double p, long double df) {
    fault = 0;
    if (isNaN(df) || df <= 0 || std::isinf(df)) {
        fault = -1;
        return 0.0L;
    }
    if (isNaN(p) || p < 0 || p >= 1) {
        fault = -2;
        return 0.0L;
    }
    if (p == 0) return 0.0L;
    int inner = 0;
    const long double x = QuantilGama(inner, 0.5L, df / 2.0L, p);
    return 4.0L * x;
}

// ---------------------------------------------------------------- beta and binomial

// Continued fraction of the incomplete beta (the modified Lentz method):
// tiny denominators replaced by 1e-30, to |delta - 1| < 3e-17 or 10000 steps.
long double FracContBeta(long double p, long double q, long double x) {
    constexpr long double tiny = 1e-30L;
    const long double qab = p + q, qap = p + 1.0L, qam = p - 1.0L;
    long double c = 1.0L;
    long double d = 1.0L - qab * x / qap;
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0L / d;
    long double h = d;
    for (int m = 1; m <= 10000; ++m) {
        const long double m2 = 2.0L * m;
        long double aa = m * (q - m) * x / ((qam + m2) * (p + m2));
        d = 1.0L + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0L + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0L / d;
        h *= d * c;
        aa = -(p + m) * (qab + m) * x / ((p + m2) * (qap + m2));
        d = 1.0L + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0L + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0L / d;
        const long double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0L) < 3e-17L) break;
        if (!std::isfinite(h)) break;
    }
    return h;
}

long double IncBeta(int& fault, long double a, long double b, long double x) {
    fault = 0;
    if (isNaN(a) || isNaN(b) || isNaN(x) || x < 0 || x > 1 || !(a > 0) || !(b > 0)) {
        fault = 1;
        return 0.0L;
    }
    int lg = 0;
    long double bt = 0.0L;
    if (x != 0 && x != 1) {
        bt = std::exp(LnGamma(lg, a + b) - LnGamma(lg, b) - LnGamma(lg, a) + b * std::log(x) +
                      a * std::log(1.0L - x));
    }
    if (x < (b + 1.0L) / (a + b + 2.0L)) return bt * FracContBeta(b, a, x) / b;
    return 1.0L - bt * FracContBeta(a, b, 1.0L - x) / a;
}

long double ProbBinomial(int& fault, long double p, int n, int k) {
    fault = 0;
    if (isNaN(p) || n <= 0 || p <= 0 || p >= 1) {
        fault = 1;
        return 0.0L;
    }
    if (k < 0) return 0.0L;
    if (k >= n) return 1.0L;
    int inner = 0;
    return 1.0L -
           IncBeta(inner, static_cast<long double>(n) - k, static_cast<long double>(k) + 1.0L, p);
}

// ---------------------------------------------------------------- noncentral t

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

// ---------------------------------------------------------------- noncentral chi-square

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

// ---------------------------------------------------------------- studentized range

// AS 190 (Lund & Lund 1983), prtrng: Gauss-Hermite-like quadrature over the
// normal variable (rows gk, spaced g apart around ln(r)/2) and over the chi
// variable (nodes q*exp(h*j)), truncated when terms fall below pcutj/pcutk.
long double ProbAmplitudeEst(int& fault, long double r, long double v, long double q) {
    constexpr long double step = 0.45L, vmax = 1e6L;
    constexpr long double cv1 = 0.193064705L, cv2 = 0.293525326L, cvmax = 0.39894228L;
    constexpr long double cv[4] = {0.318309886L, -0.00268132716L, 0.00347222222L, 0.0833333333L};
    constexpr int jmin = 3, jmax = 15, kmin = 7, kmax = 15;

    fault = 0;
    if (isNaN(r) || isNaN(v) || v < 1 || r < 2) {
        fault = 1;
        return 0.0L;
    }
    if (isNaN(q)) return kNaN;
    if (q <= 0) return 0.0L;
    const long double pcutj = v <= 7 ? 3e-7L : 3e-5L;
    const long double pcutk = v <= 7 ? 1e-5L : 1e-4L;

    const long double g = step * std::pow(r, -0.2L);
    const long double gmid = std::log(r) / 2.0L;
    const long double r1 = r - 1.0L;
    long double c = std::log(r * g * cvmax);
    long double h = 0.0L;
    if (v <= vmax) {
        h = step / std::sqrt(v);
        const long double vh = v / 2.0L;
        long double cprime;
        if (v == 1)
            cprime = cv1;
        else if (v == 2)
            cprime = cv2;
        else
            cprime = std::sqrt(vh) * cv[0] / (1.0L + ((cv[1] / vh + cv[2]) / vh + cv[3]) / vh);
        c = std::log(cprime * r * g * h);
    }

    // Node caches, indexed from 1 as in the published algorithm: abscissae
    // qw and log-weights vw of the chi nodes, the first sweep in 1..15 and
    // the second in 16..30; a non-positive qw marks a node not yet computed
    // in this evaluation.
    long double qw[61], vw[61];
    long double gstep = g;
    qw[1] = -1.0L;
    qw[jmax + 1] = -1.0L;
    long double pk1 = 1.0L, pk2 = 1.0L, sum = 0.0L;

    for (int k = 1; k <= kmax; ++k) {
        gstep = gstep - g;
        do {
            gstep = -gstep;
            const long double gk = gmid + gstep;
            long double pk = 0.0L;
            if (!(pk2 <= pcutk && k > kmin)) {
                const long double w0 = c - gk * gk / 2.0L;
                const long double pz = upperNormal(gk);
                long double x = upperNormal(gk - q) - pz;
                if (x > 0) {
                    const long double ex = w0 + r1 * std::log(x);
                    if (ex >= -80) pk = std::exp(ex);
                }
                if (v <= vmax) {
                    for (int jump = 0;; jump = jmax) {
                        for (int j = 1; j <= jmax; ++j) {
                            const int jj = j + jump;
                            if (qw[jj] <= 0) {
                                const long double hj = h * j;
                                if (j < jmax) qw[jj + 1] = -1.0L;
                                const long double ehj = std::exp(hj);
                                qw[jj] = q * ehj;
                                vw[jj] = v * (hj + 0.5L - ehj * ehj / 2.0L);
                            }
                            long double pj = 0.0L;
                            x = upperNormal(gk - qw[jj]) - pz;
                            if (x > 0) {
                                const long double ex = w0 + vw[jj] + r1 * std::log(x);
                                if (ex >= -80) pj = std::exp(ex);
                            }
                            pk = pk + pj;
                            if (pj <= pcutj && (jj > jmin || k > kmin)) break;
                        }
                        h = -h;
                        if (h > 0) break;
                    }
                }
            }
            sum = sum + pk;
            if (k > kmin && pk <= pcutk && pk1 <= pcutk) return sum;
            pk2 = pk1;
            pk1 = pk;
        } while (gstep > 0);
    }
    return sum;
}

// AS 190, qtrng0: starting value for the quantile.
long double QuantilAmplitudeEst0(long double r, long double v, long double p) {
    long double t = QuantilNormal(p / 2.0L + 0.5L);
    if (v < 120) t = t + (t * t * t + t) / (4.0L * v);
    long double q = 0.8843L - 0.2368L * t;
    if (v < 120) q = q - 1.214L / v + 1.208L * t / v;
    return t * (q * std::log(r - 1.0L) + 1.4142L);
}

// AS 190, qtrng: bracket the quantile by steps of 0.4, then secant steps
// (at most 17), ending once the error at the retained lower point is below
// 5e-4.
long double QuantilAmplitudeEst(int& fault, long double r, long double v, long double p) {
    fault = 0;
    if (isNaN(r) || isNaN(v) || isNaN(p) || v < 1 || r < 2 || p <= 0 || p >= 1) {
        fault = 1;
        return 0.0L;
    }
    if (r == 2) return std::sqrt(2.0L) * apinvteReal(p / 2.0L + 0.5L, std::trunc(v));

    int inner = 0;
    const auto prob = [&](long double q) {
        int f = 0;
        const long double value = ProbAmplitudeEst(f, r, v, q);
        if (f != 0) inner = f;
        return value;
    };

    long double q1 = QuantilAmplitudeEst0(r, v, p);
    long double p1 = 0.0L;
    for (int it = 0; it < 10000; ++it) {
        p1 = prob(q1);
        if (p1 < p) break;
        if (q1 == 0.1L || q1 < 0.1L) {
            // Already at the smallest point of the 0.4 grid and still not
            // below p (a very small p): keep halving towards 0.
            q1 = q1 / 2.0L;
            continue;
        }
        q1 = q1 - 0.4L;
        if (q1 < 0) q1 = 0.1L;
    }
    if (inner != 0) {
        fault = 9;
        return 0.0L;
    }
    long double q2 = q1 + 0.5L;
    long double p2 = 0.0L;
    // The quadrature truncates its tails (pcutj, pcutk), so its probability
    // levels off a little below 1 (near 1 - 2e-4 for v > 7). A p above that
    // level cannot be bracketed: once the probability has stopped growing for
    // a run of steps, report it instead of stepping on for ever.
    long double best = -1.0L;
    int stalled = 0;
    bool bracketed = false;
    for (int it = 0; it < 20000 && stalled < 25; ++it) {
        p2 = prob(q2);
        if (p2 > p) {
            bracketed = true;
            break;
        }
        if (p2 > best) {
            best = p2;
            stalled = 0;
        } else {
            ++stalled;
        }
        q2 = q2 + 0.4L;
        if (q2 < 0) q2 = 1.0L;
    }
    if (inner == 0 && !bracketed) {
        fault = 2;
        return 0.0L;
    }
    if (q2 < q1) q2 = q1 + 0.01L;
    if (inner != 0) {
        fault = 9;
        return 0.0L;
    }

    long double result = q1;
    for (int i = 2; i <= 18; ++i) {
        p2 = prob(q2);
        const long double e1 = p1 - p;
        const long double e2 = p2 - p;
        if (e2 != e1) result = (e2 * q1 - e1 * q2) / (e2 - e1);
        if (std::fabs(e2) > std::fabs(e1)) {
            const bool close = std::fabs(e1) < 5e-4L;
            q1 = result;
            p1 = prob(q1);
            if (close) break;
        } else {
            q1 = q2;
            p1 = p2;
            q2 = result;
        }
    }
    if (inner != 0) {
        fault = 9;
        return 0.0L;
    }
    return result;
}

} // namespace quenda
