// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_file.h"

#include "data/atomic_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quenda {

namespace {

constexpr int kApplicationId = 0x514E4441; // "QNDA"

// These deleters make Db and Stmt release their SQLite handles on every exit path, including when
// Fail throws partway through a load or a save.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Throws TableFileError with the given message, and appends the connection's latest SQLite error
// text when a connection is passed, e.g. "erro ao gravar (disk I/O error)".
[[noreturn]] void Fail(const std::string& what, sqlite3* db = nullptr) {
    std::string msg = what;
    if (db) msg += " (" + std::string(sqlite3_errmsg(db)) + ")";
    throw TableFileError(msg);
}

// The SQL length is passed explicitly. A compile failure throws `what` together with SQLite's own
// message.
Stmt Prepare(sqlite3* db, const std::string& sql, const char* what) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
        Fail(what, db);
    return Stmt(s);
}

// Runs one or more statements separated by semicolons. sqlite3_exec allocates the error text, so
// it is copied into a std::string before sqlite3_free and only then thrown.
void Exec(sqlite3* db, const std::string& sql, const char* what) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "";
        sqlite3_free(err);
        throw TableFileError(std::string(what) + " (" + m + ")");
    }
}

// Returns column 0 of the first row. A query that yields no row throws, just like a query that
// fails.
long long QueryInt(sqlite3* db, const char* sql, const char* what) {
    Stmt s = Prepare(db, sql, what);
    if (sqlite3_step(s.get()) != SQLITE_ROW) Fail(what, db);
    return sqlite3_column_int64(s.get(), 0);
}

const char* kNotATable = "o arquivo não é uma tabela do Quenda";
const char* kBadBlocks = "arquivo de tabela corrompido (blocos)";

// Records per block of a column: big enough that the per-row cost of SQLite
// vanishes, small enough that a block (512 KiB of numbers) stays cheap.
constexpr int kBlockRecords = 65536;

