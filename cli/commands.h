// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli: the analyses without a screen.
//
// Each subcommand is a function taking its parsed arguments and the output
// streams, returning the process exit status (0 success, 1 failure of the
// analysis, 2 bad usage or bad input). Tests call these in-process.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quenda::cli {

// Entry point used by main(): parses argv and dispatches.
int Main(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

// Runs a subcommand and returns its exit status. An error nobody expected
// (anything thrown out of it) ends it with status 1 and "quenda-cli: Erro
// inesperado: ..." on `err`, never with an abort.
int GuardCommand(const std::function<int()>& command, std::ostream& err);

// quenda-cli table show FILE
int TableShow(const std::string& path, std::ostream& out, std::ostream& err);

// quenda-cli table convert IN OUT
int TableConvert(const std::string& in, const std::string& out, std::ostream& outStream,
                 std::ostream& err);

// quenda-cli dist NAME ARGS... / dist --batch
int Dist(const std::vector<std::string>& args, bool batch, std::istream& in, std::ostream& out,
         std::ostream& err);

// What `run` writes: the report text, or the result as JSON (cli/result_json.h).
enum class OutputFormat { Text, Json };

// quenda-cli run ANALYSIS.json [--decimal-separator C] [--format text|json]
int Run(const std::string& jsonPath, char decimalSeparator, std::ostream& out, std::ostream& err,
        OutputFormat format = OutputFormat::Text);

} // namespace quenda::cli
