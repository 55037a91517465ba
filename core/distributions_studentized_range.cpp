// SPDX-License-Identifier: GPL-3.0-or-later
//
// The studentized range distribution: lower probability and quantile.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>

namespace quenda {

using namespace distributions_detail;

namespace {

// Upper tail 1 - Phi(x), computed as Phi(-x) so that a tiny tail keeps its
// relative accuracy (the two agree to within one unit in 1e-19).
long double upperNormal(long double x) {
    return ProbNormal(-x);
}

} // namespace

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
