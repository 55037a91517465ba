// SPDX-License-Identifier: GPL-3.0-or-later
//
// An error line without degrees of freedom, or with a mean square <= 0, tests
// nothing: the report prints the placeholder where F, t, standard errors and
// probabilities would go, says why in an "Obs.:" line, and never prints NAN,
// INF or made-up values (F = 1e9, standard errors of 1e-8, p = 0).
#include "test_tables.h"

#include "anova/anova_run.h"
#include "cli/commands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quenda {
namespace {

const std::string kTableObs = "Obs.: sem Fc e Pr>Fc nas FV sem graus de liberdade ou cujo erro tem "
                              "quadrado médio ou graus de liberdade menores ou iguais a zero.\r\n";

// The first report line that starts with `prefix` (line end included), or "".
std::string LineStarting(const std::string& report, const std::string& prefix) {
    size_t at = report.find("\n" + prefix);
    if (at == std::string::npos) return {};
    ++at;
    return report.substr(at, report.find('\n', at) + 1 - at);
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void ExpectNoNonsense(const std::string& report) {
    for (const char* bad : {"NAN", "INF", "nan", "inf", "E+0009", "0.00000001"})
        EXPECT_EQ(report.find(bad), std::string::npos) << bad;
}

// Fc and Pr>Fc of a table row: the placeholders in the fields of 10 and 5.
const std::string kNoF = "          .     .\r\n";

TEST(UntestableError, TheSplitPlotWithMissingCellsPrintsNoNonsense) {
    // Least squares leaves this design's "erro 2" with no degrees of freedom:
    // N, tested against it, has no Fc and Pr>Fc, and the note says why.
    std::ostringstream out, err;
    const int rc = cli::Run(std::string(QUENDA_TEST_DATA_DIR) + "/anova/unbalanced_split/run.json",
                            '.', out, err);
    ASSERT_EQ(rc, 0) << err.str();
    const std::string s = out.str();
    ExpectNoNonsense(s);
    EXPECT_TRUE(EndsWith(LineStarting(s, "N "), kNoF)) << LineStarting(s, "N ");
    EXPECT_NE(s.find(kTableObs), std::string::npos);
}

struct Fixture {
    const char* what;
    DataTable table;
    std::vector<std::string> model;
    std::string tukeyLine;
    std::vector<std::string> untested; // rows whose F and Pr>F must be the placeholders
    std::string errorLineEnd;          // how the residual row ends
    std::string cv;
};

TEST(UntestableError, AnErrorWithoutMeanSquareOrDegreesOfFreedomTestsNothing) {
    using test::Num;
    const Fixture fixtures[] = {
        // Repetitions that agree exactly: error SS = 0 on 3 df (it used to give F = 1e9, p = 0).
        {"mean square 0",
         test::MakeTable({Num("TRAT", {1, 1, 2, 2, 3, 3}), Num("Y", {5, 5, 7, 7, 9, 9})}),
         {"TRAT"},
         "TRAT",
         {"TRAT "},
         " 0.00000000E+0000\r\n",
         "CV  (%) =               0.00\r\n"},
        // One record per cell and the interaction in the model: the residual has 0 df.
        {"no degrees of freedom",
         test::MakeTable({Num("B", {1, 1, 2, 2}), Num("T", {1, 2, 1, 2}), Num("Y", {1, 2, 3, 5})}),
         {"B", "T", "B*T"},
         "T",
         {"B ", "T ", "B*T "},
         "                 .\r\n",
         "CV  (%) =                  .\r\n"},
    };
    for (const auto& f : fixtures) {
        const auto o =
            test::MakeOptions(f.model, "Y", {{f.tukeyLine, static_cast<int>(Procedure::Tukey)}});
        ScriptedPrompter p;
        const AnovaResult r = RunAnova(f.table, o, p);
        const std::string s = RenderAnova(r, '.');
        ExpectNoNonsense(s);
        for (const auto& row : f.untested)
            EXPECT_TRUE(EndsWith(LineStarting(s, row), kNoF))
                << f.what << ", " << row << LineStarting(s, row);
        EXPECT_TRUE(EndsWith(LineStarting(s, "erro "), f.errorLineEnd))
            << f.what << LineStarting(s, "erro ");
        EXPECT_EQ(LineStarting(s, "CV  (%)"), f.cv) << f.what;
        EXPECT_NE(s.find(kTableObs), std::string::npos) << f.what;
        // No test of means either: Tukey stops with its message, nothing printed.
        EXPECT_TRUE(r.analyses.at(0).procedures.empty()) << f.what;
        EXPECT_EQ(s.find("Tukey"), std::string::npos) << f.what;
    }
}

} // namespace
} // namespace quenda
