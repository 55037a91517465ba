// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel/kernel_density.h"

#include "core/report_format.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace quenda {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
// Beyond |u| = 12 a Gaussian term is below e^-72 = 5e-32 of the kernel's
// peak. Even n such terms stay below 1e-20 of the curve's maximum (which is
// at least one observation's peak, 1/(n h sqrt(2 pi))) for any n up to 1e11:
// under the last bit of the extended arithmetic, so the sum stops there.
constexpr long double kGaussianReach = 12;

const char* RuleName(BandwidthRule r) {
    switch (r) {
    case BandwidthRule::H1:
        return "h1";
    case BandwidthRule::H2:
        return "h2";
    case BandwidthRule::H3:
        return "h3";
    case BandwidthRule::H4:
        return "h4";
    case BandwidthRule::Typed:
        break;
    }
    return "h digitado";
}

// Type-2 quantile of a sorted sample: x(j+1) when n p is not a whole number,
// otherwise the average of x(j) and x(j+1), j = floor(n p).
long double Quartile(std::span<const long double> x, long double p) {
    const int n = static_cast<int>(x.size());
    const long double np = n * p;
    const int j = static_cast<int>(std::floor(np));
    if (np != j) return x[static_cast<size_t>(std::min(j, n - 1))];
    if (j <= 0) return x.front();
    if (j >= n) return x.back();
    return (x[static_cast<size_t>(j - 1)] + x[static_cast<size_t>(j)]) / 2;
}

// How often the work reports its progress (and may be cancelled).
constexpr size_t kPointsPerReport = 64;
constexpr size_t kObservationsPerReport = 4096;

// The compact kernels: a window of the sorted sample around each point.
bool CompactCurve(std::span<const long double> x, KernelKind kernel, long double h,
                  std::vector<KernelPoint>& curve, const KernelProgress& progress) {
    for (size_t j = 0; j < curve.size(); ++j) {
        if (progress && j % kPointsPerReport == 0 &&
            !progress(static_cast<double>(j) / curve.size()))
            return false;
        auto& p = curve[j];
        // A little wider than [t - h, t + h]; |u| <= 1 is decided on u itself.
        const long double reach = h * (1 + 1e-9L);
        auto lo = std::lower_bound(x.begin(), x.end(), p.x - reach);
        auto hi = std::upper_bound(lo, x.end(), p.x + reach);
        long double sum = 0;
        for (auto it = lo; it != hi; ++it)
            sum += KernelValue(kernel, (p.x - *it) / h);
        p.f = sum;
    }
    return true;
}

// The Gaussian kernel. Each observation x_i adds exp(-u_j^2 / 2) to the
// points x_j around it. On an even grid the ratio of consecutive terms is
// itself geometric:
//   g_{j+1} / g_j = exp(-(2 d_j D + D^2) / (2 h^2)),   d_j = x_j - x_i, D = step,
// and each ratio is the previous one times q = exp(-D^2 / h^2). So two
// exponentials per observation and two products per point replace an
// exponential per pair (the recurrence of the fast Gauss transform on a
// regular grid; Greengard & Strain 1991). The walks start at the grid points
// next to x_i, so the terms fall monotonically and the products lose about one
// rounding per step.
//
// With d = x_j0 - x_i at the nearest point j0 (|d| <= D/2), E = exp(-d D / h^2)
// and Q = exp(-D^2 / (2 h^2)), the first terms and ratios of both walks are
//   up:   g = exp(-d^2 / (2 h^2)),  r = Q E
//   down: g Q / E,                  r = Q^3 / E
// which stay finite while D / h is moderate; a coarser grid takes each
// observation's few neighbours one by one.
// `tick(count)` is told of every kObservationsPerReport observations done
// (and of the rest at the end) and answers whether to go on.
template <class Tick>
bool GaussianWalks(std::span<const long double> x, long double h, long double a, long double step,
                   std::span<const KernelPoint> grid, std::vector<long double>& sum, Tick&& tick) {
    const int m = static_cast<int>(grid.size());
    const long double twoH2 = 2 * h * h;
    const long double reach = kGaussianReach * h;
    const long double q = std::exp(-step * step / (h * h));
    const long double Q = std::exp(-step * step / twoH2);
    const long double Q3 = Q * Q * Q;
    for (size_t i = 0; i < x.size(); ++i) {
        if (i % kObservationsPerReport == kObservationsPerReport - 1 &&
            !tick(kObservationsPerReport))
            return false;
        const long double xi = x[i];
        const long double pos = (xi - a) / step;
        const int j0 =
            static_cast<int>(std::lround(std::clamp(pos, 0.0L, static_cast<long double>(m - 1))));
        const long double d = grid[static_cast<size_t>(j0)].x - xi;
        const long double g0 = std::exp(-d * d / twoH2);
        const long double e = std::exp(-d * step / (h * h));
        long double g = g0, r = Q * e;
        for (int j = j0; j < m && grid[static_cast<size_t>(j)].x - xi <= reach; ++j) {
            sum[static_cast<size_t>(j)] += g;
            g *= r;
            r *= q;
        }
        g = g0 * Q / e;
        r = Q3 / e;
        for (int j = j0 - 1; j >= 0 && xi - grid[static_cast<size_t>(j)].x <= reach; --j) {
            sum[static_cast<size_t>(j)] += g;
            g *= r;
            r *= q;
        }
    }
    return tick(x.size() % kObservationsPerReport);
}

