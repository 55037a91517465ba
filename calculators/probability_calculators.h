// SPDX-License-Identifier: GPL-3.0-or-later
//
// Probability calculators: probabilities and critical values of the
// binomial, Poisson, normal, t (noncentral), chi-square (noncentral) and F
// distributions, without a data table.
//
// Each calculator is a dialog in the application; this module is everything
// behind it except the widgets. A dialog fills an input struct with the texts
// exactly as typed (numbers use "." as the decimal point whatever the locale)
// and the selected event or mode, and calls Run...: it validates the texts,
// shows each problem through the Prompter in Portuguese and returns nothing
// when the input is rejected (the result box and the report are then left
// alone), otherwise an unrounded result. Render... turns a result into the
// text of the result box and the framed report block (CRLF line ends) that
// the dialog appends to the staged report. All the distribution arithmetic
// is in core/distributions.h.
#pragma once

#include "core/prompter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

enum class CalcDistribution { Binomial, Poisson, Normal, StudentT, ChiSquare, F };

// The title line the chooser writes for the selected distribution (without
// the line end), e.g. "Cálculo de probabilidade para a Binomial".
std::string CalculatorTitle(CalcDistribution distribution);

// The events of the discrete calculators: P(Y = y), P(Y > y), P(Y <= y).
enum class CalcEvent { Equal, Greater, AtMost };

// The two modes of the continuous calculators: the upper-tail probability p
// of a given critical value, or the critical value of a given p.
enum class CalcMode { Probability, Quantile };

// What "Calcular" shows: the result box text and the report block.
struct CalcOutput {
    std::string box;
    std::string report;
};

// ---------------------------------------------------------------- binomial

struct BinomialInput {
    std::string p; // "Probabilidade de  sucessos (P):"
    std::string n; // "Tamanho da amostra (n): "
    std::string y; // "Número de sucessos (y):"
    CalcEvent event = CalcEvent::Equal;
};

struct BinomialResult {
    long double p = 0;
    int n = 0;
    int y = 0;
    CalcEvent event = CalcEvent::Equal;
    long double value = 0; // the probability of the event
};

std::optional<BinomialResult> RunBinomial(const BinomialInput& input, Prompter& prompter);
// The general format uses the user's decimal separator.
CalcOutput RenderBinomial(const BinomialResult& result, char decimalSeparator = '.');

// The complete distribution ("Distribuição de probabilidade").
struct BinomialTableInput {
    std::string p;
    std::string n;
};

struct DistributionRow {
    long long y = 0;
    long double mass = 0;       // P(Y = y)
    long double cumulative = 0; // P(Y <= y)
};

struct BinomialTableResult {
    long double p = 0;
    int n = 0;
    std::vector<DistributionRow> rows; // only the rows the table shows
};

// Asks before working on more than 1000 trials; returns nothing when the
// input is rejected or the user declines. `progress` (optional) is called
// now and then with the fraction done and stops the work when it returns
// false.
std::optional<BinomialTableResult>
RunBinomialTable(const BinomialTableInput& input, Prompter& prompter,
                 const std::function<bool(double)>& progress = {});
std::string RenderBinomialTable(const BinomialTableResult& result);

// ---------------------------------------------------------------- Poisson

struct PoissonInput {
    std::string k; // "Digite a média de Poisson (k):"
    std::string y; // "Digite o valor de y:"
    CalcEvent event = CalcEvent::Equal;
};

struct PoissonResult {
    long double k = 0;
    int y = 0;
    CalcEvent event = CalcEvent::Equal;
    long double value = 0;
};

std::optional<PoissonResult> RunPoisson(const PoissonInput& input, Prompter& prompter);
CalcOutput RenderPoisson(const PoissonResult& result);

struct PoissonTableResult {
    long double k = 0;
    std::vector<DistributionRow> rows;
};

std::optional<PoissonTableResult> RunPoissonTable(const std::string& k, Prompter& prompter,
                                                  const std::function<bool(double)>& progress = {});
std::string RenderPoissonTable(const PoissonTableResult& result);

// ---------------------------------------------------------------- normal

struct NormalInput {
    std::string mean = "0";     // "Média:"
    std::string variance = "1"; // "Variância:"
    std::string xc;             // "Valor de xc (real):"
    std::string p;              // "Valor de p, tal que P(X > xc)=p :"
    CalcMode mode = CalcMode::Probability;
};

struct NormalResult {
    long double mean = 0, variance = 1;
    long double xc = 0, p = 0; // one given, the other computed
    CalcMode mode = CalcMode::Probability;
};

std::optional<NormalResult> RunNormal(const NormalInput& input, Prompter& prompter);
CalcOutput RenderNormal(const NormalResult& result);

// ---------------------------------------------------------------- t

struct TInput {
    std::string noncentrality = "0"; // "Parâmetro de não centralidade:"
    std::string df;                  // "Graus de liberdade ( v > 0 ):"
    std::string tc;                  // "Valor de tc, tal que P( T > tc ) = p:"
    std::string p;                   // "Valor de p, tal que P( T > tc ) = p:"
    CalcMode mode = CalcMode::Probability;
};

struct TResult {
    long double df = 0, noncentrality = 0;
    long double tc = 0, p = 0;
    CalcMode mode = CalcMode::Probability;
    bool centralOnly = false; // df above 1e15: the normal distribution was used
};

std::optional<TResult> RunT(const TInput& input, Prompter& prompter);
CalcOutput RenderT(const TResult& result);

// ---------------------------------------------------------------- chi-square

struct ChiSquareInput {
    std::string noncentrality = "0"; // "Parâmetro de não centralidade:"
    std::string df;                  // "Graus de liberdade ( v > 0 ):"
    std::string x2c;                 // "Valor de x2c, tal que P( X2 > x2c ) = p:"
    std::string p;                   // "Valor de p, tal que P( X2 > x2c ) = p:"
    CalcMode mode = CalcMode::Probability;
};

struct ChiSquareResult {
    long double df = 0, noncentrality = 0;
    std::string noncentralityText; // reported exactly as typed
    long double x2c = 0, p = 0;
    CalcMode mode = CalcMode::Probability;
};

std::optional<ChiSquareResult> RunChiSquare(const ChiSquareInput& input, Prompter& prompter);
CalcOutput RenderChiSquare(const ChiSquareResult& result);

// ---------------------------------------------------------------- F

struct FInput {
    std::string df1; // "Graus de liberdade do numerador (V1): "
    std::string df2; // "Graus de liberdade do denominador (V2): "
    std::string fc;  // "Valor de fc, tal que P( F > fc ) = p:"
    std::string p;   // "Valor de (p), tal que P( F > fc ) = p:"
    CalcMode mode = CalcMode::Probability;
};

struct FResult {
    int df1 = 0, df2 = 0;
    long double fc = 0, p = 0;
    CalcMode mode = CalcMode::Probability;
};

std::optional<FResult> RunF(const FInput& input, Prompter& prompter);
CalcOutput RenderF(const FResult& result);

} // namespace quenda
