// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace quenda {

namespace {

// printf follows LC_NUMERIC, and a GUI toolkit sets it from the user's
// settings; the report formats always print ".", so they format in "C".
class CNumericLocale {
public:
    CNumericLocale() : old_(uselocale(Locale())) {}
    ~CNumericLocale() { uselocale(old_); }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    static locale_t Locale() {
        static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        return c;
    }
    locale_t old_;
};

std::string printfLong(const char* fmt, int a, int b, long double x) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, fmt, a, b, x);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), fmt, a, b, x);
    return std::string(big.data(), static_cast<size_t>(n));
}

// A value that rounds to zero prints without a minus sign ("0.00", never "-0.00").
void dropNegativeZero(std::string& s) {
    auto minus = s.find('-');
    if (minus == std::string::npos) return;
    for (size_t i = minus + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '1' && c <= '9') return;
        if (c == 'E' || c == 'e') break;
    }
    s[minus] = ' ';
    // Keep the width: move the blank to the front.
    s.erase(minus, 1);
    s.insert(s.begin(), ' ');
}

// A value that could not be computed (NaN) or overflowed prints as the
// reports' placeholder, never as NAN or INF.
constexpr const char* kNotComputed = ".";

} // namespace

std::string FormatF(long double x, int width, int decimals) {
    CNumericLocale cLocale;
    if (!std::isfinite(x)) return PadLeft(kNotComputed, width);
    if (decimals < 0) decimals = 0;
    std::string s = printfLong("%*.*Lf", width, decimals, x);
    dropNegativeZero(s);
    // dropNegativeZero keeps the length; when the field had grown past the
    // width the leading blank it added is not wanted.
    if (static_cast<int>(s.size()) > width && s[0] == ' ') s.erase(0, 1);
    return s;
}

std::string FormatE(long double x, int width) {
    CNumericLocale cLocale;
    if (width < 10) width = 10;
    if (!std::isfinite(x)) return PadLeft(kNotComputed, width);
    const int digits = width - 9;
    // printf gives at least two exponent digits; rebuild the exponent with four.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Le", digits, x);
    std::string s(buf);
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    int exponent = std::atoi(s.c_str() + e + 1);
    bool neg = !mant.empty() && mant[0] == '-';
    if (neg) mant.erase(0, 1);
    bool allZero = true;
    for (char c : mant)
        if (c >= '1' && c <= '9') allZero = false;
    if (allZero) neg = false;
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(neg ? "-" : " ") + mant + ex;
}

std::string FormatI(long long n, int width) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*lld", width, n);
    return buf;
}

std::string FormatGeneral(long double x, int digits, char decimalSeparator) {
    CNumericLocale cLocale;
    if (!std::isfinite(x)) return kNotComputed;
    if (x == 0) return "0";
    if (digits < 1) digits = 1;
    // Round to `digits` significant digits first; the notation depends on the
    // rounded value (with 15 digits, 9.999999999999999e14 rounds to 1e15 and
    // goes scientific).
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, x);
    const long double r = std::strtold(buf, nullptr);
    const long double a = std::fabs(r);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    std::string out;
    if (a >= 1e-5L && a < std::pow(10.0L, digits)) {
        const int decimals = std::max(0, digits - 1 - exponent);
        std::snprintf(buf, sizeof buf, "%.*Lf", decimals, r);
        out = buf;
        if (out.find('.') != std::string::npos) {
            while (out.back() == '0')
                out.pop_back();
            if (out.back() == '.') out.pop_back();
        }
    } else {
        std::string mant(buf, std::strchr(buf, 'e'));
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0')
                mant.pop_back();
            if (mant.back() == '.') mant.pop_back();
        }
        out = mant + "E" + std::to_string(exponent);
    }
    if (decimalSeparator != '.') {
        for (char& c : out)
            if (c == '.') c = decimalSeparator;
    }
    return out;
}

std::string FormatG(long double x, char decimalSeparator) {
    return FormatGeneral(x, 15, decimalSeparator);
}

int Utf8Length(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {

// Byte position of the character number `count` (or the end).
size_t Utf8Offset(std::string_view s, int count) {
    size_t i = 0;
    int n = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == count) return i;
            ++n;
        }
        ++i;
    }
    return s.size();
}

} // namespace

std::string Utf8Prefix(std::string_view s, int count) {
    return std::string(s.substr(0, Utf8Offset(s, count)));
}

std::string Utf8Suffix(std::string_view s, int count) {
    return std::string(s.substr(Utf8Offset(s, count)));
}

std::string PadRight(const std::string& s, int width) {
    int len = Utf8Length(s);
    if (len >= width) return s;
    return s + std::string(static_cast<size_t>(width - len), ' ');
}

std::string PadLeft(const std::string& s, int width) {
    int len = Utf8Length(s);
    if (len >= width) return s;
    return std::string(static_cast<size_t>(width - len), ' ') + s;
}

std::string SeparatorLine(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

} // namespace quenda
