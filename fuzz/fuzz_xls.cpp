// SPDX-License-Identifier: GPL-3.0-or-later
// Excel 97-2003 (.xls) reader on arbitrary bytes. FreeXL opens workbooks by
// name only, so the input goes to a file in memory (/dev/shm) first.
#include "data/data_table.h"
#include "data/table_file.h"
#include "data/xls.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/dev/shm/quenda-fuzz-" + std::to_string(getpid()) + ".xls";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        quenda::ReadXlsFile(path);
    } catch (const quenda::TableFileError&) {
    } catch (const quenda::DataTableError&) {
    }
    std::remove(path.c_str());
    return 0;
}
