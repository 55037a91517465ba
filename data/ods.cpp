// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/ods.h"

#include "data/atomic_file.h"
#include "data/import_builder.h"
#include "data/table_file.h"
#include "data/text_encoding.h"
#include "data/xml_stream.h"
#include "data/zip_reader.h"
#include "data/zip_stream_source.h"

#include <zip.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace quenda {

namespace {

// The most bytes ReadOdsFile loads from disk: 1 << 30, one gibibyte.
constexpr std::uint64_t kMaxOdsBytes = 1ULL << 30;
// The column limit for the header row, used while no header exists yet; cells past it are dropped,
// so one cell repeated millions of times across a row cannot grow the header without bound.
constexpr int kMaxColumns = 16384;

// A positive repeat count from an attribute; 1 when absent or not an integer.
long long RepeatCount(const char* value) {
    if (!value) return 1;
    std::string_view v = TrimView(value);
    long long n = 0;
    // from_chars must use up the whole trimmed text: "3x", "2.5", "0" and "-4" all give 1, so a
    // bad attribute never drops a cell or a row.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < 1) return 1;
    return n;
}

// Reads the rows of the first table of content.xml as a stream.
class OdsContentHandler : public XmlHandler {
public:
    explicit OdsContentHandler(ProgressReporter& progress) : progress_(progress) {}

    // depth_ counts every element, even after the table is done, so that End's matching decrement
    // keeps it balanced; the root element is at depth 1.
    void Start(std::string_view name, const char** attrs) override {
        ++depth_;
        if (done_) return;
        if (tableDepth_ < 0) {
            // The first table element fixes tableDepth_; everything before it is skipped.
            if (name == "table") tableDepth_ = depth_;
            return;
        }
        if (inCell_) {
            StartInCell(name, attrs);
            return;
        }
        if (!inRow_) {
            // A table-row is taken at any depth inside the table, so rows wrapped in grouping
            // elements count too.
            if (name == "table-row") {
                inRow_ = true;
                rowDepth_ = depth_;
                rowRepeat_ = RepeatCount(FindAttr(attrs, "number-rows-repeated"));
                // The previous row's ImportCells view texts in store_, so both are reset together;
                // FinishRow has already passed that row to the builder.
                cells_.clear();
                store_.Clear();
            }
            return;
        }
        // Only direct children of the open row are cells; a covered cell counts like any other, so
        // the cells after a merge stay in their columns.
        if (depth_ == rowDepth_ + 1 && (name == "table-cell" || name == "covered-table-cell")) {
            inCell_ = true;
            cellDepth_ = depth_;
            cellRepeat_ = RepeatCount(FindAttr(attrs, "number-columns-repeated"));
            const char* value = FindAttr(attrs, "value");
            const char* type = FindAttr(attrs, "value-type");
            // hasValue_ separates a missing office:value from an empty one: only a present value
            // takes the place of the paragraph text.
            hasValue_ = value != nullptr;
            value_ = value ? value : "";
            valueType_ = type ? type : "";
            text_.clear();
            paragraphs_ = 0;
            inParagraph_ = 0;
            annotationDepth_ = 0;
        }
    }

    // Inside a cell, the cell's own end is found by depth; an annotation ends when its depth
    // closes; and paragraph ends are counted only outside annotations, matching StartInCell's
    // increments.
    void End(std::string_view name) override {
        if (!done_ && tableDepth_ >= 0) {
            if (inCell_) {
                if (depth_ == cellDepth_) {
                    FinishCell();
                } else if (annotationDepth_ == depth_) {
                    annotationDepth_ = 0;
                } else if (annotationDepth_ == 0 && (name == "p" || name == "h")) {
                    --inParagraph_;
                }
            } else if (inRow_ && depth_ == rowDepth_) {
                FinishRow();
            } else if (depth_ == tableDepth_) {
                // Once the first table closes, done_ makes Start and End ignore the rest of the
                // document.
                done_ = true; // only the first table is read
            }
        }
        // Decremented last, so the tests above compare the depth of the element being closed.
        --depth_;
    }

