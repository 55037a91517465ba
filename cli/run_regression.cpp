// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "regression" and "model-selection": the
// model terms as typed in the model dialog, the responses, and the print
// options or the selection method (see docs/cli.md).
#include "cli/run_handlers.h"

#include "cli/result_charts_output.h"
#include "core/prompter.h"
#include "regression/regression.h"

#include <ostream>

namespace quenda::cli {

namespace {

// An absent "model" gives no terms. Every item must be text and none may be empty; terms are kept
// exactly as typed and left to the analysis to parse.
std::vector<std::string> ReadTerms(const nlohmann::json& spec) {
    std::vector<std::string> terms;
    if (!spec.contains("model")) return terms;
    for (const auto& t : ReadList(spec.at("model"), "\"model\"")) {
        const std::string& term = ReadText(t, "\"model\"");
        if (term.empty()) throw BadInput("\"model\": um termo vazio");
        terms.push_back(term);
    }
    return terms;
}

// "responses" is required and must be a non-empty list of objects whose only key is "name". Each
// name is resolved to a field index of `table`; order and repeats are kept as given.
std::vector<int> ReadResponses(const nlohmann::json& spec, const DataTable& table,
                               const std::string& where) {
    const auto& list = ReadList(RequiredField(spec, "responses", where), "\"responses\"");
    if (list.empty()) throw BadInput("\"responses\" deve ter ao menos uma resposta");
    std::vector<int> fields;
    for (const auto& r : list) {
        RequireKnownKeys(r, {"name"}, "\"responses\"");
        fields.push_back(
            ReadFieldIndex(table, RequiredField(r, "name", "\"responses\""), "\"responses\".name"));
    }
    return fields;
}

// "data" is required text naming the file loaded through LoadDataForRun.
DataTable ReadData(const nlohmann::json& spec, const RunContext& ctx, const std::string& where) {
    return LoadDataForRun(ReadText(RequiredField(spec, "data", where), "\"data\""), ctx);
}

// An alpha as the dialog's text: a string as typed, or a number in its
// shortest form. The analysis checks that it is a level.
std::string AlphaText(const nlohmann::json& spec, const char* key) {
    // Absent keys default to the text "0.05". A JSON number is turned into text here, so both
    // forms reach the analysis as strings.
    if (!spec.contains(key)) return "0.05";
    const auto& v = spec.at(key);
    if (v.is_number()) return ShortestNumberText(v.get<double>());
    return ReadText(v, std::string("\"") + key + "\"");
}

// Maps each "print" name to a bool member of RegressionPrint. ReadChoice returns the member
// pointer and the caller sets that flag, so repeating a name is harmless and unlisted options keep
// their defaults.
const Choice<bool RegressionPrint::*> kPrint[] = {
    {"type1", &RegressionPrint::type1},
    {"type2", &RegressionPrint::type2},
    {"partial_r2", &RegressionPrint::partialR2},
    {"xtx", &RegressionPrint::xtx},
    {"xtx_inverse", &RegressionPrint::xtxInverse},
    {"predicted", &RegressionPrint::predicted},
    {"standardized", &RegressionPrint::standardized},
};

const Choice<SelectionMethod> kMethods[] = {
    {"backward", SelectionMethod::Backward},
    {"forward", SelectionMethod::Forward},
    {"stepwise", SelectionMethod::Stepwise},
};

} // namespace

// The data is loaded first because response names are resolved against its fields. The charts
// request is read before the run so that chartData tells the analysis whether to keep chart data.
// A result without value gives exit code 1, and JSON mode writes no charts.
int RunRegressionAnalysis(const nlohmann::json& spec, RunContext& ctx) {
    const std::string where = "regression";
    RequireKnownKeys(spec, {"analysis", "data", "model", "responses", "print", "charts"}, where);
    const DataTable table = ReadData(spec, ctx, where);
    RegressionOptions o;
    o.terms = ReadTerms(spec);
    o.responses = ReadResponses(spec, table, where);
    if (spec.contains("print"))
        for (const auto& item : ReadList(spec.at("print"), "\"print\""))
            o.print.*ReadChoice(item, kPrint, "\"print\"") = true;
    const ChartsRequest charts = ReadChartsRequest(spec, ctx);
    o.chartData = charts.wanted;
    StderrPrompter prompter;
    const auto r = RunRegression(table, o, prompter);
    if (!r) return 1;
    if (ctx.json) {
        WriteResultJson(ctx.out, ResultDocument("regression", RegressionResultJson(*r)));
        return 0;
    }
    ctx.out << RenderRegression(*r, ctx.decimalSeparator);
    // The report is flushed before the charts are written, so it comes out first. The exit code
    // then comes from WriteRequestedCharts.
    ctx.out.flush();
    return WriteRequestedCharts(charts, RegressionCharts(*r, ctx.decimalSeparator), ctx);
}

// Same flow as the regression, without print or charts. "method" is required, while both alphas
// default to "0.05".
int RunModelSelectionAnalysis(const nlohmann::json& spec, RunContext& ctx) {
    const std::string where = "model-selection";
    RequireKnownKeys(
        spec, {"analysis", "data", "model", "responses", "method", "alpha_stay", "alpha_enter"},
        where);
    const DataTable table = ReadData(spec, ctx, where);
    ModelSelectionOptions o;
    o.terms = ReadTerms(spec);
    o.responses = ReadResponses(spec, table, where);
    o.method = ReadChoice(RequiredField(spec, "method", where), kMethods, "\"method\"");
    o.alphaStay = AlphaText(spec, "alpha_stay");
    o.alphaEnter = AlphaText(spec, "alpha_enter");
    StderrPrompter prompter;
    const auto r = RunModelSelection(table, o, prompter);
    if (!r) return 1;
    if (ctx.json) {
        WriteResultJson(ctx.out, ResultDocument("model-selection", ModelSelectionResultJson(*r)));
        return 0;
    }
    ctx.out << RenderModelSelection(*r, ctx.decimalSeparator);
    return 0;
}

} // namespace quenda::cli
