// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/text_encoding.h"

#include "data/table_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace quenda {

// Returns true only for well-formed UTF-8. Each lead byte must start a sequence of the right
// length, followed by continuation bytes of the form 10xxxxxx. The decoded value must not be
// overlong, a surrogate, or above U+10FFFF. An empty view is valid.
bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Fast path over plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            // memcpy reads the eight bytes without needing an aligned pointer. The mask holds the
            // high bit of every byte, so any byte >= 0x80 stops the fast path and the byte-by-byte
            // checks below take over.
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            p += 8;
        }
        if (p >= end) break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        unsigned c = *p;
        int extra;
        std::uint32_t cp;
        // Leads 0xC0 and 0xC1 fall to the else branch because they could only encode values below
        // 0x80. Leads 0xF5 and above would exceed U+10FFFF, and 0x80-0xBF are continuation bytes
        // that are never leads.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // end - p counts the lead byte too, so a sequence needs end - p > extra. A lone "\xC3" at
        // the end gives 1 <= 1 and fails.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// Encodes one code point in one to four bytes. Values above U+10FFFF and surrogates become U+FFFD,
// so the output is always valid UTF-8. Example: U+00E9 gives 0xC0|0x03 = C3, then 0x80|0x29 = A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Windows-1252 bytes 0x80-0x9F; the five unassigned ones map to the C1
// control of the same number, as Windows itself converts them.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 are copied as they are, and bytes 0x80-0x9F go through the table. Bytes
// 0xA0-0xFF equal their own code point. Example: byte 0x80 becomes U+20AC, three bytes E2 82 AC,
// and 0xE9 becomes C3 A9.
void Cp1252ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    // Each non-ASCII byte grows to two or three bytes, so this reserve is only a first guess that
    // fits mostly-ASCII text.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
}

// bigEndian picks the byte order of each 16-bit unit. A high surrogate followed by a low one forms
// a single code point. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
void Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
    out.clear();
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size() / 2;
    auto unit = [&](size_t i) -> std::uint32_t {
        return bigEndian ? (p[2 * i] << 8 | p[2 * i + 1]) : (p[2 * i + 1] << 8 | p[2 * i]);
    };
    for (size_t i = 0; i < n; ++i) {
        std::uint32_t u = unit(i);
        // The check i + 1 < n keeps the pair read inside the data, so a high surrogate in the last
        // unit is written on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            std::uint32_t l = unit(i + 1);
            if (l >= 0xDC00 && l <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, u); // a lone surrogate becomes U+FFFD
    }
    // A trailing odd byte cannot form a unit, so it ends the text as U+FFFD.
    if (bytes.size() % 2) AppendUtf8(out, 0xFFFD);
}

} // namespace

// The checks run in this order: UTF-16 mark, UTF-8 mark, valid UTF-8, and finally Windows-1252,
// which accepts any bytes. The result may point into bytes, so the caller must keep both bytes and
// storage alive while using it.
std::string_view DecodeText(std::string_view bytes, std::string& storage) {
    if (bytes.size() >= 2) {
        auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        // FF FE is the little-endian mark and FE FF the big-endian one. Both mark bytes are
        // dropped before conversion.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            Utf16ToUtf8(bytes.substr(2), b0 == 0xFE, storage);
            return storage;
        }
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // No copy is made here. The view still points into the caller's bytes, past the UTF-8 mark if
    // there was one.
    if (IsValidUtf8(bytes)) return bytes;
    Cp1252ToUtf8(bytes, storage);
    return storage;
}

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The regular-file check comes first so that a missing path or a directory gets the "not found"
// message. A failing fopen then reports the system reason taken from errno.
FileHandle OpenForReading(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw TableFileError("arquivo não encontrado: " + path);
    FileHandle f(std::fopen(path.c_str(), "rb"));
    if (!f)
        throw TableFileError("não foi possível abrir o arquivo: " +
                             std::string(std::strerror(errno)));
    return f;
}

[[noreturn]] void TooLarge() {
    throw TableFileError("o arquivo é grande demais para ser importado");
}

// Reads the whole file into a buffer that `grow(bytes)` enlarges (keeping
// its content) and returns its length. One block of the file's size (plus one
// byte, to see the end), then more blocks if the file grew meanwhile.
template <class Grow> size_t ReadWhole(const std::string& path, std::uint64_t maxBytes, Grow grow) {
    FileHandle f = OpenForReading(path);
    constexpr std::uint64_t kBlock = std::uint64_t{1} << 22;
    // cap is one past the limit, so a read that fills it proves the file is too large. Once
    // capacity equals cap, a full read makes used > maxBytes and throws, so the loop cannot run
    // forever.
    const std::uint64_t cap = maxBytes + 1;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) TooLarge();
    // Example: a 10-byte file with maxBytes 100 gets capacity min(11, 101) = 11. fread returns 10
    // < 11, and the loop ends after one read. When the size cannot be read, the first block is 1
    // << 22 bytes, still bounded by cap.
    size_t capacity = static_cast<size_t>(std::min<std::uint64_t>(ec ? kBlock : size + 1, cap));
    char* data = grow(capacity);
    size_t used = 0;
    for (;;) {
        const size_t want = capacity - used;
        const size_t got = std::fread(data + used, 1, want, f.get());
        used += got;
        if (used > maxBytes) TooLarge();
        // A short read means end of file or an error; the ferror check after the loop tells the
        // two apart.
        if (got < want) break;
        capacity = static_cast<size_t>(std::min<std::uint64_t>(capacity + kBlock, cap));
        data = grow(capacity);
    }
    if (std::ferror(f.get()))
        throw TableFileError("erro ao ler o arquivo: " + std::string(std::strerror(errno)));
    return used;
}
} // namespace

std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes) {
    std::string data;
    // Each grow resizes the string, which keeps its bytes and zero-fills the new part. The final
    // resize trims the string to the bytes actually read.
    const size_t used = ReadWhole(path, maxBytes, [&](size_t n) {
        data.resize(n);
        return data.data();
    });
    data.resize(used);
    return data;
}

FileBytes ReadFileBuffer(const std::string& path, std::uint64_t maxBytes) {
    FileBytes out;
    size_t capacity = 0;
    // Each grow allocates an uninitialised buffer and copies the previous capacity bytes into it,
    // so content already read survives. capacity records the old size for that copy.
    out.size_ = ReadWhole(path, maxBytes, [&](size_t n) {
        auto bigger = std::make_unique_for_overwrite<char[]>(n);
        if (out.data_) std::memcpy(bigger.get(), out.data_.get(), capacity);
        out.data_ = std::move(bigger);
        capacity = n;
        return out.data_.get();
    });
    return out;
}

} // namespace quenda
