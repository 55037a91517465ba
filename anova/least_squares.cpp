// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/least_squares.h"

#include "core/report_format.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace quenda {

namespace {

using Vector = std::vector<long double>;

// A column is aliased when what is left of it after the columns before it is
// shorter than this fraction of its length in the cell space. Long double
// carries about 19 digits; a genuine column of a classification keeps a part
// of the order of its own length, rounding leaves parts near 1e-17.
constexpr long double kAliasTolerance = 1e-9L;

// Householder triangularization of `columns` (each `rows` long), in the
// order given, without pivoting: a column whose remaining part is aliased is
// skipped. Each accepted reflection is applied to the later columns and to
// every vector of `carried`. Afterwards the first `rank` entries of a carried
// vector are its coordinates on the accepted columns, in order, and the rest
// is its part orthogonal to them (Golub & Van Loan, Matrix Computations,
// 4th ed., 5.2.1, with the rank decided column by column).
struct Triangularization {
    std::vector<bool> accepted; // per column
    int rank = 0;
};

Triangularization Triangularize(std::vector<Vector>& columns, const Vector& reference,
                                std::vector<Vector*> carried, size_t rows) {
    Triangularization t;
    t.accepted.assign(columns.size(), false);
    size_t k = 0;
    Vector v;
    for (size_t j = 0; j < columns.size() && k < rows; ++j) {
        Vector& x = columns[j];
        long double norm2 = 0;
        for (size_t i = k; i < rows; ++i)
            norm2 += x[i] * x[i];
        const long double norm = std::sqrt(norm2);
        if (!(norm > kAliasTolerance * reference[j])) continue;
        const long double alpha = x[k] > 0 ? -norm : norm;
        v.assign(x.begin() + static_cast<std::ptrdiff_t>(k),
                 x.begin() + static_cast<std::ptrdiff_t>(rows));
        v[0] -= alpha;
        const long double beta = 1 / (norm2 - x[k] * alpha); // 2 / v'v
        const auto reflect = [&](Vector& z) {
            long double s = 0;
            for (size_t i = 0; i < v.size(); ++i)
                s += v[i] * z[k + i];
            s *= beta;
            for (size_t i = 0; i < v.size(); ++i)
                z[k + i] -= s * v[i];
        };
        for (size_t l = j + 1; l < columns.size(); ++l)
            reflect(columns[l]);
        for (Vector* z : carried)
            reflect(*z);
        x[k] = alpha;
        for (size_t i = k + 1; i < rows; ++i)
            x[i] = 0;
        t.accepted[j] = true;
        ++k;
    }
    t.rank = static_cast<int>(k);
    return t;
}

struct LineFit {
    long double ss = 0;
    int df = 0;
};

struct StratumFit {
    std::vector<LineFit> lines; // per model line
    long double residual = 0;
    int residualDf = 0;
};

// The fixed columns restricted to the rows of one stratum.
struct StratumData {
    std::vector<Vector> columns;
    std::vector<int> lineOf; // model line of each column
    Vector reference;        // each column's length in the cell space
    Vector y;
    size_t rows = 0;
};

// Fits the columns in `sequence` (indices into data.columns); adds each
// accepted column's effect to its line. Returns the residual.
long double FitInOrder(const StratumData& data, const std::vector<size_t>& sequence,
                       std::vector<LineFit>& lines, std::vector<bool>* accepted = nullptr) {
    std::vector<Vector> columns;
    Vector reference;
    for (size_t c : sequence) {
        columns.push_back(data.columns[c]);
        reference.push_back(data.reference[c]);
    }
    Vector y = data.y;
    const Triangularization t = Triangularize(columns, reference, {&y}, data.rows);
    if (accepted) *accepted = t.accepted;
    int k = 0;
    for (size_t j = 0; j < sequence.size(); ++j) {
        if (!t.accepted[j]) continue;
        LineFit& f = lines[static_cast<size_t>(data.lineOf[sequence[j]])];
        f.ss += y[static_cast<size_t>(k)] * y[static_cast<size_t>(k)];
        ++f.df;
        ++k;
    }
    long double residual = 0;
    for (size_t i = static_cast<size_t>(t.rank); i < data.rows; ++i)
        residual += y[i] * y[i];
    return residual;
}

StratumFit FitStratum(const StratumData& data, size_t lineCount, SumsOfSquares kind) {
    StratumFit fit;
    fit.lines.assign(lineCount, {});
    std::vector<size_t> all(data.columns.size());
    std::iota(all.begin(), all.end(), size_t{0});
    std::vector<LineFit> sequential(lineCount);
    std::vector<bool> accepted;
    fit.residual = FitInOrder(data, all, sequential, &accepted);
    int rank = 0;
    for (const auto& l : sequential)
        rank += l.df;
    fit.residualDf = static_cast<int>(data.rows) - rank;
    if (kind == SumsOfSquares::Sequential) {
        fit.lines = std::move(sequential);
        return fit;
    }
    // Type III: each line after all the others, on the columns the
    // sequential fit kept (with empty cells, the interaction columns aliased
    // in the model's order are left out first, as a linear-model fit with
    // pivoting does before terms are dropped from it).
    for (size_t line = 0; line < lineCount; ++line) {
        std::vector<size_t> order;
        for (size_t c : all)
            if (accepted[c] && static_cast<size_t>(data.lineOf[c]) != line) order.push_back(c);
        const size_t others = order.size();
        for (size_t c : all)
            if (accepted[c] && static_cast<size_t>(data.lineOf[c]) == line) order.push_back(c);
        if (order.size() == others) continue;
        std::vector<LineFit> partial(lineCount);
        FitInOrder(data, order, partial);
        fit.lines[line] = partial[line];
    }
    return fit;
}

std::vector<int> SortedUnique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace

LeastSquaresRows FitLeastSquares(ModelData& data, const std::vector<LineTerm>& terms,
                                 const std::vector<std::string>& lines,
                                 const std::vector<long double>& centred,
                                 const std::vector<int>& order, SumsOfSquares kind) {
    const size_t lineCount = terms.size();
    LeastSquaresRows out;
    out.rows.assign(lineCount + 1, {});
    out.aliased.assign(lineCount, false);

    // The cells of all the model's variables among the records of the analysis.
    std::vector<int> allVariables(static_cast<size_t>(data.VariableCount()));
    std::iota(allVariables.begin(), allVariables.end(), 0);
    const Partition& full = data.PartitionOf(allVariables);
    std::vector<int> compact(static_cast<size_t>(full.cellCount), -1);
    std::vector<int> representative;
    Vector count, total;
    for (int r : order) {
        int& c = compact[static_cast<size_t>(full.cell[static_cast<size_t>(r)])];
        if (c < 0) {
            c = static_cast<int>(representative.size());
            representative.push_back(r);
            count.push_back(0);
            total.push_back(0);
        }
        count[static_cast<size_t>(c)] += 1;
        total[static_cast<size_t>(c)] += centred[static_cast<size_t>(r)];
    }
    const size_t cells = representative.size();
    Vector mean(cells), weight(cells);
    for (size_t c = 0; c < cells; ++c) {
        mean[c] = total[c] / count[c];
        weight[c] = std::sqrt(count[c]);
    }
    long double within = 0;
    for (int r : order) {
        const auto c =
            static_cast<size_t>(compact[static_cast<size_t>(full.cell[static_cast<size_t>(r)])]);
        const long double d = centred[static_cast<size_t>(r)] - mean[c];
        within += d * d;
    }
    const int withinDf = static_cast<int>(order.size()) - static_cast<int>(cells);

    // Each variable's levels present in the analysis, numbered 0, 1, ...
    const int variableCount = data.VariableCount();
    std::vector<std::vector<int>> level(cells,
                                        std::vector<int>(static_cast<size_t>(variableCount)));
    std::vector<int> levelCount(static_cast<size_t>(variableCount), 0);
    for (int v = 0; v < variableCount; ++v) {
        const auto& code = data.Variable(v).code;
        std::map<int, int> index;
        for (size_t c = 0; c < cells; ++c)
            index.emplace(code[static_cast<size_t>(representative[c])], 0);
        int next = 0;
        for (auto& [k, i] : index)
            i = next++;
        levelCount[static_cast<size_t>(v)] = next;
        for (size_t c = 0; c < cells; ++c)
            level[c][static_cast<size_t>(v)] = index[code[static_cast<size_t>(representative[c])]];
    }

    // The size of the work: fits of cells x columns^2 (one for the strata,
    // one per stratum, and one per line for type III).
    {
        double fixed = 0, error = 1;
        for (const auto& t : terms) {
            double w = 1;
            for (int v : SortedUnique(t.variables)) {
                const bool nestingVariable =
                    std::find(t.nesting.begin(), t.nesting.end(), v) != t.nesting.end();
                w *= levelCount[static_cast<size_t>(v)] - (nestingVariable ? 0 : 1);
            }
            (t.kind == LineKind::Error ? error : fixed) += w;
        }
        const double p = fixed + std::min(error, static_cast<double>(cells));
        const double fits = 2 + (kind == SumsOfSquares::TypeIII ? lineCount : 0);
        if (static_cast<double>(cells) * p * p * fits > kMaxLeastSquaresWork) {
            out.rows.clear();
            out.aliased.clear();
            out.tooLarge = true;
            return out;
        }
    }

    // The fixed lines' columns, weighted. A line is its own interaction
    // contrast, as in the classical formulas whatever other lines the model
    // has: its crossed variables coded by contrasts, the variables it is
    // nested in by indicators.
    std::vector<Vector> columns;
    std::vector<int> lineOf;
    std::vector<int> columnsOfLine(lineCount, 0);
    for (size_t i = 0; i < lineCount; ++i) {
        if (terms[i].kind == LineKind::Error) continue;
        const std::vector<int> set = SortedUnique(terms[i].variables);
        const std::vector<int>& nesting = terms[i].nesting;
        std::vector<bool> contrast;
        std::vector<int> width;
        for (int v : set) {
            const bool c = std::find(nesting.begin(), nesting.end(), v) == nesting.end();
            contrast.push_back(c);
            width.push_back(levelCount[static_cast<size_t>(v)] - (c ? 1 : 0));
        }
        int columnCount = 1;
        for (int w : width)
            columnCount *= w;
        std::vector<int> digit(set.size(), 0);
        for (int col = 0; col < columnCount; ++col) {
            Vector x(cells);
            for (size_t c = 0; c < cells; ++c) {
                long double value = weight[c];
                for (size_t s = 0; s < set.size() && value != 0; ++s) {
                    const int l = level[c][static_cast<size_t>(set[s])];
                    if (l == digit[s])
                        continue;
                    else if (contrast[s] && l == levelCount[static_cast<size_t>(set[s])] - 1)
                        value = -value;
                    else
                        value = 0;
                }
                x[c] = value;
            }
            columns.push_back(std::move(x));
            lineOf.push_back(static_cast<int>(i));
            ++columnsOfLine[i];
            for (size_t s = set.size(); s-- > 0;) {
                if (++digit[s] < width[s]) break;
                digit[s] = 0;
            }
        }
    }
    Vector reference;
    for (const auto& x : columns) {
        long double n2 = 0;
        for (long double e : x)
            n2 += e * e;
        reference.push_back(std::sqrt(n2));
    }

    // The error strata: the intercept (stratum 0), the cells of each error
    // line (strata 1..E), the rest (stratum E+1).
    std::vector<Vector> errorColumns{weight};
    std::vector<int> stratumOfColumn{0};
    std::vector<int> errorLines; // model line of each error stratum
    for (size_t i = 0; i < lineCount; ++i) {
        if (terms[i].kind != LineKind::Error) continue;
        errorLines.push_back(static_cast<int>(i));
        const std::vector<int> set = SortedUnique(terms[i].variables);
        std::map<std::vector<int>, size_t> cellOf;
        std::vector<Vector> indicators;
        for (size_t c = 0; c < cells; ++c) {
            std::vector<int> key;
            for (int v : set)
                key.push_back(level[c][static_cast<size_t>(v)]);
            auto [it, added] = cellOf.emplace(key, indicators.size());
            if (added) indicators.emplace_back(cells, 0.0L);
            indicators[it->second][c] = weight[c];
        }
        for (auto& x : indicators) {
            errorColumns.push_back(std::move(x));
            stratumOfColumn.push_back(static_cast<int>(errorLines.size()));
        }
    }
    const size_t strata = errorLines.size() + 2;
    Vector errorReference;
    for (const auto& x : errorColumns) {
        long double n2 = 0;
        for (long double e : x)
            n2 += e * e;
        errorReference.push_back(std::sqrt(n2));
    }
    Vector y(cells);
    for (size_t c = 0; c < cells; ++c)
        y[c] = weight[c] * mean[c];
    std::vector<Vector*> carried{&y};
    for (auto& x : columns)
        carried.push_back(&x);
    const Triangularization e = Triangularize(errorColumns, errorReference, carried, cells);
    std::vector<int> stratumOfRow(cells, static_cast<int>(strata) - 1);
    {
        size_t k = 0;
        for (size_t j = 0; j < errorColumns.size(); ++j)
            if (e.accepted[j]) stratumOfRow[k++] = stratumOfColumn[j];
    }

    // Each stratum's fit.
    std::vector<StratumFit> fits(strata);
    for (size_t s = 1; s < strata; ++s) {
        StratumData d;
        d.lineOf = lineOf;
        d.reference = reference;
        d.columns.assign(columns.size(), {});
        for (size_t c = 0; c < cells; ++c) {
            if (stratumOfRow[c] != static_cast<int>(s)) continue;
            d.y.push_back(y[c]);
            for (size_t j = 0; j < columns.size(); ++j)
                d.columns[j].push_back(columns[j][c]);
            ++d.rows;
        }
        fits[s] = FitStratum(d, lineCount, kind);
    }
    fits[strata - 1].residual += within;
    fits[strata - 1].residualDf += withinDf;

    // The rows: each line in the stratum of its error line.
    const auto finish = [](Var_Q_Anava& row, long double ss, int df) {
        row.sq = ss;
        row.gl = df;
        row.qm = df > 0 ? ss / df : 0;
    };
    for (size_t i = 0; i < lineCount; ++i) {
        if (terms[i].kind == LineKind::Error) {
            const auto k = static_cast<size_t>(
                std::find(errorLines.begin(), errorLines.end(), static_cast<int>(i)) -
                errorLines.begin());
            finish(out.rows[i], fits[k + 1].residual, fits[k + 1].residualDf);
            continue;
        }
        size_t own = strata - 1;
        for (size_t k = 0; k < errorLines.size(); ++k)
            if (errorLines[k] >= static_cast<int>(i)) {
                own = k + 1;
                break;
            }
        const LineFit& f = fits[own].lines[i];
        finish(out.rows[i], f.ss, f.df);
        out.aliased[i] = columnsOfLine[i] > 0 && f.df == 0;
        for (size_t s = 1; s < strata; ++s) {
            const LineFit& o = fits[s].lines[i];
            if (s == own || o.df == 0) continue;
            out.otherStrata.push_back(lines[i] + " (erro " + std::to_string(s) + ": " +
                                      std::to_string(o.df) + " GL, SQ " + FormatF(o.ss, 0, 6) +
                                      ")");
        }
    }
    finish(out.rows.back(), fits[strata - 1].residual, fits[strata - 1].residualDf);
    return out;
}

} // namespace quenda
