// SPDX-License-Identifier: GPL-3.0-or-later
//
// Bootstrap multiple comparisons of a one-way layout.
//
// A class column and a numeric response column of the data table form k
// treatments. Resamples are drawn under the null hypothesis that all
// treatments share one distribution: each place of treatment i receives an
// observation of a treatment drawn uniformly, then an observation of that
// treatment drawn uniformly (group sizes stay as observed). The analysis of
// variance is tested by the bootstrap distribution of F; treatment means are
// compared by
//   - a Tukey-like procedure: the bootstrap distribution of the largest
//     studentized difference among all k resample means (Westfall & Young
//     1993, ch. 2, single-step max-T adjustment);
//   - an SNK-like procedure: for r + 1 means, the studentized range of r + 1
//     resample means picked at random (the first r + 1 of a random
//     permutation of the treatments), the bootstrap analogue of the
//     studentized range q(r + 1, df) that the Newman-Keuls test uses;
//   - comparisons with a control (Dunnett-like max-T);
//   - a bootstrap Scott-Knott clustering (Scott & Knott 1974): the sorted
//     means are cut recursively into two blocks at the split with the largest
//     between-block sum of squares, and every cut is judged by the bootstrap
//     distribution of the block's range of means under equal treatments.
// For every pair the report gives a corrected probability (the pair's
// studentized difference against the pooled distribution of all pairwise
// differences of the resamples) and an adjusted one (against the maximum).
//
// Probabilities are Monte Carlo p-values (c + 1)/(n + 1), c being how many of
// the n resampled values reach the observed one (Davison & Hinkley 1997,
// sec. 4.2.1): they can never be 0, and every decision is taken on the
// integer counts. Pooled resampling assumes identical distributions; it is
// calibrated under equal variances and does not protect against unequal
// ones.
//
// Random numbers: the process-wide generator (core/random.h), one stream.
// Per resample the draws are, in this order: the pooled resample (for every
// treatment in order of first appearance and every place, a treatment, then
// an observation); for the SNK-like procedure k - 1 draws of a Fisher-Yates
// shuffle of the treatments; for Scott-Knott, the restricted resamples of the
// partitions in their order. The same seed therefore always gives the same
// report.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

enum class BootstrapProcedure { Tukey, Snk, ScottKnott, Control };

inline constexpr int kBootstrapDefaultResamples = 2000;
inline constexpr int kBootstrapMaxResamples = 1000000;

inline constexpr const char* kBootstrapNoTable =
    "Você precisa associar um arquivo e uma variável antes.";
inline constexpr const char* kBootstrapNoErrorDf = "Sem graus de liberdade para o erro";

struct BootstrapOptions {
    int classField = 0;
    int responseField = 0;
    int decimals = 6; // decimals of numeric treatment names
    int resamples = kBootstrapDefaultResamples;
    long double alpha = 0.05L;
    BootstrapProcedure procedure = BootstrapProcedure::Control;
    std::string control;               // the control treatment's name as typed
    std::optional<std::uint32_t> seed; // none: the clock seeds the generator
};

// The window's boxes as typed.
struct BootstrapTexts {
    std::string decimals = "6";
    std::string resamples = "2000";
    std::string alpha = "0.05";
    std::string seed; // empty: seeded from the clock
};

// Reads the boxes into `options` with the window's rules: decimals not an
// integer from 0 to 18 give 6; alpha not a number gives 0.05 and is held in
// [0.0001, 0.9999]; B must be an integer from ceil(1/alpha) to 1000000 and
// the seed empty or an integer from 0 to 4294967295. Returns false after a
// message when B or the seed is refused.
bool ReadBootstrapTexts(const BootstrapTexts& texts, BootstrapOptions& options, Prompter& prompter);

// Checks B against alpha; false after a message.
bool CheckBootstrapResamples(long long resamples, long double alpha, Prompter& prompter);

struct BootstrapTreatment {
    std::string name;
    int n = 0;
    long double mean = 0;
    long double variance = 0;
};

struct BootstrapAnova {
    int dfTreatments = 0, dfError = 0, dfTotal = 0;
    long double ssTreatments = 0, ssError = 0, ssTotal = 0;
    long double msTreatments = 0, msError = 0;
    long double f = 0;
    long double pParametric = 1;
    long double grandMean = 0;
    long double harmonicN = 0; // k / sum(1/n_i)
    long double se = 0;        // sqrt(MSE / harmonicN)
    long long fCount = 0;      // resamples with F* >= F
};

// A group of consecutive sorted positions [first, last], 0-based.
struct BootstrapGroup {
    int first = 0, last = 0;
};

struct BootstrapPartition {
    int ei = 0, ef = 0, di = 0, df = 0; // 0-based sorted positions
    long double lambda0 = 0;            // range of the block's means
    long long count = 0;                // resamples with range* >= lambda0
};

struct BootstrapResult {
    BootstrapProcedure procedure = BootstrapProcedure::Control;
    std::string classField, responseField;
    int resamples = 0;
    std::uint32_t seed = 0;
    long double alpha = 0.05L;
    int skippedRecords = 0; // records with an empty class or response cell

    std::vector<BootstrapTreatment> treatments; // order of first appearance
    BootstrapAnova anova;
    // Treatment index of each sorted position (increasing means).
    std::vector<int> order;

    // All pairs, by sorted positions i < j (0-based), row-major k x k:
    // counts of resampled studentized differences >= the pair's observed one
    // (out of B * m, m = k(k - 1)/2) and of resamples whose maximum reaches
    // it (out of B).
    std::vector<long long> correctedCount, adjustedCount;
    long double qMax = 0;               // bootstrap quantile of the maximum
    std::vector<long double> qRange;    // SNK-like: index r - 1 for r + 1 means
    std::vector<BootstrapGroup> groups; // in the order labels are numbered

    // Control: treatment index of the control; counts per treatment index.
    int control = 0;

    // Scott-Knott: partitions in tree order and the group (1-based, by
    // increasing means) of each sorted position.
    std::vector<BootstrapPartition> partitions;
    std::vector<int> skGroup;

    int k() const { return static_cast<int>(treatments.size()); }
    // Number of resampled values behind a corrected probability.
    long long CorrectedDenominator() const;
    // Monte Carlo p-values, (count + 1)/(n + 1).
    long double PF() const;
    long double PCorrected(int i, int j) const;
    long double PAdjusted(int i, int j) const;
    long double PPartition(int p) const;
};

// Progress: called with the resamples done so far and B; returning false
// cancels the run.
using BootstrapProgress = std::function<bool(int done, int total)>;

// The whole run. Messages go through the prompter; nullopt after a message
// (nothing to analyse, bad settings) or when the progress callback cancels
// (no message then). The process-wide generator is seeded from options.seed
// or from the clock before the first draw; the seed used is in the result.
std::optional<BootstrapResult> RunBootstrap(const DataTable& table, const BootstrapOptions& options,
                                            Prompter& prompter,
                                            const BootstrapProgress& progress = {});

// The report text (CRLF line ends).
std::string RenderBootstrap(const BootstrapResult& result);

// The bootstrap quantile at level 1 - alpha of sorted values s(1) ... s(B)
// (sorted[0] is s(1)): (1 - g) s(l) + g s(l + 1), h = B(1 - alpha), l = floor(h),
// g = h - l, s(0) = 0.
long double BootstrapQuantile(const std::vector<long double>& sorted, long double alpha);

// Largest count c with (c + 1)/(B + 1) <= alpha, decided in integers; -1 when
// no count qualifies.
long long BootstrapCountLimit(int resamples, long double alpha);

} // namespace quenda
