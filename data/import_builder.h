// SPDX-License-Identifier: GPL-3.0-or-later
//
// Building a data table from the rows of a spreadsheet file.
//
// Every reader (CSV, ODS, XLSX, XLS) hands its rows of cells to one
// ImportBuilder, so all of them follow the same rules:
//
// - Column type. A column is numeric or text as its sample decides: the
//   column's first non-empty cell in the data rows (normally the first data
//   row). A cell that the file itself marks as a number makes the column
//   numeric; a cell the file marks as text (an ODS or Excel string cell, a
//   quoted CSV item) makes it text, so a column of codes such as 007 stays
//   text; an unmarked cell is read with ParseNumberText ("," as the decimal
//   point accepted): a number makes the column numeric, anything else text.
//   A column with no value at all is text.
// - Cells of a numeric column are read as numbers; a text that is not a number
//   leaves the cell empty (never 0, which would enter every analysis as a real
//   observation). Cells of a text column keep their text; a number cell gives
//   its shortest round-trip text.
// - A row whose cells are all empty is skipped.
// - Imported text fields have length 50, or the length of their longest text
//   when that is more (nothing is ever cut).
// - Values in columns beyond the header widen the table when the reader allows
//   it, with generated names; otherwise they are ignored.
//
// The builder holds only the table being built (no copy of the file's rows),
// so memory grows with the table.
#pragma once

#include "data/data_table.h"

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// The most cells an imported table may have: far beyond any field experiment
// (a million records by 30 fields), and a guard against files that claim
// billions of repeated rows, whose expansion would exhaust memory.
inline constexpr long long kMaxImportCells = 30'000'000;

struct ImportCell {
    enum class Kind : unsigned char {
        Empty,  // no value
        Plain,  // a text whose type the content decides (CSV item, untyped cell)
        Text,   // a value the file marks as text
        Number, // a value the file marks as a number (`number` holds it)
    };
    Kind kind = Kind::Empty;
    std::string_view text; // the cell's text (for Number: its text form, may be empty)
    double number = 0;

    static ImportCell Empty() { return {}; }
    static ImportCell Plain(std::string_view t) { return {Kind::Plain, t, 0}; }
    static ImportCell Text(std::string_view t) { return {Kind::Text, t, 0}; }
    static ImportCell Number(double v, std::string_view t = {}) { return {Kind::Number, t, v}; }
};

class ImportBuilder {
public:
    // `names` are the header's field names (already completed by the reader).
    // `widenName`, when given, names a column found beyond the header from its
    // 1-based position; without it such values are ignored.
    explicit ImportBuilder(std::vector<std::string> names,
                           std::function<std::string(int)> widenName = {});

    // Adds one data row `repeat` times. Cells beyond the last field widen the
    // table or are ignored (see above). Throws TableFileError when the table
    // would pass kMaxImportCells cells.
    void AddRow(std::span<const ImportCell> cells, long long repeat = 1);

    // The lane for long files of numbers: one row whose cells are numbers
    // (`present[i]` 0 for an empty cell), with the same result as AddRow of
    // the same cells as ImportCell::Number. Returns false, adding nothing,
    // when the row needs AddRow's general rules (a value in a text column or
    // beyond the header); the caller then passes the row to AddRow.
    bool AddNumberRow(std::span<const double> values, std::span<const std::uint8_t> present);

    // Room for `records` records in the header's fields (an estimate is fine).
    void Reserve(size_t records);

    int FieldCount() const { return table_.FieldCount(); }
    int RecordCount() const { return table_.RecordCount(); }

    // The finished table. The builder is spent afterwards.
    DataTable Finish();

private:
    enum class State : unsigned char { Undecided, Numeric, Text };
    void AddColumn(std::string name);
    void Decide(int col, const ImportCell& cell);
    void Put(int row, int col, const ImportCell& cell);

    DataTable table_;
    std::vector<State> state_;
    std::vector<int> maxLength_;
    std::function<std::string(int)> widenName_;
};

// Rows of a worksheet (Excel) in sheet columns: the first row with a value is
// the header (an empty header cell is named "Campo" + its column number, a
// number gives its text); later rows go to an ImportBuilder that adds fields
// "Campo" + column for values right of the header. Columns left of the first
// used one are dropped at the end.
class SheetTableBuilder {
public:
    // `cells[i]` is sheet column i + 1.
    void AddRow(std::span<const ImportCell> cells);
    // Throws TableFileError(emptyMessage) when no row had a value.
    DataTable Finish(const std::string& emptyMessage);

private:
    std::unique_ptr<ImportBuilder> builder_;
    int firstHeaderCol_ = 0;
};

// Makes `name` unique among `taken` by appending "_2", "_3", ... when needed.
std::string UniqueName(const std::string& name, const std::vector<std::string>& taken);

// `s` without the blanks and control characters (bytes up to ' ') at its ends.
std::string_view TrimView(std::string_view s);

// Texts a reader builds for the cells of one row (unescaped, decoded,
// trimmed), kept while the row's ImportCells view them. A deque keeps each
// text in place as more are added; the strings are reused row after row.
class CellTextPool {
public:
    // An empty string that stays in place until Clear().
    std::string& Next();
    // Starts a new row: the texts given so far may be reused.
    void Clear() { used_ = 0; }

private:
    std::deque<std::string> texts_;
    size_t used_ = 0;
};

} // namespace quenda
