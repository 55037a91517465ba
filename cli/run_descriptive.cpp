// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "descriptive": the options of the
// descriptive-statistics dialog as JSON keys (see docs/cli.md).
#include "cli/run_descriptive.h"
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "core/text.h"
#include "descriptive/descriptive.h"

#include <cmath>
#include <ostream>

namespace quenda::cli {

namespace {

// The mere presence of a "percentiles" object turns percentiles on, even when it is empty.
// "method" 1 to 5 is cast straight to PercentileMethod. "step" picks the number of points: 5 gives
// 20, 2.5 gives 40 and 1 gives 100; any other step is refused.
void ReadPercentiles(const nlohmann::json& p, DescriptiveOptions& o) {
    const std::string where = "\"percentiles\"";
    RequireKnownKeys(p, {"method", "step"}, where);
    o.percentiles = true;
    if (p.contains("method")) {
        const int m = ReadInt(p.at("method"), where + ".method", 1, 5);
        o.percentile.method = static_cast<PercentileMethod>(m);
    }
    if (p.contains("step")) {
        const long double step = ReadReal(p.at("step"), where + ".step");
        // These are exact comparisons. 2.5 is exactly representable, so a JSON 2.5 matches, while
        // 2.50001 falls through to the error.
        if (step == 5)
            o.percentile.points = 20;
        else if (step == 2.5L)
            o.percentile.points = 40;
        else if (step == 1)
            o.percentile.points = 100;
        else
            throw BadInput(where + ".step deve ser 5, 2.5 ou 1");
    }
}

void ReadMeanTest(const nlohmann::json& m, DescriptiveOptions& o) {
    const std::string where = "\"mean_test\"";
    RequireKnownKeys(m, {"m0", "t", "sign", "wilcoxon", "alternative"}, where);
    // As with percentiles, the object's presence enables the mean tests. Each of t, sign and
    // wilcoxon defaults to false, and alternative keeps the option's default when it is absent.
    o.meanTests = true;
    if (m.contains("m0")) o.meanTest.m0 = ReadReal(m.at("m0"), where + ".m0");
    o.meanTest.t = ReadBool(m, "t", false, where);
    o.meanTest.sign = ReadBool(m, "sign", false, where);
    o.meanTest.wilcoxon = ReadBool(m, "wilcoxon", false, where);
    if (m.contains("alternative")) {
        static const Choice<Alternative> kAlternatives[] = {{"two-sided", Alternative::TwoSided},
                                                            {"greater", Alternative::Greater},
                                                            {"less", Alternative::Less}};
        o.meanTest.alternative =
            ReadChoice(m.at("alternative"), kAlternatives, where + ".alternative");
    }
}

void ReadFrequencies(const nlohmann::json& f, DescriptiveOptions& o) {
    const std::string where = "\"frequencies\"";
    RequireKnownKeys(f, {"method", "classes", "normal"}, where);
    // Presence of the object enables the frequency table. "method" defaults to empirical.
    o.frequencyTable = true;
    o.frequency.normalCurve = ReadBool(f, "normal", false, where);
    static const Choice<ClassRule> kRules[] = {{"empirical", ClassRule::Empirical},
                                               {"scott", ClassRule::Scott},
                                               {"manual", ClassRule::Manual}};
    o.frequency.rule = f.contains("method") ? ReadChoice(f.at("method"), kRules, where + ".method")
                                            : ClassRule::Empirical;
    // "classes" is required with manual and refused with any other method. The negated test !(k >
    // 1) also rejects NaN; for example, 1 is refused and 1.5 passes on to manualClasses.
    if (o.frequency.rule == ClassRule::Manual) {
        const long double k = ReadReal(RequiredField(f, "classes", where), where + ".classes");
        if (!(k > 1) || k > kMaxManualClasses)
            throw BadInput(where + ".classes deve ser maior que 1 e no máximo 100000");
        o.frequency.manualClasses = k;
    } else if (f.contains("classes")) {
        throw BadInput(where + ".classes só vale com \"method\": \"manual\"");
    }
}

} // namespace

// Reads every key that needs no table, so bad options fail before the data file is opened. "data"
// and "variables" are checked here only for their shape; the field names are resolved later by
// ResolveDescriptiveFields.
DescriptiveOptions DescriptiveSettingsFromJson(const nlohmann::json& spec, char decimalSeparator) {
    RequireKnownKeys(spec,
                     {"analysis", "data", "variables", "decimals", "alpha", "percentiles",
                      "normality", "mean_test", "frequencies", "by", "observations"},
                     "descriptive");
    const auto& data = RequiredField(spec, "data", "descriptive");
    if (!data.is_string()) throw BadInput("\"data\" deve ser o caminho do arquivo de dados");
    const auto& vars = RequiredField(spec, "variables", "descriptive");
    if (!vars.is_array() || vars.empty())
        throw BadInput("\"variables\" deve ser uma lista de nomes de campos");

    DescriptiveOptions o;
    o.decimalSeparator = decimalSeparator;
    if (spec.contains("decimals")) {
        // Accepts 0 to 19, inclusive.
        o.decimals = ReadInt(spec.at("decimals"), "\"decimals\"", 0, 19);
    }
    if (spec.contains("alpha")) {
        o.alpha = ReadReal(spec.at("alpha"), "\"alpha\"");
        // The bounds are inclusive: both 0 and 0.5 are accepted.
        if (o.alpha < 0 || o.alpha > 0.5L) throw BadInput("\"alpha\" deve estar entre 0 e 0.5");
    }
    if (spec.contains("percentiles")) ReadPercentiles(spec.at("percentiles"), o);
    o.normality = ReadBool(spec, "normality", false, "descriptive");
    if (spec.contains("mean_test")) ReadMeanTest(spec.at("mean_test"), o);
    if (spec.contains("frequencies")) ReadFrequencies(spec.at("frequencies"), o);
    // Both keys set o.scope, so at most one may be given. This is checked here, before the data is
    // loaded.
    if (spec.contains("by") && spec.contains("observations"))
        throw BadInput("\"by\" e \"observations\" não podem ser usados juntos");
    return o;
}

// Relies on DescriptiveSettingsFromJson having ensured that "variables" exists and is a non-empty
// array. Fields are appended in the listed order, and each name must exist in the table.
void ResolveDescriptiveFields(const nlohmann::json& spec, const DataTable& table,
                              DescriptiveOptions& o) {
    for (const auto& v : spec.at("variables"))
        o.variables.push_back(ReadFieldIndex(table, v, "\"variables\""));
    if (spec.contains("by")) {
        o.scope = SampleScope::ByVariable;
        o.groupField = ReadFieldIndex(table, spec.at("by"), "\"by\"");
    }
    if (spec.contains("observations")) {
        const auto& obs = spec.at("observations");
        // Exactly two integers, taken as first and last observation in the given order.
        if (!obs.is_array() || obs.size() != 2)
            throw BadInput("\"observations\" deve ser [primeira, última]");
        o.scope = SampleScope::SelectedObservations;
        o.firstObservation = ReadInt(obs[0], "\"observations\"");
        o.lastObservation = ReadInt(obs[1], "\"observations\"");
    }
}

DescriptiveOptions DescriptiveOptionsFromJson(const nlohmann::json& spec, const DataTable& table,
                                              char decimalSeparator) {
    DescriptiveOptions o = DescriptiveSettingsFromJson(spec, decimalSeparator);
    ResolveDescriptiveFields(spec, table, o);
    return o;
}

// The order is settings, then data, then field names, so option errors are reported without
// reading the file. spec.at("data") is a string here because the settings step checked it.
int RunDescriptive(const nlohmann::json& spec, RunContext& ctx) {
    DescriptiveOptions o = DescriptiveSettingsFromJson(spec, ctx.decimalSeparator);
    const DataTable table = LoadDataForRun(spec.at("data").get<std::string>(), ctx);
    ResolveDescriptiveFields(spec, table, o);

    StderrPrompter prompter;
    const DescriptiveResult result = quenda::RunDescriptive(table, o, prompter);
    if (ctx.json) {
        WriteResultJson(ctx.out, ResultDocument("descriptive", DescriptiveResultJson(result)));
        return 0;
    }
    ctx.out << RenderDescriptive(result);
    return 0;
}

} // namespace quenda::cli
