// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include "data/table_file.h"
#include "data/table_io.h"

#include <ostream>

namespace quenda::cli {

namespace {
// A CSV item for display: quoted when it holds the separator, a quote or a
// line break.
std::string CsvItem(const std::string& s) {
    // Text without ';', '"', CR or LF is returned as is. Otherwise it is wrapped in quotes with
    // inner quotes doubled, so a"b becomes "a""b".
    if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}
} // namespace

// A load failure gives exit code 2. Otherwise it prints the counts, each field's type (text with
// its length, or numeric), then a header row and every record, all separated by ';' and quoted by
// CsvItem.
int TableShow(const std::string& path, std::ostream& out, std::ostream& err) {
    DataTable t;
    try {
        t = ReadTableByExtension(path);
    } catch (const std::exception& e) {
        err << "Erro ao carregar: " << e.what() << '\n';
        return 2;
    }
    out << "Campos: " << t.FieldCount() << "  Registros: " << t.RecordCount() << '\n';
    for (int c = 0; c < t.FieldCount(); ++c) {
        const FieldDef& f = t.Field(c);
        out << f.name << ": "
            << (f.IsText() ? "texto(" + std::to_string(f.length) + ")" : "numérico") << '\n';
    }
    out << '\n';
    for (int c = 0; c < t.FieldCount(); ++c)
        out << (c ? ";" : "") << CsvItem(t.Field(c).name);
    out << '\n';
    for (int r = 0; r < t.RecordCount(); ++r) {
        for (int c = 0; c < t.FieldCount(); ++c)
            out << (c ? ";" : "") << CsvItem(t.CellText(r, c));
        out << '\n';
    }
    return 0;
}

// Both formats are picked by file extension. Exit code 2 means the input could not be read and 1
// means the output could not be written, so a caller can tell which side failed.
int TableConvert(const std::string& in, const std::string& outPath, std::ostream& out,
                 std::ostream& err) {
    DataTable t;
    try {
        t = ReadTableByExtension(in);
    } catch (const std::exception& e) {
        err << "Erro ao importar: " << e.what() << '\n';
        return 2;
    }
    try {
        WriteTableByExtension(t, outPath);
    } catch (const std::exception& e) {
        err << "Erro ao exportar: " << e.what() << '\n';
        return 1;
    }
    out << t.RecordCount() << " registro(s) gravado(s) em " << outPath << '\n';
    return 0;
}

} // namespace quenda::cli
