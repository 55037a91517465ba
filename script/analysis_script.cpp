// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/analysis_script.h"

#include "anova/anova_model.h"
#include "anova/level_regression.h"
#include "anova/option_registry.h"
#include "core/text.h"
#include "data/data_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quenda::script {

using Json = nlohmann::ordered_json;

std::optional<std::string> ScriptDataRefusal(const std::string& dataPath, bool tableModified) {
    // An empty path is refused before the modified flag is looked at, so a table without a file
    // always gets kNoDataFile.
    if (dataPath.empty()) return std::string(kNoDataFile);
    if (tableModified) return std::string(kUnsavedDataFile);
    return std::nullopt;
}

namespace {

// What cli/json_fields.cpp's ReadReal gives for a JSON number parsed as `d`.
long double ReadBack(double d) {
    // Formats the double as its shortest text and parses that into an extended real; if the parse
    // gives nothing, the plain widening of d is used.
    return ParseReal(ShortestNumberText(d)).value_or(static_cast<long double>(d));
}

} // namespace

// Example for a fraction: 0.1L is first tried with one significant digit, "0.1", which parses back
// to the same extended real. strtod then gives the double 0.1, and ReadBack turns that double into
// 0.1L again, so the double is written.
Json ScriptNumber(long double value) {
    if (!std::isfinite(value)) throw ScriptError("Um valor das opções não é um número finito.");
    // A typed "-0" keeps its sign (a coefficient prints as -0.0000): a JSON
    // integer has none, a JSON -0.0 reads back as the extended -0.
    if (value == 0 && std::signbit(value)) return Json(-0.0);
    // Whole numbers within the exact range of a double are JSON integers.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0L)
        return Json(static_cast<long long>(value));
    // The shortest decimal text that reads back to the value, as a dialog
    // reads it (21 significant digits always do for an 80-bit real).
    char text[64];
    // Tries 1, 2, … significant digits and keeps the first text that parses back to the value. If
    // none up to 21 does, the 21-digit text is kept and meets the check below.
    for (int digits = 1; digits <= 21; ++digits) {
        std::snprintf(text, sizeof text, "%.*Lg", digits, value);
        if (ParseReal(text) == value) break;
    }
    const double d = std::strtod(text, nullptr);
    // The value is refused unless the double the command line would read still yields the same
    // extended real. A value with more significant digits than the double keeps fails here.
    if (ReadBack(d) != value)
        throw ScriptError(std::string("O valor ") + text +
                          " tem algarismos demais para um script (no máximo 15 significativos).");
    return Json(d);
}

std::string ScriptText(const Json& script) {
    try {
        // dump throws on a string that is not valid UTF-8; that is turned into ScriptError below.
        return script.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        // Names come from the table and its file; text that is not UTF-8
        // cannot be written into JSON.
        throw ScriptError("Um nome de campo ou de arquivo não é texto UTF-8 válido.");
    }
}

namespace {

Json Contrasts(const std::vector<std::vector<long double>>& contrasts) {
    Json list = Json::array();
    // Each contrast becomes an array of numbers. A coefficient that ScriptNumber refuses aborts
    // the whole script with ScriptError.
    for (const auto& c : contrasts) {
        Json coefficients = Json::array();
        for (long double a : c)
            coefficients.push_back(ScriptNumber(a));
        list.push_back(std::move(coefficients));
    }
    return list;
}

void PutDecimalSeparator(Json& script, char separator) {
    // Only a separator other than '.' is written, so scripts with '.' carry no "decimal_separator"
    // key.
    if (separator != '.') script["decimal_separator"] = std::string(1, separator);
}

} // namespace

