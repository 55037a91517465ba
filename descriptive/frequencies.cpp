// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/report_format.h"
#include "core/text.h"

#include <cmath>
#include <numbers>

namespace quenda {

namespace {

// Round half to even, the rounding of the class counts.
long double RoundEven(long double v) {
    // std::nearbyint follows the current rounding mode; the default mode rounds half to even, so
    // 2.5 becomes 2 and 11.5 becomes 12.
    return std::nearbyint(v);
}

long double NumberOfClasses(int n, const BasicStats& b, const FrequencyOptions& o) {
    // A sample with zero range gets one class whatever the rule.
    if (b.range <= 0) return 1;
    long double k = 0;
    switch (o.rule) {
    case ClassRule::Empirical:
        // n = 50 gives sqrt 7.07, rounded to 7. n = 200 gives 5 × log10(200) = 11.5, rounded to
        // 12. n = 100 still uses the square root, giving 10.
        k = n > 100 ? RoundEven(5 * std::log10(static_cast<long double>(n)))
                    : RoundEven(std::sqrt(static_cast<long double>(n)));
        break;
    case ClassRule::Scott:
        // Scott (1979): width 3.49 S n^(-1/3), counted over the range.
        if (!(b.sd > 0)) return 1;
        // n = 27, range 10, sd 2: 3 × 10 / 6.98 = 4.30, rounded to 4, plus 1 gives 5 classes.
        k = RoundEven(std::cbrt(static_cast<long double>(n)) * b.range / (3.49L * b.sd)) + 1;
        break;
    case ClassRule::Manual:
        k = o.manualClasses;
        break;
    }
    // Results below 1 are raised to 1 and then rounded again, so a manual 3.5 gives 4 classes.
    if (k < 1) k = 1;
    return RoundEven(k);
}

} // namespace

std::optional<long double> ParseManualClasses(const std::string& text) {
    auto v = ParseReal(text);
    // Values of 1 or less are rejected; an accepted value is returned unrounded, so "1.2" passes
    // here and later rounds to 1 class.
    if (!v || *v <= 1 || *v > kMaxManualClasses) return std::nullopt;
    return v;
}

FrequencyTable ComputeFrequencies(std::span<const long double> x, const BasicStats& b,
                                  const FrequencyOptions& options) {
    FrequencyTable t;
    t.rule = options.rule;
    const int n = static_cast<int>(x.size());
    // An empty sample gets a table with no classes, so the mode and width are never computed for
    // it.
    if (n == 0) return t;
    t.k = static_cast<int>(NumberOfClasses(n, b, options));
    const int k = t.k;
    // Equal classes, the first centred on the smallest observation and the
    // last on the largest.
    long double c;
    // Width range/(k-1) centres the first class on the minimum and the last on the maximum. For
    // min 0, max 10 and k = 5, c = 2.5: the classes start at -1.25 and the last is [8.75, 11.25)
    // with midpoint 10.
    if (k >= 2) {
        c = b.range / (k - 1);
    } else if (b.range > 0) {
        // With one class and some spread, the width 2.1 × range, starting half a width below the
        // minimum, still reaches past the maximum.
        c = 2.1L * b.range;
    } else {
        // All observations equal: one class of a tenth of the value around it
        // (of its magnitude, so that negative values get a proper class too,
        // and 0.1 around zero).
        c = x.front() != 0 ? 0.1L * std::fabs(x.front()) : 0.1L;
    }
    t.width = c;
    t.classes.resize(static_cast<size_t>(k));
    // Classes are contiguous half-open intervals [lower, upper), each starting at the previous
    // class's upper bound.
    long double lower = x.front() - c / 2;
    for (auto& cl : t.classes) {
        cl.lower = lower;
        cl.upper = lower + c;
        cl.mid = (cl.lower + cl.upper) / 2;
        lower = cl.upper;
    }
    // One forward walk: the sample and the classes are both in order.
    size_t i = 0;
    // Classes whose upper bound is at or below v are skipped. Once the walk passes the last class,
    // the break is valid because every later value is at least as large.
    for (long double v : x) {
        while (i < t.classes.size() && !(v < t.classes[i].upper))
            ++i;
        if (i == t.classes.size()) break;
        if (v >= t.classes[i].lower) ++t.classes[i].count;
    }
    const long double an = n;
    for (auto& cl : t.classes) {
        cl.relative = cl.count / an;
        cl.percent = 100 * cl.relative;
    }
    int m = 0;
    // Takes the first class with the highest count; on ties the lowest index wins.
    for (int j = 1; j < k; ++j)
        if (t.classes[static_cast<size_t>(j)].count > t.classes[static_cast<size_t>(m)].count)
            m = j;
    t.modal = m;
    const FrequencyClass& mc = t.classes[static_cast<size_t>(m)];
    // An interior modal class is interpolated from its neighbours. Counts 2, 6, 4 with lower 10
    // and c = 2 give d1 = 4 and d2 = 2, so the mode is 10 + 2 × 4/6 = 11.33. Edge classes, or d1 +
    // d2 = 0, use the midpoint.
    if (m > 0 && m < k - 1) {
        const long double d1 = mc.count - t.classes[static_cast<size_t>(m - 1)].count;
        const long double d2 = mc.count - t.classes[static_cast<size_t>(m + 1)].count;
        t.mode = d1 + d2 > 0 ? mc.lower + c * d1 / (d1 + d2) : mc.mid;
    } else {
        t.mode = mc.mid;
    }
    return t;
}

void AppendFrequencies(std::string& out, const FrequencyTable& t, int d) {
    const std::string sep = SeparatorLine();
    const std::string sep88 = SeparatorLine('-', 88);
    out += sep + kCrLf + kCrLf + "      Distribuição de freqüências       " + kCrLf + kCrLf + sep +
           kCrLf + kCrLf;
    out += std::string("Número de classes:            ") + " " + FormatI(t.k, 30) + kCrLf;
    switch (t.rule) {
    case ClassRule::Empirical:
        out += "Método empírico                    ";
        break;
    case ClassRule::Scott:
        out += "Método de Scott (1974) - biometrics";
        break;
    case ClassRule::Manual:
        out += "Determinação empírica ";
        break;
    }
    out += kCrLf;
    out += std::string("Moda =                        ") + " " + FormatF(t.mode, 30, d) + kCrLf;
    out += std::string("Obs. Em distribuições multimodais apenas uma moda é calculada!") + kCrLf;
    out += std::string("amplitude de classe  (c)  =   ") + " " + FormatF(t.width, 30, d) + kCrLf;
    out += sep88 + kCrLf;
    out += std::string("        Classes (i)                          Ponto médio X(i)       FO(i)  "
                       "       Fr(i)") +
           kCrLf;
    out += sep88 + kCrLf;
    // Each row holds the bounds, midpoint, count and relative frequency; the percent is only used
    // by the chart.
    for (const auto& cl : t.classes) {
        out += "[" + FormatF(cl.lower, 18, d) + "; " + FormatF(cl.upper, 18, d) + ")" +
               FormatF(cl.mid, 20, d) + FormatI(cl.count, 13) + FormatF(cl.relative, 15, d) + kCrLf;
    }
    out += sep88 + kCrLf + kCrLf;
}

// A frequency polygon: each class midpoint at its percent, closed by a zero point half a width
// outside each end. For the classes above, it starts at -1.25 - 1.25 = -2.5.
std::vector<ChartPoint> HistogramPoints(const FrequencyTable& t) {
    std::vector<ChartPoint> pts;
    if (t.classes.empty()) return pts;
    pts.reserve(t.classes.size() + 2);
    pts.push_back({t.classes.front().lower - t.width / 2, 0});
    for (const auto& cl : t.classes)
        pts.push_back({cl.mid, cl.percent});
    pts.push_back({t.classes.back().upper + t.width / 2, 0});
    return pts;
}

std::vector<ChartPoint> NormalCurvePoints(const FrequencyTable& t, long double mean,
                                          long double sd) {
    std::vector<ChartPoint> pts;
    if (t.classes.empty()) return pts;
    // A sample without spread draws the curve with sigma 1.
    const long double sigma = sd > 0 ? sd : 1;
    const long double first = t.classes.front().lower;
    const long double last = t.classes.back().upper;
    // Scaling the density by 100 × width makes the curve's heights comparable to the percent
    // heights of classes of that width.
    const long double norm =
        100 * t.width / (sigma * std::sqrt(2 * std::numbers::pi_v<long double>));
    auto density = [&](long double x) {
        const long double z = (x - mean) / sigma;
        return norm * std::exp(-z * z / 2);
    };
    pts.reserve(204);
    const long double x0 = first - 0.2L * t.width;
    pts.push_back({x0, density(x0)});
    for (int j = 1; j <= 203; ++j) {
        const long double x = first + j * (last - first) / 192;
        pts.push_back({x, density(x)});
    }
    return pts;
}

std::string ChartPointLabel(long double x) {
    // Values above 100 are written with no decimals in width 6; all others, negatives included,
    // with two decimals in width 8.
    return x > 100 ? FormatF(x, 6, 0) : FormatF(x, 8, 2);
}

} // namespace quenda
