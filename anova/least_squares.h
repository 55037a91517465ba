// SPDX-License-Identifier: GPL-3.0-or-later
//
// Sums of squares of an unbalanced design by least squares.
//
// When the cell frequencies are not proportional the classical formulas of
// the table no longer partition the data; the lines are then fitted as a
// linear model (Searle, Linear Models for Unbalanced Data, 1987; Milliken &
// Johnson, Analysis of Messy Data, vol. 1).
//
// Every model variable is a classification, so the design matrix is constant
// within each cell of all the model's variables together. The fit is made on
// those cells, each weighted by the square root of its count: this gives the
// same X'X and X'y as the records themselves, and the variation within the
// cells goes to the residual. The work is then proportional to the number of
// cells, not of records.
//
// Columns are coded with sum-to-zero contrasts (level i minus the last
// level). A line is its own interaction contrast, as in the classical
// formulas: A*B is the product of the contrasts of A and B whatever other
// lines the model has, and B(A) is B's contrasts within each level of A
// (indicators of A times contrasts of B).
//
// The fit is an orthogonal factorization: Householder reflections in long
// double on the centred, weighted values, never normal equations. A column
// whose part left after the earlier columns is below a relative tolerance of
// its own length is aliased and gets no degree of freedom.
//
// Error strata. With error lines above the residual (split plots), the data
// are first projected on the strata those lines define, as in the error
// stratum analysis of Yates (1940) and Nelder (1965): stratum k is spanned by
// the cells of error line k's variables, less what the intercept and the
// earlier error lines span; the last stratum is the rest. In each stratum
// the lines are fitted sequentially (or each after all the others, type III)
// and what they leave is the stratum's error. A line's row in the table is
// its fit in the stratum of its own error line; what it also has in another
// stratum is named in a note.
#pragma once

#include "anova/anova_data.h"
#include "anova/anova_setup.h"
#include "anova/anova_table.h"

#include <memory>
#include <string>
#include <vector>

namespace quenda {

// Rows of the table by least squares: one per model line and the residual
// last, each with `gl`, `sq` and `qm` (NaN, printed as the placeholder, when `gl` is 0).
struct LeastSquaresRows {
    std::vector<Var_Q_Anava> rows;
    std::vector<bool> aliased;            // a non-error line with columns but no df left
    std::vector<std::string> otherStrata; // "N (erro 1: 1 GL, SQ 1.771373)" etc.
    // Set, with nothing else, when the factorization would take more than
    // kMaxLeastSquaresWork operations (cells x columns^2 per fit).
    bool tooLarge = false;
};

inline constexpr double kMaxLeastSquaresWork = 2e10;

// `centred[r]` for every record r of `order` (values centred at the general
// mean). `terms` are the model lines without the closing residual.
LeastSquaresRows FitLeastSquares(ModelData& data, const std::vector<LineTerm>& terms,
                                 const std::vector<std::string>& lines,
                                 const std::vector<long double>& centred,
                                 const std::vector<int>& order, SumsOfSquares kind);

} // namespace quenda

namespace quenda {

// Least-squares means (estimated marginal means; Searle, Speed & Milliken
// 1980, "Population marginal means in the linear model: an alternative to
// least squares means", The American Statistician 34:216-221).
//
// The fixed lines of the model (every line but the error lines) are fitted
// as above, by Householder QR on the weighted cells, with the intercept
// first. The reference grid is every combination of the levels of the fixed
// lines' variables; a variable nested in others enters only with the
// combinations of the data (the levels of B(A) within each level of A). The
// adjusted mean of a level (or of a combination of levels) is the model's
// prediction averaged with equal weights over the grid points that carry
// it, the linear function L'b of the estimates.
//
// L'b is estimable when L is orthogonal to every null vector of the design:
// each column the factorization left out (aliased) is a combination x_d =
// X_a c_d of the columns before it, and L_d = L_a'c_d must hold. A mean that
// is not estimable (with empty cells, a level whose mean would need a cell
// that has no data) is marked so and has no value.
//
// Variances are returned as factors of the error variance: Var(L'b) =
// sigma^2 L_a'(R'R)^-1 L_a, the error mean square of the line's own error
// line taking the place of sigma^2. With equal replication the factor of a
// mean is 1/r and that of a difference 2/r, the classical values.
struct AdjustedMeans {
    std::vector<bool> estimable;                      // per combination asked for
    std::vector<long double> mean;                    // centred at the general mean
    std::vector<std::vector<long double>> covariance; // factors of the error variance
};

class AdjustedMeansModel {
public:
    // Nothing when the model is too large for the factorization (see
    // kMaxLeastSquaresWork).
    static std::shared_ptr<const AdjustedMeansModel> Fit(ModelData& data,
                                                         const std::vector<LineTerm>& terms,
                                                         const std::vector<long double>& centred,
                                                         const std::vector<int>& order);

    // The adjusted means of combinations of `variables` (model variable
    // indices), each given by a record of the analysis that carries it.
    AdjustedMeans Means(const ModelData& data, const std::vector<int>& variables,
                        const std::vector<int>& records) const;

    struct Impl;
    std::shared_ptr<const Impl> impl;
};

} // namespace quenda
