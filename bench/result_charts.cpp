// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the charts add to an analysis of variance: the residuals of the
// model (a projection on the lines' cells) and the chart model built from
// the result.
//
// BM_ChartDataBlocks: randomized blocks, 400 treatments in 4 blocks (1,600
// records and cells; 405 columns to project on), with and without the chart
// data, so the difference is the residuals' cost. BM_ChartDataFactorial: a
// 10 x 10 x 10 factorial with 100 replicates (100,000 records) whose model
// has every variable in one line, so each cell is fitted by its mean. The
// counters give the number of charts and the peak resident memory.
#include "charts_model/result_charts.h"
#include "anova/anova_run.h"
#include "core/prompter.h"
#include "data/data_table.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

namespace {

using namespace quenda;

DataTable Blocks() {
    DataTable t({{"BLOCO", FieldType::Numeric, 0},
                 {"TRAT", FieldType::Numeric, 0},
                 {"Y", FieldType::Numeric, 0}});
    std::mt19937_64 gen(7);
    std::normal_distribution<double> noise(0, 2);
    int r = 0;
    for (int b = 1; b <= 4; ++b)
        for (int trat = 1; trat <= 400; ++trat, ++r) {
            t.AppendRecord();
            t.SetNumber(r, 0, b);
            t.SetNumber(r, 1, trat);
            t.SetNumber(r, 2, 50 + b + 0.01 * trat + noise(gen));
        }
    return t;
}

DataTable Factorial() {
    DataTable t({{"A", FieldType::Numeric, 0},
                 {"B", FieldType::Numeric, 0},
                 {"C", FieldType::Numeric, 0},
                 {"Y", FieldType::Numeric, 0}});
    std::mt19937_64 gen(11);
    std::normal_distribution<double> noise(0, 3);
    int r = 0;
    for (int rep = 0; rep < 100; ++rep)
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b)
                for (int c = 1; c <= 10; ++c, ++r) {
                    t.AppendRecord();
                    t.SetNumber(r, 0, a);
                    t.SetNumber(r, 1, b);
                    t.SetNumber(r, 2, c);
                    t.SetNumber(r, 3, 100 + a + 0.5 * b * c + noise(gen));
                }
    return t;
}

void Measure(benchmark::State& state, const DataTable& table, AnovaOptions o) {
    o.chartData = state.range(0) != 0;
    size_t charts = 0;
    for (auto _ : state) {
        ScriptedPrompter quiet;
        const AnovaResult r = RunAnova(table, o, quiet);
        charts = AnovaCharts(r, '.').size();
        benchmark::DoNotOptimize(charts);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["charts"] = static_cast<double>(charts);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

AnovaOptions Options(std::vector<std::string> lines, const std::string& tested) {
    AnovaOptions o;
    for (auto& l : lines)
        o.lines.push_back({std::move(l), {}});
    for (auto& l : o.lines)
        if (l.text == tested) {
            LineOption tukey;
            tukey.procedure = Procedure::Tukey;
            l.options.push_back(tukey);
        }
    o.responses = {{"Y", {}}};
    return o;
}

void BM_ChartDataBlocks(benchmark::State& state) {
    static const DataTable table = Blocks();
    Measure(state, table, Options({"BLOCO", "TRAT"}, "BLOCO"));
}
BENCHMARK(BM_ChartDataBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChartDataFactorial(benchmark::State& state) {
    static const DataTable table = Factorial();
    Measure(state, table, Options({"A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"}, "A"));
}
BENCHMARK(BM_ChartDataFactorial)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
