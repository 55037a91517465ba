// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "data/table_file.h"
#include "plans/experimental_plans.h"

#include "common/cli_run.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace quenda {
namespace {

using testing_util::CliRun;

// Requests here are written as plan.json in the test folder.
CliRun RunJson(const testing_util::TempDir& dir, const std::string& json) {
    return testing_util::RunJsonInFolder(dir, json, '.', "plan.json");
}

TEST(PlanCli, WritesThePlanAndItsFieldBook) {
    testing_util::TempDir dir;
    // The factor is named "dose" while the options below use "DOSE", so the file comparison holds
    // only if the command stores factor names in upper case.
    const std::string json =
        R"({"analysis": "plan", "design": "randomized-blocks", "output": "plano.fdt",
            "replicates": 4, "first_plot": 101,
            "whole_plot_factors": [{"name": "dose", "levels": 3}],
            "subplot_factors": [{"name": "EPOCA", "levels": 2}], "seed": 12345})";
    const CliRun run = RunJson(dir, json);
    ASSERT_EQ(run.status, 0) << run.err;
    PlanOptions o;
    o.design = PlanDesign::RandomizedBlocks;
    o.replicates = 4;
    o.firstPlot = 101;
    o.wholePlotFactors = {{"DOSE", 3}};
    o.subplotFactors = {{"EPOCA", 2}};
    o.seed = 12345;
    ScriptedPrompter prompter;
    // The same options and seed are run directly; equal tables show that the seed fixes the
    // layout.
    const PlanResult plan = RunPlan(o, prompter);
    EXPECT_EQ(LoadTableFile(dir.File("plano.fdt")), plan.table);
    // Standard output carries the field book rendered for the written file.
    EXPECT_EQ(run.out, RenderFieldBook(plan, dir.File("plano.fdt")));

    // An existing plan is kept unless overwriting is asked for.
    const CliRun again = RunJson(dir, json);
    // A second run on the same output is refused: status 2, nothing on standard output, and "já
    // existe" in standard error.
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.out.empty());
    EXPECT_NE(again.err.find("já existe"), std::string::npos) << again.err;
    std::string replaced = json;
    // Inserted before the final brace, so the request now holds "seed" twice. Since the same seed
    // gives the same table, a changed table shows that the later value, 1, is the one used.
    replaced.insert(replaced.size() - 1, R"(, "overwrite": true, "seed": 1)");
    EXPECT_EQ(RunJson(dir, replaced).status, 0);
    EXPECT_FALSE(LoadTableFile(dir.File("plano.fdt")) == plan.table);
}

TEST(PlanCli, LatticeWarningsGoToStandardError) {
    testing_util::TempDir dir;
    // The messages of the analysis go to the process's standard error.
    std::ostringstream messages;
    // As in the Shapiro-Wilk test, cerr is restored before the ASSERT that could return early.
    auto* saved = std::cerr.rdbuf(messages.rdbuf());
    // 4 replicates of 10 blocks of 10 plots give the 400 records checked below.
    const CliRun run = RunJson(dir, R"({"analysis": "plan", "design": "lattice", "output": "l.fdt",
        "replicates": 4, "blocks_per_replicate": 10, "block_size": 10, "seed": 7})");
    std::cerr.rdbuf(saved);
    ASSERT_EQ(run.status, 0) << run.err;
    // The impossible-lattice message is only a warning: the run still succeeds and writes every
    // plot.
    EXPECT_NE(messages.str().find("látice 10x10 é impossível"), std::string::npos)
        << messages.str();
    EXPECT_EQ(LoadTableFile(dir.File("l.fdt")).RecordCount(), 400);
}

TEST(PlanCli, RefusesBadInput) {
    // Each body supplies the rest of the request, including its closing brace.
    const std::string head = R"({"analysis": "plan", "output": "x.fdt", )";
    // "A" and "a" count as a repeated name, so names are compared without regard to case. 1000
    // replicates of 1000 levels would make 1000000 plots, over the limit of 100000.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"("design": "latin-square"})", "\"design\" deve ser"},
        {R"("design": "lattice", "blocks_per_replicate": 3, "block_size": 3,
            "whole_plot_factors": [{"name": "A", "levels": 2}]})",
         "não se aplica a látices"},
        {R"("design": "completely-randomized", "block_size": 3,
            "whole_plot_factors": [{"name": "A", "levels": 2}]})",
         "só se aplica a látices"},
        {R"("design": "lattice", "blocks_per_replicate": 3, "block_size": 4})",
         "não pode ser maior que o número de blocos"},
        {R"("design": "randomized-blocks", "whole_plot_factors": [{"name": "A", "levels": 2},
            {"name": "a", "levels": 3}]})",
         "Nomes repetidos dos fatores"},
        {R"("design": "randomized-blocks", "whole_plot_factors": [{"name": "blocos", "levels": 2}]})",
         "campo do plano"},
        {R"("design": "randomized-blocks", "whole_plot_factors": []})",
         "Número total de fatores deve estar entre 1 e 7"},
        {R"("design": "randomized-blocks", "whole_plot_factors": [{"name": "A", "levels": 2.5}]})",
         "\"levels\" deve ser um número inteiro"},
        {R"("design": "randomized-blocks", "seed": -1, "whole_plot_factors": [{"name": "A", "levels": 2}]})",
         "\"seed\" deve ser"},
        {R"("design": "randomized-blocks", "replicates": 1000, "whole_plot_factors": [{"name": "A", "levels": 1000}]})",
         "mais de 100000 parcelas"},
    };
    for (const auto& [body, message] : cases) {
        // A fresh folder for each case lets the check below show that a refused request writes no
        // output file.
        testing_util::TempDir dir;
        const CliRun run = RunJson(dir, head + body);
        EXPECT_EQ(run.status, 2) << body;
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("x.fdt")));
    }
}

} // namespace
} // namespace quenda
