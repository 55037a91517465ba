// SPDX-License-Identifier: GPL-3.0-or-later
//
// The model of an analysis of variance: its language and the model dialog.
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
// come from inside the parentheses. `ModelDialog` holds the state of the
// model dialog and performs every button of it, reporting through a Prompter,
// so the whole dialog (its checks, questions and messages) runs and is tested
// without a screen; the Qt dialog is a thin view over it.
#pragma once

#include "core/prompter.h"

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

// The model dialog (`Form_modelo`): its lines, its counters and the effect of
// each of its buttons. The view calls these and shows the state.
class ModelDialog {
public:
    // Model list `LB_Anova`, kept exactly as typed; the last line is "Fim"
    // once the dialog closed with "Fim".
    std::vector<std::string> LB_Anova;
    int nfv = 0;       // number of lines
    int num_erros = 1; // 1 (the residual) + lines containing "erro="
    bool tem_erro = false;
    bool press_fim = false;
    std::string Edit_FV; // the line being written

    // The data table as the dialog sees it.
    std::vector<std::string> ListBox_Variaveis; // field names, column order
    bool tableActive = false;
    std::string fileName; // full name of the opened table file

    // Each time the dialog is shown.
    void Reset();

    // "Adicionar" and Enter: appends Edit_FV when not empty; empties it.
    // Refuses a line that would leave no room for "Fim".
    void Add(Prompter& prompter);
    // "Remover": the selected line (-1 when none).
    void Remove(int selected);
    // "Limpar".
    void Clear();
    // "erro=" replaces the text; "*", "(", ")" and a click on a field name
    // append to it.
    void ErroButton();
    void AppendToEdit(std::string_view text);

    // The table was opened (field names) or closed.
    void TableOpened(const std::vector<std::string>& fieldNames, const std::string& file);
    void TableClosed();
    // "Fechar arquivo" with the table already closed.
    static void AlreadyClosed(Prompter& prompter);

    // Esc in the line editor: true when the dialog is to be closed (the close
    // query still runs then).
    bool Escape(Prompter& prompter);

    // Closing by any means other than "Fim": true when the dialog may close.
    bool CloseQuery(Prompter& prompter);

    // "Fim": validates and, when the user confirms, closes the model with the
    // line "Fim" and appends the analysed file's name to `report`. Returns
    // true when the dialog closes (check the flag `tem_erro` afterwards).
    bool Finish(Prompter& prompter, std::string& report);

    // The checks of "Fim", without the closing question: the syntax check
    // (parentheses, double "*") and, when it passes, the duplicate check.
    // Shows the warnings and returns false on the first failed check.
    static bool CheckModelLines(const std::vector<std::string>& lines, Prompter& prompter);
};

} // namespace quenda
