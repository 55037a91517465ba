// SPDX-License-Identifier: GPL-3.0-or-later
//
// Two-sided tests of a mean, a proportion, a variance and the difference of
// two means from typed summary values.
#include "inference/inference.h"
#include "inference/inference_internal.h"

#include "core/distributions.h"
#include "core/report_format.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quenda {

namespace {

using namespace inference_detail;

// Copies the partly filled result, keeping its parameter, and attaches the message. `value` stays
// monostate, so `RenderHypothesisTest` gives an empty string for it.
HypothesisTestResult Fail(HypothesisTestResult r, const char* message) {
    r.error = message;
    return r;
}

} // namespace

// Each branch checks its own inputs and stops at the first failure with one message per parameter.
// It then fills one test struct and stores it in `value`; the caller renders that struct
// afterwards.
HypothesisTestResult RunHypothesisTest(const HypothesisTestOptions& o) {
    HypothesisTestResult r;
    r.parameter = o.parameter;
    // `n` is read once for all branches; it is nullopt unless the typed size is a whole number in
    // the int range. The three one-sample branches also demand n > 1, so n - 1 degrees of freedom
    // is at least 1.
    const auto n = WholeCount(o.n);
    switch (o.parameter) {
    case TestParameter::Mean: {
        // Each dereference sits after its `Finite`/`WholeCount` check in the same || chain, so it
        // is read only once that check has passed. A variance of 0 is refused because it would
        // zero the standard error in t.
        if (!Finite(o.statistic) || !Finite(o.h0) || !n || *n <= 1 || !ValidAlpha(o.alpha) ||
            !Finite(o.variance) || !(*o.variance > 0))
            return Fail(r, kInvalidMeanTestMessage);
        MeanTest t;
        t.mean = *o.statistic;
        t.n = *n;
        t.alpha = *o.alpha;
        t.variance = *o.variance;
        t.mu0 = *o.h0;
        // For example, mean 10, μ0 9, variance 4 and n 16 give a standard error of sqrt(4/16) =
        // 0.5, so t = 2 with 15 df.
        t.t = (t.mean - t.mu0) / std::sqrt(t.variance / t.n);
        // Taking |t| and doubling makes the test two-sided, as the report's note says.
        t.p = 2 * (1 - ProbT(t.n - 1, std::fabs(t.t)));
        r.value = t;
        return r;
    }
    case TestParameter::Proportion: {
        // The success count must also be a whole number; 0 <= y <= n is checked below.
        const auto y = WholeCount(o.statistic);
        if (!y || !n || *n <= 1 || *y < 0 || *y > *n || !ValidAlpha(o.alpha) || !Finite(o.h0) ||
            *o.h0 < 0 || *o.h0 > 1)
            return Fail(r, kInvalidProportionTestMessage);
        ProportionTest t;
        t.y = *y;
        t.n = *n;
        t.alpha = *o.alpha;
        t.p0 = *o.h0;
        // The cast keeps y/n out of integer division: y = 3, n = 10 gives 0.3, not 0.
        t.pHat = static_cast<long double>(t.y) / t.n;
        // With p0 at 0 or 1 the standard error sqrt(p0(1 - p0)/n) is zero. Any different p̂
        // instead gets the large z 999, which drives p towards 0, and an equal p̂ gets z 0.
        // Otherwise, for example, y 30, n 100, p0 0.25 give z = 0.05/0.0433 ≈ 1.155.
        if (t.p0 == 0 || t.p0 == 1)
            t.z = t.pHat != t.p0 ? 999 : 0;
        else
            t.z = (t.pHat - t.p0) / std::sqrt(t.p0 * (1 - t.p0) / t.n);
        t.p = 2 * (1 - ProbNormal(std::fabs(t.z)));
        r.value = t;
        return r;
    }
    case TestParameter::Variance: {
        // h0 here is the hypothesised variance σ0², so it must be positive to divide by.
        if (!Finite(o.statistic) || !(*o.statistic > 0) || !n || *n <= 1 || !ValidAlpha(o.alpha) ||
            !Finite(o.h0) || !(*o.h0 > 0))
            return Fail(r, kInvalidVarianceTestMessage);
        VarianceTest t;
        t.variance = *o.statistic;
        t.n = *n;
        t.alpha = *o.alpha;
        t.sigma0 = *o.h0;
        // For example, n 11, s² 8, σ0² 4 give chi2 = 10·8/4 = 20 on 10 df.
        t.chi2 = (t.n - 1) * t.variance / t.sigma0;
        // No p-value is computed; the decision compares chi2 with these α/2 and 1 - α/2 quantiles.
        // Since n - 1 < INT_MAX, the Wilson-Hilferty switch is never reached here.
        t.lower = ChiSquareQuantile(t.n - 1, t.alpha / 2, INT_MAX);
        t.upper = ChiSquareQuantile(t.n - 1, 1 - t.alpha / 2, INT_MAX);
        r.value = t;
        return r;
    }
    case TestParameter::MeanDifference: {
        const auto s = ValidTwoSamples(o.sample1, o.sample2);
        if (!s || !ValidAlpha(o.alpha) || !Finite(o.h0))
            return Fail(r, kInvalidMeanDifferenceMessage);
        MeanDifferenceTest t;
        t.samples = *s;
        t.alpha = *o.alpha;
        t.d0 = *o.h0;
        // The variance-ratio verdict is only reported. Both the pooled and the Welch tests are
        // always computed and printed.
        t.varianceTest = CompareVariances(*s);
        t.difference = s->mean1 - s->mean2;
        // Each n is at least 2, so df is at least 2.
        t.df = s->n1 + s->n2 - 2;
        // For example, n1 5 with s1² 4 and n2 7 with s2² 9 give (16 + 54)/10 = 7.
        t.pooledVariance = ((s->n1 - 1) * s->variance1 + (s->n2 - 1) * s->variance2) / t.df;
        // The 1.0L literals keep 1/n1 and 1/n2 from integer division.
        t.t = (t.difference - t.d0) / std::sqrt((1.0L / s->n1 + 1.0L / s->n2) * t.pooledVariance);
        t.p = 2 * (1 - ProbT(t.df, std::fabs(t.t)));
        // Welch's test with Satterthwaite's fractional df, the same df as the
        // interval, so test and interval agree.
        const long double a = s->variance1 / s->n1, b = s->variance2 / s->n2;
        // For example, a = b gives (2a)²/(a²/(n1-1) + a²/(n2-1)); with n1 = n2 = 5 that is 4/(1/4
        // + 1/4) = 8 df. The result is never taken below 1.
        t.welchDf = std::max(1.0L, (a + b) * (a + b) / (a * a / (s->n1 - 1) + b * b / (s->n2 - 1)));
        t.welchT = (t.difference - t.d0) / std::sqrt(a + b);
        t.welchP = TwoSidedTProbability(t.welchDf, t.welchT);
        r.value = t;
        return r;
    }
    }
    // Reached only for a value outside the enumerators; it returns no error and a monostate value,
    // which renders as an empty string.
    return r;
}

