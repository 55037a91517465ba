// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "shapiro-wilk": the three tools of the
// Shapiro-Wilk menu, chosen by "tool" (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "core/text.h"
#include "normality/swilk_tools.h"

#include <ostream>

namespace quenda::cli {

namespace {

int SampleSize(const nlohmann::json& spec) {
    if (!spec.contains("n")) throw BadInput("shapiro-wilk: a chave \"n\" é obrigatória");
    const auto& n = spec.at("n");
    if (!n.is_number_integer()) throw BadInput("\"n\" deve ser um número inteiro");
    const auto v = n.get<long long>();
    if (v < -2147483647LL || v > 2147483647LL) throw BadInput("\"n\" está fora do intervalo");
    return static_cast<int>(v);
}

} // namespace

int RunShapiroWilk(const nlohmann::json& spec, RunContext& ctx) {
    const std::string tool = spec.contains("tool") && spec.at("tool").is_string()
                                 ? spec.at("tool").get<std::string>()
                                 : std::string{};
    StderrPrompter prompter;
    if (tool == "sample") {
        RequireKnownKeys(spec, {"analysis", "tool", "data", "variables"}, "shapiro-wilk");
        if (!spec.contains("data") || !spec.at("data").is_string())
            throw BadInput("\"data\" deve ser o caminho do arquivo de dados");
        const auto& vars = spec.contains("variables") ? spec.at("variables") : nlohmann::json();
        if (!vars.is_array() || vars.empty())
            throw BadInput("\"variables\" deve ser uma lista de nomes de campos");
        const DataTable table = LoadDataForRun(spec.at("data").get<std::string>(), ctx);
        SwilkSampleOptions o;
        for (const auto& v : vars) {
            const int f = v.is_string() ? table.FieldIndex(v.get<std::string>()) : -1;
            if (f < 0) throw BadInput("\"variables\": campo " + v.dump() + " não existe nos dados");
            o.fields.push_back(f);
        }
        ctx.out << RenderSwilkSample(RunSwilkSample(table, o, prompter));
        return 0;
    }
    if (tool == "coefficients") {
        RequireKnownKeys(spec, {"analysis", "tool", "n"}, "shapiro-wilk");
        const int n = SampleSize(spec);
        if (n > kSwilkMaxCoefficientN) throw BadInput(kSwilkCoefficientNTooLarge);
        auto r = RunSwilkCoefficients(n, prompter);
        if (!r) return 1;
        ctx.out << RenderSwilkCoefficients(*r);
        return 0;
    }
    if (tool == "probability") {
        RequireKnownKeys(spec, {"analysis", "tool", "n", "w"}, "shapiro-wilk");
        const int n = SampleSize(spec);
        if (!spec.contains("w") || !spec.at("w").is_number()) throw BadInput("\"w\" deve ser um número");
        // Read as the input box reads the same text (extended precision).
        const double wd = spec.at("w").get<double>();
        const long double w = ParseReal(ShortestNumberText(wd)).value_or(wd);
        if (w < 0 || w > 1) throw BadInput(kSwilkWOutOfRange);
        auto r = RunSwilkProbability(n, w, prompter);
        if (!r) return 1;
        ctx.out << RenderSwilkProbability(*r);
        return 0;
    }
    throw BadInput("shapiro-wilk: \"tool\" deve ser \"sample\", \"coefficients\" ou \"probability\"");
}

} // namespace quenda::cli
