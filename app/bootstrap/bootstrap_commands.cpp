// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bootstrap/bootstrap_commands.h"

#include "app/analysis_not_available.h"

namespace quenda {

void RunComparacoesMultiplasCommand(AppContext& ctx) {
    // The bootstrap window is not built yet.
    ShowAnalysisNotAvailable(ctx);
}

} // namespace quenda