std::string HypothesisTestTitle(TestParameter p) {
    switch (p) {
    case TestParameter::Mean:
        return Line("Hipóteses sobre médias");
    case TestParameter::Proportion:
        return Line("Hipóteses sobre proporções");
    case TestParameter::Variance:
        return Line("Hipóteses sobre variâncias");
    case TestParameter::MeanDifference:
        return Line("Hipóteses sobre diferenças de médias");
    }
    return {};
}

namespace {

// α is shown as a percentage: 0.05 prints as 5.00.
std::string Decision(bool reject, long double alpha) {
    const std::string level = FormatF(100 * alpha, 4, 2);
    return Line(reject ? "Rejeita-se Ho ao nível de " + level + "%  de probabilidade"
                       : "Não existe evidências para rejeitar Ho ao nível de " + level +
                             "% de probabilidade");
}

// All value columns of the one-sample reports share this width and precision, so the labels line
// up.
std::string F18(long double x) {
    return FormatF(x, 18, 6);
}

std::string TwoSidedNote() {
    return Line("Obs. Esse teste é bilateral!") +
           Line("Para obter a significância do correspondente unilateral,") +
           Line("divida o valor calculado do nível de significância por 2") +
           Line(SeparatorLine('_'));
}

} // namespace

// Both an error and an empty (monostate) value produce an empty string.
std::string RenderHypothesisTest(const HypothesisTestResult& r) {
    if (!r.error.empty()) return {};
    const std::string underscore = Line(SeparatorLine('_'));
    const std::string dash = Line(SeparatorLine('-'));
    std::string s;
    if (const auto* t = std::get_if<MeanTest>(&r.value)) {
        s = underscore + TwoSidedNote();
        s += Line("Tamanho da amostra:         " + FormatI(t->n, 18));
        s += Line("Média da amostra:           " + F18(t->mean));
        s += Line("Variância da amostra:       " + F18(t->variance));
        s += Line("Teste da  hipótese: Ho: m = " + F18(t->mu0));
        s += Line("t calculado: tc =           " + F18(t->t));
        s += Line("Probabilidade:    P(t>|tc|)=" + F18(t->p));
        // `Reject` is p <= α, so a p exactly at α rejects Ho.
        s += Decision(t->Reject(), t->alpha) + underscore;
    } else if (const auto* p = std::get_if<ProportionTest>(&r.value)) {
        s = underscore + TwoSidedNote();
        s += Line("Tamanho da amostra:         " + FormatI(p->n, 18));
        s += Line("Obs. Hipóteses testadas via aproximação normal");
        s += Line("Proporção amostral:         " + F18(p->pHat));
        // y is printed through the float formatter with no decimals, in the same 18-wide column.
        s += Line("Número de sucessos:         " + FormatF(p->y, 18, 0));
        s += Line("Teste da  hipótese: Ho: p = " + F18(p->p0));
        s += Line("z calculado. zc =           " + F18(p->z));
        s += Line("Probabilidade:    P(z>|zc|)=" + F18(p->p));
        s += Decision(p->Reject(), p->alpha) + underscore;
    } else if (const auto* v = std::get_if<VarianceTest>(&r.value)) {
        s = underscore;
        s += Line("Tamanho da amostra:         " + FormatI(v->n, 18));
        s += Line("Variância amostral:         " + F18(v->variance));
        s += Line("Teste da  hipótese: Ho: V = " + F18(v->sigma0));
        s += Line("Contra   Ha: V diferente de " + F18(v->sigma0));
        s += Line("Qui-quadrado calculado: X2c=" + F18(v->chi2));
        s += Line("Limite da região inferior de rejeição:" + F18(v->lower));
        // With an α so small that the quantile overflows, no statistic reaches
        // the upper region.
        s += Line("Limite da região superior de rejeição:" +
                  (std::isfinite(v->upper) ? F18(v->upper) : PadLeft(kUnboundedUpper, 18)));
        // Here `Reject` tests whether chi2 lies outside the open interval (lower, upper), so a
        // statistic equal to a limit rejects.
        s += Decision(v->Reject(), v->alpha) + underscore;
    } else if (const auto* d = std::get_if<MeanDifferenceTest>(&r.value)) {
        // Unlike the one-sample reports, this one opens with the sample table and the
        // variance-ratio block instead of the two-sided note.
        s = SampleTable(d->samples) + VarianceTestBlock(d->varianceTest);
        s += Line("Situação em que as variâncias são consideradas homogêneas") + dash;
        s += Line("Estimativa por ponto de m1-m2: " + FormatF(d->difference, 14, 5));
        s += Line("Variância combinada (pooled): " + FormatF(d->pooledVariance, 14, 6));
        s += Line("Graus de liberdade:    " + FormatI(d->df, 14));
        s += Line("Nível de significância: " + FormatF(100 * d->alpha, 12, 5) + "%");
        s += Line("Teste da  hipótese: Ho: m1-m2 = " + F18(d->d0));
        s += Line("t calculado: tc =           " + F18(d->t));
        s += Line("Probabilidade:    P(t>|tc|)=" + F18(d->p));
        s += Decision(d->Reject(), d->alpha) + dash;
        s += Line("Situação em que as variâncias não são consideradas homogêneas") + dash;
        s += Line("Estimativa por ponto de m1-m2: " + FormatF(d->difference, 14, 5));
        // The fractional Welch df is printed with no decimals, for display only; `welchP` used the
        // unrounded value.
        s += Line("Graus de liberdade:    " + FormatF(d->welchDf, 14, 0));
        s += Line("Nível de significância:" + FormatF(100 * d->alpha, 12, 5));
        s += Line("Teste da  hipótese: Ho: m1-m2 = " + F18(d->d0));
        s += Line("t calculado: tc =           " + F18(d->welchT));
        s += Line("Probabilidade:    P(t>|tc|)=" + F18(d->welchP));
        // The Welch verdict reads `welchP` against the same α as the pooled test.
        s += Decision(d->WelchReject(), d->alpha) + dash;
    }
    return s;
}

} // namespace quenda
