// SPDX-License-Identifier: GPL-3.0-or-later
//
// Intervals from typed summary values, and the pieces the column flows and
// the tests share.
#include "inference/inference.h"
#include "inference/inference_internal.h"

#include "core/distributions.h"
#include "core/report_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace quenda {

namespace inference_detail {

// False for an empty TypedValue as well as for NaN or infinity.
bool Finite(const TypedValue& v) {
    return v && std::isfinite(*v);
}

// 12.0 gives 12, while 12.5 or 3e9 gives nullopt, so the cast to int is never out of range.
std::optional<int> WholeCount(const TypedValue& v) {
    if (!Finite(v) || *v != std::floor(*v) || *v > INT_MAX || *v < INT_MIN) return std::nullopt;
    return static_cast<int>(*v);
}

// Both ends are excluded. For example, 0.05 is accepted and later prints as 95% confidence.
bool ValidAlpha(const TypedValue& a) {
    return Finite(a) && *a > 0 && *a < 1;
}

std::optional<TwoSamples> ValidTwoSamples(const TypedSample& s1, const TypedSample& s2) {
    const auto n1 = WholeCount(s1.n), n2 = WholeCount(s2.n);
    if (!Finite(s1.mean) || !Finite(s2.mean) || !n1 || !n2 || !Finite(s1.variance) ||
        !Finite(s2.variance))
        return std::nullopt;
    // Each n must be at least 2 and each variance strictly positive, so n - 1 and the pooled df
    // are never 0.
    if (*n1 <= 1 || *n2 <= 1 || !(*s1.variance > 0) || !(*s2.variance > 0)) return std::nullopt;
    TwoSamples s;
    s.mean1 = *s1.mean;
    s.n1 = *n1;
    s.variance1 = *s1.variance;
    s.mean2 = *s2.mean;
    s.n2 = *n2;
    s.variance2 = *s2.variance;
    return s;
}

// Returns the upper α/2 point, taken as the negated lower-tail quantile.
long double UpperNormalQuantile(long double alpha) {
    // The lower tail at α/2 keeps its accuracy for tiny α, where 1 - α/2
    // would round to 1.
    return -QuantilNormal(alpha / 2);
}

// Every report line ends in kCrLf.
std::string Line(const std::string& s) {
    return s + kCrLf;
}

std::string Limit(long double x, bool unbounded, bool upper) {
    // An unbounded limit prints as the matching text, padded to the 16 columns FormatF uses for
    // numbers.
    if (unbounded) return PadLeft(upper ? kUnboundedUpper : kUnboundedLower, 16);
    return FormatF(x, 16, 6);
}

// Each unbounded side adds its own note below the interval.
std::string IntervalLines(const Interval& ci) {
    std::string s = Line("Intervalo de confiança: [LI; LS]");
    s += Line("[" + Limit(ci.lower, ci.lowerUnbounded, false) + "; " +
              Limit(ci.upper, ci.upperUnbounded, true) + "]");
    if (ci.lowerUnbounded)
        s += Line("Obs.: limite inferior ilimitado (-infinito) para este n e este nível");
    if (ci.upperUnbounded)
        s += Line("Obs.: limite superior ilimitado (+infinito) para este n e este nível");
    return s;
}

std::string OneSampleBlock(const std::string& label, long double statistic, int n,
                           long double alpha, const Interval& ci) {
    const std::string dash = Line(SeparatorLine('-'));
    std::string s = dash;
    s += Line(label + FormatF(statistic, 16, 6));
    s += Line("Tamanho da amostra:    " + FormatI(n, 16));
    // For example, α = 0.05 prints as 95.00.
    s += Line("Coeficiente de Confiança (%): " + FormatF(100 * (1 - alpha), 12, 2));
    s += IntervalLines(ci);
    s += dash;
    return s;
}

std::string SampleTable(const TwoSamples& s) {
    const std::string dash = Line(SeparatorLine('-'));
    std::string t = dash + Line("Estatísticas amostrais") + dash;
    t += Line("Pop.            Média        Variância  Tamanho da amostra");
    t += dash;
    t += Line("  1 " + FormatF(s.mean1, 17, 6) + " " + FormatF(s.variance1, 16, 6) + "  " +
              FormatI(s.n1, 18));
    t += Line("  2 " + FormatF(s.mean2, 17, 6) + " " + FormatF(s.variance2, 16, 6) + "  " +
              FormatI(s.n2, 18));
    t += dash;
    return t;
}

// The verdict text names 5%, but the decision comes from v.Equal(), not from the alpha the user
// chose.
std::string VarianceTestBlock(const VarianceRatioTest& v) {
    const std::string dash = Line(SeparatorLine('-'));
    std::string t =
        dash + Line("Teste da hipótese de igualdade das variâncias populacionais (1 e 2)") + dash;
    t += Line("Fc=" + FormatF(v.f, 16, 3) + " V1=" + FormatI(v.df1, 12) +
              " V2=" + FormatI(v.df2, 12));
    t += Line("P(F* >" + FormatF(v.f, 16, 3) + ")=" + FormatF(v.p, 12, 4));
    t += Line(
        v.Equal()
            ? "Ao nível de 5% de significância as variâncias podem ser consideradas iguais"
            : "Ao nível de 5% de significância as variâncias não podem ser consideradas iguais");
    t += dash;
    return t;
}

// Both intervals are always printed, the pooled one first and then Welch.
std::string MeanDifferenceBlock(const MeanDifferenceIntervals& r) {
    const std::string dash = Line(SeparatorLine('-'));
    std::string t = SampleTable(r.samples) + VarianceTestBlock(r.varianceTest);
    t += Line("Situação em que as variâncias são consideradas homogêneas") + dash;
    t += Line("Estimativa por ponto de m1-m2: " + FormatF(r.difference, 14, 5));
    t += Line("Variância combinada (pooled): " + FormatF(r.pooledVariance, 14, 6));
    t += Line("Graus de liberdade: " + FormatI(r.df, 14));
    t += Line("Coeficiente de confiança: " + FormatF(100 * (1 - r.alpha), 12, 5));
    t += Line("Intervalo de confiança para m1-m2: [LI; LS]");
    t += Line("[" + FormatF(r.pooled.lower, 16, 6) + "; " + FormatF(r.pooled.upper, 16, 6) + "]");
    t += dash;
    t += Line("Situação em que as variâncias não são consideradas homogêneas") + dash;
    t += Line("Estimativa por ponto de m1-m2: " + FormatF(r.difference, 14, 5));
    t += Line("Graus de liberdade: " + FormatF(r.welchDf, 14, 4));
    t += Line("Coeficiente de confiança: " + FormatF(100 * (1 - r.alpha), 12, 5));
    t += Line("Intervalo de confiança para m1-m2: [LI; LS]");
    t += Line("[" + FormatF(r.welch.lower, 16, 6) + "; " + FormatF(r.welch.upper, 16, 6) + "]");
    t += dash;
    return t;
}

// mean ± t(n-1, α/2)·sqrt(s²/n). For n = 25 and s² = 4, the half-width is t·0.4.
Interval MeanInterval(long double mean, long double variance, int n, long double alpha) {
    const long double half = StudentCriticalValue(n - 1, alpha) * std::sqrt(variance / n);
    return {mean - half, mean + half, false, false};
}

// (n - 1)s²/χ²: a zero lower quantile leaves the upper limit unbounded.
Interval VarianceInterval(long double variance, int n, long double alpha, int whFromDf) {
    // The upper quantile u gives the lower limit and the lower quantile v gives the upper limit. A
    // non-finite or zero u sets the lower limit to 0.
    const long double u = ChiSquareQuantile(n - 1, 1 - alpha / 2, whFromDf);
    const long double v = ChiSquareQuantile(n - 1, alpha / 2, whFromDf);
    Interval ci;
    ci.lower = std::isfinite(u) && u > 0 ? (n - 1) * variance / u : 0;
    if (v > 0)
        ci.upper = (n - 1) * variance / v;
    else
        ci.upperUnbounded = true;
    return ci;
}

// Takes the unbounded flag from VarianceInterval but recomputes both limits straight from sd,
// instead of taking square roots of the variance limits.
Interval SdInterval(long double sd, int n, long double alpha, int whFromDf) {
    Interval ci = VarianceInterval(sd * sd, n, alpha, whFromDf);
    const long double u = ChiSquareQuantile(n - 1, 1 - alpha / 2, whFromDf);
    const long double v = ChiSquareQuantile(n - 1, alpha / 2, whFromDf);
    ci.lower = std::isfinite(u) && u > 0 ? sd * std::sqrt((n - 1) / u) : 0;
    if (!ci.upperUnbounded) ci.upper = sd * std::sqrt((n - 1) / v);
    return ci;
}

Interval CvInterval(long double c, int n, long double alpha, int whFromDf) {
    if (c < 0) {
        // A negative c is mirrored: c = -0.2 uses the interval [a; b] of 0.2 and returns [-b; -a],
        // with the unbounded flags swapped.
        const Interval a = CvInterval(-c, n, alpha, whFromDf);
        return {-a.upper, -a.lower, a.upperUnbounded, a.lowerUnbounded};
    }
    const long double u = ChiSquareQuantile(n - 1, 1 - alpha / 2, whFromDf);
    const long double v = ChiSquareQuantile(n - 1, alpha / 2, whFromDf);
    // The radicand ((q+2)/n - 1)c² + q/(n-1) grows with q, since its q coefficient c²/n + 1/(n-1)
    // is positive. So u gives the smaller limit c/sqrt(ru), and a non-positive radicand means a
    // lower limit of 0 or an unbounded upper limit.
    const auto radicand = [&](long double q) { return ((q + 2) / n - 1) * c * c + q / (n - 1); };
    Interval ci;
    const long double ru = radicand(u);
    ci.lower = std::isfinite(ru) && ru > 0 ? c / std::sqrt(ru) : 0;
    const long double rv = radicand(v);
    if (rv > 0)
        ci.upper = c / std::sqrt(rv);
    else
        ci.upperUnbounded = true;
    return ci;
}

} // namespace inference_detail

