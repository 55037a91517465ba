// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kernel/kernel_commands.h"

#include "app/app_context.h"
#include "app/kernel/kernel_windows.h"

namespace quenda {

// Runs the kernel window modally; it drives table choice, estimation and report.
void RunEstimadorKernelCommand(AppContext& ctx) {
    ctx.Single<TKern_form1>().exec();
}

} // namespace quenda
