// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <ostream>

namespace quenda::cli {

int Dist(const std::vector<std::string>&, bool, std::istream&, std::ostream&, std::ostream& err) {
    err << "quenda-cli dist: ainda não disponível\n";
    return 2;
}

} // namespace quenda::cli
