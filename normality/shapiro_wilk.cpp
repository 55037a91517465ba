// SPDX-License-Identifier: GPL-3.0-or-later
#include "normality/shapiro_wilk.h"

#include "core/distributions.h"

#include <algorithm>
#include <cmath>

namespace quenda {

namespace {

// Royston's (1995) polynomial coefficients, lowest order first.
constexpr long double kC1[] = {0.0L, 0.221157L, -0.147981L, -2.071190L, 4.434685L, -2.706056L};
constexpr long double kC2[] = {0.0L, 0.042981L, -0.293762L, -1.752461L, 5.682633L, -3.582633L};
constexpr long double kC3[] = {0.5440L, -0.39978L, 0.025054L, -6.714e-4L};
constexpr long double kC4[] = {1.3822L, -0.77857L, 0.062767L, -0.0020322L};
constexpr long double kC5[] = {-1.5861L, -0.31082L, -0.083751L, 0.0038915L};
constexpr long double kC6[] = {-0.4803L, -0.082676L, 0.0030302L};
constexpr long double kG[] = {-2.273L, 0.459L};

constexpr long double kSmall = 1e-19L;
constexpr long double kStqr = 1.047198L; // asin(sqrt(3/4)) = pi/3, as published
constexpr long double kPi6 = 1.909859L;  // 6/pi, as published
constexpr long double kSqrtHalf = 0.707106781L;

// c[0] + c[1] x + ... + c[k-1] x^(k-1), evaluated in the order of AS R94's
// POLY so that the last bits agree with the published routine.
long double Poly(const long double* c, int k, long double x) {
    long double result = c[0];
    if (k == 1) return result;
    long double p = x * c[k - 1];
    for (int j = k - 2; j >= 1; --j)
        p = (p + c[j]) * x;
    return result + p;
}

// Gives the sign that rebuilds a full coefficient vector from the stored half: an index below its
// mirror j gets -a, one above gets +a.
long double Sign(int v) {
    return v > 0 ? 1.0L : (v < 0 ? -1.0L : 0.0L);
}

} // namespace

std::vector<long double> SwilkCoefficients(int n, CoefficientStorage storage) {
    if (n < 3) return {};
    // With Double storage, each value written into `a` is rounded through double. The normal
    // quantiles read back at 182 are therefore already rounded, while sums and the correction
    // factor stay in long double.
    const bool toDouble = storage == CoefficientStorage::Double;
    auto store = [toDouble](long double v) {
        return toDouble ? static_cast<long double>(static_cast<double>(v)) : v;
    };
    // Only a(1) .. a(n div 2) are stored; for n = 7 that is 3 values, and the zero middle
    // coefficient is implied.
    const int n2 = n / 2;
    std::vector<long double> a(static_cast<size_t>(n2), 0.0L);
    if (n == 3) {
        a[0] = store(kSqrtHalf);
        return a;
    }
    const long double an = n;
    const long double an25 = an + 0.25L;
    long double summ2 = 0;
    for (int i = 1; i <= n2; ++i) {
        // For i <= n/2 the argument (i - 3/8)/(n + 1/4) is below 0.5, so these quantiles are
        // negative; for n = 4, i = 1 it is 0.625/4.25 ≈ 0.147. After the sign flips at 189 and
        // 206, every stored coefficient is positive.
        a[static_cast<size_t>(i - 1)] = store(QuantilNormal((i - 0.375L) / an25));
        const long double m = a[static_cast<size_t>(i - 1)];
        summ2 += m * m;
    }
    // Doubling covers the mirrored upper half by symmetry; for odd n the middle quantile is 0 and
    // adds nothing.
    summ2 *= 2;
    const long double ssumm2 = std::sqrt(summ2);
    const long double rsn = 1 / std::sqrt(an);
    const long double m1 = a[0];
    const long double a1 = Poly(kC1, 6, rsn) - m1 / ssumm2;
    long double fac;
    int i1;
    // fac is chosen so the full coefficient vector has unit sum of squares: 2a1² (+ 2a2²) plus the
    // rescaled remaining quantiles sum to 1.
    if (n > 5) {
        const long double m2 = a[1];
        const long double a2 = -m2 / ssumm2 + Poly(kC2, 6, rsn);
        fac = std::sqrt((summ2 - 2 * (m1 * m1) - 2 * (m2 * m2)) /
                        (1 - 2 * (a1 * a1) - 2 * (a2 * a2)));
        // The corrected values overwrite a[1] and a[0] only after m1 and m2 have been read for
        // fac; writing them earlier would corrupt fac.
        a[1] = store(a2);
        i1 = 3;
    } else {
        fac = std::sqrt((summ2 - 2 * (m1 * m1)) / (1 - 2 * (a1 * a1)));
        i1 = 2;
    }
    a[0] = store(a1);
    for (int i = i1; i <= n2; ++i) {
        auto& ai = a[static_cast<size_t>(i - 1)];
        ai = store(-ai / fac);
    }
    return a;
}

SwilkStatistic SwilkW(std::span<const long double> x, std::span<const long double> a) {
    SwilkStatistic r;
    const int n = static_cast<int>(x.size());
    // `a` must hold at least n div 2 coefficients, because coef is indexed up to that.
    if (n < 3 || static_cast<int>(a.size()) < n / 2) {
        r.fault = kSwilkTooFew;
        return r;
    }
    auto coef = [&a](int i) { return a[static_cast<size_t>(i - 1)]; }; // 1-based
    auto xs = [&x](int i) { return x[static_cast<size_t>(i - 1)]; };

    // Uses the endpoints as minimum and maximum, which assumes sorted input. Every value is then
    // divided by the range before use.
    const long double range = xs(n) - xs(1);
    if (range < kSmall) {
        r.fault = kSwilkNoRange;
        return r;
    }
    // Check the order and accumulate the means of the scaled sample and of the
    // coefficients (a(n+1-i) = -a(i)).
    long double xx = xs(1) / range;
    long double sx = xx;
    long double sa = -coef(1);
    for (int i = 2, j = n - 1; i <= n; ++i, --j) {
        const long double xi = xs(i) / range;
        // The order check allows a decrease of at most kSmall in scaled units. The loop still runs
        // to the end, and the fault is acted on only after it.
        if (xx - xi > kSmall) r.fault = kSwilkNotSorted;
        sx += xi;
        // Here j = n + 1 - i; the middle index of odd n (i == j) has coefficient 0 and is skipped.
        if (i != j) sa += Sign(i - j) * coef(std::min(i, j));
        xx = xi;
    }
    if (r.fault != 0) return r;

    // W as the squared correlation of coefficients and sample, written as
    // 1 - W = (sqrt(ssa ssx) - sax)(sqrt(ssa ssx) + sax) / (ssa ssx) to keep
    // precision when W is close to 1.
    sa /= n;
    sx /= n;
    long double ssa = 0, ssx = 0, sax = 0;
    for (int i = 1, j = n; i <= n; ++i, --j) {
        const long double asa = i != j ? Sign(i - j) * coef(std::min(i, j)) - sa : -sa;
        const long double xsx = xs(i) / range - sx;
        ssa += asa * asa;
        ssx += xsx * xsx;
        sax += asa * xsx;
    }
    const long double ssassx = std::sqrt(ssa * ssx);
    // Equals 1 - r², with r the correlation of the full coefficient vector with the scaled sample.
    r.w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
    r.w = 1 - r.w1;
    // A slightly negative W from rounding is replaced by its magnitude.
    if (r.w < 0) r.w = std::fabs(r.w);
    return r;
}

long double SwilkProbability(int n, long double w, long double w1) {
    if (n < 3) return 1;
    // For n = 3 the exact result is (6/π)(asin √W - π/3). W = 1 gives (6/π)(π/2 - π/3) = 1.
    if (n == 3) return kPi6 * (std::asin(std::sqrt(w)) - kStqr);
    // W = 1 leaves nothing in the lower tail to exclude: P(W <= 1) = 1
    // (ln(1 - W) would be -infinity).
    if (!(w1 > 0)) return 1;
    const long double an = n;
    long double y = std::log(w1);
    const long double xx = std::log(an);
    long double m, s;
    // For n <= 11, gamma = -2.273 + 0.459 n; for n = 4 that is -0.437. ln(1 - W) >= gamma, i.e. W
    // <= about 0.354, returns kSmall directly, because gamma - y would have no logarithm.
    if (n <= 11) {
        const long double gamma = Poly(kG, 2, an);
        if (gamma <= y) return kSmall;
        y = -std::log(gamma - y);
        m = Poly(kC3, 4, an);
        s = std::exp(Poly(kC4, 4, an));
    } else {
        m = Poly(kC5, 4, xx);
        s = std::exp(Poly(kC6, 3, xx));
    }
    // y grows with 1 - W, so a small W lands in the upper normal tail and gives a small
    // probability.
    return 1 - ProbNormal((y - m) / s);
}

SwilkResult SwilkTest(std::span<const long double> sorted, CoefficientStorage storage) {
    SwilkResult r;
    r.n = static_cast<int>(sorted.size());
    if (r.n < 3) {
        r.fault = kSwilkTooFew;
        return r;
    }
    const std::vector<long double> a = SwilkCoefficients(r.n, storage);
    const SwilkStatistic st = SwilkW(sorted, a);
    r.fault = st.fault;
    // On a fault the probability is never computed, and w and pw keep their default of 1.
    if (st.fault != 0) return r;
    r.w = st.w;
    r.pw = SwilkProbability(r.n, st.w, st.w1);
    return r;
}

} // namespace quenda
