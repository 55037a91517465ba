// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <gtest/gtest.h>

namespace quenda {
namespace {

TEST(ParseReal, AcceptsWholeDecimalTextsOnly) {
    struct Case {
        const char* text;
        bool ok;
        long double value;
    } cases[] = {
        {"1.5", true, 1.5L},
        {" -2 ", true, -2.0L},
        {".5", true, 0.5L},
        {"5.", true, 5.0L},
        {"1e-3", true, 1e-3L},
        {"+3", true, 3.0L},
        {"1.5x", false, 0},
        // The decimal comma, as typed in Portuguese.
        {"1,5", true, 1.5L},
        {"0,05", true, 0.05L},
        {",5", true, 0.5L},
        {"-2,5e-3", true, -2.5e-3L},
        {" 0,95 ", true, 0.95L},
        {"1.234,5", false, 0},
        {"1,234,5", false, 0},
        {"1,2.3", false, 0},
        {",", false, 0},
        {"1,e", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"0x10", false, 0},
        {"1e", false, 0},
        {".", false, 0},
        {"1.2.3", false, 0},
    };
    // Either the point or the comma serves as the decimal mark, but only one mark in all; grouped
    // thousands, mixed marks, special words, hex and incomplete exponents are refused, and the
    // value is compared only for accepted texts.
    for (const auto& c : cases) {
        auto v = ParseReal(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

// ParseInt takes trimmed whole numbers only: a decimal point is refused even with a zero fraction,
// and 99999999999 is refused as outside the range it accepts.
TEST(ParseInt, WholeNumbersInRange) {
    EXPECT_EQ(ParseInt("3"), 3);
    EXPECT_EQ(ParseInt(" 12 "), 12);
    EXPECT_EQ(ParseInt("-4"), -4);
    EXPECT_FALSE(ParseInt("3.0"));
    EXPECT_FALSE(ParseInt("abc"));
    EXPECT_FALSE(ParseInt("99999999999"));
    EXPECT_FALSE(ParseInt(""));
}

} // namespace
} // namespace quenda
