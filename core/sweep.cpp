// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sweep.h"

#include <stdexcept>

namespace quenda {

// Every element starts at zero and no pivot has a scale yet, so a pivot whose scale is not set
// before the first Sweep takes its diagonal element at that moment.
SweepMatrix::SweepMatrix(int order)
    : n_(order), a_(static_cast<size_t>(order) * static_cast<size_t>(order), SweepReal(0)),
      scale_(static_cast<size_t>(order), SweepReal(0)), hasScale_(static_cast<size_t>(order), 0),
      swept_(static_cast<size_t>(order), 0), aliased_(static_cast<size_t>(order), 0) {
    if (order < 0) throw std::invalid_argument("SweepMatrix: negative order");
}

void SweepMatrix::SetScale(int k, SweepReal scale) {
    scale_[static_cast<size_t>(k)] = scale;
    hasScale_[static_cast<size_t>(k)] = 1;
}

bool SweepMatrix::Sweep(int k) {
    const auto K = static_cast<size_t>(k);
    if (swept_[K]) throw std::logic_error("SweepMatrix: pivot swept twice");
    // aliased_ is never cleared, so a pivot found aliased once returns false on every later call
    // without being tested again.
    if (aliased_[K]) return false;
    if (!started_) {
        // Scales not given are the diagonal before the first sweep.
        for (int i = 0; i < n_; ++i)
            if (!hasScale_[static_cast<size_t>(i)]) SetScale(i, At(i, i));
        started_ = true;
    }
    const SweepReal d = At(k, k);
    const SweepReal scale = scale_[K];
    // Example: scale 1e4 and d 1e-25 give 1e-25 <= 1e-28 * 1e4 = 1e-24, so the pivot is aliased. A
    // zero or negative d is aliased whatever the scale.
    if (d <= SweepReal(kAliasTolerance) * (scale < 0 ? -scale : scale)) {
        aliased_[K] = 1;
        return false;
    }
    const SweepReal inv = SweepReal(1) / d;
    // Row k divided by the pivot first; then every other row i loses
    // A(i, k) times it.
    for (int j = 0; j < n_; ++j)
        if (j != k) At(k, j) *= inv;
    for (int i = 0; i < n_; ++i) {
        if (i == k) continue;
        const SweepReal f = At(i, k);
        // A zero A(i, k) leaves row i unchanged, and its zero in column k already equals -0 / d.
        if (f == 0) continue;
        SweepReal* row = &a_[Index(i, 0)];
        const SweepReal* pivotRow = &a_[Index(k, 0)];
        for (int j = 0; j < n_; ++j)
            if (j != k) row[j] -= f * pivotRow[j];
        At(i, k) = -f * inv;
    }
    At(k, k) = inv;
    swept_[K] = 1;
    return true;
}

SweepMatrix SweepMatrix::Submatrix(const std::vector<int>& indices) const {
    SweepMatrix s(static_cast<int>(indices.size()));
    for (size_t r = 0; r < indices.size(); ++r) {
        for (size_t c = 0; c < indices.size(); ++c)
            s.At(static_cast<int>(r), static_cast<int>(c)) = Get(indices[r], indices[c]);
        const auto k = static_cast<size_t>(indices[r]);
        // Only scales already recorded are copied. After a first sweep these include the defaults,
        // so the new matrix then does not take its own diagonal.
        if (hasScale_[k]) s.SetScale(static_cast<int>(r), scale_[k]);
    }
    return s;
}

} // namespace quenda
