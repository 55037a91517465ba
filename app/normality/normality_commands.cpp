// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/normality/normality_commands.h"

#include "app/app_context.h"

namespace quenda {

void RunShapiroWilkAmostraCommand(AppContext& ctx) {
    (void)ctx; // not built yet
}

void RunShapiroWilkCoeficientesCommand(AppContext& ctx) {
    (void)ctx; // not built yet
}

void RunShapiroWilkProbabilidadeCommand(AppContext& ctx) {
    (void)ctx; // not built yet
}

} // namespace quenda
