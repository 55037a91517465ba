// SPDX-License-Identifier: GPL-3.0-or-later
//
// Distribution functions: every probability and critical value of Quenda.
//
// Stateless functions of extended reals (long double, 80-bit). A function
// whose name begins with Prob returns the lower tail P(X <= x); one whose name
// begins with Quantil (and apinvte) returns the x with a given lower-tail
// probability; callers form upper tails as 1 minus the value. Functions that
// can reject their arguments report through an `int& fault` output (0 = no
// fault) and return 0 (or their stated saturation value) when it is set.
//
// The algorithms are the published ones the reports depend on, so results are
// reproducible to the last printed digit:
//   normal        Hart's rational approximation with West's continued
//                 fraction (ProbNormal); AS 241, Wichura 1988 (QuantilNormal)
//   Student t     exact forms for 1-4 df, Hill's normalizing transformation
//                 (Hill 1970, ACM 395) and Hill's inverse (ACM 396)
//   F             Soper's reduction as in AS 63 (Majumder & Bhattacharjee
//                 1973), with the incomplete beta's continued fraction where
//                 the series' geometric tail is too slow to stop on its term
//                 (odd numerator df, many denominator df); Peizer-Pratt
//                 normal approximation; secant inverse
//   chi-square    AS 91 (Best & Roberts 1975); Wilson-Hilferty; AS 239
//                 (Shea 1988) for the incomplete gamma
//   beta          continued fraction by the modified Lentz method
//   noncentral    Poisson mixtures summed outwards from the modal term
//                 (Lenth 1989, AS 243; Ding 1992 for the chi-square)
//   studentized   AS 190 (Lund & Lund 1983), in extended precision
//   range
// Accuracy of each against exact values is recorded beside its tests
// (tests/core/distributions/), with the reason for every bound.
//
// Robustness: every loop is bounded, so no argument can hang the program.
// Arguments outside a function's domain give its fault code where it has one
// (the result is then 0 or the stated saturation value) and a quiet NaN where
// it has none; a NaN argument gives NaN or a fault, never a hang.
//
// Thread safety: there is no shared state; the studentized-range node caches
// live on the stack of each evaluation, and nothing allocates.
#pragma once

namespace quenda {

// ---- normal
long double ProbNormal(long double z);
// 0 when p <= 0 or p >= 1.
long double QuantilNormal(long double p);

// ---- Student t
long double ProbT(int df, long double t);
// Quantiles. p = 0 gives -1e10 and p = 1 gives 1e10. On p outside [0, 1]
// all three write "probabilidade em apinvte " and "menor que zero " or
// "maior que 1 " to standard error and return 0: none of them ever ends the
// program, which would lose the user's unsaved work.
long double apinvte(int df, long double p);
long double apinvteNoHalt(int df, long double p);
// Fractional df (Satterthwaite); the 1- and 2-df closed forms are used only
// for exactly 1 and 2 df.
long double apinvteReal(long double p, long double df);

// ---- F
long double ProbF(int df1, int df2, long double f);
long double ProbFRaw(long double df1, long double df2, long double f);
long double ProbFPP(long double df1, long double df2, long double f);
long double ProbFPPRaw(long double df1, long double df2, long double f);
// 0 for p <= 0, +infinity for p >= 1.
long double QuantilF(int df1, int df2, long double p);
// Closed-form approximation; at p = 0.5 it gives its median, never NaN.
long double QuantilFAprox(long double df1, long double df2, long double p);

// ---- chi-square and gamma
// Saturates: 0 below p = 2e-6, 1e10 above p = 0.999998.
long double QuantilQui(int df, long double p);
long double QuantilQuiWH(long double p, long double df);
// fault -1: df <= 0; -2: p outside [0, 1).
long double QuantilQuiGama(int& fault, long double p, long double df);
long double ProbQuiPP(long double x, long double df);
// lambda is the usual noncentrality (mean df + lambda).
// fault -1: df <= 0; -2: x < 0; -3: lambda < 0.
long double ProbQuiNC(int& fault, long double lambda, long double df, long double x);
// fault 1: x <= 0.
long double LnGamma(int& fault, long double x);
long double LnGammaHalf(long double x);
// fault 1: a <= 0 or x < 0.
long double IncGammaP(int& fault, long double a, long double x);
long double IncGammaLow(long double lnGammaA, long double a, long double x);
long double ProbGamaEscala(long double s, long double a, long double x);
long double ProbPoisson(int k, long double lambda);
// Gamma quantile with scale s and shape a. fault 1: a <= 0, s <= 0 or p
// outside [0, 1).
long double QuantilGama(int& fault, long double s, long double a, long double p);

// ---- beta and binomial
// Regularized incomplete beta I_x(b, a): the SECOND argument is the shape
// attached to x.
// fault 1: x outside [0, 1], a <= 0 or b <= 0.
long double IncBeta(int& fault, long double a, long double b, long double x);
// fault 1: n <= 0, p <= 0 or p >= 1.
long double ProbBinomial(int& fault, long double p, int n, int k);

// ---- noncentral t
// 0 for df <= 0.
long double ProbTNC(long double delta, long double df, long double t);
// fault 1: df <= 0; 2: p outside (0, 1). With a fault the result is
// -9e-161 for p <= 0, 1e161 for p >= 1 and 0 otherwise.
long double QuantilTNC(int& fault, long double delta, long double df, long double p);

// ---- studentized range (r means, v degrees of freedom)
// fault 1: v < 1 or r < 2 (or a NaN argument).
long double ProbAmplitudeEst(int& fault, long double r, long double v, long double q);
// fault 1: v < 1, r < 2 or p outside (0, 1); 2: p lies above the level where
// the quadrature's truncated probability flattens out (about 1 - 2e-4 for
// v > 7), so no quantile can be found; 9: an inner evaluation reported a
// fault. The result is 0 whenever a fault is set.
long double QuantilAmplitudeEst(int& fault, long double r, long double v, long double p);

// ---- helpers exposed for tests
long double SerieStirling(long double y);
long double FuncaoPP(long double u);
long double FracContBeta(long double p, long double q, long double x);
long double QuantilAmplitudeEst0(long double r, long double v, long double p);

} // namespace quenda
