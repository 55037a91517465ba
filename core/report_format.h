// SPDX-License-Identifier: GPL-3.0-or-later
//
// Number formats of the monospaced reports.
//
// Every report line is built from four formats, so that columns line up and
// a report reads the same on every machine:
//
//   FormatF(x, w, d)  fixed point, d decimals, "." as decimal point, no
//                     grouping, right-aligned in w characters (the field grows
//                     when the number needs more room);
//   FormatE(x, w)     scientific, w >= 10 characters: sign position (blank or
//                     "-"), one digit, ".", w - 9 digits, "E", exponent sign
//                     and four exponent digits: FormatE(2e9, 18) is
//                     " 2.000000000E+0009";
//   FormatI(n, w)     integer right-aligned in w characters;
//   FormatG(x, sep)   general: at most 15 significant digits, no trailing
//                     zeros, fixed for 1e-5 <= |x| < 1e15 and short
//                     scientific ("1.5E-6") otherwise, with the decimal
//                     separator of the user's locale (passed in, so the
//                     library never reads the locale itself);
//                     FormatGeneral(x, digits, sep) is the same with up to
//                     `digits` significant digits.
//
// Values are rounded only here, at the moment they are printed; results keep
// full extended precision. A value that could not be computed is NaN in the
// results and prints, in every format, as the placeholder "." (right-aligned
// in the field); an infinite one prints the same way. A report never shows
// NAN or INF.
#pragma once

#include <string>
#include <string_view>

namespace quenda {

std::string FormatF(long double x, int width, int decimals);
std::string FormatE(long double x, int width);
std::string FormatI(long long n, int width);
std::string FormatG(long double x, char decimalSeparator = '.');
// FormatG with up to `digits` significant digits instead of 15: fixed for
// 1e-5 <= |x| < 10^digits.
std::string FormatGeneral(long double x, int digits, char decimalSeparator);

// Pads s with blanks on the right (left-aligned label) or on the left
// (right-aligned value) to at least `width` characters; widths count
// characters, not bytes, so accented labels line up.
std::string PadRight(const std::string& s, int width);
std::string PadLeft(const std::string& s, int width);

// Number of characters (UTF-8 code points) in s.
int Utf8Length(std::string_view s);
// The first `count` characters (UTF-8 code points) of s.
std::string Utf8Prefix(std::string_view s, int count);
// s without its first `count` characters (UTF-8 code points).
std::string Utf8Suffix(std::string_view s, int count);

// The report line end.
inline constexpr const char* kCrLf = "\r\n";

// A separator line of 80 hyphens, without the line end.
std::string SeparatorLine(char c = '-', int n = 80);

} // namespace quenda
