// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inference/inference_commands.h"

#include "app/app_context.h"
#include "app/inference/inference_dialogs.h"
#include "app/report/report_window.h"

#include <QRadioButton>

namespace quenda {

// Clears the staged text and opens the analysis report window before any dialog. Cancelling a
// chooser leaves that window open.
void RunEstimacaoCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    auto& escolha = ctx.Single<TForm_Est_Par1>();
    if (escolha.exec() != QDialog::Accepted) return;
    if (escolha.Rd_Arq->isChecked()) {
        auto& arquivo = ctx.Single<TForm_Est_Par4>();
        if (arquivo.exec() != QDialog::Accepted) return;
        // The dialog is accepted only through Ok, which refuses a level outside (0, 1).
        EstimaDoArquivo(ctx, arquivo.Rd_difmed->isChecked(), arquivo.Alpha());
        return;
    }
    auto& caixas = ctx.Single<TForm_est_par2>();
    // Set before exec, because the dialog's showEvent reads the parameter to pick its boxes.
    caixas.SetParametro(escolha.Parametro());
    caixas.exec();
}

void RunTestesHipotesesCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    auto& escolha = ctx.Single<TForm_Teste_Hipo1>();
    if (escolha.exec() != QDialog::Accepted) return;
    auto& caixas = ctx.Single<TForm_Teste_Hipo2>();
    // As in estimation, the parameter must be set before exec, since showEvent builds the boxes
    // from it.
    caixas.SetParametro(escolha.Parametro());
    caixas.exec();
}

} // namespace quenda
