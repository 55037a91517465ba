// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/typed_sample.h"

#include "core/report_format.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace quenda {

// Each text goes through ParseReal, and texts that do not parse are dropped without notice. The
// warning and nullopt come only when none of them parse; otherwise the numbers go on to
// AnalyzeTypedValues in their typed order.
std::optional<TypedSampleResult> AnalyzeTypedSample(const std::vector<std::string>& typed,
                                                    Prompter& prompter) {
    std::vector<long double> values;
    values.reserve(typed.size());
    for (const auto& t : typed)
        if (auto v = ParseReal(t)) values.push_back(*v);
    if (values.empty()) {
        prompter.Message(kTypedSampleEmpty, MessageKind::Warning);
        return std::nullopt;
    }
    return AnalyzeTypedValues(values);
}

TypedSampleResult AnalyzeTypedValues(const std::vector<long double>& values) {
    TypedSampleResult r;
    r.values = values;
    r.n = static_cast<int>(values.size());
    if (r.n == 0) return r;
    const long double an = r.n;
    r.minimum = *std::min_element(values.begin(), values.end());
    r.maximum = *std::max_element(values.begin(), values.end());
    long double mean = 0, m2 = 0;
    // This is Welford's running update: m2 gains (k-1)/k * delta^2 at each step. For the values 2
    // and 4: at k=1 the mean becomes 2 and m2 stays 0; at k=2, delta=2, so m2 becomes 2 and the
    // mean becomes 3, which gives a variance of 2/(2-1)=2.
    for (int k = 1; k <= r.n; ++k) {
        const long double delta = values[static_cast<size_t>(k - 1)] - mean;
        m2 += (k - 1) * delta * delta / k;
        mean += delta / k;
    }
    r.mean = mean;
    long double s3 = 0, s4 = 0;
    for (long double v : values) {
        const long double e = v - mean;
        s3 += e * e * e;
        s4 += e * e * e * e;
    }
    // These moments divide by n, so skewness and kurtosis are the beta (population) forms, while
    // the variance below divides by n - 1.
    const long double v = m2 / an;
    const long double m3 = s3 / an;
    const long double m4 = s4 / an;
    long double sd = 0;
    if (r.n > 1) {
        r.variance = m2 / (an - 1);
        sd = std::sqrt(*r.variance);
        r.sd = sd;
        r.cv = mean != 0 ? sd / mean * 100 : 0;
        r.se = sd / std::sqrt(an);
    }
    // When every value is the same, v is 0, so skewness and kurtosis keep their default of 0
    // instead of dividing by zero.
    if (v != 0) {
        r.skewness = m3 / (std::sqrt(v) * v);
        r.kurtosis = m4 / (v * v);
    }
    r.range = r.maximum - r.minimum;

    // Scott's rule, at most 100 classes.
    int k = 2;
    // Scott's rule rounds cbrt(n)*range/(3.49*sd) + 1 and clamps it to 2..kTypedMaxClasses. For
    // n=8, range=7 and sd≈2.449: 2*7/8.548≈1.64, plus 1 rounds to k=3. With sd 0 (n=1 or all
    // values equal), k stays 2.
    if (sd > 0) {
        const long double kk = std::nearbyint(std::cbrt(an) * r.range / (3.49L * sd) + 1);
        k = kk > kTypedMaxClasses - 1 ? kTypedMaxClasses : std::max(2, static_cast<int>(kk));
    }
    // Dividing the range by k - 1 and starting half a width below the minimum centres the first
    // class on the minimum and the last on the maximum. With zero range there is one class of
    // width 0.01 around the value.
    long double c = r.range / (k - 1);
    if (c == 0) {
        k = 1;
        c = 0.01L;
    }
    r.k = k;
    r.width = c;
    r.classes.resize(static_cast<size_t>(k));
    long double lower = r.minimum - c / 2;
    for (auto& cl : r.classes) {
        cl.lower = lower;
        cl.upper = lower + c;
        cl.mid = (cl.lower + cl.upper) / 2;
        lower = cl.upper;
    }
    // The classes are in order: find each value's class by bisection.
    for (long double x : values) {
        // The comparator finds the first class whose upper bound exceeds x, so each class holds
        // the values in [lower, upper). The lower check drops any value that falls before the
        // first class.
        auto it = std::upper_bound(
            r.classes.begin(), r.classes.end(), x,
            [](long double val, const FrequencyClass& cl) { return val < cl.upper; });
        if (it != r.classes.end() && x >= it->lower) ++it->count;
    }
    for (auto& cl : r.classes) {
        cl.relative = cl.count / an;
        cl.percent = 100 * cl.relative;
    }
    // Median: the first class whose cumulative frequency passes n/2.
    long double before = 0;
    // The median is interpolated inside the class holding position n/2. Classes with count 0 never
    // satisfy the test, so the division by cl.count is never by zero. If no class matches, the
    // median stays at the last midpoint.
    const long double half = an / 2;
    r.median = r.classes.back().mid;
    for (const auto& cl : r.classes) {
        if (before <= half && half < before + cl.count) {
            r.median = cl.lower + (half - before) / cl.count * c;
            break;
        }
        before += cl.count;
    }
    // Mode: first class with the largest count; a missing neighbour counts 0.
    size_t m = 0;
    for (size_t i = 1; i < r.classes.size(); ++i)
        if (r.classes[i].count > r.classes[m].count) m = i;
    // The mode is interpolated from the count rises d1 and d2 on each side of the modal class.
    // When d1 + d2 is 0, the class midpoint is used instead.
    const long double fm = r.classes[m].count;
    const long double d1 = fm - (m > 0 ? r.classes[m - 1].count : 0);
    const long double d2 = fm - (m + 1 < r.classes.size() ? r.classes[m + 1].count : 0);
    r.mode = d1 + d2 > 0 ? r.classes[m].lower + d1 / (d1 + d2) * c : r.classes[m].mid;
    return r;
}

