// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run --format json` for the descriptive statistics: schema,
// the numbers of the printed report, and null with a reason for statistics
// a small or constant sample does not have.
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

// The number after `label` on the report's next line starting with it.
void ExpectLine(ReportCursor& report, const std::string& label, const Json& value,
                size_t index = 0) {
    // Takes the next line starting with `label`; `index` picks one of the numbers after it.
    const std::string line = report.Next(label);
    // Only the text after the label is searched, so a digit in the label, as in "ordem 3", is
    // never taken for the value.
    const auto n = NumbersIn(line.substr(label.size()));
    // A failed ASSERT here leaves only this helper, and the caller goes on with the next line.
    ASSERT_GT(n.size(), index) << line;
    EXPECT_TRUE(PrintedAs(value, n[index])) << line;
}

void CheckSample(ReportCursor& report, const Json& s) {
    const Json& b = s["basic"];
    // Labels in report order, since each lookup starts where the previous one ended.
    const std::pair<const char*, const char*> basic[] = {
        {"média aritmética amostral:", "mean"},
        {"média harmônica amostral:", "harmonic_mean"},
        {"média geométrica amostral:", "geometric_mean"},
        {"variância:", "variance"},
        {"desvio padrão:", "sd"},
        {"desvio padrão não viesado:", "unbiased_sd"},
        {"coeficiente de variação(em %):", "cv_percent"},
        {"erro padrão da média:", "se_mean"},
        {"soma total:", "sum"},
        {"soma de quadrados não corrig.:", "sum_of_squares"},
        {"soma de quadrados corrigida:", "corrected_sum_of_squares"},
        {"amplitude total (A ou R):", "range"},
        {"mínimo:", "minimum"},
        {"máximo:", "maximum"},
        {"amplitude estudentizada (W):", "studentized_range"},
        {"Coef. de Assimetria - Estimador beta:", "skewness_beta"},
        {"Coef. de Assimetria - Estimador gama:", "skewness_gamma"},
        {"Coef. de curtose    - Estimador beta:", "kurtosis_beta"},
        {"Coef. de curtose    - Estimador gama:", "kurtosis_gamma"},
        {"Momento de ordem 3 centrado na média:", "moment3"},
        {"Momento de ordem 4 centrado na média:", "moment4"}};
    // The sample size comes first, before the basic statistics.
    EXPECT_EQ(b["n"].get<int>(), std::stoi(NumbersIn(report.Next("n: ")).at(0)));
    for (const auto& [label, key] : basic)
        ExpectLine(report, label, b[key]);
}