using namespace inference_detail;

namespace {

// Newton steps on the chi-square distribution function (AS 239's incomplete
// gamma), from a starting value already close: AS 91 stops at about 1e-6
// relative in the lower tail, which shows in the sixth decimal of a limit.
long double RefineChiSquare(int df, long double p, long double x) {
    // A non-positive, NaN or infinite starting value is returned unchanged.
    if (!(x > 0) || !std::isfinite(x)) return x;
    // A chi-square with df degrees of freedom is a gamma with shape df/2 and scale 2, so its
    // distribution function is IncGammaP at x/2.
    const long double k = df / 2.0L;
    int fault = 0;
    const long double lgk = LnGamma(fault, k);
    for (int i = 0; i < 4; ++i) {
        fault = 0;
        const long double cdf = IncGammaP(fault, k, x / 2);
        // If IncGammaP faults, the last estimate is kept.
        if (fault != 0) return x;
        // The log of the chi-square density: (k-1)ln x - x/2 - k ln 2 - lnΓ(k).
        const long double logDensity =
            (k - 1) * std::log(x) - x / 2 - k * std::numbers::ln2_v<long double> - lgk;
        // Each Newton step is x -= (F(x) - p)/f(x), with at most four steps.
        const long double step = (cdf - p) / std::exp(logDensity);
        if (!std::isfinite(step)) return x;
        // Never step past zero: halve towards it instead.
        x = x - step > 0 ? x - step : x / 2;
        if (std::fabs(step) <= 1e-17L * x) break;
    }
    return x;
}

} // namespace

