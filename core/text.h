// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading numbers typed by the user.
//
// Every box where a number is typed reads it with ParseReal/ParseInt,
// whatever the locale. The decimal separator is "." or "," (one of them, at
// most once), and the whole text (blanks at both ends aside) must be a
// number: "1.5", "1,5", "0,05", "-2", ".5", "1e-3" are numbers; "1.234,5",
// "1,2,3", "1.5x", "", "nan", "0x10" are not. "0,05" is the same extended
// real as "0.05".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenda {

std::optional<long double> ParseReal(std::string_view text);
// A whole number in the 32-bit signed range ("3", " 12 ", "-4"; not "3.0").
std::optional<int> ParseInt(std::string_view text);

std::string Trim(std::string_view text);

} // namespace quenda
