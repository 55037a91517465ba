// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/split_analysis.h"

#include "anova/option_registry.h"
#include "core/distributions.h"
#include "core/report_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace quenda {

// ---- error rows

ErrorRow SatterthwaiteRow(const Var_Q_Anava& a, const Var_Q_Anava& b, long double multiplier,
                          long double divisor) {
    const long double qa = a.qm, qb = multiplier * b.qm;
    const long double combined = qa + qb;
    // A mean square of zero adds nothing to the denominator (whatever its
    // degrees of freedom); one on no degrees of freedom leaves none to the
    // combination.
    auto part = [](long double q, int nu) -> long double {
        if (q == 0) return 0;
        return nu > 0 ? q * q / nu : INFINITY;
    };
    const long double denominator = part(qa, a.gl) + part(qb, b.gl);
    long double nu = denominator > 0 ? combined * combined / denominator : 0;
    if (!std::isfinite(nu) || nu < 0) nu = 0;
    ErrorRow row;
    row.gl = static_cast<int>(std::min<long double>(std::nearbyint(nu), INT_MAX));
    row.qm = combined / divisor;
    row.sq = row.gl * row.qm;
    return row;
}

ErrorRow OptionErrorRow(const AnovaTable& t, int line, const ComplexVariance& cv) {
    if (!cv.used) {
        const Var_Q_Anava& e = t.rows[static_cast<size_t>(t.ErrorRowOf(line))];
        return {e.gl, e.sq, e.qm};
    }
    // The error rows, numbered from 1 at the top (the residual last).
    std::vector<int> errors;
    for (size_t k = 0; k < t.kinds.size(); ++k)
        if (t.kinds[k] == LineKind::Error) errors.push_back(static_cast<int>(k));
    auto row = [&](long double position) -> const Var_Q_Anava& {
        if (!(position >= 1 && position <= static_cast<long double>(errors.size())))
            throw ProcedureError("a variância complexa cita um erro que não existe na tabela");
        return t.rows[static_cast<size_t>(errors[static_cast<size_t>(position) - 1])];
    };
    if (cv.k == 0) throw ProcedureError("a variância complexa tem divisor k nulo");
    return SatterthwaiteRow(row(cv.errorA), row(cv.errorB), cv.b, cv.k);
}

// ---- the analysis

namespace {

// The probability of a group's F.
long double GroupProbability(int gl, int nu, long double f) {
    if (nu < 1 || gl < 1) return 1e-6L;
    // Mended fault: from F = 100 on this used Peizer and Pratt's normal
    // approximation, wrong in the third significant digit with few error df
    // (2 and 2 df, F = 139.748: 0.0071 printed, 0.007105 exact, and 0.0030
    // for 0.002862 at F = 348.376). The series is right at every F.
    const long double p = f > 1e-10L ? 1 - ProbFRaw(gl, nu, f) : 1;
    return p <= 0 ? 1e-6L : p;
}

// The sum of squares among adjusted means m_1..m_k with covariance factors
// V: the Wald quadratic form d'(C V C')^-1 d of the differences d_i = m_i -
// m_k, C the matrix of those differences. With equal replication r it is
// r sum (m_i - mean)^2, the classical sum of squares.
long double WaldSumOfSquares(const std::vector<LevelMean>& all,
                             const std::vector<std::vector<long double>>& covariance) {
    // Only the means that are estimable (the others are NaN).
    std::vector<LevelMean> means;
    std::vector<size_t> index;
    for (size_t i = 0; i < all.size(); ++i)
        if (!std::isnan(all[i].mean)) {
            means.push_back(all[i]);
            index.push_back(i);
        }
    std::vector<std::vector<long double>> v;
    for (size_t i : index) {
        v.emplace_back();
        for (size_t j : index)
            v.back().push_back(covariance[i][j]);
    }
    const size_t k = means.size();
    if (k < 2) return 0;
    const size_t m = k - 1;
    std::vector<long double> d(m);
    std::vector<std::vector<long double>> s(m, std::vector<long double>(m));
    for (size_t i = 0; i < m; ++i) {
        d[i] = means[i].mean - means[m].mean;
        for (size_t j = 0; j < m; ++j)
            s[i][j] = v[i][j] - v[i][m] - v[m][j] + v[m][m];
    }
    // Cholesky factor S = G G', then x = G^-1 d and the form is x'x.
    for (size_t j = 0; j < m; ++j) {
        long double diag = s[j][j];
        for (size_t l = 0; l < j; ++l)
            diag -= s[j][l] * s[j][l];
        if (!(diag > 1e-15L * std::fabs(s[j][j])) || !(diag > 0))
            throw ProcedureError("covariância das médias ajustadas singular");
        s[j][j] = std::sqrt(diag);
        for (size_t i = j + 1; i < m; ++i) {
            long double x = s[i][j];
            for (size_t l = 0; l < j; ++l)
                x -= s[i][l] * s[j][l];
            s[i][j] = x / s[j][j];
        }
    }
    long double form = 0;
    for (size_t i = 0; i < m; ++i) {
        long double x = d[i];
        for (size_t l = 0; l < i; ++l)
            x -= s[i][l] * d[l];
        d[i] = x / s[i][i];
        form += d[i] * d[i];
    }
    return form;
}

} // namespace

