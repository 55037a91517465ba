// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart model against the report's numbers and against R.
// Reference values: R 4.2.2, the calls written beside them.
#include "charts_model/result_charts.h"

#include "anova/test_tables.h"
#include "core/report_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace quenda {
namespace {

using test::MakeOptions;
using test::MakeTable;
using test::Num;
using test::Txt;

// Linear search that returns the first chart whose fileName matches exactly, or nullptr when none
// does, so a test can tell a missing chart apart from a wrong one.
const ResultChart* Find(const std::vector<ResultChart>& charts, const std::string& fileName) {
    for (const auto& c : charts)
        if (c.fileName == fileName) return &c;
    return nullptr;
}

// Keeps the charts' order, so comparing against a literal list checks both which charts exist and
// the order AnovaCharts emits them in.
std::vector<std::string> FileNames(const std::vector<ResultChart>& charts) {
    std::vector<std::string> names;
    for (const auto& c : charts)
        names.push_back(c.fileName);
    return names;
}

// Completely randomized, 3 treatments x 3 replicates (n = 9 <= 10).
DataTable Crd() {
    // Treatment means are 10.5, 14.4333 and 20.4333, so each residual is an observation minus its
    // own mean; for example, 10.2 - 10.5 = -0.3.
    return MakeTable({Txt("Trat", {"A", "A", "A", "B", "B", "B", "C", "C", "C"}),
                      Num("Prod", {10.2, 11.5, 9.8, 14.1, 15.3, 13.9, 20.4, 19.2, 21.7})});
}

// Randomized blocks, a 2 x 3 factorial (A, N) in 3 blocks (n = 18).
DataTable Factorial() {
    // Blocks vary slowest, then A, then N, so record index = (blk-1)*6 + (ai-1)*3 + position of N.
    // For example, index 17 is block 3, A = 2, N = 100, and the Y list must follow that order.
    std::vector<std::optional<double>> b, a, n;
    for (int blk = 1; blk <= 3; ++blk)
        for (int ai = 1; ai <= 2; ++ai)
            for (int ni : {0, 50, 100}) {
                b.push_back(blk);
                a.push_back(ai);
                n.push_back(ni);
            }
    return MakeTable({Num("B", b), Num("A", a), Num("N", n),
                      Num("Y", {31.2, 35.8, 38.1, 28.4, 36.9, 44.2, 30.5, 34.1, 39.6, 27.9, 38.2,
                                42.8, 33.0, 36.4, 37.2, 29.6, 35.7, 45.9})});
}

// Takes the options by value so the caller's copy keeps its chartData setting; with chartData set,
// the result also stores residuals and fitted values for the residual charts.
AnovaResult RunWithCharts(const DataTable& t, AnovaOptions o) {
    o.chartData = true;
    ScriptedPrompter p;
    return RunAnova(t, o, p);
}

// The report's lines of a test of means: label, mean and groups as printed.
struct PrintedLevel {
    // The mean is kept untrimmed, 16 characters wide, so it can be compared byte for byte with
    // FormatF output.
    std::string label, mean, groups;
};
// Reads only the first means table: it starts after the line beginning "Tratamentos" and its
// separator, and stops at the first line starting with dashes. Each row is cut at fixed columns:
// label 0-29, mean 31-46, groups from 48.
std::vector<PrintedLevel> PrintedLevels(const std::string& report) {
    std::vector<PrintedLevel> out;
    std::istringstream in(report);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // Drops a trailing carriage return so CRLF reports don't leave '\r' in the last group
        // word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Tratamentos", 0) == 0) {
            inTable = true;
            // The line after the header is a separator, not a level, so it is consumed here.
            std::getline(in, line); // separator
            continue;
        }
        if (!inTable) continue;
        if (line.rfind("-----", 0) == 0) break;
        PrintedLevel l;
        l.label = line.substr(0, 30);
        // Right-trims the label. For an all-space label, find_last_not_of gives npos, and npos + 1
        // wraps to 0, which empties it.
        l.label.erase(l.label.find_last_not_of(' ') + 1);
        l.mean = line.substr(31, 16);
        std::string g = line.substr(48);
        std::istringstream words(g);
        std::string w;
        // Collapses any run of spaces between group letters into one, so the text compares equal
        // to the chart's labels string.
        while (words >> w)
            l.groups += (l.groups.empty() ? "" : " ") + w;
        out.push_back(l);
    }
    return out;
}

