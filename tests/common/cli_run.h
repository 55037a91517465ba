// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs `quenda-cli run` in-process on a JSON text written into a test's
// temporary folder, so data files named in the JSON resolve beside it.
#pragma once

#include "cli/commands.h"
#include "common/temp_dir.h"

#include <fstream>
#include <sstream>
#include <string>

namespace quenda::testing_util {

struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun RunJsonInFolder(const TempDir& dir, const std::string& json, char decimalSeparator,
                              const std::string& fileName) {
    const std::string path = dir.File(fileName);
    std::ofstream(path, std::ios::binary) << json;
    std::ostringstream out, err;
    const int status = cli::Run(path, decimalSeparator, out, err);
    return {status, out.str(), err.str()};
}

} // namespace quenda::testing_util
