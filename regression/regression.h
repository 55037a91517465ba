// SPDX-License-Identifier: GPL-3.0-or-later
//
// Multiple linear regression with intercept, fitted by sweeping, and model
// selection (backward, forward, stepwise) by single-term F tests.
//
// Accuracy. The cross-products are taken about a shift s inside the data
// (the first record used; any point within the spread serves as well as the
// mean) and accumulated in binary128 (core/sweep.h); the raw matrix
// S = X'X of the uncentred model is then recovered as
// C + s Sum(d)' + Sum(d) s' + n s s' and swept in binary128, intercept
// first. A response or term that sits far from zero loses nothing: the
// intercept's sweep cancels n s s' in 113-bit arithmetic. On
// the NIST StRD linear-regression sets every certified value keeps at least
// 13 digits (Filip's tenth-degree polynomial included). On large tables the
// deviations' products are formed in extended precision and summed in
// blocks, each block added in binary128.
//
// Records. A record with an empty cell in the response or in any field the
// terms read, or where a term has no finite value, is left out; n and every
// degree of freedom count the records used, and the report says how many
// were left out.
#pragma once

#include "core/prompter.h"
#include "core/sweep.h"
#include "data/data_table.h"
#include "regression/model_terms.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// The print options of the regression report (the check boxes of "Opções").
struct RegressionPrint {
    bool type1 = false;        // "Soma de quadrados tipo I"
    bool type2 = false;        // "Soma de quadrados tipo II"
    bool partialR2 = false;    // "R^2 parciais e semi-parciais"
    bool xtx = false;          // "X'X"
    bool xtxInverse = false;   // "X'X inversa"
    bool predicted = false;    // "Valores preditos e residuais"
    bool standardized = false; // "Coeficientes padronizados"
};

struct RegressionOptions {
    std::vector<std::string> terms; // as typed
    std::vector<int> responses;     // field indices, reported in field order
    RegressionPrint print;
    // Compute the predictions for the charts even when they are not printed.
    bool chartData = false;
};

// The cross-products of one response with a list of terms, accumulated once.
// Index 0 is the intercept, 1..K the terms, K+1 the response.
struct CrossProducts {
    int n = 0;       // records used
    int leftOut = 0; // records left out
    SweepMatrix raw; // S = X'X of (1, terms, y), uncentred
    std::vector<long double> mean;
    std::vector<long double> centred; // centred sums of squares, by index
};

// One fitted model over a subset of the terms of a CrossProducts.
struct ModelFit {
    std::vector<int> terms; // indices 1..K of the CrossProducts, model order
    int n = 0, leftOut = 0;
    int l = 0;                      // non-aliased terms
    int glE = 0;                    // n - l - 1
    std::vector<bool> aliased;      // by parameter 0..p (0: intercept)
    std::vector<long double> sqRes; // sqRes[k]: SSE after parameters 0..k
    long double sqt = 0, sqe = 0, sumY = 0, sumY2 = 0;
    std::vector<long double> b;                    // by parameter; 0 when aliased
    std::vector<std::vector<long double>> inverse; // (X'X)^-1, 0 where aliased
    std::vector<std::vector<long double>> xtx;     // X'X without the response
    std::vector<long double> centredSS;            // by parameter (0 for the intercept)
    long double syy = 0;                           // centred SS of y
    // Partial (Type II) sums of squares and their degrees of freedom: the
    // increase of the error sum of squares when the term alone is left out.
    std::vector<long double> sq2;
    std::vector<int> df2;
};

// The fit of `terms` (indices into cp). Type II by b^2/c, or by refitting
// without each term when any term is aliased.
ModelFit FitModel(const CrossProducts& cp, const std::vector<int>& terms);

// The per-record table of the predicted values.
struct PredictionRow {
    int record = 0; // 1-based table position
    long double y = 0, yhat = 0, h = 0, residual = 0;
    long double x1 = 0; // the first term's value (the chart of a one-term line)
};

struct RegressionResponse {
    std::string response;
    std::vector<std::string> terms; // as typed
    ModelFit fit;
    std::vector<PredictionRow> predictions; // when asked for (or for the charts)
};

struct RegressionResult {
    RegressionPrint print;
    std::vector<RegressionResponse> responses;
};

// Messages.
extern const char* const kRegressionNotNumeric; // a text field in the model
extern const char* const kRegressionNoRecords;
extern const char* const kRegressionNoResponse;
extern const char* const kRegressionTooManyParameters;
extern const char* const kRegressionBadAlpha;

// Codes the terms (TermError shown through the prompter), checks the fields
// and fits each response. nullopt, after a message, when the run is refused.
std::optional<RegressionResult> RunRegression(const DataTable& table, const RegressionOptions& o,
                                              Prompter& prompter);
std::string RenderRegression(const RegressionResult& r, char decimalSeparator);

// ---- model selection

enum class SelectionMethod { Backward, Forward, Stepwise };

struct ModelSelectionOptions {
    std::vector<std::string> terms;
    std::vector<int> responses;
    SelectionMethod method = SelectionMethod::Backward;
    std::string alphaStay = "0.05"; // as typed; quoted by the report
    std::string alphaEnter = "0.05";
};

struct SelectionEvent {
    enum class Kind { Heading, Model, Leave, Enter, NoneEnters } kind = Kind::Heading;
    int step = 0;
    std::string term;
    RegressionResponse model; // Kind::Model
};

struct ModelSelectionResult {
    ModelSelectionOptions options;
    std::vector<SelectionEvent> events;
};

std::optional<ModelSelectionResult>
RunModelSelection(const DataTable& table, const ModelSelectionOptions& o, Prompter& prompter);
std::string RenderModelSelection(const ModelSelectionResult& r, char decimalSeparator);

// The single-term F test of term position t (0-based in fit.terms) as
// selection uses it: F and p, or nothing when it cannot be tested (no error
// degrees of freedom, or the term adds no degree of freedom).
struct TermTest {
    bool available = false;
    long double f = 0, p = 1;
};
TermTest PartialTest(const ModelFit& fit, size_t t);

} // namespace quenda
