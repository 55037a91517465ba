// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/import_builder.h"

#include "core/report_format.h"
#include "data/table_file.h"

#include <algorithm>
#include <climits>

namespace quenda {

namespace {
// Turns spreadsheet rows into a DataTable. SheetTableBuilder takes the rows in order, skips blank
// rows until the first row with any non-empty cell, and makes that row the header. It then hands
// every later row to an ImportBuilder whose extra columns are named "Campo" plus their 1-based
// position. ImportBuilder creates each column as numeric and undecided, and lets the column's
// first non-empty cell fix its type. It throws TableFileError when a sheet has too many columns or
// cells. Both Finish methods must run last: they set text widths, drop empty leading columns and
// move the table out.
bool IsEmpty(const ImportCell& cell) {
    return cell.kind == ImportCell::Kind::Empty ||
           (cell.kind != ImportCell::Kind::Number && cell.text.empty());
}
} // namespace

// Returns `name` while it is free, else the first free of name_2, name_3, and so on; with taken
// {"Idade", "Idade_2"}, "Idade" gives "Idade_3". It does not add the result to `taken`; the caller
// must.
std::string UniqueName(const std::string& name, const std::vector<std::string>& taken) {
    auto used = [&](const std::string& n) {
        return std::find(taken.begin(), taken.end(), n) != taken.end();
    };
    if (!used(name)) return name;
    for (int k = 2;; ++k) {
        std::string n = name + "_" + std::to_string(k);
        if (!used(n)) return n;
    }
}

// Strips bytes up to ' ' (spaces and control characters) from both ends; UTF-8 lead and
// continuation bytes are 0x80 or above, so they are kept.
std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Hands out the next string, cleared, growing the pool only when every kept string is in use, so
// strings kept from earlier uses keep their capacity.
std::string& CellTextPool::Next() {
    if (used_ == texts_.size()) texts_.emplace_back();
    std::string& s = texts_[used_++];
    s.clear();
    return s;
}

ImportBuilder::ImportBuilder(std::vector<std::string> names,
                             std::function<std::string(int)> widenName)
    : widenName_(std::move(widenName)) {
    for (auto& n : names)
        AddColumn(std::move(n));
}

// The count is clamped so the conversion to int cannot overflow.
void ImportBuilder::Reserve(size_t records) {
    table_.Reserve(static_cast<int>(std::min<size_t>(records, INT_MAX - 1)));
}

void ImportBuilder::AddColumn(std::string name) {
    // Until its sample is seen a column is kept numeric; it holds only empty
    // cells then, so turning it into text later loses nothing.
    table_.AddField({std::move(name), FieldType::Numeric, 0});
    state_.push_back(State::Undecided);
    maxLength_.push_back(0);
}

// An empty cell leaves the column undecided, so the next non-empty cell decides. Plain cells count
// as numeric only when their text parses as a number.
void ImportBuilder::Decide(int col, const ImportCell& cell) {
    bool numeric = false;
    switch (cell.kind) {
    case ImportCell::Kind::Number:
        numeric = true;
        break;
    case ImportCell::Kind::Text:
        numeric = false;
        break;
    case ImportCell::Kind::Plain:
        numeric = ParseNumberText(cell.text).has_value();
        break;
    case ImportCell::Kind::Empty:
        return;
    }
    auto c = static_cast<size_t>(col);
    state_[c] = numeric ? State::Numeric : State::Text;
    if (!numeric)
        table_.SetFieldDef(col, {table_.Field(col).name, FieldType::Text, kImportedFieldLength});
}

// In a numeric column, a later text cell that does not parse as a number leaves that cell null. In
// a text column, a number cell without text is written in its shortest form, and the length is
// counted in UTF-8 characters for Finish.
void ImportBuilder::Put(int row, int col, const ImportCell& cell) {
    auto c = static_cast<size_t>(col);
    if (state_[c] == State::Undecided) Decide(col, cell);
    if (state_[c] == State::Numeric) {
        if (cell.kind == ImportCell::Kind::Number) {
            table_.SetNumber(row, col, cell.number);
        } else if (auto v = ParseNumberText(cell.text)) {
            table_.SetNumber(row, col, *v);
        }
    } else {
        std::string text = cell.kind == ImportCell::Kind::Number && cell.text.empty()
                               ? ShortestNumberText(cell.number)
                               : std::string(cell.text);
        maxLength_[c] = std::max(maxLength_[c], Utf8Length(text));
        table_.SetText(row, col, std::move(text));
    }
}

// Without widenName_, cells past the last field are ignored. With it, each missing column is named
// from its 1-based position: three fields and a non-empty cell at index 4 add Campo4 and Campo5.
void ImportBuilder::AddRow(std::span<const ImportCell> cells, long long repeat) {
    int last = -1; // last non-empty cell
    for (size_t i = 0; i < cells.size(); ++i)
        if (!IsEmpty(cells[i])) last = static_cast<int>(i);
    if (last < 0) return;
    if (last >= FieldCount() && widenName_) {
        if (last >= 16384) throw TableFileError("a planilha tem colunas demais (mais de 16384)");
        while (FieldCount() <= last) {
            std::vector<std::string> taken;
            for (int f = 0; f < FieldCount(); ++f)
                taken.push_back(table_.Field(f).name);
            AddColumn(UniqueName(widenName_(FieldCount() + 1), taken));
        }
    }
    const int n = std::min(last + 1, FieldCount());
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = !IsEmpty(cells[static_cast<size_t>(i)]);
    // A row whose only non-empty cells lie past the columns, which happens only without widening,
    // is dropped like a blank row.
    if (!any || repeat <= 0) return;
    // The check runs before anything is appended, so an oversized sheet fails with the table
    // unchanged.
    const long long records = table_.RecordCount() + repeat;
    if (records >= INT_MAX || records * std::max(1, FieldCount()) > kMaxImportCells)
        throw TableFileError("a planilha é grande demais (mais de " +
                             std::to_string(kMaxImportCells / 1'000'000) + " milhões de células)");
    const int first = table_.RecordCount();
    table_.AppendRecord();
    for (int i = 0; i < n; ++i) {
        const ImportCell& cell = cells[static_cast<size_t>(i)];
        if (!IsEmpty(cell)) Put(first, i, cell);
    }
    // Repetitions copy the converted record.
    for (long long k = 1; k < repeat; ++k) {
        const int row = table_.RecordCount();
        table_.AppendRecord();
        for (int i = 0; i < n; ++i) {
            if (table_.IsNull(first, i)) continue;
            if (table_.Field(i).IsText())
                table_.SetText(row, i, table_.Text(first, i));
            else
                table_.SetNumber(row, i, table_.Number(first, i));
        }
    }
}

// Fast path for all-number rows. It returns false, with nothing changed, when a present value
// falls in a text column or past the fields, so the caller can use AddRow; it never widens the
// table.
bool ImportBuilder::AddNumberRow(std::span<const double> values,
                                 std::span<const std::uint8_t> present) {
    const size_t n = std::min(values.size(), present.size());
    const auto fields = static_cast<size_t>(FieldCount());
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (!present[i]) continue;
        if (i >= fields || state_[i] == State::Text) return false;
        any = true;
    }
    if (!any) return true; // a row of empty cells is skipped, as in AddRow
    const long long records = table_.RecordCount() + 1LL;
    if (records >= INT_MAX || records * std::max(1, FieldCount()) > kMaxImportCells)
        throw TableFileError("a planilha é grande demais (mais de " +
                             std::to_string(kMaxImportCells / 1'000'000) + " milhões de células)");
    // A number decides an undecided column (see Decide): numeric.
    for (size_t i = 0; i < n; ++i)
        if (present[i]) state_[i] = State::Numeric;
    table_.AppendNumberRecord(values.first(n), present.first(n));
    return true;
}

