// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_table.h"

#include "anova/anova_setup.h"
#include "anova/error_validity.h"
#include "anova/option_registry.h"
#include "core/distributions.h"
#include "core/report_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

namespace quenda {

namespace {
// A statistic that cannot be computed; the report prints the placeholder.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
} // namespace

// ---- cell sums

CellSums::CellSums(ModelData& data, const std::vector<long double>& centred,
                   const std::vector<int>& order)
    : data_(data), centred_(centred), order_(order) {}

// Sums the centred responses and counts records per cell of partition p, visiting only the records
// in order_; a cell whose records are all left out keeps count 0. p.cell maps a record index to
// its cell index.
void CellSums::CellTotals(const Partition& p, std::vector<long double>& totals,
                          std::vector<long double>& counts) const {
    totals.assign(static_cast<size_t>(p.cellCount), 0.0L);
    counts.assign(static_cast<size_t>(p.cellCount), 0.0L);
    for (int r : order_) {
        const auto c = static_cast<size_t>(p.cell[static_cast<size_t>(r)]);
        totals[c] += centred_[static_cast<size_t>(r)];
        counts[c] += 1;
    }
}

std::vector<int> CellSums::CellRecords(const Partition& p) const {
    // Gives each cell the first record of order_ that falls in it, and -1 for cells with none.
    std::vector<int> records(static_cast<size_t>(p.cellCount), -1);
    for (int r : order_) {
        int& slot = records[static_cast<size_t>(p.cell[static_cast<size_t>(r)])];
        if (slot < 0) slot = r;
    }
    return records;
}

// Between-cell sum of squares, sum of T_c^2/n_c minus G^2/N over non-empty cells. Example: two
// cells with totals 2 and -2 and two records each give s = 2 + 2 = 4, G = 0, sq = 4, and 2 cells.
CellSums::Result CellSums::SQ_Celulas(std::vector<int> variables) {
    // The cells do not depend on the order of the variables.
    std::sort(variables.begin(), variables.end());
    // Dropping duplicates as well as sorting makes {B,A} and {A,B,A} one cache key.
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    auto found = cache_.find(variables);
    // Results are cached for the life of the object, which holds references to the data, centred
    // values and record order passed at construction; these must not change while it is in use.
    if (found != cache_.end()) return found->second;
    const Partition& p = data_.PartitionOf(variables);
    std::vector<long double> totals, counts;
    CellTotals(p, totals, counts);
    Result r;
    long double grand = 0, n = 0, s = 0;
    for (size_t c = 0; c < totals.size(); ++c) {
        // Empty cells add no degree of freedom and are never divided by.
        if (counts[c] == 0) continue;
        ++r.cells;
        s += totals[c] * totals[c] / counts[c];
        grand += totals[c];
        n += counts[c];
    }
    r.sq = n > 0 ? s - grand * grand / n : 0;
    cache_.emplace(std::move(variables), r);
    return r;
}

// Sum of squares of `nested` within `nesting`: SQ(nesting with nested) minus SQ(nesting), with df
// the difference in non-empty cells. Example: A with 3 levels and 2 levels of B in each gives 6 -
// 3 = 3 df.
CellSums::Result CellSums::SQ_Dentro(const std::vector<int>& nesting,
                                     const std::vector<int>& nested) {
    std::vector<int> all = nesting;
    all.insert(all.end(), nested.begin(), nested.end());
    const Result cells = SQ_Celulas(all);
    const Result groups = SQ_Celulas(nesting);
    return {cells.sq - groups.sq, cells.cells - groups.cells};
}

// ---- the table

int AnovaTable::ErrorRowOf(int row) const {
    // The first error row at or after `row`; CompleteTable always appends the residual as an error
    // row, so the search finds that row at the latest.
    for (int e = row; e < static_cast<int>(kinds.size()); ++e)
        if (kinds[static_cast<size_t>(e)] == LineKind::Error) return e;
    return static_cast<int>(kinds.size()) - 1;
}

int AnovaTable::NumErros() const {
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), LineKind::Error));
}

