// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/anova_commands.h"

#include "anova/anova_run.h"
#include "app/anova/anova_dialogs.h"
#include "app/app_context.h"
#include "app/charts/result_charts_window.h"
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "app/script/analysis_scripts.h"

#include <QApplication>

namespace quenda {

namespace {

std::vector<FieldInfo> FieldsOf(const TGraphForm& graph) {
    std::vector<FieldInfo> fields;
    if (const DataTable* t = graph.Table1())
        for (int c = 0; c < t->FieldCount(); ++c)
            fields.push_back({t->Field(c).name, t->Field(c).IsText()});
    return fields;
}

// Restores the cursor however the run ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void RunAnavaCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    TFormNotaRich* report = ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    TGraphForm& graph = ctx.GraphForm();

    // 1. The model; "Fim" writes the analysed file's name into the report.
    TForm_modelo& modelDialog = ctx.Single<TForm_modelo>();
    std::string fileText;
    modelDialog.Exec(fileText);
    if (!fileText.empty()) report->AcrescentaTexto(fileText);
    const ModelDialog& model = modelDialog.Logic();
    if (model.tem_erro || !model.press_fim) return;
    const std::vector<std::string> lines(model.LB_Anova.begin(),
                                         model.LB_Anova.end() - 1); // without "Fim"

    // 2. The options of each line.
    std::vector<std::string> fieldNames;
    for (const auto& f : FieldsOf(graph))
        fieldNames.push_back(f.name);
    TForm_Anova1& optionsDialog = ctx.Single<TForm_Anova1>();
    optionsDialog.Exec(lines, fieldNames, model.num_erros);

    // 3. The regression terms of the options that ask for a regression on levels.
    AskRegressionTerms(optionsDialog.Logic().lines, ctx.Single<TForm_Reg_OP_Fv>());

    // 4. The response variables and 5. their transformations.
    TForm_VarToAnal& responsesDialog = ctx.Single<TForm_VarToAnal>();
    responsesDialog.Exec(FieldsOf(graph), lines);
    if (responsesDialog.Logic().tem_erro) return;
    TForm_Sel_Transf& transformDialog = ctx.Single<TForm_Sel_Transf>();
    auto chosenOptions = [&] {
        AnovaOptions options;
        options.fileName = model.fileName;
        options.lines = optionsDialog.Logic().lines;
        options.responses = transformDialog.Logic().responses;
        options.decimalSeparator = ctx.DecimalSeparator();
        options.sumsOfSquares = modelDialog.SumsChoice();
        return options;
    };
    AnovaScriptSession script(ctx);
    transformDialog.SetCopyScript([&] { script.Copy(chosenOptions()); });
    transformDialog.Exec(responsesDialog.Logic().LB_VToA);
    transformDialog.SetCopyScript({});
    const AnovaOptions options = chosenOptions();

    // 6. The run, on the current table; the contrasts are typed as it goes
    // and kept for the script. The chart data (residuals, cell means) is
    // only for the "Gráficos" window, never part of the script.
    AnovaOptions runOptions = options;
    runOptions.chartData = true;
    if (const DataTable* table = graph.Table1()) {
        WaitCursor wait;
        DialogContrasts dialogContrasts(ctx.Single<TCont>());
        script::RecordingContrastSource contrasts(dialogContrasts);
        const AnovaResult result = RunAnova(*table, runOptions, ctx.prompter(), &contrasts);
        report->AcrescentaTexto(RenderAnova(result, options.decimalSeparator));
        if (!result.abandoned) script.Finish(*report, options, contrasts.Typed());
        SetReportCharts(*report, ctx.prompter(), AnovaCharts(result, options.decimalSeparator));
    }
    report->Mostra();
}

} // namespace quenda
