// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"

#include <chrono>

namespace quenda {

void RandomGenerator::SeedFromClock() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    // XORs the steady-clock milliseconds with the raw wall-clock count, each cut to 32 bits.
    state_ = static_cast<std::uint32_t>(ms) ^ static_cast<std::uint32_t>(wall);
}

RandomGenerator& ProcessRandom() {
    // Seeded once on the first call; every later call returns this same generator, so re-seeding
    // it affects all users.
    static RandomGenerator generator = [] {
        RandomGenerator g;
        g.SeedFromClock();
        return g;
    }();
    return generator;
}

} // namespace quenda
