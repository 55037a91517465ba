// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

namespace quenda {
namespace {

// Builds a table with a text field "Trat" of length 30 and a numeric field "Y", and three records.
// Y is never set in record 1, so that cell stays empty, and the tests below depend on this.
DataTable SmallTable() {
    DataTable t({{"Trat", FieldType::Text, 30}, {"Y", FieldType::Numeric, 0}});
    for (int i = 0; i < 3; ++i)
        t.AppendRecord();
    t.SetText(0, 0, "A");
    t.SetNumber(0, 1, 1.5);
    t.SetText(1, 0, "B");
    t.SetText(2, 0, "C");
    t.SetNumber(2, 1, -2);
    return t;
}

TEST(DataTable, FieldsAndRecordsInOrder) {
    DataTable t = SmallTable();
    ASSERT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.Field(0).name, "Trat");
    EXPECT_TRUE(t.Field(0).IsText());
    EXPECT_TRUE(t.Field(1).IsNumeric());
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.Text(1, 0), "B");
    // Y in record 1 was never given a number, so it reads as empty rather than 0.
    EXPECT_TRUE(t.IsNull(1, 1));
    EXPECT_EQ(t.Number(2, 1), -2.0);
    EXPECT_EQ(t.FieldIndex("Y"), 1);
    // Field lookup is case-sensitive. "y" does not match "Y" and gives -1.
    EXPECT_EQ(t.FieldIndex("y"), -1);
}

TEST(DataTable, DuplicateOrEmptyFieldNameIsRefused) {
    DataTable t = SmallTable();
    EXPECT_THROW(t.AddField({"Y", FieldType::Numeric, 0}), DataTableError);
    EXPECT_THROW(t.AddField({"", FieldType::Numeric, 0}), DataTableError);
    EXPECT_THROW(t.RenameField(0, "Y"), DataTableError);
    EXPECT_NO_THROW(t.RenameField(0, "Trat")); // its own name is fine
}

TEST(DataTable, AddedFieldIsEmptyInExistingRecords) {
    DataTable t = SmallTable();
    // Inserting at index 1 moves the old Y field to index 2. That is why record 0's 1.5 is then
    // read at column 2.
    t.InsertField(1, {"Bloco", FieldType::Numeric, 0});
    EXPECT_EQ(t.Field(1).name, "Bloco");
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(t.IsNull(r, 1));
    EXPECT_EQ(t.Number(0, 2), 1.5);
    t.RemoveField(1);
    // Removing the inserted field must give back a table equal to the original. Insert followed by
    // remove leaves nothing behind.
    EXPECT_EQ(t, SmallTable());
}

// Whatever the source (a grid, a table file, a spreadsheet cell), a numeric
// cell never holds NaN or an infinity: it is left empty.
TEST(DataTable, NonFiniteNumbersLeaveTheCellEmpty) {
    DataTable t = SmallTable();
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        t.SetNumber(0, 1, v);
        EXPECT_TRUE(t.IsNull(0, 1)) << v;
        // Each pass refills the cell with 1.5, so the next non-finite value is always written over
        // a filled cell and not over one that is already empty.
        t.SetNumber(0, 1, 1.5);
        EXPECT_EQ(t.Number(0, 1), 1.5);
    }
}

TEST(DataTable, RemoveRecordsKeepsTheOrderOfTheRest) {
    DataTable t = SmallTable();
    // Indices refer to the table before removal, and a repeated index removes one record only. Of
    // A, B, C, removing {2, 0, 2} takes C and A and leaves B alone.
    t.RemoveRecords({2, 0, 2});
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.Text(0, 0), "B");
    // Only one record is left, so index 5 is past the end and must throw instead of being ignored.
    EXPECT_THROW(t.RemoveRecord(5), DataTableError);
}

// Records before the first removed one stay where they are; their texts
// must survive the pass that closes the gap (short texts and texts long
// enough to live outside the string object alike).
TEST(DataTable, RemovingRecordsKeepsTheTextsBeforeThem) {
    const std::string longText(40, 'x');
    struct Case {
        std::vector<int> removed;
        std::vector<std::string> left;
    };
    // Each case gives the removed indices and the texts expected in the records left, in order.
    // For example, removing {2, 3} from A, long, C, D leaves A and the long text.
    const Case cases[] = {
        {{3}, {"A", longText, "C"}},
        {{1}, {"A", "C", "D"}},
        {{2, 3}, {"A", longText}},
        {{0}, {longText, "C", "D"}},
    };
    for (const Case& c : cases) {
        // The text field's length is 50, so the 40-character text fits whole and any difference
        // would come from the removal.
        DataTable t({{"Trat", FieldType::Text, 50}, {"Y", FieldType::Numeric, 0}});
        const std::string texts[] = {"A", longText, "C", "D"};
        for (int r = 0; r < 4; ++r) {
            t.AppendRecord();
            t.SetText(r, 0, texts[r]);
            t.SetNumber(r, 1, r);
        }
        t.RemoveRecords(c.removed);
        ASSERT_EQ(t.RecordCount(), static_cast<int>(c.left.size()));
        // The failure message shows only the first removed index, which is enough to tell the
        // cases apart.
        for (int r = 0; r < t.RecordCount(); ++r)
            EXPECT_EQ(t.Text(r, 0), c.left[static_cast<size_t>(r)])
                << "record " << r << " after removing " << c.removed.front();
    }
}