TEST(MeansChart, LettersAndBarsAreThoseOfTheReport) {
    // Tukey, SNK and Scott-Knott on the same means: each chart carries its
    // own test's groups, level for level as printed.
    for (int procedure : {1, 2, 3, 4, 5}) {
        // Tags every failure inside the loop with the procedure number being run.
        SCOPED_TRACE(procedure);
        const AnovaOptions o = MakeOptions({"Trat"}, "Prod", {{"Trat", procedure, 0.05L}});
        const AnovaResult r = RunWithCharts(Crd(), o);
        // The same decimal separator goes to the report and to the charts, so labels and means are
        // formatted alike.
        const std::string report = RenderAnova(r, ',');
        const auto printed = PrintedLevels(report);
        const auto charts = AnovaCharts(r, ',');
        const ResultChart* c = Find(charts, "Prod_sem_transformacao_Trat_medias");
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->series.size(), 1u);
        const ChartSeries& bars = c->series[0];
        ASSERT_EQ(printed.size(), 3u);
        ASSERT_EQ(c->categories.size(), 3u);
        for (size_t i = 0; i < printed.size(); ++i) {
            EXPECT_EQ(c->categories[i], printed[i].label);
            // Width 16 with 6 decimals matches the 16-character slice taken from the report.
            EXPECT_EQ(FormatF(bars.y[i], 16, 6), printed[i].mean);
            EXPECT_EQ(bars.labels[i], printed[i].groups);
        }
        // One standard error sqrt(QM / r): R, summary(lm(Prod ~ Trat)):
        // residual SS 5.8533333333333433 on 6 df, r = 3.
        EXPECT_NEAR(static_cast<double>(bars.errors[0]), std::sqrt(5.8533333333333433 / 6 / 3),
                    1e-14);
        EXPECT_EQ(c->xTitle, "Trat");
        EXPECT_EQ(c->yTitle, "Prod");
    }
}

TEST(MeansChart, MeansOfR) {
    // R: tapply(y, trat, mean) -> 10.5, 14.4333..., 20.4333...
    const AnovaResult r = RunWithCharts(Crd(), MakeOptions({"Trat"}, "Prod", {{"Trat", 1, 0.05L}}));
    const auto charts = AnovaCharts(r, '.');
    // Bars come in the report's ascending order of means, so index 0 is A (10.5) and index 2 is C
    // (20.4333).
    const ChartSeries& bars = Find(charts, "Prod_sem_transformacao_Trat_medias")->series[0];
    EXPECT_NEAR(static_cast<double>(bars.y[0]), 10.5, 1e-14);
    EXPECT_NEAR(static_cast<double>(bars.y[1]), 14.433333333333334, 1e-14);
    EXPECT_NEAR(static_cast<double>(bars.y[2]), 20.433333333333334, 1e-14);
}

