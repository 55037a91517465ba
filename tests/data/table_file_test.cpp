// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/temp_dir.h"
#include "data/table_file.h"
#include "exchange_test_util.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;

class TableFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.File(name); }
    testing_util::TempDir dir_;
};

DataTable Sample() {
    DataTable t({{"Tratamento", FieldType::Text, 30},
                 {"Produção (kg/ha)", FieldType::Numeric, 0},
                 {"Observação \"x\"", FieldType::Text, 100}});
    for (int i = 0; i < 4; ++i)
        t.AppendRecord();
    t.SetText(0, 0, "Adubação");
    t.SetNumber(0, 1, 0.1);
    t.SetText(1, 0, "São João");
    t.SetNumber(1, 1, 1.0 / 3.0);
    t.SetText(1, 2, "");
    t.SetNumber(2, 1, -1e300);
    t.SetText(3, 0, "'; DROP TABLE quenda_records; --");
    return t;
}

TEST_F(TableFileTest, RoundTripKeepsNamesTypesLengthsNullsAndOrder) {
    DataTable t = Sample();
    SaveTableFile(t, Path("a.fdt"));
    DataTable back = LoadTableFile(Path("a.fdt"));
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.Field(2).length, 100);
    EXPECT_TRUE(back.IsNull(0, 2));
    EXPECT_FALSE(back.IsNull(1, 2)); // an empty text is not an empty cell
    EXPECT_TRUE(back.IsNull(2, 0));
}

TEST_F(TableFileTest, EmptyTablesRoundTrip) {
    DataTable noRecords({{"A", FieldType::Numeric, 0}});
    SaveTableFile(noRecords, Path("n.db"));
    EXPECT_EQ(LoadTableFile(Path("n.db")), noRecords);
    DataTable nothing;
    SaveTableFile(nothing, Path("e.fdt"));
    EXPECT_EQ(LoadTableFile(Path("e.fdt")).FieldCount(), 0);
}

TEST_F(TableFileTest, FilesOfTheFirstFormatStillLoad) {
    // Written by the release that stored one SQL row per record.
    DataTable want = testing_util::HazardTable();
    want.AppendRecord();
    EXPECT_EQ(LoadTableFile(testing_util::ExchangeData("fdt/hazard_v1.fdt")), want);
}

// Columns are stored in blocks of 65536 records: tables that end just before,
// at and after a block's end, with empty cells in some blocks only.
TEST_F(TableFileTest, BlocksOfEverySizeRoundTrip) {
    for (int records : {1, 65535, 65536, 65537, 2 * 65536 + 3}) {
        SCOPED_TRACE(records);
        DataTable t({{"X", FieldType::Numeric, 0},
                     {"Nome", FieldType::Text, 30},
                     {"Vazio", FieldType::Numeric, 0}});
        t.AppendRecords(records);
        for (int r = 0; r < records; ++r) {
            if (r < 65536 || r % 1000) t.SetNumber(r, 0, r * 0.1 - 3e5);
            if (r % 3 == 1) t.SetText(r, 1, "T" + std::to_string(r % 17) + (r % 5 ? "ção" : ""));
            if (r % 3 == 2) t.SetText(r, 1, ""); // an empty text, not an empty cell
        }
        SaveTableFile(t, Path("b.fdt"));
        EXPECT_EQ(LoadTableFile(Path("b.fdt")), t);
    }
}

// Runs SQL on a saved file to damage it the way a broken disk or a hostile
// sender could.
void Damage(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

TEST_F(TableFileTest, DamagedBlocksFailWithAReason) {
    const char* damages[] = {
        "UPDATE quenda_meta SET value = '2000000000' WHERE key = 'records'",
        "UPDATE quenda_meta SET value = '5' WHERE key = 'records'",
        "UPDATE quenda_meta SET value = 'muitos' WHERE key = 'records'",
        "UPDATE quenda_meta SET value = '0' WHERE key = 'block_records'",
        "DELETE FROM quenda_meta WHERE key = 'records'",
        "DELETE FROM quenda_blocks WHERE field = 1",
        "INSERT INTO quenda_blocks VALUES(7, 0, NULL, x'00')",
        "UPDATE quenda_blocks SET cells = substr(cells, 1, 10) WHERE field = 1",
        "UPDATE quenda_blocks SET cells = x'ffffffff' || substr(cells, 5) WHERE field = 0",
        "UPDATE quenda_blocks SET cells = cells || x'00' WHERE field = 0",
        "UPDATE quenda_blocks SET empty = x'01' WHERE field = 1",
        "UPDATE quenda_blocks SET empty = x'01010101' WHERE field = 0",
    };
    for (const char* sql : damages) {
        SCOPED_TRACE(sql);
        SaveTableFile(Sample(), Path("d.fdt"));
        Damage(Path("d.fdt"), sql);
        EXPECT_THROW(LoadTableFile(Path("d.fdt")), TableFileError);
    }
}

TEST_F(TableFileTest, NonTableFilesFailWithAReason) {
    { std::ofstream(Path("plain.txt")) << "a;b\n1;2\n"; }
    EXPECT_THROW(LoadTableFile(Path("plain.txt")), TableFileError);
    EXPECT_THROW(LoadTableFile(Path("missing.fdt")), TableFileError);
    { std::ofstream(Path("empty.fdt")); }
    EXPECT_THROW(LoadTableFile(Path("empty.fdt")), TableFileError);

    // A truncated table file.
    SaveTableFile(Sample(), Path("full.fdt"));
    auto size = fs::file_size(Path("full.fdt"));
    fs::copy_file(Path("full.fdt"), Path("trunc.fdt"));
    fs::resize_file(Path("trunc.fdt"), size / 2);
    EXPECT_THROW(LoadTableFile(Path("trunc.fdt")), TableFileError);
    try {
        LoadTableFile(Path("plain.txt"));
    } catch (const TableFileError& e) {
        EXPECT_STREQ(e.what(), "o arquivo não é uma tabela do Quenda");
    }
}

TEST_F(TableFileTest, FailedSaveLeavesThePreviousFile) {
    DataTable t = Sample();
    SaveTableFile(t, Path("keep.fdt"));

    // Simulate a full disk: in a child process, limit the size of any file
    // written to 32 KiB and save a table far larger than that.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{32 * 1024, 32 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        DataTable big({{"Z", FieldType::Numeric, 0}});
        for (int i = 0; i < 100000; ++i) {
            big.AppendRecord();
            big.SetNumber(i, 0, i * 0.5);
        }
        int code = 3;
        try {
            SaveTableFile(big, Path("keep.fdt"));
            code = 1; // the save claimed success
        } catch (const TableFileError&) {
            code = 0;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save must raise TableFileError";
    EXPECT_EQ(LoadTableFile(Path("keep.fdt")), t);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.Path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file may be left behind";
}

TEST_F(TableFileTest, FailedSavesLeaveNoTemporaryFile) {
    // A missing folder: not even the temporary file can be made.
    EXPECT_THROW(SaveTableFile(Sample(), Path("no/such/dir/x.fdt")), TableFileError);
    // A target that is a folder: the whole table is written to the temporary
    // file beside it and only the final rename fails; the temporary file
    // must go and the folder stay as it was.
    fs::create_directory(Path("taken.fdt"));
    EXPECT_THROW(SaveTableFile(Sample(), Path("taken.fdt")), TableFileError);
    EXPECT_TRUE(fs::is_directory(Path("taken.fdt")));
    EXPECT_TRUE(fs::is_empty(Path("taken.fdt")));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"taken.fdt"});
}

} // namespace
} // namespace quenda
