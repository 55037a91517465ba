// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "&Planos experimentais": randomization plans.
#pragma once

namespace quenda {

class AppContext;

// "&Planos experimentais"
void RunPlanosExperimentaisCommand(AppContext& ctx);

} // namespace quenda
