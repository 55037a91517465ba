// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reference values computed with R (tests/data/anova/reference/reference.R,
// whose output is reference.csv: "key;value" lines), and the data files
// they were computed from.
#pragma once

#include "data/table_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace quenda::test {

inline std::string ReferenceDir() {
    return std::string(QUENDA_TEST_DATA_DIR) + "/anova/reference/";
}

class Reference {
public:
    Reference() {
        std::ifstream in(ReferenceDir() + "reference.csv");
        std::string line;
        while (std::getline(in, line)) {
            const auto semi = line.find(';');
            if (semi == std::string::npos) continue;
            values_[line.substr(0, semi)] = std::stold(line.substr(semi + 1));
        }
    }
    long double operator()(const std::string& key) const {
        auto it = values_.find(key);
        if (it == values_.end()) throw std::out_of_range("no reference value " + key);
        return it->second;
    }

private:
    std::map<std::string, long double> values_;
};

inline DataTable ReferenceData(const std::string& file) {
    return ReadTableByExtension(ReferenceDir() + file);
}

// |actual - expected| <= rel * |expected| (or <= rel when expected is 0).
inline ::testing::AssertionResult Near(long double actual, long double expected, long double rel) {
    const long double scale = expected == 0 ? 1 : (expected < 0 ? -expected : expected);
    const long double diff = actual > expected ? actual - expected : expected - actual;
    if (diff <= rel * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << static_cast<double>(actual) << " differs from " << static_cast<double>(expected)
           << " by " << static_cast<double>(diff / scale) << " (relative), above "
           << static_cast<double>(rel);
}

// |actual - expected| <= tolerance.
inline ::testing::AssertionResult NearAbs(long double actual, long double expected,
                                          long double tolerance) {
    const long double diff = actual > expected ? actual - expected : expected - actual;
    if (diff <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << static_cast<double>(actual) << " differs from " << static_cast<double>(expected)
           << " by " << static_cast<double>(diff) << ", above " << static_cast<double>(tolerance);
}

// Probabilities go through the t and F distribution functions, which follow
// their published approximations: ProbT to about 1e-6 and ProbF to about
// 1e-5 absolute against R (tests/distributions, reference_table_test.cpp).
inline constexpr long double kProbability = 1e-5L;
// QuantilF is a secant on ProbF: a few 1e-5 relative (the same tests).
inline constexpr long double kQuantileF = 5e-5L;

} // namespace quenda::test
