// SPDX-License-Identifier: GPL-3.0-or-later
//
// Progress and cancel of the readers and writers: the calls a progress window
// sees, and a cancel at the first, a middle and the last call, which must
// leave no table, the previous file byte for byte, and no temporary file.
#include "common/temp_dir.h"
#include "data/csv.h"
#include "data/edit_commands.h"
#include "data/ods.h"
#include "data/progress.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "data/xlsx.h"
#include "exchange_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;

// Large enough for many progress calls, small enough to write in a blink.
DataTable Table(int records) {
    DataTable t({{"Trat", FieldType::Text, 30},
                 {"Y", FieldType::Numeric, 0},
                 {"Z", FieldType::Numeric, 0}});
    t.AppendRecords(records);
    for (int r = 0; r < records; ++r) {
        t.SetText(r, 0, "T" + std::to_string(r % 7));
        t.SetNumber(r, 1, r * 0.25);
        if (r % 5) t.SetNumber(r, 2, -r);
    }
    return t;
}

struct Call {
    long long done, total;
};

// A ProgressFn that records its calls and answers "cancel" at call `stopAt`
// (never when negative).
struct Recorder {
    std::vector<Call> calls;
    int stopAt = -1;
    ProgressFn Fn() {
        return [this](long long done, long long total) {
            calls.push_back({done, total});
            return static_cast<int>(calls.size()) - 1 != stopAt;
        };
    }
};

std::string Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

// The calls of one whole run: from 0, never backwards, at most a few hundred,
// the last one with everything done.
void ExpectSaneCalls(const std::vector<Call>& calls, long long records) {
    ASSERT_GE(calls.size(), 2u);
    EXPECT_LE(calls.size(), 600u);
    EXPECT_EQ(calls.front().done, 0);
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].done, calls[i - 1].done);
        if (calls[i].total > 0) {
            EXPECT_LE(calls[i].done, calls[i].total);
        }
    }
    EXPECT_EQ(calls.back().done, records);
    EXPECT_EQ(calls.back().total, records);
}

constexpr int kRecords = 40000;

const char* const kExtensions[] = {".fdt", ".csv", ".ods", ".xlsx"};

class WriterCancel : public ::testing::TestWithParam<const char*> {};

TEST_P(WriterCancel, LeavesThePreviousFileAndNoTemporary) {
    testing_util::TempDir dir;
    const std::string path = dir.File(std::string("tabela") + GetParam());
    const DataTable big = Table(kRecords);
    // The previous file: a different, small table.
    WriteTableByExtension(Table(3), path);
    const std::string before = Bytes(path);

    Recorder whole;
    WriteTableByExtension(big, dir.File(std::string("inteira") + GetParam()), whole.Fn());
    // The XLSX writer goes over the records twice (widths, then cells).
    const long long units = std::string(GetParam()) == ".xlsx" ? 2LL * kRecords : kRecords;
    ExpectSaneCalls(whole.calls, units);
    fs::remove(dir.File(std::string("inteira") + GetParam()));

    const int n = static_cast<int>(whole.calls.size());
    for (int stopAt : {0, 1, n / 2, n - 1}) {
        SCOPED_TRACE(stopAt);
        Recorder r;
        r.stopAt = stopAt;
        EXPECT_THROW(WriteTableByExtension(big, path, r.Fn()), OperationCancelled);
        EXPECT_EQ(static_cast<int>(r.calls.size()), stopAt + 1) << "no call after the cancel";
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{fs::path(path).filename().string()});
    }
    // A cancelled first save leaves no file at all.
    Recorder first;
    first.stopAt = n / 2;
    EXPECT_THROW(WriteTableByExtension(big, dir.File(std::string("nova") + GetParam()), first.Fn()),
                 OperationCancelled);
    EXPECT_FALSE(fs::exists(dir.File(std::string("nova") + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterCancel, ::testing::ValuesIn(kExtensions),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param + 1);
                         });

