// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/xlsx.h"

#include "core/report_format.h"
#include "data/atomic_file.h"
#include "data/import_builder.h"
#include "data/table_file.h"
#include "data/text_encoding.h"
#include "data/xml_stream.h"
#include "data/zip_reader.h"
#include "data/zip_stream_source.h"

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <memory>
#include <vector>

namespace quenda {

// This message is used both when the package holds xl/workbook.bin and when the workbook part's
// name ends in .bin.
const char* const kXlsbRefused = "pastas de trabalho binárias do Excel (.xlsb) não são lidas; "
                                 "abra o arquivo no Excel e salve-o como .xlsx";

namespace {

// 1 GiB. ReadXlsxFile passes it to ReadFileBytes, which throws for any larger file.
constexpr std::uint64_t kMaxXlsxBytes = 1ULL << 30;
// ColumnOf rejects references beyond this column, and WriteXlsxFile refuses tables with more
// fields.
constexpr int kMaxColumns = 16384;

// Office Open XML writes characters XML cannot hold as _xHHHH_ ("_x000D_" for
// a carriage return) and a literal "_x" as "_x005F_x".
void DecodeXString(std::string& s) {
    // A string without "_x" is returned untouched, so most texts are never copied.
    if (s.find("_x") == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The escape needs exactly four hex digits between "_x" and "_". "_x000D_" gives U+000D
        // and moves i to the closing "_". "_x005F_x" gives "_" followed by a plain "x". Anything
        // else is copied byte by byte.
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            unsigned cp = 0;
            auto [p, ec] = std::from_chars(s.data() + i + 2, s.data() + i + 6, cp, 16);
            if (ec == std::errc() && p == s.data() + i + 6) {
                // AppendUtf8 turns a surrogate value into U+FFFD.
                AppendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    s = std::move(out);
}

// --------------------------------------------------------- package parts

std::string ResolvePart(const std::string& baseDir, std::string target) {
    // A target starting with "/" is relative to the package root. Any other target is joined to
    // baseDir, which must end in "/", as DirOf gives it.
    std::string path;
    if (!target.empty() && target[0] == '/')
        path = target.substr(1);
    else
        path = baseDir + target;
    // Normalise "a/b/../c" and "./".
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= makes the segment after the last slash count. ".." drops the previous segment and is
    // ignored at the root, so "xl/../../a.xml" becomes "a.xml". Empty and "." segments are
    // dropped, so "xl//./b.xml" becomes "xl/b.xml".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string seg = path.substr(start, slash - start);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string DirOf(const std::string& part) {
    size_t s = part.rfind('/');
    // Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash gives
    // "".
    return s == std::string::npos ? std::string() : part.substr(0, s + 1);
}

std::string RelsOf(const std::string& part) {
    // The relationships part sits in a _rels folder beside its part. Example: "xl/workbook.xml"
    // gives "xl/_rels/workbook.xml.rels".
    return DirOf(part) + "_rels/" + part.substr(DirOf(part).size()) + ".rels";
}

// Reads the whole part into memory and parses it as a DOM. It serves the package, workbook and
// relationship parts, while the shared strings and the sheet are streamed.
pugi::xml_document ParseSmallXml(ZipReader& zip, const std::string& part) {
    std::string text = zip.Read(part);
    pugi::xml_document doc;
    // Default options: no DOCTYPE processing, only the predefined entities.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) throw TableFileError(part + " não é um XML válido (" + r.description() + ")");
    return doc;
}

std::string_view Local(const char* name) {
    return LocalName(name);
}

// Target of the first relationship whose type ends with `typeSuffix` (or
// whose Id is `id` when given).
std::string FindRelationship(const pugi::xml_document& rels, std::string_view typeSuffix,
                             std::string_view id = {}) {
    // Only children of the root element named Relationship are checked. With an id, the type is
    // ignored; without one, the first type ending in typeSuffix wins. An empty string means no
    // match.
    for (pugi::xml_node n : rels.document_element().children()) {
        if (Local(n.name()) != "Relationship") continue;
        std::string_view type = n.attribute("Type").value();
        if (!id.empty()) {
            if (id == n.attribute("Id").value()) return n.attribute("Target").value();
        } else if (type.size() >= typeSuffix.size() &&
                   type.substr(type.size() - typeSuffix.size()) == typeSuffix) {
            return n.attribute("Target").value();
        }
    }
    return {};
}

struct WorkbookParts {
    std::string sheet;
    std::string sharedStrings; // empty when the workbook has none
};

// Follows the package relationships to the workbook, falling back to xl/workbook.xml, and takes
// the first sheet the workbook lists. That sheet and the shared strings are then resolved through
// the workbook's own relationships. Any failure that leaves no sheet throws.
WorkbookParts LocateParts(ZipReader& zip) {
    std::string workbook;
    if (zip.Has("_rels/.rels")) {
        pugi::xml_document rels = ParseSmallXml(zip, "_rels/.rels");
        std::string t = FindRelationship(rels, "/officeDocument");
        if (!t.empty()) workbook = ResolvePart("", t);
    }
    if (workbook.empty()) workbook = "xl/workbook.xml";
    if (!zip.Has(workbook)) {
        if (zip.Has("xl/workbook.bin")) throw TableFileError(kXlsbRefused);
        throw TableFileError("o arquivo não contém uma pasta de trabalho do Excel (" + workbook +
                             ")");
    }
    // A workbook part ending in .bin is a binary workbook and is refused even though the part
    // exists.
    if (workbook.size() > 4 && workbook.substr(workbook.size() - 4) == ".bin")
        throw TableFileError(kXlsbRefused);

    pugi::xml_document wb = ParseSmallXml(zip, workbook);
    std::string sheetId;
    for (pugi::xml_node n : wb.document_element().children()) {
        if (Local(n.name()) != "sheets") continue;
        for (pugi::xml_node s : n.children()) {
            if (Local(s.name()) != "sheet") continue;
            // The sheet's relationship id is taken from a prefixed attribute whose local name is
            // id (such as r:id). A plain id attribute is skipped.
            for (pugi::xml_attribute a : s.attributes())
                if (std::string_view(a.name()) != "id" && Local(a.name()) == "id")
                    sheetId = a.value();
            // Only the first sheets element and the first sheet inside it are read; the two breaks
            // end both loops.
            break;
        }
        break;
    }
    if (sheetId.empty()) throw TableFileError("a pasta de trabalho não tem planilhas");

    WorkbookParts parts;
    const std::string relsPart = RelsOf(workbook);
    if (!zip.Has(relsPart)) throw TableFileError("falta " + relsPart + " na pasta de trabalho");
    pugi::xml_document rels = ParseSmallXml(zip, relsPart);
    std::string target = FindRelationship(rels, {}, sheetId);
    if (target.empty())
        throw TableFileError("a primeira planilha não foi encontrada na pasta de trabalho");
    // Targets in the workbook relationships are relative to the workbook's folder. Example:
    // "worksheets/sheet1.xml" beside "xl/workbook.xml" resolves to "xl/worksheets/sheet1.xml".
    parts.sheet = ResolvePart(DirOf(workbook), target);
    if (!zip.Has(parts.sheet))
        throw TableFileError("falta a planilha " + parts.sheet + " na pasta de trabalho");
    std::string sst = FindRelationship(rels, "/sharedStrings");
    if (!sst.empty()) parts.sharedStrings = ResolvePart(DirOf(workbook), sst);
    // A shared strings part that is named but absent is dropped. The sheet is then read with an
    // empty list, and any cell of type "s" fails its index check in FinishCell.
    if (!parts.sharedStrings.empty() && !zip.Has(parts.sharedStrings)) parts.sharedStrings.clear();
    return parts;
}

// ------------------------------------------------------- shared strings

// <sst><si><t>text</t></si><si><r><t>rich</t></r><r><t> text</t></r></si>...
// Phonetic runs (<rPh>) are reading aids, not part of the text.
class SharedStringsHandler : public XmlHandler {
public:
    // Holds one entry per <si>, in document order, so a cell's shared index is its position here.
    std::vector<std::string> strings;

    // phonetic_ counts open <rPh> elements. A <t> inside one never sets inT_, so the reading text
    // stays out of the string.
    void Start(std::string_view name, const char**) override {
        if (name == "si") {
            inSi_ = true;
            current_.clear();
        } else if (inSi_ && name == "rPh") {
            ++phonetic_;
        } else if (inSi_ && name == "t" && phonetic_ == 0) {
            inT_ = true;
        }
    }
    void End(std::string_view name) override {
        if (name == "si" && inSi_) {
            inSi_ = false;
            // All runs of a rich string have been joined by now, so an escape split across two
            // runs is still decoded.
            DecodeXString(current_);
            strings.push_back(std::move(current_));
            current_.clear();
        } else if (name == "rPh" && phonetic_ > 0) {
            --phonetic_;
        } else if (name == "t") {
            inT_ = false;
        }
    }
    void Text(std::string_view text) override {
        if (inT_) current_.append(text);
    }

private:
    bool inSi_ = false;
    bool inT_ = false;
    int phonetic_ = 0;
    std::string current_;
};

// ------------------------------------------------------------ the sheet

// Column number (0-based) of a cell reference such as "AB12", or -1.
int ColumnOf(std::string_view ref) {
    // Letters are read in base 26 with A = 1. Example: "AB12" gives 1 * 26 + 2 = 28, returned as
    // 27, and the digits end the scan. A reference that does not start with A-Z, or lies past
    // column 16384, gives -1.
    int col = 0;
    size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        col = col * 26 + (ref[i] - 'A' + 1);
        if (col > kMaxColumns) return -1;
        ++i;
    }
    return i == 0 ? -1 : col - 1;
}

// Turns sheet XML events into rows. Each <row> collects cells by column, and each <c> gathers its
// <v> or inline <t> text in value_. FinishCell converts that text according to the t attribute.
// Rows reach SheetTableBuilder in document order, and a row's r attribute is not read.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(const std::vector<std::string>& shared, ProgressReporter& progress)
        : shared_(shared), progress_(progress) {}

    void Start(std::string_view name, const char** attrs) override {
        if (name == "row") {
            inRow_ = true;
            // Per-row state is cleared here, so the texts in store_ and the entries of cells_ only
            // need to last until FinishRow hands the row on.
            cells_.clear();
            store_.Clear();
            nextCol_ = 0;
        } else if (inRow_ && name == "c") {
            inCell_ = true;
            const char* r = FindAttr(attrs, "r");
            const char* t = FindAttr(attrs, "t");
            // A cell without r follows the previous one: the first such cell of a row is column 0,
            // the next is col_ + 1. col_ can only be negative when r was given, so the message
            // below can use it.
            col_ = r ? ColumnOf(r) : nextCol_;
            if (col_ < 0)
                throw TableFileError("referência de célula inválida na planilha: " +
                                     std::string(r));
            nextCol_ = col_ + 1;
            // A cell with no t attribute is treated as a number.
            type_ = t ? t : "n";
            value_.clear();
            inValue_ = inInline_ = false;
            phonetic_ = 0;
        } else if (inCell_ && name == "v") {
            inValue_ = true;
        } else if (inCell_ && name == "is") {
            inInline_ = true;
        } else if (inInline_ && name == "rPh") {
            ++phonetic_;
        } else if (inInline_ && name == "t" && phonetic_ == 0) {
            inValue_ = true;
        }
    }

    void End(std::string_view name) override {
        // A </t> inside <rPh> also clears inValue_, which was never set there, so phonetic text is
        // not collected.
        if (inCell_ && (name == "v" || name == "t")) {
            inValue_ = false;
        } else if (inInline_ && name == "rPh") {
            --phonetic_;
        } else if (inCell_ && name == "c") {
            inCell_ = false;
            FinishCell();
        } else if (inRow_ && name == "row") {
            inRow_ = false;
            FinishRow();
        }
    }

    void Text(std::string_view text) override {
        if (inValue_) value_.append(text);
    }

    DataTable Finish() {
        return sheet_.Finish("a primeira planilha da pasta de trabalho está vazia");
    }

private:
    // Early returns leave the column unset. Example: a row with cells at A and C only gives cells_
    // of size 3, and index 1 is a default-constructed ImportCell.
    void FinishCell() {
        ImportCell cell;
        if (type_ == "s") {
            // A type "s" value is an index into the shared strings. An empty value counts as no
            // value, while a non-number or out-of-range index throws.
            std::string_view v = TrimView(value_);
            size_t index = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
            if (v.empty()) return;
            if (ec != std::errc() || p != v.data() + v.size() || index >= shared_.size())
                throw TableFileError("referência a texto compartilhado inexistente na planilha");
            cell = ImportCell::Text(shared_[index]);
        } else if (type_ == "inlineStr" || type_ == "str") {
            // Inline and formula strings are moved into the row's pool because value_ is reused by
            // the next cell.
            std::string& s = store_.Next();
            s = std::move(value_);
            DecodeXString(s);
            cell = ImportCell::Text(s);
        } else if (type_ == "b") {
            std::string_view v = TrimView(value_);
            if (v.empty()) return;
            // Only "1" or "true" count as true; any other non-empty text gives 0.
            cell = ImportCell::Number(v == "1" || v == "true" ? 1.0 : 0.0);
        } else if (type_ == "e") {
            return; // #N/D, #DIV/0!: no value
        } else if (type_ == "d") {
            // A type "d" cell is passed on as plain text, not converted to a serial number.
            std::string& s = store_.Next();
            s = std::string(TrimView(value_));
            cell = ImportCell::Plain(s);
        } else {
            std::string_view v = TrimView(value_);
            if (v.empty()) return;
            // A value ParseNumberText rejects is kept as plain text instead of failing the import.
            if (auto x = ParseNumberText(v)) {
                cell = ImportCell::Number(*x);
            } else {
                std::string& s = store_.Next();
                s = std::string(v);
                cell = ImportCell::Plain(s);
            }
        }
        // The vector grows to reach col_, so cells may arrive out of order or with gaps. A column
        // given twice keeps its last value.
        if (cells_.size() <= static_cast<size_t>(col_))
            cells_.resize(static_cast<size_t>(col_) + 1);
        cells_[static_cast<size_t>(col_)] = cell;
    }

    void FinishRow() {
        sheet_.AddRow(cells_);
        // Progress counts the rows seen so far, because the reporter was created with a total of
        // 0.
        progress_.Update(++rows_);
    }

    const std::vector<std::string>& shared_;
    ProgressReporter& progress_;
    long long rows_ = 0;
    bool inRow_ = false, inCell_ = false, inValue_ = false, inInline_ = false;
    int phonetic_ = 0;
    int col_ = 0, nextCol_ = 0;
    std::string type_, value_;
    std::vector<ImportCell> cells_;
    CellTextPool store_;
    SheetTableBuilder sheet_;
};

} // namespace

// The shared strings are parsed in full before the sheet, because SheetHandler keeps a reference
// to sst.strings and indexes it while the sheet streams. Feed with true marks the end of each
// part.
DataTable ParseXlsx(std::string bytes, const ProgressFn& progressFn) {
    ProgressReporter progress(progressFn, 0);
    ZipReader zip(std::move(bytes), "arquivo XLSX");
    WorkbookParts parts = LocateParts(zip);
    SharedStringsHandler sst;
    if (!parts.sharedStrings.empty()) {
        XmlStream xml(sst, parts.sharedStrings);
        zip.Stream(parts.sharedStrings, [&](std::string_view chunk) { xml.Feed(chunk); });
        xml.Feed({}, true);
    }
    SheetHandler sheet(sst.strings, progress);
    XmlStream xml(sheet, parts.sheet);
    zip.Stream(parts.sheet, [&](std::string_view chunk) { xml.Feed(chunk); });
    xml.Feed({}, true);
    DataTable t = sheet.Finish();
    progress.Finish(t.RecordCount());
    return t;
}

DataTable ReadXlsxFile(const std::string& path, const ProgressFn& progress) {
    // The whole file is read before parsing and fails when it is larger than 1 GiB.
    std::string bytes = ReadFileBytes(path, kMaxXlsxBytes);
    return ParseXlsx(std::move(bytes), progress);
}

// ---------------------------------------------------------------- writing

namespace {

// libxlsxwriter formats numbers with printf, which follows LC_NUMERIC; a
// Portuguese locale would write "0,5" into the XML. Writing happens under the
// "C" locale for this thread only.
class CLocaleScope {
public:
    // The "C" locale is created once and shared by every scope. uselocale changes only the calling
    // thread, and the destructor restores what that thread had before.
    CLocaleScope() {
        static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        old_ = uselocale(c);
    }
    ~CLocaleScope() { uselocale(old_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t old_;
};

// One of these rows holds the field names, so at most 1048575 records fit.
constexpr int kMaxExcelRows = 1048576;
constexpr size_t kMaxExcelText = 32767;

// libxlsxwriter keeps 16 significant digits ("%.16G"); a double may need 17
// to read back unchanged (0.1 + 0.2 = 0.30000000000000004).
bool SixteenDigitsLose(double v) {
    char buf[40];
    // Formats the number as the library does and parses it back. Example: 0.30000000000000004
    // prints as 0.3000000000000000, which reads back as 0.3, so the result is true.
    std::snprintf(buf, sizeof buf, "%.16G", v);
    return ParseNumberText(buf) != v;
}

// Text as Excel can hold it: valid UTF-8, no control characters besides tab
// and line breaks, at most 32767 characters.
std::string ExcelText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    // Text that is not valid UTF-8 keeps its ASCII bytes, and each other byte becomes one U+FFFD.
    if (!IsValidUtf8(raw)) {
        for (char c : raw) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                AppendUtf8(out, 0xFFFD);
        }
    } else {
        out.assign(raw);
    }
    // Control bytes are removed, not replaced. In valid UTF-8 every byte below 0x20 is a whole
    // character, so removing it cannot split a sequence.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](char c) {
                                 auto b = static_cast<unsigned char>(c);
                                 return b < 0x20 && c != '\t' && c != '\n' && c != '\r';
                             }),
              out.end());
    // Text over the limit stops the whole write instead of being cut.
    if (Utf8Length(out) > static_cast<int>(kMaxExcelText))
        throw TableFileError("um texto passa de 32767 caracteres, o limite de uma célula do Excel");
    return out;
}

