// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_anova.h"

#include "anova/anova_run.h"
#include "anova/model_dialog_rules.h"
#include "anova/option_registry.h"
#include "cli/result_charts_output.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>

namespace quenda::cli {

namespace {

// Messages to the error stream, one per line ("\r" inside a message is a
// line break of the message box); questions get the default answer.
class StreamPrompter : public Prompter {
public:
    // Reads an analysis-of-variance request from a JSON spec, checks it with the rules the
    // interactive dialogs apply, runs the analysis, and writes either a JSON result or the text
    // report followed by any requested charts. RunAnova loads the table and settles the file name
    // to print, and RunAnovaOnTable builds the options and runs the analysis. AnovaOptionsFromJson
    // checks the model lines first, then the per-line options, then the responses, because options
    // point at model lines and responses are checked against the model. StreamPrompter stands in
    // for the dialogs' message boxes, and invalid input is reported by throwing BadInput with a
    // message that names the JSON path.
    explicit StreamPrompter(std::ostream& err) : err_(err) {}
    Answer Message(const std::string& text, MessageKind, Buttons buttons,
                   const std::string&) override {
        std::string t = text;
        std::replace(t.begin(), t.end(), '\r', '\n');
        err_ << t << '\n';
        // Ok and OkCancel boxes are answered Ok, and any other button set is answered Yes, so a
        // check that asks a question goes on without waiting for input.
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    std::optional<std::string> AskText(const std::string&, const std::string&,
                                       const std::string&) override {
        // No text, file to open or file to save is ever supplied, so callers always get nullopt.
        return std::nullopt;
    }
    std::optional<FileChoice> AskOpenFile(const FileRequest&) override { return std::nullopt; }
    std::optional<FileChoice> AskSaveFile(const FileRequest&) override { return std::nullopt; }

private:
    std::ostream& err_;
};

// The accepted names are the registry rows' command-line names.
template <class Row>
auto ReadRegistryName(const nlohmann::json& value, std::span<const Row> rows,
                      const std::string& where) {
    // The first function gives the name that the JSON value must match, and the second gives the
    // value returned for the matching row.
    return ReadChoiceOf(
        value, rows, [](const Row& r) { return r.cliName; }, [](const Row& r) { return r.code; },
        where);
}

// These are the two values that "sums_of_squares" accepts. The key is read only when present, so
// otherwise the AnovaOptions default stands.
const Choice<SumsOfSquares> kSumsOfSquares[] = {{"sequential", SumsOfSquares::Sequential},
                                                {"type3", SumsOfSquares::TypeIII}};

// Number of distinct values (levels) of a field of the table.
int LevelCount(const DataTable& table, const std::string& name) {
    // An unknown field counts 0 levels, which makes any contrast fail the coefficient-count check
    // later.
    const int f = table.FieldIndex(name);
    if (f < 0) return 0;
    // Text and numeric fields are counted in separate sets, and nulls are skipped. Numbers are
    // compared by exact double equality, so 1 and 1.0 are one level, but 1 and 1.0000001 are two.
    if (table.Field(f).IsText()) {
        std::set<std::string> levels;
        for (int r = 0; r < table.RecordCount(); ++r)
            if (!table.IsNull(r, f)) levels.insert(table.Text(r, f));
        return static_cast<int>(levels.size());
    }
    std::set<double> levels;
    for (int r = 0; r < table.RecordCount(); ++r)
        if (!table.IsNull(r, f)) levels.insert(table.Number(r, f));
    return static_cast<int>(levels.size());
}

// "complex_variance": {"error_a": 1, "error_b": 2, "b": 1, "k": 2}
ComplexVariance ComplexVarianceFromJson(const nlohmann::json& v, int numErros,
                                        const std::string& where) {
    // Unknown keys are refused first, then each of the four keys must be present. x keeps the
    // order error_a, error_b, b, k in which CheckComplexVariance receives them.
    RequireKnownKeys(v, {"error_a", "error_b", "b", "k"}, where);
    long double x[4];
    const char* keys[4] = {"error_a", "error_b", "b", "k"};
    for (int i = 0; i < 4; ++i) {
        if (!v.contains(keys[i]))
            throw BadInput(where + ": a chave \"" + keys[i] + "\" é obrigatória");
        x[i] = ReadReal(v[keys[i]], where + "." + keys[i]);
    }
    ComplexVariance cv;
    if (!CheckComplexVariance(x[0], x[1], x[2], x[3], numErros, cv))
        throw BadInput(where + ": " + kComplexVarianceRefused +
                       " (error_a e error_b são posições distintas entre os " +
                       std::to_string(numErros) + " erros da tabela, contadas de 1; k não é 0)");
    return cv;
}

// "contrasts": [[1, -1, 0], [1, 1, -2]], for a factor with `levels` levels.
std::vector<std::vector<long double>> ContrastsFromJson(const nlohmann::json& v, int levels,
                                                        const std::string& where) {
    // An empty list tests no contrast, as "Finalizar" before any contrast does.
    const auto& list = ReadList(v, where);
    std::vector<std::vector<long double>> out;
    for (size_t c = 0; c < list.size(); ++c) {
        const std::string w = where + "[" + std::to_string(c) + "]";
        const auto& coefficients = ReadList(list[c], w);
        std::vector<long double> a;
        for (size_t j = 0; j < coefficients.size(); ++j)
            a.push_back(ReadReal(coefficients[j], w + "[" + std::to_string(j) + "]"));
        // IsContrast is checked before the length, so a malformed list gets that message even when
        // it is also too long.
        if (!IsContrast(a))
            throw BadInput(w + ": não é um contraste (ao menos dois coeficientes, somando zero, "
                               "com coeficientes positivos e negativos)");
        // Fewer coefficients than levels are accepted: with 3 levels, [1, -1] passes while [1, 1,
        // -1, -1] is refused.
        if (static_cast<int>(a.size()) > levels)
            throw BadInput(w + ": mais coeficientes que os " + std::to_string(levels) + " níveis");
        out.push_back(std::move(a));
    }
    return out;
}

// "terms": ["X", "X^2"]: the terms in code order.
std::vector<int> TermsFromJson(const nlohmann::json& v, const std::string& where) {
    const auto& list = ReadList(v, where);
    std::vector<int> codes;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string w = where + "[" + std::to_string(i) + "]";
        const std::string& name = ReadText(list[i], w);
        const RegressionTerm* term = RegressionTermByName(name);
        if (!term) {
            std::string allowed;
            for (const auto& t : RegressionTerms())
                allowed += std::string(allowed.empty() ? "" : ", ") + t.printed;
            throw BadInput(w + ": termo desconhecido \"" + name + "\" (termos aceitos: " + allowed +
                           ")");
        }
        // Duplicates are detected by code, so two names that resolve to the same term are refused
        // as well.
        if (std::find(codes.begin(), codes.end(), term->code) != codes.end())
            throw BadInput(w + ": o termo \"" + name + "\" já foi escolhido");
        codes.push_back(term->code);
    }
    // The count limit is applied to the distinct codes after the whole list has been read.
    if (const char* refusal = RegressionTermCountRefusal(static_cast<int>(codes.size())))
        throw BadInput(where + ": " + refusal);
    // Sorting by code makes the result independent of the JSON order, so ["X^2", "X"] and ["X",
    // "X^2"] give the same vector.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

AnovaOptions AnovaOptionsFromJson(const nlohmann::json& spec, const DataTable& table,
                                  const std::string& dataFileName, Prompter& prompter) {
    AnovaOptions o;
    o.fileName = dataFileName;
    std::vector<std::string> fields;
    std::vector<FieldInfo> fieldInfo;
    // fields and fieldInfo follow the table's column order.
    for (int c = 0; c < table.FieldCount(); ++c) {
        fields.push_back(table.Field(c).name);
        fieldInfo.push_back({table.Field(c).name, table.Field(c).IsText()});
    }

    // ---- model
    if (!spec.contains("model")) throw BadInput("a chave \"model\" é obrigatória");
    std::vector<std::string> model;
    const auto& modelJson = ReadList(spec["model"], "model");
    for (size_t i = 0; i < modelJson.size(); ++i)
        model.push_back(ReadText(modelJson[i], "model[" + std::to_string(i) + "]"));
    // The line limit is checked before CheckModelLines, so an over-long model is refused without
    // any prompting.
    if (static_cast<int>(model.size()) > kMaxModelLines - 1)
        throw BadInput("model: no máximo " + std::to_string(kMaxModelLines - 1) + " linhas");
    if (!ModelDialog::CheckModelLines(model, prompter)) throw BadInput("model: o modelo tem erros");
    // Each model line starts with no options, and the options section appends to these entries by
    // matching the line text.
    for (const auto& line : model)
        o.lines.push_back({line, {}});
    // CheckRunInput runs only after o.lines is filled, because it checks those lines against the
    // table.
    if (!CheckRunInput(table, o, prompter))
        throw BadInput("model: o modelo não pode ser analisado com a tabela " + dataFileName);

    // ---- options
    if (spec.contains("options")) {
        const auto& opts = ReadList(spec["options"], "options");
        for (size_t i = 0; i < opts.size(); ++i) {
            const std::string where = "options[" + std::to_string(i) + "]";
            RequireKnownKeys(
                opts[i],
                {"line", "procedure", "split", "alpha", "complex_variance", "contrasts", "terms"},
                where);
            if (!opts[i].contains("line"))
                throw BadInput(where + ": a chave \"line\" é obrigatória");
            if (!opts[i].contains("procedure"))
                throw BadInput(where + ": a chave \"procedure\" é obrigatória");
            const std::string& line = ReadText(opts[i]["line"], where + ".line");
            // The match is on exact text, so an option's line must be spelled as in the model. If
            // the model holds the same line twice, the first one receives the option.
            auto it = std::find_if(o.lines.begin(), o.lines.end(),
                                   [&](const auto& l) { return l.text == line; });
            if (it == o.lines.end())
                throw BadInput(where + ".line: \"" + line + "\" não é uma linha do modelo");
            // The refusal check gets the number of options the line already has, so a per-line
            // limit applies as options are appended in JSON order.
            if (const char* refusal = NewOptionRefusal(line, static_cast<int>(it->options.size())))
                throw BadInput(where + ": " + refusal);
            LineOption opt;
            opt.procedure =
                ReadRegistryName(opts[i]["procedure"], ProcedureRows(), where + ".procedure");
            // Read as the dialog reads the same text: "0.05" is the extended
            // real nearest to 0.05.
            if (opts[i].contains("alpha")) opt.alpha = ReadReal(opts[i]["alpha"], where + ".alpha");
            // Interaction and nested lines require a split variable, and every other kind of line
            // must not have one.
            const LineKind kind = KindOfLine(line);
            const bool splits = kind == LineKind::Interaction || kind == LineKind::Nested;
            if (splits) {
                if (!opts[i].contains("split"))
                    throw BadInput(
                        where +
                        ": a chave \"split\" (a variável a desdobrar) é obrigatória para \"" +
                        line + "\"");
                const std::string& var = ReadText(opts[i]["split"], where + ".split");
                const auto names = VariablesOfLine(line, fields).names;
                auto pos = std::find(names.begin(), names.end(), var);
                if (pos == names.end())
                    throw BadInput(where + ".split: \"" + var + "\" não é uma variável de \"" +
                                   line + "\"");
                // split is stored 1-based: if the names of "A*B" are listed as A then B, choosing
                // B gives opt.split = 2.
                opt.split = static_cast<int>(pos - names.begin()) + 1;
            } else if (opts[i].contains("split")) {
                throw BadInput(where + ".split: só se desdobram interações e termos aninhados");
            }
            if (opts[i].contains("complex_variance")) {
                if (!splits)
                    throw BadInput(where + ".complex_variance: só as opções de interações e "
                                           "termos aninhados usam variância complexa");
                // o.NumErros reflects the model lines already set, so complex variance needs at
                // least two error terms in the model.
                if (o.NumErros() < 2)
                    throw BadInput(where + ".complex_variance: o modelo tem um só erro");
                opt.complex = ComplexVarianceFromJson(opts[i]["complex_variance"], o.NumErros(),
                                                      where + ".complex_variance");
            }
            // The factor whose levels the procedure works on.
            const std::string factor =
                splits ? VariablesOfLine(line, fields).names[static_cast<size_t>(opt.split - 1)]
                       : line;
            const bool contrasts = opt.procedure == Procedure::Contrasts;
            const bool regression = opt.procedure == Procedure::Regression;
            // The inequality rejects both cases, a contrasts procedure without contrasts and
            // contrasts given to another procedure.
            if (contrasts != opts[i].contains("contrasts"))
                throw BadInput(where + (contrasts ? ": a chave \"contrasts\" é obrigatória para "
                                                    "o procedimento \"contrasts\""
                                                  : ".contrasts: só o procedimento \"contrasts\" "
                                                    "usa contrastes"));
            // Levels are counted on the split variable for interaction and nested lines, and on
            // the line text itself otherwise. A line text that is not a field name counts 0
            // levels.
            if (contrasts)
                opt.contrasts = ContrastsFromJson(opts[i]["contrasts"], LevelCount(table, factor),
                                                  where + ".contrasts");
            // The same both-ways rule ties the "terms" key to the regression procedure.
            if (regression != opts[i].contains("terms"))
                throw BadInput(where + (regression ? ": a chave \"terms\" é obrigatória para o "
                                                     "procedimento \"regression\""
                                                   : ".terms: só o procedimento \"regression\" "
                                                     "usa termos"));
            if (regression) opt.regressionTerms = TermsFromJson(opts[i]["terms"], where + ".terms");
            // The option is appended only after every check passes, so the next option for this
            // line sees the updated count.
            it->options.push_back(opt);
        }
    }

    // ---- responses
    if (!spec.contains("responses")) throw BadInput("a chave \"responses\" é obrigatória");
    const auto& resp = ReadList(spec["responses"], "responses");
    // An empty response list is refused with the same message the dialog uses.
    if (resp.empty()) throw BadInput(std::string("responses: ") + kNoResponseChosen);
    ResponseDialog chooser;
    chooser.Open(fieldInfo);
    for (size_t i = 0; i < resp.size(); ++i) {
        const std::string where = "responses[" + std::to_string(i) + "]";
        RequireKnownKeys(resp[i], {"name", "transforms"}, where);
        if (!resp[i].contains("name")) throw BadInput(where + ": a chave \"name\" é obrigatória");
        const std::string& name = ReadText(resp[i]["name"], where + ".name");
        if (table.FieldIndex(name) < 0)
            throw BadInput(where + ".name: \"" + name + "\" não é um campo da tabela");
        const int before = chooser.nva;
        chooser.Click(name, model, prompter);
        // A click that leaves chooser.nva unchanged is taken as the dialog refusing that field.
        if (chooser.nva == before)
            throw BadInput(where + ".name: \"" + name + "\" não pode ser analisada");
        ResponseSetup r{name, {}};
        if (resp[i].contains("transforms")) {
            const auto& tr = ReadList(resp[i]["transforms"], where + ".transforms");
            for (size_t k = 0; k < tr.size(); ++k) {
                // The refusal check gets the index k, which is the number of transformations
                // already listed for this response.
                if (const char* refusal = NewTransformationRefusal(static_cast<int>(k)))
                    throw BadInput(where + ".transforms: " + refusal);
                const std::string w = where + ".transforms[" + std::to_string(k) + "]";
                // subspan(1) leaves out the registry's first row, so that row cannot be named as a
                // transformation.
                r.transformations.push_back(
                    ReadRegistryName(tr[k], TransformationRows().subspan(1), w));
            }
        }
        o.responses.push_back(std::move(r));
    }
    return o;
}

int RunAnovaOnTable(const nlohmann::json& spec, const DataTable& table,
                    const std::string& dataFileName, RunContext& ctx) {
    StreamPrompter prompter(ctx.err);
    AnovaOptions options = AnovaOptionsFromJson(spec, table, dataFileName, prompter);
    // The decimal separator, the sums of squares and the chart data are not read by
    // AnovaOptionsFromJson, so they are set afterwards.
    options.decimalSeparator = ctx.decimalSeparator;
    if (spec.contains("sums_of_squares"))
        options.sumsOfSquares =
            ReadChoice(spec["sums_of_squares"], kSumsOfSquares, "sums_of_squares");
    const ChartsRequest charts = ReadChartsRequest(spec, ctx);
    options.chartData = charts.wanted;
    const AnovaResult result = quenda::RunAnova(table, options, prompter);
    // An abandoned run returns 1 and writes no result.
    if (result.abandoned) return 1;
    // In JSON mode only the result document is written, with no text report or charts.
    if (ctx.json) {
        WriteResultJson(ctx.out, ResultDocument("anova", AnovaResultJson(result, options)));
        return 0;
    }
    // The report is flushed before any charts are written.
    ctx.out << AnalysedFileText(options.fileName) << RenderAnova(result, options.decimalSeparator);
    ctx.out.flush();
    return WriteRequestedCharts(charts, AnovaCharts(result, options.decimalSeparator), ctx);
}

int RunAnova(const nlohmann::json& spec, RunContext& ctx) {
    // These are the only top-level keys accepted, and "analysis" is allowed without being read
    // here.
    RequireKnownKeys(
        spec, {"analysis", "data", "model", "options", "responses", "sums_of_squares", "charts"},
        "anova");
    if (!spec.contains("data")) throw BadInput("a chave \"data\" é obrigatória");
    const std::string& data = ReadText(spec["data"], "data");
    const DataTable table = LoadDataForRun(data, ctx);
    // The report names the table file by its full name, as when it is opened
    // in the data window.
    // An absolute name (a script written by the application) is printed as
    // written, as the data window printed it, even through a symbolic link.
    std::filesystem::path p(data);
    // lexically_normal only rewrites "." and ".." segments in the text, so /data/./x/../t.csv is
    // printed as /data/t.csv and no link is followed.
    if (p.is_absolute()) return RunAnovaOnTable(spec, table, p.lexically_normal().string(), ctx);
    // A relative name is resolved against ctx.baseDir rather than the process's working directory.
    p = std::filesystem::path(ctx.baseDir) / p;
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(p, ec);
    // If weakly_canonical fails, the name is made absolute without resolving any links.
    if (ec) full = std::filesystem::absolute(p);
    return RunAnovaOnTable(spec, table, full.string(), ctx);
}

} // namespace quenda::cli
