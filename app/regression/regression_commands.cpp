// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/regression/regression_commands.h"

#include "app/app_context.h"
#include "app/data/graph_form.h"

namespace quenda {

void RunRegressaoLinearCommand(AppContext& ctx) {
    // The regression fit is not built yet. After it the shell closes the
    // current data table, asking first when it has unsaved changes.
    ctx.GraphForm().CloseTableWithPrompt();
}

void RunSelecaoModelosCommand(AppContext& ctx) {
    // Model selection is not built yet. After it the shell closes the
    // current data table, asking first when it has unsaved changes.
    ctx.GraphForm().CloseTableWithPrompt();
}

} // namespace quenda