class ReaderCancel : public ::testing::TestWithParam<const char*> {};

TEST_P(ReaderCancel, StopsAtAnyCall) {
    testing_util::TempDir dir;
    const std::string path = dir.File(std::string("tabela") + GetParam());
    const DataTable big = Table(kRecords);
    WriteTableByExtension(big, path);

    Recorder whole;
    EXPECT_EQ(ReadTableByExtension(path, whole.Fn()).RecordCount(), kRecords);
    ExpectSaneCalls(whole.calls, kRecords);

    const int n = static_cast<int>(whole.calls.size());
    for (int stopAt : {0, n / 2, n - 1}) {
        SCOPED_TRACE(stopAt);
        Recorder r;
        r.stopAt = stopAt;
        EXPECT_THROW(ReadTableByExtension(path, r.Fn()), OperationCancelled);
        EXPECT_EQ(static_cast<int>(r.calls.size()), stopAt + 1);
    }
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{fs::path(path).filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderCancel, ::testing::ValuesIn(kExtensions),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param + 1);
                         });

TEST(ProgressCancel, XlsRowsAreCounted) {
    Recorder whole;
    const DataTable t =
        ReadTableByExtension(testing_util::ExchangeData("xls/field_book.xls"), whole.Fn());
    ASSERT_FALSE(whole.calls.empty());
    EXPECT_EQ(whole.calls.back().done, whole.calls.back().total);
    Recorder stop;
    stop.stopAt = 0;
    EXPECT_THROW(ReadTableByExtension(testing_util::ExchangeData("xls/field_book.xls"), stop.Fn()),
                 OperationCancelled);
}

// Through the window's commands: a cancelled import changes nothing and says
// nothing; a cancelled export or save says nothing and writes nothing.
TEST(ProgressCancel, CommandsChangeNothingAndSayNothing) {
    testing_util::TempDir dir;
    const std::string csv = dir.File("grande.csv");
    WriteCsvFile(Table(kRecords), csv);

    TableDocument doc;
    doc.open = true;
    doc.table = Table(3);
    doc.fileName = dir.File("atual.fdt");
    SaveTableFile(doc.table, doc.fileName);
    const std::string saved = Bytes(doc.fileName);

    ScriptedPrompter p;
    p.files.push_back(FileChoice{csv, 2});
    Recorder cancelImport;
    cancelImport.stopAt = 3;
    CommandOutcome outcome = ImportCommand(p, dir.Path().string(), cancelImport.Fn());
    EXPECT_FALSE(outcome.opened);
    EXPECT_TRUE(outcome.messages.empty());
    ApplyOutcome(doc, std::move(outcome), p);
    EXPECT_EQ(doc.table, Table(3));
    EXPECT_EQ(doc.fileName, dir.File("atual.fdt"));
    EXPECT_FALSE(doc.modified);

    p.files.push_back(FileChoice{dir.File("saida.csv"), 2});
    Recorder cancelExport;
    cancelExport.stopAt = 0;
    ExportCommand(&doc.table, doc.fileName, p, dir.Path().string(), cancelExport.Fn());
    EXPECT_FALSE(fs::exists(dir.File("saida.csv")));

    doc.table = Table(kRecords);
    doc.modified = true;
    Recorder cancelSave;
    cancelSave.stopAt = 2;
    DocumentFrontEnd frontEnd;
    frontEnd.startDir = dir.Path().string();
    frontEnd.write = [&](const DataTable& t, const std::string& path) {
        SaveTableFile(t, path, cancelSave.Fn());
    };
    EXPECT_FALSE(SaveDocument(doc, p, frontEnd));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(Bytes(doc.fileName), saved);
    EXPECT_TRUE(p.Messages().empty());
    EXPECT_EQ(Names(dir.Path()).size(), 2u); // grande.csv, atual.fdt
}

} // namespace
} // namespace quenda
