// SPDX-License-Identifier: GPL-3.0-or-later
// Import and export of a table of 1,000,000 records by 10 fields (8 numeric,
// 2 text) in CSV, ODS and XLSX. Each run reports the process's peak resident
// memory (run one benchmark per process, with --benchmark_filter, to see the
// peak of that format alone) next to the table's own size.
//
//   build/bench/bench_data_exchange --benchmark_filter=Ods
#include "data/csv.h"
#include "data/ods.h"
#include "data/xlsx.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace quenda;

constexpr int kRecords = 1'000'000;

// Field-trial-like values: measurements with two decimals, some missing.
// `fullPrecision` uses values that need all 17 digits instead.
const DataTable& BigTable(bool fullPrecision) {
    // Two tables live for the whole process, one per value style, and each is built on its first
    // request. A table that already has fields is taken as built, so later benchmarks reuse it
    // instead of making a million records again.
    static DataTable tables[2];
    DataTable& t = tables[fullPrecision ? 1 : 0];
    if (t.FieldCount() > 0) return t;
    std::vector<FieldDef> fields;
    fields.push_back({"Trat", FieldType::Text, 30});
    fields.push_back({"Bloco", FieldType::Text, 30});
    for (int c = 0; c < 8; ++c)
        fields.push_back({"X" + std::to_string(c + 1), FieldType::Numeric, 0});
    t = DataTable(fields);
    t.Reserve(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        t.AppendRecord();
        // The two text fields cycle with the record number: 20 treatment labels and 4 block
        // labels.
        t.SetText(r, 0, "T" + std::to_string(r % 20 + 1));
        t.SetText(r, 1, "B" + std::to_string(r % 4 + 1));
        for (int c = 0; c < 8; ++c) {
            // A skipped set leaves the cell empty, about one cell in 97 per column; e.g. record 0
            // has no X1 and record 96 has no X2.
            if ((r + c) % 97 == 0) continue;
            const double v =
                fullPrecision ? (r + 1.0) / (c + 3.0) : ((r * 37 + c * 11) % 10000) / 100.0;
            t.SetNumber(r, c + 2, v);
        }
    }
    return t;
}

// The process id in the name keeps separate benchmark processes from sharing one temporary file.
std::string TempFile(const char* ext) {
    return (std::filesystem::temp_directory_path() /
            ("quenda-bench-" + std::to_string(::getpid()) + ext))
        .string();
}

void Report(benchmark::State& state, const std::string& path) {
    struct rusage ru {};
    // ru_maxrss is the peak of the whole process so far, so it includes the cached tables and
    // every earlier benchmark of the same run; dividing by 1024 turns the kilobytes that Linux
    // reports into MB.
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // With the error_code overload a missing file sets ec instead of throwing, and the size is
    // then reported as 0.
    state.counters["file_MB"] = ec ? 0.0 : static_cast<double>(size) / 1e6;
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The table comes from the cache before the timed loop, so only the write is timed. Every
// iteration overwrites the same file, which is measured and then removed.
template <class Write> void Export(benchmark::State& state, const char* ext, Write write) {
    const DataTable& t = BigTable(state.range(0) != 0);
    const std::string path = TempFile(ext);
    for (auto _ : state)
        write(t, path, ProgressFn{});
    Report(state, path);
    std::filesystem::remove(path);
}

template <class Write, class Read>
void Import(benchmark::State& state, const char* ext, Write write, Read read) {
    const std::string path = TempFile(ext);
    // The file is written once, before timing, by the same writer the format's export benchmark
    // uses, so the import reads what this program writes.
    write(BigTable(state.range(0) != 0), path, ProgressFn{});
    for (auto _ : state) {
        DataTable t = read(path, ProgressFn{});
        // A short read marks the benchmark as failed instead of timing a partial import.
        if (t.RecordCount() != kRecords) state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(t);
    }
    Report(state, path);
    std::filesystem::remove(path);
}

void BM_CsvExport(benchmark::State& s) {
    Export(s, ".csv", WriteCsvFile);
}
void BM_CsvImport(benchmark::State& s) {
    Import(s, ".csv", WriteCsvFile,
           [](const std::string& p, const ProgressFn& f) { return *ReadCsvFile(p, f); });
}
void BM_OdsExport(benchmark::State& s) {
    Export(s, ".ods", WriteOdsFile);
}
void BM_OdsImport(benchmark::State& s) {
    Import(s, ".ods", WriteOdsFile, ReadOdsFile);
}
void BM_XlsxExport(benchmark::State& s) {
    Export(s, ".xlsx", WriteXlsxFile);
}
void BM_XlsxImport(benchmark::State& s) {
    Import(s, ".xlsx", WriteXlsxFile, ReadXlsxFile);
}

// Argument: 0 two-decimal values, 1 full-precision values.
BENCHMARK(BM_CsvExport)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
// CSV import and both ODS benchmarks run only the two-decimal table, while CSV export and XLSX
// also run full precision. Each takes one iteration, as a single pass handles a million records.
BENCHMARK(BM_CsvImport)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OdsExport)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OdsImport)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_XlsxExport)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_XlsxImport)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
