// SPDX-License-Identifier: GPL-3.0-or-later
//
// Descriptive statistics with every option on a column of 1,000,000 values,
// grouped and ungrouped, and the Shapiro-Wilk test at n = 5000.
#include "descriptive/descriptive.h"
#include "normality/shapiro_wilk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace quenda;

// Field 0 cycles 0 to 9, a numeric group with ten levels. Field 1 is drawn from a normal with mean
// 50 and SD 8 and rounded to two decimals, e.g. 49.8765 becomes 49.88; the fixed seed makes the
// column the same in every run.
DataTable MillionValues() {
    DataTable t({{"Bloco", FieldType::Numeric, 0}, {"Y", FieldType::Numeric, 0}});
    const int n = 1000000;
    t.Reserve(n);
    std::mt19937_64 gen(12345);
    std::normal_distribution<double> normal(50, 8);
    for (int r = 0; r < n; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, r % 10);
        t.SetNumber(r, 1, std::round(normal(gen) * 100) / 100);
    }
    return t;
}

DescriptiveOptions EveryOption() {
    DescriptiveOptions o;
    o.variables = {1};
    // Every optional section is switched on, so one pass measures the whole analysis of field 1.
    o.histogram = o.normality = o.percentiles = o.meanTests = o.frequencyTable = true;
    o.percentile = {PercentileMethod::WeightedNp, 100};
    // The mean test is against 50, the mean the values are drawn from.
    o.meanTest = {50, true, true, true, Alternative::TwoSided};
    o.frequency = {ClassRule::Scott, 0, true};
    return o;
}

void BM_DescriptiveEveryOption(benchmark::State& state) {
    // Static, so the million-record table is built once per process and never inside an iteration.
    static const DataTable table = MillionValues();
    const DescriptiveOptions o = EveryOption();
    ScriptedPrompter prompter;
    for (auto _ : state) {
        const DescriptiveResult r = RunDescriptive(table, o, prompter);
        std::string text = RenderDescriptive(r);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * table.RecordCount());
}
BENCHMARK(BM_DescriptiveEveryOption)->Unit(benchmark::kMillisecond);

void BM_DescriptiveByTenLevels(benchmark::State& state) {
    static const DataTable table = MillionValues();
    DescriptiveOptions o = EveryOption();
    // Same options, but the statistics are computed separately for each of the ten levels of field
    // 0.
    o.scope = SampleScope::ByVariable;
    o.groupField = 0;
    ScriptedPrompter prompter;
    for (auto _ : state) {
        const DescriptiveResult r = RunDescriptive(table, o, prompter);
        std::string text = RenderDescriptive(r);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * table.RecordCount());
}
BENCHMARK(BM_DescriptiveByTenLevels)->Unit(benchmark::kMillisecond);

void BM_ShapiroWilk5000(benchmark::State& state) {
    std::mt19937_64 gen(7);
    // Shape 60 and scale 1/6 give mean 10 and a mild right skew. The sample is sorted before
    // timing, so the loop measures the test alone.
    std::gamma_distribution<double> gamma(60, 1.0 / 6);
    std::vector<long double> x(5000);
    for (auto& v : x)
        v = gamma(gen);
    std::sort(x.begin(), x.end());
    for (auto _ : state) {
        const SwilkResult r = SwilkTest(x);
        benchmark::DoNotOptimize(r.pw);
    }
}
BENCHMARK(BM_ShapiroWilk5000)->Unit(benchmark::kMicrosecond);

} // namespace
