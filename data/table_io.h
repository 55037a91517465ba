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

// The names of the table file in file dialogs ("|"-separated description
// and pattern pairs, as ParseFileFilters reads them). One name for the
// system's own file; ".db", ".dbf" and ".txt" are the same file under
// another extension, and their entries say so.
inline constexpr const char* kQuendaTableFilter = "Tabela Quenda (*.fdt)|*.fdt";
inline constexpr const char* kQuendaTableOtherExtensions =
    "Tabela Quenda com extensão .db (*.db)|*.db|"
    "Tabela Quenda com extensão .dbf (*.dbf)|*.dbf";
inline constexpr const char* kQuendaTableTextExtension =
    "Tabela Quenda com extensão .txt (*.txt)|*.txt";
// The files "&Importar" reads, offered where an analysis opens its table.
inline constexpr const char* kImportableFilesFilter =
    "Planilhas e arquivos CSV (*.csv;*.ods;*.xlsx;*.xls)|*.csv;*.ods;*.xlsx;*.xls";
inline constexpr const char* kAllFilesFilter = "Todos os arquivos (*.*)|*.*";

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
