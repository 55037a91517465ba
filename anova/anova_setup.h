// SPDX-License-Identifier: GPL-3.0-or-later
//
// The set-up of an analysis of variance: what to run after the model.
//
// `AnovaOptions` is the plain description of a whole run: the model lines,
// for each line its options (a procedure with its significance level and,
// for interactions and nested lines, the variable to split), and the
// response variables with their transformations. The dialogs fill it, and so
// does `quenda-cli run` from JSON; `RunAnova` (anova_run.h) executes it.
//
// The dialogs' behaviour (limits, checks, messages) lives here as small
// classes over a Prompter, so that each dialog's rules are tested without a
// screen; the Qt dialogs only show their state and forward the clicks.
#pragma once

#include "anova/anova_model.h"
#include "core/prompter.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Procedure codes of an option (`Op_FV`).
enum class Procedure : int {
    None = 0,
    Tukey = 1,
    Snk = 2,
    Bonferroni = 3,
    Lsd = 4,
    ScottKnott = 5,
    Contrasts = 6,
    Regression = 7,
};
// Each code is one row of the option registry (anova/option_registry.h).

inline constexpr int kMaxOptionsPerLine = 7;
inline constexpr int kMaxTransformations = 5;
inline constexpr int kMaxFields = 60;
inline constexpr long double kDefaultAlpha = 0.05L;

// Complex variance VC = [QMEa + b*QMEb] / k of an option (`OP_VarComp`):
// positions of the two error rows among the error rows of the table.
struct ComplexVariance {
    bool used = false;
    long double errorA = 0, errorB = 0, b = 0, k = 0;
};

// One option of a model line.
struct LineOption {
    Procedure procedure = Procedure::None;
    int split = 0;                     // interactions and nested lines: 1-based position of the
                                       // variable to split in the line's variable list (`Op_FVC`)
    long double alpha = kDefaultAlpha; // significance level (`Op_Alpha`)
    ComplexVariance complex;           // `OP_VarComp`
    std::vector<int> regressionTerms;  // `Op_Reg`: term codes, code order
    std::vector<std::vector<long double>> contrasts; // coefficients in level order
};

struct ModelLineSetup {
    std::string text;                // the line as typed
    std::vector<LineOption> options; // at most seven
};

// Transformation codes (`Op_VarToAna`).
enum class Transformation : int {
    None = 0,
    Sqrt = 1,
    SqrtHalf = 2,
    SqrtOne = 3,
    Log10 = 4,
    Ln = 5
};
// Each code is one row of the option registry (anova/option_registry.h),
// with its captions and its `Transforma`.

struct ResponseSetup {
    std::string name;
    std::vector<Transformation> transformations; // in the order chosen (at most five)
};

// How an unbalanced design's lines are summed (balanced designs have one
// answer and ignore it).
enum class SumsOfSquares : int {
    Sequential = 0, // type I: each line after those before it
    TypeIII = 1,    // partial: each line after all the others, sum-to-zero coding
};

struct AnovaOptions {
    std::string fileName;              // shown as "Arquivo analisado:"
    std::vector<ModelLineSetup> lines; // the model without the closing "Fim"
    std::vector<ResponseSetup> responses;
    char decimalSeparator = '.'; // of the general number format
    SumsOfSquares sumsOfSquares = SumsOfSquares::Sequential;
    // Fit every design by least squares, balanced ones too (their sums of
    // squares are the classical ones; a check of the fit).
    bool alwaysLeastSquares = false;
    // Keep what the charts need besides the report: residuals and the cell
    // means of two-factor interactions (anova/model_residuals.h).
    bool chartData = false;

    // Number of error rows: one per "erro=" line plus the residual.
    int NumErros() const;
};

// ---- the rules of the options, written once for the dialogs and for
// quenda-cli run: each gives the message that refuses a choice, or nullptr
// when the choice is allowed.

// A new option on a model line that has `optionsSoFar` options: at most
// seven per line, and none on an error line.
const char* NewOptionRefusal(const std::string& line, int optionsSoFar);
// A new transformation of a response that has `chosenSoFar` of them.
const char* NewTransformationRefusal(int chosenSoFar);
// Complex-variance entries that fail CheckComplexVariance.
inline constexpr const char* kComplexVarianceRefused =
    "Favor alterar valores pois esses possuem erros";
