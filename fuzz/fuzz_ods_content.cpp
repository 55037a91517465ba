// SPDX-License-Identifier: GPL-3.0-or-later
// ODS reader with the input as content.xml of a well-formed container.
#include "data/data_table.h"
#include "data/ods.h"
#include "data/table_file.h"
#include "fuzz/stored_zip.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    try {
        quenda::ParseOds(
            quenda::fuzz::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"content.xml", xml}}));
    } catch (const quenda::TableFileError&) {
    } catch (const quenda::DataTableError&) {
    }
    return 0;
}
