// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table: the one table of observations every analysis reads.
//
// A table is an ordered list of fields (columns) and an ordered list of
// records (rows). A field is numeric (a double) or text (with a maximum
// length kept as metadata: 30 for fields made by hand, 50 for imported ones,
// 100 for converted ones). Every cell may be empty. Records keep the order in
// which they were appended; nothing sorts the table, and analyses use record
// positions as observation numbers.
//
// How analyses read it:
//   for (int c = 0; c < t.FieldCount(); ++c) t.Field(c).name / .type
//   for (int r = 0; r < t.RecordCount(); ++r)
//       if (t.IsNull(r, c)) ... else if numeric t.Number(r, c) else t.Text(r, c)
// Storage is by column (a vector of doubles or strings plus a null mask), so a
// table of a million records by ten fields is a few hundred megabytes at most
// and a column scan touches contiguous memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

enum class FieldType { Numeric, Text };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Numeric;
    int length = 0; // text fields only: maximum length in characters

    bool IsText() const { return type == FieldType::Text; }
    bool IsNumeric() const { return type == FieldType::Numeric; }
};

inline constexpr int kHandFieldLength = 30;
inline constexpr int kImportedFieldLength = 50;
inline constexpr int kConvertedFieldLength = 100;

// Raised for misuse of the structure (duplicate or empty field name, index
// out of range). Its message is Portuguese and may be shown to the user.
class DataTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataTable {
public:
    DataTable() = default;
    explicit DataTable(std::vector<FieldDef> fields);

    // ---- structure
    int FieldCount() const { return static_cast<int>(columns_.size()); }
    const FieldDef& Field(int index) const;
    std::vector<FieldDef> Fields() const;
    // Index of the field with this exact name, or -1.
    int FieldIndex(std::string_view name) const;

    // Appends (or inserts before `position`) a field; existing records get an
    // empty cell. Throws DataTableError on an empty or duplicate name.
    void AddField(FieldDef field);
    void InsertField(int position, FieldDef field);
    void RemoveField(int index);
    void RenameField(int index, const std::string& name);
    // Replaces a field's definition and converts its cells with the given
    // rule; used by the column-type change. Cells converted to "no value"
    // become empty.
    void SetFieldDef(int index, FieldDef field);

    // ---- records
    int RecordCount() const { return records_; }
    void AppendRecord(); // an empty record at the end
    // Appends a record whose first `values.size()` cells take these numbers
    // (an empty cell where `present` is 0, NaN or an infinity); the cells
    // after them are empty. The fields given values must be numeric. For
    // readers of large files: one call per record, no per-cell checks.
    void AppendNumberRecord(std::span<const double> values, std::span<const std::uint8_t> present);
    void AppendRecords(int count);   // `count` empty records at the end
    void InsertRecord(int position); // an empty record before position
    void RemoveRecord(int position);
    // Removes the given records (any order, duplicates ignored) in one pass.
    void RemoveRecords(std::vector<int> positions);
    void Reserve(int records);
    void Clear();        // no fields, no records
    void ClearRecords(); // keeps the fields

    // ---- cells
    bool IsNull(int record, int field) const;
    // Numeric value of a numeric field's cell (0 when empty).
    double Number(int record, int field) const;
    // Text of a text field's cell (empty when empty).
    const std::string& Text(int record, int field) const;
    // A numeric field's cell receives NaN or an infinity as an empty cell.
    void SetNumber(int record, int field, double value);
    void SetText(int record, int field, std::string value);
    void SetNull(int record, int field);

    // Whole runs of cells, for the table file's column blocks. A numeric
    // field's cells from `first` on take `values`; a cell is empty where
    // `empty` is 1 (an empty span: none is), or when its value is NaN or an
    // infinity.
    void SetNumbers(int field, int first, std::span<const double> values,
                    std::span<const std::uint8_t> empty);
    // A numeric field's values (0 in empty cells) and any field's empty marks
    // (1 = empty), RecordCount() long, valid until the table changes.
    std::span<const double> NumberCells(int field) const;
    std::span<const std::uint8_t> EmptyMarks(int field) const;

    // The cell as text: a text cell's text, a numeric cell's shortest
    // round-trip form ("0.1", "3", "0.3333333333333333"), "" when empty.
    std::string CellText(int record, int field) const;

    bool operator==(const DataTable& other) const;

private:
    struct Column {
        FieldDef def;
        std::vector<double> numbers;    // numeric fields
        std::vector<std::string> texts; // text fields
        std::vector<std::uint8_t> null; // 1 = empty
    };
    void CheckField(int field) const;
    void CheckCell(int record, int field) const;
    void CheckName(std::string_view name, int except) const;
    static void ResizeColumn(Column& c, int records);

    std::vector<Column> columns_;
    int records_ = 0;
};

// Shortest text that reads back to the same double ("0.1", "1e+20").
std::string ShortestNumberText(double value);

// Reads a cell's text as a number the way imports and type changes do: every
// "," becomes ".", blanks at both ends are ignored, and the rest must be a
// decimal number with "." as the point and no grouping ("1,5", " -2 ", "1e-3",
// ".5"; not "1.234,5", "nan", "0x10", "1e999"). The text is read straight
// into a double (never through a wider type, which could round twice), so a
// number written by ShortestNumberText reads back to the same double.
std::optional<double> ParseNumberText(std::string_view text);

} // namespace quenda
