// SPDX-License-Identifier: GPL-3.0-or-later
//
// Shapiro-Wilk W test of normality, algorithm AS R94.
//
// Royston, P. (1995). Remark AS R94: A remark on algorithm AS 181: the
// W-test for normality. Applied Statistics 44(4), 547-551.
//
// For a sample sorted ascending, x(1) <= ... <= x(n), W is the squared
// correlation between the sample and the coefficients a(i), which are
// approximately proportional to the expected normal order statistics
// m(i) = Phi^-1((i - 3/8)/(n + 1/4)); a(1) and a(2) carry Royston's
// polynomial corrections in 1/sqrt(n). The probability of a W as small as the
// one observed comes from Royston's normalizing transformation of ln(1 - W):
// for 4 <= n <= 11 through -ln(gamma - ln(1 - W)), for n >= 12 directly,
// with mean and log standard deviation given as polynomials in n or ln n.
// For n = 3 the exact distribution is used.
//
// Only complete samples are handled (no censoring). The computation is carried
// out in extended precision; the tools of the Shapiro-Wilk menu keep the sample
// and the coefficients in double precision, as the published routine does,
// while the normality test of the descriptive statistics keeps everything in
// extended precision (CoefficientStorage selects which).
//
// Usage:
//   SwilkResult r = SwilkTest(sortedSample);   // r.w, r.pw, r.fault
//   std::vector<long double> a = SwilkCoefficients(n);
//   long double p = SwilkProbability(n, w, 1 - w);
#pragma once

#include <span>
#include <vector>

namespace quenda {

// Fault codes of AS R94 that complete samples can raise.
inline constexpr int kSwilkTooFew = 1;    // fewer than 3 observations
inline constexpr int kSwilkNoRange = 6;   // range below 1e-19: all values equal
inline constexpr int kSwilkNotSorted = 7; // the sample is not in ascending order

// Sample sizes above this have no validated approximation.
inline constexpr int kSwilkMaxRecommended = 5000;

enum class CoefficientStorage { Extended, Double };

// The n div 2 distinct coefficients a(1), ..., a(n div 2) for a sample of
// size n >= 3 (a(n+1-i) = -a(i); for odd n the middle coefficient is 0).
// Returns an empty vector for n < 3.
std::vector<long double>
SwilkCoefficients(int n, CoefficientStorage storage = CoefficientStorage::Extended);

struct SwilkStatistic {
    long double w = 1;  // the statistic (1 when it could not be computed)
    long double w1 = 0; // 1 - W as computed (the argument of the probability)
    int fault = 0;      // 0, kSwilkNoRange or kSwilkNotSorted
};

// W for the sorted sample and its coefficients (a.size() == sample.size() / 2).
SwilkStatistic SwilkW(std::span<const long double> sorted, std::span<const long double> a);

// P(W <= w) for a sample of size n >= 3, given w and w1 = 1 - w as computed.
// W = 1 (w1 = 0) gives probability 1.
long double SwilkProbability(int n, long double w, long double w1);

struct SwilkResult {
    int n = 0;
    long double w = 1;  // stays 1 when the test could not be carried out
    long double pw = 1; // stays 1 likewise
    int fault = 0;
};

// The whole test on a sorted sample: coefficients, range check, W and its
// probability, each only while no fault has been raised.
SwilkResult SwilkTest(std::span<const long double> sorted,
                      CoefficientStorage storage = CoefficientStorage::Extended);

} // namespace quenda
