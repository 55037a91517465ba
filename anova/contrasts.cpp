// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/contrasts.h"

#include "core/distributions.h"
#include "core/report_format.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace quenda {

namespace {

constexpr long double kSumTolerance = 1e-6L;

// True only when the list has a positive coefficient, a negative one and a sum within
// kSumTolerance of zero; an empty or all-zero list is false. For example, {1, -1} passes and {1,
// -0.5} fails because it sums to 0.5.
bool SignsAndSum(const std::vector<long double>& a) {
    long double sum = 0;
    bool positive = false, negative = false;
    for (long double x : a) {
        sum += x;
        positive = positive || x > 0;
        negative = negative || x < 0;
    }
    return positive && negative && std::fabs(sum) <= kSumTolerance;
}

// Upper tail of F for the contrast's two F probabilities.
// Mended fault: both used Peizer and Pratt's normal approximation for F <= 1,
// which is off in the printed digits with few df: "Pr exata Scheffé" was
// 0.4586 for the exact 0.4612 (k - 1 = 3, nu = 8, F = 0.95), and up to
// 7.5e-3 off with k - 1 = 2 and nu = 2-4. The series is used for every F.
// F = 0 (a contrast between equal means) has probability 1; ProbF would
// evaluate at 1e-5 there and print 0.998 with one numerator df.
long double UpperTailF(int df1, int df2, long double f) {
    // Zero, negative and NaN values of f all fail this test, so each gets probability 1.
    if (!(f > 0)) return 1;
    // The complement of ProbFRaw, clamped so that rounding can never yield a probability below 0
    // or above 1.
    return std::clamp(1 - ProbFRaw(df1, df2, f), 0.0L, 1.0L);
}

} // namespace

bool IsContrast(const std::vector<long double>& a) {
    return a.size() >= 2 && SignsAndSum(a);
}

// ---- the dialog

void ContrastDialog::Show(const ContrastContext& context) {
    // Each showing starts afresh with no coefficients, an empty editor, the first level selected
    // and both flags cleared.
    context_ = context;
    LB_Coef.clear();
    Ed_coef.clear();
    selectedLevel = 0;
    Lbl_nivel = context_.levels.empty() ? std::string() : context_.levels.front();
    Ach_erro = false;
    finalizou = false;
    // The entry is reset so that Entry() cannot return a contrast left over from an earlier
    // showing.
    entry_ = {};
}

void ContrastDialog::Acrescentar() {
    const int k = static_cast<int>(context_.levels.size());
    // An empty editor, or one holding one or two spaces, is ignored. Other blank texts are added
    // and are refused later by Validate.
    if (Ed_coef.empty() || Ed_coef == " " || Ed_coef == "  ") return;
    const int held = static_cast<int>(LB_Coef.size());
    // At most one coefficient per level is kept; once there are k of them, further additions are
    // ignored.
    if (held >= k) return;
    // The label moves to the next level. With k = 3, the first and second additions select levels
    // 1 and 2; after the third (held = 2), the label stays on the last level.
    if (held < k - 1) {
        selectedLevel = held + 1;
        Lbl_nivel = context_.levels[static_cast<size_t>(selectedLevel)];
    }
    LB_Coef.push_back(Ed_coef);
    Ed_coef.clear();
}

void ContrastDialog::Alterar(int selected) {
    // An index out of range, including -1 for no selection, leaves the list untouched.
    if (selected < 0 || selected >= static_cast<int>(LB_Coef.size())) return;
    LB_Coef[static_cast<size_t>(selected)] = Ed_coef;
}

// Only the list and the level label are reset; the text being typed in the editor is kept.
void ContrastDialog::Limpar() {
    LB_Coef.clear();
    selectedLevel = 0;
    Lbl_nivel = context_.levels.empty() ? std::string() : context_.levels.front();
}

std::optional<std::vector<long double>>
ContrastDialog::Validate(const std::vector<std::string>& texts, Prompter& prompter) {
    // Fewer than two coefficients are refused without any message.
    if (texts.size() < 2) return std::nullopt;
    std::vector<long double> a;
    bool wrong = false;
    long double sum = 0;
    // A text that does not parse is reported by its 1-based position. The loop continues so that
    // every bad coefficient gets its own message.
    for (size_t j = 0; j < texts.size(); ++j) {
        const auto x = ParseReal(texts[j]);
        if (!x) {
            prompter.Message("Erro no coeficiente " + std::to_string(j + 1));
            wrong = true;
            continue;
        }
        a.push_back(*x);
        sum += *x;
    }
    // For a list such as {0, 0}, this sum test passes but SignsAndSum below refuses it, and no
    // message is shown for that case.
    if (sum != 0 && std::fabs(sum) > kSumTolerance) {
        prompter.Message("Esse não é um contraste, pois não soma zero!");
        wrong = true;
    }
    // Without a positive and a negative coefficient (all of them zero) the
    // rescaling divides by zero: such a list is no contrast.
    if (wrong || !SignsAndSum(a)) return std::nullopt;
    return a;
}