    void Text(std::string_view text) override {
        if (inCell_ && inParagraph_ > 0 && annotationDepth_ == 0) text_.append(text);
    }

    DataTable Finish() {
        // No table element at all, or a table without a single row (the first row builds
        // builder_), are two different errors.
        if (tableDepth_ < 0) throw TableFileError("a planilha ODS não contém nenhuma tabela");
        if (!builder_) throw TableFileError("a tabela da planilha ODS está vazia");
        return builder_->Finish();
    }

private:
    void StartInCell(std::string_view name, const char** attrs) {
        if (annotationDepth_ > 0) return; // comments are not cell content
        if (name == "annotation") {
            annotationDepth_ = depth_;
        } else if (name == "p" || name == "h") {
            // Paragraphs of one cell are joined by '\n': two paragraphs "a" and "b" give "a\nb".
            if (paragraphs_++ > 0) text_ += '\n';
            ++inParagraph_;
        } else if (inParagraph_ > 0 && name == "s") {
            // text:s stands for a run of spaces, c of them (1 when c is absent or invalid), capped
            // at 1000 per element.
            text_.append(
                static_cast<size_t>(std::min<long long>(RepeatCount(FindAttr(attrs, "c")), 1000)),
                ' ');
        } else if (inParagraph_ > 0 && name == "tab") {
            text_ += '\t';
        } else if (inParagraph_ > 0 && name == "line-break") {
            text_ += '\n';
        }
    }

    // Before the header exists, up to kMaxColumns cells; afterwards only as many cells as the
    // header has fields, which is how values right of the last named column are dropped.
    int ColumnLimit() const { return builder_ ? builder_->FieldCount() : kMaxColumns; }

    void FinishCell() {
        inCell_ = false;
        // Example: a 3-field header, 2 cells already in the row and a cell repeated 5 times give
        // room 1, so only one copy is added.
        const int room = ColumnLimit() - static_cast<int>(cells_.size());
        if (room <= 0) return; // right of the last field
        std::string& text = store_.Next();
        // office:value, when present, wins over the paragraph text, so a numeric cell is read from
        // its stored value rather than from its displayed form.
        text = hasValue_ ? std::string(TrimView(value_)) : std::string(TrimView(text_));
        ImportCell cell = ImportCell::Plain(text);
        if (hasValue_ &&
            (valueType_ == "float" || valueType_ == "percentage" || valueType_ == "currency")) {
            // A numeric type whose value does not parse stays Plain, and ImportBuilder then types
            // it by its text; date, boolean and other types also stay Plain.
            if (auto v = ParseNumberText(text)) cell = ImportCell::Number(*v, text);
        } else if (valueType_ == "string") {
            cell = ImportCell::Text(text);
        }
        // A cell whose trimmed text is empty is Empty whatever its type, so an empty string cell
        // does not fix a column as text.
        if (text.empty()) cell = ImportCell::Empty();
        // A repeat is clipped to the room left, so a trailing cell repeated thousands of times
        // costs only the columns still open.
        const long long n = std::min<long long>(cellRepeat_, room);
        for (long long k = 0; k < n; ++k)
            cells_.push_back(cell);
    }

