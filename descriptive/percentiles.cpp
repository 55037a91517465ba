// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/report_format.h"

#include <cmath>

namespace quenda {

namespace {

constexpr long double kTol = 1e-8L;

// One percentile definition: the estimate at probability p for the sorted
// sample x (1-based accessor X, X(0) read as X(1)).
using Estimator = long double (*)(std::span<const long double> x, long double p);

long double At(std::span<const long double> x, long double i) {
    // i is a whole number from 0 to n; position 0 reads as the first observation.
    const long long k = static_cast<long long>(i);
    return x[static_cast<size_t>(k <= 0 ? 0 : k - 1)];
}

// Weighted average at X(np) (Hyndman & Fan type 4).
long double Method1(std::span<const long double> x, long double p) {
    const long double t = x.size() * p;
    const long double j = std::floor(t);
    const long double g = t - j;
    if (j == 0) return x[0];
    return (1 - g) * At(x, j) + g * At(x, j + 1);
}

// Observation closest to X(np); at a tie between two, the even one (type 3).
long double Method2(std::span<const long double> x, long double p) {
    const long double t = x.size() * p;
    const long double j = std::floor(t);
    const long double g = t - j;
    if (std::fabs(g - 0.5L) > kTol) return At(x, std::floor(t + 0.5L));
    const long long jj = static_cast<long long>(j);
    return jj % 2 == 1 ? At(x, j + 1) : At(x, j);
}

// Inverse of the empirical distribution function (type 1).
long double Method3(std::span<const long double> x, long double p) {
    const long double t = x.size() * p;
    const long double j = std::floor(t);
    const long double g = t - j;
    return g > kTol ? At(x, j + 1) : At(x, j);
}

// Weighted average at X((n+1)p) (type 6).
long double Method4(std::span<const long double> x, long double p) {
    const long double n = x.size();
    const long double t = (n + 1) * p;
    const long double j = std::floor(t);
    const long double g = t - j;
    if (j == 0) return x[0];
    if (j >= n) return x.back();
    return (1 - g) * At(x, j) + g * At(x, j + 1);
}

// Empirical distribution with averaging at the jumps (type 2).
long double Method5(std::span<const long double> x, long double p) {
    const long double t = x.size() * p;
    const long double j = std::floor(t);
    const long double g = t - j;
    if (g > kTol) return At(x, j + 1);
    if (j == 0) return x[0];
    return (At(x, j) + At(x, j + 1)) / 2;
}

struct MethodRow {
    PercentileMethod method;
    const char* name;
    Estimator estimate;
};

constexpr MethodRow kMethods[] = {
    {PercentileMethod::WeightedNp, "Método 1", &Method1},
    {PercentileMethod::NearestNp, "Método 2", &Method2},
    {PercentileMethod::Empirical, "Método 3", &Method3},
    {PercentileMethod::WeightedN1p, "Método 4", &Method4},
    {PercentileMethod::EmpiricalAveraged, "Método 5", &Method5},
};

const MethodRow& Row(PercentileMethod m) {
    for (const auto& r : kMethods)
        if (r.method == m) return r;
    return kMethods[0];
}

} // namespace

PercentileTable ComputePercentiles(std::span<const long double> x,
                                   const PercentileOptions& options) {
    PercentileTable t;
    t.method = options.method;
    const int m = options.points;
    if (x.empty() || m <= 0) return t;
    const MethodRow& row = Row(options.method);
    // The grid is i * (1/m) in extended precision, as the estimates below
    // depend on the computed p (25 * (1/100) is just below 0.25).
    const long double step = 1.0L / m;
    t.p.reserve(static_cast<size_t>(m));
    t.estimate.reserve(static_cast<size_t>(m));
    for (int i = 1; i <= m; ++i) {
        long double p = i * step;
        // Keep the last point inside the sample.
        if (std::fabs(p - 1) < kTol) p = 0.9999999L;
        t.p.push_back(p);
        t.estimate.push_back(row.estimate(x, p));
    }
    return t;
}

void AppendPercentiles(std::string& out, const PercentileTable& t, int d) {
    const std::string sep = SeparatorLine();
    out +=
        sep + kCrLf + kCrLf + "      Cálculo dos percentis " + kCrLf + kCrLf + sep + kCrLf + kCrLf;
    out += std::string(Row(t.method).name) + kCrLf + sep + kCrLf + kCrLf;
    out += std::string("      Percentis (%)") + " " + "         Estimativa" + kCrLf + sep + kCrLf +
           kCrLf;
    for (size_t i = 0; i < t.p.size(); ++i)
        out += FormatF(100 * t.p[i], 20, 4) + " " + FormatF(t.estimate[i], 20, d) + kCrLf;
    out += sep + kCrLf + kCrLf;
}

} // namespace quenda
