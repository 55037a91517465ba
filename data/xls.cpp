// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/xls.h"

#include "data/import_builder.h"
#include "data/table_file.h"

#include <freexl.h>

#include <charconv>
#include <deque>
#include <filesystem>
#include <vector>

namespace quenda {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar);
// H. Hinnant, "chrono-compatible low-level date algorithms".
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of the year; era is a
    // 400-year cycle. Example: 1970-01-01 gives y = 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Succeeds only when exactly len characters at pos form one integer that from_chars consumes
// entirely. A field reaching past the end fails.
bool ReadInt(std::string_view s, size_t pos, size_t len, int& out) {
    if (pos + len > s.size()) return false;
    auto [p, ec] = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return ec == std::errc() && p == s.data() + pos + len;
}

// Converts "HH:MM:SS" to a fraction of a day. Example: "12:00:00" gives 43200 / 86400 = 0.5.
std::optional<double> TimeFraction(std::string_view s) {
    int h, mi, se;
    if (s.size() != 8 || s[2] != ':' || s[5] != ':' || !ReadInt(s, 0, 2, h) ||
        !ReadInt(s, 3, 2, mi) || !ReadInt(s, 6, 2, se))
        return std::nullopt;
    return (h * 3600.0 + mi * 60.0 + se) / 86400.0;
}

} // namespace

// A text of exactly 8 characters is only tried as a time. A date needs at least 10 characters, a
// month of 1-12 and a day of 1-31.
std::optional<double> ExcelSerial(std::string_view text) {
    if (text.size() == 8) return TimeFraction(text);
    int y, m, d;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !ReadInt(text, 0, 4, y) ||
        !ReadInt(text, 5, 2, m) || !ReadInt(text, 8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    // Excel counts days from 1899-12-30 (its serial 60 is the nonexistent
    // 1900-02-29, so earlier dates are one less than this count).
    double serial =
        static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                            DaysFromCivil(1899, 12, 30));
    // Example: 1900-03-01 is 61 days after 1899-12-30 and stays 61. 1900-02-28 is 60 days after
    // and becomes 59.
    if (serial < 61) serial -= 1;
    // After the date, only a 19-character "YYYY-MM-DD HH:MM:SS" adds a time; any other length
    // yields nullopt.
    if (text.size() == 10) return serial;
    if (text.size() != 19 || text[10] != ' ') return std::nullopt;
    auto frac = TimeFraction(text.substr(11));
    if (!frac) return std::nullopt;
    return serial + *frac;
}

// Reads only the first worksheet. FreeXL's row count sizes the progress reporter. Each row is
// converted cell by cell and handed to SheetTableBuilder, which settles the header and the column
// types.
DataTable ReadXlsFile(const std::string& path, const ProgressFn& progressFn) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw TableFileError("arquivo não encontrado: " + path);
    const void* handle = nullptr;
    int rc = freexl_open(path.c_str(), &handle);
    // Closer frees the FreeXL handle on every path, including each throw below, and closes only a
    // non-null handle.
    struct Closer {
        const void* h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    if (rc != FREEXL_OK)
        throw TableFileError("o arquivo não é uma pasta de trabalho do Excel 97-2003 (.xls) "
                             "legível (código FreeXL " +
                             std::to_string(rc) + ")");
    unsigned int protectedFlag = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protectedFlag) == FREEXL_OK &&
        protectedFlag == FREEXL_BIFF_OBFUSCATED)
        throw TableFileError("a pasta de trabalho .xls está protegida por senha");
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        throw TableFileError("a pasta de trabalho .xls não tem planilhas");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        throw TableFileError("não foi possível ler as dimensões da planilha .xls");

    ProgressReporter progress(progressFn, rows);
    SheetTableBuilder sheet;
    // cells and store are reused for every row. store holds one text per column, so a text cell
    // can refer to it while AddRow takes this row.
    std::vector<ImportCell> cells(cols);
    std::deque<std::string> store(cols);
    for (unsigned int r = 0; r < rows; ++r) {
        progress.Update(r);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            ImportCell& cell = cells[c];
            // Resetting first means a cell type the switch does not handle (the default branch)
            // stays empty rather than keeping the previous row's value.
            cell = ImportCell::Empty();
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                throw TableFileError("célula ilegível na planilha .xls (linha " +
                                     std::to_string(r + 1) + ")");
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell = ImportCell::Number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = ImportCell::Number(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                // A null text pointer from FreeXL becomes an empty string.
                store[c] = v.value.text_value ? v.value.text_value : "";
                cell = ImportCell::Text(store[c]);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                store[c] = v.value.text_value ? v.value.text_value : "";
                // FreeXL gives dates and times as text. ExcelSerial turns the recognised forms
                // into serial numbers, and any other text is kept as plain text.
                if (auto serial = ExcelSerial(store[c]))
                    cell = ImportCell::Number(*serial);
                else
                    cell = ImportCell::Plain(store[c]);
                break;
            }
            default:
                break;
            }
        }
        sheet.AddRow(cells);
    }
    DataTable t = sheet.Finish("a primeira planilha da pasta de trabalho está vazia");
    progress.Finish(rows);
    return t;
}

} // namespace quenda
