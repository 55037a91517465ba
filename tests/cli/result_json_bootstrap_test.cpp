// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for the bootstrap comparisons: schema, the
// same resamples as the report (same seed), and every value printed in it.
#include "result_json_support.h"

#include <gtest/gtest.h>

namespace quenda {
namespace {

class BootstrapJson : public ::testing::TestWithParam<const char*> {};

TEST_P(BootstrapJson, ConformsToTheSchemaAndMatchesTheReport) {
    const auto b = testing_util::RunBothFormats(std::string(QUENDA_TEST_DATA_DIR) +
                                                "/bootstrap/golden/" + GetParam() + ".json");
    ASSERT_EQ(b.textStatus, 0) << b.textErr;
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "bootstrap"), "");
    ASSERT_FALSE(b.json["analyses"].empty());
    EXPECT_EQ(b.json["analyses"][0]["procedure"], GetParam());
    // Not printed as numbers: counts behind the Monte Carlo p-values, the
    // sorted positions of the Scott-Knott partitions, the format version.
    const std::vector<std::string> notPrinted = {
        "format_version", "f_count", "left", "right", "n", "left_out", "means_in_range"};
    for (const auto& path : testing_util::UnprintedValues(b.json, b.text, notPrinted))
        ADD_FAILURE() << path << " is not in the report";
}

INSTANTIATE_TEST_SUITE_P(GoldenCases, BootstrapJson,
                         ::testing::Values("tukey", "snk", "scott-knott", "control"));

} // namespace
} // namespace quenda
