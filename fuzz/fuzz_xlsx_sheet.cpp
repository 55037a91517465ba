// SPDX-License-Identifier: GPL-3.0-or-later
// XLSX reader with the input split into the shared strings and the first
// worksheet of a well-formed workbook (at the first NUL byte).
#include "data/data_table.h"
#include "data/table_file.h"
#include "data/xlsx.h"
#include "fuzz/stored_zip.h"

#include <cstdint>

namespace {
// The package relationship points the reader at xl/workbook.xml, so every input gets past the
// container and reaches the workbook.
const char kRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The workbook has one sheet, named P, whose r:id rId1 is resolved through kWorkbookRels.
const char kWorkbook[] =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"P\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId1 targets worksheets/sheet1.xml and rId2 targets sharedStrings.xml. Both are relative to xl/,
// which matches the entry names passed to StoredZip below.
const char kWorkbookRels[] = "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                             "Target=\"worksheets/sheet1.xml\"/>"
                             "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" "
                             "Target=\"sharedStrings.xml\"/></Relationships>";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // The first NUL splits the input. For example, "<sst/>\0<worksheet/>" gives the shared strings
    // "<sst/>" and the sheet "<worksheet/>".
    size_t cut = in.find('\0');
    // With no NUL, the shared strings are the empty table <sst/> and the whole input becomes the
    // worksheet.
    std::string_view sst =
        cut == std::string_view::npos ? std::string_view("<sst/>") : in.substr(0, cut);
    // cut + 1 skips the NUL itself, so a NUL as the last byte leaves an empty worksheet.
    std::string_view sheet = cut == std::string_view::npos ? in : in.substr(cut + 1);
    try {
        // The entries are stored uncompressed with correct CRCs, so the fuzzed bytes reach the XML
        // parsing unchanged. Only the two reader error types are caught; any other exception
        // escapes the entry point.
        quenda::ParseXlsx(quenda::fuzz::StoredZip({{"_rels/.rels", kRels},
                                                   {"xl/workbook.xml", kWorkbook},
                                                   {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                                                   {"xl/sharedStrings.xml", sst},
                                                   {"xl/worksheets/sheet1.xml", sheet}}));
    } catch (const quenda::TableFileError&) {
    } catch (const quenda::DataTableError&) {
    }
    return 0;
}
