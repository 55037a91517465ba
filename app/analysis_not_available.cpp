// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/analysis_not_available.h"

#include "app/app_context.h"

namespace quenda {

// Goes through the context's prompter, so the message's kind and its single Ok button are chosen
// here and nowhere else.
void ShowAnalysisNotAvailable(AppContext& ctx) {
    ctx.prompter().Message("Esta análise ainda não está disponível nesta versão.",
                           MessageKind::Information, Buttons::Ok);
}

} // namespace quenda
