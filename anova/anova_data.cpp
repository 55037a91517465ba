// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quenda {

namespace {

// Codes of a numeric column: ranks of its distinct values, ascending.
void CodeNumbers(const DataTable& table, CodedVariable& v) {
    const int n = table.RecordCount();
    std::vector<double> distinct;
    distinct.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        if (table.IsNull(r, v.field)) continue;
        const double x = table.Number(r, v.field);
        if (std::isnan(x)) continue;
        distinct.push_back(x);
    }
    // Sorting and then removing adjacent duplicates leaves each value once, in ascending order,
    // and a value's code is its position. For example, the values 3, 1, 3, 2 give the levels {1,
    // 2, 3} and the codes 2, 0, 2, 1.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // Records that are null or NaN keep the code -1. The constructor reads -1 as a missing value
    // and leaves the record out of the run.
    v.code.assign(static_cast<size_t>(n), -1);
    for (int r = 0; r < n; ++r) {
        if (table.IsNull(r, v.field)) continue;
        const double x = table.Number(r, v.field);
        if (std::isnan(x)) continue;
        // Each x here passed the same tests as in the first pass, so lower_bound lands on x's own
        // entry in the distinct list.
        v.code[static_cast<size_t>(r)] = static_cast<std::int32_t>(
            std::lower_bound(distinct.begin(), distinct.end(), x) - distinct.begin());
    }
    v.levels.resize(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i)
        v.levels[i].number = distinct[i];
}

// Codes of a text column: ranks of its distinct texts (whole texts, compared
// byte by byte, so letter case matters).
void CodeTexts(const DataTable& table, CodedVariable& v) {
    const int n = table.RecordCount();
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        if (!table.IsNull(r, v.field)) order.push_back(r);
    // Equal texts end up next to each other, so a single pass can open a new level at each change
    // of text. For example, "b", "a", "b" sort to a(r1), b(r0), b(r2), which gives the codes r0=1,
    // r1=0, r2=1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return table.Text(a, v.field) < table.Text(b, v.field); });
    // Only null cells stay at -1. An empty text that is not null still gets a level of its own.
    v.code.assign(static_cast<size_t>(n), -1);
    std::int32_t code = -1;
    const std::string* previous = nullptr;
    for (int r : order) {
        const std::string& s = table.Text(r, v.field);
        if (!previous || s != *previous) {
            ++code;
            LevelValue lv;
            lv.text = true;
            lv.str = s;
            v.levels.push_back(std::move(lv));
            previous = &s;
        }
        v.code[static_cast<size_t>(r)] = code;
    }
}

} // namespace

ModelData::ModelData(const DataTable& table, const std::vector<std::string>& variableNames)
    : records_(table.RecordCount()) {
    for (const auto& name : variableNames) {
        CodedVariable v;
        v.name = name;
        v.field = table.FieldIndex(name);
        // An unknown name stops the whole construction, so no partial ModelData is ever used.
        if (v.field < 0) throw DataTableError("campo inexistente: " + name);
        v.text = table.Field(v.field).IsText();
        if (v.text)
            CodeTexts(table, v);
        else
            CodeNumbers(table, v);
        variables_.push_back(std::move(v));
    }
    // A record is complete only when every model variable gave it a code of 0 or more.
    complete_.assign(static_cast<size_t>(records_), 1);
    for (const auto& v : variables_)
        for (int r = 0; r < records_; ++r)
            if (v.code[static_cast<size_t>(r)] < 0) complete_[static_cast<size_t>(r)] = 0;
}

