// SPDX-License-Identifier: GPL-3.0-or-later
//
// Whole reports through quenda-cli run (which writes exactly what the windows
// write), compared byte for byte with reviewed golden files; the command
// line's refusals.
#include "cli/commands.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace quenda {
namespace {

// QUENDA_TEST_DATA_DIR comes from the build, so the golden files are found regardless of the
// working directory.
std::string Golden(const std::string& name) {
    return std::string(QUENDA_TEST_DATA_DIR) + "/inference/golden/" + name;
}

// Opened in binary so that CRLF line ends reach the comparison unchanged. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Equal texts return at once. Otherwise it reports the first differing line instead of dumping
// both whole reports.
void ExpectSameText(const std::string& got, const std::string& want) {
    if (got == want) return;
    std::istringstream g(got), w(want);
    std::string gl, wl;
    for (int line = 1;; ++line) {
        // getline drops the '\n' but keeps any '\r', so a CRLF versus LF mismatch still shows up
        // as a differing line.
        const bool gm = static_cast<bool>(std::getline(g, gl));
        const bool wm = static_cast<bool>(std::getline(w, wl));
        if (!gm && !wm) break;
        if (gm != wm || gl != wl) {
            ADD_FAILURE() << "first difference at line " << line << "\n got: " << gl
                          << "\nwant: " << wl;
            return;
        }
    }
    // Reached when every line compared equal, for example when only a trailing newline is present
    // in one text and absent in the other.
    ADD_FAILURE() << "texts differ in line ends";
}

// The parameter is a file stem: <stem>.json is run and <stem>_report.txt is the expected output.
class InferenceGolden : public testing::TestWithParam<const char*> {};

TEST_P(InferenceGolden, ReportMatches) {
    const std::string name = GetParam();
    std::ostringstream out, err;
    // A nonzero status fails at once and prints the CLI's standard error.
    ASSERT_EQ(cli::Run(Golden(name + ".json"), '.', out, err), 0) << err.str();
    ExpectSameText(out.str(), ReadFile(Golden(name + "_report.txt")));
}

INSTANTIATE_TEST_SUITE_P(Reports, InferenceGolden,
                         testing::Values("est_mean", "est_proportion", "est_variance", "est_sd",
                                         "est_cv", "est_mean_difference", "est_columns",
                                         "est_columns_difference", "test_mean", "test_proportion",
                                         "test_variance", "test_mean_difference"));

// Runs a JSON text given inline.
int RunInline(const std::string& json, std::string& out, std::string& err) {
    const testing_util::TempDir dir;
    const std::string path = dir.File("case.json");
    {
        std::ofstream f(path, std::ios::binary);
        f << json;
    }
    std::ostringstream o, e;
    const int status = cli::Run(path, '.', o, e);
    out = o.str();
    err = e.str();
    return status;
}

// Every refusal must exit with status 2, leave standard output empty and carry a fragment of the
// Portuguese message on standard error.
TEST(InferenceCli, RefusesUnknownKeysAndReportsInvalidValues) {
    struct Case {
        const char* json;
        int status;
        const char* errorPart;
    } cases[] = {
        {R"({"analysis": "estimation", "parameter": "mean", "summary": {"mean": 1, "n": 5, "variance": 1}, "x": 1})",
         2, "chave desconhecida \"x\""},
        {R"({"analysis": "estimation", "parameter": "mean", "summary": {"mean": 1, "n": 5, "var": 1}})",
         2, "chave desconhecida \"var\""},
        {R"({"analysis": "estimation", "parameter": "median", "summary": {}})", 2,
         "\"parameter\" deve ser"},
        {R"({"analysis": "estimation", "parameter": "mean", "summary": {"mean": 1, "n": 1, "variance": 1}})",
         2, "Valor inválido para o tamanho da amostra"},
        {R"({"analysis": "estimation", "parameter": "proportion", "summary": {"successes": 3, "n": 20}, "alpha": 0})",
         2, "Valores inválidos de y e/ou n e/ou nível de significância!"},
        {R"({"analysis": "hypothesis-test", "parameter": "mean", "summary": {"mean": 1, "n": 5, "variance": 1}})",
         2, "\"h0\""},
        {R"({"analysis": "hypothesis-test", "parameter": "variance", "summary": {"variance": -1, "n": 5}, "h0": 1})",
         2, "Valores inválidos da variância, n..."},
        {R"({"analysis": "estimation", "data": "ensaio.csv", "variables": ["Prod"], "class": "Trat"})",
         2, "\"class\" só vale"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunInline(c.json, out, err), c.status) << c.json;
        EXPECT_NE(err.find(c.errorPart), std::string::npos) << c.json << "\n" << err;
        EXPECT_EQ(out, "") << c.json;
    }
}

// A message for one variable gives status 1 while the output still lists each variable's header. A
// bad alpha gives status 2 and stops the whole run.
TEST(InferenceCli, AVariableWithAMessageFailsTheRunButTheOthersAreReported) {
    const std::string data = std::string(QUENDA_TEST_DATA_DIR) + "/inference/ensaio.csv";
    std::string out, err;
    EXPECT_EQ(RunInline(R"({"analysis": "estimation", "data": ")" + data +
                            R"(", "variables": ["Nome", "Prod"]})",
                        out, err),
              1);
    // The Nome header is followed directly by the Prod header, so Nome's section holds no results.
    EXPECT_NE(out.find("Variável  Nome\r\nVariável  Prod\r\n"), std::string::npos) << out;
    EXPECT_EQ(RunInline(R"({"analysis": "estimation", "data": ")" + data +
                            R"(", "variables": ["Prod"], "alpha": 1})",
                        out, err),
              2);
    EXPECT_NE(err.find("Valor inválido para o nível de significância"), std::string::npos) << err;
}

} // namespace
} // namespace quenda
