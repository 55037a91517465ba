// SPDX-License-Identifier: GPL-3.0-or-later
//
// Regression on the levels of a quantitative factor.
//
// The k level means ybar_L of a numeric factor are fitted, unweighted, by a
// regression on up to ten functions z_1..z_p of the level value X (powers,
// roots, logarithms, trigonometric and hyperbolic functions), chosen from 24
// terms. The terms enter in their code order, one at a time, so the
// procedure reports every sequential model with the terms 1..i: its
// parameters with t tests, R^2 and the estimated means; then the sequential
// (Type I) sums of squares of the terms, the lack of fit ("Desvio") on
// k - (parameters) degrees of freedom, and the error.
//
// The fit sweeps the cross-product matrix of (1, z_1..z_p, ybar) pivot by
// pivot (Goodnight 1979, "A tutorial on the SWEEP operator", The American
// Statistician 33:149-158) with the program's one sweep (core/sweep.h, in
// binary128); after pivots 0..i the last column holds the estimates of
// model i, the diagonal the elements of (Z'Z)^-1 and the corner the
// residual sum of squares. A pivot that has fallen to a tiny fraction of the
// term's own sum of squares before any sweep is collinear with the terms
// before it and is not swept (for instance X^3 on three levels); the test is
// relative, so it does not depend on the units of X. A term not swept adds
// nothing to the
// estimated means. Sums of squares are put on the scale of the
// observations by the harmonic mean r_h of the level counts, so that with
// equal replication they are the usual partition of the factor's sum of
// squares: SeqSS = r_h x (sequential SS of the polynomial fit to the means).
// Standard errors use the error mean square QM / r_h as the variance of a
// mean.
//
// The response column is taken about the mean of the level means (the
// intercept absorbs it; every other quantity is unchanged in exact
// arithmetic), which keeps the precision when the data carry a large common
// offset.
#pragma once

#include "anova/mean_tests.h"
#include "core/prompter.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

inline constexpr int kRegressionTermCount = 24;
inline constexpr int kMaxRegressionTerms = 10;
// The message refusing `count` ticked terms (none, or more than ten), or
// nullptr when the count is allowed.
const char* RegressionTermCountRefusal(int count);

struct RegressionTerm {
    int code;             // 1..24, the order in which terms enter
    const char* checkBox; // caption in the terms dialog
    const char* printed;  // name in the report (and in quenda-cli)
    // The value at X; nothing where the term is not defined there.
    std::optional<long double> (*value)(long double x);
};

// The 24 terms, by code (element 0 is code 1).
const std::array<RegressionTerm, kRegressionTermCount>& RegressionTerms();
// The term with this printed name; nullptr when there is none.
const RegressionTerm* RegressionTermByName(const std::string& printed);

// The terms dialog (`Form_Reg_OP_Fv`, caption "Modelos de Regressão").
class RegressionTermsDialog {
public:
    // Each time it is shown, for model line `line` and option number `option`
    // (1-based): every box cleared.
    void Show(const std::string& line, int option);
    std::string Lb1, Lb2;
    std::array<bool, kRegressionTermCount> ticked{}; // by code - 1

    // "Ok": true when the dialog closes (1 to 10 terms ticked).
    bool Ok(Prompter& prompter) const;
    // The codes of the ticked boxes, in code order.
    std::vector<int> Terms() const;
};

// One sequential model (the terms 1..i).
struct RegressionModel {
    std::vector<int> collinear;        // collinear pivots among 0..i
    std::vector<long double> estimate; // b_0..b_i
    std::vector<long double> standardError, t, probT;
    long double r2 = 0;              // per cent
    std::vector<long double> fitted; // estimated mean per level
};

struct LevelRegression {
    std::string variable;
    bool inSplit = false;
    std::vector<int> terms;     // codes, code order
    std::vector<long double> x; // level values, level order
    std::vector<long double> means;
    long double rh = 0;
    ErrorRow error;
    AdjustedLevels adjusted;             // unbalanced designs: the means are least-squares means
    long double sst = 0;                 // r_h x the sum of squares of the means
    std::vector<RegressionModel> models; // i = 1..p
    std::vector<bool> collinear;         // per term
    std::vector<long double> seqSS, seqF, seqP; // per term
    int lackDf = 0;
    long double lackSS = 0, lackMS = 0, lackF = 0, lackP = 0;
};

// The message of a term that cannot be evaluated at some level.
extern const char* const kIllegalRegressionTerm;
// The message of a regression asked for a text factor.
extern const char* const kQualitativeRegression;

// Fits the terms (codes in code order) to the level means in level order.
// A term that cannot be evaluated at a level shows kIllegalRegressionTerm
// and counts as 0 there (once for every such evaluation).
// With `adjusted`, the means are least-squares means with covariance
// factors V (level order): a parameter's standard error is then
// sqrt(QM (A V A')_jj), A = (Z'Z)^-1 Z' the least-squares map of the model,
// instead of sqrt(QM (Z'Z)^-1_jj / r_h); the sums of squares stay on the r_h
// scale.
LevelRegression FitLevelRegression(const std::vector<LevelMean>& levels, long double rh,
                                   const ErrorRow& error, const std::vector<int>& terms,
                                   Prompter& prompter, const AdjustedLevels* adjusted = nullptr);

std::string RenderLevelRegression(const LevelRegression& r, char decimalSeparator);

} // namespace quenda
