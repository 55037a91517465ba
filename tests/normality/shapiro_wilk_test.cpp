// SPDX-License-Identifier: GPL-3.0-or-later
#include "normality/shapiro_wilk.h"
#include "normality/swilk_tools.h"

#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quenda {
namespace {

using testdata::ReadRows;
using testdata::ReadSample;
using testdata::ToReal;

std::vector<long double> Sorted(std::vector<long double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// W and its probability against R's shapiro.test, which implements the same
// published algorithm in double precision. W agrees to rounding (1e-12
// relative). The probability is 1 - Phi(z) as the algorithm writes it; in
// extended precision that subtraction leaves an absolute error near 1e-19,
// so the tolerance is 1e-9 relative plus 1e-17 absolute (it matters only for
// the p of 2e-12 at n = 5000).
TEST(ShapiroWilk, MatchesRForSeveralSampleSizes) {
    const auto rows = ReadRows("shapiro_wilk_reference.txt");
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        const int n = std::stoi(row[0]);
        const long double w = ToReal(row[1]);
        const long double p = ToReal(row[2]);
        const auto x = Sorted(ReadSample("swilk_n" + row[0] + ".txt"));
        ASSERT_EQ(static_cast<int>(x.size()), n);
        for (auto storage : {CoefficientStorage::Extended, CoefficientStorage::Double}) {
            const SwilkResult r = SwilkTest(x, storage);
            EXPECT_EQ(r.fault, 0) << n;
            EXPECT_NEAR(r.w, w, 1e-12L * w) << "n = " << n;
            EXPECT_NEAR(r.pw, p, 1e-9L * p + 1e-17L) << "n = " << n;
        }
    }
}

// Coefficients against Royston's formulas evaluated in R with qnorm (the
// published n = 3 value is 0.707106781, rounded to 9 decimals).
TEST(ShapiroWilk, CoefficientsMatchRoystonsFormulas) {
    const auto rows = ReadRows("shapiro_wilk_coefficients.txt");
    int lastN = 0;
    std::vector<long double> a;
    for (const auto& row : rows) {
        const int n = std::stoi(row[0]);
        const int i = std::stoi(row[1]);
        if (n != lastN) {
            a = SwilkCoefficients(n);
            ASSERT_EQ(static_cast<int>(a.size()), n / 2);
            lastN = n;
        }
        const long double expected = ToReal(row[2]);
        const long double tol = n == 3 ? 1e-9L : 1e-12L * std::fabs(expected);
        EXPECT_NEAR(a[static_cast<size_t>(i - 1)], expected, tol) << "n = " << n << " i = " << i;
    }
}

TEST(ShapiroWilk, SamplesItCannotTestKeepWAndPAtOne) {
    struct Case {
        std::vector<long double> x;
        int fault;
    } cases[] = {
        {{1, 2}, kSwilkTooFew},
        {{}, kSwilkTooFew},
        {{5, 5, 5, 5, 5, 5}, kSwilkNoRange},
        {{1, 3, 2, 4, 5}, kSwilkNotSorted},
    };
    for (const auto& c : cases) {
        const SwilkResult r = SwilkTest(c.x);
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.w, 1);
        EXPECT_EQ(r.pw, 1);
    }
}

TEST(ShapiroWilk, ProbabilityAtTheEdgesOfW) {
    // W = 1 leaves nothing below it.
    EXPECT_EQ(SwilkProbability(20, 1, 0), 1);
    EXPECT_EQ(SwilkProbability(8, 1, 0), 1);
    // For n <= 11, ln(1 - W) at or above gamma = -2.273 + 0.459 n gives the
    // smallest probability: n = 4, gamma = -0.437, W = 0.3.
    EXPECT_EQ(SwilkProbability(4, 0.3L, 0.7L), 1e-19L);
    // n = 3: the exact distribution, 6/pi (asin(sqrt(W)) - pi/3), with the
    // published 7-digit constants 1.909859 and 1.047198: W = 1 gives
    // 1.909859 * (pi/2 - 1.047198) = 0.999998977.
    EXPECT_NEAR(SwilkProbability(3, 1, 0), 0.999998977L, 1e-9L);
}