TEST(ResidualCharts, SmallSampleAgainstR) {
    // R: m <- lm(y ~ trat); r <- residuals(m); qqnorm(r); shapiro.test(r)
    const AnovaResult r = RunWithCharts(Crd(), MakeOptions({"Trat"}, "Prod"));
    const auto charts = AnovaCharts(r, ',');
    const ResultChart* qq = Find(charts, "Prod_sem_transformacao_qq_normal");
    ASSERT_NE(qq, nullptr);
    // qqnorm(r)$x sorted (n = 9: ppoints (i - 3/8)/(n + 1/4)) and sort(r).
    const double x[] = {
        -1.49415490862090428, -0.93197131234319031, -0.57163752516508581, -0.27439148786003692, 0.0,
        0.27439148786003692,  0.57163752516508581,  0.93197131234319031,  1.49415490862090472};
    // These are the treatment-mean residuals, sorted. Treatment A gives -0.3, 1.0 and -0.7; B
    // gives -0.3333, 0.8667 and -0.5333; C gives -0.0333, -1.2333 and 1.2667.
    const double y[] = {-1.233333333333333171, -0.700000000000002065, -0.533333333333332993,
                        -0.333333333333333703, -0.300000000000001266, -0.033333333333333687,
                        0.866666666666667251,  1.000000000000002665,  1.266666666666666829};
    // The points pair sorted normal scores with sorted residuals. With n = 9, all of them are
    // drawn.
    const ChartSeries& pts = qq->series[0];
    ASSERT_EQ(pts.x.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        // The normal quantile (AS 241) is good to about 1e-16 relative.
        EXPECT_NEAR(static_cast<double>(pts.x[i]), x[i], 1e-15);
        // R's residuals carry double rounding of the data (~1e-15).
        EXPECT_NEAR(static_cast<double>(pts.y[i]), y[i], 1e-13);
    }
    // shapiro.test(r): W = 0.926612665698529, p-value = 0.44977404140371
    EXPECT_EQ(qq->note, "Shapiro-Wilk: W = 0,9266  Pr<W = 0,4498");
    // The residual sum of squares is the table's residual: 5.8533333333333433.
    long double ss = 0;
    // chartData.residuals keeps record order rather than sorted order. Its squares add up to 0.09
    // + 1 + 0.49 + ... = 5.8533, the table's residual SS.
    for (long double e : r.analyses[0].chartData.residuals)
        ss += e * e;
    EXPECT_NEAR(static_cast<double>(ss), 5.8533333333333433, 1e-12);
}

