// SPDX-License-Identifier: GPL-3.0-or-later
// XLSX reader on arbitrary files (the zip container included).
#include "data/data_table.h"
#include "data/table_file.h"
#include "data/xlsx.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        quenda::ParseXlsx(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const quenda::TableFileError&) {
    } catch (const quenda::DataTableError&) {
    }
    return 0;
}
