// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helpers shared by the import/export tests.
#pragma once

#include "common/temp_dir.h"
#include "data/data_table.h"

#include <string>

namespace quenda::testing_util {

// A compact picture of a table: the fields as "name:n" (numeric) or
// "name:t" (text), then one line per record with the cells' text forms joined
// by "|" and "∅" for an empty cell.
inline std::string Dump(const DataTable& t) {
    std::string s;
    for (int c = 0; c < t.FieldCount(); ++c)
        s += (c ? " " : "") + t.Field(c).name + (t.Field(c).IsText() ? ":t" : ":n");
    for (int r = 0; r < t.RecordCount(); ++r) {
        s += "\n";
        for (int c = 0; c < t.FieldCount(); ++c)
            s += (c ? "|" : "") + (t.IsNull(r, c) ? std::string("∅") : t.CellText(r, c));
    }
    return s;
}

inline std::string ExchangeData(const std::string& relative) {
    return std::string(QUENDA_TEST_DATA_DIR) + "/exchange/" + relative;
}

// A table that exercises every round-trip hazard: numbers that need all 17
// digits, tiny, negative and huge magnitudes, empty cells (also in the
// first record), texts with quotes, separators, line breaks, runs of blanks,
// accents and leading zeros, and a text column that holds numerals. (Blanks
// around a text are not part of it: some readers trim them.)
inline DataTable HazardTable() {
    DataTable t({{"Trat", FieldType::Text, 30},
                 {"Bloco", FieldType::Numeric, 0},
                 {"Produção", FieldType::Numeric, 0},
                 {"Código", FieldType::Text, 30},
                 {"Obs", FieldType::Text, 100}});
    const int n = 6;
    for (int i = 0; i < n; ++i)
        t.AppendRecord();
    const char* trat[] = {"A", "B \"melhorado\"", "C;D", "ação, já", "E", "F"};
    const double prod[] = {0.1, 1.0 / 3.0, 0.1 + 0.2, 1e-300, -2.5e-8, 123456789012345678.0};
    const char* cod[] = {"007", "010", "1,5", "abc", "0.1", "12"};
    for (int i = 0; i < n; ++i) {
        t.SetText(i, 0, trat[i]);
        if (i != 0) t.SetNumber(i, 1, i % 3 + 1); // first record empty
        if (i != 3) t.SetNumber(i, 2, prod[i]);
        t.SetText(i, 3, cod[i]);
    }
    t.SetText(1, 4, "linha 1\nlinha 2");
    t.SetText(4, 4, "dois  espaços\te tab");
    t.SetNumber(3, 1, 2.5e15);
    return t;
}

} // namespace quenda::testing_util
