// SPDX-License-Identifier: GPL-3.0-or-later
//
// Student's t distribution: lower probability and quantiles.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>
#include <cstdio>

namespace quenda {

using namespace distributions_detail;

namespace distributions_detail {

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

} // namespace distributions_detail

namespace {

// The two diagnostic texts of the t quantile on a probability outside [0, 1].
// They go to standard error; the function then returns 0 to its caller.
long double tQuantileOutOfRange(long double p) {
    std::fprintf(stderr, "probabilidade em apinvte %s\n",
                 p < 0 ? "menor que zero " : "maior que 1 ");
    return 0.0L;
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

} // namespace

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

} // namespace quenda
