// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/run_handlers.h"

#include "data/table_io.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

namespace quenda::cli {

// Resolves a relative path against ctx.baseDir, the folder of the JSON file, so a script finds its
// data wherever the program is started. For example, "oats.csv" in a script under /w/s becomes
// /w/s/oats.csv. A missing file and any exception from the reader both become BadInput, so Run
// reports them with status 2.
DataTable LoadDataForRun(const std::string& path, const RunContext& ctx) {
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(ctx.baseDir) / p;
    std::error_code ec;
    // The error_code overload does not throw, so a filesystem error while checking is reported as
    // "not found".
    if (!std::filesystem::exists(p, ec))
        throw BadInput("arquivo de dados não encontrado: " + p.string());
    try {
        return ReadTableByExtension(p.string());
    } catch (const std::exception& e) {
        throw BadInput("erro ao carregar " + p.string() + ": " + e.what());
    }
}

// Returns 2 for an unreadable or unparsable JSON file and for any BadInput or JSON access error a
// handler throws. In every other case it returns the handler's own status.
int Run(const std::string& jsonPath, char decimalSeparator, std::ostream& out, std::ostream& err,
        OutputFormat format) {
    std::ifstream f(jsonPath, std::ios::binary);
    if (!f) {
        err << "quenda-cli run: não foi possível abrir " << jsonPath << '\n';
        return 2;
    }
    nlohmann::json spec;
    try {
        spec = nlohmann::json::parse(f);
    } catch (const nlohmann::json::parse_error& e) {
        err << "quenda-cli run: JSON inválido em " << jsonPath << ": " << e.what() << '\n';
        return 2;
    }
    // baseDir comes from the absolute path of the JSON file, so data and chart paths in the script
    // resolve next to it rather than in the working directory.
    RunContext ctx{std::filesystem::absolute(jsonPath).parent_path().string(), decimalSeparator,
                   out, err, format == OutputFormat::Json};
    using Handler = int (*)(const nlohmann::json&, RunContext&);
    // Static, so the table is built once. Each "analysis" value maps to a handler with the same
    // signature.
    static const std::map<std::string, Handler> handlers = {
        {"anova", &RunAnova},
        {"descriptive", &RunDescriptive},
        {"estimation", &RunEstimation},
        {"hypothesis-test", &RunHypothesisTest},
        {"shapiro-wilk", &RunShapiroWilk},
        {"kernel", &RunKernel},
        {"regression", &RunRegressionAnalysis},
        {"model-selection", &RunModelSelectionAnalysis},
        {"bootstrap", &RunBootstrapComparisons},
        {"plan", &RunPlan},
    };
    try {
        if (!spec.is_object() || !spec.contains("analysis") || !spec["analysis"].is_string())
            throw BadInput("a chave \"analysis\" (texto) é obrigatória");
        const std::string analysis = spec["analysis"].get<std::string>();
        // A script written by the application carries the decimal separator
        // of the report it reproduces; it takes the place of the option.
        if (spec.contains("decimal_separator")) {
            const auto& sep = spec["decimal_separator"];
            if (!sep.is_string() || sep.get_ref<const std::string&>().size() != 1)
                throw BadInput("\"decimal_separator\" deve ser um único caractere");
            ctx.decimalSeparator = sep.get_ref<const std::string&>()[0];
            // Removed from the object so that no handler's RequireKnownKeys list needs to allow
            // it.
            spec.erase("decimal_separator");
        }
        auto it = handlers.find(analysis);
        if (it == handlers.end()) throw BadInput("análise desconhecida \"" + analysis + "\"");
        return it->second(spec, ctx);
    } catch (const BadInput& e) {
        err << "quenda-cli run: " << e.what() << '\n';
        return 2;
    } catch (const nlohmann::json::exception& e) {
        err << "quenda-cli run: valor inválido: " << e.what() << '\n';
        return 2;
    }
}

} // namespace quenda::cli
