// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading and writing a data table by file extension.
//
// ".fdt", ".db", ".dbf", ".txt": the table file (SQLite); ".csv", ".ods",
// ".xlsx" read and written; ".xls" read. An unsupported extension, and
// ".xlsb", raise TableFileError with a Portuguese message.
#pragma once

#include "data/data_table.h"
#include "data/progress.h"

#include <string>

namespace quenda {

// Lower-case extension with its dot (".fdt"), or "" when there is none.
std::string FileExtension(const std::string& path);

// `progress` (see progress.h) is handed to the reader or writer.
DataTable ReadTableByExtension(const std::string& path, const ProgressFn& progress = {});

// An Excel workbook whatever its extension says: .xlsx (zip) or .xls
// (compound file) by its first bytes; .xlsb is refused with advice.
DataTable ReadExcelFile(const std::string& path, const ProgressFn& progress = {});
void WriteTableByExtension(const DataTable& table, const std::string& path,
                           const ProgressFn& progress = {});

} // namespace quenda