// No response variable chosen (the dialog asks whether to finish anyway).
inline constexpr const char* kNoResponseChosen = "Nenhuma variável foi selecionada!";

// ---- the options dialog (`Form_Anova1`) and the option dialog (`Form_Opcao`)

class OptionsDialog {
public:
    // Each time the dialog is shown: the model lines but "Fim", no options.
    void Open(const std::vector<std::string>& modelWithoutFim);

    // A click on line i (0-based). Returns true when a new option slot was
    // counted and the option dialog is to be shown for it.
    bool ClickLine(int line, Prompter& prompter);

    std::vector<ModelLineSetup> lines;
    std::vector<LineKind> kinds; // `identifica_FV`
};

// The option dialog keeps the user's last procedure and level from one
// option to the next (nothing resets them).
class OptionDialog {
public:
    Procedure procedure = Procedure::None;
    std::string alphaText = "0.05";

    // Each time it is shown for a line: for an interaction or nested line the
    // list of its variables (`Separa_FV`) to choose the split from, and, with
    // two or more error rows, the question whether the option uses a complex
    // variance. Returns that answer (false when not asked).
    bool Show(const std::string& line, LineKind kind, const std::vector<std::string>& lineVariables,
              int numErros, Prompter& prompter);
    std::string FvLabel() const { return "FV: " + line_; }
    const std::vector<std::string>& SplitChoices() const { return variables_; }
    bool AsksSplit() const { return kind_ == LineKind::Interaction || kind_ == LineKind::Nested; }

    // "Ok" with the variable selected in the split list (0-based, -1 when
    // none). Fills `option` and returns true when the dialog closes.
    bool Ok(int selectedVariable, LineOption& option, Prompter& prompter);

private:
    std::string line_;
    LineKind kind_ = LineKind::MainEffect;
    std::vector<std::string> variables_;
};

// The rules of a complex variance: every value rounded to the nearest
// integer; the two positions distinct and among the error rows
// (1..numErros); the divisor k not zero. On success fills `cv` (its flag set)
// and returns true.
bool CheckComplexVariance(long double errorA, long double errorB, long double b, long double k,
                          int numErros, ComplexVariance& cv);

// Validates the complex-variance dialog's four texts; on success fills
// `cv` (each value rounded to the nearest integer) and returns true.
bool ReadComplexVariance(const std::string& qmaText, const std::string& qmbText,
                         const std::string& bText, const std::string& kText, int numErros,
                         ComplexVariance& cv, Prompter& prompter);

// ---- response variables (`Form_VarToAnal`)

struct FieldInfo {
    std::string name;
    bool text = false;
};

class ResponseDialog {
public:
    // Each time it is shown.
    void Open(const std::vector<FieldInfo>& fields);
    // A click on a field name; `model` are the model lines (without "Fim").
    void Click(const std::string& name, const std::vector<std::string>& model, Prompter& prompter);
    // "Remover" of the selected chosen variable (-1 when none).
    void Remove(int selected);
    // "Finalizar": true when the dialog closes (check `tem_erro`).
    bool Finish(Prompter& prompter);
    // The close box: true when it may close.
    bool CloseQuery(Prompter& prompter);

    std::string CounterLabel() const { return "N. variáveis: " + std::to_string(nva); }

    std::vector<FieldInfo> fields;
    std::vector<std::string> LB_VToA; // chosen, in order
    int nva = 0;
    bool tem_erro = false;
    bool answered = false; // "Finalizar" already asked the question
};

// ---- transformations (`Form_Sel_Transf`, `Form_Op_VA`)

class TransformDialog {
public:
    // Each time it is shown: no transformations for the chosen variables.
    void Open(const std::vector<std::string>& responses);
    // A click on variable v (0-based): true when the transformation choice
    // is to be shown (a slot was counted).
    bool Click(int v, Prompter& prompter);
    // "Ok" of the choice with the radio button `code` for variable v.
    void Choose(int v, Transformation code);

    Transformation lastCode = Transformation::None; // the choice dialog keeps the last choice
    std::vector<ResponseSetup> responses;

private:
    std::vector<int> counts_;
};

} // namespace quenda
