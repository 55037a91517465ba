// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading numbers typed by the user.
//
// Dialog boxes read numbers with "." as the decimal separator whatever the
// locale, and the whole text (blanks at both ends aside) must be a number:
// "1.5", "-2", ".5", "1e-3" are numbers; "1,5", "1.5x", "", "nan", "0x10"
// are not.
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
