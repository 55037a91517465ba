// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/least_squares.h"

#include "core/report_format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>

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

// The cells of all the model's variables among the records of an analysis,
// each with its count, mean and weight (the square root of its count), and
// each variable's levels present in the analysis numbered 0, 1, ...
struct CellLayout {
    size_t cells = 0;
    std::vector<int> representative; // a record of each cell
    Vector count, mean, weight;
    long double within = 0; // sum of squares within the cells
    int withinDf = 0;
    std::vector<std::vector<int>> level;         // per cell, per model variable
    std::vector<int> levelCount;                 // per model variable
    std::vector<std::map<int, int>> levelOfCode; // per model variable: code -> level
};

CellLayout BuildCells(ModelData& data, const std::vector<long double>& centred,
                      const std::vector<int>& order) {
    CellLayout cl;
    std::vector<int> allVariables(static_cast<size_t>(data.VariableCount()));
    std::iota(allVariables.begin(), allVariables.end(), 0);
    const Partition& full = data.PartitionOf(allVariables);
    std::vector<int> compact(static_cast<size_t>(full.cellCount), -1);
    Vector total;
    for (int r : order) {
        int& c = compact[static_cast<size_t>(full.cell[static_cast<size_t>(r)])];
        if (c < 0) {
            c = static_cast<int>(cl.representative.size());
            cl.representative.push_back(r);
            cl.count.push_back(0);
            total.push_back(0);
        }
        cl.count[static_cast<size_t>(c)] += 1;
        total[static_cast<size_t>(c)] += centred[static_cast<size_t>(r)];
    }
    cl.cells = cl.representative.size();
    cl.mean.resize(cl.cells);
    cl.weight.resize(cl.cells);
    for (size_t c = 0; c < cl.cells; ++c) {
        cl.mean[c] = total[c] / cl.count[c];
        cl.weight[c] = std::sqrt(cl.count[c]);
    }
    for (int r : order) {
        const auto c =
            static_cast<size_t>(compact[static_cast<size_t>(full.cell[static_cast<size_t>(r)])]);
        const long double d = centred[static_cast<size_t>(r)] - cl.mean[c];
        cl.within += d * d;
    }
    cl.withinDf = static_cast<int>(order.size()) - static_cast<int>(cl.cells);

    const int variableCount = data.VariableCount();
    cl.level.assign(cl.cells, std::vector<int>(static_cast<size_t>(variableCount)));
    cl.levelCount.assign(static_cast<size_t>(variableCount), 0);
    cl.levelOfCode.resize(static_cast<size_t>(variableCount));
    for (int v = 0; v < variableCount; ++v) {
        const auto& code = data.Variable(v).code;
        std::map<int, int>& index = cl.levelOfCode[static_cast<size_t>(v)];
        for (size_t c = 0; c < cl.cells; ++c)
            index.emplace(code[static_cast<size_t>(cl.representative[c])], 0);
        int next = 0;
        for (auto& [k, i] : index)
            i = next++;
        cl.levelCount[static_cast<size_t>(v)] = next;
        for (size_t c = 0; c < cl.cells; ++c)
            cl.level[c][static_cast<size_t>(v)] =
                index[code[static_cast<size_t>(cl.representative[c])]];
    }
    return cl;
}

// The columns of a fixed line. A line is its own interaction contrast, as
// in the classical formulas whatever other lines the model has: its crossed
// variables coded by sum-to-zero contrasts (level i minus the last level),
// the variables it is nested in by indicators. Columns are numbered with the
// last variable's digit running fastest.
struct LineCoding {
    std::vector<int> variables; // sorted, unique
    std::vector<bool> contrast; // per variable: crossed (contrasts) or nesting (indicators)
    std::vector<int> width;     // columns per variable
    int columns = 0;
};

LineCoding CodeLine(const LineTerm& term, const std::vector<int>& levelCount) {
    LineCoding lc;
    lc.variables = SortedUnique(term.variables);
    lc.columns = 1;
    for (int v : lc.variables) {
        const bool c = std::find(term.nesting.begin(), term.nesting.end(), v) == term.nesting.end();
        lc.contrast.push_back(c);
        lc.width.push_back(levelCount[static_cast<size_t>(v)] - (c ? 1 : 0));
        lc.columns *= lc.width.back();
    }
    return lc;
}

