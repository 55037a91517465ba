// SPDX-License-Identifier: GPL-3.0-or-later
//
// Golden reports: `quenda-cli run` on the analyses of tests/fixtures/anova/golden,
// compared with the reports kept beside them (text exact, numbers printed with 17 or more
// digits within their accuracy: common/golden_text.h). The reports were
// checked by hand against the layout and the worked examples (the
// completely randomized example with Tukey, the split plot's "erro 1" and
// "erro 2", a line longer than 20 characters with its legend, the E(18)
// formats, the Scott-Knott example's means), and their sums of squares
// against R (see table_test.cpp); the split analyses with the complex
// variance, the contrasts and the regression on levels against R as
// tests/fixtures/anova/golden/README.md records. In the kept reports the full
// name of the data file stands as @DATA@.
#include "cli/commands.h"

#include "common/golden_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using testing_util::GoldenDifference;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct GoldenCase {
    const char* name;
    const char* data;
    char separator;
    const char* messages; // what goes to standard error
};

TEST(GoldenReports, MatchTheKeptReports) {
    const GoldenCase cases[] = {
        {"crd_tukey", "crd.csv", '.', ""},
        {"split_plot", "split_plot.csv", ',', ""},
        {"long_lines", "long_lines.csv", '.', ""},
        {"e_formats", "e_formats.csv", '.', ""},
        {"scott_knott", "scott_knott.csv", ',', ""},
        {"missing", "missing.csv", '.', ""},
        {"contrasts", "../reference/dose.csv", '.', ""},
        {"regression", "crd.csv", '.', ""},
        {"twelve_groups", "twelve_groups.csv", '.', ""},
    };
    const fs::path dir = fs::path(QUENDA_TEST_DATA_DIR) / "anova" / "golden";
    for (const auto& c : cases) {
        std::ostringstream out, err;
        const int rc =
            cli::Run((dir / (std::string(c.name) + ".json")).string(), c.separator, out, err);
        EXPECT_EQ(rc, 0) << c.name << ": " << err.str();
        EXPECT_EQ(err.str(), c.messages) << c.name;
        std::string expected = ReadAll(dir / (std::string(c.name) + ".txt"));
        ASSERT_FALSE(expected.empty()) << c.name;
        const auto at = expected.find("@DATA@");
        ASSERT_NE(at, std::string::npos) << c.name;
        expected.replace(at, 6, fs::weakly_canonical(dir / c.data).string());
        EXPECT_EQ(GoldenDifference(out.str(), expected, testing_util::kLongDoubleGolden), "")
            << c.name;
    }
}

} // namespace
} // namespace quenda
