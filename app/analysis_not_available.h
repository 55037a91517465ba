// SPDX-License-Identifier: GPL-3.0-or-later
//
// The menu item of an analysis that this version does not have yet.
#pragma once

namespace quenda {

class AppContext;

// Says "Esta análise ainda não está disponível nesta versão." and touches
// nothing else: no report window is opened, the staging text stays, the data
// table stays open.
void ShowAnalysisNotAvailable(AppContext& ctx);

} // namespace quenda
