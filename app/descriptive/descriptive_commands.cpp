// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/descriptive/descriptive_commands.h"

#include "app/app_context.h"
#include "app/report/report_window.h"

namespace quenda {

void RunEstatisticasDescritivasCommand(AppContext& ctx) {
    // These windows keep the designed editor font (Courier New, 13 pixels).
    ctx.OpenAnalysisReportWindow(ReportFont::Designed);
    ctx.FormNotaRich().Limpa();
    // The chooser "Escolha a forma que vai utilizar" and the dialogs are not
    // built yet: the command stops here.
}

} // namespace quenda
