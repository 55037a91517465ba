// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_io.h"

#include "data/csv.h"
#include "data/ods.h"
#include "data/table_file.h"
#include "data/xls.h"
#include "data/xlsx.h"
#include "data/zip_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace quenda {

// Takes the last path component's extension, dot included, and lower-cases it byte by byte:
// "Dados.FDT" gives ".fdt", and a name without a dot gives "".
std::string FileExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

namespace {
// All four extensions are read and written as the same SQLite table file.
bool IsTableFileExtension(const std::string& ext) {
    return ext == ".fdt" || ext == ".db" || ext == ".dbf" || ext == ".txt";
}
} // namespace

DataTable ReadTableByExtension(const std::string& path, const ProgressFn& progress) {
    const std::string ext = FileExtension(path);
    if (IsTableFileExtension(ext)) return LoadTableFile(path, progress);
    if (ext == ".csv") {
        auto t = ReadCsvFile(path, progress);
        // An empty result from ReadCsvFile is turned into an error here.
        if (!t) throw TableFileError("o arquivo CSV está vazio");
        return std::move(*t);
    }
    if (ext == ".ods") return ReadOdsFile(path, progress);
    if (ext == ".xlsx" || ext == ".xls" || ext == ".xlsb") return ReadExcelFile(path, progress);
    // When there is no extension, the message names the whole path instead.
    throw TableFileError("formato de arquivo não suportado: " + (ext.empty() ? path : ext));
}

DataTable ReadExcelFile(const std::string& path, const ProgressFn& progress) {
    // .xlsb is refused by its name alone, before the file is opened.
    if (FileExtension(path) == ".xlsb") throw TableFileError(kXlsbRefused);
    std::string head;
    {
        std::ifstream f(path, std::ios::binary);
        if (!f) throw TableFileError("arquivo não encontrado: " + path);
        // At most eight bytes are read. A shorter file leaves `head` shorter, so it matches
        // neither test below and is refused.
        head.resize(8);
        f.read(head.data(), 8);
        head.resize(static_cast<size_t>(f.gcount()));
    }
    // The content decides the format, so a workbook with the wrong extension still opens.
    if (LooksLikeZip(head)) return ReadXlsxFile(path, progress);
    if (head == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return ReadXlsFile(path, progress);
    throw TableFileError("o arquivo não é uma pasta de trabalho do Excel (.xlsx ou .xls)");
}

void WriteTableByExtension(const DataTable& table, const std::string& path,
                           const ProgressFn& progress) {
    const std::string ext = FileExtension(path);
    // There is no .xls branch, so .xls falls through to the unsupported-format error.
    if (IsTableFileExtension(ext)) return SaveTableFile(table, path, progress);
    if (ext == ".csv") return WriteCsvFile(table, path, progress);
    if (ext == ".ods") return WriteOdsFile(table, path, progress);
    if (ext == ".xlsx") return WriteXlsxFile(table, path, progress);
    throw TableFileError("formato de arquivo não suportado: " + (ext.empty() ? path : ext));
}

} // namespace quenda
