// SPDX-License-Identifier: GPL-3.0-or-later
//
// Comparison of a report with its golden text, for every golden test (GoogleTest and QtTest).
//
// The text must match exactly: words, spaces, column positions, line ends. Numbers are
// compared as written, except those printed with more significant digits than the
// computation guarantees. Reports print some long double results with 18 or 19
// significant digits, and the last bits of an 80-bit result of expl, logl or powl (x87
// instructions) differ between processor makers, so such a number is compared within a
// relative tolerance instead. A number printed with fewer digits is compared exactly: its
// last digit is far above that noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::testing_util {

struct GoldenTolerance {
    // A number with at least this many significant digits (in either text) is compared
    // within `relative`; 0 compares every number exactly.
    int noisy_digits = 0;
    long double relative = 0;
};

// Exact text, every number as written.
inline constexpr GoldenTolerance kExactGolden{};

// Reports of long double results printed with 17 or more significant digits. The
// distribution functions behind them are accurate to about 1e-18 relative on one
// machine; between processors their last bits differ by a few units of 2^-64 (5.4e-20),
// which after the few operations of a report stays far below 1e-15. A genuine fault
// changes a probability by much more than that.
inline constexpr GoldenTolerance kLongDoubleGolden{17, 1e-15L};

namespace golden_detail {

// One piece of a line: a run of text, or a number such as -12, 0.25, 0,25 (decimal
// comma), 1.35E-0001.
struct Piece {
    std::string text;
    bool number = false;
};

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline std::vector<Piece> Split(std::string_view line) {
    std::vector<Piece> pieces;
    auto addText = [&](char c) {
        if (pieces.empty() || pieces.back().number) pieces.push_back({});
        pieces.back().text += c;
    };
    size_t i = 0;
    while (i < line.size()) {
        size_t j = i;
        if ((line[j] == '-' || line[j] == '+') && j + 1 < line.size() && IsDigit(line[j + 1])) ++j;
        if (!IsDigit(line[j])) {
            addText(line[i]);
            ++i;
            continue;
        }
        while (j < line.size() && IsDigit(line[j]))
            ++j;
        if (j + 1 < line.size() && (line[j] == '.' || line[j] == ',') && IsDigit(line[j + 1])) {
            ++j;
            while (j < line.size() && IsDigit(line[j]))
                ++j;
        }
        if (j + 1 < line.size() && (line[j] == 'E' || line[j] == 'e')) {
            size_t k = j + 1;
            if (k < line.size() && (line[k] == '-' || line[k] == '+')) ++k;
            if (k < line.size() && IsDigit(line[k])) {
                while (k < line.size() && IsDigit(line[k]))
                    ++k;
                j = k;
            }
        }
        pieces.push_back({std::string(line.substr(i, j - i)), true});
        i = j;
    }
    return pieces;
}

// Significant digits of the mantissa: from the first nonzero digit on; for a zero,
// every digit written (0.000000000000000000 shows 19 digits of a value that is ~0).
inline int SignificantDigits(const std::string& number) {
    std::string digits;
    for (char c : number) {
        if (c == 'E' || c == 'e') break;
        if (IsDigit(c)) digits += c;
    }
    const size_t first = digits.find_first_not_of('0');
    return static_cast<int>(first == std::string::npos ? digits.size() : digits.size() - first);
}

inline long double Value(std::string number) {
    std::replace(number.begin(), number.end(), ',', '.');
    return std::strtold(number.c_str(), nullptr);
}

inline bool SameNumber(const std::string& got, const std::string& want,
                       const GoldenTolerance& tol) {
    if (got == want) return true;
    if (tol.noisy_digits <= 0) return false;
    if (std::max(SignificantDigits(got), SignificantDigits(want)) < tol.noisy_digits) return false;
    const long double a = Value(got), b = Value(want);
    return std::fabs(a - b) <= tol.relative * std::max(std::fabs(a), std::fabs(b));
}

inline std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start)); // a last line without end
            return lines;
        }
        lines.push_back(text.substr(start, nl + 1 - start)); // keeps the line end, CR included
        start = nl + 1;
    }
}

inline bool SameLine(std::string_view got, std::string_view want, const GoldenTolerance& tol) {
    if (got == want) return true;
    const auto g = Split(got), w = Split(want);
    if (g.size() != w.size()) return false;
    for (size_t i = 0; i < g.size(); ++i) {
        if (g[i].number != w[i].number) return false;
        if (g[i].number ? !SameNumber(g[i].text, w[i].text, tol) : g[i].text != w[i].text)
            return false;
    }
    return true;
}

inline std::string Shown(std::string_view line) {
    std::string s;
    for (char c : line) {
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else
            s += c;
    }
    return s;
}

} // namespace golden_detail

// Empty when `got` matches `golden` under `tol`; otherwise the first differing line of
// each, numbered from 1, with CR and LF shown as \r and \n.
inline std::string GoldenDifference(std::string_view got, std::string_view golden,
                                    const GoldenTolerance& tol) {
    using namespace golden_detail;
    if (got == golden) return {};
    const auto g = Lines(got), w = Lines(golden);
    for (size_t i = 0; i < std::max(g.size(), w.size()); ++i) {
        const std::string_view gl = i < g.size() ? g[i] : std::string_view("<end of text>");
        const std::string_view wl = i < w.size() ? w[i] : std::string_view("<end of text>");
        if (i < g.size() && i < w.size() && SameLine(gl, wl, tol)) continue;
        std::ostringstream s;
        s << "first difference at line " << i + 1 << "\n   got: " << Shown(gl)
          << "\ngolden: " << Shown(wl);
        return s.str();
    }
    return {};
}

} // namespace quenda::testing_util
