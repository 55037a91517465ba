// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "kernel": kernel density estimation of one
// column, its report and optionally its chart (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "core/text.h"
#include "kernel/kernel_density.h"

#include <filesystem>
#include <ostream>
#include <utility>

namespace quenda::cli {

namespace {

KernelChartWriter& ChartWriter() {
    static KernelChartWriter writer;
    return writer;
}

KernelKind KernelFromName(const nlohmann::json& v) {
    static const std::pair<const char*, KernelKind> kNames[] = {
        {"uniform", KernelKind::Uniform},
        {"triangular", KernelKind::Triangular},
        {"epanechnikov", KernelKind::Epanechnikov},
        {"quartic", KernelKind::Quartic},
        {"gaussian", KernelKind::Gaussian}};
    if (v.is_string())
        for (const auto& [name, kind] : kNames)
            if (v.get<std::string>() == name) return kind;
    throw BadInput("\"kernel\" deve ser \"uniform\", \"triangular\", \"epanechnikov\", \"quartic\" "
                   "ou \"gaussian\"");
}

void ReadBandwidth(const nlohmann::json& v, KernelOptions& o) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        static const std::pair<const char*, BandwidthRule> kRules[] = {{"h1", BandwidthRule::H1},
                                                                       {"h2", BandwidthRule::H2},
                                                                       {"h3", BandwidthRule::H3},
                                                                       {"h4", BandwidthRule::H4}};
        for (const auto& [name, rule] : kRules)
            if (s == name) {
                o.rule = rule;
                return;
            }
    } else if (v.is_number()) {
        // Read as the edit box reads the same text (extended precision).
        const double d = v.get<double>();
        o.rule = BandwidthRule::Typed;
        o.typedH = ParseReal(ShortestNumberText(d)).value_or(d);
        if (!(o.typedH > 0)) throw BadInput(kKernelBadH);
        return;
    }
    throw BadInput("\"bandwidth\" deve ser \"h1\", \"h2\", \"h3\", \"h4\" ou um número positivo");
}

} // namespace

void SetKernelChartWriter(KernelChartWriter writer) {
    ChartWriter() = std::move(writer);
}

int RunKernel(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(
        spec, {"analysis", "data", "variables", "kernel", "bandwidth", "points", "report", "chart"},
        "kernel");
    if (!spec.contains("data") || !spec.at("data").is_string())
        throw BadInput("\"data\" deve ser o caminho do arquivo de dados");
    const auto& vars = spec.contains("variables") ? spec.at("variables") : nlohmann::json();
    if (!vars.is_array() || vars.size() != 1 || !vars.at(0).is_string())
        throw BadInput("\"variables\" deve ser uma lista com o nome de um campo");
    KernelOptions o;
    if (spec.contains("kernel")) o.kernel = KernelFromName(spec.at("kernel"));
    if (spec.contains("bandwidth")) ReadBandwidth(spec.at("bandwidth"), o);
    if (spec.contains("points")) {
        const auto& p = spec.at("points");
        if (!p.is_number_integer()) throw BadInput("\"points\" deve ser um número inteiro");
        const auto m = p.get<long long>();
        if (m <= kKernelMinPoints) throw BadInput(kKernelTooFewPoints);
        if (m > kKernelMaxPoints) throw BadInput(kKernelTooManyPoints);
        o.points = static_cast<int>(m);
    }
    bool withData = true;
    if (spec.contains("report")) {
        if (!spec.at("report").is_boolean()) throw BadInput("\"report\" deve ser true ou false");
        withData = spec.at("report").get<bool>();
    }
    std::string chartPath;
    if (spec.contains("chart")) {
        if (!spec.at("chart").is_string() || spec.at("chart").get<std::string>().empty())
            throw BadInput("\"chart\" deve ser o caminho do gráfico (.png ou .svg)");
        std::filesystem::path p(spec.at("chart").get<std::string>());
        const std::string ext = p.extension().string();
        if (ext != ".png" && ext != ".svg" && ext != ".PNG" && ext != ".SVG")
            throw BadInput("\"chart\": a extensão deve ser .png ou .svg");
        if (p.is_relative()) p = std::filesystem::path(ctx.baseDir) / p;
        chartPath = p.string();
        if (!ChartWriter())
            throw BadInput("\"chart\": esta compilação de quenda-cli não desenha gráficos");
    }
    const DataTable table = LoadDataForRun(spec.at("data").get<std::string>(), ctx);
    const int field = table.FieldIndex(vars.at(0).get<std::string>());
    if (field < 0)
        throw BadInput("\"variables\": campo " + vars.at(0).dump() + " não existe nos dados");

    StderrPrompter stderrPrompter;
    Prompter& prompter = stderrPrompter;
    const auto values = ReadKernelColumn(table, field, prompter);
    if (!values) return 1;
    const auto r = RunKernelDensity(*values, o, prompter);
    if (!r) return 1;
    if (!chartPath.empty()) {
        std::string error;
        if (!ChartWriter()(*r, chartPath, error)) {
            prompter.Message("Erro ao salvar: " + error, MessageKind::Error);
            return 1;
        }
    }
    ctx.out << RenderKernelReport(*r, withData, ctx.decimalSeparator);
    return 0;
}

} // namespace quenda::cli