namespace {

// Every combination of `size` of the positions 0..n-1, increasing positions,
// in lexicographic order.
template <typename F> void ForEachCombination(int n, int size, F&& visit) {
    // Example n = 3, size = 2 visits {0,1}, {0,2}, {1,2}.
    std::vector<int> pos(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        pos[static_cast<size_t>(i)] = i;
    while (true) {
        visit(pos);
        int i = size - 1;
        // Finds the rightmost position that can still grow; position i can reach at most n - size
        // + i.
        while (i >= 0 && pos[static_cast<size_t>(i)] == n - size + i)
            --i;
        if (i < 0) return;
        ++pos[static_cast<size_t>(i)];
        for (int j = i + 1; j < size; ++j)
            pos[static_cast<size_t>(j)] = pos[static_cast<size_t>(j - 1)] + 1;
    }
}

std::vector<int> Pick(const std::vector<int>& from, const std::vector<int>& positions) {
    std::vector<int> out;
    for (int p : positions)
        out.push_back(from[static_cast<size_t>(p)]);
    return out;
}

} // namespace

Var_Q_Anava LineSumOfSquares(const LineTerm& term, CellSums& sums) {
    Var_Q_Anava row;
    switch (term.computation) {
    case LineKind::MainEffect:
    case LineKind::Error: {
        const auto r = sums.SQ_Celulas(term.variables);
        row.sq = r.sq;
        // Main effect and error line: non-empty cells minus one.
        row.gl = r.cells - 1;
        break;
    }
    case LineKind::Interaction: {
        const int l = static_cast<int>(term.variables.size());
        const auto r = sums.SQ_Celulas(term.variables);
        row.sq = r.sq;
        row.gl = r.cells - 1;
        // Inclusion-exclusion over sub-combinations. For A*B*C: SQ(ABC) - SQ(AB) - SQ(AC) - SQ(BC)
        // + SQ(A) + SQ(B) + SQ(C). With 2, 3, 4 full levels the df are 23 - 5 - 7 - 11 + 1 + 2 + 3
        // = 6 = 1*2*3.
        int sign = -1;
        for (int o = l - 1; o >= 1; --o, sign = -sign)
            ForEachCombination(l, o, [&](const std::vector<int>& pos) {
                const auto q = sums.SQ_Celulas(Pick(term.variables, pos));
                row.sq += sign * q.sq;
                row.gl += sign * (q.cells - 1);
            });
        break;
    }
    case LineKind::Nested: {
        const int l = static_cast<int>(term.nested.size());
        const auto r = sums.SQ_Dentro(term.nesting, term.nested);
        row.sq = r.sq;
        // No "- 1" here, because SQ_Dentro already gives cells minus groups.
        row.gl = r.cells;
        // The same alternating sums over the nested variables, each taken within the nesting ones.
        // B*C(A) is SQ within A of {B,C}, minus that of {B}, minus that of {C}; a single nested
        // variable skips the loop.
        int sign = -1;
        for (int o = l - 1; o >= 1; --o, sign = -sign)
            ForEachCombination(l, o, [&](const std::vector<int>& pos) {
                const auto q = sums.SQ_Dentro(term.nesting, Pick(term.nested, pos));
                row.sq += sign * q.sq;
                row.gl += sign * q.cells;
            });
        break;
    }
    }
    // A line without degrees of freedom has no mean square.
    row.qm = row.gl > 0 ? row.sq / row.gl : kNaN;
    return row;
}

// Precondition: t.total and t.med are already set; `fitted`, when given, replaces every row and
// must hold one row per term plus the residual, since later loops index rows by kinds.
void CompleteTable(AnovaTable& t, const std::vector<LineTerm>& terms, CellSums& sums,
                   const std::vector<Var_Q_Anava>* fitted) {
    const int n = static_cast<int>(terms.size()) + 1;
    t.rows.assign(static_cast<size_t>(n), {});
    t.kinds.clear();
    for (const auto& term : terms)
        t.kinds.push_back(term.kind);
    t.kinds.push_back(LineKind::Error);

    long double sq = 0;
    int gl = 0;
    for (int i = 0; i < n - 1; ++i) {
        t.rows[static_cast<size_t>(i)] = LineSumOfSquares(terms[static_cast<size_t>(i)], sums);
        sq += t.rows[static_cast<size_t>(i)].sq;
        gl += t.rows[static_cast<size_t>(i)].gl;
    }
    Var_Q_Anava& residual = t.rows.back();
    // The residual takes whatever the listed lines, error lines included, leave of the corrected
    // total.
    residual.sq = t.total.sq - sq;
    residual.gl = t.total.gl - gl;
    residual.qm = residual.gl >= 1 ? residual.sq / residual.gl : kNaN;
    if (fitted) t.rows = *fitted;

    // F tests against the first error row at or below each row. There is no
    // test for a line without degrees of freedom, nor against an error that
    // has none or a mean square <= 0.
    for (int k = 0; k < n; ++k) {
        Var_Q_Anava& row = t.rows[static_cast<size_t>(k)];
        if (t.kinds[static_cast<size_t>(k)] == LineKind::Error) continue;
        // Rows flagged in noTest keep whatever f and prf they carry; noTest may be shorter than
        // rows, and missing entries count as tested.
        if (static_cast<size_t>(k) < t.noTest.size() && t.noTest[static_cast<size_t>(k)]) continue;
        const Var_Q_Anava& err = t.rows[static_cast<size_t>(t.ErrorRowOf(k))];
        if (row.gl <= 0 || !ErrorAllowsTests(err.gl, err.qm)) {
            row.f = row.prf = kNaN;
            continue;
        }
        row.f = row.qm / err.qm;
        // A zero or negative F, as from a negative sum of squares, becomes 1e-11, which gives a
        // probability near 1.
        if (row.f <= 0) row.f = 1e-11L;
        // Mended fault: from F = 100 on the table used to take Peizer and
        // Pratt's normal approximation, which with few error df prints wrong
        // digits (2 and 2 df, F = 348.376: 0.0030 for the exact 0.002862;
        // at F = 100 with 2 error df 0.0091-0.0097 for 0.0099). ProbF is
        // right at every F, so it serves the whole range.
        row.prf = 1 - ProbF(row.gl, err.gl, row.f);
        if (row.prf < 0) row.prf = 1e-6L;
    }

    // The coefficient of variation of each error: undefined without a mean
    // square (no degrees of freedom, or a negative one) or with a general mean of 0.
    t.cv.clear();
    for (int k = 0; k < n; ++k) {
        if (t.kinds[static_cast<size_t>(k)] != LineKind::Error) continue;
        const long double qm = t.rows[static_cast<size_t>(k)].qm;
        // Pushed in error-row order, so cv[e] belongs to "erro e+1". Example: QM 4 and mean 20
        // give 2/20*100 = 10%. A NaN mean square fails qm >= 0 and gives NaN.
        t.cv.push_back(qm >= 0 && t.med != 0 ? std::sqrt(qm) / t.med * 100 : kNaN);
    }
}

// True when a line that should be tested, not error and not in noTest, ended without F; it decides
// the report's note about missing tests.
bool AnovaTable::HasUntestedLines() const {
    for (size_t k = 0; k < rows.size(); ++k)
        if (kinds[k] != LineKind::Error && !(k < noTest.size() && noTest[k]) &&
            std::isnan(rows[k].f))
            return true;
    return false;
}

// ---- balance

std::vector<std::vector<int>> Classifications(const std::vector<LineTerm>& terms,
                                              int variableCount) {
    // parents[v]: the variables v is nested in, directly: those inside the
    // parentheses of every line where v stands outside them. A variable that
    // also stands in a line without them is crossed with them (C in the
    // lines C, A*C and B*C(A) is crossed with A; B in B(A) and B*C(A) is
    // nested in A).
    std::vector<std::optional<std::vector<int>>> parents(static_cast<size_t>(variableCount));
    // A line whose `nesting` is not used contributes an empty list, and intersecting with it
    // leaves v with no parents. A variable that never appears in any line's `nested` keeps
    // nullopt.
    for (const auto& t : terms) {
        std::vector<int> nesting;
        if (t.computation == LineKind::Nested) nesting = t.nesting;
        std::sort(nesting.begin(), nesting.end());
        for (int v : t.nested) {
            std::vector<int> mine;
            for (int m : nesting)
                if (m != v) mine.push_back(m);
            auto& p = parents[static_cast<size_t>(v)];
            if (!p) {
                p = std::move(mine);
            } else {
                std::vector<int> both;
                std::set_intersection(p->begin(), p->end(), mine.begin(), mine.end(),
                                      std::back_inserter(both));
                p = std::move(both);
            }
        }
    }
    std::vector<std::vector<int>> out;
    for (int v = 0; v < variableCount; ++v) {
        // Closure over parents: v plus every variable it is nested in, directly or through others.
        // With B(A) and C(B), C's classification is {A,B,C}.
        std::vector<int> closure{v};
        for (size_t i = 0; i < closure.size(); ++i) {
            const auto& p = parents[static_cast<size_t>(closure[i])];
            if (!p) continue;
            for (int m : *p)
                if (std::find(closure.begin(), closure.end(), m) == closure.end())
                    closure.push_back(m);
        }
        std::sort(closure.begin(), closure.end());
        out.push_back(std::move(closure));
    }
    return out;
}

namespace {

// All sets handed to these helpers are sorted, as the std set algorithms need.
bool Includes(const std::vector<int>& a, const std::vector<int>& b) {
    return std::includes(a.begin(), a.end(), b.begin(), b.end());
}

std::vector<int> Union(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> u;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
    return u;
}

std::vector<int> Intersection(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> i;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(i));
    return i;
}

// Whether the classifications x and y (sorted sets of model variables, w
// the variables they share) are proportional within each cell of w: every
// combination of an x cell and a y cell of the same w cell is present, with
// n_xy n_w = n_x n_y. With w empty this is n_ij n = n_i. n_.j.
bool CrossedProportionally(ModelData& data, const std::vector<int>& x, const std::vector<int>& y,
                           const std::vector<int>& w, const std::vector<int>& order) {
    const Partition& px = data.PartitionOf(x);
    const Partition& py = data.PartitionOf(y);
    const Partition& pw = data.PartitionOf(w);
    const Partition& pj = data.PartitionOf(Union(x, y));
    const auto size = [](const Partition& p) { return static_cast<size_t>(p.cellCount); };
    // Counts are 64-bit, so products such as n_xy*n_w cannot overflow.
    std::vector<std::int64_t> nx(size(px)), ny(size(py)), nw(size(pw)), nj(size(pj));
    std::vector<std::int32_t> jx(size(pj)), jy(size(pj)), jw(size(pj)), xw(size(px)), yw(size(py));
    for (int r : order) {
        const auto at = [r](const Partition& p) {
            return static_cast<size_t>(p.cell[static_cast<size_t>(r)]);
        };
        const size_t cx = at(px), cy = at(py), cw = at(pw), cj = at(pj);
        ++nx[cx];
        ++ny[cy];
        ++nw[cw];
        ++nj[cj];
        // Maps each joint cell to its x, y and w cells. w is a subset of x and of y, so every
        // record of a cell gives the same mapping and the last write is enough.
        jx[cj] = static_cast<std::int32_t>(cx);
        jy[cj] = static_cast<std::int32_t>(cy);
        jw[cj] = static_cast<std::int32_t>(cw);
        xw[cx] = static_cast<std::int32_t>(cw);
        yw[cy] = static_cast<std::int32_t>(cw);
    }
    // Every combination of present cells within each w cell must be present...
    std::vector<std::int64_t> xPerW(nw.size()), yPerW(nw.size());
    for (size_t c = 0; c < nx.size(); ++c)
        if (nx[c] > 0) ++xPerW[static_cast<size_t>(xw[c])];
    for (size_t c = 0; c < ny.size(); ++c)
        if (ny[c] > 0) ++yPerW[static_cast<size_t>(yw[c])];
    std::int64_t combinations = 0, present = 0;
    // Example with w empty: 2 x cells and 3 y cells need all 6 joint cells present.
    for (size_t c = 0; c < nw.size(); ++c)
        combinations += xPerW[c] * yPerW[c];
    for (size_t c = 0; c < nj.size(); ++c)
        if (nj[c] > 0) ++present;
    if (present != combinations) return false;
    // ... with n_xy n_w = n_x n_y.
    for (size_t c = 0; c < nj.size(); ++c) {
        if (nj[c] == 0) continue;
        if (nj[c] * nw[static_cast<size_t>(jw[c])] !=
            nx[static_cast<size_t>(jx[c])] * ny[static_cast<size_t>(jy[c])])
            return false;
    }
    return true;
}

} // namespace

