// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts_model/result_charts.h"

#include "anova/option_registry.h"
#include "core/distributions.h"
#include "core/report_format.h"
#include "descriptive/sample_stats.h"
#include "inference/inference.h"
#include "normality/shapiro_wilk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>

namespace quenda {

namespace {

// Each series keeps one error entry per point, so a point whose standard error cannot be computed
// gets this NaN instead of leaving a gap.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
// Points of each fitted curve across the range of the levels or of x.
constexpr int kCurvePoints = 101;

// Any '.' written by FormatF becomes `sep`, so with sep ',' a value written "0.9512" comes out as
// "0,9512".
std::string Fixed(long double x, int decimals, char sep) {
    std::string s = FormatF(x, 0, decimals);
    std::replace(s.begin(), s.end(), '.', sep);
    return s;
}

// What the charts of one response under one transformation share.
struct AnalysisNames {
    std::string label;    // "Prod (sem transformação)"
    std::string fileBase; // "Prod_sem_transformacao"
    std::string yTitle;   // "Prod" or "Prod (sqrt)"
};

// A transformation code with no row is handled as None, so `row` is only dereferenced when it
// exists. The label uses the row's reportText, while the file base and the y title use its
// cliName.
AnalysisNames NamesOf(const std::string& response, Transformation code) {
    AnalysisNames n;
    const TransformationRow* row = FindTransformation(code);
    const bool none = code == Transformation::None || !row;
    n.label = response + " (" + (none ? std::string("sem transformação") : row->reportText) + ")";
    n.fileBase =
        FileNamePart(response) + "_" + (none ? "sem_transformacao" : FileNamePart(row->cliName));
    n.yTitle = none ? response : response + " (" + row->cliName + ")";
    return n;
}

// Fills only the fields that every chart of one analysis shares; each caller then sets the title,
// the axis titles, the file name and the series.
ResultChart NewChart(ResultChartKind kind, const AnalysisNames& names, char sep) {
    ResultChart c;
    c.kind = kind;
    c.analysis = names.label;
    c.yTitle = names.yTitle;
    c.decimalSeparator = sep;
    return c;
}

const char* const kErrorBarsNote = "Barras: ± 1 erro padrão";

// One bar per level at x = 0, 1, ... in the order of t.means, with the categories kept in step.
// GroupLabels receives i + 1 because its positions are 1-based. The error-bar note is set only if
// at least one level got a finite standard error.
ResultChart MeansChart(const MeansTest& t, const AnalysisNames& names, char sep) {
    ResultChart c = NewChart(ResultChartKind::Means, names, sep);
    c.xTitle = t.variable;
    ChartSeries bars;
    bars.name = "Médias";
    bars.style = SeriesStyle::Bars;
    bool anyError = false;
    for (size_t i = 0; i < t.means.size(); ++i) {
        const LevelMean& l = t.means[i];
        c.categories.push_back(LevelLabel(l.value, sep));
        bars.x.push_back(static_cast<long double>(i));
        bars.y.push_back(l.mean);
        const long double se = MeanStandardError(t, l);
        anyError = anyError || std::isfinite(se);
        bars.errors.push_back(se);
        bars.labels.push_back(GroupLabels(t.tracos, static_cast<int>(i) + 1));
    }
    c.series.push_back(std::move(bars));
    if (anyError) c.note = kErrorBarsNote;
    return c;
}

// Pairs names with values up to the shorter of the two lists, giving "A = <label>, B = <label>".
std::string ValuesText(const std::vector<std::string>& names, const std::vector<LevelValue>& values,
                       char sep) {
    std::string s;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (i) s += ", ";
        s += names[i] + " = " + LevelLabel(values[i], sep);
    }
    return s;
}

// A block holding a MeansTest yields one chart. A SplitAnalysis without a failure yields one chart
// for each group whose procedure is a MeansTest. Any other content yields nothing. Group file
// names carry the group number.
void AddMeansCharts(const ProcedureBlock& block, const std::string& lineText,
                    const AnalysisNames& names, char sep, std::vector<ResultChart>& out) {
    if (const auto* test = std::get_if<MeansTest>(&block.content)) {
        ResultChart c = MeansChart(*test, names, sep);
        c.title = "Médias de " + test->variable + " (" + ProcedureCaption(test->procedure) + ")";
        c.fileName = names.fileBase + "_" + FileNamePart(lineText) + "_medias";
        out.push_back(std::move(c));
        return;
    }
    const auto* split = std::get_if<SplitAnalysis>(&block.content);
    if (!split || !split->failure.empty()) return;
    for (const SplitGroup& g : split->groups) {
        const auto* test = std::get_if<MeansTest>(&g.procedure);
        if (!test) continue;
        ResultChart c = MeansChart(*test, names, sep);
        c.title = "Médias de " + split->split + " dentro de " +
                  ValuesText(split->others, g.others, sep) + " (" +
                  ProcedureCaption(split->procedure) + ")";
        c.fileName = names.fileBase + "_" + FileNamePart(split->line) + "_" +
                     FileNamePart(split->split) + "_grupo" + std::to_string(g.number) + "_medias";
        out.push_back(std::move(c));
    }
}

// Term codes are 1-based. at() throws std::out_of_range for code 0 or for a code past the end of
// the table.
const RegressionTerm& TermOf(int code) {
    return RegressionTerms().at(static_cast<size_t>(code - 1));
}

void AddLevelRegressionChart(const LevelRegression& r, const std::string& lineText,
                             const AnalysisNames& names, char sep, std::vector<ResultChart>& out) {
    // With no levels there is no chart; this also keeps minmax_element below from returning end
    // iterators that would then be dereferenced.
    if (r.x.empty()) return;
    ResultChart c = NewChart(ResultChartKind::LevelRegression, names, sep);
    c.title = "Regressão sobre os níveis de " + r.variable;
    c.xTitle = r.variable;
    c.fileName = names.fileBase + "_" + FileNamePart(lineText) + "_regressao";
    ChartSeries observed;
    observed.name = "Médias observadas";
    observed.style = SeriesStyle::Points;
    observed.x = r.x;
    observed.y = r.means;
    c.series.push_back(std::move(observed));
    const auto [lo, hi] = std::minmax_element(r.x.begin(), r.x.end());
    // When all levels are equal, the curve is the single point at lo, so the division by points -
    // 1 below is never reached with points == 1. Otherwise point k sits at lo + (hi - lo)·k/100;
    // for example lo 0, hi 200 and k 25 give x = 50.
    const int points = *hi > *lo ? kCurvePoints : 1;
    std::string termNames;
    // The models are sequential: model i uses the first i + 1 terms, so termNames grows with each
    // pass and its name lists the printed terms joined by " + ".
    for (size_t i = 0; i < r.models.size() && i < r.terms.size(); ++i) {
        const RegressionModel& m = r.models[i];
        termNames += std::string(i ? " + " : "") + TermOf(r.terms[i]).printed;
        ChartSeries curve;
        curve.name = "Modelo " + std::to_string(i + 1) + ": " + termNames;
        curve.style = SeriesStyle::Line;
        for (int k = 0; k < points; ++k) {
            const long double x =
                points == 1 ? *lo : *lo + (*hi - *lo) * static_cast<long double>(k) / (points - 1);
            long double y = 0;
            bool defined = true;
            // estimate[0] is multiplied by 1 and estimate[j] by the value of term j - 1 at x.
            // Coefficients whose index is listed in `collinear` add nothing.
            for (size_t j = 0; j < m.estimate.size() && defined; ++j) {
                if (std::find(m.collinear.begin(), m.collinear.end(), static_cast<int>(j)) !=
                    m.collinear.end())
                    continue;
                long double z = 1;
                if (j > 0) {
                    const auto v = TermOf(r.terms[j - 1]).value(x);
                    defined = v.has_value() && std::isfinite(*v);
                    z = defined ? *v : 0;
                }
                y += m.estimate[j] * z;
            }
            // Points where a term has no finite value, or where the sum is not finite, are left
            // out, so a curve can hold fewer than kCurvePoints points.
            if (!defined || !std::isfinite(y)) continue;
            curve.x.push_back(x);
            curve.y.push_back(y);
        }
        c.series.push_back(std::move(curve));
    }
    out.push_back(std::move(c));
}

void AddInteractionChart(const InteractionCellMeans& m, const AnovaTable& table,
                         const std::string& lineText, const AnalysisNames& names, char sep,
                         std::vector<ResultChart>& out) {
    // Without levels on either factor there is nothing to draw and no chart is made.
    if (m.firstLevels.empty() || m.secondLevels.empty()) return;
    ResultChart c = NewChart(ResultChartKind::Interaction, names, sep);
    c.title = "Interação " + lineText + ": médias de " + m.first + " em cada nível de " + m.second;
    c.xTitle = m.first;
    c.fileName = names.fileBase + "_" + FileNamePart(lineText) + "_interacao";
    for (const auto& l : m.firstLevels)
        c.categories.push_back(LevelLabel(l, sep));
    // Each cell's standard error is sqrt(qm / n), using the error row that the table assigns to
    // the interaction's line. When ErrorAllowsTests refuses, every error is NaN and no note is
    // set.
    const Var_Q_Anava& e = table.rows[static_cast<size_t>(table.ErrorRowOf(m.line))];
    const bool errorUsable = ErrorAllowsTests(e.gl, e.qm);
    const size_t nb = m.secondLevels.size();
    // The lines are moved apart a little so that their error bars do not overlap.
    const long double spread = nb > 1 ? 0.3L : 0;
    for (size_t j = 0; j < nb; ++j) {
        ChartSeries s;
        s.name = m.second + " = " + LevelLabel(m.secondLevels[j], sep);
        s.style = SeriesStyle::LineAndPoints;
        // The lines are spread evenly across 0.3 of a category. With nb = 3 the shifts are -0.15,
        // 0 and +0.15; a single line is not shifted.
        const long double shift =
            nb > 1
                ? (static_cast<long double>(j) / static_cast<long double>(nb - 1) - 0.5L) * spread
                : 0;
        for (size_t i = 0; i < m.firstLevels.size(); ++i) {
            // Counts and means are stored by first level, then by second level: cell (i, j) is at
            // i·nb + j. Cells with no count, or a count that is NaN, are skipped, so a line can
            // have fewer points than there are categories.
            const long double n = m.counts[i * nb + j];
            if (!(n > 0)) continue;
            s.x.push_back(static_cast<long double>(i) + shift);
            s.y.push_back(m.means[i * nb + j]);
            s.errors.push_back(errorUsable ? std::sqrt(e.qm / n) : kNaN);
        }
        c.series.push_back(std::move(s));
    }
    if (errorUsable) c.note = kErrorBarsNote;
    out.push_back(std::move(c));
}

// Evenly spaced positions 0..n-1 (the first and the last included) when n
// is above kMaxChartPoints, all of them otherwise.
std::vector<size_t> DrawnPositions(size_t n) {
    std::vector<size_t> at;
    const size_t m = std::min(n, kMaxChartPoints);
    for (size_t k = 0; k < m; ++k)
        at.push_back(m == n || m < 2 ? k : k * (n - 1) / (m - 1));
    return at;
}

std::string ThinnedNote(size_t shown, size_t n) {
    return "Mostrados " + std::to_string(shown) + " de " + std::to_string(n) + " pontos";
}

std::string JoinNotes(const std::string& a, const std::string& b) {
    // An empty side is dropped; otherwise the two notes are joined with "; ".
    return a.empty() ? b : b.empty() ? a : a + "; " + b;
}

// The R type-7 quantile of sorted values (R's default, used by qqline).
long double SortedQuantile(const std::vector<long double>& sorted, long double p) {
    // h = (n - 1)p. For 5 values and p = 0.25, h = 1 and the result is sorted[1]. For 6 values, h
    // = 1.25, giving sorted[1] + 0.25·(sorted[2] - sorted[1]). `hi` is clamped so that p = 1 stays
    // in range. `sorted` must not be empty.
    const long double h = (static_cast<long double>(sorted.size()) - 1) * p;
    const auto lo = static_cast<size_t>(std::floor(h));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (h - static_cast<long double>(lo)) * (sorted[hi] - sorted[lo]);
}

// Residuals too small to be anything but rounding: a model that fits every
// cell exactly.
bool NegligibleResiduals(const std::vector<long double>& residuals,
                         const std::vector<long double>& fitted) {
    long double scale = 0, largest = 0;
    for (long double f : fitted)
        scale = std::max(scale, std::fabs(f));
    for (long double r : residuals)
        largest = std::max(largest, std::fabs(r));
    // The threshold is 1e-12 times the largest |fitted|, with a floor of 1. For example, with
    // fitted values up to 500, residuals up to 5e-10 count as zero.
    return largest <= 1e-12L * std::max(scale, 1.0L);
}

void AddResidualCharts(const std::vector<long double>& fitted,
                       const std::vector<long double>& residuals, const std::string& yName,
                       const AnalysisNames& names, char sep, bool histogram,
                       std::vector<ResultChart>& out) {
    // fitted and residuals are indexed together, so they must have the same length. Charts come
    // out in a fixed order: residuals against fitted, then Q-Q, then the histogram when one is
    // asked for.
    if (residuals.empty()) return;
    const bool negligible = NegligibleResiduals(residuals, fitted);

    ResultChart rf = NewChart(ResultChartKind::ResidualsVsFitted, names, sep);
    rf.title = "Resíduos x valores ajustados - " + yName;
    rf.xTitle = "Valores ajustados";
    rf.yTitle = "Resíduos";
    rf.fileName = names.fileBase + "_residuos_ajustados";
    // Huge samples are drawn through evenly spaced records (the picture of
    // a million points says no more than that of twenty thousand).
    const std::vector<size_t> drawn = DrawnPositions(residuals.size());
    ChartSeries points;
    points.name = "Resíduos";
    points.style = SeriesStyle::Points;
    for (size_t i : drawn) {
        points.x.push_back(fitted[i]);
        // Negligible residuals are drawn as 0 so that rounding noise is not blown up to fill the
        // vertical axis.
        points.y.push_back(negligible ? 0 : residuals[i]);
    }
    rf.series.push_back(std::move(points));
    const auto [flo, fhi] = std::minmax_element(fitted.begin(), fitted.end());
    ChartSeries zero;
    zero.style = SeriesStyle::Dashed;
    zero.x = {*flo, *fhi};
    zero.y = {0, 0};
    // The zero line spans the whole fitted range, including points that thinning left out.
    rf.series.push_back(std::move(zero));
    if (negligible) rf.note = "Resíduos nulos: o modelo ajusta cada casela";
    if (drawn.size() < residuals.size())
        rf.note = JoinNotes(rf.note, ThinnedNote(drawn.size(), residuals.size()));
    out.push_back(std::move(rf));

    std::vector<long double> sorted = residuals;
    // Zeroing the residuals here means the Q-Q points, the Shapiro-Wilk branch and the histogram
    // all see the same zeros.
    if (negligible) std::fill(sorted.begin(), sorted.end(), 0.0L);
    std::sort(sorted.begin(), sorted.end());
    const int n = static_cast<int>(sorted.size());
    ResultChart qq = NewChart(ResultChartKind::NormalQQ, names, sep);
    qq.title = "Gráfico normal de probabilidade dos resíduos - " + yName;
    qq.xTitle = "Quantis da normal padrão";
    qq.yTitle = "Resíduos";
    qq.fileName = names.fileBase + "_qq_normal";
    ChartSeries q;
    q.name = "Resíduos";
    q.style = SeriesStyle::Points;
    // Scores are computed for all n residuals and then picked at the shown positions, so each
    // thinned point keeps its own normal score.
    const std::vector<long double> scores = NormalScores(n);
    const std::vector<size_t> shown = DrawnPositions(sorted.size());
    for (size_t i : shown) {
        q.x.push_back(scores[i]);
        q.y.push_back(sorted[i]);
    }
    // The reference line needs at least two residuals. It passes through (z1, y1) and (z3, y3) and
    // is drawn between the first and last shown scores.
    if (n >= 2) {
        const long double z1 = QuantilNormal(0.25L), z3 = QuantilNormal(0.75L);
        const long double y1 = SortedQuantile(sorted, 0.25L), y3 = SortedQuantile(sorted, 0.75L);
        const long double slope = (y3 - y1) / (z3 - z1), intercept = y1 - slope * z1;
        ChartSeries line;
        line.style = SeriesStyle::Dashed;
        line.x = {q.x.front(), q.x.back()};
        line.y = {intercept + slope * q.x.front(), intercept + slope * q.x.back()};
        qq.series.push_back(q);
        qq.series.push_back(std::move(line));
    } else {
        qq.series.push_back(q);
    }
    // The first matching case sets the note: too few residuals, too many, null residuals, then the
    // test itself. Any nonzero fault is reported with the constant-residuals text.
    if (n < 3)
        qq.note = "Shapiro-Wilk: são precisos ao menos 3 resíduos";
    else if (n > kSwilkMaxRecommended)
        qq.note = "Shapiro-Wilk: mais de " + std::to_string(kSwilkMaxRecommended) + " resíduos";
    else if (negligible)
        qq.note = "Shapiro-Wilk: resíduos nulos";
    else {
        const SwilkResult sw = SwilkTest(sorted);
        if (sw.fault != 0)
            qq.note = "Shapiro-Wilk: resíduos constantes";
        else
            qq.note =
                "Shapiro-Wilk: W = " + Fixed(sw.w, 4, sep) + "  Pr<W = " + Fixed(sw.pw, 4, sep);
    }
    if (shown.size() < sorted.size())
        qq.note = JoinNotes(qq.note, ThinnedNote(shown.size(), sorted.size()));
    out.push_back(std::move(qq));

    // AnovaCharts asks for the histogram and RegressionCharts does not.
    if (!histogram) return;
    ResultChart h = NewChart(ResultChartKind::ResidualHistogram, names, sep);
    h.title = "Histograma dos resíduos - " + yName;
    h.xTitle = "Resíduos (ponto médio da classe)";
    h.yTitle = "Freqüência";
    h.fileName = names.fileBase + "_histograma_residuos";
    // The classes come from the zeroed and sorted residuals, using the default FrequencyOptions.
    // Each bar is labelled by its class midpoint.
    const BasicStats basic = ComputeBasicStats(sorted);
    const FrequencyTable table = ComputeFrequencies(sorted, basic, FrequencyOptions{});
    ChartSeries bars;
    bars.name = "Resíduos";
    bars.style = SeriesStyle::Bars;
    for (size_t i = 0; i < table.classes.size(); ++i) {
        h.categories.push_back(FormatGeneral(table.classes[i].mid, 4, sep));
        bars.x.push_back(static_cast<long double>(i));
        bars.y.push_back(table.classes[i].count);
    }
    h.series.push_back(std::move(bars));
    out.push_back(std::move(h));
}

void AddAnalysisCharts(const AnalysisResult& a, const std::vector<std::string>& lines, char sep,
                       std::vector<ResultChart>& out) {
    // Chart order: for each procedure, its means charts and then its regression chart; then every
    // interaction; then the residual charts. lines.at throws if a block or interaction line is out
    // of range.
    const AnalysisNames names = NamesOf(a.response, a.transformation);
    for (const ProcedureBlock& block : a.procedures) {
        const std::string& lineText = lines.at(static_cast<size_t>(block.line));
        AddMeansCharts(block, lineText, names, sep, out);
        if (const auto* r = std::get_if<LevelRegression>(&block.content))
            AddLevelRegressionChart(*r, lineText, names, sep, out);
    }
    for (const InteractionCellMeans& m : a.chartData.interactions)
        AddInteractionChart(m, a.table, lines.at(static_cast<size_t>(m.line)), names, sep, out);
    // The chart data's fitted values and residuals are copied into long double vectors through the
    // range constructors.
    if (a.chartData.residualsComputed)
        AddResidualCharts({a.chartData.fitted.begin(), a.chartData.fitted.end()},
                          {a.chartData.residuals.begin(), a.chartData.residuals.end()}, a.response,
                          names, sep, true, out);
}

} // namespace

