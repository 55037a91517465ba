// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the distribution functions' source files share, and nothing else
// includes: the constants, the Student t lower probability for real df (the
// F distribution's Peizer-Pratt form calls it) and the two root searches of
// the gamma and noncentral t quantiles. The public functions are declared in
// core/distributions.h.
//
// Conventions of the distribution functions' source files:
//  - Every computation is in long double (80-bit x87, 64-bit mantissa).
//  - Arguments outside a function's domain give its fault code when it has one
//    and a quiet NaN when it has none; a NaN argument propagates as NaN.
//  - Every loop has a bound, so no argument (NaN, infinity, huge, negative)
//    can hang the program. The bounds are far above what any valid argument
//    needs, so they never change a result that converges.
#pragma once

#include <cmath>
#include <limits>

namespace quenda::distributions_detail {

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
inline constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
inline constexpr long double kInf = std::numeric_limits<long double>::infinity();

inline bool isNaN(long double x) {
    return std::isnan(x);
}

// Student t lower probability for a real number of degrees of freedom: the
// closed forms for exactly 1 to 4 df, Hill's normalizing transformation
// (Hill 1970, CACM algorithm 395) otherwise.
long double probTReal(long double df, long double t);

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

} // namespace quenda::distributions_detail
