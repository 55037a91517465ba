// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_table.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace quenda {

namespace {
// A single empty string kept for the whole program run, so Text can return a reference for empty
// cells and numeric fields that stays valid after the call returns.
const std::string kEmpty;
}

// std::to_chars with no format argument gives the shortest text that reads back to the same
// double, such as "0.1" or "1e+20". Any such text fits in 64 bytes, and a reported error yields an
// empty string.
std::string ShortestNumberText(double value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return {};
    return std::string(buf, p);
}

std::optional<double> ParseNumberText(std::string_view text) {
    // Bytes at or below a space are trimmed from both ends, so tabs, CR and LF are trimmed as well
    // as spaces.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    text = text.substr(b, e - b);
    // Longer texts are never numbers worth reading (and keep the copy on the stack).
    if (text.empty() || text.size() > 400) return std::nullopt;
    // The normalised copy is never longer than the trimmed text, because a leading "+" is dropped.
    // 400 characters plus the zero that strtod_l needs fit in 401 bytes.
    char buf[401];
    size_t n = 0;
    size_t i = 0;
    // from_chars does not accept a leading "+", so that sign is dropped and only "-" is copied.
    // For example, "+1,5" becomes "1.5".
    if (text[0] == '+' || text[0] == '-') {
        if (text[0] == '-') buf[n++] = '-';
        i = 1;
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        buf[n++] = text[i++];
        digits = true;
    }
    // Only one point is taken, whether "." or ",". In "1.234,5" the "," is left unread, so the end
    // check refuses the text.
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        buf[n++] = '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            buf[n++] = text[i++];
            digits = true;
        }
    }
    // Digits before or after the point both count, so "5." and ".5" are read. A lone ".", "-" or
    // "+" is refused.
    if (!digits) return std::nullopt;
    // An exponent needs at least one digit, so "1e" and "1e-" are refused.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        buf[n++] = 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) buf[n++] = text[i++];
        bool expDigits = false;
        while (i < text.size() && isDigit(text[i])) {
            buf[n++] = text[i++];
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
    }
    // Any leftover character, as in "nan", "0x10" or "12abc", means the text is not a number.
    if (i != text.size()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(buf, buf + n, v);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: an overflow is not a number we can
        // keep; an underflow reads as the nearest double (0 or a subnormal).
        static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        // strtod_l needs a zero-terminated text, and buf[n] lies inside the buffer because n is at
        // most 400. With the C locale "." is always the point. For example, "1e999" reads as
        // infinity and is refused, while "1e-400" reads as 0.
        buf[n] = '\0';
        v = strtod_l(buf, nullptr, cLocale);
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
    // The whole normalised copy must be used up by from_chars.
    if (ec != std::errc() || p != buf + n) return std::nullopt;
    return v;
}

// Each field goes through AddField, so names are checked and lengths set as for any added field. A
// duplicate name throws partway through the list.
DataTable::DataTable(std::vector<FieldDef> fields) {
    for (auto& f : fields)
        AddField(std::move(f));
}

const FieldDef& DataTable::Field(int index) const {
    CheckField(index);
    return columns_[static_cast<size_t>(index)].def;
}

std::vector<FieldDef> DataTable::Fields() const {
    std::vector<FieldDef> out;
    out.reserve(columns_.size());
    for (const auto& c : columns_)
        out.push_back(c.def);
    return out;
}

// Names are compared exactly, case included, and the first match wins.
int DataTable::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].def.name == name) return static_cast<int>(i);
    return -1;
}

// `except` is the index of the field whose name is being replaced, so that field may keep its own
// name. A value of -1 checks against every field.
void DataTable::CheckName(std::string_view name, int except) const {
    if (name.empty()) throw DataTableError("Nome de campo vazio.");
    for (size_t i = 0; i < columns_.size(); ++i)
        if (static_cast<int>(i) != except && columns_[i].def.name == name)
            throw DataTableError("Nome de campo duplicado: " + std::string(name));
}