// Each pair is an inclusive range of sorted positions, and pair g is numbered g + 1. With
// {(1,3),(3,5)}, position 3 gives "a1 a2", position 4 gives "a2", and position 6 gives "".
std::string GroupLabels(const std::vector<std::pair<int, int>>& tracos, int position) {
    std::string s;
    for (size_t g = 0; g < tracos.size(); ++g)
        if (tracos[g].first <= position && position <= tracos[g].second)
            s += (s.empty() ? "a" : " a") + std::to_string(g + 1);
    return s;
}

long double MeanStandardError(const MeansTest& test, const LevelMean& level) {
    // Least-squares means carry their own standard error from the model;
    // the means of a balanced design share sqrt(QM / r_h).
    if (test.adjusted.used) return level.standardError;
    // A non-positive or NaN rh also yields NaN, so no bar is drawn.
    if (!test.error.AllowsTests() || !(test.rh > 0)) return kNaN;
    return std::sqrt(test.error.qm / test.rh);
}

std::vector<long double> NormalScores(int n) {
    std::vector<long double> z;
    // For n = 5, a = 0.375 and the first score is QuantilNormal(0.625/5.25 ≈ 0.119). n ≤ 0 returns
    // an empty vector.
    const long double a = n <= 10 ? 0.375L : 0.5L;
    for (int i = 1; i <= n; ++i)
        z.push_back(QuantilNormal((i - a) / (n + 1 - 2 * a)));
    return z;
}

