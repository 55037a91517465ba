// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "plan": a randomized experimental plan,
// saved as a table file, with its field book on standard output (see
// docs/cli.md).
#include "cli/run_handlers.h"

#include "core/prompter.h"
#include "data/table_file.h"
#include "plans/experimental_plans.h"

#include <filesystem>
#include <ostream>

namespace quenda::cli {

namespace {

// Reads spec[key] as an int. An absent key gives `fallback`, unless `required` is set, in which
// case it throws BadInput. A non-integer JSON value such as 2.5 or "2" also throws. The value must
// lie in -2147483647..2147483647, and this is checked before the narrowing cast, so 3000000000 is
// rejected instead of wrapping to a negative int.
int IntegerKey(const nlohmann::json& spec, const char* key, int fallback, bool required) {
    if (!spec.contains(key)) {
        if (required) throw BadInput(std::string("plan: a chave \"") + key + "\" é obrigatória");
        return fallback;
    }
    const auto& v = spec.at(key);
    if (!v.is_number_integer())
        throw BadInput(std::string("\"") + key + "\" deve ser um número inteiro");
    const auto n = v.get<long long>();
    if (n < -2147483647LL || n > 2147483647LL)
        throw BadInput(std::string("\"") + key + "\" está fora do intervalo");
    return static_cast<int>(n);
}

// An absent key yields an empty vector, so callers that need the key must check for it themselves,
// as RunPlan does for whole_plot_factors. An entry with keys other than name and levels throws.
// Each entry needs a string name and an integer levels, which is required, so the 0 fallback is
// never used. No range check on levels happens here; the values go on to ValidatePlan with the
// other options.
std::vector<PlanFactor> Factors(const nlohmann::json& spec, const char* key) {
    std::vector<PlanFactor> out;
    if (!spec.contains(key)) return out;
    const auto& list = spec.at(key);
    if (!list.is_array())
        throw BadInput(std::string("\"") + key +
                       "\" deve ser uma lista de fatores {\"name\", \"levels\"}");
    for (const auto& f : list) {
        RequireKnownKeys(f, {"name", "levels"}, key);
        if (!f.contains("name") || !f.at("name").is_string())
            throw BadInput(std::string(key) + ": \"name\" (texto) é obrigatório");
        out.push_back({f.at("name").get<std::string>(), IntegerKey(f, "levels", 0, true)});
    }
    return out;
}

} // namespace

// Input errors are thrown as BadInput, and every spec check (keys, design, design-specific keys,
// output, numbers, ValidatePlan) runs before anything is written. Only then does it check the
// output file, generate the plan, save it and print JSON or the field book. Returns 1 when saving
// fails and 0 otherwise.
int RunPlan(const nlohmann::json& spec, RunContext& ctx) {
    RequireKnownKeys(spec,
                     {"analysis", "design", "output", "overwrite", "replicates", "first_plot",
                      "seed", "whole_plot_factors", "subplot_factors", "blocks_per_replicate",
                      "block_size"},
                     "plan");
    // A missing or non-string design becomes "", which matches none of the three names below and
    // so reaches the BadInput.
    const std::string design = spec.contains("design") && spec.at("design").is_string()
                                   ? spec.at("design").get<std::string>()
                                   : "";
    PlanOptions o;
    if (design == "completely-randomized")
        o.design = PlanDesign::CompletelyRandomized;
    else if (design == "randomized-blocks")
        o.design = PlanDesign::RandomizedBlocks;
    else if (design == "lattice")
        o.design = PlanDesign::Lattice;
    else
        throw BadInput(
            "plan: \"design\" deve ser \"completely-randomized\", \"randomized-blocks\" ou "
            "\"lattice\"");
    // Lattices and the two factor designs take disjoint keys. A lattice rejects the factor lists,
    // and the other designs reject the block keys, so a spec cannot mix them.
    const bool lattice = o.design == PlanDesign::Lattice;
    for (const char* key : {"whole_plot_factors", "subplot_factors"})
        if (lattice && spec.contains(key))
            throw BadInput(std::string("plan: a chave \"") + key + "\" não se aplica a látices");
    for (const char* key : {"blocks_per_replicate", "block_size"})
        if (!lattice && spec.contains(key))
            throw BadInput(std::string("plan: a chave \"") + key + "\" só se aplica a látices");

    if (!spec.contains("output") || !spec.at("output").is_string() ||
        spec.at("output").get<std::string>().empty())
        throw BadInput("plan: \"output\" deve ser o caminho do arquivo do plano");
    std::filesystem::path output(spec.at("output").get<std::string>());
    // A relative path is resolved against ctx.baseDir, not the process working directory; baseDir
    // "plans" with output "a" gives "plans/a".
    if (output.is_relative()) output = std::filesystem::path(ctx.baseDir) / output;
    bool overwrite = false;
    if (spec.contains("overwrite")) {
        if (!spec.at("overwrite").is_boolean())
            throw BadInput("\"overwrite\" deve ser true ou false");
        overwrite = spec.at("overwrite").get<bool>();
    }

    // Defaults when absent: 2 replicates, first plot 1.
    o.replicates = IntegerKey(spec, "replicates", 2, false);
    o.firstPlot = IntegerKey(spec, "first_plot", 1, false);
    // Zero is kept; only negatives are replaced, so -5 becomes 1.
    if (o.firstPlot < 0) o.firstPlot = 1; // as the dialogs read a negative first plot
    if (spec.contains("seed")) {
        const auto& s = spec.at("seed");
        // Only an unsigned JSON integer up to 4294967295 is accepted, so the cast to uint32_t
        // below is exact; negative or fractional seeds throw. Without the key, o.seed keeps the
        // default of PlanOptions.
        if (!s.is_number_unsigned() || s.get<unsigned long long>() > 4294967295ULL)
            throw BadInput("\"seed\" deve ser um número inteiro de 0 a 4294967295");
        o.seed = static_cast<std::uint32_t>(s.get<unsigned long long>());
    }
    if (lattice) {
        o.blocks = IntegerKey(spec, "blocks_per_replicate", 0, true);
        o.blockSize = IntegerKey(spec, "block_size", 0, true);
    } else {
        // Checked here because Factors returns an empty list for a missing key; an explicit empty
        // array passes this check and is left to ValidatePlan.
        if (!spec.contains("whole_plot_factors"))
            throw BadInput("plan: a chave \"whole_plot_factors\" é obrigatória");
        o.wholePlotFactors = Factors(spec, "whole_plot_factors");
        o.subplotFactors = Factors(spec, "subplot_factors");
    }

    // If any message is an error, all messages (not only the errors) are joined with "; ", giving
    // e.g. "plan: A; B". Non-error messages are shown later through ShowPlanMessages.
    const auto messages = ValidatePlan(o);
    if (HasError(messages)) {
        std::string all;
        for (const auto& m : messages)
            all += (all.empty() ? "" : "; ") + m.text;
        throw BadInput("plan: " + all);
    }
    // The error_code overload does not throw; when the check itself fails it returns false and the
    // run goes on to SaveTableFile. The check comes after validation, so a bad spec reports its
    // input errors first.
    std::error_code ec;
    if (std::filesystem::exists(output, ec) && !overwrite)
        throw BadInput("plan: o arquivo " + output.string() +
                       " já existe; use \"overwrite\": true para substituí-lo");

    StderrPrompter prompter;
    ShowPlanMessages(messages, prompter);
    // Qualified because an unqualified RunPlan here would find this cli function first.
    const PlanResult plan = quenda::RunPlan(o, prompter);
    try {
        // A save failure goes to ctx.err with exit code 1, not as BadInput, and nothing is written
        // to ctx.out. The error text differs for lattices.
        SaveTableFile(plan.table, output.string());
    } catch (const std::exception& e) {
        ctx.err << (lattice ? "Erro ao criar estrutura da tabela: " : "Erro ao criar estrutura: ")
                << e.what() << '\n';
        return 1;
    }
    // The JSON result gets the design name exactly as written in the spec.
    if (ctx.json) {
        WriteResultJson(ctx.out,
                        ResultDocument("plan", PlanResultJson(plan, design, output.string())));
        return 0;
    }
    ctx.out << RenderFieldBook(plan, output.string());
    return 0;
}

} // namespace quenda::cli
