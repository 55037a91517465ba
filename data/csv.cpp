// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/csv.h"

#include "data/atomic_file.h"
#include "data/import_builder.h"
#include "data/table_file.h"
#include "data/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quenda {

namespace {

constexpr std::uint64_t kMaxCsvBytes = 2ULL << 30;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0';
}

struct Item {
    std::string_view text;
    bool quoted = false;
};

// Bytes that end an unquoted item: the separator and the line ends.
using StopTable = std::array<bool, 256>;
StopTable MakeStopTable(char sep) {
    StopTable t{};
    t[static_cast<unsigned char>(sep)] = t['\r'] = t['\n'] = true;
    return t;
}

// Powers of ten that a double holds exactly (10^22 is the last one).
constexpr std::array<double, 16> kExactPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A number item as ParseNumberText reads it, with a shortcut for the plain
// decimals that fill measurement files ("12,75", "-3.5", "1004"). With at most
// 15 digits the digits form an integer m < 2^53 and the scale 10^k is exact,
// so m / 10^k is one correctly rounded division: the same double the full
// decimal conversion gives (Clinger, "How to read floating point numbers
// accurately", PLDI 1990). Anything else (exponents, more digits, stray
// characters) goes to ParseNumberText. `text` is already trimmed.
std::optional<double> ReadNumberItem(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = -1;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if ((c == ',' || c == '.') && fraction < 0) {
            fraction = 0;
        } else {
            return ParseNumberText(text);
        }
    }
    if (digits == 0 || digits > 15) return ParseNumberText(text);
    double v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kExactPowersOfTen[static_cast<size_t>(fraction)];
    return negative ? -v : v;
}

class CsvScanner {
public:
    explicit CsvScanner(std::string_view text) : s_(text) {}

    bool AtEnd() const { return pos_ >= s_.size(); }
    int Line() const { return line_; }

    // Skips lines that hold only blanks.
    void SkipBlankLines() {
        size_t p = pos_;
        int line = line_;
        while (p < s_.size()) {
            size_t q = p;
            while (q < s_.size() && IsBlank(s_[q]))
                ++q;
            if (q >= s_.size()) {
                pos_ = q;
                return;
            }
            if (s_[q] != '\r' && s_[q] != '\n') break;
            p = q + 1;
            if (s_[q] == '\r' && p < s_.size() && s_[p] == '\n') ++p;
            ++line;
            pos_ = p;
            line_ = line;
        }
    }

    // ";" when the current line holds a ";" outside quotes, "," when it holds
    // a "," instead. A header with neither names a single column: then ";",
    // so that decimal commas in its values stay whole.
    char DetectSeparator() const {
        bool inQuotes = false, comma = false;
        for (size_t p = pos_; p < s_.size(); ++p) {
            char c = s_[p];
            if (c == '"')
                inQuotes = !inQuotes;
            else if (!inQuotes && (c == '\r' || c == '\n'))
                break;
            else if (!inQuotes && c == ';')
                return ';';
            else if (!inQuotes && c == ',')
                comma = true;
        }
        return comma ? ',' : ';';
    }

    // Reads one record (one line, or more when quotes hold line breaks) into
    // the first slots of `items`, which only ever grows, and returns how many
    // items the record has.
    size_t ReadRecord(char sep, const StopTable& stop, std::vector<Item>& items) {
        owned_.Clear();
        size_t n = 0;
        for (;;) {
            if (n == items.size()) items.emplace_back();
            items[n++] = ReadItem(sep, stop);
            if (pos_ < s_.size() && s_[pos_] == sep) {
                ++pos_;
                continue;
            }
            EndLine();
            return n;
        }
    }

    struct Mark {
        size_t pos;
        int line;
    };
    Mark Position() const { return {pos_, line_}; }
    void Rewind(Mark m) {
        pos_ = m.pos;
        line_ = m.line;
    }

