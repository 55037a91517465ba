// SPDX-License-Identifier: GPL-3.0-or-later
//
// Tests of means of the levels of a factor, and their printing.
//
// All tests start from the level means sorted ascending, y(1) <= ... <= y(k),
// the harmonic mean r_h = k / sum(1/n_L) of the level counts, and the error
// row of the line (nu degrees of freedom, mean square QM). Each ends in a
// list of groups ("tracos") of adjacent sorted means that do not differ,
// labelled a1, a2, ... in the report.
//
//   Tukey        one least significant difference DMS = q(k, nu; 1-alpha) sqrt(QM/r_h),
//                q the studentized range quantile (AS 190, Lund & Lund 1983)
//   SNK          Student-Newman-Keuls: DMS_p = q(p, nu; 1-alpha) sqrt(QM/r_h) for each
//                range of p means (Newman 1939, Keuls 1952)
//   Bonferroni   DMS = t(nu; 1 - alpha/(2m)) sqrt(2 QM/r_h), m = k(k-1)/2 pairs
//   LSD          DMS = t(nu; 1 - alpha/2) sqrt(2 QM/r_h)
//   Scott-Knott  successive divisions of the sorted means into two groups,
//                each tested by a likelihood-ratio statistic against a
//                chi-square (Scott & Knott 1974, Biometrics 30:507-512);
//                every level gets exactly one group.
//
// The studentized range quantile is the costly part: `CriticalValues`
// computes it once per distinct (k, nu, alpha) of a run.
#pragma once

#include "anova/anova_data.h"
#include "anova/anova_setup.h"
#include "anova/error_validity.h"

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quenda {

// Raised when a procedure meets values it cannot work with (the square root
// of a negative error mean square, a division by zero); the run reports it
// and goes on with the next option.
struct ProcedureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct LevelMean {
    LevelValue value; // the level, for printing
    long double count = 0;
    long double mean = 0;
    int position = 0; // 1-based position in level order
    // Adjusted (least-squares) means only: the standard error of the mean
    // from the model and the line's error; NaN otherwise.
    long double standardError = std::numeric_limits<long double>::quiet_NaN();
};

// Least-squares means of an unbalanced design, as a procedure receives them.
struct AdjustedLevels {
    bool used = false; // the means are adjusted; otherwise all below is empty
    // Factors of the error mean square: Cov(mean_i, mean_j) = QM x
    // covariance[i][j], by 1-based position in level order minus one.
    std::vector<std::vector<long double>> covariance;
    std::vector<LevelValue> notEstimable; // levels whose mean is not estimable, left out
    // Set when the line's error is not the residual: which error and
    // replication the comparisons use (an "Obs.:" line of the report).
    std::string errorNote;

    // Variance factor of mean(position a) - mean(position b), 1-based.
    long double DifferenceFactor(int a, int b) const;
};

// One pair of an adjusted test: positions among the sorted means (1-based,
// first < second), the difference second - first, its standard error, the
// least significant difference of the pair and the probability of a larger
// difference under the test's distribution.
struct PairComparison {
    int first = 0, second = 0;
    long double difference = 0, standardError = 0, dms = 0, probability = 0;
};

// The error row a procedure uses.
struct ErrorRow {
    int gl = 0;
    long double sq = 0;
    long double qm = 0;
    bool AllowsTests() const { return ErrorAllowsTests(gl, qm); }
};

// Harmonic mean of the level counts, k / sum(1/n_L).
long double HarmonicMeanCount(const std::vector<LevelMean>& levels);

// Sorted ascending by mean; equal means keep level order, so the result
// does not depend on the order of the records.
std::vector<LevelMean> SortByMean(std::vector<LevelMean> levels);

class CriticalValues {
public:
    // q(k, nu; p): the studentized range quantile, computed once per
    // distinct arguments. 0 when the arguments are outside its domain.
    long double StudentizedRange(int k, int nu, long double p);
    int Evaluations() const { return evaluations_; }

private:
    std::map<std::tuple<int, int, long double>, long double> cache_;
    int evaluations_ = 0;
};

struct MeansTest {
    Procedure procedure = Procedure::None; // a test of means
    std::string variable;                  // the field's name
    bool inSplit = false;  // within a split analysis (SNK and Scott-Knott print no title)
    long double alpha = 0; // the level used (after its correction)
    ErrorRow error;
    long double rh = 0;                           // harmonic mean of the counts
    long double dms = 0;                          // Tukey, Bonferroni, LSD
    std::vector<std::pair<int, long double>> snk; // (p, DMS_p), p = k down to 2
    std::vector<LevelMean> means;                 // sorted ascending
    std::vector<std::pair<int, int>> tracos;      // groups (first, last), 1-based positions
    // Unbalanced designs: the means are least-squares means and each pair is
    // compared with its own standard error (Tukey-Kramer for Tukey; Kramer
    // 1956, Biometrics 12:307-310), listed in `pairs` (not for Scott-Knott,
    // which clusters the adjusted means with r_h).
    AdjustedLevels adjusted;
    std::vector<PairComparison> pairs;

    long double StandardError() const; // sqrt(QM / r_h)
};

// Groups of a single least significant difference (Tukey, Bonferroni, LSD):
// from each position i the group (i, last), last the largest j with
// y(j) <= y(i) + dms, added when it reaches beyond the previous group.
std::vector<std::pair<int, int>> SingleDifferenceGroups(const std::vector<long double>& sorted,
                                                        long double dms);

// What makes one test of means: how it finds its groups and how its report
// block is headed. Each test is one row of the option registry
// (anova/option_registry.h) pointing to one of these.
struct MeansTestMethod {
    // Fills alpha (the level after the test's correction), dms or snk, and
    // tracos of a test whose means are sorted.
    void (*run)(MeansTest& test, long double alpha, CriticalValues& critical);
    // The report block's heading, down to the line before the harmonic mean.
    std::string (*heading)(const MeansTest& test, char decimalSeparator);
    // Whether a level outside a group leaves a blank column (all but
    // Scott-Knott, whose groups do not overlap).
    bool blankColumnOutsideGroups;
};
extern const MeansTestMethod kTukeyTest, kSnkTest, kBonferroniTest, kLsdTest, kScottKnottTest;

// Runs the test of `test.procedure` on `test.means` (already sorted) with
// `alpha` the option's level; fills alpha, dms/snk and tracos. Throws
// ProcedureError when the values do not allow it.
void RunMeansTest(MeansTest& test, long double alpha, CriticalValues& critical);

// The Scott-Knott groups of sorted means (exposed for tests): nu and
// QM / r_h of the error, alpha the level used.
std::vector<std::pair<int, int>> ScottKnottGroups(const std::vector<long double>& sorted, int nu,
                                                  long double qmOverRh, long double alpha);

// The report block of a test (its heading, the harmonic mean, the standard
// error and one line per level with its groups).
std::string RenderMeansTest(const MeansTest& test, char decimalSeparator);

// A level's label as printed: a text level's text, a numeric level in the
// general format.
std::string LevelLabel(const LevelValue& v, char decimalSeparator);

} // namespace quenda
