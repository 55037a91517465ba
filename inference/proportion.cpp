// SPDX-License-Identifier: GPL-3.0-or-later
//
// Eight confidence intervals for a binomial proportion (y successes in n
// trials), as compared by Blyth (1986), "Approximate binomial confidence
// limits", JASA 81, 843-855.
#include "inference/inference.h"
#include "inference/inference_internal.h"

#include "core/distributions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda {

namespace {

using inference_detail::UpperNormalQuantile;

// The x in [0, 1] with I_x(a, b) = target, by bisection: the incomplete beta
// is increasing in x, so bisection cannot miss, and it halves down to the
// tiniest limits (y = 1 with a very small α) without losing relative accuracy.
long double BetaQuantile(long double a, long double b, long double target) {
    long double lo = 0, hi = 1;
    for (int i = 0; i < 400; ++i) {
        const long double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        int fault = 0;
        // IncBeta(fault, q, p, x) is I_x(p, q).
        if (IncBeta(fault, b, a, mid) < target)
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2;
}

// Clopper & Pearson (1934): the limits are the beta quantiles
// B(α/2; y, n - y + 1) and B(1 - α/2; y + 1, n - y). The upper one is found
// through the complementary tail, I_{1-x}(n - y, y + 1) = α/2, which keeps
// its accuracy when α is small.
ProportionInterval Exact(int y, int n, long double alpha) {
    ProportionInterval m{ProportionMethod::Exact, 0, 1};
    if (y > 0) m.lower = BetaQuantile(y, n - y + 1, alpha / 2);
    if (y < n) m.upper = 1 - BetaQuantile(n - y, y + 1, alpha / 2);
    return m;
}

} // namespace

const char* ProportionMethodTitle(ProportionMethod m) {
    switch (m) {
    case ProportionMethod::Exact:
        return "Intervalo exato";
    case ProportionMethod::Normal:
        return "Aproximação normal";
    case ProportionMethod::Arcsine:
        return "Aproximação normal com convergência ArcSen";
    case ProportionMethod::Poisson:
        return "Aproximação de Poisson";
    case ProportionMethod::Blyth:
        return "Aproximação de Blyth (1986)";
    case ProportionMethod::Hall:
        return "Aproximação Hall (1982)";
    case ProportionMethod::Molenaar:
        return "Aproximação Molenaar (1973)";
    case ProportionMethod::Pratt:
        return "Aproximação Pratt (1968)";
    }
    return "";
}

ProportionIntervals ComputeProportionIntervals(int y, int n, long double alpha) {
    ProportionIntervals r;
    r.y = y;
    r.n = n;
    r.alpha = alpha;
    const long double Y = y, N = n;
    const long double p = Y / N, q = 1 - p;
    const long double z = UpperNormalQuantile(alpha);
    const long double z2 = z * z;
    const long double rootN = std::sqrt(N);
    const bool none = y == 0, all = y == n;

    auto& m = r.methods;
    m[0] = Exact(y, n, alpha);

    // Wald.
    const long double wald = z * std::sqrt(p * q / N);
    m[1] = {ProportionMethod::Normal, p - wald, p + wald};

    // Arcsine: the angle stays in [0, π/2], so y = 0 gives 0 and y = n gives 1.
    {
        const long double a = std::asin(std::sqrt(p)), d = z / (2 * rootN);
        const long double lo = std::sin(std::max(0.0L, a - d));
        const long double hi = std::sin(std::min(std::numbers::pi_v<long double> / 2, a + d));
        m[2] = {ProportionMethod::Arcsine, lo * lo, hi * hi};
    }

    // Poisson: Garwood's chi-square limits for the count, divided by n.
    {
        constexpr int kWilsonHilfertyFromDf = 3000;
        m[3] = {ProportionMethod::Poisson, 0, 1};
        if (!none)
            m[3].lower = ChiSquareQuantile(2 * y, alpha / 2, kWilsonHilfertyFromDf) / (2 * N);
        if (!all)
            m[3].upper =
                ChiSquareQuantile(2 * (y + 1), 1 - alpha / 2, kWilsonHilfertyFromDf) / (2 * N);
    }

    // Blyth: Wilson's score interval with the continuity correction.
    {
        const long double k = 1 / (1 + z2 / N);
        m[4] = {ProportionMethod::Blyth, 0, 1};
        if (!none) {
            const long double a = (Y - 0.5L) / N;
            m[4].lower = k * (a + z2 / (2 * N) - z * std::sqrt(a * (1 - a) + z2 / (4 * N)) / rootN);
        }
        if (!all) {
            const long double a = (Y + 0.5L) / N;
            m[4].upper = k * (a + z2 / (2 * N) + z * std::sqrt(a * (1 - a) + z2 / (4 * N)) / rootN);
        }
    }

    // Hall (1982): the continuity-corrected normal limit with a skewness term.
    {
        m[5] = {ProportionMethod::Hall, 0, 1};
        const long double skew = (z2 + 0.5L) / (3 * N);
        if (!none) {
            const long double a = (Y - 0.5L) / N;
            m[5].lower = a - z / rootN * std::sqrt(a * (1 - a)) + skew * (1 - 2 * a);
        }
        if (!all) {
            const long double a = (Y + 0.5L) / N;
            m[5].upper = a + z / rootN * std::sqrt(a * (1 - a)) + skew * (1 - 2 * a);
        }
    }

    // Molenaar (1973): a refined Camp-Paulson form.
    {
        m[6] = {ProportionMethod::Molenaar, 0, 1};
        const long double D = (z2 + 2) / 3 + N, e = (7 - z2) / (18 * N);
        const long double shift = (z2 + 2) / 3 + (1 - z2) / (6 * N), scale = 1 + (1 - z2) / (3 * N);
        if (!none) {
            const long double rad = (N - Y + 1) * Y / N * (1 + e) - e * (N + 1);
            m[6].lower = ((Y - 1) * scale + shift - z * std::sqrt(std::max(0.0L, rad))) / D;
        }
        if (!all) {
            const long double rad = (Y + 1) * (N - Y) / N * (1 + e) - e * (N + 1);
            m[6].upper = (Y * scale + shift + z * std::sqrt(std::max(0.0L, rad))) / D;
        }
    }

    // Pratt (1968): the Camp-Paulson normal approximation to the F quantile.
    {
        m[7] = {ProportionMethod::Pratt, 0, 1};
        if (!none) {
            const long double w = Y * (N - Y + 1);
            const long double A =
                (81 * w - 9 * N - 8 +
                 3 * z * std::sqrt(std::max(0.0L, 9 * w * (9 * N + 5 - z2) + N + 1))) /
                (81 * Y * Y - 9 * Y * (2 + z2) + 1);
            const long double ratio = Y / (N - Y + 1);
            m[7].lower = 1 / (1 + ratio * ratio * A * A * A);
        }
        if (!all) {
            const long double Y1 = Y + 1, w = Y1 * (N - Y);
            const long double B =
                (81 * w - 9 * N - 8 -
                 3 * z * std::sqrt(std::max(0.0L, 9 * w * (9 * N + 5 - z2) + N + 1))) /
                (81 * Y1 * Y1 - 9 * Y1 * (2 + z2) + 1);
            const long double ratio = Y1 / (N - Y);
            m[7].upper = 1 / (1 + ratio * ratio * B * B * B);
        }
    }

    // An approximation pushed past its range (a tiny α with a small n) may
    // break down; its limit is then the trivial bound, never NaN.
    for (ProportionInterval& x : m) {
        if (!std::isfinite(x.lower)) x.lower = 0;
        if (!std::isfinite(x.upper)) x.upper = 1;
    }
    return r;
}

} // namespace quenda
