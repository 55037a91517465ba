// SPDX-License-Identifier: GPL-3.0-or-later
//
// The machine's memory, for the about box of the `relat` window: total
// physical memory in kilobytes and the memory load (per cent in use), read
// from /proc/meminfo (MemTotal, and MemAvailable for what is free).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quenda {

struct MemoryStatus {
    std::uint64_t totalKb = 0;
    int loadPercent = 0;
};

// Parses the text of /proc/meminfo; nullopt when MemTotal is missing.
std::optional<MemoryStatus> ParseMemInfo(const std::string& text);
std::optional<MemoryStatus> ReadMemoryStatus();

} // namespace quenda
