// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "anova".
//
//   {"analysis": "anova", "data": "oats.csv",
//    "model": ["B", "V", "erro=B*V", "N", "V*N"],
//    "options": [{"line": "V", "procedure": "tukey", "alpha": 0.05},
//                {"line": "V", "procedure": "contrasts", "contrasts": [[2, -1, -1]]},
//                {"line": "N", "procedure": "regression", "terms": ["X", "X^2"]},
//                {"line": "V*N", "procedure": "scott-knott", "split": "N",
//                 "complex_variance": {"error_a": 1, "error_b": 2, "b": 1, "k": 2}}],
//    "responses": [{"name": "Y", "transforms": ["sqrt", "log10"]}]}
//
// The JSON fills the same AnovaOptions as the dialogs, with the dialogs'
// rules (and their messages) for what a user could not have chosen there;
// the report is the one the report window shows. See docs/cli.md.
#pragma once

#include "anova/anova_setup.h"
#include "cli/run_handlers.h"
#include "core/prompter.h"
#include "data/data_table.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quenda::cli {

// Builds the options from the JSON object (keys already checked against
// the allowed ones) for the loaded table. Throws BadInput naming what is
// wrong; messages of the dialogs' rules go to the prompter first.
AnovaOptions AnovaOptionsFromJson(const nlohmann::json& spec, const DataTable& table,
                                  const std::string& dataFileName, Prompter& prompter);

// Everything after loading the data: options, run, report on ctx.out.
int RunAnovaOnTable(const nlohmann::json& spec, const DataTable& table,
                    const std::string& dataFileName, RunContext& ctx);

} // namespace quenda::cli
