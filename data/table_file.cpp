// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_file.h"

#include "data/atomic_file.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace quenda {

namespace {

constexpr int kApplicationId = 0x514E4441; // "QNDA"

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

[[noreturn]] void Fail(const std::string& what, sqlite3* db = nullptr) {
    std::string msg = what;
    if (db) msg += " (" + std::string(sqlite3_errmsg(db)) + ")";
    throw TableFileError(msg);
}

Stmt Prepare(sqlite3* db, const std::string& sql, const char* what) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
        Fail(what, db);
    return Stmt(s);
}

void Exec(sqlite3* db, const std::string& sql, const char* what) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "";
        sqlite3_free(err);
        throw TableFileError(std::string(what) + " (" + m + ")");
    }
}

long long QueryInt(sqlite3* db, const char* sql, const char* what) {
    Stmt s = Prepare(db, sql, what);
    if (sqlite3_step(s.get()) != SQLITE_ROW) Fail(what, db);
    return sqlite3_column_int64(s.get(), 0);
}

const char* kNotATable = "o arquivo não é uma tabela do Quenda";

} // namespace

DataTable LoadTableFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw TableFileError("arquivo não encontrado: " + path);

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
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
    if (version < 1 || version > kTableFormatVersion)
        throw TableFileError("versão de formato de tabela não suportada: " +
                             std::to_string(version));

    DataTable table;
    {
        Stmt s = Prepare(db.get(), "SELECT name, type, length FROM quenda_fields ORDER BY position",
                         "arquivo de tabela corrompido (campos)");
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
        if (rc != SQLITE_DONE) Fail("arquivo de tabela corrompido (campos)", db.get());
    }

    const int nf = table.FieldCount();
    long long count = QueryInt(db.get(), "SELECT count(*) FROM quenda_records",
                               "arquivo de tabela corrompido (registros)");
    if (count > 2000000000LL) Fail("arquivo de tabela corrompido (registros)");
    table.Reserve(static_cast<int>(count));

    std::string sql = "SELECT ";
    for (int c = 0; c < nf; ++c)
        sql += (c ? ", c" : "c") + std::to_string(c);
    if (nf == 0) sql += "position";
    sql += " FROM quenda_records ORDER BY position";
    Stmt s = Prepare(db.get(), sql, "arquivo de tabela corrompido (registros)");
    std::vector<bool> isText(static_cast<size_t>(nf));
    for (int c = 0; c < nf; ++c)
        isText[static_cast<size_t>(c)] = table.Field(c).IsText();
    int r = 0;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        table.AppendRecord();
        for (int c = 0; c < nf; ++c) {
            int type = sqlite3_column_type(s.get(), c);
            if (type == SQLITE_NULL) continue;
            if (isText[static_cast<size_t>(c)]) {
                if (type != SQLITE_TEXT) Fail("arquivo de tabela corrompido (célula de texto)");
                const auto* txt = sqlite3_column_text(s.get(), c);
                int len = sqlite3_column_bytes(s.get(), c);
                table.SetText(
                    r, c,
                    std::string(reinterpret_cast<const char*>(txt), static_cast<size_t>(len)));
            } else {
                if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                    Fail("arquivo de tabela corrompido (célula numérica)");
                table.SetNumber(r, c, sqlite3_column_double(s.get(), c));
            }
        }
        ++r;
    }
    if (rc != SQLITE_DONE) Fail("arquivo de tabela corrompido (registros)", db.get());
    return table;
}

void SaveTableFile(const DataTable& table, const std::string& path) {
    AtomicFile file(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.TempPath().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Fail("não foi possível criar o arquivo", raw);
    // The file is new and private until the rename: no journal needed;
    // durability comes from the fsync before the rename.
    Exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", "erro ao gravar");
    Exec(db.get(),
         "PRAGMA application_id=" + std::to_string(kApplicationId) +
             "; PRAGMA user_version=" + std::to_string(kTableFormatVersion) + ";",
         "erro ao gravar");
    Exec(db.get(), "BEGIN", "erro ao gravar");
    Exec(db.get(),
         "CREATE TABLE quenda_meta(key TEXT PRIMARY KEY, value TEXT);"
         "INSERT INTO quenda_meta VALUES('format','quenda-table'),('version','" +
             std::to_string(kTableFormatVersion) +
             "');"
             "CREATE TABLE quenda_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
             " type TEXT NOT NULL, length INTEGER NOT NULL);",
         "erro ao gravar");
    const int nf = table.FieldCount();
    {
        Stmt s = Prepare(db.get(), "INSERT INTO quenda_fields VALUES(?,?,?,?)", "erro ao gravar");
        for (int c = 0; c < nf; ++c) {
            const FieldDef& f = table.Field(c);
            sqlite3_bind_int(s.get(), 1, c);
            sqlite3_bind_text(s.get(), 2, f.name.c_str(), static_cast<int>(f.name.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(s.get(), 3, f.IsText() ? "text" : "numeric", -1, SQLITE_STATIC);
            sqlite3_bind_int(s.get(), 4, f.length);
            if (sqlite3_step(s.get()) != SQLITE_DONE) Fail("erro ao gravar", db.get());
            sqlite3_reset(s.get());
        }
    }
    std::string create = "CREATE TABLE quenda_records(position INTEGER PRIMARY KEY";
    std::string insert = "INSERT INTO quenda_records VALUES(?";
    for (int c = 0; c < nf; ++c) {
        create += ", c" + std::to_string(c) + (table.Field(c).IsText() ? " TEXT" : " REAL");
        insert += ",?";
    }
    create += ")";
    insert += ")";
    Exec(db.get(), create, "erro ao gravar");
    Stmt s = Prepare(db.get(), insert, "erro ao gravar");
    for (int r = 0; r < table.RecordCount(); ++r) {
        sqlite3_bind_int(s.get(), 1, r);
        for (int c = 0; c < nf; ++c) {
            if (table.IsNull(r, c))
                sqlite3_bind_null(s.get(), c + 2);
            else if (table.Field(c).IsText()) {
                const std::string& t = table.Text(r, c);
                sqlite3_bind_text(s.get(), c + 2, t.c_str(), static_cast<int>(t.size()),
                                  SQLITE_STATIC);
            } else
                sqlite3_bind_double(s.get(), c + 2, table.Number(r, c));
        }
        if (sqlite3_step(s.get()) != SQLITE_DONE) Fail("erro ao gravar", db.get());
        sqlite3_reset(s.get());
    }
    s.reset();
    Exec(db.get(), "COMMIT", "erro ao gravar");
    if (sqlite3_close(db.release()) != SQLITE_OK) Fail("erro ao fechar o arquivo");
    file.Commit();
}

} // namespace quenda
