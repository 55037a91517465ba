// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/csv.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "exchange_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace quenda {
namespace {

using testing_util::Dump;
using testing_util::ExchangeData;

struct CsvCase {
    const char* file;
    const char* expected; // Dump() of the imported table
};

// Each fixture file holds one of the situations users' files bring; the
// expected tables are written out by hand from the import rules.
const CsvCase kCsvCases[] = {
    {"comma_first_row_types.csv", "a:n b:t\n1.5|x\n2|y"},
    {"semicolon_decimal_comma.csv", "Trat:t Rep:n Prod:n\nA|1|1.5\nB|2|2.25"},
    {"separator_only_lines.csv", "x:n y:n\n1|2\n3|4"},
    {"bom_crlf.csv", "Trat:t Y:n\nA|1\nB|2"},
    {"quotes_and_line_breaks.csv", "nome:t obs:t\nAna \"A\"|linha1\nlinha2\nB;C| dentro "},
    // The fourth value has no header: a field is added instead of dropping it.
    {"ragged_rows.csv", "a:n b:n c:n Campo4:n\n1|2|∅|∅\n3|4|5|6\n7|8|9|∅"},
    {"windows1252.csv", "Produção:n Variedade:t\n1.5|Cataí"},
    {"empty_names.csv", "Campo1:n b:n Campo3:t\n1|2|∅"},
    // The first non-empty value decides, so an empty first cell does not
    // turn a numeric column into text.
    {"first_cell_empty.csv", "a:n b:t\n∅|x\n2|y"},
    // Quoted codes beside unquoted numbers are text and keep their zeros.
    {"quoted_codes.csv", "cod:t y:n\n007|1\n010|2"},
    // Under "," separators a decimal comma has to be quoted: still a number.
    {"comma_separator_quoted_decimal_comma.csv", "a:n b:t\n1.5|x\n2.25|y"},
    // Quotes on every item say nothing about types.
    {"quote_all.csv", "a:n b:n\n1|2"},
    // A text in a numeric column is an empty cell, never 0.
    {"non_number_in_numeric.csv", "y:n\n1\n∅\n2"},
    {"cr_line_ends.csv", "a:n b:n\n1|2\n3|4"},
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.file;
}

class CsvFixture : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvFixture, ImportsAsExpected) {
    const CsvCase& c = GetParam();
    auto t = ReadCsvFile(ExchangeData(std::string("csv/") + c.file));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(Dump(*t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, CsvFixture, ::testing::ValuesIn(kCsvCases),
                         [](const ::testing::TestParamInfo<CsvCase>& param) {
                             std::string n = param.param.file;
                             n = n.substr(0, n.find('.'));
                             return n;
                         });

// Records of plain numbers take a faster road than the others; a file that
// switches between the two mid-way must read as if every record took the
// general one.
TEST(Csv, RecordsOfNumbersAndOthersMixFreely) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        const char* expected;
    } cases[] = {
        // A text in a numeric column after numeric records: an empty cell.
        {"a,b\n1,2\n3,x\n4,5\n", "a:n b:n\n1|2\n3|∅\n4|5"},
        // Numbers in a text column keep their own text, zeros and all.
        {"a;b\nx;1\n007;2\n1,50;3\n", "a:t b:n\nx|1\n007|2\n1,50|3"},
        // A value beyond the header after numeric records widens the table.
        {"a;b\n1;2\n3;4;5\n6;7\n", "a:n b:n Campo3:n\n1|2|∅\n3|4|5\n6|7|∅"},
        // Exponents, long mantissas, blanks and NUL bytes around numbers.
        {"a;b\n1e-07; 2 \n 12345678901234567 ;\t-3,25\n",
         "a:n b:n\n1e-07|2\n12345678901234568|-3.25"},
        {"a;b\n1;\0 2\n"sv, "a:n b:n\n1|2"},
        // A quoted record among plain ones, and a line of separators.
        {"a;b\n1;2\n\"3\";\"4\"\n;\n5;6\n", "a:n b:n\n1|2\n3|4\n5|6"},
        // An undecided column stays open to the first value, wherever it comes.
        {"a;b\n1;\n2;\n3;z\n", "a:n b:t\n1|∅\n2|∅\n3|z"},
        // A signed point without digits is text.
        {"a;b\n1;2\n-;3\n", "a:n b:n\n1|2\n∅|3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = ParseCsv(c.text);
        ASSERT_TRUE(t);
        EXPECT_EQ(Dump(*t), c.expected);
    }
}

TEST(Csv, ImportedFieldsAreNumericOrTextOfLength50) {
    auto t = ParseCsv("a;b\n1;x\n2;" + std::string(60, 'z') + "\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Field(0).length, 0);
    // 50 as imported fields have, widened to the longest text so nothing is cut.
    EXPECT_EQ(t->Field(1).length, 60);
    t = ParseCsv("a\nx\n");
    EXPECT_EQ(t->Field(0).length, kImportedFieldLength);
}

TEST(Csv, NothingToImportInAnEmptyFile) {
    EXPECT_FALSE(ParseCsv(""));
    EXPECT_FALSE(ParseCsv("\xEF\xBB\xBF"));
    EXPECT_FALSE(ParseCsv("\r\n  \n\t\n"));
}

TEST(Csv, HeaderOnlyGivesFieldsWithoutRecords) {
    auto t = ParseCsv("a;b\r\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(Dump(*t), "a:t b:t"); // no sample: text
}

TEST(Csv, Utf16WithByteOrderMarkIsConverted) {
    std::string le = "\xFF\xFE";
    for (char ch : std::string("a;b\n1;\xE7\n")) { // ç is U+00E7
        le += ch;
        le += '\0';
    }
    auto t = ParseCsv(le);
    ASSERT_TRUE(t);
    EXPECT_EQ(Dump(*t), "a:n b:t\n1|ç");
}

TEST(Csv, MalformedInputGivesAClearReason) {
    try {
        ParseCsv("a;b\n1;2\n3;\"sem fim\n4;5\n");
        FAIL() << "an unclosed quote must be refused";
    } catch (const TableFileError& e) {
        EXPECT_STREQ(e.what(), "aspas abertas e não fechadas a partir da linha 3");
    }
    // A repeated name is refused by the table itself.
    EXPECT_THROW(ParseCsv("a;a\n1;2\n"), std::exception);
}

TEST(Csv, HostileBytesDoNotBreakTheReader) {
    // Invalid UTF-8, NUL bytes, lone quotes, an overflowing number.
    auto t = ParseCsv(std::string("a;b\n\xFF\xFE\x00x;1e999\n5\";\"\"\n", 22));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->FieldCount(), 2);
    EXPECT_TRUE(t->Field(1).IsText()); // 1e999 is not a double
}

TEST(Csv, WriterFollowsTheExchangeFormat) {
    DataTable t({{"Trat", FieldType::Text, 30},
                 {"Y", FieldType::Numeric, 0},
                 {"a;b", FieldType::Text, 30}});
    for (int i = 0; i < 3; ++i)
        t.AppendRecord();
    t.SetText(0, 0, "diz \"oi\"");
    t.SetNumber(0, 1, 1.5);
    t.SetNumber(1, 1, 0.1 + 0.2);
    t.SetText(1, 2, "x");
    t.SetNumber(2, 1, 1e-7);
    EXPECT_EQ(CsvText(t), "\xEF\xBB\xBFTrat;Y;\"a;b\"\r\n"
                          "\"diz \"\"oi\"\"\";1,5;\r\n"
                          ";0,30000000000000004;\"x\"\r\n"
                          ";1e-07;\r\n");
}

TEST(Csv, SingleColumnKeepsDecimalCommas) {
    // One field, so no separator in the header: "1,5" is one value, not two.
    DataTable t({{"Y", FieldType::Numeric, 0}});
    t.AppendRecord();
    t.SetNumber(0, 0, 1.5);
    EXPECT_EQ(Dump(*ParseCsv(CsvText(t))), "Y:n\n1.5");
    DataTable named({{"a,b", FieldType::Numeric, 0}});
    named.AppendRecord();
    named.SetNumber(0, 0, 2.5);
    EXPECT_EQ(Dump(*ParseCsv(CsvText(named))), "a,b:n\n2.5");
}

TEST(Csv, RoundTripLosesNothing) {
    const DataTable t = testing_util::HazardTable();
    testing_util::TempDir dir;
    const std::string path = dir.File("tabela.csv");
    WriteTableByExtension(t, path);
    DataTable back = ReadTableByExtension(path);
    // Dump() shows numbers in their shortest round-trip form ("-0" too), so
    // equal dumps mean equal doubles.
    EXPECT_EQ(Dump(back), Dump(t));
}

TEST(Csv, UnwritablePlaceIsAnError) {
    testing_util::TempDir dir;
    EXPECT_THROW(WriteCsvFile(testing_util::HazardTable(), dir.File("nao/existe/x.csv")),
                 TableFileError);
}

// The reader takes a shortcut for plain decimals; every number must still be
// the double that ParseNumberText (a full correctly rounded conversion) gives,
// bit for bit, including the cases at the shortcut's limits and the ones it
// hands over.
TEST(Csv, NumbersReadExactlyAsTheFullConversion) {
    std::vector<std::string> items = {"0",
                                      "-0",
                                      "+3,5",
                                      "0,1",
                                      "0.3",
                                      ".5",
                                      "5.",
                                      "-,25",
                                      "12,75",
                                      "1004",
                                      "999999999999999",
                                      "9999999999999999",
                                      "99999999999999999999",
                                      "1,23456789012345",
                                      "0,000000000000001",
                                      "0,0000000000000001",
                                      "123456789,012345",
                                      "1e5",
                                      "-2,5E-3",
                                      "4503599627370497",
                                      "9007199254740993",
                                      "1,2,3",
                                      "-",
                                      ",",
                                      "1 2",
                                      "0x10",
                                      "inf"};
    // Decimals of 1 to 17 digits with the point anywhere, from a fixed LCG.
    std::uint64_t state = 12345;
    for (int k = 0; k < 3000; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = 1 + static_cast<int>((state >> 33) % 17);
        std::string d;
        std::uint64_t x = state;
        for (int i = 0; i < digits; ++i) {
            d += static_cast<char>('0' + x % 10);
            x = x / 10 ^ (state >> 7);
        }
        const auto point =
            static_cast<size_t>((state >> 40) % static_cast<std::uint64_t>(digits + 1));
        if (point < d.size()) d.insert(point, 1, k % 2 ? ',' : '.');
        items.push_back((k % 3 == 0 ? "-" : "") + d);
    }
    // Each item alone in a one-column file, so a failed reading shows as a
    // text column instead of hiding among the other items.
    for (const std::string& it : items) {
        const DataTable one = *ParseCsv("v\n" + it + "\n");
        const std::optional<double> want = ParseNumberText(it);
        SCOPED_TRACE(it);
        ASSERT_EQ(one.RecordCount(), 1);
        if (!want) {
            EXPECT_TRUE(one.Field(0).IsText());
            continue;
        }
        ASSERT_TRUE(one.Field(0).IsNumeric());
        const double got = one.Number(0, 0);
        EXPECT_EQ(std::memcmp(&got, &*want, sizeof got), 0) << got << " vs " << *want;
    }
}

} // namespace
} // namespace quenda
