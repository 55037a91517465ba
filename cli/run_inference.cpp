// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "estimation" and "hypothesis-test": the
// values of the estimation and test dialogs as JSON keys (see docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "inference/inference.h"

#include <ostream>

namespace quenda::cli {

namespace {

// Reads a required number at o[key] and names it as where.key in messages, for example
// "\"summary\".mean".
TypedValue Number(const nlohmann::json& o, const char* key, const std::string& where) {
    return ReadReal(RequiredField(o, key, where), where + "." + key);
}

// One summarised sample of a two-sample case: mean, n and variance are all required, and no other
// key is allowed.
TypedSample ReadSample(const nlohmann::json& s, const std::string& where) {
    RequireKnownKeys(s, {"mean", "n", "variance"}, where);
    return {Number(s, "mean", where), Number(s, "n", where), Number(s, "variance", where)};
}

// "samples" must be an array of exactly two objects. Index 0 fills s1 and index 1 fills s2, and
// messages name the index.
void ReadTwoSamples(const nlohmann::json& summary, TypedSample& s1, TypedSample& s2) {
    RequireKnownKeys(summary, {"samples"}, "\"summary\"");
    const auto& samples = RequiredField(summary, "samples", "\"summary\"");
    if (!samples.is_array() || samples.size() != 2)
        throw BadInput("\"summary\".samples deve ser uma lista de duas amostras");
    s1 = ReadSample(samples[0], "\"summary\".samples[0]");
    s2 = ReadSample(samples[1], "\"summary\".samples[1]");
}

// Without "alpha", kInferenceAlpha is used. The range is not checked here; ColumnEstimation checks
// it for the column path.
TypedValue Alpha(const nlohmann::json& spec) {
    return spec.contains("alpha") ? TypedValue(ReadReal(spec.at("alpha"), "\"alpha\""))
                                  : TypedValue(kInferenceAlpha);
}

std::string Parameter(const nlohmann::json& spec) {
    return ReadText(spec.at("parameter"), "\"parameter\"");
}

// Estimation from table columns. All key checks, including the alpha range, run before
// LoadDataForRun, so bad input never reads the file.
int ColumnEstimation(const nlohmann::json& spec, RunContext& ctx, bool meanDifference) {
    if (spec.contains("summary"))
        throw BadInput("\"data\" e \"summary\" não podem ser usados juntos");
    const std::string& data = ReadText(spec.at("data"), "\"data\"");
    const auto& vars = RequiredField(spec, "variables", "estimation");
    if (!vars.is_array() || vars.empty())
        throw BadInput("\"variables\" deve ser uma lista de nomes de campos");
    // "class" must be present exactly when meanDifference is true. For example, mean-difference
    // without class is refused, and class without mean-difference is refused too.
    if (meanDifference != spec.contains("class"))
        throw BadInput(meanDifference ? "\"class\" é obrigatória com \"mean-difference\" e \"data\""
                                      : "\"class\" só vale com \"parameter\": \"mean-difference\"");
    ColumnEstimationOptions o;
    o.meanDifference = meanDifference;
    o.alpha = Alpha(spec);
    // The negated test rejects 0, 1 and NaN.
    if (!(*o.alpha > 0 && *o.alpha < 1)) throw BadInput(kInvalidAlphaMessage);
    o.decimalSeparator = ctx.decimalSeparator;
    const DataTable table = LoadDataForRun(data, ctx);
    for (const auto& v : vars)
        o.variables.push_back(ReadFieldIndex(table, v, "\"variables\""));
    if (meanDifference) o.classField = ReadFieldIndex(table, spec.at("class"), "\"class\"");
    StderrPrompter prompter;
    const ColumnEstimationResult r = quenda::RunColumnEstimation(table, o, prompter);
    if (ctx.json)
        WriteResultJson(ctx.out, ResultDocument("estimation", ColumnEstimationResultJson(r)));
    else
        ctx.out << RenderColumnEstimation(r);
    // Returns status 1 if fewer variables came back than were requested, or if any variable
    // reports a failure. The report has already been written either way.
    bool complete = r.variables.size() == o.variables.size();
    for (const auto& v : r.variables)
        if (!v.failure.empty()) complete = false;
    return complete ? 0 : 1;
}

} // namespace

// The presence of "data" chooses the path. With it, the column path runs with no parameter or
// "mean-difference"; without it, the numbers come from "summary".
int RunEstimation(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(spec,
                     {"analysis", "parameter", "summary", "data", "variables", "class", "alpha"},
                     "estimation");
    // "parameter" is optional at this point because the column path allows it to be absent.
    const std::string parameter = spec.contains("parameter") ? Parameter(spec) : "";
    if (spec.contains("data")) {
        if (!parameter.empty() && parameter != "mean-difference")
            throw BadInput("com \"data\", \"parameter\" só pode ser \"mean-difference\"");
        return ColumnEstimation(spec, ctx, parameter == "mean-difference");
    }
    // These keys only make sense with a table, so the summary path refuses them.
    if (spec.contains("variables") || spec.contains("class"))
        throw BadInput("\"variables\" e \"class\" só valem com \"data\"");
    if (parameter.empty()) throw BadInput("estimation: a chave \"parameter\" é obrigatória");
    const auto& summary = RequiredField(spec, "summary", "estimation");
    EstimationOptions o;
    o.alpha = Alpha(spec);
    const std::string where = "\"summary\"";
    // Each parameter accepts only its own summary keys. "n" is allowed in every single-sample list
    // because it is read after the chain.
    if (parameter == "mean") {
        RequireKnownKeys(summary, {"mean", "n", "variance"}, where);
        o.parameter = EstimationParameter::Mean;
        o.statistic = Number(summary, "mean", where);
        o.variance = Number(summary, "variance", where);
    } else if (parameter == "proportion") {
        RequireKnownKeys(summary, {"successes", "n"}, where);
        o.parameter = EstimationParameter::Proportion;
        o.statistic = Number(summary, "successes", where);
    } else if (parameter == "variance") {
        RequireKnownKeys(summary, {"variance", "n"}, where);
        o.parameter = EstimationParameter::Variance;
        o.statistic = Number(summary, "variance", where);
    } else if (parameter == "sd") {
        RequireKnownKeys(summary, {"sd", "n"}, where);
        o.parameter = EstimationParameter::StandardDeviation;
        o.statistic = Number(summary, "sd", where);
    } else if (parameter == "cv") {
        RequireKnownKeys(summary, {"cv", "n"}, where);
        o.parameter = EstimationParameter::CoefficientOfVariation;
        o.statistic = Number(summary, "cv", where);
    } else if (parameter == "mean-difference") {
        o.parameter = EstimationParameter::MeanDifference;
        ReadTwoSamples(summary, o.sample1, o.sample2);
    } else {
        throw BadInput(ChoiceMessage(
            "\"parameter\"", {"mean", "proportion", "variance", "sd", "cv", "mean-difference"},
            "\"" + parameter + "\""));
    }
    // Every single-sample parameter requires "n"; mean-difference takes its n values from the two
    // samples.
    if (o.parameter != EstimationParameter::MeanDifference) o.n = Number(summary, "n", where);
    const EstimationResult r = quenda::RunEstimation(o);
    // A computation error is printed to err and returns 2, the bad-input status, not 1.
    if (!r.error.empty()) {
        ctx.err << r.error << '\n';
        return 2;
    }
    if (ctx.json) {
        WriteResultJson(ctx.out, ResultDocument("estimation", EstimationResultJson(r, parameter)));
        return 0;
    }
    ctx.out << EstimationTitle(o.parameter) << RenderEstimation(r);
    return 0;
}

// Only summary values are used here, and parameters are limited to four (no sd or cv). "h0" is
// required.
int RunHypothesisTest(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(spec, {"analysis", "parameter", "summary", "h0", "alpha"}, "hypothesis-test");
    // Checked first so that a missing "parameter" gives a BadInput naming the key, instead of the
    // generic error from spec.at().
    RequiredField(spec, "parameter", "hypothesis-test");
    const std::string parameter = Parameter(spec);
    const auto& summary = RequiredField(spec, "summary", "hypothesis-test");
    HypothesisTestOptions o;
    o.alpha = Alpha(spec);
    o.h0 = ReadReal(RequiredField(spec, "h0", "hypothesis-test"), "\"h0\"");
    const std::string where = "\"summary\"";
    if (parameter == "mean") {
        RequireKnownKeys(summary, {"mean", "n", "variance"}, where);
        o.parameter = TestParameter::Mean;
        o.statistic = Number(summary, "mean", where);
        o.variance = Number(summary, "variance", where);
    } else if (parameter == "proportion") {
        RequireKnownKeys(summary, {"successes", "n"}, where);
        o.parameter = TestParameter::Proportion;
        o.statistic = Number(summary, "successes", where);
    } else if (parameter == "variance") {
        RequireKnownKeys(summary, {"variance", "n"}, where);
        o.parameter = TestParameter::Variance;
        o.statistic = Number(summary, "variance", where);
    } else if (parameter == "mean-difference") {
        o.parameter = TestParameter::MeanDifference;
        ReadTwoSamples(summary, o.sample1, o.sample2);
    } else {
        throw BadInput(ChoiceMessage("\"parameter\"",
                                     {"mean", "proportion", "variance", "mean-difference"},
                                     "\"" + parameter + "\""));
    }
    if (o.parameter != TestParameter::MeanDifference) o.n = Number(summary, "n", where);
    const HypothesisTestResult r = quenda::RunHypothesisTest(o);
    // As with estimation, an error from the computation is treated as bad input, status 2.
    if (!r.error.empty()) {
        ctx.err << r.error << '\n';
        return 2;
    }
    if (ctx.json) {
        WriteResultJson(ctx.out,
                        ResultDocument("hypothesis-test", HypothesisTestResultJson(r, parameter)));
        return 0;
    }
    ctx.out << HypothesisTestTitle(o.parameter) << RenderHypothesisTest(r);
    return 0;
}

} // namespace quenda::cli
