// SPDX-License-Identifier: GPL-3.0-or-later
//
// The regression report: fixed-layout monospaced text, one block per
// response, and the step reports of model selection.
//
// Where a statistic does not exist (no error degrees of freedom, a term
// that adds no degree of freedom, a zero mean for the coefficient of
// variation) its field shows "n.d." (não disponível) instead of a number.
#include "core/distributions.h"
#include "core/report_format.h"
#include "regression/fit_tables.h"
#include "regression/regression.h"

#include <cmath>

namespace quenda {

namespace {

// Every report line ends in a carriage return and line feed, whatever the platform.
const char* const NL = "\r\n";
// A single separator line, built once at static initialisation and shared by every block and both
// renderers.
const std::string D = SeparatorLine();

// Right-aligns "n.d." in the field's width, so a missing statistic keeps the columns aligned
// exactly as a number would.
std::string NotAvailable(int width) {
    return PadLeft("n.d.", width);
}

// F(w, d) inside [lo, hi], E(w) outside.
std::string FixedOrE(long double v, int w, int d, long double lo, long double hi) {
    // Both bounds are inclusive and compare the signed value, so zero and any negative value fall
    // outside and print in E form. For example, SumOfSquares(2.5e9) and SumOfSquares(0) both give
    // E(18), while SumOfSquares(1234.5) gives F(18, 9).
    return (v >= lo && v <= hi) ? FormatF(v, w, d) : FormatE(v, w);
}
// Sums of squares take 18 columns with 9 decimals. This width matches the SQ heading of
// kAnovaColumns.
std::string SumOfSquares(long double v) {
    return FixedOrE(v, 18, 9, 1e-9L, 1e9L);
}
// Mean squares take 17 columns with 8 decimals, one column narrower than SQ, to match the QM
// heading.
std::string MeanSquare(long double v) {
    return FixedOrE(v, 17, 8, 1e-9L, 1e9L);
}

// Each heading piece has the width of its data field: source 20, GL 4, SQ 18, QM 17, Fc 10, Pr>Fc
// 6, with single spaces between them. The row labels are padded to 21 characters, which is the
// source width plus its separator.
const std::string kAnovaColumns = std::string("FV                  ") + " " + "  GL" + " " +
                                  "                SQ" + " " + "               QM" + " " +
                                  "        Fc" + " " + " Pr>Fc";

// Terms are numbered from 1 as b(1), b(2) and so on. This is the same numbering that the Type I,
// Type II, partial R^2 and standardized tables use, while the intercept is b(0) only in the
// estimates and matrices.
void Heading(std::string& s, const RegressionResponse& r) {
    s += D + NL + "Variável analisada: " + r.response + NL + D + NL +
         "    Variáveis do modelo e codificação usada " + NL + D + NL;
    for (size_t i = 0; i < r.terms.size(); ++i)
        s += "b(" + FormatI(static_cast<long long>(i + 1), 3) + "): " + r.terms[i] + NL;
    // The note appears only when records were dropped. A count of 1 selects the singular sentence
    // and any larger count the plural one.
    if (r.fit.leftOut > 0)
        s += "Obs.: " + std::to_string(r.fit.leftOut) +
             (r.fit.leftOut == 1
                  ? " registro com célula vazia ou termo sem valor ficou fora da análise."
                  : " registros com células vazias ou termos sem valor ficaram fora da análise.") +
             NL;
}

void AnovaBlock(std::string& s, const FitTables& t) {
    s += std::string(NL) + NL + D + NL + "Análise de variância " + NL + D + NL + NL + NL + NL +
         kAnovaColumns + NL + D + NL;
    const FitTableRow& m = t.model;
    // F uses fixed form only below 1e10; larger values switch to E(10) so they cannot overflow the
    // 10-column field.
    std::string fText = NotAvailable(10);
    if (m.f) fText = *m.f < 1e10L ? FormatF(*m.f, 10, 4) : FormatE(*m.f, 10);
    const std::string pText = m.p ? FormatF(*m.p, 6, 4) : NotAvailable(6);
    // A missing model mean square is printed as 0 through MeanSquare. Since 0 lies below its lower
    // bound, it appears in E form.
    s += "Modelo               " + FormatI(m.df, 4) + " " + SumOfSquares(m.ss) + " " +
         MeanSquare(m.ms.value_or(0)) + " " + fText + " " + pText + " " + NL;
    // The error row carries no F or p columns, and its mean square shows n.d. when the tables give
    // none.
    s += "Erro                 " + FormatI(t.error.df, 4) + " " + SumOfSquares(t.error.ss) + " " +
         (t.error.ms ? MeanSquare(*t.error.ms) : NotAvailable(17)) + " " + NL + D + NL;
    // The corrected total shows only its degrees of freedom and sum of squares.
    s += "Total corrigido      " + FormatI(t.totalDf, 4) + " " + SumOfSquares(t.totalSS) + " " +
         NL + NL;
}

void FitStatistics(std::string& s, const FitTables& t, char sep) {
    // The uncorrected total is the only value here formatted with the caller's decimal separator;
    // every other number uses the fixed F/E formatters.
    s += "Total não corrigido  " + FormatG(t.uncorrectedTotal, sep) + NL + D + NL;
    s += "Média        " + FormatF(t.mean, 18, 8) + "    " + "Raiz do QME  " +
         (t.rootQme ? FormatF(*t.rootQme, 18, 8) : NotAvailable(18)) + NL;
    // A missing R^2 is shown as 0 rather than n.d., unlike the adjusted R^2 beside it.
    s += "R^2          " + FormatF(t.r2.value_or(0), 18, 8) + "    " + "R^2 ajustado " +
         (t.adjustedR2 ? FormatF(*t.adjustedR2, 18, 8) : NotAvailable(18)) + NL;
    // The coefficient of variation shows n.d. when the tables give none, for example for a zero
    // mean.
    s += "C.V.(%)      " + (t.cv ? FormatF(*t.cv, 18, 8) : NotAvailable(18)) + "    " + NL + D +
         NL + NL;
}

// One line of the Type I or Type II table.
std::string TermLine(size_t i, const FitTableRow& row) {
    std::string fText = NotAvailable(10), pText = NotAvailable(6);
    if (row.f) {
        const long double F = *row.f;
        // F is fixed only strictly between 1e-6 and 1e6, so an F of exactly 0 prints in E form.
        // The p value is read whenever F is present.
        fText = (F > 1e-6L && F < 1e6L) ? FormatF(F, 10, 4) : FormatE(F, 10);
        pText = FormatF(*row.p, 6, 4);
    }
    // A term without a degree of freedom shows its sum of squares as the mean square.
    return "b              (" + FormatI(static_cast<long long>(i), 3) + ") " + FormatI(row.df, 4) +
           " " + SumOfSquares(row.ss) + " " + MeanSquare(row.ms.value_or(row.ss)) + " " + fText +
           " " + pText + " " + NL;
}

void TypeTable(std::string& s, const char* title) {
    s += D + NL + NL + title + NL + D + NL + NL + NL + NL + kAnovaColumns + NL + D + NL;
}

void TypeOne(std::string& s, const FitTables& t) {
    TypeTable(s, "Análise de variância seqüencial (Tipo I)");
    // Rows are numbered from i+1 because the tables hold terms only; the intercept has no row.
    for (size_t i = 0; i < t.typeI.size(); ++i)
        s += TermLine(i + 1, t.typeI[i]);
}

void TypeTwo(std::string& s, const FitTables& t) {
    TypeTable(s, "Análise de variância parcial (Tipo II)");
    for (size_t i = 0; i < t.typeII.size(); ++i)
        s += TermLine(i + 1, t.typeII[i]);
}

void Estimates(std::string& s, const FitTables& t) {
    // Parameter rows start at b(0), the intercept. The GL column is 0 for an aliased parameter and
    // 1 otherwise.
    s += D + NL + NL + "                     Estimativas dos parâmetros" + NL + D + NL;
    s += std::string("            ") + " " + "  " + " " + "      Estimativa dos   " + " " +
         "               " + " " + "     t para H0:    " + " " + "      " + NL;
    s += std::string("Variável    ") + " " + "GL" + " " + "       parâmetros     " + " " +
         "           EP" + " " + "     parâmetro = 0 " + " " + " Pr>|t|" + NL + D + NL;
    for (size_t i = 0; i < t.parameters.size(); ++i) {
        const FitParameter& p = t.parameters[i];
        const long double B = p.estimate;
        std::string line = "b      (" + FormatI(static_cast<long long>(i), 3) + ") " +
                           FormatI(p.aliased ? 0 : 1, 2) + " " +
                           (std::fabs(B) > 1e-10L ? FormatF(B, 20, 11) : FormatE(B, 20)) + " ";
        // Without a standard error, the standard error, t and p columns all show n.d.
        if (!p.se) {
            line += NotAvailable(15) + " " + NotAvailable(18) + " " + NotAvailable(8);
        } else {
            const long double ep = *p.se;
            // The range test uses |t| while the printed value keeps its sign. For example, t =
            // -3.5 passes the test and prints as fixed -3.500000000.
            const long double at = std::fabs(*p.t);
            line += (std::fabs(ep) > 1e-8L ? FormatF(ep, 15, 9) : FormatE(ep, 15)) + " " +
                    ((at >= 1e-9L && at <= 1e8L) ? FormatF(*p.t, 18, 9) : FormatE(*p.t, 18)) + " " +
                    FormatF(*p.p, 8, 4);
        }
        s += line + " " + NL;
    }
}

void PartialR2(std::string& s, const FitTables& t) {
    s += D + NL + NL + "           R^2 paciais e semi parciais tipo I e tipo II" + NL + D + NL;
    s += std::string("           ") + "   R^2 Parcial  " + " " + "R^2 semi Parcial" + " " +
         "   R^2 Parcial  " + " " + "R^2 Semi Parcial" + " " + NL;
    s += std::string("Variável   ") + "      tipo I    " + " " + "      tipo I    " + " " +
         "      tipo II   " + " " + "      tipo II   " + " " + NL + D + NL;
    for (size_t i = 0; i < t.partialR2.size(); ++i) {
        const FitPartialR2& r = t.partialR2[i];
        s += "b     (" + FormatI(static_cast<long long>(i + 1), 3) + ") " +
             FormatF(r.partialI, 16, 11) + " " + FormatF(r.semipartialI, 16, 11) + " " +
             FormatF(r.partialII, 16, 11) + " " + FormatF(r.semipartialII, 16, 11) + NL;
    }
}

// The matrix is treated as square, with its row count used for the columns too. Header labels b(0)
// and up are written five to a line.
void Matrix(std::string& s, const std::vector<std::vector<long double>>& a, const char* rowIndent) {
    const size_t cols = a.size();
    std::string line = "   ";
    for (size_t j = 0; j < cols; ++j) {
        line += " b       (" + FormatI(static_cast<long long>(j), 3) + ")";
        if ((j + 1) % 5 != 0) {
            line += " ";
        } else {
            s += line + NL;
            line = "   ";
        }
    }
    if (cols != 5) s += line + NL;
    // Each row starts with a b label. After every fifth value the line is flushed with a blank
    // line and continues with rowIndent, so a 7-parameter row prints values 0 to 4, then the
    // remaining 5 and 6 on an indented line.
    for (size_t r = 0; r < cols; ++r) {
        line = "b" + FormatI(static_cast<long long>(r), 2);
        for (size_t j = 0; j < cols; ++j) {
            const long double v = a[r][j];
            const long double av = std::fabs(v);
            line += ((av >= 1e-6L && av <= 1e7L) ? FormatF(v, 14, 5) : FormatE(v, 14)) + " ";
            if ((j + 1) % 5 == 0) {
                s += line + NL + NL;
                line = rowIndent;
            }
        }
        s += line + NL + NL;
    }
}

// Unlike FixedOrE, this tests the absolute value with strict bounds, so -3.2 prints fixed while 0
// and values at or above hi print in E form.
std::string RangeOrE(long double v, int w, int d, long double hi) {
    const long double a = std::fabs(v);
    return (a > 1e-6L && a < hi) ? FormatF(v, w, d) : FormatE(v, w);
}

// Two tables are built in one pass over the predictions. The first goes straight into s, while the
// second (limits, residual standard error, studentized residual) collects in `second` and is
// appended after the first closes. Both share the same Obs number.
void Predictions(std::string& s, const RegressionResponse& r, const FitTables& t) {
    std::string second =
        std::string(
            "              LI 95% para          LS 95% para     Erro  padrão        Resíduos") +
        NL + "Obs        o valor predito       o valor predito   dos resíduos  estudentizados" +
        NL + D + NL;
    s += std::string("     ") + "                 " + " " + "               " + " " +
         "   Erro  padrão do " + " " + "               " + NL + "Obs  " + "  Valor observado" +
         " " + "  Valor predito" + " " + "    valor predito " + " " + "       Resíduos" + NL + D +
         NL + NL;
    for (size_t i = 0; i < r.predictions.size(); ++i) {
        const PredictionRow& p = r.predictions[i];
        const FitPrediction& q = t.predictions[i];
        const std::string obs = FormatI(p.record, 4);
        std::string epPred, li, ls, epRes, rs;
        // When the predicted value has a standard error, the interval limits and residual standard
        // error are read too. Otherwise all five derived columns show n.d.
        if (q.sePredicted) {
            epPred = FormatF(*q.sePredicted, 16, 5);
            li = RangeOrE(*q.lower95, 19, 7, 1e9L);
            ls = RangeOrE(*q.upper95, 19, 5, 1e9L);
            epRes = RangeOrE(*q.seResidual, 16, 5, 1e10L);
            // Without a standard error the residual itself stands in its place.
            rs = q.studentized ? RangeOrE(*q.studentized, 17, 5, 1e9L) : FormatE(p.residual, 17);
        } else {
            epPred = NotAvailable(16);
            li = ls = NotAvailable(19);
            epRes = NotAvailable(16);
            rs = NotAvailable(17);
        }
        s += obs + " " + RangeOrE(p.y, 16, 5, 1e9L) + " " + FormatF(p.yhat, 16, 5) + " " + " " +
             epPred + " " + " " + RangeOrE(p.residual, 15, 5, 1e9L) + NL;
        second += obs + " " + li + " " + ls + " " + epRes + " " + rs + NL;
    }
    s += D + NL + NL + NL + second + D + NL + NL;
}

// The standardized coefficients cover terms only, so row i is parameter i+1, and its GL comes from
// aliased[i+1] because aliased[0] is the intercept.
void Standardized(std::string& s, const ModelFit& f, const FitTables& t) {
    s += D + NL + NL + "                     Estimativas dos parâmetros padronizados" + NL + D + NL;
    s += std::string("            ") + " " + "  " + " " + "  Estimativa dos coeficientes  " + NL +
         "Variável    " + " " + "GL" + " " + "    de regressão padronizados  " + NL + D + NL;
    for (size_t i = 0; i < t.standardized.size(); ++i)
        s += "b      (" + FormatI(static_cast<long long>(i + 1), 3) + ") " +
             FormatI(f.aliased[i + 1] ? 0 : 1, 2) + " " + FormatF(t.standardized[i], 25, 11) + " " +
             NL;
    s += D + NL + NL + NL;
}

// Blocks 1 to 9 of a response's report.
void ModelAndFit(std::string& s, const RegressionResponse& r, const FitTables& t, char sep) {
    // These three blocks are shared by the regression report and every model printed during
    // selection.
    Heading(s, r);
    AnovaBlock(s, t);
    FitStatistics(s, t, sep);
}

} // namespace

std::string RenderRegression(const RegressionResult& result, char sep) {
    std::string s;
    const RegressionPrint& o = result.print;
    for (const auto& r : result.responses) {
        const ModelFit& f = r.fit;
        // Tables are computed here with kRegressionQmeFloor, while selection models use
        // kSelectionQmeFloor, so the same fit can render differently in the two reports.
        const FitTables t = ComputeFitTables(r, kRegressionQmeFloor);
        ModelAndFit(s, r, t, sep);
        if (o.type1) TypeOne(s, t);
        if (o.type2) TypeTwo(s, t);
        // Separators and the estimates are printed for every response. The two separators after
        // each matrix are written whether or not that matrix was requested.
        s += D + NL + NL + NL + NL;
        Estimates(s, t);
        if (o.partialR2) PartialR2(s, t);
        if (o.xtx) {
            s += D + NL + NL + "  Matriz X'X  " + NL + D + NL + NL;
            // X'X continuation lines are indented three spaces, while those of the inverse start
            // at the margin.
            Matrix(s, f.xtx, "   ");
        }
        s += D + NL + NL;
        if (o.xtxInverse) {
            s += D + NL + NL + "  Matriz X'X inversa  " + NL + D + NL + NL;
            Matrix(s, f.inverse, "");
        }
        s += D + NL + NL;
        if (o.predicted) Predictions(s, r, t);
        if (o.standardized) Standardized(s, f, t);
    }
    return s;
}
std::string RenderModelSelection(const ModelSelectionResult& r, char sep) {
    std::string s;
    const auto& o = r.options;
    // Events are rendered strictly in their stored order, so steps and models appear as the
    // selection produced them.
    for (const auto& ev : r.events) {
        switch (ev.kind) {
        case SelectionEvent::Kind::Heading:
            // Any method other than Backward, Stepwise included, gets the forward heading.
            s += o.method == SelectionMethod::Backward ? "Backward selection procedure - Passo 0"
                                                       : "Forward selection procedure - Passo 0";
            s += std::string(NL) + NL;
            break;
        case SelectionEvent::Kind::Model: {
            // A model printed during selection always shows the Type II table and the estimates,
            // with none of the optional blocks.
            const FitTables t = ComputeFitTables(ev.model, kSelectionQmeFloor);
            ModelAndFit(s, ev.model, t, sep);
            TypeTwo(s, t);
            s += D + NL + NL + NL + NL;
            Estimates(s, t);
            s += D + NL + NL + NL + NL;
            break;
        }
        case SelectionEvent::Kind::Leave:
            // Under backward selection alphaStay is quoted as a probability. Under the other
            // methods it is quoted as a significance level, followed by two blank lines instead of
            // a separator.
            if (o.method == SelectionMethod::Backward)
                s += "Passo " + std::to_string(ev.step) + NL + "Variável " + ev.term +
                     " deve sair do modelo a" + NL + o.alphaStay + " de probabilidade" + NL + D +
                     NL + NL;
            else
                s += "Passo " + std::to_string(ev.step) + NL + "Variável " + ev.term +
                     " deve sair do modelo a " + NL + o.alphaStay + " de significância! " + NL +
                     NL + NL;
            break;
        case SelectionEvent::Kind::Enter:
            s += "Passo " + std::to_string(ev.step) + NL + "Variável " + ev.term +
                 " deve entrar no modelo a " + NL + o.alphaEnter + " de significância! " + NL + NL +
                 NL;
            break;
        case SelectionEvent::Kind::NoneEnters:
            // The closing message quotes alphaEnter in parentheses and ends with a single line
            // break.
            s += "Passo " + std::to_string(ev.step) + NL +
                 "Nenhuma outra variável alcançou o nível de significância " + NL + "(" +
                 o.alphaEnter + ") para entrar no modelo!" + NL;
            break;
        }
    }
    return s;
}

} // namespace quenda
