// SPDX-License-Identifier: GPL-3.0-or-later
//
// Statistics of one numeric sample, sorted ascending: the building blocks of
// the descriptive-statistics report.
//
//   ComputeBasicStats   n, means, variance, standard deviations, sums, range,
//                       skewness and kurtosis (beta and gamma estimators) and
//                       the third and fourth central moments, in one pass with
//                       the running central-moment updates of Terriberry
//                       (2007, after Welford 1962), so that large or offset
//                       samples keep their precision;
//   ComputePercentiles  the percentile grid by five definitions (the
//                       weighted-average and empirical-distribution families
//                       of Hyndman & Fan 1996: their types 4, 3, 1, 6 and 2);
//   ComputeNormality    Shapiro-Wilk W (AS R94, normality/shapiro_wilk.h) and
//                       the Kolmogorov-Smirnov D against the normal with the
//                       sample's mean and variance, its probability from the
//                       asymptotic Kolmogorov series with Stephens' (1970)
//                       small-sample factor sqrt(n) + 0.12 + 0.11/sqrt(n);
//   ComputeMeanTests    Student's t test, the exact sign (binomial) test and
//                       the Wilcoxon signed-rank test with its normal and
//                       t approximations (Iman 1974), with and without
//                       continuity correction;
//   ComputeFrequencies  equal-width classes centred on the extreme
//                       observations (empirical, Scott 1979 or a typed number
//                       of classes), counts, modal class and mode.
//
// Each result keeps unrounded values; the Append* renderers write the report
// blocks (CRLF line ends, values rounded to the report's decimals). A
// statistic that cannot be computed is kept as std::nullopt and printed as a
// blank field ending in "." or left out, never as nan or inf.
//
// The sample must be sorted ascending; every step is one pass over it (the
// Wilcoxon ranks merge the negative and positive differences instead of
// sorting again).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenda {

// Differences closer than this to the hypothesised value count as zero.
inline constexpr long double kZeroDifference = 1e-10L;

// ---------------------------------------------------------------- basic block
struct BasicStats {
    int n = 0;
    long double minimum = 0, maximum = 0, range = 0;
    long double mean = 0;
    bool positive = false; // x(1) > 0: harmonic and geometric means exist
    long double harmonic = 0, geometric = 0;
    long double variance = 0; // divisor n - 1 (n > 1 only)
    long double sd = 0;
    long double unbiasedSd = 0; // Q * S, Q = sqrt((n-1)/2) G((n-1)/2) / G(n/2)
    long double cv = 0;         // per cent; 0 when the mean is 0
    long double se = 0;
    long double sum = 0, sumSquares = 0, correctedSS = 0;
    long double studentizedRange = 0;      // A / S; A when S = 0
    std::optional<long double> sqrtB1, b2; // need s^2 > 0
    std::optional<long double> g1;         // needs n > 2 and s^2 > 0
    std::optional<long double> g2;         // needs n > 3 and s^2 > 0
    long double m3 = 0, m4 = 0;            // central moments divided by n - 1
    int positiveCount = 0;                 // x - m0 > 1e-10
    int nonZeroCount = 0;                  // |x - m0| > 1e-10
};

// m0 is the hypothesised mean of the tests on the mean (for the sign counts).
BasicStats ComputeBasicStats(std::span<const long double> sorted, long double m0 = 0);
void AppendBasicStats(std::string& out, const BasicStats& s, int decimals);

// ---------------------------------------------------------------- percentiles
enum class PercentileMethod {
    WeightedNp = 1,        // weighted average at X(np)
    NearestNp = 2,         // observation closest to X(np)
    Empirical = 3,         // inverse of the empirical distribution
    WeightedN1p = 4,       // weighted average at X((n+1)p)
    EmpiricalAveraged = 5, // empirical distribution with averaging
};

struct PercentileOptions {
    PercentileMethod method = PercentileMethod::WeightedNp;
    int points = 20; // 20 (5 %), 40 (2.5 %) or 100 (1 %)
};

struct PercentileTable {
    PercentileMethod method = PercentileMethod::WeightedNp;
    std::vector<long double> p; // grid probabilities as used (the last is 0.9999999)
    std::vector<long double> estimate;
};

PercentileTable ComputePercentiles(std::span<const long double> sorted,
                                   const PercentileOptions& options);
void AppendPercentiles(std::string& out, const PercentileTable& t, int decimals);