    // The lane for files of numbers: reads one record whose items are all
    // unquoted numbers or empty, straight from the buffer into `values` and
    // `present` (no item texts, no allocation once the vectors have grown).
    // Returns the number of items, or 0 with the position unchanged when the
    // record holds anything else (a quote, a text), which ReadRecord then
    // reads. An item gives the number ReadNumberItem gives for it.
    size_t ReadNumberRecord(char sep, const StopTable& stop, std::vector<double>& values,
                            std::vector<std::uint8_t>& present) {
        const char* d = s_.data();
        const size_t size = s_.size();
        size_t p = pos_;
        size_t n = 0;
        for (;;) {
            const size_t itemStart = p;
            while (p < size && IsBlank(d[p]))
                ++p;
            const size_t numberStart = p;
            // Sign, up to 15 digits and one decimal point: the integer
            // mantissa and its power of ten (see ReadNumberItem).
            bool negative = false;
            if (p < size && (d[p] == '-' || d[p] == '+')) negative = d[p++] == '-';
            std::uint64_t mantissa = 0;
            int digits = 0, fraction = -1;
            for (; p < size; ++p) {
                const char c = d[p];
                if (c >= '0' && c <= '9') {
                    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                    ++digits;
                    if (fraction >= 0) ++fraction;
                } else if ((c == '.' || c == ',') && c != sep && fraction < 0) {
                    fraction = 0;
                } else {
                    break;
                }
            }
            const size_t numberEnd = p;
            while (p < size && IsBlank(d[p]))
                ++p;
            const bool atStop = p >= size || stop[static_cast<unsigned char>(d[p])];
            if (n == values.size()) {
                values.push_back(0);
                present.push_back(0);
            }
            if (atStop && numberEnd == numberStart) {
                present[n] = 0; // an empty item
            } else if (atStop && digits > 0 && digits <= 15) {
                double v = static_cast<double>(mantissa);
                if (fraction > 0) v /= kExactPowersOfTen[static_cast<size_t>(fraction)];
                values[n] = negative ? -v : v;
                present[n] = 1;
            } else {
                // Exponents, long mantissas, stray bytes: the item as
                // ReadItem cuts it, through the full reading.
                if (p < size && d[p] == '"') return 0;
                while (p < size && !stop[static_cast<unsigned char>(d[p])])
                    ++p;
                const std::string_view item = TrimView(s_.substr(itemStart, p - itemStart));
                if (!item.empty() && item.front() == '"') return 0;
                const std::optional<double> v = ReadNumberItem(item);
                if (!v) return 0;
                values[n] = *v;
                present[n] = 1;
            }
            ++n;
            if (p < size && d[p] == sep) {
                ++p;
                continue;
            }
            pos_ = p;
            EndLine();
            return n;
        }
    }

private:
    void EndLine() {
        if (pos_ >= s_.size()) return;
        if (s_[pos_] == '\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        } else if (s_[pos_] == '\n') {
            ++pos_;
        }
        ++line_;
    }

    Item ReadItem(char sep, const StopTable& stop) {
        const size_t start = pos_;
        const size_t size = s_.size();
        const char* d = s_.data();
        size_t p = pos_;
        while (p < size && IsBlank(d[p]))
            ++p;
        if (p < size && d[p] == '"') {
            pos_ = p;
            return ReadQuoted(sep);
        }
        while (p < size && !stop[static_cast<unsigned char>(d[p])])
            ++p;
        pos_ = p;
        return {TrimView(s_.substr(start, p - start)), false};
    }

    Item ReadQuoted(char sep) {
        const int openLine = line_;
        ++pos_; // opening quote
        size_t seg = pos_;
        std::string* buf = nullptr;
        std::string_view content;
        for (;;) {
            size_t q = s_.find('"', pos_);
            if (q == std::string_view::npos)
                throw TableFileError("aspas abertas e não fechadas a partir da linha " +
                                     std::to_string(openLine));
            for (size_t p = pos_; p < q; ++p) {
                if (s_[p] == '\n' || (s_[p] == '\r' && (p + 1 >= s_.size() || s_[p + 1] != '\n')))
                    ++line_;
            }
            if (q + 1 < s_.size() && s_[q + 1] == '"') {
                if (!buf) buf = &owned_.Next();
                buf->append(s_.substr(seg, q + 1 - seg)); // keeps one quote
                pos_ = q + 2;
                seg = pos_;
                continue;
            }
            if (buf) {
                buf->append(s_.substr(seg, q - seg));
                content = *buf;
            } else {
                content = s_.substr(seg, q - seg);
            }
            pos_ = q + 1;
            break;
        }
        // Text after the closing quote and before the separator is unusual
        // ("a"b); keep it rather than lose it.
        size_t tailStart = pos_;
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == sep || c == '\r' || c == '\n') break;
            ++pos_;
        }
        std::string_view tail = TrimView(s_.substr(tailStart, pos_ - tailStart));
        if (!tail.empty()) {
            if (!buf) {
                buf = &owned_.Next();
                buf->assign(content);
            }
            buf->append(tail);
            content = *buf;
        }
        return {content, true};
    }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
    CellTextPool owned_; // unescaped quoted items of the current record
};

std::string CampoName(int position) {
    return "Campo" + std::to_string(position);
}

} // namespace

// Records the text may hold: its line ends, for reserving the table's columns
// once instead of growing them record by record.
size_t CountLines(std::string_view text) {
    size_t lf = 0, cr = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
        ++lf;
        ++p;
    }
    if (lf == 0)
        for (char c : text)
            cr += c == '\r';
    return std::max(lf, cr) + 1;
}

