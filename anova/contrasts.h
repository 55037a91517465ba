// SPDX-License-Identifier: GPL-3.0-or-later
//
// Contrasts among the level means of a factor, with the contrast dialog.
//
// A contrast Y = sum a_j mu_j (sum a_j = 0) is typed as one coefficient per
// level, in level order. Before it is estimated its positive coefficients
// are divided by their sum S+ and its negative ones by S- = sum |a_j|, so
// that every contrast compares a weighted mean of some levels with a
// weighted mean of others, whatever scale it was typed in:
//
//   Y^  = E+ / S+  +  E- / S-            (E+- = sum of a_j ybar_j over each sign)
//   J   = P2 / S+^2 + N2 / S-^2          (sum of the squared rescaled coefficients)
//   Var = J QM / r_h,  SE = sqrt(Var),  t = Y^ / SE on nu df,  F = t^2 on 1 and nu df,
//
// with QM and nu the error's mean square and degrees of freedom and r_h the
// harmonic mean of the level counts. Scheffé's criterion (Scheffé 1953,
// "A method for judging all contrasts in the analysis of variance",
// Biometrika 40:87-104) protects every contrast one might look at:
//
//   DMS = sqrt((k - 1) F(k - 1, nu; 1 - alpha) Var),
//   exact probability: Pr[F(k - 1, nu) > Y^2 / ((k - 1) Var)].
//
// The contrast's sum of squares is F QM on one degree of freedom; the
// contrasts' table lists them against the error.
//
// The coefficients come from a `ContrastSource` while the run goes on: the
// desktop application shows the contrast dialog for each option (and, in a
// split analysis, for each group); without a source the contrasts listed in
// the option are used (quenda-cli). `ContrastDialog` holds the dialog's
// rules and messages, so the dialog is tested without a screen.
#pragma once

#include "anova/mean_tests.h"
#include "core/prompter.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// What the contrast dialog shows while it asks for the contrasts of one option.
struct ContrastContext {
    std::string line;                // `Lb1`: the model line
    std::string response;            // `Lb2`: "Variável " + the response's name
    int group = 0;                   // split analyses: `Lb3` "codificação " + group; 0 otherwise
    std::vector<std::string> levels; // `LB_Niveis`, in level order
};

// One showing of the contrast dialog.
struct ContrastEntry {
    std::optional<std::vector<long double>> coefficients; // a valid contrast to compute
    bool finished = false; // "Finalizar": this was the option's last contrast
};

class ContrastSource {
public:
    virtual ~ContrastSource() = default;
    virtual ContrastEntry Next(const ContrastContext& context, Prompter& prompter) = 0;
};

// A list of coefficients is a contrast when it has at least two of them,
// sums to zero (within 1e-6) and has a positive and a negative coefficient.
bool IsContrast(const std::vector<long double>& coefficients);

// The contrast dialog (`Cont`, caption "Contrastes "): its lists, its labels
// and the effect of each button. The view shows the state and forwards clicks.
class ContrastDialog {
public:
    // Each time the dialog is shown.
    void Show(const ContrastContext& context);

    std::string Lb1() const { return context_.line; }
    std::string Lb2() const { return "Variável " + context_.response; }
    std::string Lb3() const {
        return context_.group > 0 ? "codificação " + std::to_string(context_.group) : "";
    }
    const std::vector<std::string>& LB_Niveis() const { return context_.levels; }

    std::vector<std::string> LB_Coef; // the coefficients typed so far, as texts
    std::string Ed_coef;              // the coefficient being typed
    int selectedLevel = 0;            // the selection in LB_Niveis
    std::string Lbl_nivel;            // the level whose coefficient comes next
    bool finalizou = false;
    bool Ach_erro = false;

    // "Acrescentar" and Enter in the editor.
    void Acrescentar();
    // "Alterar": the selected coefficient (-1 when none) takes the editor's text.
    void Alterar(int selectedCoefficient);
    // "Limpar".
    void Limpar();
    // "Novo contraste": true when the dialog closes (the contrast is valid).
    bool NovoContraste(Prompter& prompter);
    // "Finalizar" (and the close box): always closes.
    void Finalizar(Prompter& prompter);

    // What the closed dialog gives the procedure.
    ContrastEntry Entry() const { return entry_; }

    // Reads and checks the coefficients typed, showing a message for each
    // problem; nothing when the contrast is refused.
    static std::optional<std::vector<long double>> Validate(const std::vector<std::string>& texts,
                                                            Prompter& prompter);

private:
    ContrastContext context_;
    ContrastEntry entry_;
};

// One estimated contrast.
struct ContrastResult {
    int number = 0;
    std::vector<long double> coefficients; // as typed, level order
    long double sPlus = 0, sMinus = 0;     // sums of the positive and of the |negative| ones
    long double estimate = 0;
    long double dms = 0; // Scheffé
    long double variance = 0, standardError = 0;
    long double t = 0, probT = 0;
    long double f = 0, probF = 0;
    long double probScheffe = 0;
    long double sumOfSquares = 0;
};

// The contrasts of one option (of a main effect, or of a group of a split analysis).
struct ContrastSet {
    std::string variable; // the factor's name
    bool inSplit = false;
    long double alpha = 0; // the level used
    ErrorRow error;
    long double rh = 0;
    std::vector<std::string> labels; // printing labels of the levels, level order
    std::vector<ContrastResult> contrasts;
    // Unbalanced designs: least-squares means, each contrast's variance
    // from the model, Var = QM c'Vc with V the means' covariance factors.
    AdjustedLevels adjusted;
};

// The label of a level in the dialog and in the report: a text level as it
// stands, a numeric one rounded to an integer in 16 characters.
std::string ContrastLevelLabel(const LevelValue& value);

// Estimates contrast `number` with coefficients `a` (at most one per level)
// on the level means in level order. Throws ProcedureError when the error
// gives the contrast no variance.
ContrastResult EstimateContrast(int number, const std::vector<long double>& a,
                                const std::vector<LevelMean>& levels, long double rh,
                                const ErrorRow& error, long double alpha,
                                const AdjustedLevels* adjusted = nullptr);

// The significance level of the contrasts: 0.05 unless in (0, 0.5].
long double ContrastAlpha(long double alpha);

std::string RenderContrasts(const ContrastSet& set, char decimalSeparator);

} // namespace quenda
