// SPDX-License-Identifier: GPL-3.0-or-later
//
// The analysis of variance of a large balanced three-factor factorial,
// through the same path as `quenda-cli run` (JSON options, run, report).
//
// 10 x 10 x 10 cells with 1000 replicates: 1,000,000 observations, lines
// A, B, C, A*B, A*C, B*C, A*B*C, a Tukey test on A and a Scott-Knott test on
// B. The second benchmark adds the split analysis of A*B (B within each
// level of A) with Tukey and a regression on the ten levels of C. The
// counters report the peak resident memory of the process and the size of
// the report.
#include "cli/run_anova.h"

#include "data/data_table.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <sstream>
#include <sys/resource.h>

namespace {

const quenda::DataTable& Factorial() {
    static const quenda::DataTable table = [] {
        quenda::DataTable t({{"A", quenda::FieldType::Numeric, 0},
                             {"B", quenda::FieldType::Numeric, 0},
                             {"C", quenda::FieldType::Numeric, 0},
                             {"Y", quenda::FieldType::Numeric, 0}});
        constexpr int kLevels = 10, kReps = 1000;
        t.Reserve(kLevels * kLevels * kLevels * kReps);
        std::mt19937_64 gen(12345);
        std::normal_distribution<double> noise(0, 3);
        int r = 0;
        // Records in a shuffled-looking order: replicate outermost.
        for (int rep = 0; rep < kReps; ++rep)
            for (int a = 1; a <= kLevels; ++a)
                for (int b = 1; b <= kLevels; ++b)
                    for (int c = 1; c <= kLevels; ++c, ++r) {
                        t.AppendRecord();
                        t.SetNumber(r, 0, a);
                        t.SetNumber(r, 1, b);
                        t.SetNumber(r, 2, c);
                        t.SetNumber(r, 3, 1000 + 0.5 * a + 0.3 * b + 0.1 * a * c + noise(gen));
                    }
        return t;
    }();
    return table;
}

void RunSpec(benchmark::State& state, const nlohmann::json& spec) {
    const quenda::DataTable& table = Factorial();
    size_t reportSize = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        quenda::cli::RunContext ctx{".", '.', out, err};
        const int rc = quenda::cli::RunAnovaOnTable(spec, table, "fatorial.fdt", ctx);
        if (rc != 0) state.SkipWithError("the analysis failed");
        reportSize = out.str().size();
        benchmark::DoNotOptimize(reportSize);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["observations"] = table.RecordCount();
    state.counters["report_bytes"] = static_cast<double>(reportSize);
}
void BM_ThreeFactorFactorial(benchmark::State& state) {
    RunSpec(state, nlohmann::json::parse(R"({"analysis": "anova", "data": "fatorial.fdt",
        "model": ["A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"],
        "options": [{"line": "A", "procedure": "tukey", "alpha": 0.05},
                    {"line": "B", "procedure": "scott-knott", "alpha": 0.05}],
        "responses": [{"name": "Y"}]})"));
}
BENCHMARK(BM_ThreeFactorFactorial)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SplitAndRegression(benchmark::State& state) {
    RunSpec(state, nlohmann::json::parse(R"j({"analysis": "anova", "data": "fatorial.fdt",
        "model": ["A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"],
        "options": [{"line": "A", "procedure": "tukey", "alpha": 0.05},
                    {"line": "B", "procedure": "scott-knott", "alpha": 0.05},
                    {"line": "C", "procedure": "regression", "terms": ["X", "X^2", "X^3"]},
                    {"line": "A*B", "procedure": "tukey", "split": "B", "alpha": 0.05}],
        "responses": [{"name": "Y"}]})j"));
}
BENCHMARK(BM_SplitAndRegression)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
