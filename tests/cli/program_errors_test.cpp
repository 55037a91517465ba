// SPDX-License-Identifier: GPL-3.0-or-later
//
// The error paths of the quenda-cli program itself (not its functions called
// in-process): each bad input or failure gives its exit status and its
// message on standard error, and nothing on standard output when the input
// is refused.
#include "common/temp_dir.h"
#include "data/data_table.h"
#include "data/table_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out, err;
};

// Runs quenda-cli with `args`; its standard output goes to `stdoutFile` when
// given (such as /dev/full), otherwise to a pipe read here.
Outcome RunCli(const std::vector<std::string>& args, const char* stdoutFile = nullptr) {
    // Both pipes are made before the fork, so the child inherits the write ends and the parent
    // keeps the read ends.
    int outPipe[2], errPipe[2];
    // If a pipe cannot be made, the default Outcome comes back with status -1 and empty text, so
    // every status expectation fails and the test does not wait on a child.
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
    const pid_t pid = ::fork();
    // Child branch: it rewires descriptors 1 and 2, then replaces itself with the program, or
    // exits with 127 if execv returns.
    if (pid == 0) {
        if (stdoutFile) {
            // With a file such as /dev/full, standard output never reaches the pipe, and the
            // parent reads end-of-file on it once the child exits.
            const int fd = ::open(stdoutFile, O_WRONLY);
            ::dup2(fd, 1);
        } else {
            ::dup2(outPipe[1], 1);
        }
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // execv takes a null-terminated array of mutable char pointers, with the program path as
        // argv[0] followed by the caller's arguments.
        std::vector<char*> argv;
        static std::string program = QUENDA_CLI_PATH;
        argv.push_back(program.data());
        // The arguments are copied because `args` is const, and data() on a const string gives
        // only const char*.
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent drains both pipes together with poll, so a child that fills one pipe's buffer
    // while the other is being read cannot block both sides.
    Outcome o;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // sinks[i] is the string that collects what arrives on fds[i].
    std::string* sinks[2] = {&o.out, &o.err};
    // Counts the pipes still open; the loop also ends when poll fails or sees 30 seconds with no
    // activity.
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            // POLLHUP alone also leads to a read, because a closed writer can be reported without
            // POLLIN; that read then returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            // A read of 0 (end of file) or an error closes the pipe and sets its fd to -1, which
            // poll ignores, so each pipe lowers `open` only once.
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // The wait comes after draining, so the child never sits blocked on a full pipe while the
    // parent waits for it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no expected status matches.
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// Before each test, the fixture writes every input file of the cases into a fresh temporary
// directory.
class CliProgramErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // Semicolon-separated table: three levels of TRAT with two observations each.
        Write("dados.csv", "TRAT;Y\n1;10\n1;12\n2;14\n2;16\n3;20\n3;22\n");
        // The one well-formed analysis, used with bad command-line options and as the successful
        // run.
        Write("ok.json", R"({"analysis": "anova", "data": "dados.csv", "model": ["TRAT"],)"
                         R"( "responses": [{"name": "Y"}]})");
        // JSON cut off in the middle, so parsing fails.
        Write("invalid.json", R"({"analysis": "anova", "data": )");
        Write("no_analysis.json", R"({"data": "dados.csv"})");
        // The key is present but not text, which must be refused with the same message as a
        // missing key.
        Write("number_analysis.json", R"({"analysis": 3})");
        Write("unknown.json", R"({"analysis": "regressao"})");
        Write("model_text.json", R"({"analysis": "anova", "data": "dados.csv", "model": "TRAT",)"
                                 R"( "responses": [{"name": "Y"}]})");
        Write("alpha_text.json",
              R"({"analysis": "anova", "data": "dados.csv", "model": ["TRAT"],)"
              R"( "options": [{"line": "TRAT", "procedure": "tukey", "alpha": "0,05"}],)"
              R"( "responses": [{"name": "Y"}]})");
        // A valid analysis plus one extra key, "modelo", that the analysis does not know.
        Write("unknown_key.json", R"({"analysis": "anova", "data": "dados.csv", "model": ["TRAT"],)"
                                  R"( "responses": [{"name": "Y"}], "modelo": []})");
        // Names nada.csv, which is never written, so the data file is missing.
        Write("missing_data.json", R"({"analysis": "anova", "data": "nada.csv", "model": ["TRAT"],)"
                                   R"( "responses": [{"name": "Y"}]})");
        // Plain text under the table extension, to be refused as not a Quenda table.
        Write("foreign.fdt", "TRAT;Y\n1;2\n");
        // A real 200-row table is saved and then cut to half its size, so it starts like a valid
        // table but ends early.
        DataTable t({{"TRAT", FieldType::Numeric, 0}, {"Y", FieldType::Numeric, 0}});
        for (int r = 0; r < 200; ++r) {
            t.AppendRecord();
            t.SetNumber(r, 0, r % 3);
            t.SetNumber(r, 1, r * 0.25);
        }
        SaveTableFile(t, dir_.File("damaged.fdt"));
        fs::resize_file(dir_.File("damaged.fdt"), fs::file_size(dir_.File("damaged.fdt")) / 2);
    }
    // Binary mode writes the text's bytes exactly as given.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_.File(name), std::ios::binary) << text;
    }
    // Path of `name` inside the test's temporary directory.
    std::string File(const std::string& name) const { return dir_.File(name); }
    testing_util::TempDir dir_;
};