    void FinishRow() {
        inRow_ = false;
        if (!builder_) {
            std::vector<std::string> names;
            for (size_t i = 0; i < cells_.size(); ++i) {
                // A Number cell's text is its office:value text, so a numeric header cell gives
                // its digits as the name.
                std::string name(TrimView(cells_[i].text));
                if (name.empty()) {
                    // Example: header cells "a", "", "c" give the single field "a"; cells "", "b"
                    // give "Coluna1" and "b".
                    if (i > 0) break; // an empty name ends the header
                    name = "Coluna1";
                }
                names.push_back(std::move(name));
            }
            if (names.empty()) names.push_back("Coluna1");
            // The header row's own repeat count is ignored; only data rows are repeated.
            builder_ = std::make_unique<ImportBuilder>(std::move(names));
            return;
        }
        // A sheet has at most 1048576 rows; a larger repeat is not a table.
        if (rowRepeat_ > 1048576)
            throw TableFileError("uma linha da planilha ODS se repete mais de 1048576 vezes");
        // AddRow repeats the row rowRepeat_ times and throws when the table would pass
        // kMaxImportCells.
        builder_->AddRow(cells_, rowRepeat_);
        progress_.Update(builder_->RecordCount());
    }

    ProgressReporter& progress_;

    int depth_ = 0;
    // -1 while no table element has been met.
    int tableDepth_ = -1;
    bool done_ = false;
    bool inRow_ = false;
    int rowDepth_ = 0;
    long long rowRepeat_ = 1;
    bool inCell_ = false;
    int cellDepth_ = 0;
    long long cellRepeat_ = 1;
    bool hasValue_ = false;
    std::string value_, valueType_, text_;
    int paragraphs_ = 0;
    int inParagraph_ = 0;
    // 0 means not inside an annotation; since the root is at depth 1, 0 is never the depth of a
    // real element.
    int annotationDepth_ = 0;
    std::vector<ImportCell> cells_;
    CellTextPool store_; // texts of the current row's cells
    std::unique_ptr<ImportBuilder> builder_;
};

} // namespace

DataTable ParseOds(std::string bytes, const ProgressFn& progressFn) {
    ZipReader zip(std::move(bytes), "arquivo ODS");
    if (!zip.Has("content.xml"))
        throw TableFileError("o arquivo não contém content.xml: não é uma planilha ODS");
    // Total 0: the number of records is not known until the XML ends.
    ProgressReporter progress(progressFn, 0);
    OdsContentHandler handler(progress);
    XmlStream xml(handler, "content.xml");
    // content.xml is parsed chunk by chunk as it is inflated, so the uncompressed XML is never
    // held whole.
    zip.Stream("content.xml", [&](std::string_view chunk) { xml.Feed(chunk); });
    // The final call with `true` ends the stream, so a truncated document is reported here rather
    // than passing silently.
    xml.Feed({}, true);
    DataTable t = handler.Finish();
    progress.Finish(t.RecordCount());
    return t;
}

DataTable ReadOdsFile(const std::string& path, const ProgressFn& progress) {
    return ParseOds(ReadFileBytes(path, kMaxOdsBytes), progress);
}

// ---------------------------------------------------------------- writing

