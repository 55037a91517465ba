// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plans_commands.h"

#include "app/app_context.h"
#include "app/data/graph_form.h"
#include "app/report/report_window.h"

namespace quenda {

void RunPlanosExperimentaisCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    // The plan dialogs are not built yet: the command stops here. When they
    // are, a finished plan closes the current data table
    // (ctx.GraphForm().CloseTableWithPrompt()) and ends with
    // ctx.TransfereRelatorio().
}

} // namespace quenda