// Rewrites the numbers of a sheet written by libxlsxwriter in their shortest
// round-trip form. The library writes a number cell as <c r="B2"><v>0.3</v></c>
// (a cell with a type or a format has more attributes and is left alone), and
// text content never holds a raw "<", so a scan for "<c r=\"" finds exactly
// the cells. The sheet streams through in pieces; a cell cut by the end of a
// piece is carried over to the next.
class NumberFixer {
public:
    explicit NumberFixer(const DataTable& t) : table_(t) {}
    std::string out;

    // Adds the next piece of the sheet (`last` for the end).
    void Feed(std::string_view piece, bool last) {
        carry_.append(piece);
        std::string_view buf = carry_;
        size_t pos = 0;
        for (;;) {
            size_t cell = buf.find("<c r=\"", pos);
            if (cell == std::string_view::npos) {
                // With no marker left, up to five trailing bytes are held back, because the
                // six-byte "<c r=\"" may have only begun in this piece. On the last piece
                // everything is written. The max keeps pos from moving backwards.
                size_t keep =
                    last ? buf.size() : std::max(pos, buf.size() > 5 ? buf.size() - 5 : 0);
                out.append(buf.substr(pos, keep - pos));
                pos = keep;
                break;
            }
            out.append(buf.substr(pos, cell - pos));
            size_t tagEnd = buf.find('>', cell);
            size_t close = tagEnd == std::string_view::npos ? tagEnd : buf.find("</c>", tagEnd);
            // A cell needs its '>' and, unless it is self-closing, its "</c>". Otherwise the rest
            // stays in carry_ until more data arrives; on the last piece it is copied unchanged.
            if (tagEnd == std::string_view::npos ||
                (buf[tagEnd - 1] != '/' && close == std::string_view::npos)) {
                pos = cell; // incomplete: wait for the next piece
                if (last) {
                    out.append(buf.substr(pos));
                    pos = buf.size();
                }
                break;
            }
            // A self-closing <c .../> has no value to rewrite and is copied whole.
            if (buf[tagEnd - 1] == '/') {
                out.append(buf.substr(cell, tagEnd + 1 - cell));
                pos = tagEnd + 1;
                continue;
            }
            Cell(buf.substr(cell, close + 4 - cell));
            pos = close + 4;
        }
        // Everything before pos has been written to out, so only the unfinished tail is kept for
        // the next Feed.
        carry_.erase(0, pos);
    }

private:
    void Cell(std::string_view c) {
        // <c r="REF"><v>VALUE</v></c>
        const size_t refStart = 6;
        // refStart 6 is the length of "<c r=\"", so the reference runs up to the next quote.
        const size_t refEnd = c.find('"', refStart);
        std::string_view rest =
            refEnd == std::string_view::npos ? std::string_view() : c.substr(refEnd);
        // The cell must go on with exactly "\"><v>", and the 5 + 8 bytes of "\"><v>" and
        // "</v></c>" must fit. A cell with a type or style attribute fails this and is copied
        // unchanged.
        if (rest.substr(0, 5) != "\"><v>" || rest.size() < 5 + 8) {
            out.append(c);
            return;
        }
        const std::string_view ref = c.substr(refStart, refEnd - refStart);
        const int col = ColumnOf(ref);
        size_t i = 0;
        while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z')
            ++i;
        int row = 0;
        // The digits after the letters give the row. Example: "B2" gives col 1, row 2 and record
        // 0.
        std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
        const int record = row - 2; // row 1 holds the names
        // Only a non-null value of a numeric field is replaced; every other cell stays as the
        // library wrote it.
        if (col < 0 || record < 0 || record >= table_.RecordCount() || col >= table_.FieldCount() ||
            !table_.Field(col).IsNumeric() || table_.IsNull(record, col)) {
            out.append(c);
            return;
        }
        // Keeps "<c r=\"B2\"><v>" and puts the table's number in shortest round-trip form in place
        // of the library's text.
        out.append(c.substr(0, refEnd + 5));
        out.append(ShortestNumberText(table_.Number(record, col)));
        out.append("</v></c>");
    }