void CheckSampleTests(ReportCursor& report, const Json& s) {
    const Json& normality = s["normality"];
    // The Shapiro-Wilk line gives W, then its p-value; Kolmogorov-Smirnov gives D, then p.
    const std::string sw = report.Next("Shapiro-Wilk:");
    EXPECT_TRUE(PrintedAs(normality["shapiro_wilk"]["w"], NumbersIn(sw).at(0))) << sw;
    EXPECT_TRUE(PrintedAs(normality["shapiro_wilk"]["p"], NumbersIn(sw).at(1))) << sw;
    const std::string ks = report.Next("Kolmogorov-Smirnov:");
    EXPECT_TRUE(PrintedAs(normality["kolmogorov_smirnov"]["d"], NumbersIn(ks).at(0))) << ks;
    EXPECT_TRUE(PrintedAs(normality["kolmogorov_smirnov"]["p"], NumbersIn(ks).at(1))) << ks;

    const Json& tests = s["mean_tests"];
    // On the tc line, t is the first number and the p-value the last.
    const std::string tc = report.Next(" tc = ");
    EXPECT_TRUE(PrintedAs(tests["t_test"]["t"], NumbersIn(tc).at(0))) << tc;
    EXPECT_TRUE(PrintedAs(tests["t_test"]["p"], NumbersIn(tc).back())) << tc;
    ExpectLine(report, " t(p/2) =", tests["t_test"]["t_alpha_half"]);
    ExpectLine(report, " t(p) =", tests["t_test"]["t_alpha"]);
    // The count of positive signs is the last number on its line.
    EXPECT_EQ(tests["sign_test"]["s"].get<int>(),
              std::stoi(NumbersIn(report.Next(" (Sinais positivos")).back()));
    ExpectLine(report, " 2*Pr [S <= min(n+,n-)]  =", tests["sign_test"]["p"]);
    const Json& w = tests["wilcoxon"];
    ExpectLine(report, "Soma dos postos com sinais positivos (T+): T+ =", w["t_plus"]);
    ExpectLine(report, "Soma dos postos com sinais negativos (T-): T- =", w["t_minus"]);
    ExpectLine(report, " Média de T+ (Mt+):", w["mean_t_plus"]);
    ExpectLine(report, " T+ - Mt+ =", w["t_plus_minus_mean"]);
    ExpectLine(report,
               "Variância de T+ não corrigida para empates(St+):", w["variance_uncorrected"]);
    ExpectLine(report, "Variância de T+ corrigida para empates (Vt+):", w["variance"]);
    ExpectLine(report, "Correção de empates Sum(f*f*f-f):", w["tie_correction"]);
    ExpectLine(report, "Zc = (|T+ - Mt+|-0.5)/(Vt+)^0.5 =", w["z_corrected"]);
    // The same label appears twice: the forward-only cursor gives the corrected p-value here and
    // the uncorrected one on the second match.
    ExpectLine(report, "2*P(Z>|Zc|) = 2*Pr [T+ <= min(t+,t-)]  =", w["p_z_corrected"]);
    ExpectLine(report, "Zc = (T+ - Mt+)/(Vt+)^0.5 =", w["z"]);
    ExpectLine(report, "2*P(Z>|Zc|) = 2*Pr [T+ <= min(t+,t-)]  =", w["p_z"]);
    // "tc=    " with no space before it is a different line from " tc = " in the t test above.
    ExpectLine(report, "tc=    ", w["t_corrected"]);
    ExpectLine(report, "2*P(t>|tc|) = 2*Pr [T+ <= min(t+,t-)]  =", w["p_t_corrected"]);
    ExpectLine(report, "Sem correção de continuidade!  tc =", w["t"]);
    ExpectLine(report, "2*P(t>|tc|) = 2*Pr [T+ <= min(t+,t-)]  =", w["p_t"]);

    const Json& f = s["frequencies"];
    EXPECT_EQ(f["classes_count"].get<int>(),
              std::stoi(NumbersIn(report.Next("Número de classes:")).at(0)));
    ExpectLine(report, "Moda =", f["mode"]);
    ExpectLine(report, "amplitude de classe  (c)  =", f["width"]);
    // The header, then one skipped line, then each class row with exactly five numbers: lower,
    // upper, mid, count, relative.
    report.Next("        Classes (i)");
    report.Following();
    for (const auto& c : f["classes"]) {
        const std::string line = report.Following();
        const auto n = NumbersIn(line);
        ASSERT_EQ(n.size(), 5u) << line;
        EXPECT_TRUE(PrintedAs(c["lower"], n[0])) << line;
        EXPECT_TRUE(PrintedAs(c["upper"], n[1])) << line;
        EXPECT_TRUE(PrintedAs(c["mid"], n[2])) << line;
        EXPECT_EQ(c["count"].get<int>(), std::stoi(n[3])) << line;
        EXPECT_TRUE(PrintedAs(c["relative"], n[4])) << line;
    }
}

