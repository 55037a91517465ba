// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/memory_status.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace quenda {

// Each line is read as a key token followed by an unsigned number, and any trailing unit is
// ignored. Lines that do not parse are skipped, and a repeated key keeps its last value.
std::optional<MemoryStatus> ParseMemInfo(const std::string& text) {
    std::istringstream in(text);
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    std::optional<std::uint64_t> total, available, free;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        if (!(ls >> key >> value)) continue;
        if (key == "MemTotal:") total = value;
        else if (key == "MemAvailable:") available = value;
        else if (key == "MemFree:") free = value;
    }
    if (!total || *total == 0) return std::nullopt;
    // MemAvailable is preferred and MemFree is the fallback; with neither, avail is 0 and the load
    // comes out as 100.
    const std::uint64_t avail = available ? *available : free.value_or(0);
    MemoryStatus s;
    s.totalKb = *total;
    // Clamping avail to total keeps the subtraction from wrapping; e.g. total 8000000, avail
    // 2000000 gives used 6000000 and loadPercent 75.
    const double used = static_cast<double>(*total - std::min(avail, *total));
    s.loadPercent = static_cast<int>(std::lround(100.0 * used / static_cast<double>(*total)));
    return s;
}

std::optional<MemoryStatus> ReadMemoryStatus() {
    std::ifstream f("/proc/meminfo");
    if (!f) return std::nullopt;
    std::stringstream buffer;
    buffer << f.rdbuf();
    return ParseMemInfo(buffer.str());
}

} // namespace quenda