// Cells are stored little-endian whatever the machine.
void PutLittle64(unsigned char* out, std::uint64_t v) {
    // Byte i receives bits 8i to 8i+7, so 0x0102 is stored as 02 01 00 00 ...; the layout is the
    // same on any machine.
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint64_t GetLittle64(const unsigned char* in) {
    std::uint64_t v = 0;
    // Starts at the most significant byte so that each shift makes room for the next lower byte;
    // this reverses PutLittle64.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | in[i];
    return v;
}
void PutLittle32(unsigned char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetLittle32(const unsigned char* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// Adds the fields in position order. A NULL name or type, or a type other than "numeric" or
// "text", fails. Anything AddField rejects is rethrown as a corrupt-file error.
void ReadFields(sqlite3* db, DataTable& table) {
    Stmt s = Prepare(db, "SELECT name, type, length FROM quenda_fields ORDER BY position",
                     "arquivo de tabela corrompido (campos)");
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        FieldDef f;
        const auto* name = sqlite3_column_text(s.get(), 0);
        const auto* type = sqlite3_column_text(s.get(), 1);
        if (!name || !type) Fail("arquivo de tabela corrompido (campos)");
        f.name = reinterpret_cast<const char*>(name);
        std::string_view t = reinterpret_cast<const char*>(type);
        if (t == "numeric")
            f.type = FieldType::Numeric;
        else if (t == "text")
            f.type = FieldType::Text;
        else
            Fail("arquivo de tabela corrompido (tipo de campo desconhecido)");
        f.length = sqlite3_column_int(s.get(), 2);
        try {
            table.AddField(std::move(f));
        } catch (const DataTableError& e) {
            Fail(std::string("arquivo de tabela corrompido: ") + e.what());
        }
    }
    // A complete read ends on SQLITE_DONE. Any other code is a step error and is reported with
    // SQLite's message.
    if (rc != SQLITE_DONE) Fail("arquivo de tabela corrompido (campos)", db);
}

// Version 1: one SQL row per record.
void ReadRecordRows(sqlite3* db, DataTable& table, ProgressReporter& progress) {
    const int nf = table.FieldCount();
    long long count = QueryInt(db, "SELECT count(*) FROM quenda_records",
                               "arquivo de tabela corrompido (registros)");
    // Record indices are int, so a count above two billion cannot be loaded and is treated as
    // damage.
    if (count > 2000000000LL) Fail("arquivo de tabela corrompido (registros)");
    table.Reserve(static_cast<int>(count));
    progress.SetTotal(count);

    // Columns are named by field position: three fields give "SELECT c0, c1, c2 FROM ...". With no
    // fields, `position` is selected instead, so the query stays valid and each row still becomes
    // a record.
    std::string sql = "SELECT ";
    for (int c = 0; c < nf; ++c)
        sql += (c ? ", c" : "c") + std::to_string(c);
    if (nf == 0) sql += "position";
    sql += " FROM quenda_records ORDER BY position";
    Stmt s = Prepare(db, sql, "arquivo de tabela corrompido (registros)");
    // Field types are looked up once here rather than for every cell.
    std::vector<bool> isText(static_cast<size_t>(nf));
    for (int c = 0; c < nf; ++c)
        isText[static_cast<size_t>(c)] = table.Field(c).IsText();
    int r = 0;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        // Each record is appended empty first. A NULL cell is skipped and stays empty.
        table.AppendRecord();
        for (int c = 0; c < nf; ++c) {
            int type = sqlite3_column_type(s.get(), c);
            if (type == SQLITE_NULL) continue;
            if (isText[static_cast<size_t>(c)]) {
                if (type != SQLITE_TEXT) Fail("arquivo de tabela corrompido (célula de texto)");
                const auto* txt = sqlite3_column_text(s.get(), c);
                // The byte count is read after sqlite3_column_text so it matches the returned
                // UTF-8 text; embedded zero bytes are kept.
                int len = sqlite3_column_bytes(s.get(), c);
                table.SetText(
                    r, c,
                    std::string(reinterpret_cast<const char*>(txt), static_cast<size_t>(len)));
            } else {
                // A numeric cell may come back as INTEGER or FLOAT storage; sqlite3_column_double
                // converts both.
                if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                    Fail("arquivo de tabela corrompido (célula numérica)");
                table.SetNumber(r, c, sqlite3_column_double(s.get(), c));
            }
        }
        ++r;
        progress.Update(r);
    }
    if (rc != SQLITE_DONE) Fail("arquivo de tabela corrompido (registros)", db);
}

// A missing key throws the blocks message. A NULL value becomes an empty string.
std::string MetaValue(sqlite3* db, const char* key) {
    Stmt s = Prepare(db, "SELECT value FROM quenda_meta WHERE key = ?", kNotATable);
    sqlite3_bind_text(s.get(), 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_ROW) Fail(kBadBlocks);
    const auto* v = sqlite3_column_text(s.get(), 0);
    return v ? reinterpret_cast<const char*>(v) : "";
}

// The whole value must be a decimal integer within [low, high]. "12x", an empty value or an
// out-of-range number all fail.
long long MetaCount(sqlite3* db, const char* key, long long low, long long high) {
    const std::string text = MetaValue(db, key);
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < low || v > high)
        Fail(kBadBlocks);
    return v;
}

