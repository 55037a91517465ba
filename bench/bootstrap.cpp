// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bootstrap comparisons with B = 2000: 20 treatments x 50 records and
// 10 treatments x 10,000 records, for each procedure.
#include "bootstrap/bootstrap.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace quenda;

// Builds k treatments named "t0" to "t{k-1}" with n records each, in treatment order. The response
// is 10 + 0.1·i plus a standard normal draw from a generator seeded with 1, so every run sees the
// same table; e.g. k = 20 and n = 50 give 1,000 records whose treatment means rise by 1.9 from
// first to last.
DataTable Layout(int k, int n) {
    DataTable t({{"T", FieldType::Text, 30}, {"Y", FieldType::Numeric, 0}});
    t.Reserve(k * n);
    std::mt19937 gen(1);
    std::normal_distribution<double> z(0, 1);
    int rec = 0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < n; ++j) {
            t.AppendRecord();
            t.SetText(rec, 0, "t" + std::to_string(i));
            t.SetNumber(rec, 1, 10 + 0.1 * i + z(gen));
            ++rec;
        }
    return t;
}

void Run(benchmark::State& state, BootstrapProcedure p) {
    // range(0) is the number of treatments and range(1) the records per treatment, as the Args
    // pairs below give them. The table is built once, outside the timed loop.
    const DataTable t = Layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    BootstrapOptions o;
    o.classField = 0;
    o.responseField = 1;
    o.procedure = p;
    // "t0" is the first treatment Layout makes, so the Control procedure always finds its control;
    // resamples and alpha keep the BootstrapOptions defaults.
    o.control = "t0";
    o.seed = 1;
    ScriptedPrompter prompter;
    // RunBootstrap reseeds from o.seed on every call, so each iteration draws the same resamples.
    for (auto _ : state)
        benchmark::DoNotOptimize(RunBootstrap(t, o, prompter));
}

// Each wrapper fixes one procedure and is registered below with both table shapes.
void Tukey(benchmark::State& s) {
    Run(s, BootstrapProcedure::Tukey);
}
void Snk(benchmark::State& s) {
    Run(s, BootstrapProcedure::Snk);
}
void Control(benchmark::State& s) {
    Run(s, BootstrapProcedure::Control);
}
void ScottKnott(benchmark::State& s) {
    Run(s, BootstrapProcedure::ScottKnott);
}

} // namespace

BENCHMARK(Tukey)->Args({20, 50})->Args({10, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(Snk)->Args({20, 50})->Args({10, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(Control)->Args({20, 50})->Args({10, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(ScottKnott)->Args({20, 50})->Args({10, 10000})->Unit(benchmark::kMillisecond);
