// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a numeric CSV of 1,000,000 records by 10 fields (about 69 MB): the
// size of a large field-trial or sensor export. Values have two decimals and
// range 0.00 to 999.99, written with "." and "," as the field separator, as
// most programs write them.
//
//   build-ci/bench/bench_csv_read --benchmark_repetitions=5
//
// BM_CsvParse reads the text already in memory; BM_CsvReadFile reads a
// temporary file (removed at the end), as an import or a `quenda-cli run`
// does. The same file, written with --write_csv=PATH, serves to compare
// with other readers on the same machine, e.g. in R:
//   system.time(data.table::fread(PATH, nThread = 1))
//   system.time(read.csv(PATH))
#include "data/csv.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace quenda;

constexpr int kRecords = 1'000'000;
constexpr int kFields = 10;

// Deterministic values from a 32-bit linear congruential sequence, so every
// run and every reader sees the same bytes.
std::string NumericCsvText() {
    std::string out;
    out.reserve(70'000'000);
    for (int c = 0; c < kFields; ++c) {
        if (c) out += ',';
        out += "X" + std::to_string(c + 1);
    }
    out += '\n';
    std::uint32_t s = 12345;
    char buf[32];
    for (int r = 0; r < kRecords; ++r) {
        for (int c = 0; c < kFields; ++c) {
            s = s * 1664525u + 1013904223u;
            const unsigned hundredths = (s >> 8) % 100000u;
            const int n =
                std::snprintf(buf, sizeof buf, "%u.%02u", hundredths / 100, hundredths % 100);
            if (c) out += ',';
            out.append(buf, static_cast<size_t>(n));
        }
        out += '\n';
    }
    return out;
}

const std::string& Text() {
    static const std::string text = NumericCsvText();
    return text;
}

void Check(benchmark::State& state, const std::optional<DataTable>& t) {
    if (!t || t->RecordCount() != kRecords || t->FieldCount() != kFields)
        state.SkipWithError("wrong table shape");
}

void BM_CsvParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        auto t = ParseCsv(text);
        Check(state, t);
        benchmark::DoNotOptimize(t);
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CsvReadFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quenda-bench-" + std::to_string(::getpid()) + ".csv"))
                                 .string();
    {
        std::ofstream f(path, std::ios::binary);
        f << Text();
    }
    for (auto _ : state) {
        auto t = ReadCsvFile(path);
        Check(state, t);
        benchmark::DoNotOptimize(t);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Text().size()));
}

BENCHMARK(BM_CsvParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvReadFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// --write_csv=PATH writes the benchmark's file and exits (for comparisons
// with other programs); anything else runs the benchmarks.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write_csv=", 12) == 0) {
            std::ofstream f(argv[i] + 12, std::ios::binary);
            f << Text();
            return f ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
