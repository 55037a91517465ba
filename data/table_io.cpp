// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_io.h"

#include "data/csv.h"
#include "data/ods.h"
#include "data/table_file.h"

#include <algorithm>
#include <filesystem>

namespace quenda {

std::string FileExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

namespace {
bool IsTableFileExtension(const std::string& ext) {
    return ext == ".fdt" || ext == ".db" || ext == ".dbf" || ext == ".txt";
}
} // namespace

DataTable ReadTableByExtension(const std::string& path) {
    const std::string ext = FileExtension(path);
    if (IsTableFileExtension(ext)) return LoadTableFile(path);
    if (ext == ".csv") {
        auto t = ReadCsvFile(path);
        if (!t) throw TableFileError("o arquivo CSV está vazio");
        return std::move(*t);
    }
    if (ext == ".ods") return ReadOdsFile(path);
    throw TableFileError("formato de arquivo não suportado: " + (ext.empty() ? path : ext));
}

void WriteTableByExtension(const DataTable& table, const std::string& path) {
    const std::string ext = FileExtension(path);
    if (IsTableFileExtension(ext)) return SaveTableFile(table, path);
    if (ext == ".csv") return WriteCsvFile(table, path);
    if (ext == ".ods") return WriteOdsFile(table, path);
    throw TableFileError("formato de arquivo não suportado: " + (ext.empty() ? path : ext));
}

} // namespace quenda
