// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bootstrap/bootstrap_commands.h"

#include "app/app_context.h"
#include "app/data/graph_form.h"

namespace quenda {

void RunComparacoesMultiplasCommand(AppContext& ctx) {
    // The bootstrap window is not built yet. After it the shell closes the
    // current data table, asking first when it has unsaved changes.
    ctx.GraphForm().CloseTableWithPrompt();
}

} // namespace quenda