bool GaussianDirect(std::span<const long double> x, long double h,
                    std::span<const KernelPoint> grid, std::vector<long double>& sum,
                    const KernelProgress& progress) {
    const long double reach = kGaussianReach * h;
    for (size_t j = 0; j < grid.size(); ++j) {
        if (progress && j % kPointsPerReport == 0 &&
            !progress(static_cast<double>(j) / grid.size()))
            return false;
        auto lo = std::lower_bound(x.begin(), x.end(), grid[j].x - reach);
        auto hi = std::upper_bound(lo, x.end(), grid[j].x + reach);
        for (auto it = lo; it != hi; ++it) {
            const long double u = (grid[j].x - *it) / h;
            sum[j] += std::exp(-u * u / 2);
        }
    }
    return true;
}

bool GaussianCurve(std::span<const long double> x, long double h, long double a, long double step,
                   std::vector<KernelPoint>& curve, const KernelProgress& progress) {
    const size_t m = curve.size();
    if (step > 8 * h) {
        // A grid coarser than the kernel: few terms per point.
        std::vector<long double> sum(m, 0.0L);
        if (!GaussianDirect(x, h, curve, sum, progress)) return false;
        for (size_t j = 0; j < m; ++j)
            curve[j].f = sum[j] / std::sqrt(2 * kPi);
        return true;
    }
    // The sample is cut into a fixed number of blocks, whatever the number
    // of processors, and the blocks' sums are added in block order: the
    // result is the same on every machine and with any number of threads.
    constexpr size_t kBlocks = 8;
    const size_t blocks = x.size() >= 100000 ? kBlocks : 1;
    std::vector<std::vector<long double>> sums(blocks, std::vector<long double>(m, 0.0L));
    // Only the calling thread reports progress (the callback may touch the
    // user interface); the others watch the shared cancel flag.
    std::atomic<size_t> done{0};
    std::atomic<bool> cancelled{false};
    auto work = [&](size_t b, bool reporter) {
        const size_t from = x.size() * b / blocks, to = x.size() * (b + 1) / blocks;
        auto tick = [&](size_t count) {
            const size_t total = done += count;
            if (reporter && progress && !progress(static_cast<double>(total) / x.size()))
                cancelled = true;
            return !cancelled;
        };
        if (!GaussianWalks(x.subspan(from, to - from), h, a, step, curve, sums[b], tick))
            cancelled = true;
    };
    const size_t threads =
        std::min<size_t>(blocks, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    {
        std::vector<std::jthread> pool;
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t b = next++; b < blocks && !cancelled; b = next++)
                    work(b, false);
            });
        for (size_t b = next++; b < blocks && !cancelled; b = next++)
            work(b, true);
    }
    if (cancelled) return false;
    const long double norm = 1 / std::sqrt(2 * kPi);
    for (size_t j = 0; j < m; ++j) {
        long double total = 0;
        for (const auto& s : sums)
            total += s[j];
        curve[j].f = total * norm;
    }
    return true;
}

} // namespace