// Once a header exists, every row goes to the builder. Until then, the first row with a non-empty
// cell becomes the header.
void SheetTableBuilder::AddRow(std::span<const ImportCell> cells) {
    if (builder_) {
        builder_->AddRow(cells);
        return;
    }
    int first = -1, last = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (IsEmpty(cells[i])) continue;
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    if (first < 0) return; // rows above the header
    if (last >= 16384) throw TableFileError("a planilha tem colunas demais (mais de 16384)");
    // Names run from column 0, so a header starting at column C also names A and B (Campo1,
    // Campo2). Finish removes them if they stay empty.
    std::vector<std::string> names;
    for (int i = 0; i <= last; ++i) {
        const ImportCell& c = cells[static_cast<size_t>(i)];
        std::string name;
        if (c.kind == ImportCell::Kind::Number)
            name = ShortestNumberText(c.number);
        else {
            size_t b = 0, e = c.text.size();
            while (b < e && static_cast<unsigned char>(c.text[b]) <= ' ')
                ++b;
            while (e > b && static_cast<unsigned char>(c.text[e - 1]) <= ' ')
                --e;
            name = std::string(c.text.substr(b, e - b));
        }
        if (name.empty()) name = "Campo" + std::to_string(i + 1);
        names.push_back(UniqueName(name, names));
    }
    firstHeaderCol_ = first;
    builder_ = std::make_unique<ImportBuilder>(
        std::move(names), [](int pos) { return "Campo" + std::to_string(pos); });
}

// Throws `emptyMessage` when no row had a non-empty cell.
DataTable SheetTableBuilder::Finish(const std::string& emptyMessage) {
    if (!builder_) throw TableFileError(emptyMessage);
    DataTable t = builder_->Finish();
    // Columns left of the first used one (a table that starts at column C).
    while (t.FieldCount() > 1 && firstHeaderCol_ > 0) {
        bool empty = true;
        for (int r = 0; r < t.RecordCount() && empty; ++r)
            empty = t.IsNull(r, 0);
        if (!empty) break;
        t.RemoveField(0);
        --firstHeaderCol_;
    }
    return t;
}

// Columns still undecided, which hold only empty cells, become text as well. Each text column is
// at least kImportedFieldLength wide. The table is moved out, so the builder holds no table
// afterwards.
DataTable ImportBuilder::Finish() {
    for (int c = 0; c < FieldCount(); ++c) {
        auto uc = static_cast<size_t>(c);
        if (state_[uc] == State::Numeric) continue;
        int length = std::max(kImportedFieldLength, maxLength_[uc]);
        table_.SetFieldDef(c, {table_.Field(c).name, FieldType::Text, length});
    }
    return std::move(table_);
}

} // namespace quenda