// Values are written four to a line at 8 decimals. A statistic that is absent prints as a blank
// field ending in ".".
std::string RenderTypedSample(const TypedSampleResult& r) {
    const std::string u79(79, '_'), u80(80, '_');
    std::string out;
    out += u79 + kCrLf + "                Amostra original " + kCrLf + u80 + kCrLf;
    for (size_t i = 0; i < r.values.size(); ++i) {
        out += " " + FormatF(r.values[i], 18, 8);
        if (i % 4 == 3 || i + 1 == r.values.size()) out += kCrLf;
    }
    out +=
        u80 + kCrLf + "              distribuição de frequências - Critério de Scott(1974)" + kCrLf;
    out += u80 + kCrLf +
           "             LI                  LS    Ponto Médio            FOi           Fri" +
           kCrLf;
    out += u80 + kCrLf;
    for (const auto& cl : r.classes) {
        out += FormatF(cl.lower, 15, 5) + " |---" + FormatF(cl.upper, 15, 5) +
               FormatF(cl.mid, 15, 5) + FormatF(cl.count, 15, 5) + FormatF(cl.relative, 15, 5) +
               kCrLf;
    }
    out += u80 + kCrLf + kCrLf + kCrLf;
    out += u80 + kCrLf + "      Estatísticas descritivas " + kCrLf + u80 + kCrLf;
    auto line = [&](const char* label, const std::optional<long double>& v) {
        out += label;
        out += v ? FormatF(*v, 18, 6) : std::string(17, ' ') + ".";
        out += kCrLf;
    };
    out += std::string("n:                    ") + FormatI(r.n, 18) + kCrLf;
    line("Média:                ", r.mean);
    line("Variância:            ", r.variance);
    line("Desvio padrão:        ", r.sd);
    line("Coeficiente variaçao: ", r.cv);
    line("Erro padrão da média: ", r.se);
    line("Coef. de assimetria:  ", r.skewness);
    line("Coef. de Curtose:     ", r.kurtosis);
    line("Mínimo:               ", r.minimum);
    line("Máximo:               ", r.maximum);
    line("Amplitude total:      ", r.range);
    line("Mediana:              ", r.median);
    line("Moda:                 ", r.mode);
    out += u80 + kCrLf;
    return out;
}

// The zero counts at both ends frame the bars with an empty class on each side.
std::vector<int> TypedChartCounts(const TypedSampleResult& r) {
    std::vector<int> counts;
    counts.reserve(r.classes.size() + 2);
    counts.push_back(0);
    for (const auto& cl : r.classes)
        counts.push_back(cl.count);
    counts.push_back(0);
    return counts;
}

} // namespace quenda