long double ChiSquareQuantile(int df, long double p, int whFromDf) {
    // At df ≥ whFromDf the Wilson-Hilferty value is returned without refinement. RunEstimation
    // passes INT_MAX, so its quantiles never take this branch.
    if (df >= whFromDf) return QuantilQuiWH(p, df);
    long double x;
    if (p < 2e-6L || p > 0.999998L) {
        // AS 91 saturates out here; the gamma quantile (shape df/2, scale 2)
        // keeps going.
        int fault = 0;
        x = QuantilQuiGama(fault, p, df);
        // On failure the result is 0 in the lower tail and infinity in the upper one. The interval
        // builders turn these into an unbounded upper limit or a lower limit of 0.
        if (fault != 0) return p < 0.5L ? 0 : INFINITY;
    } else {
        x = QuantilQui(df, p);
    }
    return RefineChiSquare(df, p, x);
}

long double StudentCriticalValue(long double df, long double alpha) {
    // Hill's inverses (ACM 396) start within about 1e-4; Newton steps on the
    // two-sided tail I_{df/(df+t²)}(df/2, 1/2) finish the job.
    long double t = df == std::floor(df) && df < INT_MAX
                        ? apinvte(static_cast<int>(df), 1 - alpha / 2)
                        : apinvteReal(1 - alpha / 2, df);
    // A non-positive, NaN or infinite start is returned as it is.
    if (!(t > 0) || !std::isfinite(t)) return t;
    int fault = 0;
    // The log of the t-density constant: lnΓ((df+1)/2) - lnΓ(df/2) - ½ln(df·π).
    const long double logC = LnGamma(fault, (df + 1) / 2) - LnGamma(fault, df / 2) -
                             0.5L * std::log(df * std::numbers::pi_v<long double>);
    for (int i = 0; i < 8; ++i) {
        const long double tail = TwoSidedTProbability(df, t);
        const long double density = std::exp(logC - (df + 1) / 2 * std::log1p(t * t / df));
        // The two-sided tail falls at rate 2f(t) as t grows, so t moves up while the tail is above
        // α. At most eight steps are taken.
        const long double step = (tail - alpha) / (2 * density);
        if (!std::isfinite(step)) break;
        t = t + step > 0 ? t + step : t / 2;
        if (std::fabs(step) <= 1e-17L * t) break;
    }
    return t;
}

