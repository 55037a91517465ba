// SPDX-License-Identifier: GPL-3.0-or-later
//
// The commands of the Shapiro-Wilk menu: the W test applied to columns of a
// data table, the table of coefficients a(i) for a sample size, and the
// probability of a W for a sample size. Each has a Run step that computes a
// result of unrounded values and a Render step that writes the report text
// (CRLF line ends); the *Command functions add the input boxes of the menu
// commands, asked through the prompter.
//
// Like the published routine (AS R94, see shapiro_wilk.h), these tools keep
// the sample and the coefficients in double precision.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Shown (through the prompter) for every computation with n > 5000; the
// computation goes on.
inline constexpr const char* kSwilkLargeNMessage = "O procedimento não é recomendado para n>5000";
inline constexpr const char* kSwilkWOutOfRange = "Limite de W fora de faixa (0..1])";
// The coefficient table holds n numbers; larger sizes are refused.
inline constexpr int kSwilkMaxCoefficientN = 1000000;
inline constexpr const char* kSwilkCoefficientNTooLarge =
    "O tamanho da amostra deve ser no máximo 1000000!";

// ---- "Aplicar a uma amostra"
struct SwilkSampleOptions {
    std::vector<int> fields; // selected field indices; analysed in field order
};

struct SwilkSampleLine {
    std::string field;
    int n = 0;          // non-empty cells of the column
    long double w = 1;  // 1 when the test could not be carried out
    long double pw = 1; // likewise
    int fault = 0;
};

struct SwilkSampleResult {
    std::vector<SwilkSampleLine> lines;
};

// Tests each selected numeric field (text fields are skipped); empty cells are
// left out of the sample.
SwilkSampleResult RunSwilkSample(const DataTable& table, const SwilkSampleOptions& options,
                                 Prompter& prompter);
std::string RenderSwilkSample(const SwilkSampleResult& result);

// ---- "Calcular a(i)"
struct SwilkCoefficientsResult {
    int n = 0;
    std::vector<long double> a; // a(1) ... a(ceil(n/2)); zeros when n < 3
};

// nullopt (after a message) when n exceeds kSwilkMaxCoefficientN.
std::optional<SwilkCoefficientsResult> RunSwilkCoefficients(int n, Prompter& prompter);
std::string RenderSwilkCoefficients(const SwilkCoefficientsResult& result);
// Asks "entre com n"; nullopt when cancelled, not an integer, or refused.
std::optional<std::string> SwilkCoefficientsCommand(Prompter& prompter);

// ---- "Calcular probabilidade"
struct SwilkProbabilityResult {
    int n = 0;
    long double w = 0;
    long double pw = 1; // negative values (n = 3) are replaced by 1e-19
};

// nullopt (after the message kSwilkWOutOfRange) when w is outside [0, 1].
std::optional<SwilkProbabilityResult> RunSwilkProbability(int n, long double w, Prompter& prompter);
std::string RenderSwilkProbability(const SwilkProbabilityResult& result);
// Asks "entre com n" and "entre com Wc"; nullopt when cancelled, not a
// number, or W is out of range.
std::optional<std::string> SwilkProbabilityCommand(Prompter& prompter);

} // namespace quenda
