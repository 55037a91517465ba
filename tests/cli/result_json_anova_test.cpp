// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for the analysis of variance: the document
// conforms to its schema, and every value of the tables, the tests of means,
// the contrasts, the regressions on levels and the split analyses is the
// number the report prints, rounded as the report rounds it.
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

// Path of a golden analysis file in the test data tree.
std::string Golden(const std::string& name) {
    return std::string(QUENDA_TEST_DATA_DIR) + "/anova/golden/" + name + ".json";
}

// The table row's numbers after its 20-character source column.
void CheckTable(ReportCursor& report, const Json& table) {
    // Each JSON row is matched to the next report line that starts with its source cut or padded
    // to 20 characters, e.g. "TRAT" plus 16 spaces.
    for (const auto& row : table["rows"]) {
        std::string source = row["source"];
        if (source.size() > 20) source = source.substr(0, 20);
        const std::string line = report.Next(source + std::string(20 - source.size(), ' '));
        // Numbers are read from column 21 on, so digits inside a source name are not taken; min
        // keeps short lines from throwing.
        const auto n = NumbersIn(line.substr(std::min<size_t>(21, line.size())));
        ASSERT_GE(n.size(), 3u) << line;
        EXPECT_EQ(row["df"].get<int>(), std::stoi(n[0])) << line;
        EXPECT_TRUE(PrintedAs(row["ss"], n[1])) << line;
        EXPECT_TRUE(PrintedAs(row["ms"], n[2])) << line;
        // Five numbers mean F and p were printed; a row with only df, SS and MS must have null f
        // and p and give its reason under undefined.
        if (n.size() == 5) {
            EXPECT_TRUE(PrintedAs(row["f"], n[3])) << line;
            EXPECT_TRUE(PrintedAs(row["p"], n[4])) << line;
        } else {
            EXPECT_TRUE(row["f"].is_null()) << line;
            EXPECT_TRUE(row["p"].is_null()) << line;
            EXPECT_TRUE(row["undefined"].contains("f")) << line;
        }
    }
    // The corrected total follows the rows: its df, then its sum of squares.
    const auto total = NumbersIn(report.Next("Total corrigido"));
    EXPECT_EQ(table["total"]["df"].get<int>(), std::stoi(total.at(0)));
    EXPECT_TRUE(PrintedAs(table["total"]["ss"], total.at(1)));
    // One CV line per entry of cv; the value is the last number on each line.
    for (size_t e = 0; e < table["cv"].size(); ++e) {
        const auto cv = NumbersIn(report.Next("CV "));
        EXPECT_TRUE(PrintedAs(table["cv"][e], cv.back()));
    }
    // The general mean line gives the mean, then the number of observations.
    const auto mean = NumbersIn(report.Next("Média geral:"));
    EXPECT_TRUE(PrintedAs(table["mean"], mean.at(0)));
    EXPECT_EQ(table["n"].get<long long>(), std::stoll(mean.at(1)));
}

// Declared ahead because CheckSplit calls it again for the result of each split group.
void CheckResult(ReportCursor& report, const Json& result);

// Least-squares means of an unbalanced design: each mean with its standard
// error, then each pair with its own difference, standard error, DMS and Pr.
void CheckAdjustedMeansTest(ReportCursor& report, const Json& t) {
    // Adjusted means print a harmonic mean of replicates but no common standard error, since each
    // mean carries its own.
    report.Next("Médias ajustadas (mínimos quadrados)");
    EXPECT_TRUE(
        PrintedAs(t["harmonic_mean_replicates"], NumbersIn(report.Next("Média harmonica"))[0]));
    EXPECT_TRUE(t["standard_error"].is_null());
    report.Next("Tratamentos ");
    report.Following(); // separator
    for (const auto& m : t["means"]) {
        const std::string line = report.Following();
        // The values start at column 31, past the 30-character treatment label.
        const auto n = NumbersIn(line.substr(31));
        EXPECT_TRUE(PrintedAs(m["mean"], n.at(0))) << line;
        EXPECT_TRUE(PrintedAs(m["standard_error"], n.at(1))) << line;
    }
    // Without pairs, the report has no comparison table to look for.
    if (t["pairs"].empty()) return;
    report.Next("Comparação");
    report.Following(); // separator
    for (const auto& pc : t["pairs"]) {
        const std::string line = report.Following();
        const auto n = NumbersIn(line.substr(31));
        EXPECT_TRUE(PrintedAs(pc["difference"], n.at(0))) << line;
        EXPECT_TRUE(PrintedAs(pc["standard_error"], n.at(1))) << line;
        EXPECT_TRUE(PrintedAs(pc["dms"], n.at(2))) << line;
        EXPECT_TRUE(PrintedAs(pc["p"], n.at(3))) << line;
    }
}

