// SPDX-License-Identifier: GPL-3.0-or-later
//
// Confidence intervals and hypothesis tests from summary values or from the
// columns of a data table.
//
// Three analyses, each an options struct, a Run function returning unrounded
// values and a renderer writing the report text:
//
//   RunEstimation        intervals from typed summary values: a mean (t), a
//                        proportion (eight methods), a variance, a standard
//                        deviation and a coefficient of variation (chi-square
//                        based), and the difference of two means (the
//                        variance-ratio test, then the pooled-variance and
//                        the Welch-Satterthwaite intervals);
//   RunColumnEstimation  the six intervals (mean, variance, s, CV, skewness,
//                        kurtosis) of each chosen column, or the difference of
//                        means between the two levels of a class column;
//   RunHypothesisTest    two-sided tests of a mean (t), a proportion (normal
//                        approximation), a variance (chi-square) and the
//                        difference of two means (pooled t and Welch t).
//
// Typed values are `TypedValue`s: nullopt stands for a text that is not a
// number, so the dialogs and the command line share one validation rule.
//
// Proportion intervals, in report order (Blyth 1986 reviews them all):
//   1 exact (Clopper & Pearson 1934), from beta quantiles solved on the
//     incomplete beta, exact for every alpha;
//   2 Wald; 3 arcsine (variance-stabilising), angle kept in [0, pi/2];
//   4 Poisson (chi-square quantiles / 2n, Garwood 1936);
//   5 Wilson with continuity correction (Blyth 1986);
//   6 Hall (1982); 7 Molenaar (1973); 8 Pratt (1968).
// Each method's own limits are kept unclipped in the result; the report
// prints them clipped to [0, 1] with one note when clipping happened.
//
// The coefficient-of-variation interval is the chi-square form of McKay
// (1932) as modified by Vangel (1996): c / sqrt(((q + 2)/n - 1) c^2 +
// q/(n - 1)). For large c the radicand with the lower quantile is negative;
// the upper limit is then unbounded and is printed as "+infinito".
//
// The Welch-Satterthwaite degrees of freedom are fractional in both the
// interval and the test (Welch 1947, Satterthwaite 1946).
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quenda {

// A number typed in a box: nullopt when the text is not a number.
using TypedValue = std::optional<long double>;

enum class EstimationParameter {
    Mean,
    Proportion,
    Variance,
    StandardDeviation,
    CoefficientOfVariation,
    MeanDifference
};
enum class TestParameter { Mean, Proportion, Variance, MeanDifference };

// The significance level the dialogs start with.
inline constexpr long double kInferenceAlpha = 0.05L;

// Messages.
inline constexpr const char* kInvalidStatisticMessage =
    "Valor inválido para a estatística amostral";
inline constexpr const char* kInvalidSampleSizeMessage = "Valor inválido para o tamanho da amostra";
inline constexpr const char* kInvalidAlphaMessage = "Valor inválido para o nível de significância";
inline constexpr const char* kInvalidVarianceMessage = "Valor inválido para a variância amostral";
inline constexpr const char* kInvalidCvMessage = "Valor do CV deve estar entre 0 e 1";
inline constexpr const char* kInvalidProportionInputMessage =
    "Valores inválidos de y e/ou n e/ou nível de significância!";
inline constexpr const char* kInvalidMeanDifferenceMessage =
    "Valores inválidos de médias, variâncias, n1, n2...";
inline constexpr const char* kInvalidMeanTestMessage =
    "Valores inválidos de médias, n, variâncias...";
inline constexpr const char* kInvalidProportionTestMessage = "Valores inválidos de y, n...";
inline constexpr const char* kInvalidVarianceTestMessage = "Valores inválidos da variância, n...";
inline constexpr const char* kTooFewRecordsMessage = "O valor deve n ser > 1";
inline constexpr const char* kTooManyLevelsMessage =
    "Variável classificatória com mais de dois níveis";
inline constexpr const char* kInsufficientSamplesMessage = "Amostras insuficientes";

// Printed in place of a limit that is not bounded.
inline constexpr const char* kUnboundedUpper = "+infinito";
inline constexpr const char* kUnboundedLower = "-infinito";

// ---- shared pieces

struct Interval {
    long double lower = 0, upper = 0;
    bool lowerUnbounded = false, upperUnbounded = false;
};

// Summary values of one sample as typed (mean, size, variance).
struct TypedSample {
    TypedValue mean, n, variance;
};

// Validated summary of two samples.
struct TwoSamples {
    long double mean1 = 0, variance1 = 0, mean2 = 0, variance2 = 0;
    int n1 = 0, n2 = 0;
};

// Ratio of the larger to the smaller variance; P is its upper tail. The
// verdict is read at 5% two-sided: equal when P >= 0.025.
struct VarianceRatioTest {
    long double f = 0, p = 0;
    int df1 = 0, df2 = 0;
    bool Equal() const { return p >= 0.025L; }
};
VarianceRatioTest CompareVariances(const TwoSamples& s);

// The chi-square quantile used by the intervals and tests: AS 91 (the gamma
// quantile in the far tails, below p = 2e-6 and above 1 - 2e-6, where AS 91
// saturates) polished by Newton steps on the incomplete gamma;
// Wilson-Hilferty from `whFromDf` df on.
long double ChiSquareQuantile(int df, long double p, int whFromDf);

// The t with two-sided tail α (the upper α/2 quantile), for integer or
// fractional df.
long double StudentCriticalValue(long double df, long double alpha);

// Two-sided P of Student's t with fractional df: I_{df/(df+t^2)}(df/2, 1/2).
long double TwoSidedTProbability(long double df, long double t);

// ---- estimation from typed values

struct EstimationOptions {
    EstimationParameter parameter = EstimationParameter::Mean;
    TypedValue statistic; // x̄, s², s, CV (fraction) or y
    TypedValue n;
    TypedValue alpha = kInferenceAlpha;
    TypedValue variance;          // Mean: s²
    TypedSample sample1, sample2; // MeanDifference
};

struct OneSampleInterval {
    long double statistic = 0;
    int n = 0;
    long double alpha = 0;
    Interval interval;
};

enum class ProportionMethod { Exact, Normal, Arcsine, Poisson, Blyth, Hall, Molenaar, Pratt };
inline constexpr int kProportionMethods = 8;

struct ProportionInterval {
    ProportionMethod method = ProportionMethod::Exact;
    long double lower = 0, upper = 0; // the method's own limits, unclipped
    bool Clipped() const { return lower < 0 || lower > 1 || upper < 0 || upper > 1; }
    // The limits as printed, each kept in [0, 1].
    long double PrintedLower() const { return lower < 0 ? 0 : lower > 1 ? 1 : lower; }
    long double PrintedUpper() const { return upper < 0 ? 0 : upper > 1 ? 1 : upper; }
    // Past its range (a tiny α with a small n) an approximation can cross its
    // own limits.
    bool BrokeDown() const { return PrintedLower() > PrintedUpper(); }
};

struct ProportionIntervals {
    int y = 0, n = 0;
    long double alpha = 0;
    std::array<ProportionInterval, kProportionMethods> methods;
};
ProportionIntervals ComputeProportionIntervals(int y, int n, long double alpha);
// The report title of a method ("Intervalo exato", ...).
const char* ProportionMethodTitle(ProportionMethod m);

struct MeanDifferenceIntervals {
    TwoSamples samples;
    long double alpha = 0;
    VarianceRatioTest varianceTest;
    long double difference = 0, pooledVariance = 0;
    int df = 0;
    Interval pooled;
    long double welchDf = 0;
    Interval welch;
};
MeanDifferenceIntervals ComputeMeanDifferenceIntervals(const TwoSamples& s, long double alpha);

struct EstimationResult {
    EstimationParameter parameter = EstimationParameter::Mean;
    std::string error; // the message shown instead of a report; empty when computed
    std::variant<std::monostate, OneSampleInterval, ProportionIntervals, MeanDifferenceIntervals>
        value;
};

// "Calcular": validates (the first failing rule gives `error`), computes.
EstimationResult RunEstimation(const EstimationOptions& o);
// The title line written when the dialog opens ("Estimação de médias\r\n").
std::string EstimationTitle(EstimationParameter p);
// The block "Calcular" appends; empty for an error.
std::string RenderEstimation(const EstimationResult& r);

// ---- estimation from the columns of a data table

struct ColumnEstimationOptions {
    bool meanDifference = false; // false: six intervals per column
    std::vector<int> variables;  // response fields, in list order
    int classField = -1;         // meanDifference
    TypedValue alpha = kInferenceAlpha;
    char decimalSeparator = '.'; // numeric levels in the general format
};

// The six estimates of one column.
struct ColumnEstimates {
    long double mean = 0, variance = 0, sd = 0, cv = 0, skewness = 0, kurtosis = 0;
    Interval meanCi, varianceCi, sdCi, cvCi, skewnessCi, kurtosisCi;
};

struct ColumnEstimation {
    std::string variable;
    int n = 0;           // numeric values used
    int skipped = 0;     // empty cells skipped
    std::string failure; // message shown for this variable; the report then has no estimates
    long double alpha = 0;
    std::optional<ColumnEstimates> estimates;          // six intervals
    std::string level1, level2;                        // meanDifference, as printed
    std::optional<MeanDifferenceIntervals> difference; // meanDifference
};

struct ColumnEstimationResult {
    bool meanDifference = false;
    std::string classVariable;
    std::vector<ColumnEstimation> variables; // those reached before a stop
};

// Messages (the α rule, a text column, too few values, a third class level,
// an empty group, invalid group summaries) go through the prompter; a third
// level or an empty group stops the run.
ColumnEstimationResult RunColumnEstimation(const DataTable& table, const ColumnEstimationOptions& o,
                                           Prompter& prompter);
// The text of one variable, as it reaches the analysis report window.
std::string RenderColumnEstimation(const ColumnEstimationResult& r, std::size_t index);
// All variables, in order.
std::string RenderColumnEstimation(const ColumnEstimationResult& r);

// ---- hypothesis tests from typed values

struct HypothesisTestOptions {
    TestParameter parameter = TestParameter::Mean;
    TypedValue statistic; // x̄, y or s²
    TypedValue n;
    TypedValue alpha = kInferenceAlpha;
    TypedValue variance; // Mean: s²
    TypedSample sample1, sample2;
    TypedValue h0; // μ0, p0, σ0² or the difference d0
};

struct MeanTest {
    long double mean = 0, variance = 0, mu0 = 0, t = 0, p = 0, alpha = 0;
    int n = 0;
    bool Reject() const { return p <= alpha; }
};
struct ProportionTest {
    int y = 0, n = 0;
    long double pHat = 0, p0 = 0, z = 0, p = 0, alpha = 0;
    bool Reject() const { return p <= alpha; }
};
struct VarianceTest {
    long double variance = 0, sigma0 = 0, chi2 = 0, lower = 0, upper = 0, alpha = 0;
    int n = 0;
    bool Reject() const { return !(lower < chi2 && chi2 < upper); }
};
struct MeanDifferenceTest {
    TwoSamples samples;
    long double alpha = 0, d0 = 0;
    VarianceRatioTest varianceTest;
    long double difference = 0, pooledVariance = 0, t = 0, p = 0;
    int df = 0;
    long double welchDf = 0, welchT = 0, welchP = 0;
    bool Reject() const { return p <= alpha; }
    bool WelchReject() const { return welchP <= alpha; }
};

struct HypothesisTestResult {
    TestParameter parameter = TestParameter::Mean;
    std::string error;
    std::variant<std::monostate, MeanTest, ProportionTest, VarianceTest, MeanDifferenceTest> value;
};

HypothesisTestResult RunHypothesisTest(const HypothesisTestOptions& o);
std::string HypothesisTestTitle(TestParameter p);
std::string RenderHypothesisTest(const HypothesisTestResult& r);

} // namespace quenda
