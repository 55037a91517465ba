// SPDX-License-Identifier: GPL-3.0-or-later
//
// The analysis of variance of a large unbalanced factorial by least squares,
// through the same path as `quenda-cli run`.
//
// A 4 x 5 x 5 factorial with 10,000 replicates per cell, 1,000,000 records,
// of which 1 % (drawn at random) have lost their response: lines A, B, C,
// A*B, A*C, B*C, A*B*C, sequential and type III sums of squares. The fit
// works on the 100 cells, so time and memory follow the pass over the
// records. The counters report the peak resident memory of the process.
#include "cli/run_anova.h"

#include "data/data_table.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <sstream>
#include <sys/resource.h>

namespace {

const quenda::DataTable& LostPlots() {
    static const quenda::DataTable table = [] {
        quenda::DataTable t({{"A", quenda::FieldType::Numeric, 0},
                             {"B", quenda::FieldType::Numeric, 0},
                             {"C", quenda::FieldType::Numeric, 0},
                             {"Y", quenda::FieldType::Numeric, 0}});
        constexpr int kReps = 10000;
        t.Reserve(4 * 5 * 5 * kReps);
        std::mt19937_64 gen(2026);
        std::normal_distribution<double> noise(0, 3);
        std::uniform_real_distribution<double> lose(0, 1);
        int r = 0;
        for (int rep = 0; rep < kReps; ++rep)
            for (int a = 1; a <= 4; ++a)
                for (int b = 1; b <= 5; ++b)
                    for (int c = 1; c <= 5; ++c, ++r) {
                        t.AppendRecord();
                        t.SetNumber(r, 0, a);
                        t.SetNumber(r, 1, b);
                        t.SetNumber(r, 2, c);
                        if (lose(gen) >= 0.01)
                            t.SetNumber(r, 3, 500 + 0.5 * a + 0.3 * b + 0.1 * a * c + noise(gen));
                    }
        return t;
    }();
    return table;
}

void RunSums(benchmark::State& state, const char* sums, bool testsOfMeans = false) {
    const quenda::DataTable& table = LostPlots();
    nlohmann::json spec = nlohmann::json::parse(R"({"analysis": "anova", "data": "perdas.fdt",
        "model": ["A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"],
        "responses": [{"name": "Y"}]})");
    // Tests on the least-squares means: Tukey-Kramer on B, the split of A*B.
    if (testsOfMeans)
        spec["options"] = nlohmann::json::parse(R"([{"line": "B", "procedure": "tukey"},
            {"line": "A*B", "procedure": "tukey", "split": "B"}])");
    spec["sums_of_squares"] = sums;
    for (auto _ : state) {
        std::ostringstream out, err;
        quenda::cli::RunContext ctx{".", '.', out, err};
        const int rc = quenda::cli::RunAnovaOnTable(spec, table, "perdas.fdt", ctx);
        if (rc != 0 || out.str().find("mínimos quadrados") == std::string::npos)
            state.SkipWithError("the analysis failed or was not fitted by least squares");
        benchmark::DoNotOptimize(out.str().size());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["observations"] = table.RecordCount();
}

void BM_LostPlotsSequential(benchmark::State& state) {
    RunSums(state, "sequential");
}
BENCHMARK(BM_LostPlotsSequential)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LostPlotsTypeIII(benchmark::State& state) {
    RunSums(state, "type3");
}
BENCHMARK(BM_LostPlotsTypeIII)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LostPlotsAdjustedMeans(benchmark::State& state) {
    RunSums(state, "sequential", true);
}
BENCHMARK(BM_LostPlotsAdjustedMeans)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