long double TwoSidedTProbability(long double df, long double t) {
    if (!std::isfinite(t)) return 0;
    int fault = 0;
    // At t = 0, x is 1 and the tail is I_1 = 1.
    const long double x = df / (df + t * t);
    // I_x(df/2, 1/2); IncBeta takes the shape attached to x second.
    const long double p = IncBeta(fault, 0.5L, df / 2, x);
    // A fault gives 0, and rounding is clamped into [0; 1].
    return fault != 0 ? 0 : std::clamp(p, 0.0L, 1.0L);
}

VarianceRatioTest CompareVariances(const TwoSamples& s) {
    VarianceRatioTest v;
    // The larger variance goes on top, so F ≥ 1, and equal variances give F = 1. For example, s1²
    // = 9 with n1 = 11 and s2² = 4 with n2 = 16 give F = 2.25, V1 = 10 and V2 = 15.
    if (s.variance2 < s.variance1) {
        v.f = s.variance1 / s.variance2;
        v.df1 = s.n1 - 1;
        v.df2 = s.n2 - 1;
    } else {
        v.f = s.variance2 / s.variance1;
        v.df1 = s.n2 - 1;
        v.df2 = s.n1 - 1;
    }
    // The p-value is the upper tail, computed as 1 - ProbF.
    v.p = 1 - ProbF(v.df1, v.df2, v.f);
    return v;
}

