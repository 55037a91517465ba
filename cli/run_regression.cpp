// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "regression" and "model-selection": the
// model terms as typed in the model dialog, the responses, and the print
// options or the selection method (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "regression/regression.h"

#include <ostream>

namespace quenda::cli {

namespace {

std::vector<std::string> ReadTerms(const nlohmann::json& spec, const std::string& where) {
    std::vector<std::string> terms;
    if (!spec.contains("model")) return terms;
    const auto& m = spec.at("model");
    if (!m.is_array()) throw BadInput(where + ": \"model\" deve ser uma lista de termos");
    for (const auto& t : m) {
        if (!t.is_string() || t.get<std::string>().empty())
            throw BadInput(where + ": cada termo de \"model\" deve ser um texto não vazio");
        terms.push_back(t.get<std::string>());
    }
    return terms;
}

std::vector<int> ReadResponses(const nlohmann::json& spec, const DataTable& table,
                               const std::string& where) {
    if (!spec.contains("responses") || !spec.at("responses").is_array() ||
        spec.at("responses").empty())
        throw BadInput(where + ": \"responses\" deve ser uma lista de respostas");
    std::vector<int> fields;
    for (const auto& r : spec.at("responses")) {
        RequireKnownKeys(r, {"name"}, where + ": \"responses\"");
        if (!r.contains("name") || !r.at("name").is_string())
            throw BadInput(where + ": cada resposta precisa de \"name\"");
        const int f = table.FieldIndex(r.at("name").get<std::string>());
        if (f < 0)
            throw BadInput(where + ": campo \"" + r.at("name").get<std::string>() +
                           "\" não existe nos dados");
        fields.push_back(f);
    }
    return fields;
}

DataTable ReadData(const nlohmann::json& spec, const RunContext& ctx, const std::string& where) {
    if (!spec.contains("data") || !spec.at("data").is_string())
        throw BadInput(where + ": \"data\" deve ser o caminho do arquivo de dados");
    return LoadDataForRun(spec.at("data").get<std::string>(), ctx);
}

// An alpha as the dialog's text: a string as typed, or a number in its
// shortest form.
std::string AlphaText(const nlohmann::json& spec, const char* key, const std::string& where) {
    if (!spec.contains(key)) return "0.05";
    const auto& v = spec.at(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return ShortestNumberText(v.get<double>());
    throw BadInput(where + ": \"" + key + "\" deve ser um número ou um texto");
}

} // namespace

int RunRegressionAnalysis(const nlohmann::json& spec, RunContext& ctx) {
    const std::string where = "regression";
    RequireKnownKeys(spec, {"analysis", "data", "model", "responses", "print"}, where);
    const DataTable table = ReadData(spec, ctx, where);
    RegressionOptions o;
    o.terms = ReadTerms(spec, where);
    o.responses = ReadResponses(spec, table, where);
    if (spec.contains("print")) {
        const auto& p = spec.at("print");
        if (!p.is_array()) throw BadInput(where + ": \"print\" deve ser uma lista");
        for (const auto& item : p) {
            const std::string s = item.is_string() ? item.get<std::string>() : item.dump();
            if (s == "type1")
                o.print.type1 = true;
            else if (s == "type2")
                o.print.type2 = true;
            else if (s == "partial_r2")
                o.print.partialR2 = true;
            else if (s == "xtx")
                o.print.xtx = true;
            else if (s == "xtx_inverse")
                o.print.xtxInverse = true;
            else if (s == "predicted")
                o.print.predicted = true;
            else if (s == "standardized")
                o.print.standardized = true;
            else
                throw BadInput(where + ": \"print\": opção desconhecida " + item.dump());
        }
    }
    StderrPrompter prompter;
    const auto r = RunRegression(table, o, prompter);
    if (!r) return 1;
    ctx.out << RenderRegression(*r, ctx.decimalSeparator);
    return 0;
}

int RunModelSelectionAnalysis(const nlohmann::json& spec, RunContext& ctx) {
    const std::string where = "model-selection";
    RequireKnownKeys(
        spec, {"analysis", "data", "model", "responses", "method", "alpha_stay", "alpha_enter"},
        where);
    const DataTable table = ReadData(spec, ctx, where);
    ModelSelectionOptions o;
    o.terms = ReadTerms(spec, where);
    o.responses = ReadResponses(spec, table, where);
    const std::string method = spec.contains("method") && spec.at("method").is_string()
                                   ? spec.at("method").get<std::string>()
                                   : "";
    if (method == "backward")
        o.method = SelectionMethod::Backward;
    else if (method == "forward")
        o.method = SelectionMethod::Forward;
    else if (method == "stepwise")
        o.method = SelectionMethod::Stepwise;
    else
        throw BadInput(where + ": \"method\" deve ser \"backward\", \"forward\" ou \"stepwise\"");
    o.alphaStay = AlphaText(spec, "alpha_stay", where);
    o.alphaEnter = AlphaText(spec, "alpha_enter", where);
    StderrPrompter prompter;
    const auto r = RunModelSelection(table, o, prompter);
    if (!r) return 1;
    ctx.out << RenderModelSelection(*r, ctx.decimalSeparator);
    return 0;
}

} // namespace quenda::cli