bool ContrastDialog::NovoContraste(Prompter& prompter) {
    auto a = Validate(LB_Coef, prompter);
    // On refusal the dialog stays open, since false is returned and entry_ is not changed.
    if (!a) {
        prompter.Message("Erros foram encontrados!");
        return false;
    }
    // The flag is false because the option may still receive more contrasts.
    entry_ = {std::move(a), false};
    return true;
}

void ContrastDialog::Finalizar(Prompter& prompter) {
    // Unlike NovoContraste, this always finishes: an invalid list yields an entry without
    // coefficients, with finished set and Ach_erro raised.
    auto a = Validate(LB_Coef, prompter);
    if (!a) {
        prompter.Message("Aviso: ERROS foram encontrados!\rNada foi feito para esse contraste!");
        Ach_erro = true;
    }
    finalizou = true;
    entry_ = {std::move(a), true};
}

// ---- estimation

std::string ContrastLevelLabel(const LevelValue& v) {
    // Rounded half away from zero (2.5 is labelled 3).
    return v.text ? v.str : FormatF(std::round(static_cast<long double>(v.number)), 16, 0);
}

long double ContrastAlpha(long double alpha) {
    // Any alpha outside (0, 0.5] becomes 0.05; for example, 0.6 and 0 both give 0.05, while 0.5 is
    // kept.
    return alpha > 0.5L || alpha <= 0 ? 0.05L : alpha;
}

ContrastResult EstimateContrast(int number, const std::vector<long double>& a,
                                const std::vector<LevelMean>& levels, long double rh,
                                const ErrorRow& error, long double alpha,
                                const AdjustedLevels* adjusted) {
    ContrastResult c;
    c.number = number;
    c.coefficients = a;
    // The loop runs only to the shorter of a and levels, so coefficients beyond the last level are
    // ignored. For a = {1, 1, -2} and means 10, 12, 8: S+ = 2, S- = 2, E+ = 22 and E- = -16. This
    // gives an estimate of 11 - 8 = 3 and J = 2/4 + 4/4 = 1.5.
    long double p2 = 0, n2 = 0, ePlus = 0, eMinus = 0;
    for (size_t j = 0; j < a.size() && j < levels.size(); ++j) {
        const long double aj = a[j], y = levels[j].mean;
        if (aj > 0) {
            p2 += aj * aj;
            c.sPlus += aj;
            ePlus += aj * y;
        } else if (aj < 0) {
            n2 += aj * aj;
            c.sMinus += -aj;
            eMinus += aj * y;
        }
    }
    // This check repeats the sign test on the coefficients the loop actually used, because
    // truncation to the level count can drop a whole sign.
    if (!(c.sPlus > 0) || !(c.sMinus > 0))
        throw ProcedureError("contraste sem coeficientes positivos e negativos");
    const long double j2 = p2 / (c.sPlus * c.sPlus) + n2 / (c.sMinus * c.sMinus);
    c.estimate = ePlus / c.sPlus + eMinus / c.sMinus;
    c.variance = j2 * error.qm / rh;
    // With adjusted means, the variance becomes b'Vb times QM on the rescaled coefficients,
    // replacing J QM / r_h.
    if (adjusted) {
        // The rescaled coefficients against the covariance of the adjusted means.
        std::vector<long double> b;
        for (size_t j = 0; j < a.size() && j < levels.size(); ++j)
            b.push_back(a[j] > 0 ? a[j] / c.sPlus : a[j] < 0 ? a[j] / c.sMinus : 0);
        long double v = 0;
        for (size_t i = 0; i < b.size(); ++i)
            for (size_t j = 0; j < b.size(); ++j)
                if (b[i] != 0 && b[j] != 0) v += b[i] * b[j] * adjusted->covariance[i][j];
        c.variance = v * error.qm;
    }
    // A slightly negative variance caused by rounding is floored at zero.
    if (c.variance < 0) c.variance = 0;
    c.standardError = std::sqrt(c.variance);
    // The floor keeps t finite. A variance of zero is still refused by the check further below.
    if (!(c.standardError > 0)) c.standardError = 1e-8L;
    const int nu = error.gl;
    c.t = c.estimate / c.standardError;
    // The probability is two-sided, on the error's degrees of freedom.
    c.probT = 2 * (1 - ProbT(nu, std::fabs(c.t)));
    c.f = c.t * c.t;
    c.probF = UpperTailF(1, nu, c.f);

    // Scheffé: every contrast among the k levels.
    const int k1 = static_cast<int>(levels.size()) - 1;
    // The contrast is refused when its variance is zero (for instance when QM is 0) or when there
    // are fewer than two levels.
    if (!(c.variance > 0) || k1 < 1)
        throw ProcedureError("o contraste não tem variância (quadrado médio do erro nulo)");
    c.dms = std::sqrt(QuantilF(k1, nu, 1 - alpha) * k1 * c.variance);
    // This value equals f / (k - 1), Scheffé's statistic on k - 1 and nu degrees of freedom.
    const long double fs = c.estimate * c.estimate / (k1 * c.variance);
    c.probScheffe = UpperTailF(k1, nu, fs);
    // Since f = Y^2 / Var, this equals Y^2 QM / Var, which is the contrast's sum of squares on one
    // degree of freedom.
    c.sumOfSquares = c.f * error.qm;
    return c;
}