Json AnovaScriptJson(const AnovaOptions& options, const std::vector<std::string>& fieldNames,
                     const std::string& dataPath) {
    // ordered_json keeps keys in insertion order, so the text shows analysis, data, model,
    // options, responses and sums_of_squares in the order they are set here.
    Json script;
    script["analysis"] = "anova";
    script["data"] = dataPath;
    Json model = Json::array();
    for (const auto& line : options.lines)
        model.push_back(line.text);
    script["model"] = std::move(model);

    Json lineOptions = Json::array();
    for (const auto& line : options.lines) {
        const LineKind kind = KindOfLine(line.text);
        const bool splits = kind == LineKind::Interaction || kind == LineKind::Nested;
        // An option's split is a 1-based index into this list: split 2 names the line's second
        // variable.
        const auto variables = VariablesOfLine(line.text, fieldNames).names;
        for (const auto& option : line.options) {
            const ProcedureRow* row = FindProcedure(option.procedure);
            // An option whose procedure has no registry row is dropped without error.
            if (!row) continue;
            Json o;
            if (splits) {
                // The run skips a split option without a variable to split.
                if (option.split < 1 || option.split > static_cast<int>(variables.size())) continue;
            }
            o["line"] = line.text;
            o["procedure"] = row->cliName;
            o["alpha"] = ScriptNumber(option.alpha);
            if (splits) o["split"] = variables[static_cast<size_t>(option.split - 1)];
            // Complex-variance settings are written only for split options, and only when marked
            // used.
            if (splits && option.complex.used) {
                Json cv;
                cv["error_a"] = ScriptNumber(option.complex.errorA);
                cv["error_b"] = ScriptNumber(option.complex.errorB);
                cv["b"] = ScriptNumber(option.complex.b);
                cv["k"] = ScriptNumber(option.complex.k);
                o["complex_variance"] = std::move(cv);
            }
            if (option.procedure == Procedure::Contrasts)
                o["contrasts"] = Contrasts(option.contrasts);
            if (option.procedure == Procedure::Regression) {
                Json terms = Json::array();
                // Terms are written in the order of regressionTerms, each as its printed form; a
                // code with no entry in RegressionTerms() writes nothing.
                for (int code : option.regressionTerms)
                    for (const auto& t : RegressionTerms())
                        if (t.code == code) terms.push_back(t.printed);
                o["terms"] = std::move(terms);
            }
            lineOptions.push_back(std::move(o));
        }
    }
    // The "options" key is left out entirely when no option was kept.
    if (!lineOptions.empty()) script["options"] = std::move(lineOptions);

    Json responses = Json::array();
    for (const auto& r : options.responses) {
        Json response;
        response["name"] = r.name;
        // "transforms" is written only when the response has transformations. Codes without a
        // registry row are skipped, so the written list can be shorter than the response's own.
        if (!r.transformations.empty()) {
            Json transforms = Json::array();
            for (Transformation code : r.transformations)
                if (const TransformationRow* row = FindTransformation(code))
                    transforms.push_back(row->cliName);
            response["transforms"] = std::move(transforms);
        }
        responses.push_back(std::move(response));
    }
    script["responses"] = std::move(responses);
    // Every value other than TypeIII is written as "sequential".
    script["sums_of_squares"] =
        options.sumsOfSquares == SumsOfSquares::TypeIII ? "type3" : "sequential";
    PutDecimalSeparator(script, options.decimalSeparator);
    return script;
}

std::string AnovaScript(const AnovaOptions& options, const std::vector<std::string>& fieldNames,
                        const std::string& dataPath) {
    return ScriptText(AnovaScriptJson(options, fieldNames, dataPath));
}

namespace {

const char* FieldName(const DataTable& table, int field) {
    // The index is checked against FieldCount before Field is read; a negative or past-the-end
    // index gives ScriptError instead.
    if (field < 0 || field >= table.FieldCount())
        throw ScriptError("Uma variável escolhida não é um campo da tabela.");
    return table.Field(field).name.c_str();
}

const char* AlternativeName(Alternative a) {
    switch (a) {
    case Alternative::Greater:
        return "greater";
    case Alternative::Less:
        return "less";
    // Any value other than Greater or Less is written as "two-sided".
    default:
        return "two-sided";
    }
}

const char* ClassRuleName(ClassRule rule) {
    switch (rule) {
    case ClassRule::Scott:
        return "scott";
    case ClassRule::Manual:
        return "manual";
    // Any rule other than Scott or Manual is written as "empirical".
    default:
        return "empirical";
    }
}

} // namespace

