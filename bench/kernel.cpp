// SPDX-License-Identifier: GPL-3.0-or-later
//
// Kernel density estimation of 1,000,000 values at 300 points, each kernel,
// with the default rule h2 and the widest rule h3 (sort included).
#include "kernel/kernel_density.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace quenda;

const std::vector<long double>& MillionValues() {
    static const std::vector<long double> v = [] {
        std::vector<long double> x(1000000);
        std::mt19937_64 gen(12345);
        std::normal_distribution<double> normal(50, 8);
        for (auto& e : x)
            e = normal(gen);
        return x;
    }();
    return v;
}

void BM_KernelMillionBy300(benchmark::State& state) {
    const auto& x = MillionValues();
    KernelOptions o;
    o.kernel = static_cast<KernelKind>(state.range(0));
    o.rule = static_cast<BandwidthRule>(state.range(1));
    o.points = 300;
    ScriptedPrompter prompter;
    for (auto _ : state) {
        auto r = RunKernelDensity(x, o, prompter);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_KernelMillionBy300)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {2, 3}})
    ->ArgNames({"kernel", "rule"})
    ->Unit(benchmark::kMillisecond);

} // namespace
