// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/distributions.h"
#include "core/report_format.h"
#include "normality/shapiro_wilk.h"

#include <algorithm>
#include <cmath>

namespace quenda {

// Sums 2Σ(-1)^(j-1) exp(-2j²λ²). It stops when a term is at most 1e-4 of the previous term's size
// or 1e-8 of the sum. If 1000 terms are not enough, as for λ = 0 where the terms never shrink, it
// returns 1.
long double KolmogorovTail(long double lambda) {
    // Numerical Recipes' probks: alternating series, stopped on a small term.
    const long double a2 = -2 * lambda * lambda;
    long double fac = 2, sum = 0, previous = 0;
    for (int j = 1; j <= 1000; ++j) {
        const long double term = fac * std::exp(a2 * j * j);
        sum += term;
        if (std::fabs(term) <= 1e-4L * previous || std::fabs(term) <= 1e-8L * std::fabs(sum))
            return sum;
        fac = -fac;
        previous = std::fabs(term);
    }
    return 1;
}

NormalityResult ComputeNormality(std::span<const long double> x, const BasicStats& basic) {
    NormalityResult r;
    const int n = static_cast<int>(x.size());
    // Shapiro-Wilk runs only for n from 4 up to kSwilkMaxRecommended; outside that range it is
    // reported as absent.
    if (n > 3 && n <= kSwilkMaxRecommended) {
        const SwilkResult sw = SwilkTest(x, CoefficientStorage::Extended);
        r.shapiroWilk = true;
        r.w = sw.w;
        r.pw = sw.pw;
    }
    if (n > 1) {
        // The normal with the sample's mean and variance (variance 1 for a
        // sample without spread).
        const long double variance = basic.variance > 1e-11L ? basic.variance : 1;
        const long double sigma = std::sqrt(variance);
        const long double an = n;
        long double d = 0;
        // D is the largest gap between the fitted normal cdf and the empirical cdf just after
        // (i/n) and just before ((i-1)/n) each point, which requires x to be sorted.
        for (int i = 1; i <= n; ++i) {
            const long double f = ProbNormal((x[static_cast<size_t>(i - 1)] - basic.mean) / sigma);
            d = std::max({d, std::fabs(i / an - f), std::fabs((i - 1) / an - f)});
        }
        const long double rn = std::sqrt(an);
        r.kolmogorov = true;
        r.d = d;
        // The statistic is scaled as λ = (√n + 0.12 + 0.11/√n) D; for n = 25 this is 5.1422 D.
        r.q = KolmogorovTail((rn + 0.12L + 0.11L / rn) * d);
    }
    return r;
}

void AppendNormality(std::string& out, const NormalityResult& r, int d) {
    const std::string sep = SeparatorLine();
    out +=
        sep + kCrLf + kCrLf + "      Teste de normalidade " + kCrLf + kCrLf + sep + kCrLf + kCrLf;
    if (r.shapiroWilk)
        out += std::string("Shapiro-Wilk:       ") + " " + "W = " + FormatF(r.w, 21, d) + " " +
               "pr<W = " + FormatF(r.pw, 21, d);
    // The line break is written even when a test is absent, so the report keeps two result lines.
    out += kCrLf;
    if (r.kolmogorov)
        out += std::string("Kolmogorov-Smirnov: ") + " " + "D = " + FormatF(r.d, 21, d) + " " +
               "pr<D = " + FormatF(r.q, 21, d);
    out += kCrLf;
    out +=
        std::string("Obs. O teste de Kolmogorov-Smirnov deve ser visto com reserva para pequenos") +
        kCrLf;
    out += std::string("tamanhos de amostras - uma vez que a média e a variancia foram ") + kCrLf;
    out += std::string("estimados dos dados!") + kCrLf + sep + kCrLf + kCrLf;
}

} // namespace quenda
