// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/import_builder.h"
#include "data/ods.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "data/zip_reader.h"
#include "exchange_test_util.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>

namespace quenda {
namespace {

using testing_util::Dump;
using testing_util::ExchangeData;

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

struct OdsCase {
    const char* file;
    const char* expected;
};

void PrintTo(const OdsCase& c, std::ostream* os) {
    *os << c.file;
}

// The fixtures were written with Python's zipfile module the way spreadsheet
// programs lay out content.xml; expected tables worked out by hand.
const OdsCase kOdsCases[] = {
    // A cell repeated 3 times fills three fields; repeated empty cells keep
    // their places.
    {"repeated_cells.ods", "a:n b:n c:n d:n\n5|5|5|1\n2|∅|∅|3"},
    // A string cell holding 007 is text and keeps its zeros.
    {"text_cell_007.ods", "Parcela:t Y:n\n007|1.5\n010|2"},
    // Header rows inside a group; a comment left out; coded blanks; a
    // percentage by its value; a date by its text; two identical rows saved as
    // one repeated row; a merged cell's covered neighbour keeps its column;
    // the endless empty rows and columns are ignored; only the first table.
    {"spreadsheet_program.ods",
     "Trat:t Rep:n Nota:n Data:t\nA  B|1|0.25|05/03/2024\nC|2|0.5|x\nC|2|0.5|x\nD|∅|3|∅"},
    // The first empty name becomes Coluna1; a later one ends the header.
    {"header_rules.ods", "Coluna1:n b:n\n1|2"},
};

class OdsFixture : public ::testing::TestWithParam<OdsCase> {};

TEST_P(OdsFixture, ImportsAsExpected) {
    DataTable t = ReadOdsFile(ExchangeData(std::string("ods/") + GetParam().file));
    EXPECT_EQ(Dump(t), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, OdsFixture, ::testing::ValuesIn(kOdsCases),
                         [](const ::testing::TestParamInfo<OdsCase>& param) {
                             std::string n = param.param.file;
                             return n.substr(0, n.find('.'));
                         });

struct HostileCase {
    const char* file;
    const char* reason; // a part of the message
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.file;
}

const HostileCase kHostile[] = {
    {"no_content.ods", "não contém content.xml"},
    {"doctype.ods", "DOCTYPE"},
    {"external_entity.ods", "DOCTYPE"},
    {"malformed_xml.ods", "não é um XML válido"},
    {"no_table.ods", "nenhuma tabela"},
    {"billion_rows.ods", "se repete mais de 1048576 vezes"},
    {"zip_bomb.ods", "bomba zip"},
    {"truncated.ods", "não é um arquivo ODS válido"},
};

class OdsHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(OdsHostile, IsRefusedWithAClearReason) {
    try {
        ReadOdsFile(ExchangeData(std::string("ods/") + GetParam().file));
        FAIL() << "accepted";
    } catch (const TableFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OdsHostile, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                             std::string n = param.param.file;
                             return n.substr(0, n.find('.'));
                         });

TEST(Ods, NotAZipIsRefused) {
    EXPECT_THROW(ParseOds("a;b\n1;2\n"), TableFileError);
    EXPECT_THROW(ParseOds(""), TableFileError);
}

TEST(Ods, WriterLaysOutTheExchangeFormat) {
    DataTable t({{"Trat", FieldType::Text, 30}, {"Y", FieldType::Numeric, 0}});
    t.AppendRecord();
    t.AppendRecord();
    t.SetText(0, 0, "A&<\"'>");
    t.SetNumber(0, 1, 0.1 + 0.2);
    t.SetText(1, 0, "007");
    const std::string cell = "<table:table-cell office:value-type=";
    EXPECT_EQ(
        OdsContentXml(t),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Dados\">"
        "<table:table-row>" +
            cell + "\"string\"><text:p>Trat</text:p></table:table-cell>" + cell +
            "\"string\"><text:p>Y</text:p></table:table-cell></table:table-row>"
            "<table:table-row>" +
            cell + "\"string\"><text:p>A&amp;&lt;&quot;&apos;&gt;</text:p></table:table-cell>" +
            cell +
            "\"float\" "
            "office:value=\"0.30000000000000004\"><text:p>0.30000000000000004</text:p></"
            "table:table-cell>"
            "</table:table-row>"
            // A text field holding 007 stays a string cell; an empty cell is an empty string cell.
            "<table:table-row>" +
            cell + "\"string\"><text:p>007</text:p></table:table-cell>" + cell +
            "\"string\"><text:p></text:p></table:table-cell></table:table-row>"
            "</table:table></office:spreadsheet></office:body></office:document-content>");
}

TEST(Ods, WrittenFileHasTheThreeEntriesInOrderAndParsesWithNamespaces) {
    testing_util::TempDir dir;
    const std::string path = dir.File("t.ods");
    WriteOdsFile(testing_util::HazardTable(), path);
    const std::string bytes = Slurp(path);
    // "mimetype" first and stored: its name and content sit at fixed offsets,
    // which is how programs recognise an ODS file.
    ASSERT_GT(bytes.size(), 38u + 46u);
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
    ZipReader zip(bytes, "ODS");
    EXPECT_EQ(
        zip.Read("META-INF/manifest.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>");
    const std::string content = zip.Read("content.xml");
    EXPECT_EQ(content, OdsContentXml(testing_util::HazardTable()));
    // Namespace-aware readers must accept it.
    XML_Parser p = XML_ParserCreateNS("UTF-8", '|');
    EXPECT_EQ(XML_Parse(p, content.data(), static_cast<int>(content.size()), 1), XML_STATUS_OK)
        << XML_ErrorString(XML_GetErrorCode(p));
    XML_ParserFree(p);
}

TEST(Ods, RoundTripLosesNothing) {
    const DataTable t = testing_util::HazardTable();
    testing_util::TempDir dir;
    const std::string path = dir.File("tabela.ods");
    WriteTableByExtension(t, path);
    EXPECT_EQ(Dump(ReadTableByExtension(path)), Dump(t));
}

TEST(Ods, EmptyTableRoundTrips) {
    DataTable t({{"x", FieldType::Numeric, 0}});
    testing_util::TempDir dir;
    WriteOdsFile(t, dir.File("v.ods"));
    EXPECT_EQ(Dump(ReadOdsFile(dir.File("v.ods"))), "x:t"); // no sample: text
}

} // namespace
} // namespace quenda

namespace quenda {
namespace {

TEST(ImportBuilder, RefusesTablesBeyondTheCellLimitBeforeFillingThem) {
    ImportBuilder b({"a", "b"});
    const ImportCell cells[] = {ImportCell::Plain("1"), ImportCell::Text("x")};
    b.AddRow(cells, 1000);
    try {
        b.AddRow(cells, kMaxImportCells / 2);
        FAIL();
    } catch (const TableFileError& e) {
        EXPECT_STREQ(e.what(), "a planilha é grande demais (mais de 30 milhões de células)");
    }
    EXPECT_EQ(Dump(b.Finish()).substr(0, 16), "a:n b:t\n1|x\n1|x\n");
}

} // namespace
} // namespace quenda
