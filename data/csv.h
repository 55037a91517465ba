// SPDX-License-Identifier: GPL-3.0-or-later
//
// CSV text files.
//
// Reading:
// - The text is UTF-8 (a byte-order mark is skipped); UTF-16 with its mark and
//   Windows-1252 files are converted (see text_encoding.h).
// - Lines end with CR LF, LF or CR. Blank lines are skipped; the first
//   non-blank line is the header.
// - The field separator is ";" when the header line holds a ";" outside
//   double quotes, "," when it holds a "," instead; a header with neither is a
//   single column, read with ";" so that decimal commas stay whole.
// - Items follow the usual CSV quoting: an item that starts with a double quote
//   runs to the matching closing quote, may hold separators and line breaks,
//   and writes a quote as two quotes. Blanks around an item are dropped; blanks
//   inside quotes are kept. A quote that is never closed is an error.
// - Field names are the header's items, trimmed; an empty one becomes
//   "Campo" + its 1-based position.
// - Column types follow ImportBuilder (first non-empty value decides;
//   decimal commas accepted). A quoted item counts as text for that decision
//   (so a column of codes such as "007" stays text) unless the quotes tell
//   nothing: when the item holds the separator (a decimal comma under ","
//   separators must be quoted) or when every item of its line is quoted.
// - Lines with fewer items leave the remaining cells empty; values beyond the
//   header add fields "Campo" + position, so nothing is dropped. A line whose
//   items are all empty (";;") is skipped.
//
// Writing: the header's names joined by ";" (a name is quoted only when it
// holds ";", ",", a quote or a line break), then one line per record: an empty
// cell writes nothing, a text cell its text in double quotes with quotes
// doubled, a number its shortest round-trip form with "," as the decimal
// point ("0,1", "1,5e-07"). CR LF line ends, UTF-8 with a byte-order mark.
// Reading a written file gives back the same fields, types and values.
#pragma once

#include "data/data_table.h"
#include "data/progress.h"

#include <optional>
#include <string>
#include <string_view>

namespace quenda {

// nullopt when the file holds no text at all (nothing to import). Throws
// TableFileError with a Portuguese reason for a file that cannot be read.
// `progress` (see progress.h) counts records and may cancel.
std::optional<DataTable> ParseCsv(std::string_view bytes, const ProgressFn& progress = {});
std::optional<DataTable> ReadCsvFile(const std::string& path, const ProgressFn& progress = {});

std::string CsvText(const DataTable& table);
// Written atomically (a failed export leaves any previous file as it was).
void WriteCsvFile(const DataTable& table, const std::string& path, const ProgressFn& progress = {});

} // namespace quenda
