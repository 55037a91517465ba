// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the distribution functions that analyses call most: the
// studentized range (every Tukey and SNK comparison), F (every analysis of
// variance line), and the noncentral t (the t calculator).
#include "core/distributions.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenda;

// r means by v degrees of freedom, the grid of Tukey tables: r = 3 ... 100,
// v = 5 ... 1000.
void StudentizedRangeGrid(benchmark::internal::Benchmark* b) {
    for (int r : {3, 10, 30, 100})
        for (int v : {5, 20, 120, 1000})
            b->Args({r, v});
}

void BM_ProbAmplitudeEst(benchmark::State& state) {
    const long double r = static_cast<long double>(state.range(0));
    const long double v = static_cast<long double>(state.range(1));
    int fault = 0;
    // A q near the 95 % point, where Tukey tests evaluate it.
    const long double q = QuantilAmplitudeEst(fault, r, v, 0.95L);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProbAmplitudeEst(fault, r, v, q));
}
BENCHMARK(BM_ProbAmplitudeEst)->Apply(StudentizedRangeGrid);

void BM_QuantilAmplitudeEst(benchmark::State& state) {
    const long double r = static_cast<long double>(state.range(0));
    const long double v = static_cast<long double>(state.range(1));
    int fault = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuantilAmplitudeEst(fault, r, v, 0.95L));
        benchmark::DoNotOptimize(QuantilAmplitudeEst(fault, r, v, 0.99L));
    }
}
BENCHMARK(BM_QuantilAmplitudeEst)->Apply(StudentizedRangeGrid);

// (df1, df2, f x 1000)
void BM_ProbF(benchmark::State& state) {
    const int df1 = static_cast<int>(state.range(0));
    const int df2 = static_cast<int>(state.range(1));
    const long double f = static_cast<long double>(state.range(2)) / 1000.0L;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProbF(df1, df2, f));
}
BENCHMARK(BM_ProbF)
    ->Args({3, 20, 2500})
    ->Args({4, 60, 800})
    ->Args({12, 200, 1500})
    ->Args({1000, 1000000, 1100})
    ->Args({25000, 25000, 1010});

// (df1, df2, p x 10000)
void BM_QuantilF(benchmark::State& state) {
    const int df1 = static_cast<int>(state.range(0));
    const int df2 = static_cast<int>(state.range(1));
    const long double p = static_cast<long double>(state.range(2)) / 10000.0L;
    for (auto _ : state)
        benchmark::DoNotOptimize(QuantilF(df1, df2, p));
}
BENCHMARK(BM_QuantilF)
    ->Args({3, 20, 9500})
    ->Args({5, 60, 9900})
    ->Args({2, 3, 9990})
    ->Args({10, 1000, 500})
    ->Args({40, 2000, 9500});

// (delta x 10, df, t x 10)
void BM_ProbTNC(benchmark::State& state) {
    const long double delta = static_cast<long double>(state.range(0)) / 10.0L;
    const long double df = static_cast<long double>(state.range(1));
    const long double t = static_cast<long double>(state.range(2)) / 10.0L;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProbTNC(delta, df, t));
}
BENCHMARK(BM_ProbTNC)
    ->Args({10, 10, 20})
    ->Args({25, 30, 30})
    ->Args({-20, 5, -15})
    ->Args({100, 60, 110})
    ->Args({300, 20, 250});

} // namespace
