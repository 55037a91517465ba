// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/anova_commands.h"

#include "app/app_context.h"
#include "app/report/report_window.h"

namespace quenda {

void RunAnavaCommand(AppContext& ctx) {
    // The shell's steps around the analysis: the main report window is
    // emptied and a new analysis report window opened (8 points).
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    // The model dialog and the rest of the sequence are not built yet: the
    // command stops here and the new window stays hidden.
}

} // namespace quenda