TEST(ResidualCharts, FactorialInBlocksAgainstR) {
    // R: m2 <- lm(y2 ~ B + A*N)
    const AnovaResult r = RunWithCharts(Factorial(), MakeOptions({"B", "A", "N", "A*N"}, "Y"));
    const AnalysisResult& a = r.analyses.at(0);
    // residualsComputed must be set before residuals and fitted values are read by index.
    ASSERT_TRUE(a.chartData.residualsComputed);
    // residuals(m2) and fitted(m2), records 1, 9 and 18.
    EXPECT_NEAR(static_cast<double>(a.chartData.residuals[0]), -0.2722222222222150934, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.chartData.residuals[8]), 1.6444444444444445974, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.chartData.residuals[17]), 1.1611111111111100946, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.chartData.fitted[0]), 31.472222222222214, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.chartData.fitted[17]), 44.738888888888887, 1e-12);
    // anova(m2): Residuals 10 df, 16.665555555556; the table's residual row.
    long double ss = 0;
    for (long double e : a.chartData.residuals)
        ss += e * e;
    EXPECT_NEAR(static_cast<double>(ss), 16.665555555556, 1e-10);
    // The last row of the table is the residual row, so the charts and the table agree to 1e-11.
    EXPECT_NEAR(static_cast<double>(ss), static_cast<double>(a.table.rows.back().sq), 1e-11);

    const auto charts = AnovaCharts(r, '.');
    const ResultChart* qq = Find(charts, "Y_sem_transformacao_qq_normal");
    ASSERT_NE(qq, nullptr);
    // sort(qqnorm(r2)$x), n = 18: ppoints (i - 1/2)/n.
    EXPECT_NEAR(static_cast<double>(qq->series[0].x.front()), -1.914505825055556887, 1e-15);
    EXPECT_NEAR(static_cast<double>(qq->series[0].x[4]), -0.674489750196081705, 1e-15);
    EXPECT_NEAR(static_cast<double>(qq->series[0].x[9]), 0.069684920318455662, 1e-15);
    // shapiro.test(r2): W = 0.96946221914221, p-value = 0.78751604130797
    EXPECT_EQ(qq->note, "Shapiro-Wilk: W = 0.9695  Pr<W = 0.7875");

    // The interaction plot: tapply(y2, list(A, N), mean), one line per level of N.
    const ResultChart* ia = Find(charts, "Y_sem_transformacao_A_N_interacao");
    ASSERT_NE(ia, nullptr);
    // The categories are the levels of A, and each series is one level of N, named "N = level".
    EXPECT_EQ(ia->categories, (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(ia->series.size(), 3u);
    EXPECT_EQ(ia->series[0].name, "N = 0");
    EXPECT_EQ(ia->series[2].name, "N = 100");
    // A = 1, N = 0 over the three blocks: (31.2 + 30.5 + 33.0) / 3 = 31.5667. Likewise, A = 2, N =
    // 100 gives (44.2 + 42.8 + 45.9) / 3 = 44.3.
    EXPECT_NEAR(static_cast<double>(ia->series[0].y[0]), 31.566666666666666, 1e-13);
    EXPECT_NEAR(static_cast<double>(ia->series[1].y[1]), 36.933333333333337, 1e-13);
    EXPECT_NEAR(static_cast<double>(ia->series[2].y[1]), 44.299999999999997, 1e-13);
    // Standard error of a cell mean: sqrt(QM_residual / 3), QM = 1.6665555555556.
    EXPECT_NEAR(static_cast<double>(ia->series[0].errors[0]), std::sqrt(1.6665555555556 / 3),
                1e-12);

    const ResultChart* h = Find(charts, "Y_sem_transformacao_histograma_residuos");
    ASSERT_NE(h, nullptr);
    long double total = 0;
    for (long double count : h->series[0].y)
        total += count;
    // The bin counts must add back to all 18 residuals.
    EXPECT_EQ(total, 18);
}

TEST(ResidualCharts, UnbalancedDesignUsesTheLeastSquaresFit) {
    // The factorial without its last record. R: m3 <- lm(y2[k] ~ B[k] + A[k]*N[k]), k = 1:17:
    // sum(residuals(m3)^2) = 14.238833333333325 on 9 df; residuals 1, 6, 17.
    DataTable t = Factorial();
    // Removing index 17 leaves cell A = 2, N = 100 with two records, so the design is unbalanced
    // and the table must switch to least squares.
    t.RemoveRecord(17);
    const AnovaResult r = RunWithCharts(t, MakeOptions({"B", "A", "N", "A*N"}, "Y"));
    const AnalysisResult& a = r.analyses.at(0);
    ASSERT_TRUE(a.table.leastSquares);
    long double ss = 0;
    for (long double e : a.chartData.residuals)
        ss += e * e;
    // 9 df = 17 records minus 8 parameters: mean, 2 blocks, 1 for A, 2 for N and 2 for A*N.
    EXPECT_NEAR(static_cast<double>(ss), 14.238833333333325, 1e-10);
    EXPECT_NEAR(static_cast<double>(ss), static_cast<double>(a.table.rows.back().sq), 1e-10);
    // Indices 0, 5 and 16 are R's records 1, 6 and 17 after the removal.
    EXPECT_NEAR(static_cast<double>(a.chartData.residuals[0]), -0.38833333333333747, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.chartData.residuals[5]), 0.57500000000000173, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.chartData.residuals[16]), -1.43999999999999884, 1e-12);
}

TEST(ResidualCharts, SplitPlotResidualsAreThoseOfTheLastStratum) {
    // The factorial as a split plot (A on whole plots in blocks): the
    // residuals' sum of squares is the table's last error row.
    const AnovaResult r =
        RunWithCharts(Factorial(), MakeOptions({"B", "A", "erro=B*A", "N", "A*N"}, "Y"));
    const AnalysisResult& a = r.analyses.at(0);
    long double ss = 0;
    for (long double e : a.chartData.residuals)
        ss += e * e;
    EXPECT_NEAR(static_cast<double>(ss), static_cast<double>(a.table.rows.back().sq), 1e-10);
}