void CheckMeansTest(ReportCursor& report, const Json& t) {
    // Least-squares means have their own layout and are checked by CheckAdjustedMeansTest alone.
    if (t["adjusted"].get<bool>()) return CheckAdjustedMeansTest(report, t);
    // The DMS line is expected only when the test gives a single DMS number.
    if (t["dms"].is_number()) {
        EXPECT_TRUE(PrintedAs(t["dms"], NumbersIn(report.Next("DMS: "))[0]));
    }
    // Range tests print one line per number of means in the range, starting with that count and a
    // space; the DMS is its second number.
    for (const auto& s : t["snk_dms"]) {
        const auto n = NumbersIn(report.Next(std::to_string(s["means_in_range"].get<int>()) + " "));
        EXPECT_TRUE(PrintedAs(s["dms"], n.at(1)));
    }
    EXPECT_TRUE(
        PrintedAs(t["harmonic_mean_replicates"], NumbersIn(report.Next("Média harmonica"))[0]));
    EXPECT_TRUE(PrintedAs(t["standard_error"], NumbersIn(report.Next("Erro padrão: "))[0]));
    report.Next("Tratamentos ");
    report.Following(); // separator
    for (const auto& m : t["means"]) {
        const std::string line = report.Following();
        // Text levels are compared with the label's trailing spaces trimmed; numeric levels are
        // compared as printed numbers.
        const std::string label = line.substr(0, 30);
        if (m["level"].is_string())
            EXPECT_EQ(label.substr(0, label.find_last_not_of(' ') + 1),
                      m["level"].get<std::string>());
        else
            EXPECT_TRUE(PrintedAs(m["level"], NumbersIn(label).at(0))) << line;
        const std::string rest = line.substr(31);
        EXPECT_TRUE(PrintedAs(m["mean"], NumbersIn(rest).at(0))) << line;
        // After the mean, the remaining words on the line are the group letters, so the first word
        // read is skipped.
        std::istringstream words(rest);
        std::string word, groups;
        words >> word;
        std::vector<std::string> printedGroups;
        while (words >> word)
            printedGroups.push_back(word);
        EXPECT_EQ(m["groups"].get<std::vector<std::string>>(), printedGroups) << line;
    }
}

void CheckContrasts(ReportCursor& report, const Json& c) {
    // Each contrast line's 18-character label is paired with its JSON key; the value is read after
    // column 18.
    const std::pair<const char*, const char*> fields[] = {
        {"Estimativa       :", "estimate"}, {"DMS Scheffé      :", "dms_scheffe"},
        {"Variância        :", "variance"}, {"Erro padrão      :", "standard_error"},
        {"t para H0: Y = 0 :", "t"},        {"Pr>|t|           :", "p_t"},
        {"F para H0: Y = 0 :", "f"},        {"Pr>F             :", "p_f"},
        {"Pr exata Scheffé :", "p_scheffe"}};
    // Each contrast prints all nine lines in this order, and the cursor only moves forward.
    for (const auto& x : c["contrasts"])
        for (const auto& [prefix, key] : fields) {
            const std::string line = report.Next(prefix);
            EXPECT_TRUE(PrintedAs(x[key], NumbersIn(line.substr(18)).at(0))) << line;
        }
}

