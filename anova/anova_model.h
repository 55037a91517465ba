// SPDX-License-Identifier: GPL-3.0-or-later
//
// The model of an analysis of variance: its language.
//
// A model is an ordered list of lines, one source of variation ("FV") each,
// kept exactly as typed:
//
//   TRAT            a main effect: a field name of the data table
//   A*B, A*B*C      an interaction: names joined by "*"
//   B(A), C(A*B)    a nested term: the names before the parentheses nested
//                   within the names inside them
//   erro=BLOCO*A    an error line: "erro=" followed by a term; its mean square
//                   is the error of the lines above it
//   Fim             the residual, appended by the "Fim" button
//
// Each line is tested against the first error line at or below it, so the
// order of the lines is the order of the table and decides the errors: a
// split plot is written BLOCO, A, erro=BLOCO*A, B, A*B.
//
// `Separa_FV` splits a term into its distinct variable names and tells which
// come from inside the parentheses. The model dialog's rules, written in this
// language, are in anova/model_dialog_rules.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// Kinds of model line (the values of `identifica_FV`).
enum class LineKind : int { MainEffect = 1, Interaction = 2, Nested = 3, Error = 4 };

// A model has room for this many lines, "Fim" included.
inline constexpr int kMaxModelLines = 200;

// The literal closing line of a model.
inline constexpr const char* kFimLine = "Fim";

// A line is an error line when the text "erro=" occurs anywhere in it.
bool IsErrorLine(std::string_view line);

// Kind of a model line by the rule: error, then nested ("("), then
// interaction ("*"), else main effect. The closing "Fim" line is an error
// line by position, not by text: callers mark the last line themselves.
LineKind KindOfLine(std::string_view line);

// The term of a line: for an error line the line without its first five
// characters, otherwise the line itself.
std::string TermOfLine(std::string_view line);

// How a line's sums of squares are computed: an error line by what its term
// contains (nested, interaction or main effect), any other line by its kind.
LineKind ComputationKind(std::string_view line);

// The variables of a term (`Separa_FV`).
struct TermVariables {
    bool valid = false;
    // Distinct names in order of first appearance.
    std::vector<std::string> names;
    // For each name: true when it comes from inside the parentheses (a
    // nesting variable of a nested term).
    std::vector<bool> nesting;

    std::vector<std::string> Nested() const;  // names before the parentheses
    std::vector<std::string> Nesting() const; // names inside them
};

// Splits a term at "*", "(" and ")" and looks every piece up among the field
// names (exact, character for character). A piece that is no field name (an
// empty piece included, as in 'A*(B)' or ' A') makes the term invalid.
TermVariables Separa_FV(std::string_view term, const std::vector<std::string>& fieldNames);

// The variables of a model line as the analysis uses them: a main-effect
// term is not split (the whole term must be a field name); any other term is
// split with `Separa_FV`. Error lines are taken without "erro=".
TermVariables VariablesOfLine(std::string_view line, const std::vector<std::string>& fieldNames);

// The report lines written when the model is closed.
std::string AnalysedFileText(const std::string& fileName);

} // namespace quenda