SplitAnalysis RunSplitAnalysis(ModelData& data, const CellSums& sums, long double med,
                               const LineTerm& term, const std::string& lineText,
                               const LineOption& option, const ErrorRow& error,
                               const std::string& response, ProcedureTools& tools,
                               const AdjustedMeansModel* adjusted, const std::string& errorNote) {
    SplitAnalysis out;
    out.line = lineText;
    out.procedure = option.procedure;
    out.error = error;
    out.adjusted = adjusted != nullptr;
    out.errorNote = adjusted ? errorNote : std::string();
    const int s = term.variables.at(static_cast<size_t>(option.split - 1));
    std::vector<int> others;
    for (int v : term.variables)
        if (v != s) others.push_back(v);
    const CodedVariable& split = data.Variable(s);
    out.split = split.name;
    for (int v : others)
        out.others.push_back(data.Variable(v).name);

    // One sort of the records per option: the cells of O1..Om, S in the
    // lexicographic order of their values, so each group's levels are
    // consecutive cells.
    std::vector<int> key = others;
    key.push_back(s);
    const Partition& cells = data.PartitionOf(key);
    const Partition& groups = data.PartitionOf(others);
    std::vector<long double> totals, counts;
    sums.CellTotals(cells, totals, counts);
    std::vector<int> groupOf(static_cast<size_t>(cells.cellCount), -1);
    for (int r = 0; r < data.RecordCount(); ++r) {
        const auto c = cells.cell[static_cast<size_t>(r)];
        if (c >= 0) groupOf[static_cast<size_t>(c)] = groups.cell[static_cast<size_t>(r)];
    }

    // Unbalanced designs: the least-squares means of every cell with records.
    AdjustedMeans cellMeans;
    std::vector<int> meanOfCell(static_cast<size_t>(cells.cellCount), -1);
    if (adjusted) {
        const std::vector<int> records = sums.CellRecords(cells);
        std::vector<int> present;
        for (size_t c = 0; c < records.size(); ++c)
            if (records[c] >= 0) {
                meanOfCell[c] = static_cast<int>(present.size());
                present.push_back(records[c]);
            }
        cellMeans = adjusted->Means(data, key, present);
    }

    // A regression on a text variable is refused once for the whole split.
    bool skipProcedure = false;
    if (option.procedure == Procedure::Regression && split.text) {
        tools.prompter.Message(kQualitativeRegression);
        skipProcedure = true;
    }

    int number = 0;
    try {
        for (int c = 0; c < cells.cellCount;) {
            const int g = groupOf[static_cast<size_t>(c)];
            int end = c;
            while (end < cells.cellCount && groupOf[static_cast<size_t>(end)] == g)
                ++end;
            SplitGroup group;
            LevelsInput in;
            long double tg = 0, ng = 0, ss = 0;
            for (int cell = c; cell < end; ++cell) {
                const long double n = counts[static_cast<size_t>(cell)];
                if (n == 0) continue; // a level without records in this analysis
                const long double t = totals[static_cast<size_t>(cell)];
                ss += t * t / n;
                tg += t;
                ng += n;
                LevelMean l;
                l.value = data.CellValues(cells, cell).back();
                l.count = n;
                l.mean = med + t / n;
                l.position = static_cast<int>(in.means.size()) + 1;
                in.means.push_back(std::move(l));
            }
            const int first = c;
            c = end;
            if (in.means.empty()) continue; // a group without records in this analysis
            group.number = ++number;
            group.others = data.CellValues(groups, g);
            group.sq = ss - tg * tg / ng;
            in.error = error;
            if (adjusted) {
                std::vector<size_t> index;
                for (int cell = first; cell < end; ++cell)
                    if (counts[static_cast<size_t>(cell)] != 0)
                        index.push_back(static_cast<size_t>(meanOfCell[static_cast<size_t>(cell)]));
                std::vector<bool> estimable;
                std::vector<long double> mean;
                std::vector<std::vector<long double>> covariance;
                for (size_t i : index) {
                    estimable.push_back(cellMeans.estimable[i]);
                    mean.push_back(med + cellMeans.mean[i]);
                    covariance.emplace_back();
                    for (size_t j : index)
                        covariance.back().push_back(cellMeans.covariance[i][j]);
                }
                UseAdjustedMeans(in, option.procedure, estimable, mean, covariance, errorNote);
                group.sq = WaldSumOfSquares(in.means, in.adjusted.covariance);
            }
            group.gl = static_cast<int>(
                           std::count_if(in.means.begin(), in.means.end(),
                                         [](const LevelMean& l) { return !std::isnan(l.mean); })) -
                       1;
            // No F test for a group with a single level, nor against an
            // error without degrees of freedom or with a mean square <= 0.
            constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
            group.qm = group.gl >= 1 ? group.sq / group.gl : kNaN;
            const bool tested = group.gl >= 1 && error.AllowsTests();
            group.f = tested ? group.qm / error.qm : kNaN;
            group.p = tested ? GroupProbability(group.gl, error.gl, group.f) : kNaN;

            in.variable = split.name;
            in.textVariable = split.text;
            if (!adjusted) in.rh = HarmonicMeanCount(in.means);
            in.inSplit = true;
            in.line = lineText;
            in.response = response;
            in.group = group.number;
            if (!skipProcedure) {
                out.failedGroup = group.number;
                group.procedure = RunLevelProcedure(option, std::move(in), tools);
            }
            out.groups.push_back(std::move(group));
        }
        out.failedGroup = 0;
    } catch (const ProcedureError& e) {
        // Nothing of a split analysis that could not be completed is kept.
        out.groups.clear();
        out.failure = e.what();
    }
    return out;
}

