// SPDX-License-Identifier: GPL-3.0-or-later
//
// The process-wide random generator.
//
// A linear congruential generator with a 32-bit state s. Each draw first
// advances s := s * 134775813 + 1 (mod 2^32) and then
//   - an integer draw over m values returns the upper 32 bits of the 64-bit
//     product s * m, a uniform integer in [0, m);
//   - a real draw returns s / 2^32, a uniform real in [0, 1).
// Experimental plans, the bootstrap and the kernel estimator all draw from the
// one generator returned by ProcessRandom(); it is seeded from the clock at
// start-up, and tests re-seed it to get a known sequence.
#pragma once

#include <cstdint>

namespace quenda {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0) : state_(seed) {}

    void Seed(std::uint32_t seed) { state_ = seed; }
    void SeedFromClock();
    std::uint32_t State() const { return state_; }

    // Uniform integer in [0, m); 0 when m is 0.
    std::uint32_t NextInt(std::uint32_t m) {
        Advance();
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * m) >> 32);
    }

    // Uniform real in [0, 1).
    long double NextReal() {
        Advance();
        return static_cast<long double>(state_) / 4294967296.0L;
    }

private:
    void Advance() { state_ = state_ * 134775813u + 1u; }
    std::uint32_t state_;
};

// The one generator of the process.
RandomGenerator& ProcessRandom();

} // namespace quenda
