// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bootstrap/bootstrap_commands.h"

#include "app/app_context.h"
#include "app/bootstrap/mcp_main.h"
#include "app/data/data_window.h"

namespace quenda {

void RunComparacoesMultiplasCommand(AppContext& ctx) {
    ctx.Single<TMCPMain>().exec();
    // The shell closes the current data table afterwards, asking first when
    // it has unsaved changes.
    ctx.GraphForm().CloseTableWithPrompt();
}

} // namespace quenda