// This is a linear search, and the first variable with that name wins.
int ModelData::VariableIndex(const std::string& name) const {
    for (size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The cache is keyed by the exact list. The same variables in another order make a separate
// partition with a different cell numbering.
const Partition& ModelData::PartitionOf(const std::vector<int>& vars) {
    auto found = partitions_.find(vars);
    if (found != partitions_.end()) return *found->second;

    auto p = std::make_unique<Partition>();
    p->variables = vars;
    const size_t n = static_cast<size_t>(records_);
    p->cell.assign(n, -1);
    // The empty list: one cell holding every record of the run.
    std::int64_t count = 1;
    for (size_t r = 0; r < n; ++r)
        if (complete_[r]) p->cell[r] = 0;
    if (!vars.empty()) {
        std::vector<std::int64_t> key(n, -1);
        for (int vi : vars) {
            const CodedVariable& v = variables_[static_cast<size_t>(vi)];
            const std::int64_t levels = static_cast<std::int64_t>(v.levels.size());
            // Combined key: cell so far, then this variable's code. It keeps the
            // lexicographic order; renumbering the keys that occur keeps it too.
            for (size_t r = 0; r < n; ++r)
                key[r] = p->cell[r] < 0 ? -1 : p->cell[r] * levels + v.code[r];
            const std::int64_t range = count * levels;
            // When the key range is small (at most 4n+1024 entries), a direct table marks the keys
            // that occur. Otherwise the occurring keys are sorted. Both paths give each key its
            // rank among the keys that occur, so the result is the same either way.
            if (range <= static_cast<std::int64_t>(4 * n + 1024)) {
                std::vector<std::int32_t> renumber(static_cast<size_t>(range), -1);
                for (size_t r = 0; r < n; ++r)
                    if (key[r] >= 0) renumber[static_cast<size_t>(key[r])] = 0;
                std::int32_t next = 0;
                // Marked slots are numbered 0, 1, 2, ... in ascending key order, so the refined
                // cells keep the lexicographic order.
                for (auto& x : renumber)
                    if (x == 0) x = next++;
                for (size_t r = 0; r < n; ++r)
                    if (key[r] >= 0) p->cell[r] = renumber[static_cast<size_t>(key[r])];
                // count becomes the number of combinations that occur, not the product of the
                // level counts. This keeps the next variable's key range bounded.
                count = next;
            } else {
                std::vector<std::int64_t> distinct;
                distinct.reserve(n);
                for (size_t r = 0; r < n; ++r)
                    if (key[r] >= 0) distinct.push_back(key[r]);
                std::sort(distinct.begin(), distinct.end());
                distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
                for (size_t r = 0; r < n; ++r)
                    if (key[r] >= 0)
                        p->cell[r] = static_cast<std::int32_t>(
                            std::lower_bound(distinct.begin(), distinct.end(), key[r]) -
                            distinct.begin());
                count = static_cast<std::int64_t>(distinct.size());
            }
        }
    } else if (std::find(complete_.begin(), complete_.end(), 1) == complete_.end()) {
        count = 0;
    }
    p->cellCount = static_cast<int>(count);

    // The first record of each cell, in record order, is stored under the same list. CellValues
    // reads the cell's values from it.
    std::vector<int> first(static_cast<size_t>(p->cellCount), -1);
    for (size_t r = 0; r < n; ++r) {
        const auto c = p->cell[r];
        if (c >= 0 && first[static_cast<size_t>(c)] < 0)
            first[static_cast<size_t>(c)] = static_cast<int>(r);
    }
    firstRecord_[vars] = std::move(first);
    // The reference is taken before the unique_ptr moves into the map. The Partition lives on the
    // heap, so its address, and every reference already returned, survives later insertions.
    const Partition& ref = *p;
    partitions_.emplace(vars, std::move(p));
    return ref;
}

// This needs PartitionOf(p.variables) to have been called first, otherwise at() throws
// std::out_of_range. The cell must lie in 0..cellCount-1. The values come from the codes of the
// cell's first record, which every record of that cell shares.
std::vector<LevelValue> ModelData::CellValues(const Partition& p, int cell) const {
    std::vector<LevelValue> out;
    const auto& first = firstRecord_.at(p.variables);
    const int r = first[static_cast<size_t>(cell)];
    for (int vi : p.variables) {
        const auto& v = variables_[static_cast<size_t>(vi)];
        out.push_back(v.levels[static_cast<size_t>(v.code[static_cast<size_t>(r)])]);
    }
    return out;
}

} // namespace quenda
