// SPDX-License-Identifier: GPL-3.0-or-later
//
// Hostile arguments: NaN, infinities, huge, tiny and negative values, and the
// extremes of int, to every distribution function. Each call must return (no
// crash, no endless loop): a value, NaN, or a fault with its documented
// result. Probabilities that come back as numbers must lie in [0, 1].
#include "core/distribution_catalog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace quenda {
namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

const std::vector<long double> kReals = {kNaN, kInf, -kInf,  0.0L,    -1.0L,
                                         0.5L, 3.0L, 1e300L, -1e300L, 1e-300L};
const std::vector<long double> kInts = {INT_MIN, -1, 0, 1, 3, INT_MAX};

// Functions whose numeric results are probabilities of a distribution
// function (the raw variants are excluded: they skip the guards on purpose).
bool isProbability(std::string_view name) {
    for (std::string_view n :
         {"ProbNormal", "ProbT", "ProbF", "ProbFPP", "ProbQuiPP", "ProbQuiNC", "IncGammaP",
          "ProbGamaEscala", "ProbPoisson", "IncBeta", "ProbBinomial", "ProbTNC"})
        if (n == name) return true;
    return false;
}

std::string describe(const DistributionEntry& e, const long double* a) {
    std::string s(e.name);
    s += "(";
    for (int i = 0; i < e.arity; ++i) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s%Lg", i ? ", " : "", a[i]);
        s += buf;
    }
    return s + ")";
}

TEST(Robustness, HostileArgumentsNeverCrashOrHang) {
    testing::internal::CaptureStderr(); // the t quantiles' diagnostics
    for (const auto& entry : AllDistributions()) {
        const int n = entry.arity;
        std::vector<const std::vector<long double>*> sets;
        for (int i = 0; i < n; ++i)
            sets.push_back(entry.kinds[static_cast<size_t>(i)] == ArgKind::Integer ? &kInts
                                                                                   : &kReals);
        std::vector<size_t> idx(static_cast<size_t>(n), 0);
        for (;;) {
            long double args[3] = {0, 0, 0};
            for (int i = 0; i < n; ++i)
                args[i] = (*sets[static_cast<size_t>(i)])[idx[static_cast<size_t>(i)]];
            int fault = 0;
            const long double v = entry.evaluate(args, fault);
            if (!entry.hasFault) {
                EXPECT_EQ(fault, 0);
            }
            if (fault != 0 && entry.name != "QuantilTNC") {
                EXPECT_EQ(v, 0.0L) << describe(entry, args) << " fault " << fault;
            }
            if (isProbability(entry.name) && !std::isnan(v)) {
                EXPECT_GE(v, 0.0L) << describe(entry, args);
                EXPECT_LE(v, 1.0L) << describe(entry, args);
            }
            int i = 0;
            while (i < n && ++idx[static_cast<size_t>(i)] == sets[static_cast<size_t>(i)]->size()) {
                idx[static_cast<size_t>(i)] = 0;
                ++i;
            }
            if (i == n) break;
        }
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace quenda