// ---------------------------------------------------------------- normality
struct NormalityResult {
    bool shapiroWilk = false; // 3 < n <= 5000
    long double w = 1, pw = 1;
    bool kolmogorov = false; // n > 1
    long double d = 0, q = 1;
};

// P(K > lambda) from 2 sum_{j>=1} (-1)^(j-1) exp(-2 j^2 lambda^2), stopped when
// a term falls below 1e-4 of the previous one or 1e-8 of the sum; 1 when 1000
// terms do not converge (lambda near 0).
long double KolmogorovTail(long double lambda);

NormalityResult ComputeNormality(std::span<const long double> sorted, const BasicStats& basic);
void AppendNormality(std::string& out, const NormalityResult& r, int decimals);

// ---------------------------------------------------------------- tests on the mean
enum class Alternative { TwoSided, Greater, Less };

struct MeanTestOptions {
    long double m0 = 0;
    bool t = false;
    bool sign = false;
    bool wilcoxon = false;
    Alternative alternative = Alternative::TwoSided;
};

struct TTestResult {
    bool computed = false; // n > 1
    long double tc = 0;
    long double probability = 0;
    int df = 0;
    std::optional<long double> qHalf, q; // t(1 - alpha/2), t(1 - alpha)
};

struct SignTestResult {
    bool computed = false; // ne > 1
    int s = 0;
    long double probability = 0;
};

struct WilcoxonResult {
    bool computed = false; // ne > 1
    long double tPlus = 0, tMinus = 0, meanT = 0, d = 0;
    long double varianceUncorrected = 0, variance = 0, tieSum = 0;
    long double zCorrected = 0, pzCorrected = 0, z = 0, pz = 0;
    // The t approximation needs ne Vt+ > (T+ - Mt+)^2; when all differences
    // are tied and of one sign it is undefined.
    std::optional<long double> tCorrected, ptCorrected, t, pt;
};

struct MeanTestsResult {
    MeanTestOptions options;
    long double alpha = 0.05L;
    int n = 0;
    int ne = 0; // effective sample size: differences |x - m0| > 1e-10
    TTestResult t;
    SignTestResult sign;
    WilcoxonResult wilcoxon;
};

MeanTestsResult ComputeMeanTests(std::span<const long double> sorted, const BasicStats& basic,
                                 const MeanTestOptions& options, long double alpha);
void AppendMeanTests(std::string& out, const MeanTestsResult& r, int decimals);

// ---------------------------------------------------------------- frequencies
enum class ClassRule { Empirical, Scott, Manual };

// A typed number of classes above this is refused like an invalid answer.
inline constexpr long double kMaxManualClasses = 100000;

struct FrequencyOptions {
    ClassRule rule = ClassRule::Empirical;
    long double manualClasses = 0; // the typed k (Manual)
    bool normalCurve = false;      // draw the fitted normal on the chart
};

// A typed answer for the number of classes; nullopt (back to the empirical
// rule) when it is not a number, not above 1, or above kMaxManualClasses.
std::optional<long double> ParseManualClasses(const std::string& text);

struct FrequencyClass {
    long double lower = 0, upper = 0, mid = 0;
    int count = 0;
    long double relative = 0, percent = 0;
};

struct FrequencyTable {
    ClassRule rule = ClassRule::Empirical;
    int k = 0;
    long double width = 0;
    std::vector<FrequencyClass> classes;
    int modal = 0; // 0-based index of the modal class
    long double mode = 0;
};

FrequencyTable ComputeFrequencies(std::span<const long double> sorted, const BasicStats& basic,
                                  const FrequencyOptions& options);
void AppendFrequencies(std::string& out, const FrequencyTable& t, int decimals);

struct ChartPoint {
    long double x = 0, y = 0;
};
// The k + 2 points of the histogram and of the polygon: a zero one class
// before the first, (PM(i), Fr%(i)) for every class, a zero one class after.
std::vector<ChartPoint> HistogramPoints(const FrequencyTable& t);
// The fitted normal density scaled to per cent of observations per class:
// 204 points across the classes (sigma = S, or 1 when S = 0).
std::vector<ChartPoint> NormalCurvePoints(const FrequencyTable& t, long double mean,
                                          long double sd);
// The label of a chart point: 0 decimals in 6 characters above 100, else 2
// decimals in 8.
std::string ChartPointLabel(long double x);

} // namespace quenda
