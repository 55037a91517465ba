// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "shapiro-wilk": the three tools of the
// Shapiro-Wilk menu, chosen by "tool" (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "normality/swilk_tools.h"

#include <ostream>

namespace quenda::cli {

namespace {

// "n" is required and is read as an int by ReadInt.
int SampleSize(const nlohmann::json& spec) {
    return ReadInt(RequiredField(spec, "n", "shapiro-wilk"), "\"n\"");
}

} // namespace

// Dispatches on "tool"; a missing or non-string tool becomes "" and reaches the final BadInput.
// Each branch checks its own key set, so a key valid for one tool, such as "w", is rejected for
// another.
int RunShapiroWilk(const nlohmann::json& spec, RunContext& ctx) {
    const std::string tool = spec.contains("tool") && spec.at("tool").is_string()
                                 ? spec.at("tool").get<std::string>()
                                 : std::string{};
    StderrPrompter prompter;
    if (tool == "sample") {
        RequireKnownKeys(spec, {"analysis", "tool", "data", "variables"}, "shapiro-wilk");
        // The path and a non-empty "variables" list are checked before the file is loaded, so a
        // malformed spec fails without reading data.
        if (!spec.contains("data") || !spec.at("data").is_string())
            throw BadInput("\"data\" deve ser o caminho do arquivo de dados");
        const auto& vars = spec.contains("variables") ? spec.at("variables") : nlohmann::json();
        if (!vars.is_array() || vars.empty())
            throw BadInput("\"variables\" deve ser uma lista de nomes de campos");
        const DataTable table = LoadDataForRun(spec.at("data").get<std::string>(), ctx);
        SwilkSampleOptions o;
        for (const auto& v : vars)
            o.fields.push_back(ReadFieldIndex(table, v, "\"variables\""));
        // This result is used directly and the branch always returns 0. The other two tools return
        // 1 when their result holds no value.
        const SwilkSampleResult r = RunSwilkSample(table, o, prompter);
        if (ctx.json)
            WriteResultJson(ctx.out, ResultDocument("shapiro-wilk", SwilkSampleJson(r)));
        else
            ctx.out << RenderSwilkSample(r);
        return 0;
    }
    if (tool == "coefficients") {
        RequireKnownKeys(spec, {"analysis", "tool", "n"}, "shapiro-wilk");
        const int n = SampleSize(spec);
        // An n above kSwilkMaxCoefficientN is rejected before any computation.
        if (n > kSwilkMaxCoefficientN) throw BadInput(kSwilkCoefficientNTooLarge);
        auto r = RunSwilkCoefficients(n, prompter);
        if (!r) return 1;
        if (ctx.json)
            WriteResultJson(ctx.out, ResultDocument("shapiro-wilk", SwilkCoefficientsJson(*r)));
        else
            ctx.out << RenderSwilkCoefficients(*r);
        return 0;
    }
    if (tool == "probability") {
        RequireKnownKeys(spec, {"analysis", "tool", "n", "w"}, "shapiro-wilk");
        const int n = SampleSize(spec);
        // Read as the input box reads the same text (extended precision).
        const long double w = ReadReal(spec.value("w", nlohmann::json()), "\"w\"");
        // Only W in [0, 1] is accepted. A missing "w" passes a null JSON value to ReadReal.
        if (w < 0 || w > 1) throw BadInput(kSwilkWOutOfRange);
        auto r = RunSwilkProbability(n, w, prompter);
        if (!r) return 1;
        if (ctx.json)
            WriteResultJson(ctx.out, ResultDocument("shapiro-wilk", SwilkProbabilityJson(*r)));
        else
            ctx.out << RenderSwilkProbability(*r);
        return 0;
    }
    throw BadInput(
        "shapiro-wilk: \"tool\" deve ser \"sample\", \"coefficients\" ou \"probability\"");
}

} // namespace quenda::cli