// Only the vector matching the field's type is sized; the other one stays empty. Growing adds
// empty cells (null mark 1), shrinking drops cells from the end, and existing marks are left as
// they are.
void DataTable::ResizeColumn(Column& c, int records) {
    auto n = static_cast<size_t>(records);
    if (c.def.IsText())
        c.texts.resize(n);
    else
        c.numbers.resize(n, 0.0);
    c.null.resize(n, 1);
}

void DataTable::AddField(FieldDef field) {
    InsertField(FieldCount(), std::move(field));
}

void DataTable::InsertField(int position, FieldDef field) {
    // A position equal to FieldCount() appends the field. Text lengths of 0 or less become 30, and
    // numeric lengths are forced to 0, so operator== compares settled values.
    if (position < 0 || position > FieldCount()) throw DataTableError("Posição de campo inválida.");
    CheckName(field.name, -1);
    if (field.IsText() && field.length <= 0) field.length = kHandFieldLength;
    if (field.IsNumeric()) field.length = 0;
    Column c;
    c.def = std::move(field);
    // The new column gets one empty cell per existing record, so every column keeps records_
    // cells.
    ResizeColumn(c, records_);
    columns_.insert(columns_.begin() + position, std::move(c));
}

void DataTable::RemoveField(int index) {
    CheckField(index);
    columns_.erase(columns_.begin() + index);
}

void DataTable::RenameField(int index, const std::string& name) {
    CheckField(index);
    CheckName(name, index);
    columns_[static_cast<size_t>(index)].def.name = name;
}

void DataTable::SetFieldDef(int index, FieldDef field) {
    CheckField(index);
    CheckName(field.name, index);
    Column& c = columns_[static_cast<size_t>(index)];
    if (field.IsText() && field.length <= 0) field.length = kHandFieldLength;
    if (field.IsNumeric()) field.length = 0;
    // When the type stays the same, only the definition changes and every cell is kept. When it
    // changes, a fresh column is filled cell by cell, and empty cells stay empty.
    if (c.def.type != field.type) {
        Column n;
        n.def = field;
        ResizeColumn(n, records_);
        for (int r = 0; r < records_; ++r) {
            auto ur = static_cast<size_t>(r);
            if (c.null[ur]) continue;
            if (field.IsText()) {
                // Each number becomes its shortest round-trip text, for example 0.1 becomes "0.1".
                // Converting that column back to numeric then gives the same double.
                n.texts[ur] = ShortestNumberText(c.numbers[ur]);
                n.null[ur] = 0;
            } else {
                // A decimal comma is accepted; a text that is not a number
                // becomes an empty cell, never a spurious 0.
                if (auto v = ParseNumberText(c.texts[ur])) {
                    n.numbers[ur] = *v;
                    n.null[ur] = 0;
                }
            }
        }
        // The whole column is replaced, which also releases the vector of the old type.
        c = std::move(n);
    } else {
        c.def = std::move(field);
    }
}

void DataTable::AppendRecord() {
    InsertRecord(records_);
}

void DataTable::AppendNumberRecord(std::span<const double> values,
                                   std::span<const std::uint8_t> present) {
    // Only the shorter of the two spans counts. Every check runs before anything is appended, so a
    // throw leaves the table unchanged.
    const size_t given = std::min(values.size(), present.size());
    if (given > columns_.size()) throw DataTableError("Campo inexistente.");
    for (size_t i = 0; i < given; ++i)
        if (columns_[i].def.IsText() && present[i])
            throw DataTableError("Campo de texto recebe apenas texto.");
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        // A cell gets a value only when it is given, marked present and finite. For example,
        // values {2, NaN} with present {1, 1} give 2 and then an empty cell.
        const bool has = i < given && present[i] && std::isfinite(values[i]);
        if (c.def.IsText())
            c.texts.emplace_back();
        else
            c.numbers.push_back(has ? values[i] : 0.0);
        c.null.push_back(has ? 0 : 1);
    }
    ++records_;
}

void DataTable::AppendRecords(int count) {
    // This check keeps records_ + count from going past INT_MAX.
    if (count < 0 || count > INT_MAX - records_)
        throw DataTableError("Posição de registro inválida.");
    records_ += count;
    for (auto& c : columns_)
        ResizeColumn(c, records_);
}

