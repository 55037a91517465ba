// SPDX-License-Identifier: GPL-3.0-or-later
//
// Desktop costs that must not grow with the data:
//   - appending one report line to a report window that already holds
//     0, 10 000 or 100 000 lines (the time per append should stay flat);
//   - painting the data grid scrolled to a random place of a table of
//     1 000 000 records by 10 fields (the model holds no copy and the view
//     asks only for the visible cells).
// Runs offscreen; no display is needed.
#include "app/data/data_grid.h"
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "core/prompter.h"
#include "core/random.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

quenda::ScriptedPrompter g_prompter;

// Each iteration: 100 report lines appended one by one, then the text is
// needed (RichEdit1() puts every gathered piece into the editor).
void BM_ReportAppend100Lines(benchmark::State& state) {
    quenda::TFormNotaRich window(g_prompter);
    if (state.range(1)) window.show();
    const std::string line =
        "trat                     4     145.876543         36.469136         20.470 0.0000\r\n";
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += line;
    for (int i = 0; i < state.range(0) / 1000; ++i)
        window.AcrescentaTexto(block);
    benchmark::DoNotOptimize(window.RichEdit1());
    QApplication::processEvents();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            window.AcrescentaTexto(line);
        benchmark::DoNotOptimize(window.RichEdit1());
    }
    state.counters["lines_before"] = static_cast<double>(state.range(0));
}
// Arguments: lines already in the report; whether the window is shown
// (analysis windows stay hidden while the analysis writes).
BENCHMARK(BM_ReportAppend100Lines)
    ->ArgsProduct({{0, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The transfer of a finished report: one piece of 100 000 lines.
void BM_ReportAppendWholeReport(benchmark::State& state) {
    const std::string line =
        "trat                     4     145.876543         36.469136         20.470 0.0000\r\n";
    std::string report;
    for (int i = 0; i < 100000; ++i)
        report += line;
    for (auto _ : state) {
        quenda::TFormNotaRich window(g_prompter);
        window.AcrescentaTexto(report);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReportAppendWholeReport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridPaintMillionRecords(benchmark::State& state) {
    std::vector<quenda::FieldDef> fields;
    for (int c = 0; c < 10; ++c)
        fields.push_back({"x" + std::to_string(c + 1), quenda::FieldType::Numeric, 0});
    quenda::DataTable table(fields);
    const int n = 1000000;
    table.Reserve(n);
    quenda::RandomGenerator rng(12345);
    for (int r = 0; r < n; ++r) {
        table.AppendRecord();
        for (int c = 0; c < 10; ++c)
            table.SetNumber(r, c, static_cast<double>(rng.NextReal()) * 1000.0);
    }
    quenda::TGraphForm form(g_prompter);
    form.OpenTable(std::move(table), QString());
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    QScrollBar* bar = form.Grid().verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(static_cast<int>(rng.NextInt(static_cast<std::uint32_t>(bar->maximum()))));
        benchmark::DoNotOptimize(form.Grid().viewport()->grab());
    }
}
BENCHMARK(BM_GridPaintMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