void CheckRegression(ReportCursor& report, const Json& r) {
    for (const auto& m : r["models"]) {
        for (size_t i = 0; i < m["estimates"].size(); ++i) {
            // Coefficient lines b0, b1, ... give the estimate, standard error, t and p after
            // column 4.
            const std::string line = report.Next("b" + std::to_string(i) + " ");
            const auto n = NumbersIn(line.substr(4));
            EXPECT_TRUE(PrintedAs(m["estimates"][i], n.at(0))) << line;
            EXPECT_TRUE(PrintedAs(m["standard_errors"][i], n.at(1))) << line;
            EXPECT_TRUE(PrintedAs(m["t"][i], n.at(2))) << line;
            EXPECT_TRUE(PrintedAs(m["p"][i], n.at(3))) << line;
        }
        EXPECT_TRUE(PrintedAs(m["r2_percent"], NumbersIn(report.Next("R^2 = "))[1]));
        for (const auto& fitted : m["fitted_means"])
            EXPECT_TRUE(PrintedAs(fitted, NumbersIn(report.Next("     "))[2]));
    }
    // Sequential sums of squares start at b1 because b0 has none, hence the index i + 1.
    report.Next(" Somas de quadrados seqüenciais");
    for (size_t i = 0; i < r["sequential"].size(); ++i) {
        const auto& s = r["sequential"][i];
        const std::string line = report.Next("b" + std::to_string(i + 1) + " ");
        const auto n = NumbersIn(line.substr(4));
        // Only the numbers at positions 1, 3 and 4 (SS, F and p) are compared.
        EXPECT_TRUE(PrintedAs(s["ss"], n.at(1))) << line;
        EXPECT_TRUE(PrintedAs(s["f"], n.at(3))) << line;
        EXPECT_TRUE(PrintedAs(s["p"], n.at(4))) << line;
    }
    // Lack of fit: df is the first number on the Desvio line and SS the second.
    const std::string lack = report.Next("Desvio");
    EXPECT_EQ(r["lack_of_fit"]["df"].get<int>(), std::stoi(NumbersIn(lack).at(0)));
    EXPECT_TRUE(PrintedAs(r["lack_of_fit"]["ss"], NumbersIn(lack).at(1)));
}

void CheckSplit(ReportCursor& report, const Json& s) {
    // One line per group, starting with the split factor's name, comes after the split header.
    report.Next("Análise do desdobramento");
    for (const auto& g : s["groups"]) {
        const std::string line = report.Next(s["split"].get<std::string>() + " ");
        const auto n = NumbersIn(line.substr(21));
        EXPECT_EQ(g["df"].get<int>(), std::stoi(n.at(0))) << line;
        EXPECT_TRUE(PrintedAs(g["ss"], n.at(1))) << line;
        EXPECT_TRUE(PrintedAs(g["ms"], n.at(2))) << line;
        EXPECT_TRUE(PrintedAs(g["f"], n.at(3))) << line;
        EXPECT_TRUE(PrintedAs(g["p"], n.at(4))) << line;
    }
    // The split's error line: df first, mean square at position 2.
    const auto error = NumbersIn(report.Next("Erro  "));
    EXPECT_EQ(s["error"]["df"].get<int>(), std::stoi(error.at(0)));
    EXPECT_TRUE(PrintedAs(s["error"]["ms"], error.at(2)));
    // Nested results follow the error line in group order; groups with a null result are skipped.
    for (const auto& g : s["groups"])
        if (!g["result"].is_null()) CheckResult(report, g["result"]);
}

// Dispatches on the result type; a type not listed here is not checked.
void CheckResult(ReportCursor& report, const Json& result) {
    const std::string type = result["type"];
    if (type == "means_test") CheckMeansTest(report, result);
    if (type == "contrasts") CheckContrasts(report, result);
    if (type == "regression_on_levels") CheckRegression(report, result);
    if (type == "split") CheckSplit(report, result);
}

class AnovaJson : public ::testing::TestWithParam<const char*> {};

TEST_P(AnovaJson, ConformsToTheSchemaAndMatchesTheReport) {
    // Runs the golden analysis as a text report and as JSON, passing ',' along with the file.
    const auto b = testing_util::RunBothFormats(Golden(GetParam()), ',');
    ASSERT_EQ(b.textStatus, 0) << b.textErr;
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    // Both formats must give the same warnings on standard error.
    EXPECT_EQ(b.jsonErr, b.textErr);
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "anova"), "");
    EXPECT_EQ(b.json["format_version"], 1);
    EXPECT_EQ(b.json["analysis"], "anova");
    // The cursor only moves forward, so the JSON must list everything in the report's order.
    ReportCursor report(b.text);
    ASSERT_FALSE(b.json["analyses"].empty());
    for (const auto& a : b.json["analyses"]) {
        report.Next(" Variável analisada: " + a["response"].get<std::string>());
        CheckTable(report, a["table"]);
        for (const auto& p : a["procedures"])
            CheckResult(report, p["result"]);
    }
    // Undefined values must appear as null; no "nan" or "inf" text may appear in the JSON.
    EXPECT_EQ(b.jsonText.find("nan"), std::string::npos);
    EXPECT_EQ(b.jsonText.find("inf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(GoldenAnalyses, AnovaJson,
                         ::testing::Values("crd_tukey", "split_plot", "long_lines", "e_formats",
                                           "scott_knott", "missing", "contrasts", "regression"));

} // namespace
} // namespace quenda
