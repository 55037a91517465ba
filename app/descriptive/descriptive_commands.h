// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "&Estatísticas descritivas": descriptive statistics.
#pragma once

namespace quenda {

class AppContext;

// "&Estatísticas descritivas"
void RunEstatisticasDescritivasCommand(AppContext& ctx);

} // namespace quenda
