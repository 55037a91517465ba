// SPDX-License-Identifier: GPL-3.0-or-later
//
// The charts of an analysis's results, as data: which bars, points, lines,
// error bars and texts each chart holds. No drawing here and no Qt: the
// chart window of the application and quenda-cli turn the same
// `ResultChart`s into pictures (chart/result_chart_view.h), and tests check
// the charts against the report's numbers.
//
//   AnovaOptions o = ...; o.chartData = true;      // keep residuals
//   AnovaResult r = RunAnova(table, o, prompter);
//   std::vector<ResultChart> charts = AnovaCharts(r, o.decimalSeparator);
//
// Of an analysis of variance, for each response and transformation:
//   - the means of each line with a test of means (and of each group of a
//     split analysis with one), in the report's order, with bars of one
//     standard error and the labels of the test's groups (a1, a2, ...) as
//     the report prints them;
//   - an interaction plot for each two-factor interaction A*B: the means of
//     A (categories) at each level of B (one line and one marker shape per
//     level), with bars of one standard error sqrt(QM / n_ab), QM the mean
//     square of the line's error;
//   - for each regression on levels, the observed means and the curve of
//     each sequential model, evaluated on 101 points across the levels;
//   - the residual diagnostics: residuals against fitted values, a normal
//     Q-Q plot (the positions of R's qqnorm, ppoints: (i - 3/8)/(n + 1/4)
//     for n <= 10, (i - 1/2)/n otherwise; the line through the quartiles,
//     as R's qqline) with the Shapiro-Wilk W and its probability (AS R94,
//     normality/shapiro_wilk.h) in the corner, and a histogram of the
//     residuals with the classes of the descriptive statistics.
// Of a multiple regression, for each response: residuals against fitted
// values, the normal Q-Q plot and, with one term, the fitted line with its
// 95 % confidence band for the mean, yhat +- t(0.975; n-p) sqrt(QMres h(x)),
// h(x) = 1/n + (x - xbar)^2 / Sxx (Draper & Smith, Applied Regression
// Analysis, 3rd ed., 1.4).
//
// Every text is Portuguese; numbers in texts use the report's decimal
// separator, which the picture also uses on its axes. Titles come from the
// analysis (the response's and the line's names) and can be changed in the
// window.
#pragma once

#include "anova/anova_run.h"
#include "regression/regression.h"

#include <string>
#include <vector>

namespace quenda {

enum class ResultChartKind {
    Means,
    Interaction,
    LevelRegression,
    ResidualsVsFitted,
    NormalQQ,
    ResidualHistogram,
    FittedLine
};

enum class SeriesStyle {
    Bars,   // one bar per category (categorical charts only)
    Points, // markers only
    Line,   // a solid line without markers
    Dashed, // a dashed line without markers (reference lines, bands)
    LineAndPoints
};

struct ChartSeries {
    std::string name; // in the legend; empty: not listed
    SeriesStyle style = SeriesStyle::Points;
    // Categorical charts: x is the category's index (0, 1, ...), shifted a
    // little for the lines of an interaction plot.
    std::vector<long double> x, y;
    // Half the length of each point's error bar (one standard error); empty
    // when the series has none, NaN for a point without one.
    std::vector<long double> errors;
    // Text shown above each point or bar (the groups of a test); empty when none.
    std::vector<std::string> labels;
};

struct ResultChart {
    ResultChartKind kind = ResultChartKind::Means;
    std::string title, xTitle, yTitle;
    // Where it belongs, for the window's list: "Prod (sem transformação)".
    std::string analysis;
    // The file name without extension, ASCII only:
    // response_transformation_line_kind, as Prod_sem_transformacao_Trat_medias.
    std::string fileName;
    // Categorical charts: the labels of the categories (x = 0, 1, ...).
    // Empty for charts with a numeric horizontal axis.
    std::vector<std::string> categories;
    std::vector<ChartSeries> series;
    std::string note; // corner text (W and its probability, the error bars)
    char decimalSeparator = '.';
};

// The charts of an analysis of variance. Residual charts need the run's
// chart data (AnovaOptions::chartData); without it they are left out.
std::vector<ResultChart> AnovaCharts(const AnovaResult& result, char decimalSeparator);

// The charts of a multiple regression (its predictions are needed:
// RegressionOptions::chartData).
std::vector<ResultChart> RegressionCharts(const RegressionResult& result, char decimalSeparator);

// ---- pieces, exposed for tests

// Residual charts of larger samples draw this many evenly spaced points
// (the extremes included) and say so in their note.
inline constexpr size_t kMaxChartPoints = 20000;

// The groups of level i (1-based position in the sorted means) as the report
// prints them: "a1 a2".
std::string GroupLabels(const std::vector<std::pair<int, int>>& tracos, int position);

// The standard error of one mean of a test (the same for every level of a
// balanced design); NaN when the error allows no test.
long double MeanStandardError(const MeansTest& test, const LevelMean& level);

// The normal quantiles at R's ppoints(n).
std::vector<long double> NormalScores(int n);

// ASCII letters, digits and "_" only: accents dropped, anything else "_",
// runs of "_" joined, none at the ends.
std::string FileNamePart(const std::string& utf8);

// The charts' names made unique by "_2", "_3", ... in order.
void MakeFileNamesUnique(std::vector<ResultChart>& charts);

} // namespace quenda
