// SPDX-License-Identifier: GPL-3.0-or-later
//
// The run of an analysis of variance: every response variable under every
// chosen transformation, its table, then line by line and option by option
// the procedures of the main effects.
//
//   AnovaOptions options = ...;                  // dialogs or quenda-cli
//   AnovaResult r = RunAnova(table, options, prompter);
//   std::string text = RenderAnova(r, options.decimalSeparator);
//
// `RunAnova` computes unrounded results and reports problems through the
// prompter (an illegal transformation skips that analysis; a failed
// procedure skips that option; a failed split analysis says so in the
// report and skips the line's remaining options); `RenderAnova` writes the report text with
// CRLF line ends, exactly as the report window shows it. The report does not
// depend on the order of the records.
//
// Records with an empty cell in the response or in any variable of the model
// are left out of that response's analysis entirely, and the table says how
// many were left out.
#pragma once

#include "anova/anova_setup.h"
#include "anova/anova_table.h"
#include "anova/contrasts.h"
#include "anova/level_regression.h"
#include "anova/mean_tests.h"
#include "anova/model_residuals.h"
#include "anova/split_analysis.h"
#include "core/prompter.h"
#include "data/data_table.h"

#include <string>
#include <variant>
#include <vector>

namespace quenda {

// What one option of one line printed: a test of means, contrasts or a
// regression on the levels of a main effect, or the split analysis of an
// interaction or nested line.
struct ProcedureBlock {
    int line = 0;   // 0-based model line
    int option = 0; // 0-based option of the line
    std::variant<MeansTest, ContrastSet, LevelRegression, SplitAnalysis> content;
};

struct AnalysisResult {
    std::string response;
    Transformation transformation = Transformation::None;
    AnovaTable table;
    std::vector<ProcedureBlock> procedures;
    AnovaChartData chartData; // filled when AnovaOptions::chartData is set
};

struct AnovaResult {
    // Set when the run was refused before any analysis (too many fields, a
    // model variable that is not a field); nothing is printed then.
    bool abandoned = false;
    std::vector<std::string> lines;       // model lines with the closing "Fim"
    std::vector<AnalysisResult> analyses; // analyses that were computed, in order
    int quantileEvaluations = 0;          // studentized range quantiles computed
};

// The checks made before any analysis: at most 60 fields in the table, and
// every model variable a field of the table. Show the message and return
// false when one fails.
bool CheckRunInput(const DataTable& table, const AnovaOptions& options, Prompter& prompter);

// `contrasts` gives the coefficients of the contrasts options while the run
// goes on (the contrast dialog); without it each option's listed contrasts
// are used.
AnovaResult RunAnova(const DataTable& table, const AnovaOptions& options, Prompter& prompter,
                     ContrastSource* contrasts = nullptr);

// The report text of all analyses (without the "Arquivo analisado:" lines,
// which the model dialog writes when it closes: see AnalysedFileText).
std::string RenderAnova(const AnovaResult& result, char decimalSeparator);

} // namespace quenda
