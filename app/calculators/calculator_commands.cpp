// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculators/calculator_commands.h"

#include "app/app_context.h"
#include "app/calculators/calculator_dialogs.h"
#include "app/report/report_window.h"

namespace quenda {

void RunCalculoProbabilidadeCommand(AppContext& ctx) {
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    // The chooser's "Ok" empties FormNotaRich, writes the title line and
    // shows the chosen calculator.
    ctx.Single<TForm_Calc_Prb>().exec();
}

} // namespace quenda
