// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading and writing a data table by file extension.
//
// ".fdt", ".db", ".dbf", ".txt": the table file (SQLite). Other formats are
// added here as their readers and writers exist; an unsupported extension
// raises TableFileError with a Portuguese message.
#pragma once

#include "data/data_table.h"

#include <string>

namespace quenda {

// Lower-case extension with its dot (".fdt"), or "" when there is none.
std::string FileExtension(const std::string& path);

DataTable ReadTableByExtension(const std::string& path);
void WriteTableByExtension(const DataTable& table, const std::string& path);

} // namespace quenda