bool ProportionalFrequencies(ModelData& data, const std::vector<LineTerm>& terms,
                             const std::vector<int>& order) {
    // With no records there is nothing to check, and the design counts as proportional.
    if (order.empty()) return true;
    const auto classifications = Classifications(terms, data.VariableCount());
    // Every pair of crossed classifications, within the factors they share.
    for (size_t i = 0; i < classifications.size(); ++i) {
        for (size_t j = i + 1; j < classifications.size(); ++j) {
            const auto& x = classifications[i];
            const auto& y = classifications[j];
            if (Includes(x, y) || Includes(y, x)) continue; // nested, not crossed
            if (!CrossedProportionally(data, x, y, Intersection(x, y), order)) return false;
        }
    }
    // The crossed classifications of each line jointly: independence of
    // each with all those before it, within the factors they all share.
    for (const auto& term : terms) {
        // Gathers each distinct classification of the line's variables that is not strictly
        // contained in another of the same line; contained ones are nested within it.
        std::vector<std::vector<int>> crossed;
        for (int v : term.variables) {
            const auto& c = classifications[static_cast<size_t>(v)];
            const bool inside =
                std::any_of(term.variables.begin(), term.variables.end(), [&](int u) {
                    const auto& other = classifications[static_cast<size_t>(u)];
                    return u != v && other != c && Includes(other, c);
                });
            if (!inside && std::find(crossed.begin(), crossed.end(), c) == crossed.end())
                crossed.push_back(c);
        }
        if (crossed.size() < 3) continue; // pairs are tested above
        std::vector<int> common = crossed[0];
        for (const auto& c : crossed)
            common = Intersection(common, c);
        // Only when the classifications share nothing but the common factors.
        bool sameShare = true;
        for (size_t i = 0; i < crossed.size() && sameShare; ++i)
            for (size_t j = i + 1; j < crossed.size() && sameShare; ++j)
                sameShare = Intersection(crossed[i], crossed[j]) == common;
        if (!sameShare) continue;
        // Each classification is tested against the union of those before it, within the common
        // factors.
        std::vector<int> before = crossed[0];
        for (size_t k = 1; k < crossed.size(); ++k) {
            if (!CrossedProportionally(data, before, crossed[k], common, order)) return false;
            before = Union(before, crossed[k]);
        }
    }
    return true;
}