const char* KernelName(KernelKind k) {
    switch (k) {
    case KernelKind::Uniform:
        return "Uniforme";
    case KernelKind::Triangular:
        return "Triangular";
    case KernelKind::Epanechnikov:
        return "Epanechnikov";
    case KernelKind::Quartic:
        return "Quártica";
    case KernelKind::Gaussian:
        return "Gaussiana";
    }
    return "";
}

long double KernelValue(KernelKind k, long double u) {
    const long double a = std::fabs(u);
    if (k == KernelKind::Gaussian) return std::exp(-u * u / 2) / std::sqrt(2 * kPi);
    if (a > 1) return 0;
    switch (k) {
    case KernelKind::Uniform:
        return 0.5L;
    case KernelKind::Triangular:
        return 1 - a;
    case KernelKind::Epanechnikov:
        return 3 * (1 - u * u) / 4;
    case KernelKind::Quartic: {
        const long double t = 1 - u * u;
        return 15 * t * t / 16;
    }
    case KernelKind::Gaussian:
        break;
    }
    return 0;
}

std::optional<std::vector<long double>> ReadKernelColumn(const DataTable& table, int field,
                                                         Prompter& prompter) {
    if (field < 0 || field >= table.FieldCount()) {
        prompter.Message(kKernelNoTable);
        return std::nullopt;
    }
    if (table.Field(field).type == FieldType::Text) {
        prompter.Message(kKernelTextVariable, MessageKind::Error);
        return std::nullopt;
    }
    std::vector<long double> v;
    v.reserve(static_cast<size_t>(table.RecordCount()));
    for (int r = 0; r < table.RecordCount(); ++r)
        if (!table.IsNull(r, field)) v.push_back(table.Number(r, field));
    if (v.size() < 2) {
        prompter.Message(kKernelTooFewValues, MessageKind::Error);
        return std::nullopt;
    }
    return v;
}

KernelSampleStats ComputeKernelSampleStats(std::span<const long double> sorted) {
    KernelSampleStats s;
    s.n = static_cast<int>(sorted.size());
    if (sorted.empty()) return s;
    // Two passes: the mean, then the squared deviations from it, which are
    // never negative (a one-pass sum of squares can be, by cancellation).
    long double mean = 0;
    for (long double x : sorted)
        mean += x;
    mean /= s.n;
    long double ss = 0, sd = 0;
    for (long double x : sorted) {
        ss += (x - mean) * (x - mean);
        sd += x - mean;
    }
    // The correction term of the corrected two-pass algorithm (Chan, Golub &
    // LeVeque 1983); clamped at 0 for safety.
    s.s = std::sqrt(std::max(0.0L, (ss - sd * sd / s.n) / s.n));
    s.q1 = Quartile(sorted, 0.25L);
    s.q3 = Quartile(sorted, 0.75L);
    return s;
}

long double KernelBandwidth(const KernelSampleStats& st, BandwidthRule rule, long double typedH) {
    if (st.n <= 0) return 0;
    const long double n = st.n;
    const long double n5 = std::pow(n, -0.2L);
    switch (rule) {
    // Scott's normal reference rule, h = S (24 sqrt(pi) / n)^(1/3) =
    // 3.49 S n^(-1/3) (Scott 1979, Biometrika 66:605-610).
    case BandwidthRule::H1:
        return st.s * std::cbrt(24 * std::sqrt(kPi) / n);
    // Silverman's rule of thumb (1986, eq. 3.28) and its oversmoothed variant.
    case BandwidthRule::H2:
        return 1.06L * st.s * n5;
    case BandwidthRule::H3:
        return 2.7772L * st.s * n5;
    // The interquartile-range version (Silverman 1986, eq. 3.29).
    case BandwidthRule::H4:
        return 0.79L * (st.q3 - st.q1) * n5;
    case BandwidthRule::Typed:
        return typedH;
    }
    return 0.5L;
}

