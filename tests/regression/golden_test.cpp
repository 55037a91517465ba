// SPDX-License-Identifier: GPL-3.0-or-later
//
// Golden reports of quenda-cli run for the regression (every print option)
// and for each selection method, and the handlers' input errors. The
// figures in these reports are checked against R in regression_test.cpp;
// the goldens pin the layout.
#include "cli/commands.h"
#include "common/golden_text.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quenda {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RegressionGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(RegressionGolden, ReportIsUnchanged) {
    const std::string base = std::string(QUENDA_TEST_DATA_DIR) + "/regression/golden/" + GetParam();
    std::ostringstream out, err;
    ASSERT_EQ(cli::Run(base + ".json", '.', out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(testing_util::GoldenDifference(out.str(), Slurp(base + ".txt"),
                                             testing_util::kLongDoubleGolden),
              "");
}

INSTANTIATE_TEST_SUITE_P(Reports, RegressionGolden,
                         ::testing::Values("trees_full", "stackloss_backward", "stackloss_forward",
                                           "stackloss_stepwise"));

TEST(RegressionCli, BadInputIsRefused) {
    testing_util::TempDir dir;
    const std::string data = std::string(QUENDA_TEST_DATA_DIR) + "/regression/stackloss.csv";
    const struct {
        std::string json;
        int rc;
        const char* message;
    } cases[] = {
        {R"("analysis": "regression", "model": ["air"], "responses": [{"name": "y"}], "print": ["xx"])",
         2, "\"print\" deve ser \"type1\""},
        {R"("analysis": "regression", "model": ["air"], "responses": [{"name": "nada"}])", 2,
         "não existe"},
        {R"("analysis": "regression", "model": ["air"], "responses": [])", 2, "\"responses\""},
        {R"("analysis": "regression", "model": ["air"], "responses": [{"name": "y"}], "alpha": 1)",
         2, "chave desconhecida"},
        {R"("analysis": "model-selection", "model": ["air"], "responses": [{"name": "y"}], "method": "all")",
         2, "\"method\""},
        {R"("analysis": "model-selection", "model": ["air"], "responses": [{"name": "y"}], "method": "forward",
            "alpha_enter": "0;05")",
         1, nullptr},
        {R"("analysis": "regression", "model": ["air+"], "responses": [{"name": "y"}])", 1,
         nullptr},
    };
    for (const auto& c : cases) {
        const auto path = dir.Path() / "r.json";
        std::ofstream(path, std::ios::binary) << "{\"data\": \"" << data << "\", " << c.json << "}";
        std::ostringstream out, err;
        EXPECT_EQ(cli::Run(path.string(), '.', out, err), c.rc) << c.json;
        // Refusals of the analysis itself (exit 1) are the dialogs' messages,
        // written by the prompter to standard error.
        if (c.message) {
            EXPECT_NE(err.str().find(c.message), std::string::npos) << c.json << "\n" << err.str();
        }
        EXPECT_EQ(out.str(), "");
    }
}

} // namespace
} // namespace quenda
