// SPDX-License-Identifier: GPL-3.0-or-later
//
// The procedures of an option on the level means of one factor: the tests
// of means, contrasts and the regression on the levels. A main-effect option
// runs one on the levels of its variable; a split analysis runs one within
// each group on the levels of the split variable. Each is a row of the
// option registry (anova/option_registry.h) naming its runner; each produces
// its own result, printed by RenderProcedure.
#pragma once

#include "anova/anova_setup.h"
#include "anova/contrasts.h"
#include "anova/level_regression.h"
#include "anova/mean_tests.h"
#include "core/prompter.h"

#include <string>
#include <variant>
#include <vector>

namespace quenda {

// What one procedure printed; monostate when it printed nothing.
using ProcedureContent = std::variant<std::monostate, MeansTest, ContrastSet, LevelRegression>;

// The levels a procedure works on.
struct LevelsInput {
    std::string variable; // the factor's name
    bool textVariable = false;
    std::vector<LevelMean> means; // in level order
    long double rh = 0;           // harmonic mean of the level counts
    ErrorRow error;
    bool inSplit = false;
    std::string line;     // the model line (for the contrast dialog)
    std::string response; // the response's name
    int group = 0;        // split analyses: the group's number
    // Unbalanced designs: least-squares means and their covariances.
    AdjustedLevels adjusted;
};

// Replaces the means of `in` by least-squares means: `estimable`, `mean`
// (already on the scale of the data) and `covariance` per level of
// `in.means`, in that order. Each level gets its standard error from the
// error row. A level whose mean is not estimable is named; for `procedure`
// Contrasts it stays in its place with a NaN mean (the typed coefficients
// go by level order, and a contrast that uses it is refused), for the
// others it is left out. The harmonic mean of the counts is that of the
// levels with a mean.
void UseAdjustedMeans(LevelsInput& in, Procedure procedure, const std::vector<bool>& estimable,
                      const std::vector<long double>& mean,
                      const std::vector<std::vector<long double>>& covariance,
                      const std::string& errorNote);

struct ProcedureTools {
    CriticalValues& critical;
    Prompter& prompter;
    ContrastSource* contrasts = nullptr; // nullptr: the contrasts listed in the option
};

// The runners of the option registry's rows (anova/option_registry.h).
ProcedureContent RunNoProcedure(const LineOption&, LevelsInput&, ProcedureTools&);
// Tests of means: the levels sorted by mean, the test of the option's code.
ProcedureContent RunTestOfMeans(const LineOption& option, LevelsInput& in, ProcedureTools& tools);
ProcedureContent RunContrasts(const LineOption& option, LevelsInput& in, ProcedureTools& tools);
ProcedureContent RunRegressionOnLevels(const LineOption& option, LevelsInput& in,
                                       ProcedureTools& tools);

// Runs the option's procedure (its registry row's runner) on the levels. Throws ProcedureError when
// the values do not allow it.
ProcedureContent RunLevelProcedure(const LineOption& option, LevelsInput input,
                                   ProcedureTools& tools);

std::string RenderProcedure(const ProcedureContent& content, char decimalSeparator);

} // namespace quenda