    const DataTable& table_;
    std::string carry_;
};

// Streams the fixed sheet into a libzip source, reading the original entry
// from the archive libxlsxwriter wrote.
class FixedSheetSource : public ZipStreamSource {
public:
    // original is read when Open runs, so it must still be open when the new archive is written.
    FixedSheetSource(zip_t* original, zip_uint64_t index, const DataTable& t)
        : original_(original), index_(index), fixer_(t) {}
    ~FixedSheetSource() override {
        if (file_) zip_fclose(file_);
    }

private:
    zip_int64_t Open() override {
        file_ = zip_fopen_index(original_, index_, 0);
        if (!file_) {
            Fail(ZIP_ER_READ);
            return -1;
        }
        return 0;
    }

    zip_int64_t Read(char* data, zip_uint64_t len) override {
        // Output is produced on demand. While fewer than len bytes are ready and the entry has not
        // ended, 64 KiB of the original entry goes through fixer_. Bytes already delivered are
        // erased first, so out never holds the whole sheet.
        while (fixer_.out.size() - offset_ < len && !ended_) {
            if (offset_ > 0) {
                fixer_.out.erase(0, offset_);
                offset_ = 0;
            }
            char buf[1 << 16];
            zip_int64_t got = zip_fread(file_, buf, sizeof buf);
            if (got < 0) {
                Fail(ZIP_ER_READ);
                return -1;
            }
            // A zero-byte read marks the end and makes Feed flush the bytes it held back.
            fixer_.Feed(std::string_view(buf, static_cast<size_t>(got)), got == 0);
            if (got == 0) ended_ = true;
        }
        // Fewer than len bytes come back only after the entry has ended, and 0 once everything has
        // been delivered.
        size_t n = std::min<size_t>(fixer_.out.size() - offset_, static_cast<size_t>(len));
        std::memcpy(data, fixer_.out.data() + offset_, n);
        offset_ += n;
        return static_cast<zip_int64_t>(n);
    }

