// SPDX-License-Identifier: GPL-3.0-or-later
//
// Readers for the reference files of tests/fixtures/descriptive: samples (one
// value a line) and reference tables (whitespace-separated columns), with
// '#' starting a comment.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda::testdata {

inline std::string DataPath(const std::string& name) {
    return std::string(QUENDA_TEST_DATA_DIR) + "/descriptive/" + name;
}

// The rows of a file, each split into its whitespace-separated words; text
// after '#' is dropped and empty rows are skipped.
inline std::vector<std::vector<std::string>> ReadRows(const std::string& name) {
    std::ifstream in(DataPath(name));
    if (!in) throw std::runtime_error("missing test data " + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

inline long double ToReal(const std::string& s) {
    return std::strtold(s.c_str(), nullptr);
}

// A sample file: one value a line, in record order. Values are read as
// doubles, as the data table stores them.
inline std::vector<long double> ReadSample(const std::string& name) {
    std::vector<long double> v;
    for (const auto& row : ReadRows(name))
        v.push_back(std::strtod(row[0].c_str(), nullptr));
    return v;
}

// A "key value" file.
inline std::map<std::string, long double> ReadReference(const std::string& name) {
    std::map<std::string, long double> m;
    for (const auto& row : ReadRows(name))
        m[row[0]] = ToReal(row[1]);
    return m;
}

} // namespace quenda::testdata
