// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_anova.h"

#include "anova/anova_run.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace quenda::cli {

namespace {

// Messages to the error stream, one per line ("\r" inside a message is a
// line break of the message box); questions get the default answer.
class StreamPrompter : public Prompter {
public:
    explicit StreamPrompter(std::ostream& err) : err_(err) {}
    Answer Message(const std::string& text, MessageKind, Buttons buttons,
                   const std::string&) override {
        std::string t = text;
        std::replace(t.begin(), t.end(), '\r', '\n');
        err_ << t << '\n';
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    std::optional<std::string> AskText(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
    std::optional<FileChoice> AskOpenFile(const FileRequest&) override { return std::nullopt; }
    std::optional<FileChoice> AskSaveFile(const FileRequest&) override { return std::nullopt; }

private:
    std::ostream& err_;
};

struct Named {
    const char* name;
    int code;
};

const Named kProcedures[] = {
    {"none", 0}, {"tukey", 1},       {"snk", 2},       {"bonferroni", 3},
    {"lsd", 4},  {"scott-knott", 5}, {"contrasts", 6}, {"regression", 7},
};

const Named kTransforms[] = {{"sqrt", 1}, {"sqrt+0.5", 2}, {"sqrt+1", 3}, {"log10", 4}, {"ln", 5}};

template <size_t N>
int Lookup(const Named (&table)[N], const std::string& value, const std::string& where) {
    for (const auto& n : table)
        if (value == n.name) return n.code;
    std::string allowed;
    for (const auto& n : table)
        allowed += std::string(allowed.empty() ? "" : ", ") + n.name;
    throw BadInput(where + ": valor desconhecido \"" + value + "\" (valores aceitos: " + allowed +
                   ")");
}

const std::string& String(const nlohmann::json& v, const std::string& where) {
    if (!v.is_string()) throw BadInput(where + ": um texto era esperado");
    return v.get_ref<const std::string&>();
}

const nlohmann::json& Array(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array()) throw BadInput(where + ": uma lista era esperada");
    return v;
}

} // namespace

AnovaOptions AnovaOptionsFromJson(const nlohmann::json& spec, const DataTable& table,
                                  const std::string& dataFileName, Prompter& prompter) {
    AnovaOptions o;
    o.fileName = dataFileName;
    std::vector<std::string> fields;
    std::vector<FieldInfo> fieldInfo;
    for (int c = 0; c < table.FieldCount(); ++c) {
        fields.push_back(table.Field(c).name);
        fieldInfo.push_back({table.Field(c).name, table.Field(c).IsText()});
    }

    // ---- model
    if (!spec.contains("model")) throw BadInput("a chave \"model\" é obrigatória");
    std::vector<std::string> model;
    const auto& modelJson = Array(spec["model"], "model");
    for (size_t i = 0; i < modelJson.size(); ++i)
        model.push_back(String(modelJson[i], "model[" + std::to_string(i) + "]"));
    if (static_cast<int>(model.size()) > kMaxModelLines - 1)
        throw BadInput("model: no máximo " + std::to_string(kMaxModelLines - 1) + " linhas");
    if (!ModelDialog::CheckModelLines(model, prompter)) throw BadInput("model: o modelo tem erros");
    for (const auto& line : model)
        o.lines.push_back({line, {}});
    if (!CheckRunInput(table, o, prompter))
        throw BadInput("model: o modelo não pode ser analisado com a tabela " + dataFileName);

    // ---- options
    if (spec.contains("options")) {
        const auto& opts = Array(spec["options"], "options");
        for (size_t i = 0; i < opts.size(); ++i) {
            const std::string where = "options[" + std::to_string(i) + "]";
            RequireKnownKeys(opts[i], {"line", "procedure", "split", "alpha"}, where);
            if (!opts[i].contains("line"))
                throw BadInput(where + ": a chave \"line\" é obrigatória");
            if (!opts[i].contains("procedure"))
                throw BadInput(where + ": a chave \"procedure\" é obrigatória");
            const std::string& line = String(opts[i]["line"], where + ".line");
            auto it = std::find_if(o.lines.begin(), o.lines.end(),
                                   [&](const auto& l) { return l.text == line; });
            if (it == o.lines.end())
                throw BadInput(where + ".line: \"" + line + "\" não é uma linha do modelo");
            if (IsErrorLine(line))
                throw BadInput(where +
                               ": Essa fonte de variação é erro e não se pode fazer teste!");
            if (static_cast<int>(it->options.size()) >= kMaxOptionsPerLine)
                throw BadInput(where + ": Limite de opções para essa FV foi ultrapassado!");
            LineOption opt;
            opt.procedure = Lookup(kProcedures, String(opts[i]["procedure"], where + ".procedure"),
                                   where + ".procedure");
            if (opts[i].contains("alpha")) {
                const auto& a = opts[i]["alpha"];
                if (!a.is_number()) throw BadInput(where + ".alpha: um número era esperado");
                opt.alpha = a.get<double>();
            }
            const LineKind kind = KindOfLine(line);
            const bool splits = kind == LineKind::Interaction || kind == LineKind::Nested;
            if (splits) {
                if (!opts[i].contains("split"))
                    throw BadInput(
                        where +
                        ": a chave \"split\" (a variável a desdobrar) é obrigatória para \"" +
                        line + "\"");
                const std::string& var = String(opts[i]["split"], where + ".split");
                const auto names = VariablesOfLine(line, fields).names;
                auto pos = std::find(names.begin(), names.end(), var);
                if (pos == names.end())
                    throw BadInput(where + ".split: \"" + var + "\" não é uma variável de \"" +
                                   line + "\"");
                opt.split = static_cast<int>(pos - names.begin()) + 1;
            } else if (opts[i].contains("split")) {
                throw BadInput(where + ".split: só se desdobram interações e termos aninhados");
            }
            it->options.push_back(opt);
        }
    }

    // ---- responses
    if (!spec.contains("responses")) throw BadInput("a chave \"responses\" é obrigatória");
    const auto& resp = Array(spec["responses"], "responses");
    if (resp.empty()) throw BadInput("responses: Nenhuma variável foi selecionada!");
    ResponseDialog chooser;
    chooser.Open(fieldInfo);
    for (size_t i = 0; i < resp.size(); ++i) {
        const std::string where = "responses[" + std::to_string(i) + "]";
        RequireKnownKeys(resp[i], {"name", "transforms"}, where);
        if (!resp[i].contains("name")) throw BadInput(where + ": a chave \"name\" é obrigatória");
        const std::string& name = String(resp[i]["name"], where + ".name");
        if (table.FieldIndex(name) < 0)
            throw BadInput(where + ".name: \"" + name + "\" não é um campo da tabela");
        const int before = chooser.nva;
        chooser.Click(name, model, prompter);
        if (chooser.nva == before)
            throw BadInput(where + ".name: \"" + name + "\" não pode ser analisada");
        ResponseSetup r{name, {}};
        if (resp[i].contains("transforms")) {
            const auto& tr = Array(resp[i]["transforms"], where + ".transforms");
            if (static_cast<int>(tr.size()) > kMaxTransformations)
                throw BadInput(where +
                               ".transforms: Limite de opções para essa FV foi ultrapassado!");
            for (size_t k = 0; k < tr.size(); ++k) {
                const std::string w = where + ".transforms[" + std::to_string(k) + "]";
                r.transformations.push_back(Lookup(kTransforms, String(tr[k], w), w));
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
    options.decimalSeparator = ctx.decimalSeparator;
    const AnovaResult result = quenda::RunAnova(table, options, prompter);
    if (result.abandoned) return 1;
    ctx.out << AnalysedFileText(options.fileName) << RenderAnova(result, options.decimalSeparator);
    ctx.out.flush();
    return 0;
}

int RunAnova(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(spec, {"analysis", "data", "model", "options", "responses"}, "anova");
    if (!spec.contains("data")) throw BadInput("a chave \"data\" é obrigatória");
    const std::string& data = String(spec["data"], "data");
    const DataTable table = LoadDataForRun(data, ctx);
    // The report names the table file by its full name, as when it is opened
    // in the data window.
    std::filesystem::path p(data);
    if (p.is_relative()) p = std::filesystem::path(ctx.baseDir) / p;
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(p, ec);
    if (ec) full = std::filesystem::absolute(p);
    return RunAnovaOnTable(spec, table, full.string(), ctx);
}

} // namespace quenda::cli
