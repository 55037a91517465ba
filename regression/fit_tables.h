// SPDX-License-Identifier: GPL-3.0-or-later
//
// The statistics of a regression report, derived from a fit: the error mean
// square, the F tests of the model and of each term (sequential and
// partial), R², the tests of the estimates, partial R², standardized
// coefficients and the statistics of the predicted values. The report
// formats these numbers and quenda-cli writes them as JSON, so each is
// computed in one place. A statistic that does not exist (no error degrees
// of freedom, a term without a degree of freedom, a zero mean for the
// coefficient of variation) is nullopt; the report prints "n.d." for it.
#pragma once

#include "regression/regression.h"

#include <optional>
#include <vector>

namespace quenda {

// The error mean square of a perfect fit is replaced by a tiny positive
// value, so that F and t are huge rather than undefined: the regression
// report's and model selection's floors.
inline constexpr long double kRegressionQmeFloor = 1e-29L;
inline constexpr long double kSelectionQmeFloor = 1e-9L;

// A line of an analysis-of-variance table.
struct FitTableRow {
    int df = 0;
    long double ss = 0;
    std::optional<long double> ms; // no degrees of freedom: none
    std::optional<long double> f, p;
};

struct FitParameter {
    bool aliased = false;
    long double estimate = 0;
    std::optional<long double> se, t, p;
};

struct FitPartialR2 {
    long double partialI = 0, semipartialI = 0, partialII = 0, semipartialII = 0;
};

struct FitPrediction {
    std::optional<long double> sePredicted, lower95, upper95, seResidual;
    std::optional<long double> studentized; // none when the residual's standard error is 0
};

struct FitTables {
    bool errorAvailable = false; // error degrees of freedom >= 1
    long double qme = 0;         // the error mean square (with the floor)
    FitTableRow model, error;
    int totalDf = 0;
    long double totalSS = 0, uncorrectedTotal = 0;
    long double mean = 0;
    std::optional<long double> rootQme, r2, adjustedR2, cv;
    std::vector<FitTableRow> typeI, typeII; // by term, 1..p
    std::vector<FitParameter> parameters;   // b0..bp
    std::vector<FitPartialR2> partialR2;    // by term
    std::vector<long double> standardized;  // by term
    std::vector<FitPrediction> predictions; // by row of RegressionResponse::predictions
};

// `qmeFloor`: kRegressionQmeFloor or kSelectionQmeFloor.
FitTables ComputeFitTables(const RegressionResponse& response, long double qmeFloor);

} // namespace quenda
