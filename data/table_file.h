// SPDX-License-Identifier: GPL-3.0-or-later
//
// The table file: a data table stored as a SQLite 3 database.
//
// The same format is written whatever the file's extension (".fdt" by
// default; ".db", ".dbf" and ".txt" names hold the same format). Layout:
//   PRAGMA application_id = 0x514E4441 ("QNDA"), PRAGMA user_version = format
//   quenda_meta(key, value)                  "format" = "quenda-table", "version"
//   quenda_fields(position, name, type, length)   type 'numeric' or 'text'
//   quenda_records(position, c0, c1, ...)    one row per record, in order;
//                                             SQL NULL for an empty cell
// Field names live only as data in quenda_fields, never in SQL text, so any
// name (accents, quotes, blanks) is safe.
//
// Saving is atomic: the table is written to a new file beside the target,
// flushed to disk, and renamed over the old one, so a failed save (full disk,
// crash) leaves the previous file as it was.
#pragma once

#include "data/data_table.h"

#include <stdexcept>
#include <string>

namespace quenda {

inline constexpr int kTableFormatVersion = 1;

// Raised when a file cannot be read or written; the message is Portuguese
// and says why ("o arquivo não é uma tabela do Quenda", ...).
class TableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

DataTable LoadTableFile(const std::string& path);
void SaveTableFile(const DataTable& table, const std::string& path);

} // namespace quenda
