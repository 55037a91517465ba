// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "kernel": kernel density estimation of one
// column, its report and optionally its chart (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "kernel/kernel_density.h"

#include <filesystem>
#include <ostream>
#include <utility>

namespace quenda::cli {

namespace {

// A function-local static, so it is initialised on first use. It stays empty until
// SetKernelChartWriter is called, and RunKernel refuses "chart" while it is empty.
KernelChartWriter& ChartWriter() {
    static KernelChartWriter writer;
    return writer;
}

constexpr Choice<KernelKind> kKernels[] = {{"uniform", KernelKind::Uniform},
                                           {"triangular", KernelKind::Triangular},
                                           {"epanechnikov", KernelKind::Epanechnikov},
                                           {"quartic", KernelKind::Quartic},
                                           {"gaussian", KernelKind::Gaussian}};
// JSON names for the bandwidth rules. Typed has no entry, so the JSON output writes "typed" for it
// on its own.
constexpr Choice<BandwidthRule> kRules[] = {{"h1", BandwidthRule::H1},
                                            {"h2", BandwidthRule::H2},
                                            {"h3", BandwidthRule::H3},
                                            {"h4", BandwidthRule::H4}};

// A number means a typed h, which must be greater than 0; the negated test also refuses NaN. Any
// other value must be one of the rule names.
void ReadBandwidth(const nlohmann::json& v, KernelOptions& o) {
    if (!v.is_number()) {
        o.rule = ReadChoice(v, kRules, "\"bandwidth\"");
        return;
    }
    // The h typed in the chart window.
    o.rule = BandwidthRule::Typed;
    o.typedH = ReadReal(v, "\"bandwidth\"");
    if (!(o.typedH > 0)) throw BadInput(kKernelBadH);
}

} // namespace

void SetKernelChartWriter(KernelChartWriter writer) {
    ChartWriter() = std::move(writer);
}

int RunKernel(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(
        spec, {"analysis", "data", "variables", "kernel", "bandwidth", "points", "report", "chart"},
        "kernel");
    const std::string& data = ReadText(RequiredField(spec, "data", "kernel"), "\"data\"");
    const auto& vars = ReadList(RequiredField(spec, "variables", "kernel"), "\"variables\"");
    if (vars.size() != 1) throw BadInput("\"variables\" deve ser uma lista com o nome de um campo");
    KernelOptions o;
    if (spec.contains("kernel")) o.kernel = ReadChoice(spec.at("kernel"), kKernels, "\"kernel\"");
    if (spec.contains("bandwidth")) ReadBandwidth(spec.at("bandwidth"), o);
    // Valid values are greater than kKernelMinPoints and at most kKernelMaxPoints; either bound
    // has its own message.
    if (spec.contains("points")) {
        const int m = ReadInt(spec.at("points"), "\"points\"");
        if (m <= kKernelMinPoints) throw BadInput(kKernelTooFewPoints);
        if (m > kKernelMaxPoints) throw BadInput(kKernelTooManyPoints);
        o.points = m;
    }
    // Defaults to true. It is passed as withData to both the JSON and the text output.
    const bool withData = ReadBool(spec, "report", true, "\"report\"");
    std::string chartPath;
    if (spec.contains("chart")) {
        std::filesystem::path p(ReadText(spec.at("chart"), "\"chart\""));
        const std::string ext = p.extension().string();
        // The extension comparison is case-sensitive, so only all-lower or all-upper forms pass;
        // ".Png" is refused.
        if (ext != ".png" && ext != ".svg" && ext != ".PNG" && ext != ".SVG")
            throw BadInput("\"chart\": a extensão deve ser .png ou .svg");
        if (p.is_relative()) p = std::filesystem::path(ctx.baseDir) / p;
        chartPath = p.string();
        // Checked before the data is loaded, so a build without a chart writer refuses "chart"
        // without reading the file.
        if (!ChartWriter())
            throw BadInput("\"chart\": esta compilação de quenda-cli não desenha gráficos");
    }
    const DataTable table = LoadDataForRun(data, ctx);
    const int field = ReadFieldIndex(table, vars.at(0), "\"variables\"");

    StderrPrompter stderrPrompter;
    Prompter& prompter = stderrPrompter;
    const auto values = ReadKernelColumn(table, field, prompter);
    if (!values) return 1;
    const auto r = RunKernelDensity(*values, o, prompter);
    if (!r) return 1;
    // The chart is written before any report. If writing fails, the handler returns 1 and writes
    // no report.
    if (!chartPath.empty()) {
        std::string error;
        if (!ChartWriter()(*r, chartPath, error)) {
            prompter.Message("Erro ao salvar: " + error, MessageKind::Error);
            return 1;
        }
    }
    if (ctx.json) {
        // ChoiceName is used only for named rules, because Typed is not in kRules.
        const char* rule = r->rule == BandwidthRule::Typed ? "typed" : ChoiceName(kRules, r->rule);
        WriteResultJson(
            ctx.out, ResultDocument("kernel", KernelResultJson(*r, ChoiceName(kKernels, r->kernel),
                                                               rule, withData)));
        return 0;
    }
    ctx.out << RenderKernelReport(*r, withData, ctx.decimalSeparator);
    return 0;
}

} // namespace quenda::cli
