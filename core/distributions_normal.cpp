// SPDX-License-Identifier: GPL-3.0-or-later
//
// The normal distribution: lower probability and quantile.
// Declared, with the literature behind each algorithm, in
// core/distributions.h; the conventions shared by these files are in
// core/distributions_internal.h.
#include "core/distributions.h"
#include "core/distributions_internal.h"

#include <cmath>

namespace quenda {

using namespace distributions_detail;

// Hart's rational approximation (Hart et al. 1968, 5666) with West's
// continued fraction for the far tail (West 2005); the switch point is 7.071.
long double ProbNormal(long double z) {
    if (isNaN(z)) return kNaN;
    // The tail is computed for |z| only and mapped back by sign at the end, so a negative z gets
    // its small probability directly rather than as 1 minus a number near 1.
    const long double a = std::fabs(z);
    // Past |z| = 37 the result is fixed at exactly 0 or 1 without evaluating either approximation.
    if (a > 37) return z > 0 ? 1.0L : 0.0L;
    // Both branches scale this Gaussian kernel exp(-a^2/2) by their own factor.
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
        // Here tail is the probability beyond a. At a = 0, e = 1 and n/d = 220.2068679123761 /
        // 440.4137358247522 = 0.5, so z = 0 returns 1 - 0.5 = 0.5.
        tail = e * n / d;
    } else {
        // The divisor is sqrt(2 pi), the normal density's constant; the continued fraction stops
        // after four levels.
        tail = e / 2.506628274631001L /
               (a + 1.0L / (a + 2.0L / (a + 3.0L / (a + 4.0L / (a + 0.65L)))));
    }
    // The upper-tail mass equals the lower probability at -a, so a negative z returns tail itself
    // and a positive z returns its complement.
    return z < 0 ? tail : 1.0L - tail;
}

// AS 241, PPND16 (Wichura 1988): about 1e-16 relative.
long double QuantilNormal(long double p) {
    if (isNaN(p)) return kNaN;
    // q is the distance from the median; the central branch covers |q| <= 0.425, that is p from
    // 0.075 to 0.925.
    const long double q = p - 0.5L;
    if (std::fabs(q) <= 0.425L) {
        // 0.180625 is 0.425^2, so r falls from 0.180625 at p = 0.5 to 0 at the branch edges; at p
        // = 0.5, q = 0 makes the result exactly 0.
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
    // Outside the centre r is the smaller tail probability, p below the median and 1 - p above it.
    long double r = q < 0 ? p : 1.0L - p;
    // A tail of zero or less, from p at or beyond 0 or 1, returns 0 here.
    if (r <= 0) return 0.0L;
    // r = sqrt(-ln tail) grows slowly: a tail of 1e-10 gives about 4.8, so the split at 5 sends
    // only tails below about exp(-25) (1.4e-11) to the second rational.
    r = std::sqrt(-std::log(r));
    long double value;
    if (r <= 5.0L) {
        // Each branch shifts r by its own offset before evaluating its rational function.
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
    // Both rationals give the upper-tail magnitude, and the lower half takes its mirror image by
    // the normal's symmetry.
    return q < 0 ? -value : value;
}

} // namespace quenda