// ---- the menu tools

TEST(SwilkTools, CoefficientTableForThree) {
    ScriptedPrompter prompter;
    prompter.texts.push_back("3");
    const auto text = SwilkCoefficientsCommand(prompter);
    ASSERT_TRUE(text);
    const std::string expected =
        "Valores de ai da distribuição normal, que\r\n"
        "são assintoticamente  proporcionais   as\r\n"
        "correspondentes estatísticas de    ordem\r\n"
        "esperadas da distribuição normal\r\n"
        "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.\r\n\r\n\r\n\r\n"
        "Observação (i)              a(i) \r\n"
        "           1        0.707106781\r\n"
        "           2        0.000000000\r\n"
        "\r\n\r\n\r\n\r\n";
    EXPECT_EQ(*text, expected);
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST(SwilkTools, CoefficientCommandStopsOnCancelOrBadText) {
    for (std::optional<std::string> answer :
         {std::optional<std::string>{}, std::optional<std::string>{"abc"},
          std::optional<std::string>{"4.5"}}) {
        ScriptedPrompter prompter;
        prompter.texts.push_back(answer);
        EXPECT_FALSE(SwilkCoefficientsCommand(prompter));
        EXPECT_TRUE(prompter.Messages().empty());
    }
}

TEST(SwilkTools, CoefficientCommandWarnsAboveFiveThousandAndRefusesHugeSizes) {
    ScriptedPrompter prompter;
    prompter.texts.push_back("5001");
    auto text = SwilkCoefficientsCommand(prompter);
    ASSERT_TRUE(text);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0], kSwilkLargeNMessage);
    // 2501 lines of coefficients.
    EXPECT_NE(text->find("        2501 "), std::string::npos);
    EXPECT_EQ(text->find("        2502 "), std::string::npos);

    ScriptedPrompter huge;
    huge.texts.push_back("2000000000");
    EXPECT_FALSE(SwilkCoefficientsCommand(huge));
    ASSERT_EQ(huge.Messages().size(), 1u);
    EXPECT_EQ(huge.Messages()[0], kSwilkCoefficientNTooLarge);
}

TEST(SwilkTools, ProbabilityCommand) {
    struct Case {
        const char* n;
        const char* w;
        const char* line; // the result line, or nullptr when nothing is shown
        const char* message;
    } cases[] = {
        // n = 3, W = 0.75: the published constants give a value just below 0,
        // replaced by 1e-19.
        {"3", "0.75", "        3 0.7500000000000 0.0000000\r\n", nullptr},
        {"20", "1", "       20 1.0000000000000 1.0000000\r\n", nullptr},
        {"4", "0.3", "        4 0.3000000000000 0.0000000\r\n", nullptr},
        // W typed with a decimal comma.
        {"4", "0,3", "        4 0.3000000000000 0.0000000\r\n", nullptr},
        {"2", "0.5", "        2 0.5000000000000 1.0000000\r\n", nullptr},
        {"10", "1.5", nullptr, kSwilkWOutOfRange},
        {"10", "-0.1", nullptr, kSwilkWOutOfRange},
        {"10", "abc", nullptr, nullptr},
        {"x", "0.5", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        prompter.texts.push_back(c.n);
        prompter.texts.push_back(c.w);
        const auto text = SwilkProbabilityCommand(prompter);
        if (c.line) {
            ASSERT_TRUE(text) << c.n << " " << c.w;
            const std::string head =
                "Probabilidades do teste Wde Shapiro-Wilk e seu valor de significância. \r\n"
                "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, "
                "n4.\r\n\r\n\r\n\r\n"
                "        n               W      Pr<W\r\n";
            EXPECT_EQ(*text, head + c.line);
        } else {
            EXPECT_FALSE(text) << c.n << " " << c.w;
        }
        if (c.message) {
            ASSERT_EQ(prompter.Messages().size(), 1u);
            EXPECT_EQ(prompter.Messages()[0], c.message);
        } else {
            EXPECT_TRUE(prompter.Messages().empty());
        }
    }
    // Cancel on the second box stops as well.
    ScriptedPrompter cancel;
    cancel.texts.push_back("10");
    EXPECT_FALSE(SwilkProbabilityCommand(cancel));
}

TEST(SwilkTools, ProbabilityMatchesTheTestOfASample) {
    // The probability command on the W of a sample gives the sample's Pr<W.
    const auto x = Sorted(ReadSample("swilk_n50.txt"));
    const SwilkResult r = SwilkTest(x, CoefficientStorage::Double);
    ScriptedPrompter prompter;
    auto p = RunSwilkProbability(50, r.w, prompter);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->pw, r.pw, 1e-15L);
}

