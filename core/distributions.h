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
//                 1973), Peizer-Pratt normal approximation, secant inverse
//   chi-square    AS 91 (Best & Roberts 1975); Wilson-Hilferty; AS 239
//                 (Shea 1988) for the incomplete gamma
//   beta          continued fraction by the modified Lentz method
//   noncentral    Poisson mixtures summed outwards from the modal term
//                 (Lenth 1989, AS 243; Ding 1992 for the chi-square)
//   studentized   AS 190 (Lund & Lund 1983), in extended precision
//   range
// Accuracy of each against exact values is recorded beside its tests.
#pragma once

namespace quenda {

// ---- normal
long double ProbNormal(long double z);
long double QuantilNormal(long double p);

// ---- Student t
long double ProbT(int df, long double t);
// Quantile; on p outside [0, 1] writes the two diagnostic texts to standard
// error and returns 0 (it never ends the program).
long double apinvte(int df, long double p);
long double apinvteNoHalt(int df, long double p);
long double apinvteReal(long double p, long double df);

// ---- F
long double ProbF(int df1, int df2, long double f);
long double ProbFRaw(long double df1, long double df2, long double f);
long double ProbFPP(long double df1, long double df2, long double f);
long double ProbFPPRaw(long double df1, long double df2, long double f);
long double QuantilF(int df1, int df2, long double p);
long double QuantilFAprox(long double df1, long double df2, long double p);

// ---- chi-square and gamma
long double QuantilQui(int df, long double p);
long double QuantilQuiWH(long double p, long double df);
long double QuantilQuiGama(int& fault, long double p, long double df);
long double ProbQuiPP(long double x, long double df);
long double ProbQuiNC(int& fault, long double lambda, long double df, long double x);
long double LnGamma(int& fault, long double x);
long double LnGammaHalf(long double x);
long double IncGammaP(int& fault, long double a, long double x);
long double IncGammaLow(long double lnGammaA, long double a, long double x);
long double ProbGamaEscala(long double s, long double a, long double x);
long double ProbPoisson(int k, long double lambda);
long double QuantilGama(int& fault, long double s, long double a, long double p);

// ---- beta and binomial
// Regularized incomplete beta I_x(b, a): the SECOND argument is the shape
// attached to x.
long double IncBeta(int& fault, long double a, long double b, long double x);
long double ProbBinomial(int& fault, long double p, int n, int k);

// ---- noncentral t
long double ProbTNC(long double delta, long double df, long double t);
long double QuantilTNC(int& fault, long double delta, long double df, long double p);

// ---- studentized range (r means, v degrees of freedom)
long double ProbAmplitudeEst(int& fault, long double r, long double v, long double q);
long double QuantilAmplitudeEst(int& fault, long double r, long double v, long double p);

// ---- helpers exposed for tests
long double SerieStirling(long double y);
long double FuncaoPP(long double u);
long double FracContBeta(long double p, long double q, long double x);
long double QuantilAmplitudeEst0(long double r, long double v, long double p);

} // namespace quenda
