// SPDX-License-Identifier: GPL-3.0-or-later
//
// Code-page decoding for RTF \'hh bytes and plain-text files, through the C
// library's iconv.
#include "rtf/rtf.h"

#include "data/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace quenda::rtf {

namespace {

std::string IconvName(int codePage) {
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 10000:
        return "MACINTOSH";
    case 1361:
        return "JOHAB";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

std::string DecodeCodePage(std::string_view bytes, int codePage) {
    std::string out;
    if (bytes.empty()) return out;
    iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // An unknown code page: read the bytes as Latin-1, which keeps ASCII
        // and gives every other byte some character.
        for (unsigned char c : bytes)
            AppendUtf8(out, c);
        return out;
    }
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An invalid or incomplete sequence: one replacement character,
            // then go on after the offending byte.
            AppendUtf8(out, 0xFFFD);
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace quenda::rtf