Json DescriptiveScriptJson(const DescriptiveOptions& options, const DataTable& table,
                           const std::string& dataPath) {
    // At least one variable is required; each is written by its table name, in the options' order.
    if (options.variables.empty()) throw ScriptError(kNoResponseChosen);
    Json script;
    script["analysis"] = "descriptive";
    script["data"] = dataPath;
    Json variables = Json::array();
    for (int f : options.variables)
        variables.push_back(FieldName(table, f));
    script["variables"] = std::move(variables);
    script["decimals"] = options.decimals;
    script["alpha"] = ScriptNumber(options.alpha);
    if (options.percentiles) {
        Json p;
        p["method"] = static_cast<int>(options.percentile.method);
        // The grid of points, as its step in per cent.
        p["step"] = options.percentile.points == 40    ? ScriptNumber(2.5L)
                    : options.percentile.points == 100 ? ScriptNumber(1)
                                                       : ScriptNumber(5);
        script["percentiles"] = std::move(p);
    }
    if (options.normality) script["normality"] = true;
    if (options.meanTests) {
        Json m;
        m["m0"] = ScriptNumber(options.meanTest.m0);
        m["t"] = options.meanTest.t;
        m["sign"] = options.meanTest.sign;
        m["wilcoxon"] = options.meanTest.wilcoxon;
        m["alternative"] = AlternativeName(options.meanTest.alternative);
        script["mean_test"] = std::move(m);
    }
    if (options.frequencyTable) {
        Json f;
        f["method"] = ClassRuleName(options.frequency.rule);
        // A class count is written only for the manual rule.
        if (options.frequency.rule == ClassRule::Manual)
            f["classes"] = ScriptNumber(options.frequency.manualClasses);
        f["normal"] = options.frequency.normalCurve;
        script["frequencies"] = std::move(f);
    }
    // ByVariable writes "by" and SelectedObservations writes "observations"; any other scope
    // writes neither, and the whole sample is used.
    if (options.scope == SampleScope::ByVariable) {
        script["by"] = FieldName(table, options.groupField);
    } else if (options.scope == SampleScope::SelectedObservations) {
        // The range as the dialog's rules make it for this table: whole
        // records inside it, which the command line reads unchanged.
        const ObservationRange range = ClampObservations(
            options.firstObservation, options.lastObservation, table.RecordCount());
        script["observations"] = Json::array({range.first, range.last});
    }
    PutDecimalSeparator(script, options.decimalSeparator);
    return script;
}

std::string DescriptiveScript(const DescriptiveOptions& options, const DataTable& table,
                              const std::string& dataPath) {
    return ScriptText(DescriptiveScriptJson(options, table, dataPath));
}

namespace {

void PutTermsAndResponses(Json& script, const std::vector<std::string>& terms,
                          const std::vector<int>& responses, const DataTable& table) {
    // "model" is set before the response check, but an empty list still throws, so no script comes
    // out.
    script["model"] = terms;
    if (responses.empty()) throw ScriptError(kNoResponseChosen);
    Json list = Json::array();
    // Responses are objects with only a name, the same shape as the ANOVA writer's responses.
    for (int f : responses) {
        Json r;
        r["name"] = FieldName(table, f);
        list.push_back(std::move(r));
    }
    script["responses"] = std::move(list);
}

} // namespace

Json RegressionScriptJson(const RegressionOptions& options, const DataTable& table,
                          const std::string& dataPath, char decimalSeparator) {
    Json script;
    script["analysis"] = "regression";
    script["data"] = dataPath;
    PutTermsAndResponses(script, options.terms, options.responses, table);
    // The print boxes in a fixed order; only ticked ones are written, and "print" is left out when
    // none is ticked.
    const std::pair<const char*, bool> boxes[] = {
        {"type1", options.print.type1},
        {"type2", options.print.type2},
        {"partial_r2", options.print.partialR2},
        {"xtx", options.print.xtx},
        {"xtx_inverse", options.print.xtxInverse},
        {"predicted", options.print.predicted},
        {"standardized", options.print.standardized},
    };
    Json print = Json::array();
    for (const auto& [name, ticked] : boxes)
        if (ticked) print.push_back(name);
    if (!print.empty()) script["print"] = std::move(print);
    PutDecimalSeparator(script, decimalSeparator);
    return script;
}

