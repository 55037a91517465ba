// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "E&stimação" and "&Testes de hipóteses": intervals and tests.
#pragma once

namespace quenda {

class AppContext;

// "E&stimação"
void RunEstimacaoCommand(AppContext& ctx);
// "&Testes de hipóteses"
void RunTestesHipotesesCommand(AppContext& ctx);

} // namespace quenda