TEST(DescriptiveJson, ConformsToTheSchemaAndMatchesTheReport) {
    const auto b = testing_util::RunBothFormats(std::string(QUENDA_TEST_DATA_DIR) +
                                                "/descriptive/golden_full.json");
    ASSERT_EQ(b.textStatus, 0) << b.textErr;
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "descriptive"), "");
    EXPECT_EQ(b.json["analysis"], "descriptive");
    ReportCursor report(b.text);
    // Eight samples: two variables, each split by four doses.
    ASSERT_EQ(b.json["samples"].size(), 8u); // Prod and Altura in four doses
    for (const auto& s : b.json["samples"]) {
        report.Next("Variável  analisada " + s["variable"].get<std::string>());
        EXPECT_EQ(s["by"], "Dose");
        report.Next("Nível: " + s["level"].get<std::string>());
        CheckSample(report, s);
        ASSERT_EQ(s["percentiles"]["points"].size(), 20u);
        report.Next("      Percentis (%)");
        report.Following();
        // Two lines are skipped between the percentile header and the first value.
        report.Following();
        for (const auto& p : s["percentiles"]["points"]) {
            const auto n = NumbersIn(report.Following());
            ASSERT_EQ(n.size(), 2u);
            // The JSON keeps p as a fraction and the report prints a percent, so 0.05 must print
            // as 5.
            EXPECT_TRUE(PrintedAs(Json(100 * p["p"].get<double>()), n[0]));
            EXPECT_TRUE(PrintedAs(p["estimate"], n[1]));
        }
        CheckSampleTests(report, s);
    }
}

// Samples too small or constant for some statistics: null and the reason,
// never NaN; the same statistics are missing from the report.
TEST(DescriptiveJson, UndefinedStatisticsAreNullWithAReason) {
    testing_util::TempDir dir;
    // UM has one value (the other cells are blank), every CONST value equals m0 = 5, and NEG holds
    // -1.
    std::ofstream(dir.File("d.csv")) << "UM;CONST;NEG\n7;5;-1\n;5;2\n;5;3\n;5;4\n";
    std::ofstream(dir.File("a.json"))
        << R"({"analysis": "descriptive", "data": "d.csv", "variables": ["UM", "CONST", "NEG"],
              "normality": true, "mean_test": {"t": true, "sign": true, "wilcoxon": true, "m0": 5}})";
    const auto b = testing_util::RunBothFormats(dir.File("a.json"));
    ASSERT_EQ(b.jsonStatus, 0) << b.jsonErr;
    EXPECT_EQ(b.jsonErr, b.textErr);
    EXPECT_EQ(testing_util::SchemaViolations(b.json, "descriptive"), "");
    EXPECT_EQ(b.jsonText.find("nan"), std::string::npos);
    EXPECT_EQ(b.jsonText.find("inf"), std::string::npos);
    const Json& samples = b.json["samples"];
    ASSERT_EQ(samples.size(), 3u);

    // A single observation still has a mean, but its variance is null with a reason, and the t
    // test and Shapiro-Wilk are null as wholes.
    const Json& one = samples[0]["basic"];
    EXPECT_EQ(one["n"], 1);
    EXPECT_EQ(one["mean"], 7.0);
    EXPECT_TRUE(one["variance"].is_null());
    EXPECT_EQ(one["undefined"]["variance"], "needs at least 2 observations");
    EXPECT_TRUE(samples[0]["mean_tests"]["t_test"].is_null());
    EXPECT_TRUE(samples[0]["normality"]["shapiro_wilk"].is_null());

    // A constant sample has variance 0, which leaves the skewness undefined.
    const Json& constant = samples[1]["basic"];
    EXPECT_EQ(constant["variance"], 0.0);
    EXPECT_TRUE(constant["skewness_beta"].is_null());
    EXPECT_EQ(constant["undefined"]["skewness_beta"], "needs a variance > 0");
    // Every value equals m0: no sign or signed-rank test.
    EXPECT_TRUE(samples[1]["mean_tests"]["sign_test"].is_null());
    EXPECT_TRUE(samples[1]["mean_tests"]["wilcoxon"].is_null());

    // A negative value leaves the harmonic and geometric means undefined, and the report after
    // NEG's header must have no harmonic mean line.
    const Json& negative = samples[2]["basic"];
    EXPECT_TRUE(negative["harmonic_mean"].is_null());
    EXPECT_EQ(negative["undefined"]["geometric_mean"], "needs every value > 0");
    // The report leaves out what the JSON gives as null.
    EXPECT_EQ(b.text.find("média harmônica amostral:    ", b.text.find("analisada NEG")),
              std::string::npos);
}

} // namespace
} // namespace quenda
