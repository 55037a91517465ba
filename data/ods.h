// SPDX-License-Identifier: GPL-3.0-or-later
//
// OpenDocument spreadsheets (.ods).
//
// Reading: the first table of "content.xml" (depth first). Its first row gives
// the field names (trimmed cell texts; an empty name ends the header, except
// the first, which becomes "Coluna1"); every later row is a record. A cell's
// text is its office:value when it has one, otherwise the text of its
// paragraphs (spaces, tabs and line breaks as ODF codes them; comments left
// out), trimmed. Column types follow ImportBuilder: a float, percentage or
// currency cell is a number, a string cell is text (so a text cell holding
// 007 stays "007"), other cells are typed by their text. A cell repeated n
// times (table:number-columns-repeated) fills n fields; a row repeated n times
// gives n records; merged-away (covered) cells keep their place. Values right
// of the last named column are ignored.
//
// Writing: a zip of three entries, in order: "mimetype" (stored), "content.xml"
// and "META-INF/manifest.xml" (deflated), holding one table "Dados" with a
// header row of string cells and one row per record: a number is a float cell
// whose office:value is its shortest round-trip text, a text a string cell, an
// empty cell an empty string cell. Written atomically; content.xml is produced
// while it is compressed, so a big table is never held twice in memory.
#pragma once

#include "data/data_table.h"
#include "data/progress.h"

#include <string>
#include <string_view>

namespace quenda {

// Throws TableFileError with a Portuguese reason.
// `progress` (see progress.h) counts records and may cancel.
DataTable ParseOds(std::string bytes, const ProgressFn& progress = {});
DataTable ReadOdsFile(const std::string& path, const ProgressFn& progress = {});

void WriteOdsFile(const DataTable& table, const std::string& path, const ProgressFn& progress = {});

// The text of content.xml for a table (what WriteOdsFile stores).
std::string OdsContentXml(const DataTable& table);

} // namespace quenda
