// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "descriptive": the options of the
// descriptive-statistics dialog as JSON keys (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "core/text.h"
#include "descriptive/descriptive.h"

#include <cmath>
#include <ostream>

namespace quenda::cli {

namespace {

bool GetBool(const nlohmann::json& o, const char* key, bool fallback, const std::string& where) {
    if (!o.contains(key)) return fallback;
    if (!o.at(key).is_boolean()) throw BadInput(where + ": \"" + key + "\" deve ser true ou false");
    return o.at(key).get<bool>();
}

int GetInt(const nlohmann::json& v, const std::string& what) {
    if (!v.is_number_integer()) throw BadInput(what + " deve ser um número inteiro");
    const auto i = v.get<long long>();
    if (i < -2147483647LL || i > 2147483647LL) throw BadInput(what + " está fora do intervalo");
    return static_cast<int>(i);
}

void ReadPercentiles(const nlohmann::json& p, DescriptiveOptions& o) {
    const std::string where = "\"percentiles\"";
    RequireKnownKeys(p, {"method", "step"}, where);
    o.percentiles = true;
    if (p.contains("method")) {
        const int m = GetInt(p.at("method"), where + ".method");
        if (m < 1 || m > 5) throw BadInput(where + ".method deve ser de 1 a 5");
        o.percentile.method = static_cast<PercentileMethod>(m);
    }
    if (p.contains("step")) {
        const long double step = GetNumber(p.at("step"), where + ".step");
        if (step == 5) o.percentile.points = 20;
        else if (step == 2.5L) o.percentile.points = 40;
        else if (step == 1) o.percentile.points = 100;
        else throw BadInput(where + ".step deve ser 5, 2.5 ou 1");
    }
}

void ReadMeanTest(const nlohmann::json& m, DescriptiveOptions& o) {
    const std::string where = "\"mean_test\"";
    RequireKnownKeys(m, {"m0", "t", "sign", "wilcoxon", "alternative"}, where);
    o.meanTests = true;
    if (m.contains("m0")) o.meanTest.m0 = GetNumber(m.at("m0"), where + ".m0");
    o.meanTest.t = GetBool(m, "t", false, where);
    o.meanTest.sign = GetBool(m, "sign", false, where);
    o.meanTest.wilcoxon = GetBool(m, "wilcoxon", false, where);
    if (m.contains("alternative")) {
        const auto& a = m.at("alternative");
        const std::string s = a.is_string() ? a.get<std::string>() : "";
        if (s == "two-sided") o.meanTest.alternative = Alternative::TwoSided;
        else if (s == "greater") o.meanTest.alternative = Alternative::Greater;
        else if (s == "less") o.meanTest.alternative = Alternative::Less;
        else throw BadInput(where + ".alternative deve ser \"two-sided\", \"greater\" ou \"less\"");
    }
}

void ReadFrequencies(const nlohmann::json& f, DescriptiveOptions& o) {
    const std::string where = "\"frequencies\"";
    RequireKnownKeys(f, {"method", "classes", "normal"}, where);
    o.frequencyTable = true;
    o.frequency.normalCurve = GetBool(f, "normal", false, where);
    const std::string method = f.contains("method") && f.at("method").is_string()
                                   ? f.at("method").get<std::string>()
                                   : (f.contains("method") ? "?" : "empirical");
    if (method == "empirical") o.frequency.rule = ClassRule::Empirical;
    else if (method == "scott") o.frequency.rule = ClassRule::Scott;
    else if (method == "manual") o.frequency.rule = ClassRule::Manual;
    else throw BadInput(where + ".method deve ser \"empirical\", \"scott\" ou \"manual\"");
    if (o.frequency.rule == ClassRule::Manual) {
        const long double k = GetNumber(Require(f, "classes", where), where + ".classes");
        if (!(k > 1) || k > kMaxManualClasses)
            throw BadInput(where + ".classes deve ser maior que 1 e no máximo 100000");
        o.frequency.manualClasses = k;
    } else if (f.contains("classes")) {
        throw BadInput(where + ".classes só vale com \"method\": \"manual\"");
    }
}

} // namespace

int RunDescriptive(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(spec,
                     {"analysis", "data", "variables", "decimals", "alpha", "percentiles", "normality",
                      "mean_test", "frequencies", "by", "observations"},
                     "descriptive");
    const auto& data = Require(spec, "data", "descriptive");
    if (!data.is_string()) throw BadInput("\"data\" deve ser o caminho do arquivo de dados");
    const auto& vars = Require(spec, "variables", "descriptive");
    if (!vars.is_array() || vars.empty()) throw BadInput("\"variables\" deve ser uma lista de nomes de campos");

    DescriptiveOptions o;
    o.decimalSeparator = ctx.decimalSeparator;
    if (spec.contains("decimals")) {
        o.decimals = GetInt(spec.at("decimals"), "\"decimals\"");
        if (o.decimals < 0 || o.decimals > 19) throw BadInput("\"decimals\" deve ser de 0 a 19");
    }
    if (spec.contains("alpha")) {
        o.alpha = GetNumber(spec.at("alpha"), "\"alpha\"");
        if (o.alpha < 0 || o.alpha > 0.5L) throw BadInput("\"alpha\" deve estar entre 0 e 0.5");
    }
    if (spec.contains("percentiles")) ReadPercentiles(spec.at("percentiles"), o);
    o.normality = GetBool(spec, "normality", false, "descriptive");
    if (spec.contains("mean_test")) ReadMeanTest(spec.at("mean_test"), o);
    if (spec.contains("frequencies")) ReadFrequencies(spec.at("frequencies"), o);
    if (spec.contains("by") && spec.contains("observations"))
        throw BadInput("\"by\" e \"observations\" não podem ser usados juntos");

    const DataTable table = LoadDataForRun(data.get<std::string>(), ctx);
    for (const auto& v : vars) o.variables.push_back(FieldByName(table, v, "\"variables\""));
    if (spec.contains("by")) {
        o.scope = SampleScope::ByVariable;
        o.groupField = FieldByName(table, spec.at("by"), "\"by\"");
    }
    if (spec.contains("observations")) {
        const auto& obs = spec.at("observations");
        if (!obs.is_array() || obs.size() != 2)
            throw BadInput("\"observations\" deve ser [primeira, última]");
        o.scope = SampleScope::SelectedObservations;
        o.firstObservation = GetInt(obs[0], "\"observations\"");
        o.lastObservation = GetInt(obs[1], "\"observations\"");
    }

    StderrPrompter prompter;
    const DescriptiveResult result = quenda::RunDescriptive(table, o, prompter);
    ctx.out << RenderDescriptive(result);
    return 0;
}

} // namespace quenda::cli
