// SPDX-License-Identifier: GPL-3.0-or-later
//
// The incomplete beta ratio and the binomial distribution.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>

namespace quenda {

using namespace distributions_detail;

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

} // namespace quenda