TEST(ResidualCharts, SaturatedModelHasNoShapiroWilk) {
    // One record per treatment: the residuals are all zero; nothing prints NaN.
    const DataTable t = MakeTable({Txt("T", {"a", "b", "c", "d"}), Num("Y", {1, 5, 2, 8})});
    const auto charts = AnovaCharts(RunWithCharts(t, MakeOptions({"T"}, "Y")), ',');
    const ResultChart* qq = Find(charts, "Y_sem_transformacao_qq_normal");
    ASSERT_NE(qq, nullptr);
    // With all residuals zero, the note reports that instead of a W statistic, so no NaN is
    // printed.
    EXPECT_EQ(qq->note, "Shapiro-Wilk: resíduos nulos");
    for (long double y : qq->series[0].y)
        EXPECT_EQ(y, 0);
}

TEST(ResidualCharts, HugeSamplesAreDrawnThroughEvenlySpacedPoints) {
    std::vector<std::string> trat;
    std::vector<std::optional<double>> y;
    for (int i = 0; i < 30000; ++i) {
        // Treatments cycle a, b, c by i % 3. Y is (i * 7919) % 1000 / 10, which lies between 0 and
        // 99.9, and i * 7919 stays below 2.4e8, well within int.
        trat.push_back(std::string(1, static_cast<char>('a' + i % 3)));
        y.push_back((i * 7919) % 1000 / 10.0);
    }
    const AnovaResult r =
        RunWithCharts(MakeTable({Txt("T", trat), Num("Y", y)}), MakeOptions({"T"}, "Y"));
    const auto charts = AnovaCharts(r, ',');
    const ResultChart* qq = Find(charts, "Y_sem_transformacao_qq_normal");
    ASSERT_NE(qq, nullptr);
    // More than 5000 residuals means no Shapiro-Wilk test. The note also tells how many of the
    // 30000 points are shown.
    EXPECT_EQ(qq->note, "Shapiro-Wilk: mais de 5000 resíduos; Mostrados 20000 de 30000 pontos");
    const ChartSeries& pts = qq->series[0];
    ASSERT_EQ(pts.y.size(), kMaxChartPoints);
    const auto& all = r.analyses[0].chartData.residuals;
    // Thinning keeps both ends, so the first and last drawn points are the smallest and largest
    // residuals.
    EXPECT_EQ(pts.y.front(), *std::min_element(all.begin(), all.end()));
    EXPECT_EQ(pts.y.back(), *std::max_element(all.begin(), all.end()));
    // Scores are computed for the full n = 30000 and then thinned, not recomputed for the 20000
    // points drawn.
    EXPECT_EQ(pts.x.front(), NormalScores(30000).front());
    const ResultChart* rf = Find(charts, "Y_sem_transformacao_residuos_ajustados");
    EXPECT_EQ(rf->series[0].x.size(), kMaxChartPoints);
    // The residual-versus-fitted chart has no Shapiro-Wilk part, only the thinning notice.
    EXPECT_EQ(rf->note, "Mostrados 20000 de 30000 pontos");
    // The histogram counts every residual.
    long double total = 0;
    // The histogram is not thinned: its counts add up to all 30000 residuals.
    for (long double c : Find(charts, "Y_sem_transformacao_histograma_residuos")->series[0].y)
        total += c;
    EXPECT_EQ(total, 30000);
}

TEST(ResultCharts, WithoutChartDataThereAreNoResidualCharts) {
    ScriptedPrompter p;
    // RunAnova is called directly without setting chartData, so only the means chart is built.
    const AnovaResult r = RunAnova(Crd(), MakeOptions({"Trat"}, "Prod", {{"Trat", 1, 0.05L}}), p);
    EXPECT_EQ(FileNames(AnovaCharts(r, '.')),
              (std::vector<std::string>{"Prod_sem_transformacao_Trat_medias"}));
}

