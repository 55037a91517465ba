// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for an experimental plan: schema, the same
// draw as the field book (same seed), and the records of the saved table.
#include "result_json_support.h"

#include "common/temp_dir.h"
#include "data/table_io.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenda {
namespace {

TEST(PlanJson, ConformsToTheSchemaAndHoldsTheSavedPlan) {
    testing_util::TempDir dir;
    std::ofstream(dir.File("a.json")) << R"({"analysis": "plan", "design": "randomized-blocks",
        "output": "plano.fdt", "overwrite": true, "replicates": 3, "first_plot": 101, "seed": 12345,
        "whole_plot_factors": [{"name": "DOSE", "levels": 3}],
        "subplot_factors": [{"name": "EPOCA", "levels": 2}]})";
    const auto b = testing_util::RunBothFormats(dir.File("a.json"));
    ASSERT_EQ(b.textStatus, 0) << b.textErr;
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "plan"), "");
    EXPECT_EQ(b.json["seed"], 12345);
    EXPECT_NE(b.text.find("12345"), std::string::npos);
    // The JSON run saved the plan last: its records are the file's.
    const DataTable saved = ReadTableByExtension(dir.File("plano.fdt"));
    ASSERT_EQ(b.json["fields"].size(), static_cast<size_t>(saved.FieldCount()));
    ASSERT_EQ(b.json["records"].size(), static_cast<size_t>(saved.RecordCount()));
    EXPECT_EQ(saved.RecordCount(), 18);
    for (int r = 0; r < saved.RecordCount(); ++r)
        for (int c = 0; c < saved.FieldCount(); ++c) {
            const auto& v = b.json["records"][static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (saved.Field(c).IsText())
                EXPECT_EQ(v.get<std::string>(), saved.Text(r, c));
            else
                EXPECT_EQ(v.get<double>(), saved.Number(r, c));
        }
    EXPECT_EQ(b.json["records"][0][0], 101);
}

} // namespace
} // namespace quenda
