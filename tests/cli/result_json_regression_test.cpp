// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for the multiple regression and the model
// selection: schema, and every table's numbers against the printed report.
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

// Builds the path of a golden analysis file from its name: "trees_full" becomes
// QUENDA_TEST_DATA_DIR + "/regression/golden/trees_full.json".
std::string Golden(const std::string& name) {
    return std::string(QUENDA_TEST_DATA_DIR) + "/regression/golden/" + name + ".json";
}

// `values` against the numbers of the line after `skip` characters; a null
// value must be printed as "n.d.".
void ExpectRow(const std::string& line, size_t skip, const std::vector<Json>& values) {
    // std::min keeps substr from throwing when the line is shorter than `skip`; the rest is then
    // empty and holds no numbers.
    const std::string rest = line.substr(std::min(skip, line.size()));
    const auto n = NumbersIn(rest);
    size_t k = 0;
    for (const Json& v : values) {
        // A null takes up no printed number, because "n.d." has no digits and NumbersIn skips it,
        // so `k` counts only the non-null values.
        if (v.is_null()) continue;
        ASSERT_LT(k, n.size()) << line;
        EXPECT_TRUE(PrintedAs(v, n[k++])) << line;
    }
    // This also fails a line that prints more numbers than there are non-null values.
    EXPECT_EQ(k, n.size()) << line;
}

void CheckTermRows(ReportCursor& report, const char* title, const Json& rows) {
    report.Next(title);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& r = rows[i];
        // The three characters from column 16 hold the term's number, which must equal its 1-based
        // position in `rows`; the values start at column 20.
        const std::string line = report.Next("b              (");
        EXPECT_EQ(std::stoi(NumbersIn(line.substr(16, 3)).at(0)), static_cast<int>(i + 1));
        // A term without degrees of freedom prints its SS as the mean square.
        ExpectRow(line, 20,
                  {r["df"], r["ss"], r["ms"].is_null() ? r["ss"] : r["ms"], r["f"], r["p"]});
    }
}

void CheckFit(ReportCursor& report, const Json& f) {
    report.Next("Variável analisada: " + f["response"].get<std::string>());
    const Json& a = f["anova"];
    const Json& m = a["model"];
    ExpectRow(report.Next("Modelo "), 20,
              {m["df"], m["ss"], m["ms"].is_null() ? Json(0.0) : m["ms"], m["f"], m["p"]});
    ExpectRow(report.Next("Erro "), 20, {a["error"]["df"], a["error"]["ss"], a["error"]["ms"]});
    ExpectRow(report.Next("Total corrigido "), 20, {a["total"]["df"], a["total"]["ss"]});
    ExpectRow(report.Next("Média "), 5, {f["mean"], f["root_mse"]});
    // One line carries both R² values: the first part is read after the four characters of "R^2 ",
    // so the 2 of the label is not taken as a number, and the adjusted value after the
    // 12-character "R^2 ajustado".
    const std::string r2 = report.Next("R^2 ");
    const size_t adjusted = r2.find("R^2 ajustado");
    ExpectRow(r2.substr(0, adjusted), 4, {f["r2"]});
    ExpectRow(r2, adjusted + 12, {f["adjusted_r2"]});
    ExpectRow(report.Next("C.V.(%) "), 8, {f["cv_percent"]});
    // The sequential and partial tables are looked for only when the JSON has them, and in this
    // order, since the cursor never goes back.
    if (f.contains("type1")) CheckTermRows(report, "Análise de variância seqüencial", f["type1"]);
    if (f.contains("type2")) CheckTermRows(report, "Análise de variância parcial", f["type2"]);
    for (const auto& p : f["parameters"]) {
        const std::string line = report.Next("b      (");
        ExpectRow(line, 12, {p["df"], p["estimate"], p["se"], p["t"], p["p"]});
    }
}

