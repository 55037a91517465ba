// SPDX-License-Identifier: GPL-3.0-or-later
//
// Code-page decoding for RTF \'hh bytes and plain-text files, through the C
// library's iconv.
#include "app/rtf/rtf.h"

#include <cerrno>
#include <iconv.h>

namespace quenda::rtf {

namespace {

// Windows code-page numbers are mapped to iconv names. Numbers whose iconv name is not "CP" plus
// the number are listed here; others fall back to that form, e.g. 1252 becomes "CP1252". Whether
// iconv knows the name is only found out at iconv_open.
std::string IconvName(int codePage) {
    switch (codePage) {
    case 65001: return "UTF-8";
    case 10000: return "MACINTOSH";
    case 1361: return "JOHAB";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: return "CP" + std::to_string(codePage);
    }
}

// The range of c picks the byte count, from 1 to 4. Example: 0xFFFD goes through the three-byte
// branch and gives EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray continuation byte, or a byte from 0xF8 up, cannot start a sequence.
            return false;
        }
        // If the last needed continuation byte lies past the end, the sequence is truncated and
        // the string is invalid.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms and surrogates are not valid UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string DecodeCodePage(std::string_view bytes, int codePage) {
    std::string out;
    // Empty input returns an empty string without opening iconv.
    if (bytes.empty()) return out;
    iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // An unknown code page: read the bytes as Latin-1, which keeps ASCII
        // and gives every other byte some character.
        for (unsigned char c : bytes) AppendUtf8(out, c);
        return out;
    }
    // The bytes are copied because iconv takes a non-const char** for its input.
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Whatever iconv produced is appended before its result is checked, so nothing converted
        // ahead of an error is lost.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            // E2BIG only means the 4096-byte buffer is full; the loop starts again with an empty
            // buffer.
            if (errno == E2BIG) continue;
            // An invalid or incomplete sequence: one replacement character,
            // then go on after the offending byte.
            AppendUtf8(out, 0xFFFD);
            ++inPtr;
            --inLeft;
            // This resets the conversion state so that decoding after the skipped byte starts
            // fresh.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace quenda::rtf
