// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main menu's entry: "Estimador kernel de &densidades": kernel density estimation.
#pragma once

namespace quenda {

class AppContext;

// "Estimador kernel de &densidades"
void RunEstimadorKernelCommand(AppContext& ctx);

} // namespace quenda