std::optional<DataTable> ParseCsv(std::string_view bytes, const ProgressFn& progressFn) {
    std::string storage;
    std::string_view text = DecodeText(bytes, storage);
    CsvScanner scan(text);
    scan.SkipBlankLines();
    if (scan.AtEnd()) return std::nullopt;

    const char sep = scan.DetectSeparator();
    const StopTable stop = MakeStopTable(sep);
    std::vector<Item> items;
    size_t count = scan.ReadRecord(sep, stop, items);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        std::string name(TrimView(items[i].text));
        names.push_back(name.empty() ? UniqueName(CampoName(static_cast<int>(i) + 1), names)
                                     : name);
    }
    ImportBuilder builder(std::move(names), CampoName);
    const auto fields = static_cast<size_t>(std::max(1, builder.FieldCount()));
    const size_t lines = CountLines(text);
    builder.Reserve(std::min(lines, static_cast<size_t>(kMaxImportCells) / fields));
    ProgressReporter progress(progressFn, static_cast<long long>(lines) - 1);

    // The cells of a record go to the builder as numbers already read when
    // they read as one, so the builder does not read them again.
    std::vector<ImportCell> cells;
    std::vector<double> values;
    std::vector<std::uint8_t> present;
    while (!scan.AtEnd()) {
        progress.Update(builder.RecordCount());
        const CsvScanner::Mark mark = scan.Position();
        count = scan.ReadNumberRecord(sep, stop, values, present);
        if (count > 0) {
            if (builder.AddNumberRow(std::span<const double>(values.data(), count),
                                     std::span<const std::uint8_t>(present.data(), count)))
                continue;
            scan.Rewind(mark);
        }
        count = scan.ReadRecord(sep, stop, items);
        bool anyUnquoted = false;
        for (size_t i = 0; i < count; ++i)
            if (!items[i].quoted && !items[i].text.empty()) anyUnquoted = true;
        if (cells.size() < count) cells.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const Item& it = items[i];
            if (it.text.empty())
                cells[i] = ImportCell::Empty();
            else if (it.quoted && anyUnquoted && it.text.find(sep) == std::string_view::npos)
                cells[i] = ImportCell::Text(it.text);
            else if (auto v = ReadNumberItem(TrimView(it.text)))
                cells[i] = ImportCell::Number(*v, it.text);
            else
                cells[i] = ImportCell::Plain(it.text);
        }
        builder.AddRow(std::span<const ImportCell>(cells.data(), count));
    }
    progress.Finish(builder.RecordCount());
    return builder.Finish();
}

std::optional<DataTable> ReadCsvFile(const std::string& path, const ProgressFn& progress) {
    const FileBytes bytes = ReadFileBuffer(path, kMaxCsvBytes);
    return ParseCsv(bytes.View(), progress);
}

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendHeader(std::string& out, const DataTable& table) {
    out += "\xEF\xBB\xBF";
    for (int c = 0; c < table.FieldCount(); ++c) {
        if (c) out += ';';
        const std::string& name = table.Field(c).name;
        if (name.find_first_of(";,\"\r\n") != std::string::npos)
            AppendQuoted(out, name);
        else
            out += name;
    }
    out += "\r\n";
}

void AppendRecord(std::string& out, const DataTable& table, int r) {
    for (int c = 0; c < table.FieldCount(); ++c) {
        if (c) out += ';';
        if (table.IsNull(r, c)) continue;
        if (table.Field(c).IsText()) {
            AppendQuoted(out, table.Text(r, c));
        } else {
            std::string n = ShortestNumberText(table.Number(r, c));
            for (char& ch : n)
                if (ch == '.') ch = ',';
            out += n;
        }
    }
    out += "\r\n";
}

} // namespace

std::string CsvText(const DataTable& table) {
    std::string out;
    AppendHeader(out, table);
    for (int r = 0; r < table.RecordCount(); ++r)
        AppendRecord(out, table, r);
    return out;
}

void WriteCsvFile(const DataTable& table, const std::string& path, const ProgressFn& progressFn) {
    ProgressReporter progress(progressFn, table.RecordCount());
    AtomicFile file(path);
    std::string buf;
    AppendHeader(buf, table);
    for (int r = 0; r < table.RecordCount(); ++r) {
        progress.Update(r);
        AppendRecord(buf, table, r);
        if (buf.size() >= (1 << 20)) {
            file.Write(buf);
            buf.clear();
        }
    }
    file.Write(buf);
    progress.Finish(table.RecordCount());
    file.Commit();
}

} // namespace quenda
