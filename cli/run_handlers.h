// SPDX-License-Identifier: GPL-3.0-or-later
//
// One handler per "analysis" value of quenda-cli run. Each reads its keys
// from the JSON object through the field reader (cli/json_fields.h: unknown
// keys refused, numbers read as the dialogs read them), loads the data file
// relative to the JSON file's folder, runs the analysis with a prompter that
// writes its messages to standard error, and writes the report text to
// ctx.out. Exit status: 0 success, 1 the analysis failed, 2 bad input
// (handlers throw BadInput for that).
#pragma once

#include "cli/json_fields.h"
#include "cli/result_json.h"
#include "data/data_table.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <string>

namespace quenda {
struct KernelResult;
}

namespace quenda::cli {

struct RunContext {
    std::string baseDir;         // folder of the JSON file
    char decimalSeparator = '.'; // for the general number format
    std::ostream& out;
    std::ostream& err;
    bool json =
        false; // --format json: the result as JSON (cli/result_json.h) instead of the report
};

// Reads the table named by `path` (relative to the JSON file's folder) by its
// extension; throws BadInput naming the file and the reason.
DataTable LoadDataForRun(const std::string& path, const RunContext& ctx);

int RunAnova(const nlohmann::json& spec, RunContext& ctx);
int RunDescriptive(const nlohmann::json& spec, RunContext& ctx);
int RunShapiroWilk(const nlohmann::json& spec, RunContext& ctx);
int RunEstimation(const nlohmann::json& spec, RunContext& ctx);
int RunHypothesisTest(const nlohmann::json& spec, RunContext& ctx);
int RunRegressionAnalysis(const nlohmann::json& spec, RunContext& ctx);
int RunModelSelectionAnalysis(const nlohmann::json& spec, RunContext& ctx);
int RunBootstrapComparisons(const nlohmann::json& spec, RunContext& ctx);
int RunPlan(const nlohmann::json& spec, RunContext& ctx);
int RunKernel(const nlohmann::json& spec, RunContext& ctx);

// Writes the chart of a kernel estimate to a PNG or SVG file; false and the
// reason in `error` on failure. The program sets it when it is built with the
// chart library; without it "chart" is refused.
using KernelChartWriter =
    std::function<bool(const KernelResult&, const std::string& path, std::string& error)>;
void SetKernelChartWriter(KernelChartWriter writer);

} // namespace quenda::cli
