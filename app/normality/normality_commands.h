// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: The "Shapiro &Wilk" submenu: the W test and its tools.
#pragma once

namespace quenda {

class AppContext;

// "&Aplicar a uma amostra"
void RunShapiroWilkAmostraCommand(AppContext& ctx);
// "&Calcular a(i)"
void RunShapiroWilkCoeficientesCommand(AppContext& ctx);
// "Calcular &probabilidade"
void RunShapiroWilkProbabilidadeCommand(AppContext& ctx);

} // namespace quenda
