// SPDX-License-Identifier: GPL-3.0-or-later
//
// The golden comparison lets through only the noise of long double results printed with
// too many digits: everything else that differs must fail.
#include "common/golden_text.h"

#include <gtest/gtest.h>

namespace quenda::testing_util {
namespace {

// One row of the table: `same` says whether GoldenDifference, with kLongDoubleGolden, must report
// nothing for `got` against `golden`.
struct Case {
    const char* what;
    const char* got;
    const char* golden;
    bool same;
};

// Rows that pass differ only in the final digits of numbers printed with 18 or more significant
// digits, in fixed, scientific or decimal-comma form. A 15-digit number, a short number, a change
// earlier in a long number, a sign, a shifted column, text, a line ending, a missing or extra
// line, or an exponent must each fail.
TEST(GoldenText, LetsThroughOnlyTheNoiseOfLongNumbers) {
    const Case cases[] = {
        {"identical", "a 1.5\r\nb\r\n", "a 1.5\r\nb\r\n", true},
        // P(Y = 2 | n = 5, p = 0.5) as two processors printed it.
        {"last digits of 19", "  2 0.3125000000000000818\n", "  2 0.3125000000000000822\n", true},
        {"scientific, 18 digits", "= 1.35335283236612743E-0001\n", "= 1.35335283236612741E-0001\n",
         true},
        {"decimal comma", "P = 0,237507778877601254\n", "P = 0,237507778877601252\n", true},
        {"a zero with 19 digits", "0.0000000000000000000\n", "0.0000000000000000000\n", true},
        {"long number, real change", "0.3125000000000010822\n", "0.3125000000000000822\n", false},
        {"15 digits compared exactly", "Erro padrão: 0.00648052457004265\n",
         "Erro padrão: 0.00648052457004264\n", false},
        {"short number", "F 3.51\n", "F 3.50\n", false},
        {"sign", "-0.3125000000000000822\n", "0.3125000000000000822\n", false},
        {"column moved", " 0.3125000000000000822\n", "0.3125000000000000822\n", false},
        {"text", "Media 0.3125000000000000822\n", "Média 0.3125000000000000822\n", false},
        {"line end", "a\r\n", "a\n", false},
        {"missing line", "a\n", "a\nb\n", false},
        {"extra line", "a\nb\n", "a\n", false},
        {"exponent", "1.35335283236612741E-0002\n", "1.35335283236612741E-0001\n", false},
    };
    for (const auto& c : cases) {
        // The diff text is streamed on failure, so a broken row shows which line GoldenDifference
        // found differing.
        const std::string diff = GoldenDifference(c.got, c.golden, kLongDoubleGolden);
        // An empty diff means the texts were judged the same.
        EXPECT_EQ(diff.empty(), c.same) << c.what << "\n" << diff;
    }
}

// The same 19-digit pair that kLongDoubleGolden lets through must differ under kExactGolden.
TEST(GoldenText, ExactComparisonAllowsNothing) {
    EXPECT_FALSE(
        GoldenDifference("0.3125000000000000818\n", "0.3125000000000000822\n", kExactGolden)
            .empty());
}

TEST(GoldenText, NamesTheFirstDifferingLine) {
    EXPECT_EQ(GoldenDifference("a\r\nb 1\r\nc\r\n", "a\r\nb 2\r\nd\r\n", kExactGolden),
              "first difference at line 2\n   got: b 1\\r\\n\ngolden: b 2\\r\\n");
    // When one text runs out first, its side reads "<end of text>".
    EXPECT_EQ(GoldenDifference("a\n", "a\nb\n", kExactGolden),
              "first difference at line 2\n   got: <end of text>\ngolden: b\\n");
}

} // namespace
} // namespace quenda::testing_util
