// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "&Anava": the analysis of variance.
#pragma once

namespace quenda {

class AppContext;

// "&Anava"
void RunAnavaCommand(AppContext& ctx);

} // namespace quenda