// Version 2: the columns in blocks. Every size is checked against the
// counts before anything is copied, so a damaged or hostile file fails with
// a message instead of reading out of bounds or claiming huge memory.
void ReadBlocks(sqlite3* db, const std::string& path, DataTable& table,
                ProgressReporter& progress) {
    const int nf = table.FieldCount();
    // Capping records keeps it within int. block_records must be at least 1, so the block count
    // below never divides by zero.
    const long long records = MetaCount(db, "records", 0, 2000000000LL);
    const long long blockRecords = MetaCount(db, "block_records", 1, 1LL << 24);
    // Every cell takes at least 4 bytes of the file, so a count that the
    // file's size cannot hold is a damaged file, not a reason to allocate.
    std::error_code ec;
    const auto fileSize = static_cast<long long>(std::filesystem::file_size(path, ec));
    // Example: 1,000,000 records with 10 fields claim 10,000,000 cells, so any file smaller than
    // 40,000,000 bytes is rejected.
    if (ec || records * nf > fileSize / 4) Fail(kBadBlocks);
    // All records are created empty in one call; the blocks then fill them in.
    table.AppendRecords(static_cast<int>(records));
    progress.SetTotal(records);
    // With no fields or no records there are no block rows to read.
    if (nf == 0 || records == 0) return;

    // Ceiling division: 150,000 records at 65,536 per block give 3 blocks, the last one holding
    // 18,928.
    const long long blocks = (records + blockRecords - 1) / blockRecords;
    // Each row must be exactly the next (field, block) pair expected, so a missing, extra or
    // out-of-order block fails.
    Stmt s =
        Prepare(db, "SELECT field, block, empty, cells FROM quenda_blocks ORDER BY field, block",
                kBadBlocks);
    std::vector<double> numbers;
    for (int f = 0; f < nf; ++f) {
        const bool text = table.Field(f).IsText();
        for (long long b = 0; b < blocks; ++b) {
            if (sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_int64(s.get(), 0) != f ||
                sqlite3_column_int64(s.get(), 1) != b)
                Fail(kBadBlocks);
            const long long first = b * blockRecords;
            const auto n = static_cast<size_t>(std::min(blockRecords, records - first));
            const auto* empty = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 2));
            const auto emptyBytes = static_cast<size_t>(sqlite3_column_bytes(s.get(), 2));
            // A non-NULL `empty` blob must hold exactly one byte per cell of the block.
            if (sqlite3_column_type(s.get(), 2) != SQLITE_NULL && emptyBytes != n) Fail(kBadBlocks);
            const auto* cells = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 3));
            const auto cellBytes = static_cast<size_t>(sqlite3_column_bytes(s.get(), 3));
            // An empty span stands for "no cell of this block is empty".
            const std::span<const std::uint8_t> marks =
                emptyBytes ? std::span<const std::uint8_t>(empty, n)
                           : std::span<const std::uint8_t>();
            const int at = static_cast<int>(first);
            if (!text) {
                if (cellBytes != n * 8) Fail(kBadBlocks);
                numbers.resize(n);
                // On a little-endian machine the stored bytes already match the in-memory doubles,
                // so one memcpy is enough. Elsewhere each value is rebuilt through GetLittle64.
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(numbers.data(), cells, n * 8);
                } else {
                    for (size_t i = 0; i < n; ++i)
                        numbers[i] = std::bit_cast<double>(GetLittle64(cells + 8 * i));
                }
                table.SetNumbers(f, at, numbers, marks);
            } else {
                // A text block holds n 32-bit lengths and then the texts back to back. Cells "ab"
                // and "" give lengths 2 and 0, then "ab", for 10 bytes in all.
                if (cellBytes < n * 4) Fail(kBadBlocks);
                const unsigned char* bytes = cells + n * 4;
                size_t left = cellBytes - n * 4;
                for (size_t i = 0; i < n; ++i) {
                    const size_t len = GetLittle32(cells + 4 * i);
                    // Each length is checked against the bytes still left before anything is
                    // copied.
                    if (len > left) Fail(kBadBlocks);
                    // A cell marked empty must have length 0 and is not set, so it stays empty.
                    if (!marks.empty() && marks[i]) {
                        if (len != 0) Fail(kBadBlocks);
                    } else {
                        table.SetText(at + static_cast<int>(i), f,
                                      std::string(reinterpret_cast<const char*>(bytes), len));
                    }
                    bytes += len;
                    left -= len;
                }
                // Leftover bytes mean the lengths do not account for the whole blob.
                if (left != 0) Fail(kBadBlocks);
            }
            // Progress counts cells done divided by nf, in record units. With 2 fields of 100
            // records, it reports 50 after field 0 and 100 after field 1.
            progress.Update((f * records + first + static_cast<long long>(n)) / nf);
        }
    }
    // The statement must be exhausted after the last expected block; a surplus row fails.
    if (sqlite3_step(s.get()) != SQLITE_DONE) Fail(kBadBlocks, db);
}

} // namespace

