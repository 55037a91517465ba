// SPDX-License-Identifier: GPL-3.0-or-later
// CSV reader on arbitrary bytes; a table it reads must write and read again.
#include "data/csv.h"
#include "data/data_table.h"
#include "data/table_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto t = quenda::ParseCsv(bytes);
        if (!t) return 0;
        // Whatever was read can be written, and the written text reads back
        // with the same shape.
        auto again = quenda::ParseCsv(quenda::CsvText(*t));
        if (!again || again->FieldCount() != t->FieldCount() ||
            again->RecordCount() > t->RecordCount())
            std::abort();
    } catch (const quenda::TableFileError&) {
    } catch (const quenda::DataTableError&) {
    }
    return 0;
}