std::string FileNamePart(const std::string& s) {
    // Latin-1 letters (U+00C0..U+00FF) without their accents.
    static const char kFolded[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
                                  "aaaaaaaceeeeiiiidnooooo_ouuuuyty";
    std::string out;
    // An underscore is dropped at the start and after another underscore, so runs collapse. For
    // example "Prod (kg/ha)" becomes "Prod_kg_ha" once the trailing one is trimmed below.
    auto put = [&](char ch) {
        if (ch == '_' && (out.empty() || out.back() == '_')) return;
        out += ch;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The c < 0x80 test keeps bytes that the locale might count as letters out of the name.
        if (std::isalnum(c) && c < 0x80) {
            put(static_cast<char>(c));
        } else if ((c == 0xC3) && i + 1 < s.size()) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            const unsigned code = 0xC0u + (d & 0x3Fu);
            const char f = kFolded[code - 0xC0u];
            put(f == 'x' ? '_' : f);
            if (code == 0xC6) put('E'); // Æ
            if (code == 0xE6) put('e'); // æ
            ++i;
        } else {
            // Skip the continuation bytes of any other character.
            if (c >= 0xC0)
                while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80)
                    ++i;
            put('_');
        }
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    // A name with nothing usable left falls back to "grafico".
    return out.empty() ? "grafico" : out;
}

