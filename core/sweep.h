// SPDX-License-Identifier: GPL-3.0-or-later
//
// The sweep operator on a symmetric cross-product matrix.
//
// Every least-squares fit of the program (the multiple regression and the
// regression on the levels of a factor) is computed by sweeping the
// augmented matrix [X'X X'y; y'X y'y] pivot by pivot (Beaton 1964;
// Goodnight 1979, "A tutorial on the SWEEP operator", The American
// Statistician 33:149-158). After the pivots of a set S have been swept:
//   - the block S x S holds (X_S'X_S)^-1,
//   - the element (i, y) of a swept i holds its coefficient,
//   - the element (y, y) holds the residual sum of squares of the model S,
//   - for an unswept j, (j, j) holds the residual sum of squares of column j
//     on S, so (j, y)^2 / (j, j) is the reduction of the residual sum of
//     squares when j enters next.
// The matrix is kept whole (both triangles) and swept in the non-symmetric
// form: (S, U) holds +B and (U, S) holds -B'. Sweeping an index a second
// time is not supported; a new model starts from a new matrix.
//
// Precision. All elements are binary128 (__float128, 113-bit mantissa,
// software arithmetic). The inputs are extended reals; a fit that has lost
// 15 digits to ill-conditioning in the sweep still keeps about 19.
//
// Aliasing. A pivot is linearly dependent on the pivots swept before it
// ("aliased") when its current value is at most kAliasTolerance times its
// scale, the value it had before any sweep (for centred columns the caller
// passes the uncentred sum of squares, so that a constant column is aliased
// with the intercept). The test is relative, so it does not depend on the
// units of the data: a column measured in 1e-8 units is as good as one in
// units. An aliased pivot is never swept: it gets no degree of freedom and
// no coefficient. The tolerance sits between what rounding leaves of an
// exactly dependent column (values formed in extended precision leave a
// relative pivot of about 1e-36) and the smallest relative pivot of the
// worst-conditioned certified test problem (NIST Filip, x^10: about 1e-18).
#pragma once

#include <cstddef>
#include <vector>

namespace quenda {

__extension__ typedef __float128 SweepReal;

class SweepMatrix {
public:
    // Relative pivot tolerance (see above).
    static constexpr long double kAliasTolerance = 1e-28L;

    SweepMatrix() = default;
    explicit SweepMatrix(int order);

    int Order() const { return n_; }
    SweepReal& At(int r, int c) { return a_[Index(r, c)]; }
    SweepReal Get(int r, int c) const { return a_[Index(r, c)]; }
    long double Value(int r, int c) const { return static_cast<long double>(a_[Index(r, c)]); }

    // The size of pivot k before any sweep; the default is its diagonal
    // element just before the first sweep of the matrix.
    void SetScale(int k, SweepReal scale);

    // Sweeps pivot k (not yet swept). Returns false, changing nothing, when
    // k is aliased.
    bool Sweep(int k);
    bool Aliased(int k) const { return aliased_[static_cast<std::size_t>(k)] != 0; }
    bool Swept(int k) const { return swept_[static_cast<std::size_t>(k)] != 0; }

    // The matrix of the rows and columns `indices` (in that order) with their
    // scales; the sweep state is not carried over (take it before sweeping).
    SweepMatrix Submatrix(const std::vector<int>& indices) const;

private:
    std::size_t Index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(n_) +
               static_cast<std::size_t>(c);
    }
    int n_ = 0;
    bool started_ = false;
    std::vector<SweepReal> a_;
    std::vector<SweepReal> scale_;
    std::vector<char> hasScale_, swept_, aliased_;
};

} // namespace quenda