void DataTable::SetNumbers(int field, int first, std::span<const double> values,
                           std::span<const std::uint8_t> empty) {
    CheckField(field);
    Column& c = columns_[static_cast<size_t>(field)];
    if (!c.def.IsNumeric()) throw DataTableError("Campo de texto recebe apenas texto.");
    // `first` must leave room for every value. An `empty` span must be either empty, meaning no
    // marks, or exactly as long as `values`.
    if (first < 0 || static_cast<size_t>(records_ - first) < values.size() ||
        (!empty.empty() && empty.size() != values.size()))
        throw DataTableError("Registro inexistente.");
    auto at = static_cast<size_t>(first);
    // All values are copied first; empty or non-finite cells are then set back to 0, so
    // NumberCells shows 0 wherever the mark is 1.
    std::copy(values.begin(), values.end(), c.numbers.begin() + static_cast<long>(at));
    for (size_t i = 0; i < values.size(); ++i) {
        const bool none = (!empty.empty() && empty[i]) || !std::isfinite(values[i]);
        if (none) c.numbers[at + i] = 0.0;
        c.null[at + i] = none ? 1 : 0;
    }
}

std::span<const double> DataTable::NumberCells(int field) const {
    CheckField(field);
    const Column& c = columns_[static_cast<size_t>(field)];
    // A text field gives an empty span rather than throwing.
    if (!c.def.IsNumeric()) return {};
    return {c.numbers.data(), static_cast<size_t>(records_)};
}

std::span<const std::uint8_t> DataTable::EmptyMarks(int field) const {
    CheckField(field);
    const Column& c = columns_[static_cast<size_t>(field)];
    return {c.null.data(), static_cast<size_t>(records_)};
}

void DataTable::InsertRecord(int position) {
    // A position equal to records_ appends. Every column gets an empty cell at the same position.
    if (position < 0 || position > records_) throw DataTableError("Posição de registro inválida.");
    for (auto& c : columns_) {
        auto p = static_cast<size_t>(position);
        if (c.def.IsText())
            c.texts.insert(c.texts.begin() + static_cast<long>(p), std::string());
        else
            c.numbers.insert(c.numbers.begin() + static_cast<long>(p), 0.0);
        c.null.insert(c.null.begin() + static_cast<long>(p), 1);
    }
    ++records_;
}

void DataTable::RemoveRecord(int position) {
    RemoveRecords({position});
}

void DataTable::RemoveRecords(std::vector<int> positions) {
    // Every position is checked before any column changes, so a bad position throws with the table
    // untouched. A duplicate simply sets the same mark again.
    std::vector<std::uint8_t> drop(static_cast<size_t>(records_), 0);
    for (int p : positions) {
        if (p < 0 || p >= records_) throw DataTableError("Posição de registro inválida.");
        drop[static_cast<size_t>(p)] = 1;
    }
    int kept = 0;
    // Each column is compacted in place: `r` reads, `w` writes, and kept records keep their order.
    // Every column ends with the same `w`.
    for (auto& c : columns_) {
        size_t w = 0;
        for (size_t r = 0; r < static_cast<size_t>(records_); ++r) {
            if (drop[r]) continue;
            // Records before the first removed one stay in place: moving a
            // string onto itself would empty it.
            if (w != r) {
                if (c.def.IsText())
                    c.texts[w] = std::move(c.texts[r]);
                else
                    c.numbers[w] = c.numbers[r];
                c.null[w] = c.null[r];
            }
            ++w;
        }
        kept = static_cast<int>(w);
        ResizeColumn(c, kept);
    }
    // With no fields the loop never runs, so the count comes from the marks. For example, 5
    // records with positions {1, 3, 3} leave 3.
    if (columns_.empty()) {
        kept = records_;
        for (auto d : drop)
            kept -= d;
    }
    records_ = kept;
}

void DataTable::Reserve(int records) {
    for (auto& c : columns_) {
        // Only capacity changes here; the record count and the cells stay the same.
        auto n = static_cast<size_t>(records);
        if (c.def.IsText())
            c.texts.reserve(n);
        else
            c.numbers.reserve(n);
        c.null.reserve(n);
    }
}

void DataTable::Clear() {
    columns_.clear();
    records_ = 0;
}

