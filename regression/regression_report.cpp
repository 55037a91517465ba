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
#include "regression/regression.h"

#include <cmath>

namespace quenda {

namespace {

const char* const NL = "\r\n";
const std::string D = SeparatorLine();

std::string NotAvailable(int width) {
    return PadLeft("n.d.", width);
}

// F(w, d) inside [lo, hi], E(w) outside.
std::string FixedOrE(long double v, int w, int d, long double lo, long double hi) {
    return (v >= lo && v <= hi) ? FormatF(v, w, d) : FormatE(v, w);
}
std::string SumOfSquares(long double v) {
    return FixedOrE(v, 18, 9, 1e-9L, 1e9L);
}
std::string MeanSquare(long double v) {
    return FixedOrE(v, 17, 8, 1e-9L, 1e9L);
}

struct ErrorTerm {
    bool available = false; // glE >= 1
    long double qme = 0;
};

// The error mean square: SSE / glE; a perfect fit gets a tiny positive
// value (`floor`) so that F and t are huge rather than undefined.
ErrorTerm Qme(const ModelFit& f, long double floor) {
    ErrorTerm e;
    if (f.glE < 1) return e;
    e.available = true;
    e.qme = f.sqe / f.glE;
    if (e.qme <= 0) e.qme = floor;
    return e;
}

long double ProbOfF(int df1, int df2, long double f) {
    if (f <= 0) f = 1e-9L;
    return f < 1e8L ? 1 - ProbF(df1, df2, f) : 1e-8L;
}

const std::string kAnovaColumns = std::string("FV                  ") + " " + "  GL" + " " +
                                  "                SQ" + " " + "               QM" + " " +
                                  "        Fc" + " " + " Pr>Fc";

void Heading(std::string& s, const RegressionResponse& r) {
    s += D + NL + "Variável analisada: " + r.response + NL + D + NL +
         "    Variáveis do modelo e codificação usada " + NL + D + NL;
    for (size_t i = 0; i < r.terms.size(); ++i)
        s += "b(" + FormatI(static_cast<long long>(i + 1), 3) + "): " + r.terms[i] + NL;
    if (r.fit.leftOut > 0)
        s += "Obs.: " + std::to_string(r.fit.leftOut) +
             (r.fit.leftOut == 1
                  ? " registro com célula vazia ou termo sem valor ficou fora da análise."
                  : " registros com células vazias ou termos sem valor ficaram fora da análise.") +
             NL;
}

void AnovaBlock(std::string& s, const ModelFit& f, const ErrorTerm& e) {
    s += std::string(NL) + NL + D + NL + "Análise de variância " + NL + D + NL + NL + NL + NL +
         kAnovaColumns + NL + D + NL;
    const long double sqm = f.sqt - f.sqe;
    const long double qmm = f.l >= 1 ? sqm / f.l : 0;
    std::string fText, pText;
    if (f.l == 0) {
        fText = e.available ? FormatF(0, 10, 4) : NotAvailable(10);
        pText = FormatF(1, 6, 4);
    } else if (!e.available) {
        fText = NotAvailable(10);
        pText = NotAvailable(6);
    } else {
        const long double F = qmm / e.qme;
        fText = F < 1e10L ? FormatF(F, 10, 4) : FormatE(F, 10);
        pText = FormatF(ProbOfF(f.l, f.glE, F), 6, 4);
    }
    s += "Modelo               " + FormatI(f.l, 4) + " " + SumOfSquares(sqm) + " " +
         MeanSquare(qmm) + " " + fText + " " + pText + " " + NL;
    s += "Erro                 " + FormatI(f.glE, 4) + " " + SumOfSquares(f.sqe) + " " +
         (e.available ? MeanSquare(e.qme) : NotAvailable(17)) + " " + NL + D + NL;
    s += "Total corrigido      " + FormatI(f.n - 1, 4) + " " + SumOfSquares(f.sqt) + " " + NL + NL;
}

void FitStatistics(std::string& s, const ModelFit& f, const ErrorTerm& e, char sep) {
    s += "Total não corrigido  " + FormatG(f.sumY2, sep) + NL + D + NL;
    const long double mean = f.sumY / f.n;
    const long double root = e.available ? std::sqrt(e.qme) : 0;
    s += "Média        " + FormatF(mean, 18, 8) + "    " + "Raiz do QME  " +
         (e.available ? FormatF(root, 18, 8) : NotAvailable(18)) + NL;
    const long double r2 = std::fabs(f.sqt) > 0 ? (f.sqt - f.sqe) / f.sqt : 0;
    s += "R^2          " + FormatF(r2, 18, 8) + "    " + "R^2 ajustado " +
         (e.available ? FormatF(1 - (1 - r2) * (f.n - 1) / (f.n - f.l - 1), 18, 8)
                      : NotAvailable(18)) +
         NL;
    s += "C.V.(%)      " +
         (e.available && mean != 0 ? FormatF(100 * root / mean, 18, 8) : NotAvailable(18)) +
         "    " + NL + D + NL + NL;
}

// One line of the Type I or Type II table.
std::string TermLine(size_t i, int df, long double sq, const ErrorTerm& e, const ModelFit& f) {
    std::string fText, pText;
    if (df < 1 || !e.available) {
        fText = NotAvailable(10);
        pText = NotAvailable(6);
    } else {
        const long double F = sq / df / e.qme;
        fText = (F > 1e-6L && F < 1e6L) ? FormatF(F, 10, 4) : FormatE(F, 10);
        pText = FormatF(ProbOfF(df, f.glE, F), 6, 4);
    }
    return "b              (" + FormatI(static_cast<long long>(i), 3) + ") " + FormatI(df, 4) +
           " " + SumOfSquares(sq) + " " + MeanSquare(df > 1 ? sq / df : sq) + " " + fText + " " +
           pText + " " + NL;
}

void TypeTable(std::string& s, const char* title) {
    s += D + NL + NL + title + NL + D + NL + NL + NL + NL + kAnovaColumns + NL + D + NL;
}

void TypeOne(std::string& s, const ModelFit& f, const ErrorTerm& e) {
    TypeTable(s, "Análise de variância seqüencial (Tipo I)");
    for (size_t i = 1; i < f.sqRes.size(); ++i)
        s += TermLine(i, f.aliased[i] ? 0 : 1, f.sqRes[i - 1] - f.sqRes[i], e, f);
}

void TypeTwo(std::string& s, const ModelFit& f, const ErrorTerm& e) {
    TypeTable(s, "Análise de variância parcial (Tipo II)");
    for (size_t i = 1; i <= f.sq2.size(); ++i)
        s += TermLine(i, f.df2[i - 1], f.sq2[i - 1], e, f);
}

void Estimates(std::string& s, const ModelFit& f, const ErrorTerm& e) {
    s += D + NL + NL + "                     Estimativas dos parâmetros" + NL + D + NL;
    s += std::string("            ") + " " + "  " + " " + "      Estimativa dos   " + " " +
         "               " + " " + "     t para H0:    " + " " + "      " + NL;
    s += std::string("Variável    ") + " " + "GL" + " " + "       parâmetros     " + " " +
         "           EP" + " " + "     parâmetro = 0 " + " " + " Pr>|t|" + NL + D + NL;
    for (size_t i = 0; i < f.b.size(); ++i) {
        const bool aliased = f.aliased[i];
        const long double B = f.b[i];
        std::string line = "b      (" + FormatI(static_cast<long long>(i), 3) + ") " +
                           FormatI(aliased ? 0 : 1, 2) + " " +
                           (std::fabs(B) > 1e-10L ? FormatF(B, 20, 11) : FormatE(B, 20)) + " ";
        if (aliased || !e.available) {
            line += NotAvailable(15) + " " + NotAvailable(18) + " " + NotAvailable(8);
        } else {
            const long double ep = std::sqrt(f.inverse[i][i] * e.qme);
            const long double t = B / ep;
            const long double at = std::fabs(t);
            line += (std::fabs(ep) > 1e-8L ? FormatF(ep, 15, 9) : FormatE(ep, 15)) + " " +
                    ((at >= 1e-9L && at <= 1e8L) ? FormatF(t, 18, 9) : FormatE(t, 18)) + " " +
                    FormatF(at < 1e8L ? 2 * (1 - ProbT(f.glE, at)) : 1e-8L, 8, 4);
        }
        s += line + " " + NL;
    }
}

void PartialR2(std::string& s, const ModelFit& f) {
    s += D + NL + NL + "           R^2 paciais e semi parciais tipo I e tipo II" + NL + D + NL;
    s += std::string("           ") + "   R^2 Parcial  " + " " + "R^2 semi Parcial" + " " +
         "   R^2 Parcial  " + " " + "R^2 Semi Parcial" + " " + NL;
    s += std::string("Variável   ") + "      tipo I    " + " " + "      tipo I    " + " " +
         "      tipo II   " + " " + "      tipo II   " + " " + NL + D + NL;
    for (size_t i = 1; i < f.sqRes.size(); ++i) {
        const long double sq1 = f.sqRes[i - 1] - f.sqRes[i];
        const long double sq2 = f.sq2[i - 1];
        const bool a = f.aliased[i];
        const long double p1 = !a && std::fabs(f.sqRes[i - 1]) > 0 ? sq1 / f.sqRes[i - 1] : 0;
        const long double sp1 = !a && f.sqt > 0 ? sq1 / f.sqt : 0;
        const long double p2 = sq2 + f.sqe != 0 ? sq2 / (sq2 + f.sqe) : 0;
        const long double sp2 = f.sqt != 0 ? sq2 / f.sqt : 0;
        s += "b     (" + FormatI(static_cast<long long>(i), 3) + ") " + FormatF(p1, 16, 11) + " " +
             FormatF(sp1, 16, 11) + " " + FormatF(p2, 16, 11) + " " + FormatF(sp2, 16, 11) + NL;
    }
}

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

std::string RangeOrE(long double v, int w, int d, long double hi) {
    const long double a = std::fabs(v);
    return (a > 1e-6L && a < hi) ? FormatF(v, w, d) : FormatE(v, w);
}

void Predictions(std::string& s, const RegressionResponse& r, const ErrorTerm& e) {
    const ModelFit& f = r.fit;
    std::string second =
        std::string(
            "              LI 95% para          LS 95% para     Erro  padrão        Resíduos") +
        NL + "Obs        o valor predito       o valor predito   dos resíduos  estudentizados" +
        NL + D + NL;
    s += std::string("     ") + "                 " + " " + "               " + " " +
         "   Erro  padrão do " + " " + "               " + NL + "Obs  " + "  Valor observado" +
         " " + "  Valor predito" + " " + "    valor predito " + " " + "       Resíduos" + NL + D +
         NL + NL;
    const long double t = e.available ? apinvte(f.glE, 0.975L) : 0;
    for (const auto& p : r.predictions) {
        const std::string obs = FormatI(p.record, 4);
        std::string epPred, li, ls, epRes, rs;
        if (e.available) {
            const long double sePred = std::sqrt(std::max(0.0L, p.h * e.qme));
            const long double seRes = std::sqrt(std::max(0.0L, (1 - p.h) * e.qme));
            epPred = FormatF(sePred, 16, 5);
            li = RangeOrE(p.yhat - t * sePred, 19, 7, 1e9L);
            ls = RangeOrE(p.yhat + t * sePred, 19, 5, 1e9L);
            epRes = RangeOrE(seRes, 16, 5, 1e10L);
            rs = seRes > 0 ? RangeOrE(p.residual / seRes, 17, 5, 1e9L) : FormatE(p.residual, 17);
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

void Standardized(std::string& s, const ModelFit& f) {
    s += D + NL + NL + "                     Estimativas dos parâmetros padronizados" + NL + D + NL;
    s += std::string("            ") + " " + "  " + " " + "  Estimativa dos coeficientes  " + NL +
         "Variável    " + " " + "GL" + " " + "    de regressão padronizados  " + NL + D + NL;
    const long double vy = f.n > 1 ? f.syy / (f.n - 1) : 0;
    for (size_t i = 1; i < f.b.size(); ++i) {
        const long double vx = f.n > 1 ? f.centredSS[i] / (f.n - 1) : 0;
        const long double q = vx > 0 ? std::sqrt(vy / vx) : 0;
        const long double v = q != 0 ? f.b[i] / q : f.b[i];
        s += "b      (" + FormatI(static_cast<long long>(i), 3) + ") " +
             FormatI(f.aliased[i] ? 0 : 1, 2) + " " + FormatF(v, 25, 11) + " " + NL;
    }
    s += D + NL + NL + NL;
}

// Blocks 1 to 9 of a response's report.
void ModelAndFit(std::string& s, const RegressionResponse& r, const ErrorTerm& e, char sep) {
    Heading(s, r);
    AnovaBlock(s, r.fit, e);
    FitStatistics(s, r.fit, e, sep);
}

} // namespace

std::string RenderRegression(const RegressionResult& result, char sep) {
    std::string s;
    const RegressionPrint& o = result.print;
    for (const auto& r : result.responses) {
        const ModelFit& f = r.fit;
        const ErrorTerm e = Qme(f, 1e-29L);
        ModelAndFit(s, r, e, sep);
        if (o.type1) TypeOne(s, f, e);
        if (o.type2) TypeTwo(s, f, e);
        s += D + NL + NL + NL + NL;
        Estimates(s, f, e);
        if (o.partialR2) PartialR2(s, f);
        if (o.xtx) {
            s += D + NL + NL + "  Matriz X'X  " + NL + D + NL + NL;
            Matrix(s, f.xtx, "   ");
        }
        s += D + NL + NL;
        if (o.xtxInverse) {
            s += D + NL + NL + "  Matriz X'X inversa  " + NL + D + NL + NL;
            Matrix(s, f.inverse, "");
        }
        s += D + NL + NL;
        if (o.predicted) Predictions(s, r, e);
        if (o.standardized) Standardized(s, f);
    }
    return s;
}

std::string RenderModelSelection(const ModelSelectionResult& r, char sep) {
    std::string s;
    const auto& o = r.options;
    for (const auto& ev : r.events) {
        switch (ev.kind) {
        case SelectionEvent::Kind::Heading:
            s += o.method == SelectionMethod::Backward ? "Backward selection procedure - Passo 0"
                                                       : "Forward selection procedure - Passo 0";
            s += std::string(NL) + NL;
            break;
        case SelectionEvent::Kind::Model: {
            const ErrorTerm e = Qme(ev.model.fit, 1e-9L);
            ModelAndFit(s, ev.model, e, sep);
            TypeTwo(s, ev.model.fit, e);
            s += D + NL + NL + NL + NL;
            Estimates(s, ev.model.fit, e);
            s += D + NL + NL + NL + NL;
            break;
        }
        case SelectionEvent::Kind::Leave:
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
            s += "Passo " + std::to_string(ev.step) + NL +
                 "Nenhuma outra variável alcançou o nível de significância " + NL + "(" +
                 o.alphaEnter + ") para entrar no modelo!" + NL;
            break;
        }
    }
    return s;
}

} // namespace quenda
