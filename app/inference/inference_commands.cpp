// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inference/inference_commands.h"

#include "app/app_context.h"
#include "app/report/report_window.h"

namespace quenda {

void RunEstimacaoCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    // The estimation dialogs are not built yet: the command stops here.
}

void RunTestesHipotesesCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    // The test dialogs are not built yet: the command stops here.
}

} // namespace quenda
