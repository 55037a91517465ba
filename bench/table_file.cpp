// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a table of 1,000,000 records by 10 fields.
#include "data/table_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace quenda;

// Eight numeric fields hold r·0.25 + c, values exact in binary, followed by two text fields. Bloco
// is left empty on every record divisible by 7, so about one cell in seven of the last field is
// empty.
DataTable BigTable(int records) {
    std::vector<FieldDef> fields;
    for (int c = 0; c < 8; ++c)
        fields.push_back({"X" + std::to_string(c), FieldType::Numeric, 0});
    fields.push_back({"Trat", FieldType::Text, 30});
    fields.push_back({"Bloco", FieldType::Text, 30});
    DataTable t(fields);
    t.Reserve(records);
    for (int r = 0; r < records; ++r) {
        t.AppendRecord();
        for (int c = 0; c < 8; ++c)
            t.SetNumber(r, c, r * 0.25 + c);
        t.SetText(r, 8, "T" + std::to_string(r % 20));
        if (r % 7) t.SetText(r, 9, "B" + std::to_string(r % 4));
    }
    return t;
}

std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("quenda-bench-" + std::to_string(::getpid()) + ".fdt"))
        .string();
}

void BM_SaveTable(benchmark::State& state) {
    DataTable t = BigTable(static_cast<int>(state.range(0)));
    std::string path = TempPath();
    // Each iteration overwrites the same file, which is removed after the loop.
    for (auto _ : state)
        SaveTableFile(t, path);
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadTable(benchmark::State& state) {
    std::string path = TempPath();
    // The file to load is written once before the timed loop, by the same save routine the other
    // benchmark times.
    SaveTableFile(BigTable(static_cast<int>(state.range(0))), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTableFile(path));
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One iteration each, since one pass over a million records is long enough to time on its own.
BENCHMARK(BM_SaveTable)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadTable)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
