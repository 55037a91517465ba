// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inference/inference_commands.h"

#include "app/analysis_not_available.h"

namespace quenda {

void RunEstimacaoCommand(AppContext& ctx) {
    // The estimation dialogs are not built yet.
    ShowAnalysisNotAvailable(ctx);
}

void RunTestesHipotesesCommand(AppContext& ctx) {
    // The test dialogs are not built yet.
    ShowAnalysisNotAvailable(ctx);
}

} // namespace quenda
