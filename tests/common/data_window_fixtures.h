// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small fixtures of the data table window's tests: a three-record table with a
// numeric and a text field, and a scripted file-dialog answer.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"

#include <QString>

#include <string>

namespace quenda::testing_util {

inline DataTable SampleTable() {
    DataTable t({{"peso", FieldType::Numeric, 0}, {"trat", FieldType::Text, kHandFieldLength}});
    for (int r = 0; r < 3; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, 10.5 + r);
        t.SetText(r, 1, "T" + std::to_string(r + 1));
    }
    return t;
}

// The answer of a file dialog: `path` chosen under filter entry `filter`.
inline FileChoice Choose(const QString& path, int filter = 0) {
    return FileChoice{path.toStdString(), filter};
}

} // namespace quenda::testing_util
