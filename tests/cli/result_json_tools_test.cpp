// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for the Shapiro-Wilk tools and the kernel
// density: schema, and the numbers of the printed report.
#include "result_json_support.h"

#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenda {
namespace {

using testing_util::NumbersIn;
using testing_util::PrintedAs;
using testing_util::ReportCursor;
using Json = nlohmann::ordered_json;

// Each test writes its analysis to a.json in its own folder; failures are EXPECTs, so the results
// are still returned, and `json` is null when the JSON run failed.
class ToolsJson : public ::testing::Test {
protected:
    testing_util::BothFormats Run(const std::string& json) {
        std::ofstream(dir_.File("a.json")) << json;
        auto b = testing_util::RunBothFormats(dir_.File("a.json"));
        EXPECT_EQ(b.textStatus, 0) << b.textErr;
        EXPECT_EQ(b.jsonStatus, 0) << b.jsonErr;
        EXPECT_EQ(b.jsonErr, b.textErr);
        EXPECT_EQ(b.jsonText.find("nan"), std::string::npos);
        return b;
    }
    testing_util::TempDir dir_;
};

TEST_F(ToolsJson, ShapiroWilkSample) {
    // A has seven values, CONST is constant and DOIS has only two values, which gives a normal
    // sample, an equal-values case and a too-few case.
    std::ofstream(dir_.File("d.csv")) << "A;CONST;DOIS\n2.1;5;1\n3.4;5;2\n1.9;5;\n5.6;5;\n"
                                         "4.4;5;\n3.3;5;\n2.8;5;\n";
    const auto b = Run(R"({"analysis": "shapiro-wilk", "tool": "sample", "data": "d.csv",
                           "variables": ["A", "CONST", "DOIS"]})");
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "shapiro-wilk"), "");
    const Json& s = b.json["samples"];
    ASSERT_EQ(s.size(), 3u);
    ReportCursor report(b.text);
    // On A's row, from column 39, the second and third numbers are W and its probability.
    const auto a = NumbersIn(report.Next("A ").substr(39));
    EXPECT_EQ(s[0]["n"], 7);
    EXPECT_TRUE(PrintedAs(s[0]["w"], a.at(1)));
    EXPECT_TRUE(PrintedAs(s[0]["p"], a.at(2)));
    // The report prints W = 1 and Pr<W = 1 where there is no test.
    EXPECT_TRUE(s[1]["w"].is_null());
    // Each null value comes with its reason under "undefined", keyed by the same name.
    EXPECT_EQ(s[1]["undefined"]["w"], "all values are equal");
    EXPECT_TRUE(s[2]["p"].is_null());
    EXPECT_EQ(s[2]["undefined"]["p"], "fewer than 3 observations");
}

TEST_F(ToolsJson, ShapiroWilkCoefficientsAndProbability) {
    auto b = Run(R"({"analysis": "shapiro-wilk", "tool": "coefficients", "n": 20})");
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "shapiro-wilk"), "");
    // The test expects n/2 = 10 coefficients for n = 20.
    ASSERT_EQ(b.json["a"].size(), 10u);
    // AS R94 (Royston 1995), n = 20: a(1) = 0.4734 to four decimals.
    EXPECT_NEAR(b.json["a"][0].get<double>(), 0.4734, 5e-5);
    // The report's numbers, in order, end with the coefficients.
    const auto numbers = NumbersIn(b.text);
    // The last 20 numbers form ten pairs, and each coefficient is the second of its pair: i = 0
    // reads numbers[size - 19], and i = 9 reads the very last.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_TRUE(PrintedAs(b.json["a"][i], numbers[numbers.size() - 20 + 2 * i + 1]));

    // The probability is the last number of its report.
    b = Run(R"({"analysis": "shapiro-wilk", "tool": "probability", "n": 20, "w": 0.91})");
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "shapiro-wilk"), "");
    EXPECT_EQ(b.json["n"], 20);
    EXPECT_TRUE(PrintedAs(b.json["p"], NumbersIn(b.text).back()));
}

TEST_F(ToolsJson, KernelDensity) {
    // Copies the data file into the temporary folder so that "d.csv" resolves beside a.json.
    std::ofstream(dir_.File("d.csv"))
        << std::ifstream(std::string(QUENDA_TEST_DATA_DIR) + "/kernel/faithful_eruptions.csv")
               .rdbuf();
    const auto b = Run(R"({"analysis": "kernel", "data": "d.csv", "variables": ["eruptions"],
                           "kernel": "epanechnikov", "bandwidth": "h2", "points": 50})");
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "kernel"), "");
    EXPECT_EQ(b.json["kernel"], "epanechnikov");
    EXPECT_EQ(b.json["bandwidth_rule"], "h2");
    EXPECT_EQ(b.json["n"], 272);
    ReportCursor report(b.text);
    const std::string title = report.Next("Kernel ");
    // The bandwidth is the first number after "h = " in the title line.
    EXPECT_TRUE(PrintedAs(b.json["h"], NumbersIn(title.substr(title.find("h = "))).at(0)));
    report.Next("Dados originais");
    // Each data value's line is followed by one more line, which is skipped.
    for (const auto& x : b.json["data"]) {
        EXPECT_TRUE(PrintedAs(x, NumbersIn(report.Following()).at(0)));
        report.Following();
    }
    report.Next("Density kernel estimator");
    const Json& curve = b.json["curve"];
    ASSERT_EQ(curve["x"].size(), 50u);
    // There is one line per point, x then density, as "points": 50 asks, and each is followed by a
    // skipped line.
    for (size_t i = 0; i < 50; ++i) {
        const auto n = NumbersIn(report.Following());
        report.Following();
        EXPECT_TRUE(PrintedAs(curve["x"][i], n.at(0)));
        EXPECT_TRUE(PrintedAs(curve["density"][i], n.at(1)));
    }
}

} // namespace
} // namespace quenda
