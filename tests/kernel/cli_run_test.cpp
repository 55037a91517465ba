// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "data/table_io.h"
#include "kernel/kernel_density.h"

#include "common/cli_run.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quenda {
namespace {

using testing_util::CliRun;

// Each call writes the JSON as k.json into the folder and runs it with ',' as the second argument,
// so later runs overwrite the earlier file.
CliRun RunJson(const testing_util::TempDir& dir, const std::string& json) {
    return testing_util::RunJsonInFolder(dir, json, ',', "k.json");
}

// Five records. Column x holds 4, 1, 6, 3, 2; nome is a text column; c is the constant 12.9. The
// text and constant columns drive the status-1 cases below.
void WriteFixture(const testing_util::TempDir& dir) {
    DataTable t({{"x", FieldType::Numeric, 0},
                 {"nome", FieldType::Text, 10},
                 {"c", FieldType::Numeric, 0}});
    const double x[] = {4, 1, 6, 3, 2};
    for (int r = 0; r < 5; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, x[r]);
        t.SetText(r, 1, "a");
        t.SetNumber(r, 2, 12.9);
    }
    WriteTableByExtension(t, dir.File("d.csv"));
}

// At 1.4545 with h = 1 only x = 1 and x = 2 lie within distance 1, so the density is 2·0.5/(5·1) =
// 0.2.
TEST(KernelCli, ReportOfEachBandwidthForm) {
    testing_util::TempDir dir;
    WriteFixture(dir);
    // Uniform kernel, h = 1, 11 points: the curve of the golden report.
    CliRun run = RunJson(dir, R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"],
                                  "kernel": "uniform", "bandwidth": 1, "points": 11})");
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the header up to the first blank line is compared: kernel, typed h, n and number of
    // points.
    EXPECT_EQ(run.out.substr(0, run.out.find("\r\n\r\n")),
              "   Kernel estimator  \r\nKernel Uniforme, h = 1 (h digitado), n = 5, 11 pontos");
    EXPECT_NE(run.out.find("\r\n 1.454545454545  0.200000000000 \r\n"), std::string::npos);
    // A rule, the defaults (200 points) and no data in the report. h2 =
    // 1.06 * S * 5^(-1/5) with S = sqrt(sum((x - mean(x))^2) / 5) (R: 1.3217755677453791).
    run = RunJson(
        dir, R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "report": false})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "   Kernel estimator  \r\nKernel Gaussiana, h = 1,32177556774538 (h2), n = 5, 200 pontos"
        "\r\n\r\n\r\n");
}

// Status 2 marks a refused request and status 1 an analysis that ran and failed.
TEST(KernelCli, RefusedInputsAndFailedAnalyses) {
    testing_util::TempDir dir;
    WriteFixture(dir);
    struct Case {
        const char* json;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "kernel": "cosine"})", 2,
         "\"kernel\""},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "bandwidth": "h5"})", 2,
         "\"bandwidth\""},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "bandwidth": 0})", 2,
         kKernelBadH},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "points": 10})", 2,
         kKernelTooFewPoints},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "points": 100001})", 2,
         kKernelTooManyPoints},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x", "c"]})", 2, "\"variables\""},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["y"]})", 2, "não existe"},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "chart": "k.bmp"})", 2,
         ".png ou .svg"},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "seed": 1})", 2,
         "chave desconhecida"},
        // The analysis's own messages go to the process's standard error.
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["nome"]})", 1, ""},
        {R"({"analysis": "kernel", "data": "d.csv", "variables": ["c"]})", 1, ""},
    };
    for (const auto& c : cases) {
        const CliRun run = RunJson(dir, c.json);
        EXPECT_EQ(run.status, c.status) << c.json;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.json << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.json;
    }
}

#ifdef QUENDA_CLI_HAS_CHARTS
// Runs the real binary through the shell with every display variable unset, so chart writing must
// work without a screen.
TEST(KernelCli, ChartWrittenWithoutAScreen) {
    // The real program, with no display at all.
    testing_util::TempDir dir;
    WriteFixture(dir);
    for (const char* name : {"k.svg", "k.png"}) {
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // before the command starts.
        std::ofstream(dir.File("k.json"), std::ios::binary)
            << R"({"analysis": "kernel", "data": "d.csv", "variables": ["x"], "chart": ")" << name
            << R"("})";
        const std::string cmd =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" QUENDA_CLI_PATH "' run '" +
            dir.File("k.json") + "' > '" + dir.File("out.txt") + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        std::ifstream f(dir.File(name), std::ios::binary);
        ASSERT_TRUE(f) << name;
        std::string head(8, '\0');
        f.read(head.data(), 8);
        // The first 8 bytes were already read, so they are put back in front of the rest before
        // searching for the SVG title.
        if (std::string(name).ends_with("svg")) {
            std::stringstream all;
            all << head << f.rdbuf();
            EXPECT_NE(all.str().find("<title>densidade kernel</title>"), std::string::npos);
        } else {
            // The PNG check compares only the fixed 8-byte file signature.
            EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
        }
    }
}
#endif

} // namespace
} // namespace quenda
