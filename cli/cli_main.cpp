// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include "core/command_guard.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <sstream>

namespace quenda::cli {

namespace {
int Dispatch(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
} // namespace

int Main(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    const int status = Dispatch(argc, argv, in, out, err);
    // Output that did not reach its destination (a full disk) is a failure,
    // not a success with a truncated report.
    out.flush();
    if (!out) {
        err << "quenda-cli: não foi possível escrever a saída\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

namespace {

int Dispatch(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"quenda-cli: Quenda's analyses from the command line, without a screen"};
    app.set_version_flag("--version", std::string("quenda-cli ") + QUENDA_VERSION);
    app.require_subcommand(1);

    auto* table = app.add_subcommand("table", "Inspect and convert data table files");
    table->require_subcommand(1);
    std::string showPath;
    auto* show = table->add_subcommand("show", "Print a table's fields and its records as CSV");
    show->add_option("FILE", showPath, "Table file (.fdt, .csv, .ods, .xlsx, .xls)")->required();
    std::string convIn, convOut;
    auto* convert = table->add_subcommand("convert", "Convert a table between file formats");
    convert->add_option("IN", convIn, "Input file")->required();
    convert->add_option("OUT", convOut, "Output file; the extension chooses the format")
        ->required();

    std::vector<std::string> distArgs;
    bool batch = false;
    auto* dist =
        app.add_subcommand("dist", "Evaluate a distribution function: dist NAME ARG... "
                                   "(arguments in the function's order, without the fault output)");
    dist->add_flag("--batch", batch, "Read lines \"NAME ARG...\" from standard input");
    // Everything from NAME on is taken as written, so that negative numbers
    // such as "-.5" reach the function instead of being read as options.
    dist->prefix_command();

    std::string jsonPath;
    std::string decimal = ".";
    auto* run = app.add_subcommand("run", "Run an analysis described by a JSON file");
    run->add_option("ANALYSIS", jsonPath, "Analysis file (JSON)")->required();
    run->add_option("--decimal-separator", decimal,
                    "Decimal separator of the general number format (default \".\")");
    std::string format = "text";
    run->add_option("--format", format, "text (the report, default) or json (the result's values)")
        ->check(CLI::IsMember({"text", "json"}));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp& e) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        out << std::string("quenda-cli ") + QUENDA_VERSION << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "quenda-cli: " << e.what() << '\n';
        err << "Run quenda-cli --help for usage.\n";
        return 2;
    }

    return GuardCommand(
        [&] {
            if (*show) return TableShow(showPath, out, err);
            if (*convert) return TableConvert(convIn, convOut, out, err);
            if (*dist) {
                distArgs = dist->remaining();
                if (!distArgs.empty() && distArgs.front() == "--") distArgs.erase(distArgs.begin());
                return Dist(distArgs, batch, in, out, err);
            }
            if (*run) {
                if (decimal.size() != 1) {
                    err << "quenda-cli: --decimal-separator takes a single character\n";
                    return 2;
                }
                return Run(jsonPath, decimal[0], out, err,
                           format == "json" ? OutputFormat::Json : OutputFormat::Text);
            }
            return 2;
        },
        err);
}

} // namespace

int GuardCommand(const std::function<int()>& command, std::ostream& err) {
    std::exception_ptr error;
    try {
        return command();
    } catch (...) {
        error = std::current_exception();
    }
    err << "quenda-cli: " << UnexpectedErrorMessage(error) << '\n';
    return 1;
}

} // namespace quenda::cli
