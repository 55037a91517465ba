// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "Comparações múltiplas (bootstrap)".
#pragma once

namespace quenda {

class AppContext;

// "Comparações múltiplas (bootstrap)"
void RunComparacoesMultiplasCommand(AppContext& ctx);

} // namespace quenda