TEST(ResultCharts, OneChartPerResponseTransformationAndLine) {
    AnovaOptions o = MakeOptions({"Trat"}, "Prod", {{"Trat", 1, 0.05L}}, {1});
    const auto charts = AnovaCharts(RunWithCharts(Crd(), o), '.');
    // For each transformation the order is the means chart, then residuals against fitted values,
    // the normal QQ plot and the histogram. The extra {1} argument adds the sqrt set.
    EXPECT_EQ(FileNames(charts), (std::vector<std::string>{
                                     "Prod_sem_transformacao_Trat_medias",
                                     "Prod_sem_transformacao_residuos_ajustados",
                                     "Prod_sem_transformacao_qq_normal",
                                     "Prod_sem_transformacao_histograma_residuos",
                                     "Prod_sqrt_Trat_medias",
                                     "Prod_sqrt_residuos_ajustados",
                                     "Prod_sqrt_qq_normal",
                                     "Prod_sqrt_histograma_residuos",
                                 }));
    // charts[4] is the first chart of the sqrt set, and its y title names the transformation in
    // parentheses.
    EXPECT_EQ(charts[4].yTitle, "Prod (sqrt)");
}

TEST(MeansChart, SplitAnalysisGivesOneChartPerGroup) {
    AnovaOptions o = MakeOptions({"B", "A", "N", "A*N"}, "Y");
    LineOption split;
    split.procedure = Procedure::Tukey;
    // lines[3] is the A*N term, so the split is applied to that interaction line.
    split.split = 1; // A within each level of N
    o.lines[3].options.push_back(split);
    const auto charts = AnovaCharts(RunWithCharts(Factorial(), o), ',');
    const ResultChart* g1 = Find(charts, "Y_sem_transformacao_A_N_A_grupo1_medias");
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->title, "Médias de A dentro de N = 0 (Teste Tukey)");
    // tapply(y2, list(A, N), mean)[, "0"]: 31.5667 (A = 1), 28.6333 (A = 2),
    // sorted ascending as the report prints them.
    EXPECT_EQ(g1->categories, (std::vector<std::string>{"2", "1"}));
    EXPECT_NEAR(static_cast<double>(g1->series[0].y[0]), 28.633333333333333, 1e-13);
    // grupo3 is the third level of N (100), so one chart exists per level.
    EXPECT_NE(Find(charts, "Y_sem_transformacao_A_N_A_grupo3_medias"), nullptr);
}

TEST(LevelRegressionChart, CurvesPassThroughTheEstimatedMeans) {
    AnovaOptions o = MakeOptions({"B", "A", "N", "A*N"}, "Y");
    LineOption reg;
    reg.procedure = Procedure::Regression;
    // lines[2] is N, whose levels 0, 50 and 100 become the x values.
    reg.regressionTerms = {1, 2}; // X, X^2
    o.lines[2].options.push_back(reg);
    const AnovaResult r = RunWithCharts(Factorial(), o);
    const auto charts = AnovaCharts(r, '.');
    const ResultChart* c = Find(charts, "Y_sem_transformacao_N_regressao");
    ASSERT_NE(c, nullptr);
    // std::get throws if the first procedure's content is not a LevelRegression.
    const auto& fit = std::get<LevelRegression>(r.analyses[0].procedures[0].content);
    ASSERT_EQ(c->series.size(), 3u);
    EXPECT_EQ(c->series[0].x, fit.x);
    EXPECT_EQ(c->series[0].y, fit.means);
    EXPECT_EQ(c->series[1].name, "Modelo 1: X");
    EXPECT_EQ(c->series[2].name, "Modelo 2: X + X^2");
    // The quadratic passes through the three means; its ends and middle
    // (x = 0, 50, 100 on 101 points) are the estimated means of the report.
    for (size_t m = 0; m < 2; ++m) {
        const ChartSeries& s = c->series[m + 1];
        // 101 points from 0 to 100 in steps of 1, so indices 0, 50 and 100 fall exactly on the
        // levels.
        ASSERT_EQ(s.x.size(), 101u);
        EXPECT_NEAR(static_cast<double>(s.y[0]), static_cast<double>(fit.models[m].fitted[0]),
                    1e-10);
        EXPECT_NEAR(static_cast<double>(s.y[50]), static_cast<double>(fit.models[m].fitted[1]),
                    1e-10);
        EXPECT_NEAR(static_cast<double>(s.y[100]), static_cast<double>(fit.models[m].fitted[2]),
                    1e-10);
    }
}

