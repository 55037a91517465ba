// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "&Cálculo de probabilidade": the probability calculators.
#pragma once

namespace quenda {

class AppContext;

// "&Cálculo de probabilidade"
void RunCalculoProbabilidadeCommand(AppContext& ctx);

} // namespace quenda
