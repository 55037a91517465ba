// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_rows.h"

#include "core/distribution_catalog.h"

#include <cstdlib>
#include <fstream>

namespace quenda {

// Splits on every comma with no quoting, and drops CR and LF so Windows line endings stay out of
// the last cell: "a,,b\r" gives {"a", "", "b"}, and an empty line gives one empty cell.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : line) {
        if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else if (c != '\r' && c != '\n') {
            cell += c;
        }
    }
    // The last cell has no comma after it, so it is pushed here.
    cells.push_back(cell);
    return cells;
}

std::vector<ReferenceRow> LoadReferenceRows() {
    std::vector<ReferenceRow> rows;
    std::ifstream in(std::string(QUENDA_TEST_DATA_DIR) + "/distributions/distributions.csv");
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (lineNo == 1 || line.empty()) continue; // header
        const auto cells = SplitCsv(line);
        ReferenceRow row;
        row.line = lineNo;
        row.text = line;
        row.function = cells.empty() ? "?" : cells[0];
        const auto* entry = FindDistribution(row.function);
        // An unknown name or a short row is kept with function "?" so that the parameterized test
        // fails on it instead of dropping it.
        if (entry == nullptr || cells.size() < 5) {
            row.function = "?";
            rows.push_back(row);
            continue;
        }
        row.arity = entry->arity;
        for (int i = 0; i < entry->arity; ++i) {
            const std::string& s = cells[static_cast<size_t>(i) + 1];
            // Integer arguments go through atoi, so "3.5" becomes 3.
            if (entry->kinds[static_cast<size_t>(i)] == ArgKind::Integer)
                row.args[static_cast<size_t>(i)] = std::atoi(s.c_str());
            else
                row.args[static_cast<size_t>(i)] = std::strtod(s.c_str(), nullptr);
        }
        // The expected value is always the fifth cell, whatever the arity; the size check above
        // guarantees it exists.
        row.expected = std::strtold(cells[4].c_str(), nullptr);
        rows.push_back(row);
    }
    return rows;
}

} // namespace quenda
