// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace quenda {

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' ||
                     text[e - 1] == '\n'))
        --e;
    return std::string(text.substr(b, e - b));
}

std::optional<long double> ParseReal(std::string_view text) {
    std::string s = Trim(text);
    if (s.empty()) return std::nullopt;
    // Only decimal notation: digits, one ".", an optional exponent.
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        digits = true;
    }
    // The decimal point may be typed as "," (the Portuguese decimal
    // comma), as the data grid and the importers read it: one separator
    // only, so "1.234,5" or "1,234,5" are not numbers.
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        s[i] = '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        bool expDigits = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // strtold follows LC_NUMERIC; read in the "C" locale so "." is always the point.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    locale_t old = uselocale(cLocale);
    errno = 0;
    char* end = nullptr;
    long double v = std::strtold(s.c_str(), &end);
    uselocale(old);
    if (end != s.c_str() + s.size()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(std::string_view text) {
    std::string s = Trim(text);
    if (s.empty()) return std::nullopt;
    const char* b = s.c_str();
    if (*b == '+') ++b;
    int v = 0;
    auto [p, ec] = std::from_chars(b, s.c_str() + s.size(), v);
    if (ec != std::errc() || p != s.c_str() + s.size()) return std::nullopt;
    return v;
}

} // namespace quenda
