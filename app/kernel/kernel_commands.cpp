// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kernel/kernel_commands.h"

#include "app/analysis_not_available.h"

namespace quenda {

void RunEstimadorKernelCommand(AppContext& ctx) {
    // The estimator's first dialog is not built yet. Its report will go into
    // the editor window ctx.Relat().
    ShowAnalysisNotAvailable(ctx);
}

} // namespace quenda
