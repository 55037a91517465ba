// SPDX-License-Identifier: GPL-3.0-or-later
//
// A table of the distribution functions by name, for the command line
// (`quenda-cli dist NAME ARG...`) and for table-driven tests.
//
// Each entry knows the function's arguments in their order (without the
// fault output), which of them are integers, and whether the function has a
// fault output. Evaluation takes the arguments as long double; integer
// arguments must already hold whole numbers in the int range (the caller
// parses them as integers).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace quenda {

enum class ArgKind { Real, Integer };

struct DistributionEntry {
    std::string_view name;
    int arity;                    // number of arguments, fault output left out
    std::array<ArgKind, 3> kinds; // the first `arity` are meaningful
    std::array<std::string_view, 3> argNames;
    bool hasFault; // the function reports through a fault output
    long double (*evaluate)(const long double* args, int& fault);
};

// Every entry, in the order of the header distributions.h.
std::span<const DistributionEntry> AllDistributions();

// The entry named `name` (exact, case-sensitive), or nullptr.
const DistributionEntry* FindDistribution(std::string_view name);

} // namespace quenda
