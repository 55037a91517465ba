// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/normality/normality_commands.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/normality/sw01_dialog.h"
#include "app/report/report_window.h"
#include "normality/swilk_tools.h"

namespace quenda {

void RunShapiroWilkAmostraCommand(AppContext& ctx) {
    // The dialog opens a table and lists its fields as it is shown; cancelling it ends the command
    // before any test is run.
    TSW01& dialog = ctx.Single<TSW01>();
    if (dialog.exec() != QDialog::Accepted) return;
    const DataTable* table = ctx.GraphForm().Table1();
    SwilkSampleResult result;
    // Without an open table the default-constructed result is rendered instead; either way the
    // table is closed afterwards with a prompt.
    if (table) result = RunSwilkSample(*table, {dialog.Selecionados()}, ctx.prompter());
    MostraRelatorioModal(ctx.FormNotaRich(), RenderSwilkSample(result));
    ctx.GraphForm().CloseTableWithPrompt();
}

void RunShapiroWilkCoeficientesCommand(AppContext& ctx) {
    // The report window appears only when the command yields text; otherwise nothing is shown.
    if (auto text = SwilkCoefficientsCommand(ctx.prompter()))
        MostraRelatorioModal(ctx.FormNotaRich(), *text);
}

void RunShapiroWilkProbabilidadeCommand(AppContext& ctx) {
    if (auto text = SwilkProbabilityCommand(ctx.prompter()))
        MostraRelatorioModal(ctx.FormNotaRich(), *text);
}

} // namespace quenda
