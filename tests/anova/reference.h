// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reference values computed with R (tests/fixtures/anova/reference/reference.R,
// whose output is reference.csv: "key;value" lines), and the data files
// they were computed from.
#pragma once

#include "anova/level_regression.h"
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
// 1e-5 absolute against R (tests/core/distributions, reference_table_test.cpp).
inline constexpr long double kProbability = 1e-5L;
// QuantilF is a secant on ProbF: a few 1e-5 relative (the same tests).
inline constexpr long double kQuantileF = 5e-5L;

// A regression on the levels against reference.R's levelRegression(key):
// R's lm on the level means, sums of squares times r_h. Estimates and sums
// of squares agree to the rounding of the sweep (1e-11 relative); the
// probabilities at the accuracy of the distribution functions (above).
// The sizes come first: the loops below run over the program's own results,
// so a dropped model, coefficient or level would otherwise pass.
inline void CompareRegressionWithR(const LevelRegression& r, const std::string& key, size_t terms,
                                   size_t levels) {
    const Reference ref;
    ASSERT_EQ(r.models.size(), terms) << key;
    ASSERT_EQ(r.seqSS.size(), terms) << key;
    ASSERT_EQ(r.seqP.size(), terms) << key;
    for (size_t i = 0; i < r.models.size(); ++i) {
        const auto& m = r.models[i];
        const std::string mk = key + ".model" + std::to_string(i + 1) + ".";
        ASSERT_EQ(m.estimate.size(), i + 2) << mk;
        ASSERT_EQ(m.standardError.size(), i + 2) << mk;
        ASSERT_EQ(m.t.size(), i + 2) << mk;
        ASSERT_EQ(m.probT.size(), i + 2) << mk;
        ASSERT_EQ(m.fitted.size(), levels) << mk;
        for (size_t j = 0; j < m.estimate.size(); ++j) {
            const std::string n = "." + std::to_string(j + 1);
            EXPECT_TRUE(Near(m.estimate[j], ref(mk + "b" + n), 1e-11L)) << mk << j;
            EXPECT_TRUE(Near(m.standardError[j], ref(mk + "se" + n), 1e-11L)) << mk << j;
            EXPECT_TRUE(Near(m.t[j], ref(mk + "t" + n), 1e-11L)) << mk << j;
            EXPECT_TRUE(NearAbs(m.probT[j], ref(mk + "p" + n), kProbability)) << mk << j;
        }
        EXPECT_TRUE(Near(m.r2, ref(mk + "r2"), 1e-11L)) << mk;
        for (size_t L = 0; L < m.fitted.size(); ++L)
            EXPECT_TRUE(Near(m.fitted[L], ref(mk + "fitted." + std::to_string(L + 1)), 1e-11L));
    }
    for (size_t i = 0; i < r.seqSS.size(); ++i) {
        const std::string n = "." + std::to_string(i + 1);
        EXPECT_TRUE(Near(r.seqSS[i], ref(key + ".seqss" + n), 1e-11L)) << key << i;
        EXPECT_TRUE(NearAbs(r.seqP[i], ref(key + ".seqp" + n), kProbability)) << key << i;
    }
    EXPECT_EQ(r.lackDf, static_cast<int>(ref(key + ".lackdf")));
    EXPECT_TRUE(Near(r.lackSS, ref(key + ".lackss"), 1e-9L)) << key;
    if (r.lackDf > 0) {
        EXPECT_TRUE(NearAbs(r.lackP, ref(key + ".lackp"), kProbability)) << key;
    }
    EXPECT_TRUE(Near(r.sst, ref(key + ".sst"), 1e-12L)) << key;
}

} // namespace quenda::test
