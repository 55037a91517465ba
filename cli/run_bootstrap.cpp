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

constexpr Choice<BootstrapProcedure> kProcedures[] = {
    {"tukey", BootstrapProcedure::Tukey},
    {"snk", BootstrapProcedure::Snk},
    {"scott-knott", BootstrapProcedure::ScottKnott},
    {"control", BootstrapProcedure::Control},
};

// A number checked by the field reader and handed on as the text a user
// would type in the window's box, so that the window's rules (defaults,
// limits, the range of B) apply to it unchanged.
std::string RealText(const nlohmann::json& v, const std::string& where) {
    ReadReal(v, where);
    return ShortestNumberText(v.get<double>());
}

} // namespace

int RunBootstrapComparisons(const nlohmann::json& spec, RunContext& ctx) {
    const std::string where = "bootstrap";
    RequireKnownKeys(spec,
                     {"analysis", "data", "class", "responses", "procedure", "control", "resamples",
                      "alpha", "decimals", "seed"},
                     where);
    BootstrapOptions o;
    o.procedure = ReadChoice(RequiredField(spec, "procedure", where), kProcedures, "\"procedure\"");
    if (o.procedure == BootstrapProcedure::Control) {
        const auto& c = RequiredField(spec, "control", where);
        o.control = c.is_number() ? RealText(c, "\"control\"") : ReadText(c, "\"control\"");
    } else if (spec.contains("control")) {
        throw BadInput("bootstrap: \"control\" só vale com \"procedure\": \"control\"");
    }

    BootstrapTexts texts;
    if (spec.contains("decimals"))
        texts.decimals = std::to_string(ReadInt(spec.at("decimals"), "\"decimals\""));
    if (spec.contains("resamples"))
        texts.resamples = std::to_string(ReadInt(spec.at("resamples"), "\"resamples\""));
    if (spec.contains("alpha")) texts.alpha = RealText(spec.at("alpha"), "\"alpha\"");
    if (spec.contains("seed")) {
        // Seeds run to 4294967295, past the field reader's 32-bit integers.
        const auto& s = spec.at("seed");
        if (!s.is_number_integer()) throw BadInput("\"seed\" deve ser um número inteiro");
        texts.seed = s.dump();
    }

    const DataTable table =
        LoadDataForRun(ReadText(RequiredField(spec, "data", where), "\"data\""), ctx);
    o.classField = ReadFieldIndex(table, RequiredField(spec, "class", where), "\"class\"");
    std::vector<int> responses;
    for (const auto& r : ReadList(RequiredField(spec, "responses", where), "\"responses\"")) {
        RequireKnownKeys(r, {"name"}, "\"responses\"");
        responses.push_back(
            ReadFieldIndex(table, RequiredField(r, "name", "\"responses\""), "\"responses\""));
    }
    if (responses.empty()) throw BadInput("\"responses\" deve ter ao menos uma variável");

    StderrPrompter prompter;
    if (!ReadBootstrapTexts(texts, o, prompter)) return 2;
    std::string report;
    Json analyses = Json::array();
    for (int f : responses) {
        if (f == o.classField) continue; // as in the window: the class column is not analysed
        o.responseField = f;
        const auto r = RunBootstrap(table, o, prompter);
        if (!r) return 1;
        if (ctx.json)
            analyses.push_back(BootstrapResultJson(*r, ChoiceName(kProcedures, o.procedure)));
        else
            report += RenderBootstrap(*r);
    }
    if (ctx.json) {
        WriteResultJson(ctx.out, ResultDocument("bootstrap", Json{{"analyses", analyses}}));
        return 0;
    }
    ctx.out << report;
    return 0;
}

} // namespace quenda::cli
