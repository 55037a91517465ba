// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_handlers.h"

namespace quenda::cli {

int RunAnova(const nlohmann::json&, RunContext&) { throw BadInput("análise ainda não disponível"); }

} // namespace quenda::cli