// The first chart with a name keeps it; later ones get "_2", "_3", ... in order. Three charts
// named "x" become x, x_2 and x_3.
void MakeFileNamesUnique(std::vector<ResultChart>& charts) {
    std::map<std::string, int> seen;
    for (auto& c : charts) {
        const int n = ++seen[c.fileName];
        if (n > 1) c.fileName += "_" + std::to_string(n);
    }
}

std::vector<ResultChart> AnovaCharts(const AnovaResult& result, char sep) {
    std::vector<ResultChart> out;
    // An abandoned run gives no charts. Otherwise names are made unique once, across all analyses
    // together.
    if (result.abandoned) return out;
    for (const AnalysisResult& a : result.analyses)
        AddAnalysisCharts(a, result.lines, sep, out);
    MakeFileNamesUnique(out);
    return out;
}

std::vector<ResultChart> RegressionCharts(const RegressionResult& result, char sep) {
    std::vector<ResultChart> out;
    for (const RegressionResponse& r : result.responses) {
        // Responses without predictions get no charts.
        if (r.predictions.empty()) continue;
        AnalysisNames names;
        names.label = r.response + " (regressão)";
        names.fileBase = FileNamePart(r.response) + "_regressao";
        names.yTitle = r.response;
        std::vector<long double> fitted, residuals;
        for (const auto& p : r.predictions) {
            fitted.push_back(p.yhat);
            residuals.push_back(p.residual);
        }
        AddResidualCharts(fitted, residuals, r.response, names, sep, false, out);

        const ModelFit& f = r.fit;
        // The fitted line needs exactly one term, at least two coefficients and a slope that is
        // not aliased. at(1) throws if `aliased` is shorter than that.
        if (r.terms.size() != 1 || f.b.size() < 2 || f.aliased.at(1)) continue;
        ResultChart c = NewChart(ResultChartKind::FittedLine, names, sep);
        c.title = "Reta ajustada - " + r.response;
        c.xTitle = r.terms[0];
        c.fileName = names.fileBase + "_reta_ajustada";
        ChartSeries observed;
        observed.name = "Observados";
        observed.style = SeriesStyle::Points;
        long double xbar = 0;
        for (const auto& p : r.predictions) {
            observed.x.push_back(p.x1);
            observed.y.push_back(p.y);
            xbar += p.x1;
        }
        xbar /= static_cast<long double>(r.predictions.size());
        const auto [lo, hi] = std::minmax_element(observed.x.begin(), observed.x.end());
        c.series.push_back(observed);
        ChartSeries line, lower, upper;
        line.name = "Reta ajustada";
        line.style = SeriesStyle::Line;
        lower.name = "Intervalo de confiança de 95 % para a média";
        lower.style = upper.style = SeriesStyle::Dashed;
        // The band needs positive error degrees of freedom and a non-negative sum of squares;
        // otherwise only the line is drawn.
        const bool band = f.glE > 0 && f.sqe >= 0;
        const long double t = band ? StudentCriticalValue(f.glE, 0.05L) : 0;
        const long double qm = band ? f.sqe / f.glE : 0;
        const int points = *hi > *lo ? kCurvePoints : 1;
        for (int k = 0; k < points; ++k) {
            const long double x =
                points == 1 ? *lo : *lo + (*hi - *lo) * static_cast<long double>(k) / (points - 1);
            const long double yhat = f.b[0] + f.b[1] * x;
            line.x.push_back(x);
            line.y.push_back(yhat);
            if (!band) continue;
            // inverse[1][1] serves as the 1/Sxx term of h(x). For n = 10, x - xbar = 2 and
            // inverse[1][1] = 0.05, h = 0.1 + 4·0.05 = 0.3, and the half-width is t·sqrt(qm·0.3).
            const long double h = 1.0L / f.n + (x - xbar) * (x - xbar) * f.inverse[1][1];
            const long double half = t * std::sqrt(qm * h);
            lower.x.push_back(x);
            lower.y.push_back(yhat - half);
            upper.x.push_back(x);
            upper.y.push_back(yhat + half);
        }
        c.series.push_back(std::move(line));
        // Both band lines are added after the fitted line, and only when they were computed.
        if (band) {
            c.series.push_back(std::move(lower));
            c.series.push_back(std::move(upper));
        }
        out.push_back(std::move(c));
    }
    MakeFileNamesUnique(out);
    return out;
}

} // namespace quenda
