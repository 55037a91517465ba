// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli: the analyses without a screen.
//
// Each subcommand is a function taking its parsed arguments and the output
// streams, returning the process exit status (0 success, 1 failure of the
// analysis, 2 bad usage or bad input). Tests call these in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quenda::cli {

// Entry point used by main(): parses argv and dispatches.
int Main(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

// quenda-cli table show FILE
int TableShow(const std::string& path, std::ostream& out, std::ostream& err);

// quenda-cli table convert IN OUT
int TableConvert(const std::string& in, const std::string& out, std::ostream& outStream,
                 std::ostream& err);

// quenda-cli dist NAME ARGS... / dist --batch
int Dist(const std::vector<std::string>& args, bool batch, std::istream& in, std::ostream& out,
         std::ostream& err);

// quenda-cli run ANALYSIS.json [--decimal-separator C]
int Run(const std::string& jsonPath, char decimalSeparator, std::ostream& out, std::ostream& err);

} // namespace quenda::cli