// ---- printing

namespace {

// The items one after another, each followed by a space, starting on a line
// that already holds `line`; a line break comes before an item that would
// carry the line beyond 80 characters.
std::string Wrap(std::string line, const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!line.empty() && Utf8Length(line) + Utf8Length(item) > 80) {
            out += line + "\r\n";
            line.clear();
        }
        line += item + " ";
    }
    return out + line;
}

std::string Big(long double x, int width, int decimals, long double limit = 1e9L) {
    return x > limit ? FormatE(x, width) : FormatF(x, width, decimals);
}

} // namespace

std::string RenderSplitAnalysis(const SplitAnalysis& a, char sep) {
    const std::string D = SeparatorLine();
    std::string s = D + "\r\n" + "Análise do desdobramento de " + a.split +
                    " dentro de cada nível de:" + "\r\n\r\n" + Wrap("", a.others) + "\r\n";
    if (!a.failure.empty()) {
        s += "Obs.: o desdobramento de " + a.split + " na FV " + a.line +
             " não pôde ser concluído" +
             (a.failedGroup > 0 ? " (codificação " + std::to_string(a.failedGroup) + ")" : "") +
             ": " + a.failure + ".\r\n" + D + "\r\n\r\n\r\n";
        return s;
    }
    s += D + "\r\n\r\n\r\n" + "                     TABELA DE ANÁLISE DE VARIÂNCIA" + "\r\n\r\n" +
         D + "\r\n" + "FV                  " + " " + "  GL" + " " + "                SQ" + " " +
         "               QM" + " " + "       Fc" + " " + " Pr>Fc" + "\r\n" + D + "\r\n";
    const std::string label = PadRight(Utf8Prefix(a.split, 17), 17);
    for (const auto& g : a.groups)
        s += label + "/" + std::to_string(g.number) + " " + FormatI(g.gl, 4) + " " +
             Big(g.sq, 18, 6) + " " + Big(g.qm, 17, 6) + " " + Big(g.f, 10, 3, 1e7L) + " " +
             FormatF(g.p, 5, 4) + "\r\n";
    s += PadRight("Erro    ", 19) + " " + FormatI(a.error.gl, 4) + " " + Big(a.error.sq, 18, 6) +
         " " + Big(a.error.qm, 17, 6) + "\r\n";
    if (a.adjusted) {
        s += D + "\r\n" + "Obs.: desdobramento sobre as médias ajustadas (mínimos quadrados).\r\n";
        if (!a.errorNote.empty()) s += a.errorNote + "\r\n";
    }
    if (!a.error.AllowsTests())
        s += D + "\r\n" + "Obs.: sem Fc e Pr>Fc: " + kErrorAllowsNoTests + ".\r\n";
    else if (std::any_of(a.groups.begin(), a.groups.end(),
                         [](const SplitGroup& g) { return g.gl < 1; }))
        s += D + "\r\n" +
             "Obs.: sem Fc e Pr>Fc nos grupos de um só nível (sem graus de liberdade).\r\n";

    std::string legend =
        "Codificação usada para o desdobramento\r\n" + Wrap("cod. ", a.others) + "\r\n";
    for (const auto& g : a.groups) {
        std::vector<std::string> values;
        for (const auto& v : g.others)
            values.push_back(v.text ? Utf8Prefix(v.str, 30) : FormatG(v.number, sep));
        legend += Wrap(std::to_string(g.number) + "  = ", values) + "\r\n";
    }
    s += D + "\r\n\r\n" + legend + "\r\n\r\n";

    const ProcedureRow* row = FindProcedure(a.procedure);
    for (const auto& g : a.groups) {
        s += row ? row->splitTitle : "";
        s += "desdobramento de " + a.split + " dentro da codificação:" + "\r\n" + " " +
             std::to_string(g.number) + "\r\n" +
             "Obs. Identifique a codificação conforme valores apresentados anteriormente" + "\r\n";
        s += RenderProcedure(g.procedure, sep);
    }
    return s;
}

} // namespace quenda
