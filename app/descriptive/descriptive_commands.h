// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "&Estatísticas descritivas": descriptive statistics
// of the columns of a data table or of a typed sample.
#pragma once

#include <string>
#include <vector>

namespace quenda {

class AppContext;

// "&Estatísticas descritivas": a new analysis report window, the chooser,
// then the typing dialog and its analysis or the descriptive-statistics dialog.
void RunEstatisticasDescritivasCommand(AppContext& ctx);

// The analysis of a typed sample: the report into the command's analysis
// report window, then the chart.
void AnalisaAmostraDigitada(AppContext& ctx, const std::vector<std::string>& typed);

} // namespace quenda
