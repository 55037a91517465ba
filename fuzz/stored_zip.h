// SPDX-License-Identifier: GPL-3.0-or-later
//
// A minimal zip writer (stored entries) for fuzz targets that wrap their input
// in a spreadsheet container, so the fuzzer explores the XML reading instead
// of fighting checksums.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda::fuzz {

// Appends the low 16 bits of v in little-endian order, the byte order of every zip field. For
// example, 0x1234 appends 0x34 and then 0x12.
inline void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Writes the low half first, which keeps the 32-bit value little-endian.
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Builds an archive in memory, one stored (method 0) entry per pair, in the given order. Each
// entry is a local header followed by its data; then come the central directory and the end
// record. Sizes and offsets are cut to 32 bits, and counts and name lengths to 16, with no zip64,
// so inputs must stay below those limits.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string_view>>& entries) {
    std::string out, central;
    for (const auto& [name, data] : entries) {
        // Calls zlib crc32 with 0 as the start value to get the CRC-32 of the whole entry. For a
        // stored entry, the data is its own compressed form.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Where this local header begins, recorded later in the central directory entry.
        const auto offset = static_cast<std::uint32_t>(out.size());
        Put32(out, 0x04034b50);
        // Version needed 1.0, followed by flags, method 0 (stored), modification time and date,
        // all zero.
        Put16(out, 10);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, crc);
        // The compressed and uncompressed sizes are equal because nothing is compressed.
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put16(out, static_cast<unsigned>(name.size()));
        // No extra field, so the data starts right after the name.
        Put16(out, 0);
        out += name;
        out.append(data);
        // The central entry repeats the local fields and adds version made by 2.0, zero comment
        // length, disk number and internal and external attributes, and the local header offset.
        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, crc);
        Put32(central, static_cast<std::uint32_t>(data.size()));
        Put32(central, static_cast<std::uint32_t>(data.size()));
        Put16(central, static_cast<unsigned>(name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += name;
    }
    // The central directory starts where the last entry's data ends.
    const auto cdOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    // End record: both disk numbers zero, the entry count on this disk and in total, the directory
    // size and offset, and no archive comment.
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries.size()));
    Put16(out, static_cast<unsigned>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, cdOffset);
    Put16(out, 0);
    return out;
}

} // namespace quenda::fuzz
