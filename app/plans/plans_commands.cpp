// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plans_commands.h"

#include "app/analysis_not_available.h"

namespace quenda {

void RunPlanosExperimentaisCommand(AppContext& ctx) {
    // The plan dialogs are not built yet. When they are, the command empties
    // the staging window, opens a new analysis report window
    // (ctx.OpenAnalysisReportWindow), closes the current data table after a
    // finished plan (ctx.GraphForm().CloseTableWithPrompt()) and ends with
    // ctx.TransfereRelatorio().
    ShowAnalysisNotAvailable(ctx);
}

} // namespace quenda
