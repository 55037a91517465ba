// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kernel/kernel_commands.h"

#include "app/app_context.h"

namespace quenda {

void RunEstimadorKernelCommand(AppContext& ctx) {
    // The estimator's first dialog is not built yet. Its report goes into
    // the editor window ctx.Relat().
    (void)ctx;
}

} // namespace quenda