DataTable LoadTableFile(const std::string& path, const ProgressFn& progressFn) {
    std::error_code ec;
    // A missing path or a directory is reported as not found before SQLite is involved.
    if (!std::filesystem::is_regular_file(path, ec))
        throw TableFileError("arquivo não encontrado: " + path);

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle is owned even when the open fails, because the connection must still be closed;
    // Fail reads its error text first.
    Db db(raw);
    if (rc != SQLITE_OK) Fail("não foi possível abrir o arquivo", raw);

    // A file that is not a database fails here ("file is not a database").
    long long appId = 0;
    try {
        appId = QueryInt(db.get(), "PRAGMA application_id", kNotATable);
    } catch (const TableFileError&) {
        throw TableFileError(kNotATable);
    }
    if (appId != kApplicationId) throw TableFileError(kNotATable);
    long long version = QueryInt(db.get(), "PRAGMA user_version", kNotATable);
    // Accepts versions 1 through kTableFormatVersion. Newer files are refused, and so is version
    // 0, SQLite's default when no version was set.
    if (version < 1 || version > kTableFormatVersion)
        throw TableFileError("versão de formato de tabela não suportada: " +
                             std::to_string(version));

    // The total starts at 0; the readers set it once they know the record count.
    ProgressReporter progress(progressFn, 0);
    DataTable table;
    ReadFields(db.get(), table);
    if (version == 1)
        ReadRecordRows(db.get(), table, progress);
    else
        ReadBlocks(db.get(), path, table, progress);
    progress.Finish(table.RecordCount());
    return table;
}

namespace {

// One block of a column as its two blobs. The buffers are reused block
// after block.
struct BlockWriter {
    // The encoded cells blob of the current block.
    std::vector<unsigned char> cells;
    // Valid only when Encode returned true; otherwise it may still hold an earlier block's marks.
    std::vector<unsigned char> empty;

    // Returns whether the block has an empty cell (then `empty` holds the marks).
    bool Encode(const DataTable& table, int field, int first, int n) {
        // Marks for records first to first+n-1; a 1 marks an empty cell.
        const std::span<const std::uint8_t> marks =
            table.EmptyMarks(field).subspan(static_cast<size_t>(first), static_cast<size_t>(n));
        const bool anyEmpty = std::find(marks.begin(), marks.end(), 1) != marks.end();
        if (anyEmpty) empty.assign(marks.begin(), marks.end());
        const auto un = static_cast<size_t>(n);
        if (table.Field(field).IsNumeric()) {
            const std::span<const double> values =
                table.NumberCells(field).subspan(static_cast<size_t>(first), un);
            cells.resize(un * 8);
            // An empty numeric cell is written as all-zero bits whatever value it holds in memory.
            for (size_t i = 0; i < un; ++i)
                PutLittle64(cells.data() + 8 * i,
                            marks[i] ? 0 : std::bit_cast<std::uint64_t>(values[i]));
        } else {
            // The text bytes are summed first so the buffer is resized only once. The total must
            // fit in 32 bits, which also bounds each cell's count.
            size_t total = 0;
            for (int i = 0; i < n; ++i)
                total += table.Text(first + i, field).size();
            if (total > 0xFFFFFFFFu) Fail("erro ao gravar (texto longo demais)");
            cells.resize(un * 4 + total);
            unsigned char* bytes = cells.data() + un * 4;
            for (int i = 0; i < n; ++i) {
                const std::string& t = table.Text(first + i, field);
                PutLittle32(cells.data() + 4 * static_cast<size_t>(i),
                            static_cast<std::uint32_t>(t.size()));
                std::memcpy(bytes, t.data(), t.size());
                bytes += t.size();
            }
        }
        return anyEmpty;
    }
};

} // namespace

