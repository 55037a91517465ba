// SPDX-License-Identifier: GPL-3.0-or-later
//
// The table file: a data table stored as a SQLite 3 database.
//
// The same format is written whatever the file's extension (".fdt" by
// default; ".db", ".dbf" and ".txt" names hold the same format). Layout:
//   PRAGMA application_id = 0x514E4441 ("QNDA"), PRAGMA user_version = format
//   quenda_meta(key, value)        "format" = "quenda-table", "version",
//                                  "records" (count), "block_records"
//   quenda_fields(position, name, type, length)   type 'numeric' or 'text'
//   quenda_blocks(field, block, empty, cells)
//     The cells of field `field` (its position) in records block * B to
//     (block + 1) * B - 1, B = block_records (65536), the last block holding
//     the rest. `empty` is SQL NULL when no cell of the block is empty,
//     otherwise one byte per cell, 1 for an empty cell. `cells` holds, for a
//     numeric field, one IEEE 754 binary64 per cell, little-endian (0 in an
//     empty cell); for a text field, one 32-bit little-endian byte count per
//     cell, then the cells' UTF-8 texts one after another.
// Field names live only as data in quenda_fields, never in SQL text, so any
// name (accents, quotes, blanks) is safe. Whole blocks of a column travel
// as one blob, so a million records save and load in a fraction of a second
// (one SQL row per record cost a microsecond each way).
//
// Version 1 files, written by earlier releases, are still read. They held
//   quenda_records(position, c0, c1, ...)    one row per record, in order;
//                                             SQL NULL for an empty cell
// instead of quenda_blocks.
//
// Saving is atomic: the table is written to a new file beside the target,
// flushed to disk, and renamed over the old one, so a failed or cancelled
// save (full disk, crash, the user's cancel) leaves the previous file as it
// was.
#pragma once

#include "data/data_table.h"
#include "data/progress.h"

#include <string>

namespace quenda {

inline constexpr int kTableFormatVersion = 2;

// `progress` (see progress.h) may cancel either; nothing is changed then.
DataTable LoadTableFile(const std::string& path, const ProgressFn& progress = {});
void SaveTableFile(const DataTable& table, const std::string& path,
                   const ProgressFn& progress = {});

} // namespace quenda