namespace {

const char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// The document version is the attribute office:version. (Written as
// "xmlns:office:version" it would be a malformed namespace declaration, and
// namespace-aware readers refuse the whole file.)
const char kContentHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "office:version=\"1.2\">"
    "<office:body><office:spreadsheet><table:table table:name=\"Dados\">";
const char kContentTail[] =
    "</table:table></office:spreadsheet></office:body></office:document-content>";

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"/\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

// Text inside <text:p>: the five XML escapes ("&" first), and the codes ODF
// uses for what XML would not keep: runs of blanks (<text:s/>), tabs and line
// breaks. Control characters XML cannot hold are left out; invalid UTF-8
// bytes become U+FFFD.
void AppendOdsText(std::string& out, std::string_view raw) {
    std::string fixed;
    // Once the text fails the check, each byte from 0x80 up becomes one U+FFFD, and ASCII bytes
    // are kept.
    if (!IsValidUtf8(raw)) {
        for (char c : raw) {
            auto b = static_cast<unsigned char>(c);
            if (b < 0x80)
                fixed += c;
            else
                AppendUtf8(fixed, 0xFFFD);
        }
        raw = fixed;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\t':
            out += "<text:tab/>";
            break;
        case '\r':
            // CR LF gives one line break; a lone CR gives one too.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') break;
            out += "<text:line-break/>";
            break;
        case '\n':
            out += "<text:line-break/>";
            break;
        // ODF readers collapse runs of blanks in text and drop leading ones, so only the first
        // blank of an inner run is written literally and the rest are coded: "a   b" gives "a
        // <text:s text:c=\"2\"/>b", and a leading "  x" gives "<text:s text:c=\"2\"/>x".
        case ' ': {
            size_t j = i;
            while (j < raw.size() && raw[j] == ' ')
                ++j;
            size_t run = j - i;
            size_t coded = run;
            if (i > 0) {
                out += ' ';
                --coded;
            }
            if (coded == 1)
                out += "<text:s/>";
            else if (coded > 1)
                out += "<text:s text:c=\"" + std::to_string(coded) + "\"/>";
            // i moves to the run's last blank; the loop's ++i steps past it.
            i = j - 1;
            break;
        }
        default:
            // Other bytes below 0x20 are dropped, since XML 1.0 cannot hold them.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
}

void AppendStringCell(std::string& out, std::string_view text) {
    out += "<table:table-cell office:value-type=\"string\"><text:p>";
    AppendOdsText(out, text);
    out += "</text:p></table:table-cell>";
}

void AppendHeaderRow(std::string& out, const DataTable& t) {
    out += "<table:table-row>";
    for (int c = 0; c < t.FieldCount(); ++c)
        AppendStringCell(out, t.Field(c).name);
    out += "</table:table-row>";
}

void AppendRecordRow(std::string& out, const DataTable& t, int r) {
    out += "<table:table-row>";
    for (int c = 0; c < t.FieldCount(); ++c) {
        if (t.IsNull(r, c)) {
            // A null cell is an empty string cell, which ParseOds reads back as an empty cell.
            AppendStringCell(out, "");
        } else if (t.Field(c).IsText()) {
            AppendStringCell(out, t.Text(r, c));
        } else {
            // The same shortest text is both office:value and the displayed paragraph, so the
            // number reads back exactly.
            const std::string v = ShortestNumberText(t.Number(r, c));
            out += "<table:table-cell office:value-type=\"float\" office:value=\"";
            out += v;
            out += "\"><text:p>";
            out += v;
            out += "</text:p></table:table-cell>";
        }
    }
    out += "</table:table-row>";
}

// Produces content.xml piece by piece while libzip compresses it.
class ContentSource : public ZipStreamSource {
public:
    ContentSource(const DataTable& t, ProgressReporter& progress)
        : table_(t), progress_(progress) {}

private:
    // Each Open starts the document again from its head.
    zip_int64_t Open() override {
        stage_ = 0;
        record_ = 0;
        pending_.clear();
        offset_ = 0;
        return 0;
    }

    // Refills the pending text with the next part of the document.
    bool Refill() {
        pending_.clear();
        offset_ = 0;
        // Stages: 0 head and header row, 1 records in batches, 2 tail, 3 end of data.
        switch (stage_) {
        case 0:
            pending_ = kContentHead;
            AppendHeaderRow(pending_, table_);
            stage_ = 1;
            return true;
        case 1:
            // Update may throw OperationCancelled here, in the middle of libzip's compression.
            progress_.Update(record_);
            // A batch stops once it reaches 65536 bytes, so one batch may overshoot by at most one
            // row.
            while (record_ < table_.RecordCount() && pending_.size() < (1 << 16))
                AppendRecordRow(pending_, table_, record_++);
            if (record_ >= table_.RecordCount()) stage_ = 2;
            // With no records left the batch is empty and control falls into stage 2 in the same
            // call, so a table without records still gets its tail.
            if (!pending_.empty()) return true;
            [[fallthrough]];
        case 2:
            pending_ = kContentTail;
            stage_ = 3;
            return true;
        default:
            return false;
        }
    }

    // Fills the whole of len across as many refills as needed; a shorter count means the document
    // has ended, and 0 marks its end.
    zip_int64_t Read(char* data, zip_uint64_t len) override {
        zip_uint64_t done = 0;
        while (done < len) {
            if (offset_ >= pending_.size() && !Refill()) break;
            size_t n = std::min<size_t>(pending_.size() - offset_, static_cast<size_t>(len - done));
            std::memcpy(data + done, pending_.data() + offset_, n);
            offset_ += n;
            done += n;
        }
        return static_cast<zip_int64_t>(done);
    }

    const DataTable& table_;
    ProgressReporter& progress_;
    int stage_ = 0;
    int record_ = 0;
    std::string pending_;
    size_t offset_ = 0;
};

struct ZipWriter {
    zip_t* za = nullptr;
    // Unless the archive was closed (za set back to null), the partly built archive is discarded.
    ~ZipWriter() {
        if (za) zip_discard(za);
    }
    [[noreturn]] void Fail(const std::string& what) {
        throw TableFileError(what + " (" + (za ? zip_strerror(za) : "") + ")");
    }
    zip_int64_t AddBuffer(const char* name, const char* data, zip_int32_t method) {
        // libzip does not own the data (last argument 0), which must outlive zip_close; only the
        // static constants are passed here.
        zip_source_t* src = zip_source_buffer(za, data, std::strlen(data), 0);
        if (!src) Fail("erro ao gravar o arquivo ODS");
        return Add(name, src, method);
    }
    zip_int64_t Add(const char* name, zip_source_t* src, zip_int32_t method) {
        zip_int64_t idx = zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // libzip leaves a source it failed to add with the caller, so it is freed here before
            // throwing.
            zip_source_free(src);
            Fail("erro ao gravar o arquivo ODS");
        }
        // libzip's default deflate level is 9, several times slower than
        // zlib's usual 6 on spreadsheet XML for a file barely smaller.
        const zip_uint32_t level = method == ZIP_CM_DEFLATE ? 6 : 0;
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), method, level) != 0)
            Fail("erro ao gravar o arquivo ODS");
        return idx;
    }
};

} // namespace

