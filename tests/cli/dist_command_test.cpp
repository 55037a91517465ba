// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli dist: one function from the command line, or many from standard
// input with --batch.
#include "cli/commands.h"
#include "core/distribution_catalog.h"
#include "core/distributions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace quenda {
namespace {

// The exit status of cli::Main plus everything it wrote to standard output and standard error.
struct Run {
    int status;
    std::string out, err;
};

// Prepends the program name as argv[0]. The words are a local copy, so the char pointers stay
// valid for the whole call. The input string becomes standard input.
Run runCli(std::vector<std::string> words, const std::string& input = {}) {
    words.insert(words.begin(), "quenda-cli");
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = cli::Main(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

// The format the command prints: 17 significant digits and a newline.
std::string printed(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Lg\n", v);
    return buf;
}

TEST(DistCommand, PrintsTheFunctionValueWith17SignificantDigits) {
    auto r = runCli({"dist", "ProbNormal", "1.96"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, printed(ProbNormal(1.96L)));
    // "0.97500210485177954\n" is 2 + 17 + 1 = 20 characters, so a change in precision shows up as
    // a size mismatch.
    EXPECT_EQ(r.out.size(), std::string("0.97500210485177954\n").size());
    EXPECT_EQ(r.err, "");

    r = runCli({"dist", "QuantilAmplitudeEst", "3", "10", "0.95"});
    EXPECT_EQ(r.status, 0);
    int fault = 0;
    // QuantilAmplitudeEst reports its fault through a reference, which the printed value does not
    // show here.
    EXPECT_EQ(r.out, printed(QuantilAmplitudeEst(fault, 3, 10, 0.95L)));

    // Arguments in the function's own order: apinvteReal takes (p, df).
    r = runCli({"dist", "apinvteReal", "0.975", "2.5"});
    EXPECT_EQ(r.out, printed(apinvteReal(0.975L, 2.5L)));
}

TEST(DistCommand, NegativeArgumentsAreNumbersNotOptions) {
    // Text starting with '-' must be parsed as a number, not taken as an option. strtold reads the
    // same text to give the expected value.
    for (const char* text : {"-1.2", "-.5", "-1e-3"}) {
        auto r = runCli({"dist", "ProbT", "5", text});
        EXPECT_EQ(r.status, 0) << text << r.err;
        EXPECT_EQ(r.out, printed(ProbT(5, std::strtold(text, nullptr)))) << text;
    }
}

TEST(DistCommand, FaultIsAppendedOnlyWhenSet) {
    auto r = runCli({"dist", "IncGammaP", "-1", "2"});
    EXPECT_EQ(r.status, 0);
    // A set fault is appended as " fault=N" after the value. The second call shows it can be
    // negative.
    EXPECT_EQ(r.out, "0 fault=1\n");
    r = runCli({"dist", "ProbQuiNC", "-1", "3", "2"});
    EXPECT_EQ(r.out, "0 fault=-3\n");
    r = runCli({"dist", "IncGammaP", "2", "1"});
    EXPECT_EQ(r.out.find("fault"), std::string::npos);
    // Functions without a fault output never print one.
    r = runCli({"dist", "QuantilQui", "3", "0.999999"});
    // %.17Lg prints 1e10 as the integer digits, and no fault text follows.
    EXPECT_EQ(r.out, "10000000000\n");
}

TEST(DistCommand, BadInputIsAnErrorWithStatus2) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"dist", "Foo", "1"}, "função desconhecida: Foo"},
        {{"dist", "probnormal", "1"}, "função desconhecida: probnormal"},
        {{"dist", "ProbT", "5.5", "1"}, "argumento inválido para df de ProbT: '5.5'"},
        {{"dist", "ProbT", "5", "1,5,0"}, "argumento inválido para t de ProbT: '1,5,0'"},
        {{"dist", "ProbT", "5", "nan"}, "argumento inválido para t de ProbT: 'nan'"},
        {{"dist", "ProbT", "5"}, "ProbT espera 2 argumentos (ProbT df t), recebeu 1"},
        {{"dist", "ProbNormal", "1", "2"},
         "ProbNormal espera 1 argumento (ProbNormal z), recebeu 2"},
        {{"dist"}, "falta o nome da função"},
    };
    // Every bad input gives status 2, prints nothing on standard output and puts its message on
    // standard error.
    for (const auto& c : cases) {
        auto r = runCli(c.words);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(DistCommand, BatchGivesOneLinePerInputAndGoesOnAfterErrors) {
    const std::string input = "ProbNormal 0\n"
                              "\n"
                              "Foo 1\n"
                              "  ProbF   2 3  25.333  \n"
                              "ProbT x 1\n"
                              "IncBeta 2 3 1.5\n"
                              "QuantilF 3 1 0.999";
    // In batch mode each input line, blank ones included, gives one output line. Errors print
    // "erro: ..." and processing continues. Extra spaces are ignored, and a final line without a
    // newline is still read.
    auto r = runCli({"dist", "--batch"}, input);
    EXPECT_EQ(r.status, 2);
    const std::string expected =
        "0.5\n"
        "\n"
        "erro: função desconhecida: Foo\n" +
        printed(ProbF(2, 3, 25.333L)) +
        "erro: argumento inválido para df de ProbT: 'x' (esperado um número inteiro)\n"
        "0 fault=1\n" +
        printed(QuantilF(3, 1, 0.999L));
    EXPECT_EQ(r.out, expected);
    EXPECT_NE(r.err.find("linha 3: função desconhecida: Foo"), std::string::npos);
    EXPECT_NE(r.err.find("linha 5:"), std::string::npos);

    // With no bad line the status is 0. ProbT with 1 df at t = 1 is exactly 0.75.
    r = runCli({"dist", "--batch"}, "ProbNormal 0\nProbT 1 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0.5\n0.75\n");
}

TEST(DistCommand, EveryCatalogueFunctionIsReachable) {
    // One call per function with harmless arguments (1 for integers, 0.5 for
    // reals), so a name or arity slip in the table shows up here.
    for (const auto& e : AllDistributions()) {
        std::vector<std::string> words = {"dist", std::string(e.name)};
        for (int i = 0; i < e.arity; ++i)
            words.push_back(e.kinds[static_cast<size_t>(i)] == ArgKind::Integer ? "3" : "0.5");
        auto r = runCli(words);
        EXPECT_EQ(r.status, 0) << e.name << ": " << r.err;
        EXPECT_FALSE(r.out.empty()) << e.name;
    }
}

TEST(DistCommand, ProgramExitStatus) {
    // The built program itself: status 2 and the message on standard error.
    const std::string cmd = std::string(QUENDA_CLI_PATH) + " dist Foo 1 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    // Runs the real program with a negative argument and reads its first output line through a
    // pipe. pclose returning 0 means it exited with status 0.
    FILE* p = popen((std::string(QUENDA_CLI_PATH) + " dist ProbNormal -.5").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[128] = {0};
    ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(std::string(buf), printed(ProbNormal(-0.5L)));
}

} // namespace
} // namespace quenda