MeanDifferenceIntervals ComputeMeanDifferenceIntervals(const TwoSamples& s, long double alpha) {
    MeanDifferenceIntervals r;
    r.samples = s;
    r.alpha = alpha;
    r.varianceTest = CompareVariances(s);
    r.difference = s.mean1 - s.mean2;
    // The df is at least 2, since each sample has n ≥ 2.
    r.df = s.n1 + s.n2 - 2;
    // With the numbers above, the pooled variance is (10·9 + 15·4)/25 = 6.
    r.pooledVariance = ((s.n1 - 1) * s.variance1 + (s.n2 - 1) * s.variance2) / r.df;
    const long double half = StudentCriticalValue(r.df, alpha) *
                             std::sqrt((1.0L / s.n1 + 1.0L / s.n2) * r.pooledVariance);
    r.pooled = {r.difference - half, r.difference + half, false, false};
    // Welch (1947) with Satterthwaite's (1946) fractional degrees of freedom.
    const long double a = s.variance1 / s.n1, b = s.variance2 / s.n2;
    // With the numbers above, a ≈ 0.818 and b = 0.25, giving 1.141/(0.0669 + 0.00417) ≈ 16.05.
    // This fractional df goes through apinvteReal.
    r.welchDf = (a + b) * (a + b) / (a * a / (s.n1 - 1) + b * b / (s.n2 - 1));
    const long double tw = StudentCriticalValue(r.welchDf, alpha);
    const long double hw = tw * std::sqrt(a + b);
    r.welch = {r.difference - hw, r.difference + hw, false, false};
    return r;
}

// A mean difference and a proportion are checked and returned first. The other parameters share
// one validation of statistic, n and alpha.
EstimationResult RunEstimation(const EstimationOptions& o) {
    EstimationResult r;
    r.parameter = o.parameter;
    if (o.parameter == EstimationParameter::MeanDifference) {
        const auto s = ValidTwoSamples(o.sample1, o.sample2);
        if (!s || !ValidAlpha(o.alpha)) {
            r.error = kInvalidMeanDifferenceMessage;
            return r;
        }
        r.value = ComputeMeanDifferenceIntervals(*s, *o.alpha);
        return r;
    }
    if (o.parameter == EstimationParameter::Proportion) {
        const auto y = WholeCount(o.statistic), n = WholeCount(o.n);
        // Requires 0 ≤ y ≤ n with n ≥ 2.
        if (!y || !n || !ValidAlpha(o.alpha) || *y < 0 || *n <= 1 || *y > *n) {
            r.error = kInvalidProportionInputMessage;
            return r;
        }
        r.value = ComputeProportionIntervals(*y, *n, *o.alpha);
        return r;
    }
    // A variance or a standard deviation must be positive; a mean may be anything.
    const bool positive = o.parameter == EstimationParameter::Variance ||
                          o.parameter == EstimationParameter::StandardDeviation;
    const auto n = WholeCount(o.n);
    // The checks run in this order, and only the first failure is reported.
    if (!Finite(o.statistic) || (positive && !(*o.statistic > 0)))
        r.error = kInvalidStatisticMessage;
    else if (!n || *n <= 1)
        r.error = kInvalidSampleSizeMessage;
    else if (!ValidAlpha(o.alpha))
        r.error = kInvalidAlphaMessage;
    if (!r.error.empty()) return r;

    OneSampleInterval one;
    one.statistic = *o.statistic;
    one.n = *n;
    one.alpha = *o.alpha;
    // No df reaches INT_MAX, so Wilson-Hilferty is never used here.
    constexpr int kNoWilsonHilferty = INT_MAX;
    switch (o.parameter) {
    case EstimationParameter::Mean:
        // The variance must be at least 0; a variance of 0 gives a zero-width interval.
        if (!Finite(o.variance) || *o.variance < 0) {
            r.error = kInvalidVarianceMessage;
            return r;
        }
        one.interval = MeanInterval(one.statistic, *o.variance, one.n, one.alpha);
        break;
    case EstimationParameter::Variance:
        one.interval = VarianceInterval(one.statistic, one.n, one.alpha, kNoWilsonHilferty);
        break;
    case EstimationParameter::StandardDeviation:
        one.interval = SdInterval(one.statistic, one.n, one.alpha, kNoWilsonHilferty);
        break;
    case EstimationParameter::CoefficientOfVariation:
        // Here the CV must lie strictly inside (0; 1), while the column flow accepts any |cv| ≤ 1,
        // negatives included.
        if (!(one.statistic > 0 && one.statistic < 1)) {
            r.error = kInvalidCvMessage;
            return r;
        }
        one.interval = CvInterval(one.statistic, one.n, one.alpha, kNoWilsonHilferty);
        break;
    // Proportion and MeanDifference have already returned above.
    default:
        break;
    }
    r.value = one;
    return r;
}

