// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "data/table_io.h"
#include "descriptive/descriptive.h"

#include "common/cli_run.h"
#include "common/temp_dir.h"
#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenda {
namespace {

// Bloco (text), Prod (sample30.txt), Dose (numeric).
DataTable FieldTable() {
    // Bloco cycles III, I, II with the record index modulo 3, and Dose cycles 0, 0.5, 1, 1.5 with
    // the index modulo 4. Dose therefore has four levels for the "by" run.
    const auto y = testdata::ReadSample("sample30.txt");
    DataTable t({{"Bloco", FieldType::Text, 30},
                 {"Prod", FieldType::Numeric, 0},
                 {"Dose", FieldType::Numeric, 0}});
    for (size_t i = 0; i < y.size(); ++i) {
        const int r = static_cast<int>(i);
        t.AppendRecord();
        t.SetText(r, 0, i % 3 == 0 ? "III" : (i % 3 == 1 ? "I" : "II"));
        t.SetNumber(r, 1, static_cast<double>(y[i]));
        t.SetNumber(r, 2, 0.5 * static_cast<double>(i % 4));
    }
    return t;
}

using testing_util::CliRun;

// The ',' given here is the decimal separator the run uses. The library-side options below set the
// same separator so that both outputs can be compared byte for byte.
CliRun RunJson(const testing_util::TempDir& dir, const std::string& json) {
    return testing_util::RunJsonInFolder(dir, json, ',', "analise.json");
}

TEST(DescriptiveCli, WritesTheSameReportAsTheLibrary) {
    testing_util::TempDir dir;
    const DataTable t = FieldTable();
    WriteTableByExtension(t, dir.File("dados.fdt"));
    // The JSON names fields by their names, while DescriptiveOptions below uses field indices.
    const CliRun run = RunJson(dir, R"({"analysis": "descriptive", "data": "dados.fdt",
        "variables": ["Prod", "Bloco"], "decimals": 6, "alpha": 0.01,
        "percentiles": {"method": 4, "step": 2.5}, "normality": true,
        "mean_test": {"m0": 50, "t": true, "sign": true, "wilcoxon": true, "alternative": "less"},
        "frequencies": {"method": "manual", "classes": 6, "normal": true}, "by": "Dose"})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    DescriptiveOptions o;
    // ["Prod", "Bloco"] becomes the indices {1, 0}, in the order listed.
    o.variables = {1, 0};
    o.decimals = 6;
    o.alpha = 0.01L;
    o.percentiles = true;
    // "method": 4 is expected to map to PercentileMethod::WeightedN1p. A step of 2.5 is expected
    // to map to 40, which is 100 / 2.5.
    o.percentile = {PercentileMethod::WeightedN1p, 40};
    o.normality = true;
    o.meanTests = true;
    o.meanTest = {50, true, true, true, Alternative::Less};
    o.frequencyTable = true;
    o.frequency = {ClassRule::Manual, 6, true};
    // "by": "Dose" becomes a by-variable scope on field index 2.
    o.scope = SampleScope::ByVariable;
    o.groupField = 2;
    o.decimalSeparator = ',';
    ScriptedPrompter prompter;
    // An unscripted prompter suffices because this run is expected to raise no prompts.
    const std::string expected = RenderDescriptive(RunDescriptive(t, o, prompter));
    EXPECT_EQ(run.out, expected);
    // The Dose level 1.5 is printed with the comma separator.
    EXPECT_NE(run.out.find("Nível: 1,5\r\n"), std::string::npos);
}

TEST(DescriptiveCli, SelectedObservations) {
    testing_util::TempDir dir;
    WriteTableByExtension(FieldTable(), dir.File("dados.fdt"));
    // "observations": [3, 7] selects records 3 through 7 inclusive, so n is 5.
    const CliRun run = RunJson(
        dir,
        R"({"analysis": "descriptive", "data": "dados.fdt", "variables": ["Prod"], "observations": [3, 7]})");
    ASSERT_EQ(run.status, 0) << run.err;
    // The "n:" label is padded to 30 and followed by a blank. The count is right-aligned in 30,
    // which gives 29 spaces before the single digit.
    EXPECT_NE(run.out.find("n:                             " + std::string(29, ' ') + "5\r\n"),
              std::string::npos);
}

TEST(DescriptiveCli, BadKeysAndValuesAreClearErrors) {
    testing_util::TempDir dir;
    WriteTableByExtension(FieldTable(), dir.File("dados.fdt"));
    const std::string head =
        R"({"analysis": "descriptive", "data": "dados.fdt", "variables": ["Prod"], )";
    const struct {
        std::string json;
        const char* message;
    } cases[] = {
        {head + R"("decimal": 3})", "chave desconhecida \"decimal\""},
        {head + R"("decimals": 25})", "\"decimals\" deve ser de 0 a 19"},
        {head + R"("alpha": 0.7})", "\"alpha\" deve estar entre 0 e 0.5"},
        {head + R"("percentiles": {"method": 6}})", "method deve ser de 1 a 5"},
        {head + R"("percentiles": {"step": 3}})", "step deve ser 5, 2.5 ou 1"},
        {head + R"("mean_test": {"alternative": "bigger"}})", "alternative deve ser"},
        {head + R"("mean_test": {"m0": "zero"}})", "m0 deve ser um número"},
        {head + R"("frequencies": {"method": "manual"}})", "a chave \"classes\" é obrigatória"},
        {head + R"("frequencies": {"method": "manual", "classes": 1}})",
         "classes deve ser maior que 1"},
        {head + R"("frequencies": {"method": "sturges"}})", "method deve ser"},
        {head + R"("by": "Nada"})", "campo \"Nada\" não existe"},
        {head + R"("by": "Bloco", "observations": [1, 2]})", "não podem ser usados juntos"},
        {head + R"("observations": [1]})", "\"observations\" deve ser [primeira, última]"},
        {head + R"("normality": 1})", "\"normality\" deve ser true ou false"},
        {R"({"analysis": "descriptive", "data": "dados.fdt", "variables": ["Prd"]})",
         "campo \"Prd\" não existe"},
        {R"({"analysis": "descriptive", "data": "nada.fdt", "variables": ["Prod"]})",
         "não encontrado"},
        {R"({"analysis": "descriptive", "data": "dados.fdt"})",
         "a chave \"variables\" é obrigatória"},
    };
    // Every bad key or value must end with exit status 2, the expected message on stderr and
    // nothing on stdout.
    for (const auto& c : cases) {
        const CliRun run = RunJson(dir, c.json);
        EXPECT_EQ(run.status, 2) << c.json;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.json << "\n" << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace quenda
