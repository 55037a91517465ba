// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the charts of an analysis of variance need beyond its report: the
// residuals of the model and the cell means of its two-factor interactions.
//
// Residuals. The fitted value of a record is the least-squares fit of the
// model with every line (error lines included) as a classification: the
// projection of the response on the indicators of the cells of each line's
// variables. The projection is made in the space of the cells of all the
// model's variables, each cell weighted by the square root of its count,
// which gives the same fit as the records themselves (the fitted value is
// constant within such a cell). Only lines whose variables are not all
// contained in another line's add columns: their cells span the others'.
// The columns are orthonormalized by modified Gram-Schmidt, each twice
// ("twice is enough", Giraud, Langou & Rozloznik 2005, Computers and
// Mathematics with Applications 50:1069-1075), and a column whose part left
// after the earlier ones is below a relative tolerance adds nothing.
//
// For a model that holds each line's sub-terms (the usual one) the residual
// sum of squares is the residual row of the table, by the classical
// formulas for balanced data or by least squares (least_squares.h)
// otherwise; the residuals are the raw ones, y - fitted, on the scale of the
// analysed (transformed) values. In a split plot they are those of the last
// stratum.
//
// Interactions: for every line A*B of two variables, the mean and the count
// of the records of each combination of their levels, in level order.
#pragma once

#include "anova/anova_data.h"
#include "anova/anova_table.h"

#include <string>
#include <vector>

namespace quenda {

struct InteractionCellMeans {
    int line = 0;              // 0-based model line
    std::string first, second; // A and B, as in the line
    std::vector<LevelValue> firstLevels, secondLevels;
    // By first level i and second level j at i * secondLevels.size() + j;
    // count 0 (and mean NaN) for a combination without records.
    std::vector<long double> means, counts;
};

struct AnovaChartData {
    // Residuals are missing when the fit would be too large (see
    // kMaxResidualWork); the charts then leave them out.
    bool residualsComputed = false;
    std::vector<int> records; // 0-based records of the analysis, in table order
    // In double precision: enough for a picture, half the memory of a large table.
    std::vector<double> fitted, residuals;
    std::vector<InteractionCellMeans> interactions;
};

// The work of the projection (cells x columns orthogonalized x columns),
// above which it is not attempted.
inline constexpr double kMaxResidualWork = 1e9;

// `centred[r]` for every record r of `order` (the analysed values less the
// general mean `med`); `terms` are the model lines without the closing
// residual.
AnovaChartData ComputeAnovaChartData(ModelData& data, const std::vector<LineTerm>& terms,
                                     const std::vector<long double>& centred,
                                     const std::vector<int>& order, long double med);

} // namespace quenda