TEST(SwilkTools, SampleReportOfATable) {
    const std::string longName = "ProdutividadeDeGraosEmKgPorHaNoEnsaio"; // 37 characters
    const std::string name30 = "Produtividade_de_graos_em_kg_h";          // exactly 30
    DataTable t({{"Trat", FieldType::Text, 30},
                 {longName, FieldType::Numeric, 0},
                 {"Curta", FieldType::Numeric, 0},
                 {name30, FieldType::Numeric, 0},
                 {"Constante", FieldType::Numeric, 0}});
    const auto y = ReadSample("swilk_n12.txt");
    for (size_t r = 0; r < y.size(); ++r) {
        t.AppendRecord();
        t.SetText(static_cast<int>(r), 0, "T" + std::to_string(r));
        // Reversed order in the table: the test sorts.
        t.SetNumber(static_cast<int>(r), 1, static_cast<double>(y[y.size() - 1 - r]));
        if (r < 2) t.SetNumber(static_cast<int>(r), 2, static_cast<double>(r)); // two values only
        t.SetNumber(static_cast<int>(r), 3, static_cast<double>(y[r]));
        t.SetNumber(static_cast<int>(r), 4, 7.0);
    }
    t.SetNull(5, 3); // an empty cell is left out of the sample
    ScriptedPrompter prompter;
    const auto result = RunSwilkSample(t, {{4, 3, 2, 1, 0}}, prompter);
    ASSERT_EQ(result.lines.size(), 4u); // the text field is skipped
    EXPECT_EQ(result.lines[0].field, longName);
    EXPECT_EQ(result.lines[0].n, 12);
    EXPECT_EQ(result.lines[2].n, 11);
    const std::string text = RenderSwilkSample(result);
    const std::string head =
        "Teste de normalidade W de Shapiro-Wilk e seu valor de significância. \r\n"
        "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.\r\n\r\n\r\n\r\n"
        "Variável                               n               W      Pr<W\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Long names are cut to 30 characters, shorter ones padded to 31, a name
    // of exactly 30 characters is kept as it is.
    const std::string firstLine =
        text.substr(head.size(), text.find("\r\n", head.size()) - head.size());
    EXPECT_EQ(firstLine, "ProdutividadeDeGraosEmKgPorHaN       12 " +
                             std::string("0.9278659018940") + " " + "0.3580403");
    EXPECT_NE(text.find("Curta                                  2 1.0000000000000 1.0000000\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(name30 + "       11 "), std::string::npos);
    EXPECT_NE(text.find("Constante                             12 1.0000000000000 1.0000000\r\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST(SwilkTools, SampleAboveFiveThousandWarnsAndGoesOn) {
    DataTable t({{"Y", FieldType::Numeric, 0}});
    for (int r = 0; r < 5001; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, (r * 7919) % 1000 / 10.0);
    }
    ScriptedPrompter prompter;
    const auto result = RunSwilkSample(t, {{0}}, prompter);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0], kSwilkLargeNMessage);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].fault, 0);
    EXPECT_LT(result.lines[0].w, 1);
}

} // namespace
} // namespace quenda
