// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenda {
namespace {

// A value, a field width w and a count of decimals d, with the exact text FormatF must give; the
// text grows past w rather than being cut.
struct FCase {
    long double x;
    int w, d;
    const char* expected;
};

TEST(ReportFormat, FixedPoint) {
    const FCase cases[] = {
        {3.14159L, 10, 2, "      3.14"},
        {-3.14159L, 10, 4, "   -3.1416"},
        {2.5L, 1, 0, "2"},                  // field grows; round-half-even on an exact tie
        {1234567.891L, 5, 2, "1234567.89"}, // number wider than the field
        {0.0L, 6, 3, " 0.000"},
        {-0.0001L, 8, 2, "    0.00"}, // no negative zero
        {-0.004L, 4, 2, "0.00"},
        {1e20L, 3, 1, "100000000000000000000.0"},
        {0.125L, 0, 2, "0.12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatF(c.x, c.w, c.d), c.expected) << "x=" << static_cast<double>(c.x);
}

TEST(ReportFormat, Scientific) {
    // The width decides the mantissa's decimals: one sign slot, a digit and the point, then w - 9
    // decimals and a six-character exponent, so 18 gives 9 decimals and 10 gives 1.
    EXPECT_EQ(FormatE(2e9L, 18), " 2.000000000E+0009");
    // 999999999 at one decimal rounds to a mantissa of 10.0, which renormalises to 1.0 with
    // exponent 9.
    EXPECT_EQ(FormatE(999999999.0L, 10), " 1.0E+0009");
    EXPECT_EQ(FormatE(-1.5e-12L, 12), "-1.500E-0012");
    EXPECT_EQ(FormatE(0.0L, 12), " 0.000E+0000");
    EXPECT_EQ(FormatE(12345.678L, 18), " 1.234567800E+0004");
    // Negative zero prints with a blank sign, like plain zero.
    EXPECT_EQ(FormatE(-0.0L, 10), " 0.0E+0000");
}

TEST(ReportFormat, WhatCouldNotBeComputedPrintsThePlaceholder) {
    for (const long double x : {std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity()}) {
        // FormatF and FormatE right-align the placeholder in the field; FormatG and FormatGeneral
        // give it bare.
        EXPECT_EQ(FormatF(x, 10, 3), "         .");
        EXPECT_EQ(FormatE(x, 12), "           .");
        EXPECT_EQ(FormatG(x, ','), ".");
        EXPECT_EQ(FormatGeneral(x, 18, '.'), ".");
    }
}

TEST(ReportFormat, Integer) {
    EXPECT_EQ(FormatI(42, 5), "   42");
    EXPECT_EQ(FormatI(-7, 3), " -7");
    // A number wider than the field is printed whole.
    EXPECT_EQ(FormatI(123456, 3), "123456");
}

struct GCase {
    long double x;
    const char* dot;
    const char* comma;
};

// FormatG keeps 15 significant digits, drops trailing zeros and uses an exponent without padding
// or plus sign from 1E15 up and below 1e-5; only the decimal mark differs between the two columns.
TEST(ReportFormat, General) {
    const GCase cases[] = {
        {0.0L, "0", "0"},
        {1.5L, "1.5", "1,5"},
        {-2.25L, "-2.25", "-2,25"},
        {100.0L, "100", "100"},
        {1.0L / 3.0L, "0.333333333333333", "0,333333333333333"},
        {2.0L / 3.0L, "0.666666666666667", "0,666666666666667"},
        {1.5e-6L, "1.5E-6", "1,5E-6"},
        {1e-5L, "0.00001", "0,00001"},
        {123456789012345.0L, "123456789012345", "123456789012345"},
        {1e15L, "1E15", "1E15"},
        {2.5e20L, "2.5E20", "2,5E20"},
        {999999999999999.9L, "1E15", "1E15"}, // rounds up to 15 digits, then scientific
        {0.1L, "0.1", "0,1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatG(c.x, '.'), c.dot);
        EXPECT_EQ(FormatG(c.x, ','), c.comma);
    }
}

// Widths count UTF-8 characters: Média is 6 bytes but 5 characters, so a width of 8 adds 3 spaces.
TEST(ReportFormat, PaddingCountsCharactersNotBytes) {
    EXPECT_EQ(PadRight("Média", 8), "Média   ");
    EXPECT_EQ(PadLeft("ção", 5), "  ção");
    EXPECT_EQ(Utf8Length("Coeficiente de variação"), 23);
    EXPECT_EQ(SeparatorLine().size(), 80u);
}

TEST(Utf8, PrefixAndSuffixCountCharacters) {
    EXPECT_EQ(Utf8Prefix("Adubação*Época", 9), "Adubação*");
    EXPECT_EQ(Utf8Suffix("erro=Época", 5), "Época");
    EXPECT_EQ(Utf8Prefix("abc", 10), "abc");
}

} // namespace
} // namespace quenda