TEST(RegressionCharts, FittedLineAndBandAgainstR) {
    const DataTable t = MakeTable({Num("x", {1, 2, 3, 4, 5, 6, 7, 8}),
                                   Num("y", {2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1})});
    RegressionOptions o;
    o.terms = {"x"};
    o.responses = {1};
    o.chartData = true;
    ScriptedPrompter p;
    const auto r = RunRegression(t, o, p);
    ASSERT_TRUE(r);
    const auto charts = RegressionCharts(*r, ',');
    // The regression gives no histogram: the charts are residuals against fitted values, the QQ
    // plot and the fitted line, in that order.
    EXPECT_EQ(FileNames(charts),
              (std::vector<std::string>{"y_regressao_residuos_ajustados", "y_regressao_qq_normal",
                                        "y_regressao_reta_ajustada"}));
    // R: shapiro.test(residuals(lm(y ~ x))): W = 0.848330847927877, p = 0.091626930129761
    EXPECT_EQ(charts[1].note, "Shapiro-Wilk: W = 0,8483  Pr<W = 0,0916");
    const ResultChart& line = charts[2];
    // Series 0 is the data, 1 the fitted line, 2 the lower band and 3 the upper band.
    ASSERT_EQ(line.series.size(), 4u);
    // predict(lm(y ~ x), data.frame(x = c(1, 4.5, 8)), interval = "confidence")
    const double fit[] = {2.0333333333333341, 9.0250000000000004, 16.0166666666666693};
    const double lwr[] = {1.7487633522749975, 8.8691346021855306, 15.7320966856083331};
    const double upr[] = {2.3179033143916707, 9.1808653978144701, 16.3012366477250055};
    // 101 points from x = 1 to 8 step by 0.07, so index 50 is x = 4.5.
    const size_t at[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(static_cast<double>(line.series[1].y[at[i]]), fit[i], 1e-12);
        // The band uses a t quantile, hence the looser 1e-10 tolerance.
        EXPECT_NEAR(static_cast<double>(line.series[2].y[at[i]]), lwr[i], 1e-10);
        EXPECT_NEAR(static_cast<double>(line.series[3].y[at[i]]), upr[i], 1e-10);
    }
}

TEST(ResultCharts, NamesAndFileNames) {
    // Accents are stripped, and each run of other characters becomes one underscore, as in " ("
    // and "/" here. A trailing underscore is dropped, as "B(A)" shows. Text with nothing left
    // becomes "grafico".
    EXPECT_EQ(FileNamePart("Produção (kg/ha)"), "Producao_kg_ha");
    EXPECT_EQ(FileNamePart("A*B"), "A_B");
    EXPECT_EQ(FileNamePart("B(A)"), "B_A");
    EXPECT_EQ(FileNamePart("Ñandú"), "Nandu");
    EXPECT_EQ(FileNamePart("日本"), "grafico");
    // Level 2 lies in both pairs, so it gets "a1 a2". Level 3 lies only in the second pair, so it
    // gets "a2".
    EXPECT_EQ(GroupLabels({{1, 2}, {2, 3}}, 2), "a1 a2");
    EXPECT_EQ(GroupLabels({{1, 2}, {2, 3}}, 3), "a2");
    std::vector<ResultChart> c(3);
    for (auto& x : c)
        x.fileName = "Y";
    // The first name is kept, and later duplicates get _2, _3 in order.
    MakeFileNamesUnique(c);
    EXPECT_EQ(FileNames(c), (std::vector<std::string>{"Y", "Y_2", "Y_3"}));
}

TEST(ResultCharts, NormalScoresFollowPpoints) {
    // qqnorm(1:11)$x[1] = qnorm(0.5/11) = -1.6906216295848977
    EXPECT_NEAR(static_cast<double>(NormalScores(11)[0]), -1.6906216295848977, 1e-15);
    // qqnorm(1:10)$x[1] = qnorm(0.625/10.25) = -1.54663527139923
    EXPECT_NEAR(static_cast<double>(NormalScores(10)[0]), -1.54663527139923, 1e-15);
    EXPECT_TRUE(NormalScores(0).empty());
}

} // namespace
} // namespace quenda
