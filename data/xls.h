// SPDX-License-Identifier: GPL-3.0-or-later
//
// Excel 97-2003 workbooks (.xls), read with FreeXL.
//
// The first worksheet is read like an .xlsx sheet (see xlsx.h): the first row
// with a value is the header, texts are texts, numbers are numbers, dates and
// times are their serial numbers (days since 1899-12-30), and each column is
// typed by its first value. Writing .xls is not offered: .xlsx replaces it.
#pragma once

#include "data/data_table.h"
#include "data/progress.h"

#include <optional>
#include <string>
#include <string_view>

namespace quenda {

// Throws TableFileError with a Portuguese reason.
// `progress` (see progress.h) counts rows and may cancel.
DataTable ReadXlsFile(const std::string& path, const ProgressFn& progress = {});

// Excel serial number of a date "YYYY-MM-DD", a date-time "YYYY-MM-DD
// HH:MM:SS" or a time "HH:MM:SS"; nullopt for any other text.
std::optional<double> ExcelSerial(std::string_view text);

} // namespace quenda
