// SPDX-License-Identifier: GPL-3.0-or-later
//
// Upper tail of the studentized range distribution, for p-values.
//
// The range of r independent standard normals, divided by an independent
// s with nu s^2 ~ chi-square(nu), has
//
//   P(Q > q) = integral over s of g_nu(s) (1 - W(q s)),
//   W(w)     = r integral over z of phi(z) (Phi(z + w) - Phi(z))^(r - 1),
//
// W the distribution of the range of r normals (Hartley 1942; the double
// integral as in Copenhaver & Holland 1988, "Computation of the distribution
// of the maximum studentized range statistic with application to multiple
// significance testing of simple effects", J. Statist. Comput. Simul.
// 30:1-15). Both integrals are evaluated by composite 16-point
// Gauss-Legendre rules in long double over ranges outside which the
// integrands are below 1e-16, so the tail is accurate to about 1e-12 in
// absolute terms down to the smallest probabilities a report prints.
//
// The tests of means use `ProbAmplitudeEst` (AS 190) for their critical
// values; its upper tail is only good to a few units in 1e-6 and stops
// falling near 2e-4 for large q, too coarse for a printed p-value.
#pragma once

namespace quenda {

// P(Q > q) for the range of `means` (>= 2) means on `nu` (>= 1) degrees of
// freedom; NaN for arguments outside that domain, 1 for q <= 0.
long double StudentizedRangeUpperTail(int means, int nu, long double q);

} // namespace quenda
