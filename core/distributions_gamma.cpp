// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chi-square and gamma distributions, ln Gamma, the incomplete gamma and the
// Poisson distribution.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>

namespace quenda {

using namespace distributions_detail;

namespace {

constexpr long double kLn2 = 0.69314718056L; // as printed in AS 91

constexpr long double kLnSqrt2Pi = 0.9189385332046727L; // as in the Lanczos form used

} // namespace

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

} // namespace quenda