    zip_t* original_;
    zip_uint64_t index_;
    NumberFixer fixer_;
    zip_file_t* file_ = nullptr;
    size_t offset_ = 0;
    bool ended_ = false;
};

// Copies the workbook at `from` to `to` with the sheet's numbers rewritten.
void FixNumbers(const std::string& from, const std::string& to, const DataTable& table) {
    // Rebuilds the archive at to from every entry of from, with the sheet streamed through
    // FixedSheetSource. Both archives and the sheet source must live until zip_close(out) has run.
    int err = 0;
    zip_t* in = zip_open(from.c_str(), ZIP_RDONLY, &err);
    if (!in) throw TableFileError("erro ao gravar o arquivo XLSX (releitura)");
    std::unique_ptr<zip_t, decltype(&zip_discard)> inGuard(in, &zip_discard);
    zip_t* out = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out) throw TableFileError("erro ao gravar o arquivo XLSX");
    std::unique_ptr<zip_t, decltype(&zip_discard)> outGuard(out, &zip_discard);
    const zip_int64_t n = zip_get_num_entries(in, 0);
    std::unique_ptr<FixedSheetSource> sheet;
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto ui = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(in, ui, 0);
        if (!name) throw TableFileError("erro ao gravar o arquivo XLSX");
        zip_source_t* src;
        // Only this entry is rewritten; WriteXlsxFile adds a single worksheet.
        if (std::string_view(name) == "xl/worksheets/sheet1.xml") {
            sheet = std::make_unique<FixedSheetSource>(in, ui, table);
            src = sheet->MakeSource(out);
        } else {
            src = zip_source_zip(out, in, ui, 0, 0, -1);
        }
        const zip_int64_t added = src ? zip_file_add(out, name, src, ZIP_FL_ENC_UTF_8) : -1;
        if (added < 0) {
            // When zip_file_add fails, the source still belongs here and is freed.
            if (src) zip_source_free(src);
            throw TableFileError("erro ao gravar o arquivo XLSX");
        }
        // Deflate level 6, as zlib's default (libzip's own default, 9, is
        // several times slower on sheet XML).
        if (zip_set_file_compression(out, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 6) != 0)
            throw TableFileError("erro ao gravar o arquivo XLSX");
    }
    // The guard is released only after zip_close succeeds, which frees the archive. On failure
    // zip_discard still frees it.
    if (zip_close(out) != 0)
        throw TableFileError(std::string("erro ao gravar o arquivo XLSX (") + zip_strerror(out) +
                             ")");
    outGuard.release();
}

} // namespace