// ---- printing

namespace {

// The separator line is built once, at static initialisation.
const std::string D = SeparatorLine();

std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i)
        s += (i ? "; " : "") + parts[i];
    return s;
}

std::string SqText(long double x, int width) {
    // Above 1e9 or below 1e-6, zero and negative values included, the exponent form is used; a NaN
    // fails both tests and goes to the fixed form.
    return x > 1e9L || x < 1e-6L ? FormatE(x, width) : FormatF(x, width, 6);
}

} // namespace

std::string RenderAnovaTable(const AnovaTable& t, const std::vector<std::string>& lines,
                             const std::string& response, Transformation transformation) {
    const int numErros = t.NumErros();
    std::string s;
    s += D + "\r\n\r\n" + " Variável analisada: " + response + "\r\n\r\n" +
         " Opção de transformação: " + TransformationReportText(transformation) + "\r\n\r\n" + D +
         "\r\n\r\n\r\n" + "                     TABELA DE ANÁLISE DE VARIÂNCIA" + "\r\n\r\n\r\n" +
         D + "\r\n" + "FV                  " + " " + "  GL" + " " + "                SQ" + " " +
         "               QM" + " " + "        Fc" + " " + " Pr>Fc" + "\r\n" + D + "\r\n";
    bool legend = false;
    int errorNumber = 0;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        const Var_Q_Anava& row = t.rows[k];
        std::string label;
        const bool isError = t.kinds[k] == LineKind::Error;
        if (isError) {
            ++errorNumber;
            // With a single error row the label carries no number; with two or more the error rows
            // are numbered 1, 2, ... in table order.
            label = numErros >= 2 ? "erro " + std::to_string(errorNumber) : "erro  ";
        } else {
            // lines[k] labels table row k, so `lines` must reach every non-error row index.
            label = lines[k];
            // Labels over 20 characters, counted as UTF-8 characters, are cut to 20, and the
            // legend below then lists every line in full, numbered from 1.
            if (Utf8Length(label) > 20) {
                label = Utf8Prefix(label, 20);
                legend = true;
            }
        }
        s += PadRight(label, 20) + " " + FormatI(row.gl, 4) + " " + SqText(row.sq, 18) + " " +
             SqText(row.qm, 17);
        // Error rows and rows in noTest print no Fc or Pr>Fc columns at all; F above 1e7 uses the
        // exponent form.
        if (!isError && !(k < t.noTest.size() && t.noTest[k]))
            s += " " + (row.f > 1e7L ? FormatE(row.f, 10) : FormatF(row.f, 10, 3)) + " " +
                 FormatF(row.prf, 5, 4);
        s += "\r\n";
    }
    s += D + "\r\n";
    // Unlike SqText, the total switches to the exponent form only above 1e9.
    s += "Total corrigido     " + std::string(" ") + FormatI(t.total.gl, 4) + " " +
         (t.total.sq > 1e9L ? FormatE(t.total.sq, 18) : FormatF(t.total.sq, 18, 6)) + "\r\n" + D +
         "\r\n";
    for (size_t e = 0; e < t.cv.size(); ++e) {
        s += numErros > 1 ? "CV " + std::to_string(e + 1) + " (%) = " : std::string("CV  (%) = ");
        s += FormatF(t.cv[e], 18, 2) + "\r\n";
    }
    s += "Média geral: " + FormatF(t.med, 18, 7) +
         "      Número de observações: " + FormatF(t.n_obsg, 12, 0) + "\r\n" + D + "\r\n";
    if (t.excluded > 0)
        s += "Obs.: " + std::to_string(t.excluded) +
             " registro(s) com valores ausentes excluído(s) da análise.\r\n";
    // The notes on the sums of squares appear only for unbalanced designs: the least-squares type
    // and its aliased or other-stratum lines, or else that the balanced formulas were applied.
    if (t.unbalanced && t.leastSquares) {
        s += t.partial ? "Obs.: delineamento desbalanceado; somas de quadrados parciais (tipo III) "
                         "por mínimos quadrados.\r\n"
                       : "Obs.: delineamento desbalanceado; somas de quadrados sequenciais (tipo "
                         "I) por mínimos quadrados.\r\n";
        if (!t.aliasedLines.empty())
            s += "Obs.: FV sem graus de liberdade, confundida(s) com as anteriores (sem teste): " +
                 Join(t.aliasedLines) + ".\r\n";
        if (!t.otherStrata.empty())
            s += "Obs.: parte estimável em outro estrato de erro, fora da linha da FV: " +
                 Join(t.otherStrata) + ".\r\n";
    } else if (t.unbalanced) {
        s += "Obs.: delineamento desbalanceado; somas de quadrados calculadas pelo método para "
             "dados "
             "balanceados.\r\n";
    }
    // One shared note covers every line left without Fc, for any of the causes that CompleteTable
    // marks with NaN.
    if (t.HasUntestedLines())
        s += "Obs.: sem Fc e Pr>Fc nas FV sem graus de liberdade ou cujo erro tem quadrado médio "
             "ou graus de liberdade menores ou iguais a zero.\r\n";
    s += "\r\n";
    if (legend) {
        s += "Obs. Codificações usadas para as FV do quadro de ANAVA\r\n" + D + "\r\n";
        for (size_t k = 0; k < lines.size(); ++k)
            s += std::to_string(k + 1) + ": " + lines[k] + "\r\n";
        s += D + "\r\n\r\n\r\n\r\n";
    }
    s += "\r\n\r\n\r\n";
    return s;
}

} // namespace quenda
