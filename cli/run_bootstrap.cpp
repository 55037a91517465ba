// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "bootstrap": the bootstrap comparisons of
// the "Comparações múltiplas (bootstrap)" window (see docs/cli.md).
#include "cli/run_handlers.h"

#include "bootstrap/bootstrap.h"
#include "core/prompter.h"

#include <ostream>

namespace quenda::cli {

namespace {

// A JSON value as the text a user would type in the window's box, so that
// the window's reading rules apply to it unchanged.
std::string AsTypedText(const nlohmann::json& v, const std::string& what) {
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) return ShortestNumberText(v.get<double>());
    if (v.is_string()) return v.get<std::string>();
    throw BadInput(what + " deve ser um número");
}

} // namespace

int RunBootstrapComparisons(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(spec,
                     {"analysis", "data", "class", "responses", "procedure", "control", "resamples",
                      "alpha", "decimals", "seed"},
                     "bootstrap");
    if (!spec.contains("data") || !spec.at("data").is_string())
        throw BadInput("bootstrap: \"data\" deve ser o caminho do arquivo de dados");
    if (!spec.contains("class") || !spec.at("class").is_string())
        throw BadInput("bootstrap: \"class\" deve ser o nome do campo classificatório");
    if (!spec.contains("responses") || !spec.at("responses").is_array() ||
        spec.at("responses").empty())
        throw BadInput("bootstrap: \"responses\" deve ser uma lista de variáveis");

    BootstrapOptions o;
    const std::string procedure = spec.contains("procedure") && spec.at("procedure").is_string()
                                      ? spec.at("procedure").get<std::string>()
                                      : "";
    if (procedure == "tukey")
        o.procedure = BootstrapProcedure::Tukey;
    else if (procedure == "snk")
        o.procedure = BootstrapProcedure::Snk;
    else if (procedure == "scott-knott")
        o.procedure = BootstrapProcedure::ScottKnott;
    else if (procedure == "control")
        o.procedure = BootstrapProcedure::Control;
    else
        throw BadInput(
            "bootstrap: \"procedure\" deve ser \"tukey\", \"snk\", \"scott-knott\" ou \"control\"");
    if (o.procedure == BootstrapProcedure::Control) {
        if (!spec.contains("control"))
            throw BadInput("bootstrap: \"control\" é obrigatório com \"control\"");
        const auto& c = spec.at("control");
        o.control = c.is_string() ? c.get<std::string>() : AsTypedText(c, "\"control\"");
    } else if (spec.contains("control")) {
        throw BadInput("bootstrap: \"control\" só vale com \"procedure\": \"control\"");
    }

    BootstrapTexts texts;
    if (spec.contains("decimals"))
        texts.decimals = AsTypedText(spec.at("decimals"), "\"decimals\"");
    if (spec.contains("resamples"))
        texts.resamples = AsTypedText(spec.at("resamples"), "\"resamples\"");
    if (spec.contains("alpha")) texts.alpha = AsTypedText(spec.at("alpha"), "\"alpha\"");
    if (spec.contains("seed")) texts.seed = AsTypedText(spec.at("seed"), "\"seed\"");

    const DataTable table = LoadDataForRun(spec.at("data").get<std::string>(), ctx);
    o.classField = table.FieldIndex(spec.at("class").get<std::string>());
    if (o.classField < 0)
        throw BadInput("\"class\": campo \"" + spec.at("class").get<std::string>() +
                       "\" não existe nos dados");
    std::vector<int> responses;
    for (const auto& r : spec.at("responses")) {
        RequireKnownKeys(r, {"name"}, "\"responses\"");
        if (!r.contains("name") || !r.at("name").is_string())
            throw BadInput("\"responses\": cada variável precisa de \"name\"");
        const int f = table.FieldIndex(r.at("name").get<std::string>());
        if (f < 0)
            throw BadInput("\"responses\": campo \"" + r.at("name").get<std::string>() +
                           "\" não existe nos dados");
        responses.push_back(f);
    }

    StderrPrompter prompter;
    if (!ReadBootstrapTexts(texts, o, prompter)) return 2;
    std::string report;
    for (int f : responses) {
        if (f == o.classField) continue; // as in the window: the class column is not analysed
        o.responseField = f;
        const auto r = RunBootstrap(table, o, prompter);
        if (!r) return 1;
        report += RenderBootstrap(*r);
    }
    ctx.out << report;
    return 0;
}

} // namespace quenda::cli
