// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/model_residuals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace quenda {

namespace {

using Vector = std::vector<long double>;

// A column is left out when what remains of it after the earlier columns is
// shorter than this fraction of its length: a genuine classification column
// keeps a part of the order of its own length, rounding leaves ~1e-17.
constexpr long double kDependentTolerance = 1e-9L;

long double Dot(const Vector& a, const Vector& b) {
    long double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

std::vector<int> SortedUnique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// The variable sets of the lines that are not contained in another line's.
std::vector<std::vector<int>> MaximalSets(const std::vector<LineTerm>& terms) {
    std::vector<std::vector<int>> sets;
    for (const auto& t : terms)
        sets.push_back(SortedUnique(t.variables));
    std::vector<std::vector<int>> kept;
    for (size_t i = 0; i < sets.size(); ++i) {
        bool contained = false;
        for (size_t j = 0; j < sets.size() && !contained; ++j) {
            if (i == j) continue;
            const bool subset =
                std::includes(sets[j].begin(), sets[j].end(), sets[i].begin(), sets[i].end());
            // Of two equal sets the first is kept.
            contained = subset && (sets[j].size() > sets[i].size() || j < i);
        }
        if (!contained && !sets[i].empty()) kept.push_back(sets[i]);
    }
    return kept;
}

// The projection of y on the indicators of the cells of each variable set,
// in the weighted cell space. The set with most cells goes first: its
// columns have disjoint supports, so they are orthogonal already and span the
// intercept; only the other sets' columns are orthogonalized. False when that
// work would exceed kMaxResidualWork.
bool Project(const ModelData& data, const std::vector<std::vector<int>>& sets,
             const std::vector<int>& representative, const Vector& weight, const Vector& y,
             Vector& fitted) {
    const size_t cells = weight.size();
    std::vector<std::vector<Vector>> columnsOfSet;
    for (const auto& set : sets) {
        std::map<std::vector<int>, size_t> cellOf;
        std::vector<Vector> columns;
        for (size_t c = 0; c < cells; ++c) {
            std::vector<int> key;
            for (int v : set)
                key.push_back(data.Variable(v).code[static_cast<size_t>(representative[c])]);
            auto [it, added] = cellOf.emplace(key, columns.size());
            if (added) columns.emplace_back(cells, 0.0L);
            columns[it->second][c] = weight[c];
        }
        columnsOfSet.push_back(std::move(columns));
    }
    if (columnsOfSet.empty()) columnsOfSet.push_back({weight}); // the intercept alone
    std::stable_sort(columnsOfSet.begin(), columnsOfSet.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    double total = 0;
    for (const auto& c : columnsOfSet)
        total += static_cast<double>(c.size());
    const double first = static_cast<double>(columnsOfSet.front().size());
    if (static_cast<double>(cells) * (total - first) * total > kMaxResidualWork) return false;

    std::vector<Vector> basis;
    for (size_t s = 0; s < columnsOfSet.size(); ++s)
        for (Vector& x : columnsOfSet[s]) {
            const long double length = std::sqrt(Dot(x, x));
            if (s > 0)
                for (int pass = 0; pass < 2; ++pass)
                    for (const Vector& q : basis) {
                        const long double d = Dot(q, x);
                        for (size_t i = 0; i < cells; ++i)
                            x[i] -= d * q[i];
                    }
            const long double left = std::sqrt(Dot(x, x));
            if (!(left > kDependentTolerance * length)) continue;
            for (long double& e : x)
                e /= left;
            basis.push_back(std::move(x));
        }
    fitted.assign(cells, 0.0L);
    for (const Vector& q : basis) {
        const long double d = Dot(q, y);
        for (size_t i = 0; i < cells; ++i)
            fitted[i] += d * q[i];
    }
    return true;
}

void ComputeResiduals(ModelData& data, const std::vector<LineTerm>& terms,
                      const std::vector<long double>& centred, const std::vector<int>& order,
                      long double med, AnovaChartData& out) {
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
    Vector weight(cells), y(cells);
    for (size_t c = 0; c < cells; ++c) {
        weight[c] = std::sqrt(count[c]);
        y[c] = total[c] / weight[c]; // weight x cell mean
    }

    // A line with every variable of the model fits each cell by its mean;
    // otherwise the cell means are projected on the lines' cells.
    const std::vector<std::vector<int>> maximal = MaximalSets(terms);
    const bool saturated =
        std::any_of(maximal.begin(), maximal.end(), [&](const std::vector<int>& set) {
            return static_cast<int>(set.size()) == data.VariableCount();
        });
    Vector fitted = y;
    if (!saturated && !Project(data, maximal, representative, weight, y, fitted)) return;
    out.records = order;
    std::sort(out.records.begin(), out.records.end());
    for (int r : out.records) {
        const auto c =
            static_cast<size_t>(compact[static_cast<size_t>(full.cell[static_cast<size_t>(r)])]);
        const long double cellFit = fitted[c] / weight[c];
        out.fitted.push_back(static_cast<double>(med + cellFit));
        out.residuals.push_back(static_cast<double>(centred[static_cast<size_t>(r)] - cellFit));
    }
    out.residualsComputed = true;
}

// The levels of variable v among the records, in level (code) order, and
// each record's index among them.
std::vector<int> PresentLevels(const CodedVariable& v, const std::vector<int>& order,
                               std::vector<LevelValue>& levels) {
    std::vector<int> index(v.levels.size(), -1);
    for (int r : order)
        index[static_cast<size_t>(v.code[static_cast<size_t>(r)])] = 0;
    int next = 0;
    for (size_t code = 0; code < index.size(); ++code)
        if (index[code] == 0) {
            index[code] = next++;
            levels.push_back(v.levels[code]);
        }
    return index;
}

InteractionCellMeans CellMeans(ModelData& data, int line, int a, int b,
                               const std::vector<long double>& centred,
                               const std::vector<int>& order, long double med) {
    InteractionCellMeans m;
    m.line = line;
    const CodedVariable& va = data.Variable(a);
    const CodedVariable& vb = data.Variable(b);
    m.first = va.name;
    m.second = vb.name;
    const std::vector<int> ia = PresentLevels(va, order, m.firstLevels);
    const std::vector<int> ib = PresentLevels(vb, order, m.secondLevels);
    const size_t nb = m.secondLevels.size();
    const size_t cells = m.firstLevels.size() * nb;
    Vector totals(cells, 0.0L);
    m.counts.assign(cells, 0.0L);
    for (int r : order) {
        const auto i =
            static_cast<size_t>(ia[static_cast<size_t>(va.code[static_cast<size_t>(r)])]);
        const auto j =
            static_cast<size_t>(ib[static_cast<size_t>(vb.code[static_cast<size_t>(r)])]);
        totals[i * nb + j] += centred[static_cast<size_t>(r)];
        m.counts[i * nb + j] += 1;
    }
    for (size_t c = 0; c < cells; ++c)
        m.means.push_back(m.counts[c] > 0 ? med + totals[c] / m.counts[c]
                                          : std::numeric_limits<long double>::quiet_NaN());
    return m;
}

} // namespace

AnovaChartData ComputeAnovaChartData(ModelData& data, const std::vector<LineTerm>& terms,
                                     const std::vector<long double>& centred,
                                     const std::vector<int>& order, long double med) {
    AnovaChartData out;
    if (order.empty()) return out;
    ComputeResiduals(data, terms, centred, order, med, out);
    for (size_t i = 0; i < terms.size(); ++i) {
        const LineTerm& t = terms[i];
        if (t.kind != LineKind::Interaction || t.variables.size() != 2 ||
            t.variables[0] == t.variables[1])
            continue;
        out.interactions.push_back(CellMeans(data, static_cast<int>(i), t.variables[0],
                                             t.variables[1], centred, order, med));
    }
    return out;
}

} // namespace quenda
