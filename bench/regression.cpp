// SPDX-License-Identifier: GPL-3.0-or-later
//
// A regression with 20 terms on 1,000,000 records, and stepwise selection
// over 30 candidate terms on 100,000 records.
#include "regression/regression.h"
#include "core/prompter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace quenda;

// Fields x1 to x{terms} hold normal values with mean 100 and SD 5, and the last field is y. y is
// 10 plus 0.05 times every fourth predictor (x1, x5, x9, ...) plus unit normal noise, so the other
// predictors carry no signal.
DataTable Predictors(int records, int terms, unsigned seed) {
    std::vector<FieldDef> f;
    for (int j = 1; j <= terms; ++j)
        f.push_back({"x" + std::to_string(j)});
    f.push_back({"y"});
    DataTable t(f);
    t.Reserve(records);
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> normal(0, 1);
    for (int r = 0; r < records; ++r) {
        t.AppendRecord();
        double y = 10;
        for (int j = 0; j < terms; ++j) {
            const double x = 100 + 5 * normal(gen);
            t.SetNumber(r, j, x);
            if (j % 4 == 0) y += 0.05 * x;
        }
        // y sits at field index `terms`, after the predictors, which is how the responses below
        // name it.
        t.SetNumber(r, terms, y + normal(gen));
    }
    return t;
}

std::vector<std::string> Terms(int terms) {
    std::vector<std::string> v;
    for (int j = 1; j <= terms; ++j)
        v.push_back("x" + std::to_string(j));
    return v;
}

void BM_Regression20Terms1e6(benchmark::State& state) {
    // The table is built once per benchmark run, before timing.
    const DataTable t = Predictors(1000000, 20, 7);
    RegressionOptions o;
    o.terms = Terms(20);
    // With 20 predictors in fields 0 to 19, field 20 is y.
    o.responses = {20};
    ScriptedPrompter p;
    for (auto _ : state) {
        auto r = RunRegression(t, o, p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Regression20Terms1e6)->Unit(benchmark::kMillisecond);

void BM_Stepwise30Terms1e5(benchmark::State& state) {
    const DataTable t = Predictors(100000, 30, 11);
    ModelSelectionOptions o;
    o.terms = Terms(30);
    o.responses = {30};
    // Of the 30 candidates, 8 carry signal: x1, x5, ..., x29.
    o.method = SelectionMethod::Stepwise;
    ScriptedPrompter p;
    for (auto _ : state) {
        auto r = RunModelSelection(t, o, p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Stepwise30Terms1e5)->Unit(benchmark::kMillisecond);

} // namespace