TEST(DataTable, TypeChangeConvertsCellsAndEmptiesNonNumbers) {
    DataTable t({{"X", FieldType::Text, 30}});
    for (int i = 0; i < 4; ++i)
        t.AppendRecord();
    // The decimal comma in "1,5" is read as 1.5, and " 7 " with surrounding spaces as 7.
    t.SetText(0, 0, "1,5");
    t.SetText(1, 0, "abc");
    t.SetText(2, 0, " 7 ");
    t.SetFieldDef(0, {"X", FieldType::Numeric, 0});
    EXPECT_EQ(t.Number(0, 0), 1.5);
    EXPECT_TRUE(t.IsNull(1, 0)); // not a number: empty, never 0
    EXPECT_EQ(t.Number(2, 0), 7.0);
    // Record 3 was never given a text. An empty text cell stays empty after conversion.
    EXPECT_TRUE(t.IsNull(3, 0));
    t.SetFieldDef(0, {"X", FieldType::Text, 100});
    // Converting back to text writes the number with a decimal point, "1.5", not the "1,5" it came
    // from. The new definition's length of 100 is taken.
    EXPECT_EQ(t.Text(0, 0), "1.5");
    EXPECT_EQ(t.Field(0).length, 100);
}

TEST(DataTable, CellTextIsTheShortestRoundTripForm) {
    DataTable t({{"X", FieldType::Numeric, 0}});
    for (int i = 0; i < 3; ++i)
        t.AppendRecord();
    t.SetNumber(0, 0, 0.1);
    t.SetNumber(1, 0, 1.0 / 3.0);
    EXPECT_EQ(t.CellText(0, 0), "0.1");
    // One third has no short exact decimal form, so the check is that the text reads back to the
    // same double, not a fixed string.
    EXPECT_EQ(std::stod(t.CellText(1, 0)), 1.0 / 3.0);
    // Record 2 never got a number, and an empty cell's text is the empty string.
    EXPECT_EQ(t.CellText(2, 0), "");
}

TEST(DataTable, OutOfRangeAccessThrows) {
    DataTable t = SmallTable();
    // Only records 0 to 2 and fields 0 to 1 exist, so record 3 and field 2 are each one past the
    // end.
    EXPECT_THROW((void)t.IsNull(3, 0), DataTableError);
    EXPECT_THROW((void)t.Field(2), DataTableError);
}

} // namespace
} // namespace quenda

namespace quenda {
namespace {

// An empty optional means the text is refused. A comma is taken as the decimal separator only on
// its own, so "1.234,5" and "1,5," are refused. Underflow such as "1e-400" reads as 0, while
// overflow such as "1e999" is refused, as are "nan", "inf" and hexadecimal.
TEST(ParseNumberText, ReadsDecimalTextsOnly) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1,5", 1.5},    {" -2 ", -2.0},  {"+3", 3.0},     {".5", 0.5},  {"5.", 5.0},
        {"1e-3", 1e-3},  {"1E+2", 100.0}, {"1e-400", 0.0}, {"", {}},     {"abc", {}},
        {"1.234,5", {}}, {"nan", {}},     {"inf", {}},     {"0x10", {}}, {"1e999", {}},
        {"1e", {}},      {"--1", {}},     {"1 2", {}},     {".", {}},    {"1,5,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumberText(c.text), c.value) << c.text;
}

TEST(ParseNumberText, ShortestTextReadsBackToTheSameDouble) {
    // Values whose shortest form needs 17 digits, or sits near a rounding
    // boundary, or is subnormal.
    const double values[] = {0.1 + 0.2,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             5e-324,
                             2.2250738585072014e-308,
                             1.7976931348623157e308,
                             123456789012345678.0,
                             9007199254740993.0,
                             -0.0,
                             0.1};
    for (double v : values) {
        auto back = ParseNumberText(ShortestNumberText(v));
        ASSERT_TRUE(back.has_value()) << ShortestNumberText(v);
        // Comparing the bytes, not the values, makes -0.0 have to come back as -0.0. With == it
        // would pass as 0.0.
        EXPECT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << ShortestNumberText(v);
    }
}

} // namespace
} // namespace quenda