TEST_F(CliProgramErrors, StatusAndMessage) {
    // One command: its arguments, the exit status it must give, and the text standard error must
    // start with.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message; // the start of a line of standard error
    };
    // Errors from the run subcommand carry this prefix; option errors such as --decimal-separator
    // start with "quenda-cli: " only.
    const std::string prefix = "quenda-cli run: ";
    const Case cases[] = {
        // The analysis file.
        {{"run", File("nada.json")}, 2, prefix + "não foi possível abrir " + File("nada.json")},
        {{"run", File("invalid.json")}, 2, prefix + "JSON inválido em " + File("invalid.json")},
        {{"run", File("no_analysis.json")},
         2,
         prefix + "a chave \"analysis\" (texto) é obrigatória"},
        {{"run", File("number_analysis.json")},
         2,
         prefix + "a chave \"analysis\" (texto) é obrigatória"},
        {{"run", File("unknown.json")}, 2, prefix + "análise desconhecida \"regressao\""},
        // Values of the wrong kind, unknown keys, a missing data file.
        {{"run", File("model_text.json")}, 2, prefix + "model deve ser uma lista"},
        {{"run", File("alpha_text.json")}, 2, prefix + "options[0].alpha deve ser um número"},
        {{"run", File("unknown_key.json")}, 2, prefix + "anova: chave desconhecida \"modelo\""},
        {{"run", File("missing_data.json")},
         2,
         prefix + "arquivo de dados não encontrado: " + File("nada.csv")},
        // The decimal separator.
        {{"run", File("ok.json"), "--decimal-separator", ",,"},
         2,
         "quenda-cli: --decimal-separator deve ser um único caractere"},
        {{"run", File("ok.json"), "--decimal-separator", ""},
         2,
         "quenda-cli: --decimal-separator deve ser um único caractere"},
        {{"run", File("ok.json"), "--decimal-separator"}, 2, "quenda-cli: "},
        // The result as JSON: the same refusals as the report; no other format.
        {{"run", File("missing_data.json"), "--format", "json"},
         2,
         prefix + "arquivo de dados não encontrado: " + File("nada.csv")},
        {{"run", File("unknown_key.json"), "--format", "json"},
         2,
         prefix + "anova: chave desconhecida \"modelo\""},
        {{"run", File("ok.json"), "--format", "xml"},
         2,
         "quenda-cli: --format: deve ser text ou json, não xml"},
        // Tables that cannot be shown.
        {{"table", "show", File("nada.fdt")}, 2, "Erro ao carregar: "},
        {{"table", "show", File("foreign.fdt")},
         2,
         "Erro ao carregar: o arquivo não é uma tabela do Quenda"},
        {{"table", "show", File("damaged.fdt")}, 2, "Erro ao carregar: "},
        // A conversion whose output cannot be written fails (status 1).
        {{"table", "convert", File("dados.csv"), File("nada/x.csv")}, 1, "Erro ao exportar: "},
    };
    for (const auto& c : cases) {
        std::string command;
        for (const auto& a : c.args)
            command += " " + a;
        // Every failure in this iteration is reported with the command line that produced it.
        SCOPED_TRACE(command);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        // rfind with position 0 can only match at the start, so this checks that standard error
        // begins with the expected message.
        EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
        EXPECT_EQ(o.err.back(), '\n');
        // Refused input (status 2) must print nothing on standard output.
        if (c.status == 2) {
            EXPECT_EQ(o.out, "");
        }
    }
    // The failed conversion to nada/x.csv must not have created the directory nada.
    EXPECT_FALSE(fs::exists(File("nada")));
}

TEST_F(CliProgramErrors, AReportThatCannotBeWrittenFails) {
    // The same run succeeds on a pipe...
    const Outcome ok = RunCli({"run", File("ok.json")});
    // ASSERT, because the /dev/full runs below prove something only if the same analysis succeeds
    // when output can be written.
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("TRAT"), std::string::npos);
    // ...and fails, saying so, when its standard output is a full disk.
    const Outcome full = RunCli({"run", File("ok.json")}, "/dev/full");
    // Writes to /dev/full fail for lack of space, so the report cannot be written: status 1 and
    // this exact message.
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "quenda-cli: não foi possível escrever a saída\n");
    const Outcome json = RunCli({"run", File("ok.json"), "--format", "json"}, "/dev/full");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "quenda-cli: não foi possível escrever a saída\n");
}

// The help is in Portuguese, the program's language, at every level.
TEST(CliHelp, SpeaksPortuguese) {
    // Words the argument parser's untranslated help would contain; none may appear in any help
    // text.
    const std::vector<std::string> english = {
        "Usage",           "Options",         "Subcommands",     "Positionals", "REQUIRED",
        "Print this help", "Display program", "Run an analysis", "Input file"};
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"table", "--help"},
                                                 {"table", "show", "--help"},
                                                 {"table", "convert", "--help"},
                                                 {"dist", "--help"},
                                                 {"run", "--help"}}) {
        const Outcome o = RunCli(args);
        // Label for failure messages built from the first and last argument, e.g. "table --help".
        const std::string what = args.front() + " " + args[args.size() - 1];
        EXPECT_EQ(o.status, 0) << what;
        EXPECT_NE(o.out.find("Uso:"), std::string::npos) << what << "\n" << o.out;
        for (const std::string& word : english)
            EXPECT_EQ(o.out.find(word), std::string::npos) << what << ": " << word << "\n" << o.out;
    }
    // An unknown option exits with status 2 and points to the help.
    const Outcome bad = RunCli({"--nada"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Use quenda-cli --help"), std::string::npos) << bad.err;
}

} // namespace
} // namespace quenda