Json ModelSelectionScriptJson(const ModelSelectionOptions& options, const DataTable& table,
                              const std::string& dataPath, char decimalSeparator) {
    Json script;
    script["analysis"] = "model-selection";
    script["data"] = dataPath;
    PutTermsAndResponses(script, options.terms, options.responses, table);
    // Every method other than Forward and Stepwise is written as "backward".
    script["method"] = options.method == SelectionMethod::Forward    ? "forward"
                       : options.method == SelectionMethod::Stepwise ? "stepwise"
                                                                     : "backward";
    // Both levels are assigned to the JSON directly, not through ScriptNumber.
    script["alpha_stay"] = options.alphaStay;
    script["alpha_enter"] = options.alphaEnter;
    PutDecimalSeparator(script, decimalSeparator);
    return script;
}

Json BootstrapScriptJson(const BootstrapOptions& options, const DataTable& table,
                         const std::string& dataPath) {
    // The seed is checked before anything else, so a script without a seed is never built.
    if (!options.seed) throw ScriptError(kBootstrapScriptNeedsSeed);
    Json script;
    script["analysis"] = "bootstrap";
    script["data"] = dataPath;
    script["class"] = FieldName(table, options.classField);
    Json response;
    response["name"] = FieldName(table, options.responseField);
    // A one-element list, the same "responses" shape as the other analyses.
    script["responses"] = Json::array({response});
    switch (options.procedure) {
    case BootstrapProcedure::Tukey:
        script["procedure"] = "tukey";
        break;
    case BootstrapProcedure::Snk:
        script["procedure"] = "snk";
        break;
    case BootstrapProcedure::ScottKnott:
        script["procedure"] = "scott-knott";
        break;
    case BootstrapProcedure::Control:
        script["procedure"] = "control";
        // As typed: the command line matches it as the window does.
        script["control"] = options.control;
        break;
    }
    script["resamples"] = options.resamples;
    script["alpha"] = ScriptNumber(options.alpha);
    script["decimals"] = options.decimals;
    // Safe to dereference: the missing-seed case threw at the start.
    script["seed"] = *options.seed;
    return script;
}

// A plan has no data file. "output" names where the plan is saved, and "overwrite" lets a rerun
// replace it.
Json PlanScriptJson(const PlanOptions& options, std::uint32_t seed, const std::string& planPath) {
    Json script;
    script["analysis"] = "plan";
    const bool lattice = options.design == PlanDesign::Lattice;
    // Every design other than Lattice and CompletelyRandomized is written as "randomized-blocks".
    script["design"] = lattice ? "lattice"
                       : options.design == PlanDesign::CompletelyRandomized
                           ? "completely-randomized"
                           : "randomized-blocks";
    script["output"] = planPath;
    script["overwrite"] = true;
    script["replicates"] = options.replicates;
    script["first_plot"] = options.firstPlot;
    script["seed"] = seed;
    // Writes each factor as an object with its name and levels, in list order.
    auto factors = [](const std::vector<PlanFactor>& list) {
        Json out = Json::array();
        for (const auto& f : list) {
            Json factor;
            factor["name"] = f.name;
            factor["levels"] = f.levels;
            out.push_back(std::move(factor));
        }
        return out;
    };
    // A lattice is described by its block layout and the other designs by their factors. Subplot
    // factors are written only when there are any.
    if (lattice) {
        script["blocks_per_replicate"] = options.blocks;
        script["block_size"] = options.blockSize;
    } else {
        script["whole_plot_factors"] = factors(options.wholePlotFactors);
        if (!options.subplotFactors.empty())
            script["subplot_factors"] = factors(options.subplotFactors);
    }
    return script;
}

} // namespace quenda::script