// ReportCursor only moves forward, so the blocks are checked in the report's order: fit, partial
// R², X'X and its inverse, predictions, then standardized estimates.
TEST(RegressionJson, ConformsToTheSchemaAndMatchesTheReport) {
    const auto b = testing_util::RunBothFormats(Golden("trees_full"));
    ASSERT_EQ(b.textStatus, 0) << b.textErr;
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "regression"), "");
    ReportCursor report(b.text);
    ASSERT_EQ(b.json["responses"].size(), 1u);
    const Json& f = b.json["responses"][0];
    CheckFit(report, f);
    for (const auto& r : f["partial_r2"])
        ExpectRow(report.Next("b     ("), 11,
                  {r["partial_type1"], r["semipartial_type1"], r["partial_type2"],
                   r["semipartial_type2"]});
    for (const char* key : {"xtx", "xtx_inverse"})
        for (size_t i = 0; i < f[key].size(); ++i) {
            // Matrix rows are labelled with padding: i = 3 looks for "b 3 " and i = 12 for "b12 ";
            // both labels are three characters, hence the skip of 3.
            const std::string line = report.Next((i < 10 ? "b " : "b") + std::to_string(i) + " ");
            ExpectRow(line, 3, f[key][i].get<std::vector<Json>>());
        }
    ASSERT_EQ(f["predictions"].size(), 31u);
    // Past the header, the separator and the blank line, the prediction rows are read one after
    // another without searching, so they must be contiguous.
    report.Next("Obs    Valor observado");
    report.Following(); // separator
    report.Following(); // blank line
    for (const auto& p : f["predictions"])
        ExpectRow(report.Following(), 0,
                  {p["record"], p["observed"], p["predicted"], p["se_predicted"], p["residual"]});
    report.Next("Obs        o valor predito");
    report.Following();
    for (const auto& p : f["predictions"])
        ExpectRow(report.Following(), 4,
                  {p["lower95"], p["upper95"], p["se_residual"], p["studentized_residual"]});
    // The loop starts at parameter 1; parameter 0 has no standardized row checked here.
    for (size_t i = 1; i < f["parameters"].size(); ++i)
        ExpectRow(report.Next("b      ("), 12,
                  {f["parameters"][i]["df"], f["parameters"][i]["standardized"]});
}

class ModelSelectionJson : public ::testing::TestWithParam<const char*> {};

TEST_P(ModelSelectionJson, ConformsToTheSchemaAndMatchesTheReport) {
    const auto b = testing_util::RunBothFormats(Golden(GetParam()));
    ASSERT_EQ(b.textStatus, 0) << b.textErr;
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "model-selection"), "");
    ReportCursor report(b.text);
    int models = 0;
    // Model events get the full fit check; step events are matched only by their "Passo N" header
    // and, when a term is named, by the next line starting with "Variável " and that term.
    for (const auto& e : b.json["events"]) {
        if (e["event"] == "model") {
            CheckFit(report, e["model"]);
            ++models;
        } else if (e.contains("step")) {
            report.Next("Passo " + std::to_string(e["step"].get<int>()));
            if (e.contains("term")) {
                const std::string line = report.Following();
                EXPECT_EQ(line.rfind("Variável " + e["term"].get<std::string>(), 0), 0u) << line;
            }
        }
    }
    // A run that emits only step events fails here.
    EXPECT_GE(models, 1);
}

INSTANTIATE_TEST_SUITE_P(GoldenSelections, ModelSelectionJson,
                         ::testing::Values("stackloss_backward", "stackloss_forward",
                                           "stackloss_stepwise"));

// A model with as many parameters as records: no error degrees of freedom,
// so every test is null with its reason (the report's "n.d.").
TEST(RegressionJson, NoErrorDegreesOfFreedomGivesNullsWithReasons) {
    testing_util::TempDir dir;
    // Two records and the parameters for an intercept and X leave 0 error degrees of freedom; the
    // line through (1,2) and (2,5) has slope (5-2)/(2-1) = 3 and fits exactly, so R² is 1.
    std::ofstream(dir.File("d.csv")) << "X;Y\n1;2\n2;5\n";
    std::ofstream(dir.File("a.json")) << R"({"analysis": "regression", "data": "d.csv",
        "model": ["X"], "responses": [{"name": "Y"}], "print": ["type1", "predicted"]})";
    const auto b = testing_util::RunBothFormats(dir.File("a.json"));
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "regression"), "");
    const Json& f = b.json["responses"][0];
    EXPECT_EQ(f["anova"]["error"]["df"], 0);
    EXPECT_TRUE(f["anova"]["model"]["f"].is_null());
    EXPECT_EQ(f["anova"]["model"]["undefined"]["f"], "no error degrees of freedom");
    EXPECT_TRUE(f["root_mse"].is_null());
    EXPECT_TRUE(f["parameters"][1]["se"].is_null());
    EXPECT_TRUE(f["predictions"][0]["lower95"].is_null());
    EXPECT_EQ(f["r2"], 1.0);
    EXPECT_EQ(f["parameters"][1]["estimate"], 3.0);
    EXPECT_NE(b.text.find("n.d."), std::string::npos);
    // Undefined values must be written as JSON null, never as the text "nan".
    EXPECT_EQ(b.jsonText.find("nan"), std::string::npos);
}

} // namespace
} // namespace quenda