void DataTable::ClearRecords() {
    records_ = 0;
    for (auto& c : columns_)
        ResizeColumn(c, 0);
}

void DataTable::CheckField(int field) const {
    if (field < 0 || field >= FieldCount()) throw DataTableError("Campo inexistente.");
}

void DataTable::CheckCell(int record, int field) const {
    CheckField(field);
    if (record < 0 || record >= records_) throw DataTableError("Registro inexistente.");
}

bool DataTable::IsNull(int record, int field) const {
    CheckCell(record, field);
    return columns_[static_cast<size_t>(field)].null[static_cast<size_t>(record)] != 0;
}

// Empty cells and text fields both read as 0, so callers check IsNull to tell an empty cell from a
// stored 0.
double DataTable::Number(int record, int field) const {
    CheckCell(record, field);
    const Column& c = columns_[static_cast<size_t>(field)];
    if (c.def.IsText() || c.null[static_cast<size_t>(record)]) return 0.0;
    return c.numbers[static_cast<size_t>(record)];
}

const std::string& DataTable::Text(int record, int field) const {
    CheckCell(record, field);
    const Column& c = columns_[static_cast<size_t>(field)];
    if (c.def.IsNumeric() || c.null[static_cast<size_t>(record)]) return kEmpty;
    return c.texts[static_cast<size_t>(record)];
}

void DataTable::SetNumber(int record, int field, double value) {
    CheckCell(record, field);
    Column& c = columns_[static_cast<size_t>(field)];
    auto r = static_cast<size_t>(record);
    // In a text field the number is stored as its shortest text, for example 1.5 becomes "1.5".
    if (c.def.IsText()) {
        c.texts[r] = ShortestNumberText(value);
    } else if (!std::isfinite(value)) {
        // NaN and infinities are not observations: every analysis would
        // carry them into its sums. The cell is left empty instead.
        SetNull(record, field);
        return;
    } else {
        c.numbers[r] = value;
    }
    c.null[r] = 0;
}

void DataTable::SetText(int record, int field, std::string value) {
    CheckCell(record, field);
    Column& c = columns_[static_cast<size_t>(field)];
    auto r = static_cast<size_t>(record);
    if (c.def.IsText()) {
        c.texts[r] = std::move(value);
        c.null[r] = 0;
    } else {
        // A numeric field reads the text as a number ("," accepted as the
        // decimal point); a text that is not a number leaves the cell empty.
        if (auto v = ParseNumberText(value)) {
            c.numbers[r] = *v;
            c.null[r] = 0;
        } else {
            c.null[r] = 1;
        }
    }
}

void DataTable::SetNull(int record, int field) {
    CheckCell(record, field);
    Column& c = columns_[static_cast<size_t>(field)];
    auto r = static_cast<size_t>(record);
    // The stored value is reset as well: "" in a text field, 0 in a numeric one, which NumberCells
    // relies on.
    c.null[r] = 1;
    if (c.def.IsText())
        c.texts[r].clear();
    else
        c.numbers[r] = 0.0;
}

std::string DataTable::CellText(int record, int field) const {
    if (IsNull(record, field)) return {};
    const Column& c = columns_[static_cast<size_t>(field)];
    if (c.def.IsText()) return c.texts[static_cast<size_t>(record)];
    // Numbers come out with "." as the point, for example "2.5".
    return ShortestNumberText(c.numbers[static_cast<size_t>(record)]);
}

bool DataTable::operator==(const DataTable& o) const {
    // Field definitions and empty marks must match exactly, and values are compared only in
    // non-empty cells. As doubles, 0.0 and -0.0 count as equal.
    if (records_ != o.records_ || columns_.size() != o.columns_.size()) return false;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& a = columns_[i];
        const Column& b = o.columns_[i];
        if (a.def.name != b.def.name || a.def.type != b.def.type || a.def.length != b.def.length)
            return false;
        if (a.null != b.null) return false;
        for (size_t r = 0; r < static_cast<size_t>(records_); ++r) {
            if (a.null[r]) continue;
            if (a.def.IsText() ? a.texts[r] != b.texts[r] : a.numbers[r] != b.numbers[r])
                return false;
        }
    }
    return true;
}

} // namespace quenda