bool CheckKernelPoints(int points, Prompter& prompter) {
    if (points <= kKernelMinPoints) {
        prompter.Message(kKernelTooFewPoints);
        return false;
    }
    if (points > kKernelMaxPoints) {
        prompter.Message(kKernelTooManyPoints);
        return false;
    }
    return true;
}

std::vector<KernelPoint> EstimateKernelCurve(std::span<const long double> sorted, KernelKind kernel,
                                             long double h, int points,
                                             const KernelProgress& progress) {
    const long double a = sorted.front() - 2 * h;
    const long double b = sorted.back() + 2 * h;
    const long double step = (b - a) / points;
    std::vector<KernelPoint> curve(static_cast<size_t>(points));
    for (int j = 0; j < points; ++j)
        curve[static_cast<size_t>(j)].x = a + j * (b - a) / points;
    const bool finished = kernel == KernelKind::Gaussian
                              ? GaussianCurve(sorted, h, a, step, curve, progress)
                              : CompactCurve(sorted, kernel, h, curve, progress);
    if (!finished) return {};
    const long double nh = sorted.size() * h;
    for (auto& p : curve)
        p.f /= nh;
    return curve;
}

std::optional<KernelResult> RunKernelDensity(std::span<const long double> values,
                                             const KernelOptions& options, Prompter& prompter,
                                             const KernelProgress& progress) {
    if (values.size() < 2) {
        prompter.Message(kKernelTooFewValues, MessageKind::Error);
        return std::nullopt;
    }
    if (!CheckKernelPoints(options.points, prompter)) return std::nullopt;
    KernelResult r;
    r.kernel = options.kernel;
    r.rule = options.rule;
    r.sorted.assign(values.begin(), values.end());
    std::sort(r.sorted.begin(), r.sorted.end());
    r.stats = ComputeKernelSampleStats(r.sorted);
    r.h = KernelBandwidth(r.stats, options.rule, options.typedH);
    // h = 0 (a constant sample, a zero interquartile range) would divide by
    // zero; a huge h would spread the grid beyond the reals.
    const long double a = r.sorted.front() - 2 * r.h, b = r.sorted.back() + 2 * r.h;
    if (!(r.h > 0) || !std::isfinite(r.h) || !std::isfinite(a) || !std::isfinite(b) || !(b > a)) {
        prompter.Message(kKernelBadH, MessageKind::Error);
        return std::nullopt;
    }
    r.curve = EstimateKernelCurve(r.sorted, options.kernel, r.h, options.points, progress);
    if (r.curve.empty()) return std::nullopt; // cancelled
    return r;
}

std::string RenderKernelReport(const KernelResult& r, bool withData, char decimalSeparator) {
    std::string out = "   Kernel estimator  ";
    out += kCrLf;
    out += "Kernel ";
    out += KernelName(r.kernel);
    out += ", h = " + FormatG(r.h, decimalSeparator) + " (" + RuleName(r.rule) +
           "), n = " + std::to_string(r.stats.n) + ", " + std::to_string(r.curve.size()) +
           " pontos";
    out += kCrLf;
    out += kCrLf;
    out += kCrLf;
    if (!withData) return out;
    out += kCrLf;
    out += "Dados originais";
    out += kCrLf;
    for (long double x : r.sorted) {
        out += FormatF(x, 15, 12);
        out += ' ';
        out += kCrLf;
        out += kCrLf;
    }
    out += kCrLf;
    out += "Density kernel estimator";
    out += kCrLf;
    for (const auto& p : r.curve) {
        out += FormatF(p.x, 15, 12);
        out += ' ';
        out += FormatF(p.f, 15, 12);
        out += ' ';
        out += kCrLf;
        out += kCrLf;
    }
    return out;
}

} // namespace quenda
