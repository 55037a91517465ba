// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for the confidence intervals and the
// hypothesis tests: schema, and every value printed in the report.
#include "result_json_support.h"

#include <gtest/gtest.h>

namespace quenda {
namespace {

class InferenceJson : public ::testing::TestWithParam<const char*> {};

TEST_P(InferenceJson, ConformsToTheSchemaAndMatchesTheReport) {
    const std::string name = GetParam();
    const auto b = testing_util::RunBothFormats(std::string(QUENDA_TEST_DATA_DIR) +
                                                "/inference/golden/" + name + ".json");
    ASSERT_EQ(b.jsonStatus, b.textStatus) << b.jsonErr;
    EXPECT_EQ(b.jsonErr, b.textErr);
    const std::string analysis = name.rfind("est_", 0) == 0 ? "estimation" : "hypothesis-test";
    EXPECT_EQ(b.json["analysis"], analysis);
    EXPECT_EQ(testing_util::SchemaViolations(b.json, analysis), "");
    // Not printed as numbers: the level as a confidence in per cent, the
    // counts and degrees of freedom the report states in words or not at all.
    const std::vector<std::string> notPrinted = {"format_version", "alpha", "df", "n", "skipped"};
    for (const auto& path : testing_util::UnprintedValues(b.json, b.text, notPrinted))
        ADD_FAILURE() << path << " is not in the report";
    EXPECT_EQ(b.jsonText.find("nan"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(GoldenCases, InferenceJson,
                         ::testing::Values("est_columns", "est_columns_difference", "est_cv",
                                           "est_mean", "est_mean_difference", "est_proportion",
                                           "est_sd", "est_variance", "test_mean",
                                           "test_mean_difference", "test_proportion",
                                           "test_variance"));

} // namespace
} // namespace quenda
