// SPDX-License-Identifier: GPL-3.0-or-later
//
// The "charts" key of the analyses that draw their results (anova,
// regression):
//
//   "charts": {"folder": "graficos", "format": "svg"}
//
// writes one picture per chart (charts_model/result_charts.h) into the
// folder, relative to the JSON file's folder and created when missing, in
// the format "svg" (the default), "png" or "pdf", and lists the files on
// standard error. The report comes first and is never lost: a bad folder or
// format, or a picture that cannot be written, gives a message and exit
// status 1 after it. Each picture is written through a temporary file, so a
// failure leaves no half-written file.
#pragma once

#include "charts_model/result_charts.h"
#include "cli/run_handlers.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace quenda::cli {

struct ChartsRequest {
    bool wanted = false;
    std::string folder; // relative names resolved against the JSON file's folder
    std::string format = "svg";
    std::string problem; // why the charts cannot be written (shown after the report)
};

// Reads the "charts" key; never throws, a bad value is kept in `problem`.
ChartsRequest ReadChartsRequest(const nlohmann::json& spec, const RunContext& ctx);

// Writes the charts as asked; 0 when done (or not asked), 1 after a message.
int WriteRequestedCharts(const ChartsRequest& request, const std::vector<ResultChart>& charts,
                         RunContext& ctx);

// Draws the pictures (the chart module, loaded by the program); false and the
// reason in `error` on failure. Without it "charts" is refused.
using ResultChartsWriter = std::function<bool(
    const std::vector<ResultChart>& charts, const std::string& folder, const std::string& format,
    std::vector<std::string>& written, std::string& error)>;
void SetResultChartsWriter(ResultChartsWriter writer);

} // namespace quenda::cli
