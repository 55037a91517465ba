// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/csv.h"

#include "data/atomic_file.h"
#include "data/import_builder.h"
#include "data/table_file.h"
#include "data/text_encoding.h"

#include <vector>

namespace quenda {

namespace {

constexpr std::uint64_t kMaxCsvBytes = 2ULL << 30;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0'; }

struct Item {
    std::string_view text;
    bool quoted = false;
};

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
            while (q < s_.size() && IsBlank(s_[q])) ++q;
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
            if (c == '"') inQuotes = !inQuotes;
            else if (!inQuotes && (c == '\r' || c == '\n')) break;
            else if (!inQuotes && c == ';') return ';';
            else if (!inQuotes && c == ',') comma = true;
        }
        return comma ? ',' : ';';
    }

    // Reads one record (one line, or more when quotes hold line breaks).
    void ReadRecord(char sep, std::vector<Item>& items) {
        items.clear();
        owned_.Clear();
        for (;;) {
            items.push_back(ReadItem(sep));
            if (pos_ < s_.size() && s_[pos_] == sep) {
                ++pos_;
                continue;
            }
            EndLine();
            return;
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

    Item ReadItem(char sep) {
        size_t start = pos_;
        while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '"') return ReadQuoted(sep);
        pos_ = start;
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == sep || c == '\r' || c == '\n') break;
            ++pos_;
        }
        return {TrimView(s_.substr(start, pos_ - start)), false};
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

std::string CampoName(int position) { return "Campo" + std::to_string(position); }

} // namespace

std::optional<DataTable> ParseCsv(std::string_view bytes) {
    std::string storage;
    std::string_view text = DecodeText(bytes, storage);
    CsvScanner scan(text);
    scan.SkipBlankLines();
    if (scan.AtEnd()) return std::nullopt;

    const char sep = scan.DetectSeparator();
    std::vector<Item> items;
    scan.ReadRecord(sep, items);
    std::vector<std::string> names;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string name(TrimView(items[i].text));
        names.push_back(name.empty() ? UniqueName(CampoName(static_cast<int>(i) + 1), names) : name);
    }
    ImportBuilder builder(std::move(names), CampoName);

    std::vector<ImportCell> cells;
    while (!scan.AtEnd()) {
        scan.ReadRecord(sep, items);
        bool anyUnquoted = false;
        for (const Item& it : items)
            if (!it.quoted && !it.text.empty()) anyUnquoted = true;
        cells.clear();
        for (const Item& it : items) {
            if (it.text.empty())
                cells.push_back(ImportCell::Empty());
            else if (it.quoted && anyUnquoted && it.text.find(sep) == std::string_view::npos)
                cells.push_back(ImportCell::Text(it.text));
            else
                cells.push_back(ImportCell::Plain(it.text));
        }
        builder.AddRow(cells);
    }
    return builder.Finish();
}

std::optional<DataTable> ReadCsvFile(const std::string& path) {
    return ParseCsv(ReadFileBytes(path, kMaxCsvBytes));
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
    for (int r = 0; r < table.RecordCount(); ++r) AppendRecord(out, table, r);
    return out;
}

void WriteCsvFile(const DataTable& table, const std::string& path) {
    AtomicFile file(path);
    std::string buf;
    AppendHeader(buf, table);
    for (int r = 0; r < table.RecordCount(); ++r) {
        AppendRecord(buf, table, r);
        if (buf.size() >= (1 << 20)) {
            file.Write(buf);
            buf.clear();
        }
    }
    file.Write(buf);
    file.Commit();
}

} // namespace quenda
