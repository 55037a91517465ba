// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculators/calculator_commands.h"

#include "app/app_context.h"
#include "app/report/report_window.h"

namespace quenda {

void RunCalculoProbabilidadeCommand(AppContext& ctx) {
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    // The calculator chooser is not built yet (it empties FormNotaRich
    // itself): the command stops here.
}

} // namespace quenda
