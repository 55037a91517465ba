// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "data/exchange_test_util.h"
#include "data/table_file.h"
#include "data/table_io.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quenda {
namespace {

using testing_util::Dump;

// Every format converts to every other and back without loss; the chain
// passes through all of them and ends where it started.
TEST(TableConvert, ChainThroughEveryFormatLosesNothing) {
    // The chain starts from a .fdt saved directly; each step converts the previous file into the
    // next.
    testing_util::TempDir dir;
    const DataTable start = testing_util::HazardTable();
    SaveTableFile(start, dir.File("a.fdt"));
    const char* chain[] = {"a.fdt",  "b.csv", "c.ods", "d.xlsx", "e.fdt",
                           "f.xlsx", "g.csv", "h.ods", "i.fdt"};
    // Nine names give eight conversions; `i + 1 < size` stops before the last name.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        std::ostringstream out, err;
        ASSERT_EQ(cli::TableConvert(dir.File(chain[i]), dir.File(chain[i + 1]), out, err), 0)
            << chain[i] << " -> " << chain[i + 1] << ": " << err.str();
        // Each result is compared with the starting table, not with the previous one, so a loss
        // shows at the step that causes it.
        EXPECT_EQ(Dump(ReadTableByExtension(dir.File(chain[i + 1]))), Dump(start))
            << chain[i] << " -> " << chain[i + 1];
    }
}

TEST(TableConvert, FromXls) {
    testing_util::TempDir dir;
    std::ostringstream out, err;
    // .xls is read only as input; exporting to it fails, as the last error case shows.
    ASSERT_EQ(cli::TableConvert(testing_util::ExchangeData("xls/field_book.xls"), dir.File("x.ods"),
                                out, err),
              0);
    // The message counts the records written, three here, and names the output file.
    EXPECT_EQ(out.str(), "3 registro(s) gravado(s) em " + dir.File("x.ods") + "\n");
    EXPECT_EQ(Dump(ReadTableByExtension(dir.File("x.ods"))),
              Dump(ReadTableByExtension(testing_util::ExchangeData("xls/field_book.xls"))));
}

TEST(TableConvert, ErrorsSayWhatFailed) {
    testing_util::TempDir dir;
    // Import failures return 2, and the unsupported export returns 1.
    const struct {
        std::string in, out;
        int status;
        const char* message;
    } cases[] = {
        {testing_util::ExchangeData("ods/truncated.ods"), dir.File("x.csv"), 2,
         "Erro ao importar: o arquivo não é um arquivo ODS válido"},
        {testing_util::ExchangeData("xlsx/binary_workbook.xlsb"), dir.File("x.csv"), 2,
         "Erro ao importar: pastas de trabalho binárias do Excel (.xlsb) não são lidas"},
        {testing_util::ExchangeData("csv/bom_crlf.csv"), dir.File("x.xls"), 1,
         "Erro ao exportar: formato de arquivo não suportado: .xls"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(cli::TableConvert(c.in, c.out, out, err), c.status) << c.in;
        // rfind with position 0 tests for a prefix, so text after the expected message is allowed.
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    }
}

} // namespace
} // namespace quenda