void SaveTableFile(const DataTable& table, const std::string& path, const ProgressFn& progressFn) {
    const int nf = table.FieldCount();
    const long long records = table.RecordCount();
    ProgressReporter progress(progressFn, records);
    // Everything goes to the temporary path. The target is replaced only by Commit, so a throw
    // before that point leaves the old file untouched.
    AtomicFile file(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.TempPath().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Fail("não foi possível criar o arquivo", raw);
    // The file is new and private until the rename: no journal needed;
    // durability comes from the fsync before the rename. (The default page
    // size keeps small tables small; 64 KiB pages gained little here.)
    Exec(db.get(),
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
         " PRAGMA locking_mode=EXCLUSIVE;",
         "erro ao gravar");
    Exec(db.get(),
         "PRAGMA application_id=" + std::to_string(kApplicationId) +
             "; PRAGMA user_version=" + std::to_string(kTableFormatVersion) + ";",
         "erro ao gravar");
    // A single transaction wraps all the inserts, so rows are not committed one at a time.
    Exec(db.get(), "BEGIN", "erro ao gravar");
    // The record count and block size are stored as text; ReadBlocks parses them back with
    // MetaCount.
    Exec(db.get(),
         "CREATE TABLE quenda_meta(key TEXT PRIMARY KEY, value TEXT);"
         "INSERT INTO quenda_meta VALUES('format','quenda-table'),('version','" +
             std::to_string(kTableFormatVersion) + "'),('records','" + std::to_string(records) +
             "'),('block_records','" + std::to_string(kBlockRecords) +
             "');"
             "CREATE TABLE quenda_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
             " type TEXT NOT NULL, length INTEGER NOT NULL);"
             "CREATE TABLE quenda_blocks(field INTEGER NOT NULL, block INTEGER NOT NULL,"
             " empty BLOB, cells BLOB NOT NULL, PRIMARY KEY(field, block));",
         "erro ao gravar");
    {
        Stmt s = Prepare(db.get(), "INSERT INTO quenda_fields VALUES(?,?,?,?)", "erro ao gravar");
        for (int c = 0; c < nf; ++c) {
            const FieldDef& f = table.Field(c);
            sqlite3_bind_int(s.get(), 1, c);
            // The name is bound without copying; it is used only until the step below.
            sqlite3_bind_text(s.get(), 2, f.name.c_str(), static_cast<int>(f.name.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(s.get(), 3, f.IsText() ? "text" : "numeric", -1, SQLITE_STATIC);
            sqlite3_bind_int(s.get(), 4, f.length);
            if (sqlite3_step(s.get()) != SQLITE_DONE) Fail("erro ao gravar", db.get());
            // The reset lets the same statement take the next field's bindings.
            sqlite3_reset(s.get());
        }
    }
    {
        Stmt s = Prepare(db.get(), "INSERT INTO quenda_blocks VALUES(?,?,?,?)", "erro ao gravar");
        BlockWriter block;
        for (int f = 0; f < nf; ++f) {
            // The block index and the first record advance together, so block 2 starts at record
            // 131,072.
            for (long long first = 0, b = 0; first < records; first += kBlockRecords, ++b) {
                const int n = static_cast<int>(std::min<long long>(kBlockRecords, records - first));
                const bool anyEmpty = block.Encode(table, f, static_cast<int>(first), n);
                sqlite3_bind_int(s.get(), 1, f);
                sqlite3_bind_int64(s.get(), 2, b);
                // Binds NULL when no cell in the block is empty, which ReadBlocks reads as "no
                // marks". Otherwise the marks are bound as exactly n bytes.
                if (anyEmpty)
                    sqlite3_bind_blob(s.get(), 3, block.empty.data(), n, SQLITE_STATIC);
                else
                    sqlite3_bind_null(s.get(), 3);
                // The 64-bit bind is used because a text block's size is a size_t.
                sqlite3_bind_blob64(s.get(), 4, block.cells.data(), block.cells.size(),
                                    SQLITE_STATIC);
                if (sqlite3_step(s.get()) != SQLITE_DONE) Fail("erro ao gravar", db.get());
                sqlite3_reset(s.get());
                progress.Update((f * records + first + n) / nf);
            }
        }
    }
    Exec(db.get(), "COMMIT", "erro ao gravar");
    // The close is done explicitly and checked, so a close error is reported before Commit.
    // release() keeps Db from closing the connection a second time.
    if (sqlite3_close(db.release()) != SQLITE_OK) Fail("erro ao fechar o arquivo");
    progress.Finish(records);
    // Commit comes last, after the database is closed and the progress is finished.
    file.Commit();
}

} // namespace quenda