// ---- printing

std::string RenderContrasts(const ContrastSet& set, char sep) {
    const std::string D = SeparatorLine();
    std::string s;
    // Each contrast prints a full block, so the variable, r_h and the standard-error lines repeat
    // for every contrast.
    for (const auto& c : set.contrasts) {
        s += D + "\r\n" + "Contraste para a FV " + set.variable + "\r\n" + D + "\r\n";
        s += "Média harmonica do número de repetições (r): " + FormatG(set.rh, sep) + "\r\n";
        if (set.adjusted.used) {
            // Each contrast has its own variance from the model.
            s += "Médias ajustadas (mínimos quadrados); variância do contraste pelo modelo\r\n";
            if (!set.adjusted.errorNote.empty()) s += set.adjusted.errorNote + "\r\n";
        } else {
            // The standard error of one level mean is sqrt(QM / r_h); with adjusted means it is
            // omitted because each contrast has its own variance.
            s += "Erro padrão de cada média dessa FV:  " +
                 FormatG(std::sqrt(set.error.qm / set.rh), sep) + "\r\n";
        }
        s += "CONTRASTE NÚMERO " + std::to_string(c.number) + "\r\n" + D + "\r\n\r\n";
        s += D + "\r\n" + "O contraste testado está apresentado a seguir:" + "\r\n" + D + "\r\n" +
             "Nível dessa Fonte de Variação " + " " + "  Coeficientes " + "\r\n" + D + "\r\n";
        for (size_t j = 0; j < c.coefficients.size(); ++j) {
            // A coefficient with no matching label is printed with a blank label.
            const std::string label = j < set.labels.size() ? set.labels[j] : std::string();
            s += PadRight(label, 30) + " " + FormatF(c.coefficients[j], 13, 4) + "\r\n";
        }
        s += D + "\r\n" + "Obs. Valores dos coeficientes positivos foram divididos por " + "\r\n" +
             "     " + FormatG(c.sPlus, sep) + " e os negativos por " + FormatG(c.sMinus, sep) +
             "\r\n" + D + "\r\n";
        if (!set.adjusted.notEstimable.empty()) {
            s += "Obs.: média(s) ajustada(s) não estimável(is) por caselas vazias, fora dos "
                 "contrastes: ";
            for (size_t j = 0; j < set.adjusted.notEstimable.size(); ++j)
                s += (j ? "; " : "") + LevelLabel(set.adjusted.notEstimable[j], sep);
            s += ".\r\n";
        }
        s += "Estimativa       : " + FormatF(c.estimate, 19, 8) + "\r\n";
        s += "DMS Scheffé      : " + FormatF(c.dms, 19, 8) + "\r\n";
        // The label of the significance-level line depends on whether the analysis is split.
        s += std::string(set.inSplit ? "NMS Scheffé      : " : "NMS:             : ") +
             FormatG(set.alpha, sep) + "\r\n";
        s += "Variância        : " + FormatF(c.variance, 19, 8) + "\r\n";
        s += "Erro padrão      : " + FormatF(c.standardError, 19, 8) + "\r\n";
        s += "t para H0: Y = 0 : " + FormatF(c.t, 19, 3) + "\r\n";
        s += "Pr>|t|           : " + FormatF(c.probT, 19, 3) + "\r\n";
        s += "F para H0: Y = 0 : " + FormatF(c.f, 19, 3) + "\r\n";
        s += "Pr>F             : " + FormatF(c.probF, 19, 3) + "\r\n";
        s += "Pr exata Scheffé : " + FormatF(c.probScheffe, 19, 3) + "\r\n";
        s += D + "\r\n\r\n\r\n\r\n";
    }
    // The summary table appears only when at least one contrast was estimated. Each contrast has 1
    // degree of freedom, so its SQ and QM columns are the same number.
    if (!set.contrasts.empty()) {
        s += "            TABELA DE ANÁLISE DE VARIÂNCIA DOS CONTRASTES\r\n\r\n\r\n" + D + "\r\n" +
             "FV                     GL                 SQ                QM         Fc  Pr>Fc" +
             "\r\n" + D + "\r\n";
        for (const auto& c : set.contrasts)
            s += "Contraste    " + FormatI(c.number, 3) + "        " + "1  " +
                 FormatF(c.sumOfSquares, 17, 6) + " " + FormatF(c.sumOfSquares, 17, 6) + " " +
                 FormatF(c.f, 10, 3) + " " + FormatF(c.probF, 6, 4) + "\r\n";
        // The error row gives degrees of freedom, sum of squares and mean square, but no F or
        // probability.
        s += "Erro               " + FormatI(set.error.gl, 6) + "  " +
             FormatF(set.error.sq, 17, 6) + " " + FormatF(set.error.qm, 17, 6) + " " + "\r\n" + D +
             "\r\n";
    }
    return s;
}

} // namespace quenda
