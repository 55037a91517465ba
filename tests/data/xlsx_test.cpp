// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_file.h"
#include "data/table_io.h"
#include "data/xlsx.h"
#include "data/zip_reader.h"
#include "exchange_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>

namespace quenda {
namespace {

using testing_util::Dump;
using testing_util::ExchangeData;

struct XlsxCase {
    const char* file;
    const char* expected;
};

void PrintTo(const XlsxCase& c, std::ostream* os) {
    *os << c.file;
}

// Fixtures written with Python's zipfile module in the layout Excel uses;
// expected tables worked out by hand.
const XlsxCase kXlsxCases[] = {
    // Shared strings (rich runs joined, phonetic runs left out, _x000D_
    // decoded), dates as serial numbers, booleans as 1/0, a formula's text
    // result, an error value as an empty cell, inline strings, codes stored as
    // text keep their zeros, a 17-digit number read to the nearest double.
    {"field_book.xlsx", "Trat:t Data:n Peso:n Ok:n Nota:t Cod:t\n"
                        "Testemunha|45356|12.5|1|alta|007\n"
                        "T1|45357.5|∅|0|baixa|010\n"
                        "linha\r\nnova|∅|0.001|∅|∅|∅"},
    // The table starts at C3; an empty header cell is named by its column;
    // a value right of the header adds a field; an empty row is skipped.
    {"offset_table.xlsx", "Bloco:n Campo4:n Y:n Campo6:n\n1|5|2.5|9\n2|∅|3|∅"},
    // The first sheet in the workbook's order.
    {"sheet_order.xlsx", "certa:n\n1"},
};

class XlsxFixture : public ::testing::TestWithParam<XlsxCase> {};

TEST_P(XlsxFixture, ImportsAsExpected) {
    EXPECT_EQ(Dump(ReadXlsxFile(ExchangeData(std::string("xlsx/") + GetParam().file))),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, XlsxFixture, ::testing::ValuesIn(kXlsxCases),
                         [](const ::testing::TestParamInfo<XlsxCase>& param) {
                             std::string n = param.param.file;
                             return n.substr(0, n.find('.'));
                         });

const XlsxCase kRefused[] = {
    {"binary_workbook.xlsb", "salve-o como .xlsx"},
    {"bad_shared_string.xlsx", "texto compartilhado inexistente"},
    {"doctype.xlsx", "DOCTYPE"},
    {"bad_reference.xlsx", "referência de célula inválida"},
    {"no_workbook.xlsx", "pasta de trabalho"},
};

class XlsxRefused : public ::testing::TestWithParam<XlsxCase> {};

TEST_P(XlsxRefused, WithAClearReason) {
    try {
        ReadTableByExtension(ExchangeData(std::string("xlsx/") + GetParam().file));
        FAIL() << "accepted";
    } catch (const TableFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, XlsxRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<XlsxCase>& param) {
                             std::string n = param.param.file;
                             return n.substr(0, n.find('.'));
                         });

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(Xlsx, WriterMakesSheetDadosWithBoldHeaderAndTypedCells) {
    DataTable t({{"Trat", FieldType::Text, 30}, {"Y", FieldType::Numeric, 0}});
    t.AppendRecord();
    t.AppendRecord();
    t.SetText(0, 0, "007");
    t.SetNumber(0, 1, 2.5);
    testing_util::TempDir dir;
    const std::string path = dir.File("t.xlsx");
    WriteXlsxFile(t, path);
    ZipReader zip(Slurp(path), "XLSX");
    EXPECT_NE(zip.Read("xl/workbook.xml").find("name=\"Dados\""), std::string::npos);
    EXPECT_NE(zip.Read("xl/styles.xml").find("<b/>"), std::string::npos);
    const std::string sheet = zip.Read("xl/worksheets/sheet1.xml");
    // Header cells carry the bold format; the text 007 is a string, 2.5 a
    // number; the empty record writes no cells.
    EXPECT_NE(sheet.find("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Trat</t></is></c>"),
              std::string::npos);
    EXPECT_NE(
        sheet.find("<c r=\"A2\" t=\"inlineStr\"><is><t>007</t></is></c><c r=\"B2\"><v>2.5</v></c>"),
        std::string::npos);
    EXPECT_EQ(sheet.find("r=\"A3\""), std::string::npos);
    EXPECT_EQ(Dump(ReadXlsxFile(path)), "Trat:t Y:n\n007|2.5");
}

TEST(Xlsx, RoundTripLosesNothing) {
    // The hazard table holds numbers that need 17 significant digits, which
    // the writing library alone would round to 16.
    const DataTable t = testing_util::HazardTable();
    testing_util::TempDir dir;
    const std::string path = dir.File("tabela.xlsx");
    WriteTableByExtension(t, path);
    EXPECT_EQ(Dump(ReadTableByExtension(path)), Dump(t));
    // Nothing is left behind beside the file.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(Xlsx, FullPrecisionSurvivesInASheetOfManyPieces) {
    // A sheet of several hundred kilobytes is rewritten in pieces; cells cut
    // at the end of a piece must come out whole.
    DataTable t(
        {{"a", FieldType::Numeric, 0}, {"t", FieldType::Text, 30}, {"b", FieldType::Numeric, 0}});
    for (int r = 0; r < 6000; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, (r + 1) / 3.0);
        if (r % 5) t.SetText(r, 1, "<c r=\"A1\"><v>1</v></c>");
        if (r % 7) t.SetNumber(r, 2, 0.1 * r);
    }
    testing_util::TempDir dir;
    WriteXlsxFile(t, dir.File("grande.xlsx"));
    EXPECT_EQ(Dump(ReadXlsxFile(dir.File("grande.xlsx"))), Dump(t));
}

TEST(Xlsx, TooManyRecordsForExcelIsAnError) {
    DataTable t({{"x", FieldType::Numeric, 0}});
    t.Reserve(1048576);
    for (int i = 0; i < 1048576; ++i)
        t.AppendRecord();
    testing_util::TempDir dir;
    EXPECT_THROW(WriteXlsxFile(t, dir.File("t.xlsx")), TableFileError);
}

} // namespace
} // namespace quenda