// Column `column` of the line at a point with `level[v]` the level of each
// model variable v.
long double CodedValue(const LineCoding& lc, int column, const std::vector<int>& level,
                       const std::vector<int>& levelCount) {
    long double value = 1;
    for (size_t s = lc.variables.size(); s-- > 0;) {
        const int digit = column % lc.width[s];
        column /= lc.width[s];
        const auto v = static_cast<size_t>(lc.variables[s]);
        const int l = level[v];
        if (l == digit) continue;
        if (lc.contrast[s] && l == levelCount[v] - 1)
            value = -value;
        else
            return 0;
    }
    return value;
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

    const CellLayout cl = BuildCells(data, centred, order);
    const size_t cells = cl.cells;
    const Vector& mean = cl.mean;
    const Vector& weight = cl.weight;
    const long double within = cl.within;
    const int withinDf = cl.withinDf;
    const auto& level = cl.level;
    const auto& levelCount = cl.levelCount;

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

    // The fixed lines' columns, weighted.
    std::vector<Vector> columns;
    std::vector<int> lineOf;
    std::vector<int> columnsOfLine(lineCount, 0);
    for (size_t i = 0; i < lineCount; ++i) {
        if (terms[i].kind == LineKind::Error) continue;
        const LineCoding coding = CodeLine(terms[i], levelCount);
        for (int col = 0; col < coding.columns; ++col) {
            Vector x(cells);
            for (size_t c = 0; c < cells; ++c)
                x[c] = weight[c] * CodedValue(coding, col, level[c], levelCount);
            columns.push_back(std::move(x));
            lineOf.push_back(static_cast<int>(i));
            ++columnsOfLine[i];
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
        // Without degrees of freedom there is no mean square (an error
        // stratum the lost plots left empty, an aliased line): the placeholder.
        row.qm = df > 0 ? ss / df : std::numeric_limits<long double>::quiet_NaN();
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

namespace quenda {

struct AdjustedMeansModel::Impl {
    std::vector<LineCoding> lines; // the fixed lines
    std::vector<int> levelCount;
    std::vector<std::map<int, int>> levelOfCode;
    std::vector<std::vector<int>> grid; // per point: the level of each model variable
    size_t columns = 0;                 // the intercept and the fixed lines' columns
    std::vector<size_t> accepted;       // columns kept by the factorization, in order
    std::vector<Vector> r;              // r[i]: column i of R (i + 1 entries)
    Vector beta;                        // per accepted column
    // x_d = sum over i of c[i] x_(accepted i), for each column left out.
    struct Dropped {
        size_t column;
        Vector c;
    };
    std::vector<Dropped> dropped;

    Vector Row(const std::vector<int>& level) const {
        Vector row{1.0L};
        for (const auto& lc : lines)
            for (int col = 0; col < lc.columns; ++col)
                row.push_back(CodedValue(lc, col, level, levelCount));
        return row;
    }
    // Solves R[0:k, 0:k] x = b[0:k].
    Vector BackSubstitute(const Vector& b, size_t k) const {
        Vector x(k);
        for (size_t i = k; i-- > 0;) {
            long double s = b[i];
            for (size_t j = i + 1; j < k; ++j)
                s -= r[j][i] * x[j];
            x[i] = s / r[i][i];
        }
        return x;
    }
};

namespace {
// The largest reference grid whose means are averaged (points x columns).
constexpr double kMaxGridWork = 1e8;
} // namespace

std::shared_ptr<const AdjustedMeansModel>
AdjustedMeansModel::Fit(ModelData& data, const std::vector<LineTerm>& terms,
                        const std::vector<long double>& centred, const std::vector<int>& order) {
    if (order.empty()) return nullptr;
    auto impl = std::make_shared<Impl>();
    const CellLayout cl = BuildCells(data, centred, order);
    impl->levelCount = cl.levelCount;
    impl->levelOfCode = cl.levelOfCode;
    std::vector<int> fixedVariables;
    for (const auto& t : terms) {
        if (t.kind == LineKind::Error) continue;
        impl->lines.push_back(CodeLine(t, cl.levelCount));
        impl->columns += static_cast<size_t>(impl->lines.back().columns);
        fixedVariables.insert(fixedVariables.end(), t.variables.begin(), t.variables.end());
    }
    ++impl->columns; // the intercept
    fixedVariables = SortedUnique(fixedVariables);
    const double p = static_cast<double>(impl->columns);
    if (static_cast<double>(cl.cells) * p * p > kMaxLeastSquaresWork) return nullptr;

    // The weighted design, the intercept first, and its factorization.
    std::vector<Vector> columns(impl->columns, Vector(cl.cells));
    for (size_t c = 0; c < cl.cells; ++c) {
        const Vector row = impl->Row(cl.level[c]);
        for (size_t j = 0; j < impl->columns; ++j)
            columns[j][c] = cl.weight[c] * row[j];
    }
    Vector reference;
    for (const auto& x : columns) {
        long double n2 = 0;
        for (long double e : x)
            n2 += e * e;
        reference.push_back(std::sqrt(n2));
    }
    Vector y(cl.cells);
    for (size_t c = 0; c < cl.cells; ++c)
        y[c] = cl.weight[c] * cl.mean[c];
    const Triangularization t = Triangularize(columns, reference, {&y}, cl.cells);
    for (size_t j = 0; j < impl->columns; ++j) {
        if (t.accepted[j]) {
            const size_t i = impl->accepted.size();
            impl->accepted.push_back(j);
            impl->r.emplace_back(columns[j].begin(),
                                 columns[j].begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            impl->dropped.push_back({j, impl->BackSubstitute(columns[j], impl->accepted.size())});
        }
    }
    impl->beta = impl->BackSubstitute(y, impl->accepted.size());

    // The reference grid: every combination of the fixed variables' levels,
    // a nested variable only within the combinations of the data.
    std::vector<std::vector<int>> closures;
    const auto classifications = Classifications(terms, data.VariableCount());
    std::vector<std::set<std::vector<int>>> observed;
    for (int v : fixedVariables) {
        std::vector<int> closure;
        for (int u : classifications[static_cast<size_t>(v)])
            if (std::binary_search(fixedVariables.begin(), fixedVariables.end(), u))
                closure.push_back(u);
        if (closure.size() < 2) continue;
        std::set<std::vector<int>> seen;
        for (size_t c = 0; c < cl.cells; ++c) {
            std::vector<int> key;
            for (int u : closure)
                key.push_back(cl.level[c][static_cast<size_t>(u)]);
            seen.insert(std::move(key));
        }
        closures.push_back(std::move(closure));
        observed.push_back(std::move(seen));
    }
    double points = 1;
    for (int v : fixedVariables)
        points *= cl.levelCount[static_cast<size_t>(v)];
    if (points * p > kMaxGridWork) return nullptr;
    std::vector<int> level(static_cast<size_t>(data.VariableCount()), 0);
    for (;;) {
        bool valid = true;
        for (size_t k = 0; k < closures.size() && valid; ++k) {
            std::vector<int> key;
            for (int u : closures[k])
                key.push_back(level[static_cast<size_t>(u)]);
            valid = observed[k].count(key) > 0;
        }
        if (valid) impl->grid.push_back(level);
        size_t s = fixedVariables.size();
        while (s-- > 0) {
            const auto v = static_cast<size_t>(fixedVariables[s]);
            if (++level[v] < cl.levelCount[v]) break;
            level[v] = 0;
        }
        if (s == static_cast<size_t>(-1)) break;
    }

    auto model = std::make_shared<AdjustedMeansModel>();
    model->impl = std::move(impl);
    return model;
}

AdjustedMeans AdjustedMeansModel::Means(const ModelData& data, const std::vector<int>& variables,
                                        const std::vector<int>& records) const {
    const Impl& m = *impl;
    const size_t n = records.size();
    AdjustedMeans out;
    out.estimable.assign(n, false);
    out.mean.assign(n, std::numeric_limits<long double>::quiet_NaN());
    out.covariance.assign(n, Vector(n, std::numeric_limits<long double>::quiet_NaN()));

    // L of each combination: the mean of the design rows of its grid points.
    std::map<std::vector<int>, size_t> index;
    for (size_t i = 0; i < n; ++i) {
        std::vector<int> key;
        for (int v : variables) {
            const auto& codes = m.levelOfCode[static_cast<size_t>(v)];
            const auto found = codes.find(data.Variable(v).code[static_cast<size_t>(records[i])]);
            key.push_back(found == codes.end() ? -1 : found->second);
        }
        index.emplace(std::move(key), i);
    }
    std::vector<Vector> L(n, Vector(m.columns, 0.0L));
    Vector points(n, 0.0L);
    for (const auto& g : m.grid) {
        std::vector<int> key;
        for (int v : variables)
            key.push_back(g[static_cast<size_t>(v)]);
        const auto found = index.find(key);
        if (found == index.end()) continue;
        const Vector row = m.Row(g);
        Vector& l = L[found->second];
        for (size_t j = 0; j < m.columns; ++j)
            l[j] += row[j];
        points[found->second] += 1;
    }

    // Estimability, estimates and the factors u = R^-T L_a of the variances.
    std::vector<Vector> u(n);
    const size_t rank = m.accepted.size();
    for (size_t i = 0; i < n; ++i) {
        if (points[i] == 0) continue;
        for (long double& e : L[i])
            e /= points[i];
        Vector la(rank);
        for (size_t a = 0; a < rank; ++a)
            la[a] = L[i][m.accepted[a]];
        bool estimable = true;
        for (const auto& d : m.dropped) {
            long double s = L[i][d.column], scale = std::fabs(s);
            for (size_t a = 0; a < d.c.size(); ++a) {
                s -= d.c[a] * la[a];
                scale += std::fabs(d.c[a] * la[a]);
            }
            if (std::fabs(s) > 1e-9L * (1 + scale)) estimable = false;
        }
        if (!estimable) continue;
        out.estimable[i] = true;
        long double est = 0;
        for (size_t a = 0; a < rank; ++a)
            est += la[a] * m.beta[a];
        out.mean[i] = est;
        Vector& w = u[i];
        w.assign(rank, 0.0L);
        for (size_t a = 0; a < rank; ++a) {
            long double s = la[a];
            for (size_t b = 0; b < a; ++b)
                s -= m.r[a][b] * w[b];
            w[a] = s / m.r[a][a];
        }
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (!out.estimable[i] || !out.estimable[j]) continue;
            long double s = 0;
            for (size_t a = 0; a < rank; ++a)
                s += u[i][a] * u[j][a];
            out.covariance[i][j] = s;
        }
    return out;
}

} // namespace quenda
