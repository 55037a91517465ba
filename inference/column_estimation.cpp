// SPDX-License-Identifier: GPL-3.0-or-later
//
// Intervals from the columns of a data table: six per column, or the
// difference of means between the two levels of a class column.
#include "inference/inference.h"
#include "inference/inference_internal.h"

#include "core/distributions.h"
#include "core/report_format.h"
#include "core/text.h"

#include <cmath>

namespace quenda {

namespace {

using namespace inference_detail;

// The chi-square quantiles of the column flow switch to Wilson-Hilferty for
// 1000 records and more (999 df).
constexpr int kColumnWilsonHilfertyFromDf = 999;

// Mean and sum of squared deviations by the updating formulas of Welford
// (1962), stable for data far from zero (1e8 + 0.1, 1e8 + 0.2, ...), where
// the textbook Σy² - (Σy)²/n cancels to nothing.
struct Running {
    // n counts the values added, mean is their running mean, and ss is the sum of squared
    // deviations from that mean.
    long long n = 0;
    long double mean = 0, ss = 0;
    void Add(long double x) {
        const long double d = x - mean;
        // Uses the old n, so ss grows by n/(n+1)·d². Adding 1 and then 3: after the first, mean 1
        // and ss 0; for the second, d = 2, so ss becomes 1/2·4 = 2 and mean becomes 2, giving
        // variance 2/1 = 2.
        ss += static_cast<long double>(n) / (n + 1) * d * d;
        mean += d / (n + 1);
        ++n;
    }
    // Sample variance with divisor n - 1, or 0 for fewer than two values.
    long double Variance() const { return n > 1 ? ss / (n - 1) : 0; }
};

// A class cell is empty if it is null or, in a text field, if it is empty after Trim.
bool EmptyCell(const DataTable& t, int record, int field) {
    if (t.IsNull(record, field)) return true;
    return t.Field(field).IsText() && Trim(t.Text(record, field)).empty();
}

std::string TextColumnMessage(const std::string& name) {
    return "A variável " + name + " não é numérica; escolha uma variável numérica";
}

// A second pass over the same column computes the third and fourth central moments about the
// Welford mean. It is called only when run.n ≥ 2, so N is not zero.
ColumnEstimates Estimate(const DataTable& t, int field, const Running& run, long double alpha) {
    const int n = static_cast<int>(run.n);
    const long double N = n;
    long double m3 = 0, m4 = 0;
    for (int r = 0; r < t.RecordCount(); ++r) {
        // Skips nulls exactly as the first pass did, so the moments cover the same n values that
        // run holds.
        if (t.IsNull(r, field)) continue;
        const long double d = static_cast<long double>(t.Number(r, field)) - run.mean;
        const long double d2 = d * d;
        m3 += d2 * d;
        m4 += d2 * d2;
    }
    m3 /= N;
    m4 /= N;
    ColumnEstimates e;
    e.mean = run.mean;
    e.variance = run.Variance();
    e.sd = std::sqrt(e.variance);
    // CV is sd/mean, and is left at 0 when the mean is 0.
    e.cv = e.mean != 0 ? e.sd / e.mean : 0;
    // m2 is the variance with divisor n. It gives g1 = m3/m2^1.5 and b2 = m4/m2². When every value
    // is equal, m2 is 0 and skewness and kurtosis keep the values ColumnEstimates starts with.
    const long double m2 = run.ss / N;
    if (m2 > 0) {
        e.skewness = m3 / (std::sqrt(m2) * m2);
        e.kurtosis = m4 / (m2 * m2);
    }
    e.meanCi = MeanInterval(e.mean, e.variance, n, alpha);
    e.varianceCi = VarianceInterval(e.variance, n, alpha, kColumnWilsonHilfertyFromDf);
    e.sdCi = SdInterval(e.sd, n, alpha, kColumnWilsonHilfertyFromDf);
    // The CV interval is computed only for |cv| ≤ 1; otherwise it is a single point at the
    // estimate.
    if (std::fabs(e.cv) <= 1)
        e.cvCi = CvInterval(e.cv, n, alpha, kColumnWilsonHilfertyFromDf);
    else
        e.cvCi = {e.cv, e.cv, false, false};
    // Large-sample standard errors of g1 and b2 under normality (Fisher 1930;
    // Pearson 1931), with b2's small-sample mean 3 - 6/(n + 1).
    const long double z = UpperNormalQuantile(alpha);
    // For n = 10, e1 = sqrt(6·8/(11·13)) = sqrt(48/143) ≈ 0.579. Below 3 values e1 is 0, and the
    // interval collapses to g1.
    const long double e1 = n >= 3 ? std::sqrt(6 * (N - 2) / ((N + 1) * (N + 3))) : 0;
    // For n = 10, e2 = sqrt(24·10·8·7/(11²·13·15)) = sqrt(13440/23595) ≈ 0.755. Below 4 values e2
    // is 0.
    const long double e2 =
        n >= 4 ? std::sqrt(24 * N * (N - 2) * (N - 3) / ((N + 1) * (N + 1) * (N + 3) * (N + 5)))
               : 0;
    e.skewnessCi = {e.skewness - z * e1, e.skewness + z * e1, false, false};
    // b2 + 6/(n+1) equals b2 minus its small-sample mean 3 - 6/(n+1), plus 3, so the interval sits
    // where a normal sample would put 3. For n = 10 the shift is about 0.545.
    const long double centre = e.kurtosis + 6 / (N + 1);
    e.kurtosisCi = {centre - z * e2, centre + z * e2, false, false};
    return e;
}

// The class value of a record as a comparable and printable text.
std::string ClassValue(const DataTable& t, int record, int field, char sep) {
    // Numeric class values are compared as their FormatG text, so two numbers that format alike
    // fall into the same level.
    if (t.Field(field).IsText()) return t.Text(record, field);
    return FormatG(t.Number(record, field), sep);
}

} // namespace

// Checks alpha, then for a mean difference assigns each record to a class level, then handles each
// variable. The early returns give back a result holding only the variables finished so far.
ColumnEstimationResult RunColumnEstimation(const DataTable& table, const ColumnEstimationOptions& o,
                                           Prompter& prompter) {
    ColumnEstimationResult result;
    result.meanDifference = o.meanDifference;
    // An invalid alpha returns with no variables at all.
    if (!ValidAlpha(o.alpha)) {
        prompter.Message(kInvalidAlphaMessage);
        return result;
    }
    const long double alpha = *o.alpha;
    const int records = table.RecordCount();

    std::string level1, level2;
    bool found1 = false, found2 = false;
    std::vector<signed char> group; // per record: 0 empty class, 1 or 2
    if (o.meanDifference) {
        result.classVariable = table.Field(o.classField).name;
        // Level 1 is the first non-empty class value, level 2 the first other one.
        group.assign(static_cast<std::size_t>(records), 0);
        // With classes A, B, A, C: A becomes level 1 and B level 2, and C ends the run with no
        // variables. With a single level, level2 stays empty and every variable later fails at
        // g2.n == 0.
        for (int r = 0; r < records; ++r) {
            if (EmptyCell(table, r, o.classField)) continue;
            const std::string v = ClassValue(table, r, o.classField, o.decimalSeparator);
            if (!found1) {
                level1 = v;
                found1 = true;
            } else if (v != level1 && !found2) {
                level2 = v;
                found2 = true;
            } else if (v != level1 && v != level2) {
                prompter.Message(kTooManyLevelsMessage);
                return result;
            }
            // Records whose class is empty keep group 0 from the assign above.
            group[static_cast<std::size_t>(r)] = v == level1 ? 1 : 2;
        }
    }

    // Each variable handled gets its own entry, even on failure, so the entries follow o.variables
    // in order up to any early return.
    for (int field : o.variables) {
        ColumnEstimation e;
        e.variable = table.Field(field).name;
        e.alpha = alpha;
        e.level1 = level1;
        e.level2 = level2;
        // A text variable records its failure and the loop goes on to the next variable.
        if (table.Field(field).IsText()) {
            e.failure = TextColumnMessage(e.variable);
            prompter.Message(e.failure);
            result.variables.push_back(std::move(e));
            continue;
        }
        if (!o.meanDifference) {
            Running run;
            for (int r = 0; r < records; ++r) {
                // Only nulls are skipped here; each one is counted so SkippedNote can report it.
                if (table.IsNull(r, field))
                    ++e.skipped;
                else
                    run.Add(table.Number(r, field));
            }
            e.n = static_cast<int>(run.n);
            // Zero or one value gives a warning rather than estimates, because the variance needs
            // n - 1 > 0.
            if (e.n <= 1) {
                e.failure = kTooFewRecordsMessage;
                prompter.Message(e.failure, MessageKind::Warning);
            } else {
                e.estimates = Estimate(table, field, run, alpha);
            }
            result.variables.push_back(std::move(e));
            continue;
        }
        Running g1, g2;
        for (int r = 0; r < records; ++r) {
            const auto g = group[static_cast<std::size_t>(r)];
            // Records with an empty class are left out entirely and are not counted as skipped.
            if (g == 0) continue;
            if (table.IsNull(r, field)) {
                ++e.skipped;
                continue;
            }
            (g == 1 ? g1 : g2).Add(table.Number(r, field));
        }
        e.n = static_cast<int>(g1.n + g2.n);
        // A variable with no values at one level ends the whole run, dropping this variable and
        // every later one.
        if (g1.n == 0 || g2.n == 0) {
            prompter.Message(kInsufficientSamplesMessage);
            return result;
        }
        const TypedSample s1{g1.mean, static_cast<long double>(g1.n), g1.Variance()};
        const TypedSample s2{g2.mean, static_cast<long double>(g2.n), g2.Variance()};
        // ValidTwoSamples rejects a level with one value or with zero variance, such as a level
        // whose values are all equal.
        const auto samples = ValidTwoSamples(s1, s2);
        if (!samples) {
            e.failure =
                std::string(kInvalidMeanDifferenceMessage) + " (variável " + e.variable + ")";
            prompter.Message(e.failure);
        } else {
            e.difference = ComputeMeanDifferenceIntervals(*samples, alpha);
        }
        result.variables.push_back(std::move(e));
    }
    return result;
}

namespace {

// The six blocks always come in this order: mean, variance, sd, CV, skewness, kurtosis.
std::string SixBlocks(const ColumnEstimates& e, int n, long double alpha) {
    const std::string underscore = Line(SeparatorLine('_'));
    std::string s = Line("    Estimação dos principais parâmetros ") + underscore;
    s += OneSampleBlock("Média amostral:              ", e.mean, n, alpha, e.meanCi);
    s += OneSampleBlock("Variância amostral:          ", e.variance, n, alpha, e.varianceCi);
    s += OneSampleBlock("Desvio padrão amostral:      ", e.sd, n, alpha, e.sdCi);
    s += OneSampleBlock("Coeficiente de variação(CV)(0, 1):", e.cv, n, alpha, e.cvCi);
    s +=
        OneSampleBlock("Coeficiente de assimetria - Normal=0:", e.skewness, n, alpha, e.skewnessCi);
    s += OneSampleBlock("Coeficiente de curtose- normal=3:", e.kurtosis, n, alpha, e.kurtosisCi);
    s += underscore;
    return s;
}

std::string SkippedNote(const ColumnEstimation& e) {
    // Prints nothing when no cells were skipped, and uses the singular wording for exactly one.
    if (e.skipped == 0) return {};
    return Line("Obs.: " + std::to_string(e.skipped) +
                (e.skipped == 1 ? " célula vazia ignorada" : " células vazias ignoradas") +
                "; n = " + std::to_string(e.n) + " valores");
}

} // namespace

std::string RenderColumnEstimation(const ColumnEstimationResult& r, std::size_t index) {
    // An index past the end renders as empty text.
    if (index >= r.variables.size()) return {};
    const ColumnEstimation& e = r.variables[index];
    std::string s;
    if (r.meanDifference) {
        // The population lines reach the report window directly, ahead of the
        // staged text of the variable.
        s += "População 1 :" + e.level1 + kCrLf + "População 2 :" + e.level2 + kCrLf;
        if (index == 0) s += Line("Variável classificatória " + r.classVariable);
    }
    s += Line("Variável  " + e.variable);
    // A variable that failed shows only its name line.
    if (!e.failure.empty() && !e.estimates && !e.difference) return s;
    s += SkippedNote(e);
    if (e.estimates) s += SixBlocks(*e.estimates, e.n, e.alpha);
    if (e.difference) s += MeanDifferenceBlock(*e.difference);
    return s;
}

// Concatenates every variable's text in order.
std::string RenderColumnEstimation(const ColumnEstimationResult& r) {
    std::string s;
    for (std::size_t i = 0; i < r.variables.size(); ++i)
        s += RenderColumnEstimation(r, i);
    return s;
}

} // namespace quenda
