// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include "core/command_guard.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <sstream>

namespace quenda::cli {

namespace {
// Declared early so that Main can stand above Dispatch's definition.
int Dispatch(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
} // namespace

int Main(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    const int status = Dispatch(argc, argv, in, out, err);
    // Output that did not reach its destination (a full disk) is a failure,
    // not a success with a truncated report.
    out.flush();
    if (!out) {
        err << "quenda-cli: não foi possível escrever a saída\n";
        // A command that already failed keeps its own status; only a success is turned into 1.
        return status == 0 ? 1 : status;
    }
    return status;
}

namespace {

int Dispatch(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"quenda-cli: as análises do Quenda na linha de comando, sem tela"};
    // The help speaks Portuguese, as the program does; the subcommands
    // created below share the formatter and copy the help flag.
    auto formatter = std::make_shared<CLI::Formatter>();
    // Replaces CLI11's English help labels with Portuguese ones through the shared formatter.
    const std::pair<const char*, const char*> labels[] = {{"Usage", "Uso"},
                                                          {"OPTIONS", "OPÇÕES"},
                                                          {"SUBCOMMAND", "SUBCOMANDO"},
                                                          {"SUBCOMMANDS", "SUBCOMANDOS"},
                                                          {"Options", "Opções"},
                                                          {"Positionals", "Argumentos"},
                                                          {"Subcommands", "Subcomandos"},
                                                          {"REQUIRED", "OBRIGATÓRIO"},
                                                          {"TEXT", "TEXTO"},
                                                          {"Needs", "Requer"},
                                                          {"Excludes", "Exclui"},
                                                          {"Env", "Ambiente"}};
    for (const auto& [key, text] : labels)
        formatter->label(key, text);
    app.formatter(formatter);
    // This sets the group for options added after this call, so it must come before the
    // subcommands and options below.
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "Mostra esta ajuda e termina");
    app.set_version_flag("--version", std::string("quenda-cli ") + QUENDA_VERSION,
                         "Mostra a versão do programa e termina");
    // Exactly one subcommand is required here, and "table" requires one of its own. A successful
    // parse therefore always selects show, convert, dist or run.
    app.require_subcommand(1);
    // Moves the command's help flag into "Opções" and lists the command under "Subcomandos". It
    // returns the command so the calls can be chained.
    auto inPortuguese = [](CLI::App* command) {
        if (CLI::Option* help = command->get_help_ptr()) help->group("Opções");
        return command->group("Subcomandos");
    };

    auto* table =
        inPortuguese(app.add_subcommand("table", "Mostra e converte arquivos de tabela de dados"));
    table->require_subcommand(1);
    std::string showPath;
    auto* show = inPortuguese(
        table->add_subcommand("show", "Escreve os campos e os registros de uma tabela em CSV"));
    show->add_option("FILE", showPath, "Arquivo de tabela (.fdt, .csv, .ods, .xlsx, .xls)")
        ->required();
    std::string convIn, convOut;
    auto* convert =
        inPortuguese(table->add_subcommand("convert", "Converte uma tabela de um formato a outro"));
    convert->add_option("IN", convIn, "Arquivo de entrada")->required();
    convert->add_option("OUT", convOut, "Arquivo de saída; a extensão escolhe o formato")
        ->required();

    std::vector<std::string> distArgs;
    bool batch = false;
    auto* dist = inPortuguese(
        app.add_subcommand("dist", "Calcula uma função de distribuição: dist NOME ARG... "
                                   "(argumentos na ordem da função, sem o indicador de falha)"));
    dist->add_flag("--batch", batch, "Lê linhas \"NOME ARG...\" da entrada padrão");
    // Everything from NAME on is taken as written, so that negative numbers
    // such as "-.5" reach the function instead of being read as options.
    dist->prefix_command();

    std::string jsonPath;
    std::string decimal = ".";
    auto* run =
        inPortuguese(app.add_subcommand("run", "Executa uma análise descrita num arquivo JSON"));
    run->add_option("ANALYSIS", jsonPath, "Arquivo da análise (JSON)")->required();
    run->add_option("--decimal-separator", decimal,
                    "Separador decimal do formato geral dos números (padrão \".\")");
    std::string format = "text";
    run->add_option("--format", format,
                    "text (o relatório, padrão) ou json (os valores do resultado)")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // The validator accepts a value by returning an empty string; any other string is
                // the error message.
                return value == "text" || value == "json" ? std::string()
                                                          : "deve ser text ou json, não " + value;
            },
            ""))
        ->type_name("TEXTO:{text,json}");

    // In CLI11 the help and version exceptions derive from ParseError, so they must be caught
    // first. Each of them prints to `out` and returns 0, while a real parse error goes to `err`
    // with status 2.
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
        err << "Use quenda-cli --help para ver como usar.\n";
        return 2;
    }

    // Each subcommand object is true once it was parsed. GuardCommand turns any exception thrown
    // by the chosen handler into a message and status 1.
    return GuardCommand(
        [&] {
            if (*show) return TableShow(showPath, out, err);
            if (*convert) return TableConvert(convIn, convOut, out, err);
            if (*dist) {
                // remaining() returns everything after the dist command as written; a leading "--"
                // separator is dropped before the arguments reach Dist.
                distArgs = dist->remaining();
                if (!distArgs.empty() && distArgs.front() == "--") distArgs.erase(distArgs.begin());
                return Dist(distArgs, batch, in, out, err);
            }
            if (*run) {
                // A separator that is not exactly one character is a usage error, so it returns 2
                // like a parse error.
                if (decimal.size() != 1) {
                    err << "quenda-cli: --decimal-separator deve ser um único caractere\n";
                    return 2;
                }
                return Run(jsonPath, decimal[0], out, err,
                           format == "json" ? OutputFormat::Json : OutputFormat::Text);
            }
            // Status 2 is returned if none of the handled subcommands was parsed.
            return 2;
        },
        err);
}

} // namespace

// The exception is stored in the handler and described after it, using UnexpectedErrorMessage;
// every exception yields status 1.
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
