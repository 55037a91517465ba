// SPDX-License-Identifier: GPL-3.0-or-later
//
// The intervals of the table flows on 1,000,000 records x 5 columns: the six
// intervals of every column, and the difference of means between the two
// levels of a class column.
#include "inference/inference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace quenda;

// Field 0 alternates "A" and "B" by record, two classes of 500,000 records. Fields 1 to 5 are
// independent normal values with mean 50 and SD 8, rounded to two decimals, from a fixed seed.
DataTable MillionRecords() {
    DataTable t({{"Trat", FieldType::Text, 2},
                 {"Y1", FieldType::Numeric, 0},
                 {"Y2", FieldType::Numeric, 0},
                 {"Y3", FieldType::Numeric, 0},
                 {"Y4", FieldType::Numeric, 0},
                 {"Y5", FieldType::Numeric, 0}});
    const int n = 1000000;
    t.Reserve(n);
    std::mt19937_64 gen(2024);
    std::normal_distribution<double> normal(50, 8);
    for (int r = 0; r < n; ++r) {
        t.AppendRecord();
        t.SetText(r, 0, r % 2 == 0 ? "A" : "B");
        for (int c = 1; c <= 5; ++c)
            t.SetNumber(r, c, std::round(normal(gen) * 100) / 100);
    }
    return t;
}

// Built on the first call and shared by both benchmarks, so table construction stays out of every
// timing.
const DataTable& Table() {
    static const DataTable t = MillionRecords();
    return t;
}

void BM_SixIntervalsFiveColumns(benchmark::State& state) {
    ColumnEstimationOptions o;
    // Other options keep their defaults; each iteration computes and renders the intervals of the
    // five numeric fields.
    o.variables = {1, 2, 3, 4, 5};
    ScriptedPrompter prompter;
    for (auto _ : state) {
        auto r = RunColumnEstimation(Table(), o, prompter);
        benchmark::DoNotOptimize(RenderColumnEstimation(r));
    }
}
BENCHMARK(BM_SixIntervalsFiveColumns)->Unit(benchmark::kMillisecond);

void BM_MeanDifferenceFiveColumns(benchmark::State& state) {
    ColumnEstimationOptions o;
    // Class field 0 splits every column into its two levels, whose means are compared; rendering
    // is timed with the computation.
    o.meanDifference = true;
    o.classField = 0;
    o.variables = {1, 2, 3, 4, 5};
    ScriptedPrompter prompter;
    for (auto _ : state) {
        auto r = RunColumnEstimation(Table(), o, prompter);
        benchmark::DoNotOptimize(RenderColumnEstimation(r));
    }
}
BENCHMARK(BM_MeanDifferenceFiveColumns)->Unit(benchmark::kMillisecond);

} // namespace
