// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "&Regressão linear" and "Se&leção de modelos".
#pragma once

namespace quenda {

class AppContext;

// "&Regressão linear"
void RunRegressaoLinearCommand(AppContext& ctx);
// "Se&leção de modelos"
void RunSelecaoModelosCommand(AppContext& ctx);

} // namespace quenda
