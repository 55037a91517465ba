// SPDX-License-Identifier: GPL-3.0-or-later
//
// Kernel density estimation of one column of the data table.
//
//   f^(x) = 1/(n h) * sum_i K((x - x_i) / h)
//
// with one of five kernels (uniform, triangular, Epanechnikov, quartic,
// Gaussian) and a bandwidth h from one of four reference rules or typed by
// the user. The curve is evaluated at m points of the grid
// x_j = a + j (b - a) / m, j = 0 .. m-1, with a = x(1) - 2h and b = x(n) + 2h.
// See Silverman (1986), Density Estimation for Statistics and Data Analysis,
// ch. 3, and Scott (1992), Multivariate Density Estimation, ch. 6.
//
// The flow is options -> RunKernelDensity -> KernelResult -> RenderKernelReport;
// the desktop dialogs and quenda-cli call the same functions.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenda {

enum class KernelKind { Uniform = 1, Triangular = 2, Epanechnikov = 3, Quartic = 4, Gaussian = 5 };

// The bandwidth rules; Typed is the h given by the user.
enum class BandwidthRule { H1 = 1, H2 = 2, H3 = 3, H4 = 4, Typed = 5 };

// The grid has more than kKernelMinPoints and at most kKernelMaxPoints points.
inline constexpr int kKernelMinPoints = 10;
inline constexpr int kKernelMaxPoints = 100000;

inline constexpr const char* kKernelNoTable =
    "Você precisa associar um arquivo e uma variável antes.";
inline constexpr const char* kKernelTextVariable =
    "Erro: variável alfanumérico \rValores preenchidos aleatoriamente";
inline constexpr const char* kKernelTooFewValues =
    "A variável precisa ter pelo menos dois valores numéricos.";
inline constexpr const char* kKernelBadH = "Erro na especificação de h";
inline constexpr const char* kKernelTooFewPoints =
    "Número de pontos do gráfico deve ser superior a 10";
inline constexpr const char* kKernelTooManyPoints =
    "Número de pontos do gráfico deve ser no máximo 100000";

// The kernel's name as its option shows it ("Gaussiana", "Quártica", ...).
const char* KernelName(KernelKind k);
// K(u) of each kernel.
long double KernelValue(KernelKind k, long double u);

// The numeric values of a field, in record order, empty cells skipped.
// A text field or fewer than two values show their message and give nullopt.
std::optional<std::vector<long double>> ReadKernelColumn(const DataTable& table, int field,
                                                         Prompter& prompter);

// The sample summaries the bandwidth rules use.
struct KernelSampleStats {
    int n = 0;
    long double s = 0;  // standard deviation with divisor n
    long double q1 = 0; // type-2 quartiles (average at the jumps)
    long double q3 = 0;
};
KernelSampleStats ComputeKernelSampleStats(std::span<const long double> sorted);

// h of a rule (typedH for BandwidthRule::Typed); may be 0, negative or not
// finite for degenerate samples, which the caller must refuse.
long double KernelBandwidth(const KernelSampleStats& stats, BandwidthRule rule,
                            long double typedH = 0);

struct KernelOptions {
    KernelKind kernel = KernelKind::Gaussian;
    BandwidthRule rule = BandwidthRule::H2;
    long double typedH = 0; // used when rule is Typed
    int points = 200;       // m
};

struct KernelPoint {
    long double x = 0;
    long double f = 0;
};

struct KernelResult {
    KernelKind kernel = KernelKind::Gaussian;
    BandwidthRule rule = BandwidthRule::H2;
    KernelSampleStats stats;
    long double h = 0;
    std::vector<long double> sorted; // the data, ascending
    std::vector<KernelPoint> curve;  // m points
};

// Told the fraction of the work done, now and then; answers false to cancel.
using KernelProgress = std::function<bool(double fraction)>;

// Checks the number of points (message and false when out of range).
bool CheckKernelPoints(int points, Prompter& prompter);

// Estimates the density of `values` (at least two). Shows a message and gives
// nullopt when the number of points is out of range or h is not a positive
// finite number; also (without a message) when `progress` cancels.
std::optional<KernelResult> RunKernelDensity(std::span<const long double> values,
                                             const KernelOptions& options, Prompter& prompter,
                                             const KernelProgress& progress = {});

// The curve alone, for a sorted sample and a valid h and m; empty when
// `progress` cancels.
std::vector<KernelPoint> EstimateKernelCurve(std::span<const long double> sorted, KernelKind kernel,
                                             long double h, int points,
                                             const KernelProgress& progress = {});

// The report: the title, one line naming the kernel, h, n and the number of
// points, and with `withData` the sorted data ("Dados originais") and the
// curve ("Density kernel estimator") with 12 decimals.
std::string RenderKernelReport(const KernelResult& r, bool withData, char decimalSeparator);

} // namespace quenda
