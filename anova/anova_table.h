// SPDX-License-Identifier: GPL-3.0-or-later
//
// The analysis-of-variance table of one response under one transformation.
//
// The method is the classical one for designs with complete, balanced data
// (see e.g. Steel & Torrie, Principles and Procedures of Statistics, or
// Cochran & Cox, Experimental Designs). With SSc(V) the corrected sum of
// squares of the cell totals of the variables V,
//
//   SSc(V) = sum over cells c of T_c^2 / n_c  -  G^2 / N,
//
// a main effect's sum of squares is SSc(A); an interaction's follows by
// inclusion and exclusion over its sub-terms,
//
//   SS(A*B)   = SSc(AB) - SSc(A) - SSc(B)
//   SS(A*B*C) = SSc(ABC) - SSc(AB) - SSc(AC) - SSc(BC) + SSc(A) + SSc(B) + SSc(C),
//
// a nested term's is the sum over the groups of its nesting variables of the
// cell sums of squares corrected by the group totals,
//
//   SS(B(A)) = SSc(AB) - SSc(A),
//
// with the degrees of freedom combining the cell counts the same way; the
// residual is what the lines leave of the total. Every line is tested
// against the first error line at or below it.
//
// Sums of squares are accumulated on values centred at the general mean
// (mathematically the same; it avoids the cancellation of sum y^2 - (sum y)^2/n
// when the data carry a large common offset), in long double, in an order of
// the records that does not depend on their order in the file.
//
// For designs that are not orthogonal these sums of squares are not the
// least-squares ones; the table then carries a note. The test is the one of
// proportional cell frequencies, n_ij = n_i. n_.j / n, for every pair of
// crossed classifications of the model (a nested factor classifies together
// with the factors it is nested in). Two classifications that share the
// factors they are nested in (B and C in B*C(A)) are crossed within each
// level of those: n_ijk = n_ij. n_i.k / n_i.. there. The crossed
// classifications of one line (A, B and C in A*B*C) must moreover be
// proportional jointly, n_ijk n^2 = n_i.. n_.j. n_..k, which pairs alone do not
// ensure (a half replicate of a 2x2x2 factorial passes every pair).
#pragma once

#include "anova/anova_data.h"
#include "anova/anova_model.h"
#include "anova/anova_setup.h"

#include <map>
#include <string>
#include <vector>

namespace quenda {

// One row of the table.
// A value that cannot be computed is NaN: qm without degrees of freedom, f and
// prf without a test (see anova/error_validity.h).
struct Var_Q_Anava {
    int gl = 0;
    long double sq = 0;
    long double qm = 0;
    long double f = 0;
    long double prf = 0;
};

// The cells sums of squares of one analysis: the centred values of the
// records in it, walked in a fixed order.
class CellSums {
public:
    // `centred[r]` for every record r listed in `order`.
    CellSums(ModelData& data, const std::vector<long double>& centred,
             const std::vector<int>& order);

    struct Result {
        long double sq = 0;
        int cells = 0; // cells holding records of this analysis
    };
    // `SQ_Celulas`: corrected sum of squares of the cell totals of the
    // variables (any order) and the number of cells.
    Result SQ_Celulas(std::vector<int> variables);
    // `SQ_Dentro`: the sum over the groups of `nesting` of the cell sums of
    // squares of nesting + nested corrected by the group totals, and its
    // degrees of freedom (cells - groups).
    Result SQ_Dentro(const std::vector<int>& nesting, const std::vector<int>& nested);

    // Totals and counts per cell of a partition (cells without records of
    // this analysis have count 0).
    void CellTotals(const Partition& p, std::vector<long double>& totals,
                    std::vector<long double>& counts) const;

    int Count() const { return static_cast<int>(order_.size()); }
    // A record of this analysis in each cell of a partition (-1 for a cell
    // without records).
    std::vector<int> CellRecords(const Partition& p) const;

private:
    ModelData& data_;
    const std::vector<long double>& centred_;
    const std::vector<int>& order_;
    std::map<std::vector<int>, Result> cache_;
};

// How a line's variables enter its sum of squares.
struct LineTerm {
    LineKind kind = LineKind::MainEffect; // identifica_FV
    LineKind computation = LineKind::MainEffect;
    std::vector<int> variables; // model variable indices, line order
    std::vector<int> nested;    // nested terms: before the parentheses
    std::vector<int> nesting;   //               inside them
};

struct AnovaTable {
    std::vector<Var_Q_Anava> rows; // `Tabela_ANAVA`: one per model line, the residual last
    std::vector<LineKind> kinds;   // the last is always Error
    Var_Q_Anava total;             // corrected total
    long double med = 0;           // general mean
    long double n_obsg = 0;        // number of observations
    std::vector<long double> cv;   // one per error row, in table order
    int excluded = 0;              // records left out for missing values
    bool unbalanced = false;       // classical sums of squares are not least squares
    // Unbalanced designs fitted by least squares (see least_squares.h).
    bool leastSquares = false;
    bool partial = false;                  // type III rather than sequential
    std::vector<bool> noTest;              // per row: aliased, printed without a test
    std::vector<std::string> aliasedLines; // their model lines
    std::vector<std::string> otherStrata;  // lines with df in another error stratum

    // The error row of row k: the first row at or below it of kind Error.
    int ErrorRowOf(int row) const;
    int NumErros() const;
    // Some line has no F test (f is NaN): it has no degrees of freedom, or its
    // error has none or a mean square <= 0.
    bool HasUntestedLines() const;
};

// Sum of squares and degrees of freedom of one line.
Var_Q_Anava LineSumOfSquares(const LineTerm& term, CellSums& sums);

// Fills rows 0..n-2 from the terms, the residual row from the total, then
// the F tests, their probabilities and the coefficients of variation.
// With `fitted`, its rows (one per line and the residual) replace the
// classical sums of squares.
void CompleteTable(AnovaTable& table, const std::vector<LineTerm>& terms, CellSums& sums,
                   const std::vector<Var_Q_Anava>* fitted = nullptr);

// True when the classifications of the model's variables have proportional
// cell frequencies among the records in `order`: pairwise (pairs where one
// classification contains the other, nesting, are skipped), and jointly for
// the crossed classifications of each line.
bool ProportionalFrequencies(ModelData& data, const std::vector<LineTerm>& terms,
                             const std::vector<int>& order);

// The classifications of the model's variables: each variable with the
// variables it is nested in (transitively), those inside the parentheses of
// every line where it stands outside them.
std::vector<std::vector<int>> Classifications(const std::vector<LineTerm>& terms,
                                              int variableCount);

// The report text of the table (heading, rows, total, CV, general mean, the
// notes and the legend of long lines). `lines` are the model lines with the
// closing "Fim".
std::string RenderAnovaTable(const AnovaTable& table, const std::vector<std::string>& lines,
                             const std::string& response, Transformation transformation);

} // namespace quenda
