// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "core/report_format.h"
#include "data/table_io.h"
#include "normality/swilk_tools.h"

#include "common/cli_run.h"
#include "common/temp_dir.h"
#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace quenda {
namespace {

using testing_util::CliRun;

// Every request in this file is written as sw.json in the test folder and run with '.' passed to
// the shared helper.
CliRun RunJson(const testing_util::TempDir& dir, const std::string& json) {
    return testing_util::RunJsonInFolder(dir, json, '.', "sw.json");
}

TEST(ShapiroWilkCli, ThreeTools) {
    testing_util::TempDir dir;
    const auto y = testdata::ReadSample("swilk_n50.txt");
    // A numeric field and a text field; only the numeric one is filled, from the 50-value
    // reference sample.
    DataTable t({{"Peso", FieldType::Numeric, 0}, {"Nome", FieldType::Text, 30}});
    for (size_t i = 0; i < y.size(); ++i) {
        t.AppendRecord();
        t.SetNumber(static_cast<int>(i), 0, static_cast<double>(y[i]));
    }
    WriteTableByExtension(t, dir.File("pesos.fdt"));

    // The text variable Nome is named first, yet the output must match a direct run on field 0
    // alone, so the command skips it.
    CliRun run = RunJson(dir, R"({"analysis": "shapiro-wilk", "tool": "sample", "data": "pesos.fdt",
                                  "variables": ["Nome", "Peso"]})");
    ASSERT_EQ(run.status, 0) << run.err;
    ScriptedPrompter prompter;
    EXPECT_EQ(run.out, RenderSwilkSample(RunSwilkSample(t, {{0}}, prompter)));
    // R 4.2.2: shapiro.test gives W = 0.97721097881118968, p = 0.44125696318775148.
    EXPECT_NE(run.out.find(PadRight("Peso", 31) + "       50 0.9772109788112 0.4412570\r\n"),
              std::string::npos);

    // n = 4 yields two coefficients, a(1) and a(2).
    run = RunJson(dir, R"({"analysis": "shapiro-wilk", "tool": "coefficients", "n": 4})");
    ASSERT_EQ(run.status, 0) << run.err;
    // R: Royston's formulas give a(1) = 0.687264285908471, a(2) = 0.16633641006923106.
    EXPECT_NE(
        run.out.find("           1        0.687264286\r\n           2        0.166336410\r\n"),
        std::string::npos);

    // The probability tool, fed the sample's W, must reproduce the same p as the sample tool.
    run = RunJson(
        dir,
        R"({"analysis": "shapiro-wilk", "tool": "probability", "n": 50, "w": 0.97721097881118968})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("       50 0.9772109788112 0.4412570\r\n"), std::string::npos);

    // Messages of the analysis go to standard error.
    std::ostringstream messages;
    // cerr is pointed at a local buffer and restored right after the run, before any ASSERT could
    // return early and leave cerr on a destroyed stream.
    auto* old = std::cerr.rdbuf(messages.rdbuf());
    run = RunJson(dir,
                  R"({"analysis": "shapiro-wilk", "tool": "probability", "n": 6000, "w": 0.999})");
    std::cerr.rdbuf(old);
    // n = 6000 draws a warning, not a failure: the status stays 0.
    ASSERT_EQ(run.status, 0);
    // The warning is the only text on standard error, and it ends in a single newline.
    EXPECT_EQ(messages.str(), std::string(kSwilkLargeNMessage) + "\n");
}

TEST(ShapiroWilkCli, BadInput) {
    testing_util::TempDir dir;
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"analysis": "shapiro-wilk", "tool": "probability", "n": 10, "w": 1.5})",
         kSwilkWOutOfRange},
        {R"({"analysis": "shapiro-wilk", "tool": "probability", "n": 10})",
         "\"w\" deve ser um número"},
        {R"({"analysis": "shapiro-wilk", "tool": "coefficients", "n": 2.5})",
         "\"n\" deve ser um número inteiro"},
        {R"({"analysis": "shapiro-wilk", "tool": "coefficients", "n": 2000000})",
         kSwilkCoefficientNTooLarge},
        {R"({"analysis": "shapiro-wilk", "tool": "coefficients", "n": 10, "w": 1})",
         "chave desconhecida \"w\""},
        {R"({"analysis": "shapiro-wilk", "tool": "table"})", "\"tool\" deve ser"},
        {R"({"analysis": "shapiro-wilk", "tool": "sample", "data": "x.fdt", "variables": []})",
         "\"variables\""},
    };
    for (const auto& c : cases) {
        const CliRun run = RunJson(dir, c.json);
        // Each bad request exits with status 2 and has its message somewhere in standard error.
        EXPECT_EQ(run.status, 2) << c.json;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.json << "\n" << run.err;
    }
}

} // namespace
} // namespace quenda