// The same pieces as ContentSource, built in one string held whole in memory.
std::string OdsContentXml(const DataTable& table) {
    std::string out = kContentHead;
    AppendHeaderRow(out, table);
    for (int r = 0; r < table.RecordCount(); ++r)
        AppendRecordRow(out, table, r);
    out += kContentTail;
    return out;
}

void WriteOdsFile(const DataTable& table, const std::string& path, const ProgressFn& progressFn) {
    ProgressReporter progress(progressFn, table.RecordCount());
    // The zip is built in a temporary file; until Commit, any exception leaves the file at `path`
    // as it was.
    AtomicFile file(path);
    ContentSource content(table, progress);
    {
        ZipWriter w;
        int err = 0;
        w.za = zip_open(file.TempPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!w.za) throw TableFileError("não foi possível criar o arquivo ODS");
        // mimetype goes first and uncompressed, as ODF expects.
        w.AddBuffer("mimetype", kMimeType, ZIP_CM_STORE);
        zip_source_t* src = content.MakeSource(w.za);
        if (!src) w.Fail("erro ao gravar o arquivo ODS");
        w.Add("content.xml", src, ZIP_CM_DEFLATE);
        w.AddBuffer("META-INF/manifest.xml", kManifest, ZIP_CM_DEFLATE);
        if (zip_close(w.za) != 0) {
            content.RethrowFailure(); // a cancel, or an error producing the XML
            w.Fail("erro ao gravar o arquivo ODS");
        }
        // Closed successfully: the destructor must not discard the file.
        w.za = nullptr;
    }
    // Finish may still cancel; coming before Commit, a cancel here still leaves the old file in
    // place.
    progress.Finish(table.RecordCount());
    file.Commit();
}

} // namespace quenda
