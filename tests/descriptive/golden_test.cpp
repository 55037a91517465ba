// SPDX-License-Identifier: GPL-3.0-or-later
//
// Whole reports compared with reviewed golden files (common/golden_text.h): a
// by-variable run with every option (through quenda-cli run, which writes
// exactly what the dialog's run writes) and the typed-sample report. The
// figures inside are checked against R by the other tests; these files hold
// the layout.
#include "cli/commands.h"
#include "descriptive/typed_sample.h"

#include "common/golden_text.h"
#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace quenda {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text exact; a number printed with 17 or more digits within kLongDoubleGolden.
void ExpectSameText(const std::string& got, const std::string& want) {
    EXPECT_EQ(testing_util::GoldenDifference(got, want, testing_util::kLongDoubleGolden), "");
}

TEST(GoldenReports, FullRunWithEveryOption) {
    std::ostringstream out, err;
    const int status = cli::Run(testdata::DataPath("golden_full.json"), '.', out, err);
    ASSERT_EQ(status, 0) << err.str();
    ExpectSameText(out.str(), ReadFile(testdata::DataPath("golden_full_report.txt")));
}

TEST(GoldenReports, TypedSample) {
    ScriptedPrompter prompter;
    const auto r = AnalyzeTypedSample(
        {"12.5", "14", "9.5", "11", "16", "13", "10.5", "12", "15.25", "-3"}, prompter);
    ASSERT_TRUE(r);
    ExpectSameText(RenderTypedSample(*r), ReadFile(testdata::DataPath("golden_typed_report.txt")));
}

} // namespace
} // namespace quenda
