// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/descriptive/descriptive_commands.h"

#include "app/app_context.h"
#include "app/descriptive/descriptive_dialogs.h"
#include "app/descriptive/histogram_window.h"
#include "app/report/report_window.h"
#include "descriptive/typed_sample.h"

namespace quenda {

void RunEstatisticasDescritivasCommand(AppContext& ctx) {
    // These windows keep the designed editor font (Courier New, 13 pixels).
    TFormNotaRich* report = ctx.OpenAnalysisReportWindow(ReportFont::Designed);
    ctx.FormNotaRich().Limpa();
    auto& typing = ctx.Single<TForm_Est_Desc>();
    typing.Limpa();
    auto& chooser = ctx.Single<TDialogodeanal>();
    chooser.exec();
    if (chooser.Digitar()) {
        typing.exec();
        // Runs as soon as the typing dialog's exec returns, with whatever values its list holds at
        // that moment.
        AnalisaAmostraDigitada(ctx, typing.Valores());
    } else {
        auto& dialog = ctx.Single<TProcDesc>();
        // The dialog's first "Analisar" writes into the window opened above; each later run opens
        // another.
        dialog.SetFirstReportWindow(report);
        dialog.exec();
    }
}

void AnalisaAmostraDigitada(AppContext& ctx, const std::vector<std::string>& typed) {
    const auto result = AnalyzeTypedSample(typed, ctx.prompter());
    // With no result, nothing is written and no chart is shown.
    if (!result) return;
    ctx.FormNotaRich().AcrescentaTexto(RenderTypedSample(*result));
    ctx.TransfereRelatorio();
    // The chart opens modally, after the report has been moved out of staging.
    ctx.Single<TForm_est_Desc_graf>().Exec(TypedHistogramOf(*result));
}

} // namespace quenda
