// SPDX-License-Identifier: GPL-3.0-or-later
//
// Drawing and printing the largest experimental plans (100000 plots).
#include "core/prompter.h"
#include "plans/experimental_plans.h"

#include <benchmark/benchmark.h>

namespace quenda {
namespace {

// 100 x 10 whole-plot combinations with a 10-level subplot factor in 10 blocks give 100 x 10 x 10
// x 10 = 100,000 plots.
PlanOptions SplitPlotBlocks() {
    PlanOptions o;
    o.design = PlanDesign::RandomizedBlocks;
    o.replicates = 10;
    o.wholePlotFactors = {{"A", 100}, {"B", 10}};
    o.subplotFactors = {{"C", 10}};
    o.seed = 1;
    return o;
}

PlanOptions LargeLattice() {
    PlanOptions o;
    o.design = PlanDesign::Lattice;
    o.replicates = 2;
    // 223 x 223 plots per replicate, twice, gives 99,458; the fixed seed draws the same plan on
    // every iteration.
    o.blocks = o.blockSize = 223; // a prime: GF(223), 99458 plots
    o.seed = 1;
    return o;
}

void BM_DrawPlan(benchmark::State& state, PlanOptions (*make)()) {
    const PlanOptions o = make();
    ScriptedPrompter prompter;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunPlan(o, prompter));
}

void BM_FieldBook(benchmark::State& state, PlanOptions (*make)()) {
    ScriptedPrompter prompter;
    // The plan is drawn once outside the loop, so only rendering the field book is timed.
    const PlanResult plan = RunPlan(make(), prompter);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderFieldBook(plan, "plano.fdt"));
}

BENCHMARK_CAPTURE(BM_DrawPlan, split_plot_blocks_100000, SplitPlotBlocks)
    ->Unit(benchmark::kMillisecond);
// The lattice is only drawn here; its field book is not timed.
BENCHMARK_CAPTURE(BM_DrawPlan, lattice_223x223_r2, LargeLattice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FieldBook, split_plot_blocks_100000, SplitPlotBlocks)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quenda
