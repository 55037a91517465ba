// SPDX-License-Identifier: GPL-3.0-or-later
//
// Split analysis ("desdobramento") of an interaction or a nested line.
//
// An option of a line such as A*B (or B(A)) names the variable to split, S.
// The records are grouped by the combinations of the line's other variables
// O1..Om, and within each group the levels of S get their own sum of
// squares,
//
//   SQ_g = sum over the levels c of S in group g of T_c^2 / n_c  -  T_g^2 / n_g,
//
// on (levels in the group - 1) degrees of freedom, tested against the
// option's error; then the option's procedure (a test of means, contrasts
// or a regression on the levels) runs on the means of S within each group.
// In a balanced design the groups' sums of squares add up to
// SS(S) + SS(line): the split partitions the main effect and the
// interaction together (Steel & Torrie, Principles and Procedures of
// Statistics, on the analysis of simple effects).
//
// Groups and cells are the full combinations of the variables' values (the
// records sorted once per option on O1..Om, S); a group or a level without
// records in the analysis is left out.
//
// The error of the option is the first error row at or below the line or,
// for an option marked to use one, a complex variance
//
//   VC = (QM_a + b QM_b) / k
//
// of two error rows of the table, with Satterthwaite's degrees of freedom
//
//   nu* = (QM_a + b QM_b)^2 / (QM_a^2 / nu_a + (b QM_b)^2 / nu_b)
//
// rounded to an integer (Satterthwaite 1946, "An approximate distribution
// of estimates of variance components", Biometrics Bulletin 2:110-114; the
// usual error for comparing levels of the whole-plot factor within a level
// of the split-plot factor, Cochran & Cox 1957, Experimental Designs, 7.2).
#pragma once

#include "anova/anova_data.h"
#include "anova/anova_setup.h"
#include "anova/anova_table.h"
#include "anova/least_squares.h"
#include "anova/level_procedures.h"

#include <string>
#include <vector>

namespace quenda {

// The complex error row: `gl` the rounded Satterthwaite degrees of freedom,
// `qm` VC, `sq` gl x VC. `a` and `b` are the two error rows.
ErrorRow SatterthwaiteRow(const Var_Q_Anava& a, const Var_Q_Anava& b, long double multiplier,
                          long double divisor);

// The error row of an option of line `line` (0-based): the complex
// variance when the option uses one (positions among the error rows,
// counted from 1 at the top), otherwise the first error row at or below the line.
ErrorRow OptionErrorRow(const AnovaTable& table, int line, const ComplexVariance& complex);

struct SplitGroup {
    int number = 0;                 // 1, 2, ... in the order of the groups
    std::vector<LevelValue> others; // the values of O1..Om in the group
    int gl = 0;
    long double sq = 0, qm = 0, f = 0, p = 0;
    ProcedureContent procedure;
};

struct SplitAnalysis {
    std::string line;                // the model line
    std::string split;               // S
    std::vector<std::string> others; // O1..Om
    Procedure procedure = Procedure::None;
    ErrorRow error;
    std::vector<SplitGroup> groups;
    // Unbalanced designs: the groups' sums of squares and procedures are on
    // the least-squares cell means (Wald statistics from their covariance).
    bool adjusted = false;
    std::string errorNote; // which error the comparisons use, when not the residual
    // Not empty when the split analysis could not be completed: why.
    std::string failure;
    int failedGroup = 0;
};

// The split analysis of one option of an interaction or nested line.
// `centred` sums of the analysis come from `sums`; `med` is the general
// mean they are centred at. A procedure that fails ends the analysis: its
// `failure` says why and nothing of its groups is kept.
SplitAnalysis RunSplitAnalysis(ModelData& data, const CellSums& sums, long double med,
                               const LineTerm& term, const std::string& lineText,
                               const LineOption& option, const ErrorRow& error,
                               const std::string& response, ProcedureTools& tools,
                               const AdjustedMeansModel* adjusted = nullptr,
                               const std::string& errorNote = {});

std::string RenderSplitAnalysis(const SplitAnalysis& split, char decimalSeparator);

} // namespace quenda