std::string EstimationTitle(EstimationParameter p) {
    switch (p) {
    case EstimationParameter::Mean:
        return Line("Estimação de médias");
    case EstimationParameter::Proportion:
        return Line("Estimação de proporções");
    case EstimationParameter::Variance:
        return Line("Estimação de variâncias");
    case EstimationParameter::StandardDeviation:
        return Line("Estimação de desvio padrão");
    case EstimationParameter::CoefficientOfVariation:
        return Line("Estimação de Coeficientes de Variação (CV)");
    case EstimationParameter::MeanDifference:
        return Line("Estimação de diferenças de médias");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

namespace {

std::string ProportionBlock(const ProportionIntervals& r) {
    const std::string dash = Line(SeparatorLine('-'));
    std::string s;
    // One block per entry of r.methods, in that order.
    for (const ProportionInterval& m : r.methods) {
        s += dash + Line(ProportionMethodTitle(m.method)) + dash;
        s += Line("Tamanho da amostra:    " + FormatI(r.n, 16));
        s += Line("Número de sucessos(y): " + FormatI(r.y, 16));
        // The point estimate is y/n; for example, 7 of 20 prints as 0.35000000.
        s += Line("Estimativa por ponto:  " + FormatF(static_cast<long double>(r.y) / r.n, 16, 8));
        s += Line("Coeficiente de Confiança(%):" + FormatF(100 * (1 - r.alpha), 11, 2));
        s += Line("Intervalo de confiança: [LI; LS]");
        s += Line("[" + FormatF(m.PrintedLower(), 16, 6) + "; " + FormatF(m.PrintedUpper(), 16, 6) +
                  "]");
        if (m.Clipped()) s += Line("Obs.: limites do método fora de [0; 1], truncados em 0 e 1");
        if (m.BrokeDown())
            s += Line("Obs.: aproximação inadequada para estes valores de y, n e nível");
        s += dash;
    }
    return s;
}

const char* StatisticLabel(EstimationParameter p) {
    switch (p) {
    case EstimationParameter::Mean:
        return "Média amostral:              ";
    case EstimationParameter::Variance:
        return "Variância amostral:          ";
    case EstimationParameter::StandardDeviation:
        return "Desvio padrão amostral:      ";
    // Covers the coefficient of variation; only one-sample parameters reach here.
    default:
        return "Coeficiente de variação(CV)(0, 1):";
    }
}

} // namespace

std::string RenderEstimation(const EstimationResult& r) {
    // An estimation that failed renders as empty text; otherwise the alternative held in the
    // variant picks the block.
    if (!r.error.empty()) return {};
    if (const auto* one = std::get_if<OneSampleInterval>(&r.value))
        return OneSampleBlock(StatisticLabel(r.parameter), one->statistic, one->n, one->alpha,
                              one->interval);
    if (const auto* p = std::get_if<ProportionIntervals>(&r.value)) return ProportionBlock(*p);
    if (const auto* d = std::get_if<MeanDifferenceIntervals>(&r.value))
        return MeanDifferenceBlock(*d);
    return {};
}

} // namespace quenda
