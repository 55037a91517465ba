// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/studentized_range.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace quenda {

namespace {

constexpr int kNodes = 16;

// Gauss-Legendre nodes and weights on [-1, 1], by Newton's method on the
// Legendre polynomial (Press et al., Numerical Recipes, 4.6).
struct GaussLegendre {
    std::array<long double, kNodes> x{}, w{};
    GaussLegendre() {
        const long double pi = 3.14159265358979323846264338327950288L;
        for (int i = 0; i < kNodes; ++i) {
            long double z = std::cos(pi * (i + 0.75L) / (kNodes + 0.5L));
            long double dp = 0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                long double p1 = 1, p2 = 0;
                for (int j = 1; j <= kNodes; ++j) {
                    const long double p3 = p2;
                    p2 = p1;
                    p1 = ((2 * j - 1) * z * p2 - (j - 1) * p3) / j;
                }
                dp = kNodes * (z * p1 - p2) / (z * z - 1);
                const long double step = p1 / dp;
                z -= step;
                if (std::fabs(step) < 1e-19L) break;
            }
            x[static_cast<size_t>(i)] = z;
            w[static_cast<size_t>(i)] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

const GaussLegendre& Rule() {
    static const GaussLegendre rule;
    return rule;
}

// Integral of f over [a, b] in `pieces` equal parts.
template <typename F> long double Integrate(F&& f, long double a, long double b, int pieces) {
    const GaussLegendre& g = Rule();
    const long double h = (b - a) / pieces;
    long double total = 0;
    for (int p = 0; p < pieces; ++p) {
        const long double mid = a + (p + 0.5L) * h;
        long double s = 0;
        for (int i = 0; i < kNodes; ++i)
            s += g.w[static_cast<size_t>(i)] * f(mid + h / 2 * g.x[static_cast<size_t>(i)]);
        total += s * h / 2;
    }
    return total;
}

long double UpperNormal(long double z) {
    return std::erfc(z / std::sqrt(2.0L)) / 2;
}

long double IntegerPower(long double x, int n) {
    long double result = 1;
    for (; n > 0; n >>= 1, x *= x)
        if (n & 1) result *= x;
    return result;
}

// The nodes of the inner integral over z, the smallest of the r normals,
// with phi(z) times the weight and the upper normal tail at z.
struct RangeNodes {
    std::vector<long double> z, weightedDensity, tail;
    RangeNodes() {
        constexpr int pieces = 12;
        constexpr long double a = -9, b = 9;
        const long double c = 1 / std::sqrt(2 * 3.14159265358979323846264338327950288L);
        const GaussLegendre& g = Rule();
        const long double h = (b - a) / pieces;
        for (int p = 0; p < pieces; ++p)
            for (int i = 0; i < kNodes; ++i) {
                const long double x = a + (p + 0.5L) * h + h / 2 * g.x[static_cast<size_t>(i)];
                z.push_back(x);
                weightedDensity.push_back(h / 2 * g.w[static_cast<size_t>(i)] * c *
                                          std::exp(-x * x / 2));
                tail.push_back(UpperNormal(x));
            }
    }
};

const RangeNodes& Nodes() {
    static const RangeNodes nodes;
    return nodes;
}

// 1 - W(w): the probability that the range of r standard normals exceeds w.
// The smallest of the r normals is z; the others lie in (z, z + w).
long double RangeUpperTail(int r, long double w) {
    if (w <= 0) return 1;
    const RangeNodes& n = Nodes();
    long double inside = 0;
    for (size_t i = 0; i < n.z.size(); ++i) {
        const long double upper = n.z[i] + w;
        // The upper tail at z + w in double precision: its absolute error
        // (1e-17) is far below what the sums need, at a fraction of the cost.
        const long double band =
            n.tail[i] -
            (upper < 10 ? std::erfc(static_cast<double>(upper) * 0.70710678118654752440) / 2 : 0.0);
        inside += n.weightedDensity[i] * IntegerPower(band, r - 1);
    }
    return std::fmax(0.0L, 1 - r * inside);
}

} // namespace

long double StudentizedRangeUpperTail(int means, int nu, long double q) {
    if (means < 2 || nu < 1 || std::isnan(q)) return std::numeric_limits<long double>::quiet_NaN();
    if (q <= 0) return 1;
    if (nu > 100000) return RangeUpperTail(means, q);
    // s = sqrt(X / nu), X ~ chi-square(nu): outside [lo, hi] the density
    // of s is below 1e-16.
    const long double n = nu;
    const long double spread = 9 * std::sqrt(2 * n) + 40;
    const long double lo = std::sqrt(std::fmax(0.0L, n - spread) / n);
    const long double hi = std::sqrt((n + spread) / n);
    const long double logNorm = std::log(2 * n) - n / 2 * std::log(2.0L) - std::lgamma(n / 2);
    const long double tail = Integrate(
        [&](long double s) {
            if (s <= 0) return 0.0L;
            const long double x = n * s * s;
            const long double logDensity =
                (n / 2 - 1) * std::log(x) - x / 2 + std::log(s) + logNorm;
            return std::exp(logDensity) * RangeUpperTail(means, q * s);
        },
        lo, hi, 24);
    return std::fmin(1.0L, std::fmax(0.0L, tail));
}

} // namespace quenda
