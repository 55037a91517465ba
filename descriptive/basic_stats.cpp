// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/distributions.h"
#include "core/report_format.h"

#include <cmath>

namespace quenda {

namespace {

// Computes descriptive statistics of a sample in one pass and formats them as a Portuguese text
// report with CRLF line ends. ComputeBasicStats fills a BasicStats, and AppendBasicStats prints it
// with d decimals. The report skips lines that need more than one observation and prints a dot
// placeholder for shape statistics that were left unset. The sample must be sorted ascending: the
// minimum and maximum are taken from its ends, and the harmonic and geometric means depend on the
// first value being positive.
const std::string kSep = SeparatorLine();
constexpr const char* kPlaceholder30 = "                             .";

// Writes the label, a space and the value formatted by FormatF with width argument 30 and d
// decimals.
void ValueLine(std::string& out, const char* label, long double v, int d) {
    out += label;
    out += ' ';
    out += FormatF(v, 30, d);
    out += kCrLf;
}

} // namespace

// m0 is a reference value: positiveCount counts values above it by more than kZeroDifference, and
// nonZeroCount counts values differing from it by more than that.
BasicStats ComputeBasicStats(std::span<const long double> x, long double m0) {
    BasicStats s;
    s.n = static_cast<int>(x.size());
    // An empty sample returns the defaults untouched.
    if (s.n == 0) return s;
    const int n = s.n;
    s.minimum = x.front();
    s.maximum = x.back();
    s.range = s.maximum - s.minimum;
    s.positive = s.minimum > 0;

    long double sumSq = 0, sum = 0, mean = 0, m2 = 0, m3 = 0, m4 = 0;
    long double sumInv = 0, sumLog = 0;
    int npos = 0, nnz = 0;
    for (int k = 1; k <= n; ++k) {
        const long double v = x[static_cast<size_t>(k - 1)];
        const long double diff = v - m0;
        if (diff > kZeroDifference) ++npos;
        if (std::fabs(diff) > kZeroDifference) ++nnz;
        // Running central sums of powers 2, 3 and 4 about the running mean.
        const long double kk = k;
        const long double delta = v - mean;
        const long double delta2 = delta * delta;
        m4 += delta2 * delta2 * (1 - 4 / kk + 6 / (kk * kk) - 3 / (kk * kk * kk)) +
              6 * m2 * delta2 / (kk * kk) - 4 * delta * m3 / kk;
        m3 += delta2 * delta * (kk - 1) * (kk - 2) / (kk * kk) - 3 * delta * m2 / kk;
        m2 += (kk - 1) / kk * delta2;
        mean += delta / kk;
        // positive is judged on the minimum, so with sorted input every v is above 0 and both 1/v
        // and log(v) are defined.
        if (s.positive) {
            sumInv += 1 / v;
            sumLog += std::log(v);
        }
        sumSq += v * v;
        sum += v;
    }
    s.positiveCount = npos;
    s.nonZeroCount = nnz;
    s.mean = mean;
    s.sum = sum;
    s.sumSquares = sumSq;
    // With one value, both means equal that value; variance, sd and the shape fields keep their
    // defaults.
    if (n <= 1) {
        if (s.positive) s.harmonic = s.geometric = x.front();
        return s;
    }
    const long double an = n;
    if (s.positive) {
        s.harmonic = 1 / (sumInv / an);
        s.geometric = std::exp(sumLog / an);
    }
    // m2 is zero only when all values are equal; the shape statistics then stay unset and are
    // printed as the placeholder.
    if (m2 != 0) {
        const long double sqrtB1 = (m3 / an) / std::pow(m2 / an, 1.5L);
        const long double b2 = (m4 / an) / ((m2 / an) * (m2 / an));
        s.sqrtB1 = sqrtB1;
        s.b2 = b2;
        // g1 needs n ≥ 3 and g2 needs n ≥ 4, because of the n−2 and n−3 denominators.
        if (n >= 3) s.g1 = std::sqrt(an * (an - 1)) * sqrtB1 / (an - 2);
        if (n >= 4) s.g2 = ((an + 1) * b2 - 3 * (an - 1)) * (an - 1) / ((an - 2) * (an - 3));
    }
    s.variance = m2 / (an - 1);
    s.m3 = m3 / (an - 1);
    s.m4 = m4 / (an - 1);
    s.sd = std::sqrt(s.variance);
    s.correctedSS = (an - 1) * s.variance;
    // Unbiased standard deviation: E[S] = sigma / Q for normal samples.
    int fault = 0;
    // Works in logarithms so the gamma values cannot overflow for large n; for n = 2, Q =
    // √0.5·Γ(0.5)/Γ(1) ≈ 1.2533.
    const long double lnQ =
        0.5L * std::log((an - 1) / 2) + LnGamma(fault, (an - 1) / 2) - LnGamma(fault, an / 2);
    s.unbiasedSd = std::exp(lnQ) * s.sd;
    s.se = s.sd / std::sqrt(an);
    // A zero mean gives a cv of 0, and a zero sd leaves the studentized range equal to the range.
    s.cv = s.mean != 0 ? s.sd / s.mean * 100 : 0;
    s.studentizedRange = s.sd != 0 ? s.range / s.sd : s.range;
    return s;
}

void AppendBasicStats(std::string& out, const BasicStats& s, int d) {
    out += kSep + kCrLf + kCrLf + "      Estatísticas  descritivas básicas " + kCrLf + kCrLf +
           kSep + kCrLf + kCrLf;
    out += PadRight("n:", 30) + " " + FormatI(s.n, 30) + kCrLf;
    if (s.n == 0) {
        // No observation: nothing else can be computed.
        out += kSep + kCrLf + kCrLf;
        return;
    }
    // Dispersion lines, the studentized range and the whole shape section are printed only for n >
    // 1.
    const bool many = s.n > 1;
    ValueLine(out, "média aritmética amostral:    ", s.mean, d);
    if (s.positive) {
        ValueLine(out, "média harmônica amostral:     ", s.harmonic, d);
        ValueLine(out, "média geométrica amostral:    ", s.geometric, d);
    }
    if (many) {
        ValueLine(out, "variância:                    ", s.variance, d);
        ValueLine(out, "desvio padrão:                ", s.sd, d);
        ValueLine(out, "desvio padrão não viesado:    ", s.unbiasedSd, d);
        ValueLine(out, "coeficiente de variação(em %):", s.cv, d);
        ValueLine(out, "erro padrão da média:         ", s.se, d);
    }
    ValueLine(out, "soma total:                   ", s.sum, d);
    ValueLine(out, "soma de quadrados não corrig.:", s.sumSquares, d);
    ValueLine(out, "soma de quadrados corrigida:  ", s.correctedSS, d);
    ValueLine(out, "amplitude total (A ou R):     ", s.range, d);
    ValueLine(out, "mínimo:                       ", s.minimum, d);
    ValueLine(out, "máximo:                       ", s.maximum, d);
    if (many) ValueLine(out, "amplitude estudentizada (W):  ", s.studentizedRange, d);
    out += kSep + kCrLf;
    out +=
        std::string("Obs. O Desvio padrão não viesado é obtido por: Sc = Q * S, em que Q é dado") +
        kCrLf;
    out +=
        std::string("     por: Q = [(n-1)/2]^0.5 * G[(n-1)/2]/G[n/2] * S; sendo G(a)  a  função") +
        kCrLf;
    out += std::string("     gama do argumento a!") + kCrLf;
    out += kSep + kCrLf + kCrLf + kCrLf;
    // With a single observation, the report ends after the basic section.
    if (!many) return;

    out += std::string("                Estatísticas da natureza da distribuição    ") + kCrLf +
           kSep + kCrLf + kCrLf;
    // An unset optional prints the 30-character placeholder, so its dot lines up with the numbers
    // above it.
    auto optLine = [&](const char* label, const std::optional<long double>& v) {
        out += label;
        out += ' ';
        out += v ? FormatF(*v, 30, d) : std::string(kPlaceholder30);
        out += kCrLf;
    };
    optLine("Coef. de Assimetria - Estimador beta:  ", s.sqrtB1);
    optLine("Coef. de Assimetria - Estimador gama:  ", s.g1);
    optLine("Coef. de curtose    - Estimador beta:  ", s.b2);
    optLine("Coef. de curtose    - Estimador gama:  ", s.g2);
    optLine("Momento de ordem 3 centrado na média:  ", s.m3);
    optLine("Momento de ordem 4 centrado na média:  ", s.m4);
    out += kSep + kCrLf + kCrLf;
    out += std::string("Nota: Os estimadores beta de assimetria e curtose têm como referências") +
           kCrLf;
    out += std::string("      os valores 0 (para o coef. de assimetria) e 3 para o de curtose!") +
           kCrLf;
    out += std::string("      Já os estimadores gama têm como referência o valor 0 (zero)!    ") +
           kCrLf;
    out += std::string("      Os momentos foram dividos por (n-1) e não por n!") + kCrLf;
    out += kSep + kCrLf + kCrLf;
}

} // namespace quenda