// A first pass measures column widths and checks whether any number needs a 17th digit.
// libxlsxwriter then writes the sheet in constant-memory mode, and FixNumbers rewrites it when
// needed. Commit runs only after every step that can throw.
void WriteXlsxFile(const DataTable& table, const std::string& path, const ProgressFn& progressFn) {
    if (table.RecordCount() + 1 > kMaxExcelRows)
        throw TableFileError("o Excel aceita no máximo 1048575 registros por planilha");
    if (table.FieldCount() > kMaxColumns)
        throw TableFileError("o Excel aceita no máximo 16384 campos por planilha");

    // Two passes over the records: the widths, then the cells.
    const long long records = table.RecordCount();
    // The total is 2 * records: the width pass reports 0..records, and the writing pass reports
    // records..2 * records.
    ProgressReporter progress(progressFn, 2 * records);
    // At least 1, so the width pass never divides by zero. Example: with 3 fields and 100 records,
    // the last cell of column 2 reports (2 * 100 + 99) / 3 = 99.
    const long long fields = std::max(1, table.FieldCount());

    // Column widths from the longest text of each column (in characters).
    std::vector<int> widths(static_cast<size_t>(table.FieldCount()), 0);
    bool fixNumbers = false;
    for (int c = 0; c < table.FieldCount(); ++c) {
        int w = Utf8Length(table.Field(c).name);
        const bool numeric = table.Field(c).IsNumeric();
        for (int r = 0; r < table.RecordCount(); ++r) {
            progress.Update((c * records + r) / fields);
            if (table.IsNull(r, c)) continue;
            if (numeric) {
                double v = table.Number(r, c);
                std::string s = ShortestNumberText(v);
                w = std::max(w, static_cast<int>(s.size()));
                // Only texts of 17 or more characters can need the extra digit. Once one number
                // loses precision, the flag stays true and later numbers are not checked.
                if (!fixNumbers && s.size() >= 17 && std::isfinite(v))
                    fixNumbers = SixteenDigitsLose(v);
            } else {
                w = std::max(w, Utf8Length(table.Text(r, c)));
            }
        }
        widths[static_cast<size_t>(c)] = w;
    }

    AtomicFile file(path);
    const std::string dir = [&] {
        std::string d = std::filesystem::path(path).parent_path().string();
        return d.empty() ? std::string(".") : d;
    }();
    // When numbers are rewritten, libxlsxwriter writes a side file, and FixNumbers builds the
    // temporary file from it. Otherwise libxlsxwriter writes the temporary file directly.
    const std::string written = fixNumbers ? file.TempPath() + ".xlsxwriter" : file.TempPath();
    // Deletes the side file on every exit, success included. It stays inactive without a side
    // file, because written is then the temporary file Commit needs.
    struct Remove {
        std::string path;
        bool active;
        ~Remove() {
            if (active) std::remove(path.c_str());
        }
    } removeWritten{written, fixNumbers};
    {
        CLocaleScope cLocale;
        // The options take a writable char*, so the directory is copied into a null-terminated
        // buffer. The library creates its temporary files there.
        std::vector<char> tmpdir(dir.begin(), dir.end());
        tmpdir.push_back('\0');
        lxw_workbook_options options{};
        // In constant-memory mode each row is written out as the next one starts, so rows must
        // come in increasing order, as the loops below write them.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.data();
        options.use_zip64 = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(written.c_str(), &options);
        if (!wb) throw TableFileError("não foi possível criar o arquivo XLSX");
        struct Closer {
            lxw_workbook* wb;
            // closed is set before the explicit close, so the destructor never closes a second
            // time, even when check throws on the result.
            bool closed = false;
            ~Closer() {
                if (!closed) workbook_close(wb);
            }
        } closer{wb};
        auto check = [](lxw_error e) {
            if (e != LXW_NO_ERROR)
                throw TableFileError(std::string("erro ao gravar o arquivo XLSX: ") +
                                     lxw_strerror(e));
        };
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Dados");
        if (!ws) throw TableFileError("erro ao gravar o arquivo XLSX");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        for (int c = 0; c < table.FieldCount(); ++c) {
            // The width is the longest text plus 2, clamped. Example: an empty column gets 8.43,
            // and a 100-character one gets 60.
            double w = std::clamp(widths[static_cast<size_t>(c)] + 2.0, 8.43, 60.0);
            check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), w,
                                       nullptr));
        }
        for (int c = 0; c < table.FieldCount(); ++c)
            check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                         ExcelText(table.Field(c).name).c_str(), bold));
        for (int r = 0; r < table.RecordCount(); ++r) {
            progress.Update(records + r);
            const auto row = static_cast<lxw_row_t>(r + 1);
            for (int c = 0; c < table.FieldCount(); ++c) {
                if (table.IsNull(r, c)) continue;
                const auto col = static_cast<lxw_col_t>(c);
                if (table.Field(c).IsText()) {
                    const std::string& t = table.Text(r, c);
                    // An empty text, like a null or a non-finite number, leaves its cell blank.
                    if (!t.empty())
                        check(worksheet_write_string(ws, row, col, ExcelText(t).c_str(), nullptr));
                } else {
                    double v = table.Number(r, c);
                    if (std::isfinite(v)) check(worksheet_write_number(ws, row, col, v, nullptr));
                }
            }
        }
        closer.closed = true;
        check(workbook_close(wb));
    }
    // This runs after the workbook is closed and the thread's locale restored, so the side file is
    // complete.
    if (fixNumbers) FixNumbers(written, file.TempPath(), table);
    progress.Finish(2 * records);
    // Commit comes only after the workbook, and when needed its rewritten copy, has been fully
    // written.
    file.Commit();
}

} // namespace quenda
