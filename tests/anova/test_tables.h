// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small data tables for the analysis-of-variance tests, built in code.
#pragma once

#include "anova/anova_run.h"
#include "data/data_table.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

// A column of a test table: numbers (nullopt for an empty cell) or texts
// ("" for an empty cell when emptyText is set).
struct Column {
    std::string name;
    std::vector<std::optional<double>> numbers;
    std::vector<std::string> texts;
    bool text = false;
};

inline Column Num(std::string name, std::vector<std::optional<double>> v) {
    return Column{std::move(name), std::move(v), {}, false};
}
inline Column Txt(std::string name, std::vector<std::string> v) {
    return Column{std::move(name), {}, std::move(v), true};
}

inline DataTable MakeTable(const std::vector<Column>& columns) {
    DataTable t;
    for (const auto& c : columns)
        t.AddField(
            FieldDef{c.name, c.text ? FieldType::Text : FieldType::Numeric, c.text ? 50 : 0});
    const size_t n = columns.empty()
                         ? 0
                         : (columns[0].text ? columns[0].texts.size() : columns[0].numbers.size());
    for (size_t r = 0; r < n; ++r) {
        t.AppendRecord();
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto& col = columns[c];
            if (col.text) {
                if (!col.texts[r].empty())
                    t.SetText(static_cast<int>(r), static_cast<int>(c), col.texts[r]);
            } else if (col.numbers[r]) {
                t.SetNumber(static_cast<int>(r), static_cast<int>(c), *col.numbers[r]);
            }
        }
    }
    return t;
}

// Options for a model and one response, with options per line given as
// (line text, procedure code, alpha) and transformations by code, the codes
// users see in the dialogs' order.
struct LineOptionSpec {
    std::string line;
    int procedure;
    long double alpha = 0.05L;
    int split = 0;
};

inline AnovaOptions MakeOptions(const std::vector<std::string>& model, const std::string& response,
                                const std::vector<LineOptionSpec>& opts = {},
                                const std::vector<int>& transforms = {}) {
    AnovaOptions o;
    o.fileName = "dados.fdt";
    for (const auto& l : model)
        o.lines.push_back({l, {}});
    for (const auto& s : opts)
        for (auto& l : o.lines)
            if (l.text == s.line) {
                LineOption lo;
                lo.procedure = static_cast<Procedure>(s.procedure);
                lo.alpha = s.alpha;
                lo.split = s.split;
                l.options.push_back(lo);
            }
    ResponseSetup r{response, {}};
    for (int code : transforms)
        r.transformations.push_back(static_cast<Transformation>(code));
    o.responses.push_back(std::move(r));
    return o;
}

// Reorders the records of a table (for order-independence tests).
inline DataTable Permuted(const DataTable& t, const std::vector<int>& order) {
    DataTable out(t.Fields());
    for (size_t i = 0; i < order.size(); ++i) {
        out.AppendRecord();
        for (int c = 0; c < t.FieldCount(); ++c) {
            const int r = order[i];
            if (t.IsNull(r, c)) continue;
            if (t.Field(c).IsText())
                out.SetText(static_cast<int>(i), c, t.Text(r, c));
            else
                out.SetNumber(static_cast<int>(i), c, t.Number(r, c));
        }
    }
    return out;
}

} // namespace quenda::test
