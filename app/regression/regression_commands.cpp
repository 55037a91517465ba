// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/regression/regression_commands.h"

#include "app/analysis_not_available.h"

namespace quenda {

void RunRegressaoLinearCommand(AppContext& ctx) {
    // The regression fit is not built yet.
    ShowAnalysisNotAvailable(ctx);
}

void RunSelecaoModelosCommand(AppContext& ctx) {
    // Model selection is not built yet.
    ShowAnalysisNotAvailable(ctx);
}

} // namespace quenda
