// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_file.h"
#include "data/table_io.h"
#include "data/xls.h"
#include "exchange_test_util.h"

#include <gtest/gtest.h>

namespace quenda {
namespace {

using testing_util::Dump;
using testing_util::ExchangeData;

TEST(Xls, ReadsTheFirstSheetLikeXlsx) {
    // field_book.xls was written with python3-xlwt 1.3.0: the table starts at
    // B2, dates are formatted DD/MM/YYYY, a second sheet is ignored. 5 March
    // 2024 is Excel serial 45356 (DATE(2024,3,5) in any spreadsheet).
    EXPECT_EQ(Dump(ReadTableByExtension(ExchangeData("xls/field_book.xls"))),
              "Trat:t Data:n Produção:n Cod:t Obs:t\n"
              "Testemunha|45356|12.5|007|ação\n"
              "T1|45357|3|∅|∅\n"
              "T2|∅|0.30000000000000004|010|∅");
}

TEST(Xls, NotAWorkbookIsRefused) {
    EXPECT_THROW(ReadXlsFile(ExchangeData("xls/not_a_workbook.xls")), TableFileError);
    EXPECT_THROW(ReadXlsFile(ExchangeData("xls/nao_existe.xls")), TableFileError);
}

TEST(Xls, SerialNumbersFollowExcelsCalendar) {
    // Excel's documented serials: DATE(1900,1,1) = 1, DATE(1900,2,28) = 59,
    // DATE(1900,3,1) = 61 (60 is the phantom 29 February 1900).
    const struct {
        const char* text;
        std::optional<double> serial;
    } cases[] = {
        {"1900-01-01", 1.0},
        {"1900-02-28", 59.0},
        {"1900-03-01", 61.0},
        {"2024-03-05", 45356},
        {"2024-03-05 06:00:00", 45356.25},
        {"12:00:00", 0.5},
        {"05/03/2024", {}},
        {"2024-13-01", {}},
        {"abc", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExcelSerial(c.text), c.serial) << c.text;
}

} // namespace
} // namespace quenda
