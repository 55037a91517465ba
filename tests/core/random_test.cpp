// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quenda {
namespace {

// The sequence worked out by hand from s := s * 134775813 + 1 (mod 2^32):
// from s = 0: 1, 134775814, 3698175007, 870078620.
TEST(RandomGenerator, KnownSequenceFromFixedSeed) {
    RandomGenerator g(0);
    const std::uint32_t states[] = {1u, 134775814u, 3698175007u, 870078620u};
    for (std::uint32_t s : states) {
        // NextReal advances the state before drawing, so the first recorded state from seed 0 is 0
        // * 134775813 + 1 = 1, and each next one applies the same step.
        g.NextReal();
        EXPECT_EQ(g.State(), s);
    }
}

TEST(RandomGenerator, IntegerDrawIsUpperHalfOfProduct) {
    RandomGenerator g(0);
    // State becomes 1: (1 * 10) >> 32 = 0.
    EXPECT_EQ(g.NextInt(10), 0u);
    // State 134775814: 134775814 * 10 / 2^32 = 0.3138... -> 0
    EXPECT_EQ(g.NextInt(10), 0u);
    // State 3698175007: * 10 / 2^32 = 8.61... -> 8
    EXPECT_EQ(g.NextInt(10), 8u);
    // With a bound of 0 the upper half of state * 0 is 0 whatever the seed.
    RandomGenerator z(5);
    EXPECT_EQ(z.NextInt(0), 0u);
}

TEST(RandomGenerator, RealDrawIsStateOver2To32) {
    RandomGenerator g(0);
    g.NextReal();
    RandomGenerator h(1);
    // The draw uses the state after advancing: 1 * 134775813 + 1 = 134775814, divided by 2^32.
    long double r = h.NextReal();
    EXPECT_EQ(r, 134775814.0L / 4294967296.0L);
    // The state stays below 2^32, so these draws must lie in [0, 1).
    for (int i = 0; i < 1000; ++i) {
        long double u = h.NextReal();
        ASSERT_GE(u, 0.0L);
        ASSERT_LT(u, 1.0L);
    }
}

TEST(RandomGenerator, ReseedingRepeatsTheSequence) {
    RandomGenerator a(12345), b(0);
    // Seed resets the state, so b then gives the same draws as a constructed with that seed.
    b.Seed(12345);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a.NextInt(1000), b.NextInt(1000));
}

} // namespace
} // namespace quenda
