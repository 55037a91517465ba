// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/result_charts_output.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

namespace quenda::cli {

namespace {

ResultChartsWriter& Writer() {
    // A function-local static starts as an empty std::function, so until SetResultChartsWriter is
    // called the writer tests false and charts are refused.
    static ResultChartsWriter writer;
    return writer;
}

const char* const kChartsShape =
    "\"charts\" deve ser um objeto {\"folder\": \"pasta\", \"format\": \"svg\" | \"png\" | "
    "\"pdf\"}";

} // namespace

void SetResultChartsWriter(ResultChartsWriter writer) {
    Writer() = std::move(writer);
}

ChartsRequest ReadChartsRequest(const nlohmann::json& spec, const RunContext& ctx) {
    ChartsRequest r;
    // An absent key leaves `wanted` false and the format at "svg"; every later return has `wanted`
    // set, so WriteRequestedCharts reports any problem.
    if (!spec.contains("charts")) return r;
    r.wanted = true;
    const nlohmann::json& c = spec.at("charts");
    if (!c.is_object() || !c.contains("folder") || !c.at("folder").is_string()) {
        r.problem = kChartsShape;
        return r;
    }
    for (const auto& [key, value] : c.items())
        if (key != "folder" && key != "format") {
            r.problem = "\"charts\": chave desconhecida \"" + key + "\"";
            return r;
        }
    std::filesystem::path folder(c.at("folder").get<std::string>());
    if (folder.empty()) {
        r.problem = "\"charts\".folder: o nome da pasta está vazio";
        return r;
    }
    // Example: folder "graficos" with baseDir "proj" becomes "proj/graficos"; an absolute folder
    // is kept as given.
    if (folder.is_relative()) folder = std::filesystem::path(ctx.baseDir) / folder;
    r.folder = folder.string();
    if (c.contains("format")) {
        const nlohmann::json& f = c.at("format");
        // A non-string format becomes the empty text, which the check below refuses like any
        // unknown name.
        r.format = f.is_string() ? f.get<std::string>() : std::string();
        if (r.format != "svg" && r.format != "png" && r.format != "pdf")
            r.problem = "\"charts\".format: o formato deve ser \"svg\", \"png\" ou \"pdf\"";
    }
    return r;
}

int WriteRequestedCharts(const ChartsRequest& request, const std::vector<ResultChart>& charts,
                         RunContext& ctx) {
    if (!request.wanted) return 0;
    const auto fail = [&](const std::string& why) {
        ctx.err << "Gráficos não gravados: " << why << '\n';
        return 1;
    };
    if (!request.problem.empty()) return fail(request.problem);
    // Checked before any folder is created, so a build without charts leaves the disk untouched.
    if (!Writer()) return fail("esta compilação de quenda-cli não desenha gráficos");
    std::error_code ec;
    const std::filesystem::path folder(request.folder);
    // create_directories does nothing for an existing folder; is_directory then also catches a
    // name that exists as a plain file.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec))
        return fail("a pasta \"" + request.folder + "\" não pode ser criada ou não é uma pasta");
    std::vector<std::string> written;
    std::string error;
    const bool ok = Writer()(charts, request.folder, request.format, written, error);
    // Files written before a failure are still listed, so the user sees what was saved.
    for (const auto& path : written)
        ctx.err << "Gráfico gravado: " << path << '\n';
    if (!ok) return fail("erro ao salvar: " + error);
    // An empty chart list is still a success (status 0), with only this note.
    if (charts.empty()) ctx.err << "Nenhum gráfico para esta análise\n";
    return 0;
}

} // namespace quenda::cli
