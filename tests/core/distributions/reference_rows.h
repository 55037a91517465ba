// SPDX-License-Identifier: GPL-3.0-or-later
//
// The rows of tests/fixtures/distributions/distributions.csv.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quenda {

struct ReferenceRow {
    int line = 0; // line in the file, for test names
    std::string function;
    std::array<long double, 3> args{};
    int arity = 0;
    long double expected = 0;
    std::string text; // the row as written

    std::string Describe() const { return "line " + std::to_string(line) + ": " + text; }
};

// Reads the file; the arguments are read as doubles (the values R evaluated)
// and integer arguments as ints. An unreadable file or row gives an empty list
// or a row with function "?".
std::vector<ReferenceRow> LoadReferenceRows();

// Splits a CSV line on commas (the file has no quoted fields).
std::vector<std::string> SplitCsv(const std::string& line);

} // namespace quenda
