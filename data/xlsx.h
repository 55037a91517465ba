// SPDX-License-Identifier: GPL-3.0-or-later
//
// Excel workbooks (.xlsx), read and written without Excel.
//
// Reading: the first worksheet of the workbook. Its first row with a value is
// the header: a field's name is the cell's text, trimmed, or "Campo" + the
// column number when the cell is empty; every later row with a value is a
// record. Shared strings, inline strings and formula results are texts;
// numbers are numbers; booleans are 1 and 0; dates are their serial numbers
// (days since 1899-12-30, as Excel stores them); error values and empty cells
// are empty. Column types follow ImportBuilder: the first value decides, a
// number cell makes a numeric column and a text cell a text column (so codes
// such as 007 stay text). Columns left of the first used one are dropped;
// values right of the header add fields "Campo" + column number.
//
// Writing (libxlsxwriter): one sheet "Dados", the field names in a bold first
// row, then one row per record: numbers as numbers, texts as texts, empty
// cells left empty; columns as wide as their content. Numbers are stored in
// their shortest round-trip form, so reading the file back gives the same
// doubles. Written atomically.
#pragma once

#include "data/data_table.h"
#include "data/progress.h"

#include <string>

namespace quenda {

// Throws TableFileError with a Portuguese reason (an .xlsb workbook is
// refused with a suggestion to save it as .xlsx).
// `progress` (see progress.h) counts records and may cancel.
DataTable ParseXlsx(std::string bytes, const ProgressFn& progress = {});
DataTable ReadXlsxFile(const std::string& path, const ProgressFn& progress = {});

void WriteXlsxFile(const DataTable& table, const std::string& path,
                   const ProgressFn& progress = {});

// The message for binary workbooks (.xlsb), which are not read.
extern const char* const kXlsbRefused;

} // namespace quenda
