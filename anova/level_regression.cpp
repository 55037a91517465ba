// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/level_regression.h"

#include "core/distributions.h"
#include "core/report_format.h"
#include "core/sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenda {

// FitLevelRegression shows this once for every level at which a term is undefined, and uses 0
// there.
const char* const kIllegalRegressionTerm =
    "Tentativa de aplicar um termo de regressão \rindevido aos valores de X - operação "
    "ilegal\rCertifique-se dos valores de X e do modelo que está tentando ajustar";
const char* const kQualitativeRegression =
    "Tentativa de aplicar regressão a X qualitativo!\rNada foi feito!";

namespace {

using Value = std::optional<long double>;

// NaN marks values that are not computed: statistics without a usable error, and lack-of-fit
// figures with no degrees of freedom left.
constexpr long double kNotComputed = std::numeric_limits<long double>::quiet_NaN();

// Overflow and domain errors (inf or NaN) become "undefined", so every term reports them the same
// way; for example exp(20000) overflows and gives nullopt.
Value Finite(long double v) {
    return std::isfinite(v) ? Value(v) : std::nullopt;
}

// The general power function: an integral exponent accepts any X, a
// fractional one only X >= 0.
Value Power(long double x, long double e) {
    // A fractional exponent with negative X is refused because std::pow returns NaN there. So
    // X^(1/3) at -8 gives nullopt, while X^2 at -3 gives 9.
    if (x < 0 && std::trunc(e) != e) return std::nullopt;
    return Finite(std::pow(x, e));
}
// x <= 0 is refused, so Log(0) and Ln(-1) are undefined.
Value Positive(long double x, long double (*f)(long double)) {
    return x > 0 ? Finite(f(x)) : std::nullopt;
}
// Only an exact zero is refused here; a tiny divisor whose reciprocal overflows is caught by
// Finite. Cotg therefore fails at X = 0, where tan is 0.
Value Reciprocal(long double d) {
    return d != 0 ? Finite(1 / d) : std::nullopt;
}

// Named wrappers give Positive a single function pointer; the overloaded std::log10 family cannot
// bind to one without a cast.
long double Log10(long double x) {
    return std::log10(x);
}
long double Ln(long double x) {
    return std::log(x);
}
long double Log2(long double x) {
    return std::log2(x);
}

// Element code-1 must hold the term with that code: the fit, the report and the dialog all index
// kTerms by code-1. The lambdas capture nothing, so they convert to the plain function pointer in
// RegressionTerm.
const std::array<RegressionTerm, kRegressionTermCount> kTerms = {{
    {1, "X", "X", [](long double x) { return Finite(x); }},
    {2, "X^2", "X^2", [](long double x) { return Power(x, 2); }},
    {3, "X^3", "X^3", [](long double x) { return Power(x, 3); }},
    {4, "X^4", "X^4", [](long double x) { return Power(x, 4); }},
    {5, "X^5", "X^5", [](long double x) { return Power(x, 5); }},
    {6, "X^6", "X^6", [](long double x) { return Power(x, 6); }},
    {7, "SQRT(X)", "X^0.5", [](long double x) { return Power(x, 0.5L); }},
    {8, "X^(1/3)", "X^(1/3)", [](long double x) { return Power(x, 1.0L / 3.0L); }},
    {9, "1/X", "1/X", [](long double x) { return Reciprocal(x); }},
    {10, "Log (X)", "Log10(X)", [](long double x) { return Positive(x, Log10); }},
    {11, "Ln (X)", "Ln(X)", [](long double x) { return Positive(x, Ln); }},
    {12, "Sen (X)", "Sen(X)", [](long double x) { return Finite(std::sin(x)); }},
    {13, "Cos (X)", "Cos(X)", [](long double x) { return Finite(std::cos(x)); }},
    {14, "Tg (X)", "Tan(X)", [](long double x) { return Finite(std::tan(x)); }},
    {15, "1 / ( X + 0.5 )", "1/(X+0.5)", [](long double x) { return Reciprocal(x + 0.5L); }},
    {16, "Exp ( X)", "Exp(X)", [](long double x) { return Finite(std::exp(x)); }},
    {17, "Exp [ - (X^2) / 2 ]", "Exp(-(X^2)/2)",
     [](long double x) { return Finite(std::exp(-(x * x) / 2)); }},
    {18, "Log2 ( X )", "Log2(X)", [](long double x) { return Positive(x, Log2); }},
    {19, "SenH ( X )", "Senh(X)", [](long double x) { return Finite(std::sinh(x)); }},
    {20, "CosH ( X )", "Cosh(X)", [](long double x) { return Finite(std::cosh(x)); }},
    {21, "TangH ( X )", "Tanh(X)", [](long double x) { return Finite(std::tanh(x)); }},
    {22, "Cotg ( X )", "Cotan(X)", [](long double x) { return Reciprocal(std::tan(x)); }},
    {23, "Ln(X)*Tg(X)", "Ln(X)*Tan(X)",
     [](long double x) { return x > 0 ? Finite(std::log(x) * std::tan(x)) : std::nullopt; }},
    {24, "Exp (X) * SenH (X)", "Exp(X)*Senh(X)",
     [](long double x) { return Finite(std::exp(x) * std::sinh(x)); }},
}};

// The variance factors of the estimates of the columns `columns` of z
// (level rows) when the means have covariance factors V: the diagonal of
// A V A', A = (Z'Z)^-1 Z'. Indexed by column up to `size`; NaN elsewhere.
std::vector<long double> ParameterVariances(const std::vector<std::vector<long double>>& z,
                                            const std::vector<int>& columns,
                                            const std::vector<std::vector<long double>>& v,
                                            int size) {
    const size_t p = columns.size(), k = z.size();
    std::vector<long double> out(static_cast<size_t>(size), kNotComputed);
    // G = Z'Z and the rows of A by Gauss-Jordan elimination on [G | Z'].
    std::vector<std::vector<long double>> g(p, std::vector<long double>(p + k, 0.0L));
    for (size_t a = 0; a < p; ++a) {
        const auto ca = static_cast<size_t>(columns[a]);
        for (size_t L = 0; L < k; ++L) {
            for (size_t b = 0; b < p; ++b)
                g[a][b] += z[L][ca] * z[L][static_cast<size_t>(columns[b])];
            g[a][p + L] = z[L][ca];
        }
    }
    // Gauss-Jordan with partial pivoting turns the left block into I, which leaves A = G^-1 Z' in
    // the right block.
    for (size_t c = 0; c < p; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < p; ++r)
            if (std::fabs(g[r][c]) > std::fabs(g[pivot][c])) pivot = r;
        // A zero or NaN pivot (!(x > 0) is true for NaN) stops the reduction, and every variance
        // is returned as NaN.
        if (!(std::fabs(g[pivot][c]) > 0)) return out;
        std::swap(g[c], g[pivot]);
        const long double d = g[c][c];
        for (auto& e : g[c])
            e /= d;
        for (size_t r = 0; r < p; ++r) {
            if (r == c || g[r][c] == 0) continue;
            const long double f = g[r][c];
            for (size_t e = 0; e < p + k; ++e)
                g[r][e] -= f * g[c][e];
        }
    }
    // Row a of A gives the quadratic form a V a', which is the diagonal element of A V A'. It is
    // stored under the column's own index, so with columns {0,2} and size 3, out[1] stays NaN.
    for (size_t a = 0; a < p; ++a) {
        long double s = 0;
        for (size_t L = 0; L < k; ++L)
            for (size_t M = 0; M < k; ++M)
                s += g[a][p + L] * v[L][M] * g[a][p + M];
        out[static_cast<size_t>(columns[a])] = s;
    }
    return out;
}

} // namespace

const std::array<RegressionTerm, kRegressionTermCount>& RegressionTerms() {
    return kTerms;
}

// Linear search over the 24 names; the first match is returned.
const RegressionTerm* RegressionTermByName(const std::string& printed) {
    for (const auto& t : kTerms)
        if (printed == t.printed) return &t;
    return nullptr;
}

// ---- the terms dialog

void RegressionTermsDialog::Show(const std::string& line, int option) {
    // The model line and option number are kept as text, and every box starts unticked on each
    // showing.
    Lb1 = line;
    Lb2 = std::to_string(option);
    ticked.fill(false);
}

// Counts from 1 to 10 are accepted: 10 passes, while 0 and 11 get the same message.
const char* RegressionTermCountRefusal(int count) {
    if (count > kMaxRegressionTerms || count == 0)
        return "Modelo com mais de 10 parâmetros, ou sem parâmetro!";
    return nullptr;
}

bool RegressionTermsDialog::Ok(Prompter& prompter) const {
    const auto count = static_cast<int>(std::count(ticked.begin(), ticked.end(), true));
    if (const char* refusal = RegressionTermCountRefusal(count)) {
        prompter.Message(refusal);
        return false;
    }
    return true;
}

// Codes come out in ascending order, whatever order the boxes were ticked in, because the terms
// enter the fit in code order.
std::vector<int> RegressionTermsDialog::Terms() const {
    std::vector<int> codes;
    for (int c = 1; c <= kRegressionTermCount; ++c)
        if (ticked[static_cast<size_t>(c - 1)]) codes.push_back(c);
    return codes;
}

// ---- the fit

LevelRegression FitLevelRegression(const std::vector<LevelMean>& levels, long double rh,
                                   const ErrorRow& error, const std::vector<int>& terms,
                                   Prompter& prompter, const AdjustedLevels* adjusted) {
    LevelRegression r;
    r.terms = terms;
    r.rh = rh;
    r.error = error;
    const int p = static_cast<int>(terms.size());
    const int k = static_cast<int>(levels.size());
    // z has p+2 columns: 0 is the intercept, 1..p are the terms and p+1 is the response.
    const int y = p + 1; // index of the response column
    // No terms means no model, so this throws before any message or matrix work.
    if (p < 1) throw ProcedureError("regressão sem termos");

    long double centre = 0;
    for (const auto& l : levels) {
        r.x.push_back(static_cast<long double>(l.value.number));
        r.means.push_back(l.mean);
        centre += l.mean;
    }
    // With no levels the centre stays 0, which avoids a division by zero.
    if (k > 0) centre /= k;

    // z(L): 1, the terms at X_L, the centred mean.
    std::vector<std::vector<long double>> z(static_cast<size_t>(k),
                                            std::vector<long double>(static_cast<size_t>(p + 2)));
    for (int L = 0; L < k; ++L) {
        auto& row = z[static_cast<size_t>(L)];
        row[0] = 1;
        for (int i = 1; i <= p; ++i) {
            const int code = terms[static_cast<size_t>(i - 1)];
            // at() throws std::out_of_range for a code outside 1..24.
            const Value v =
                kTerms.at(static_cast<size_t>(code - 1)).value(r.x[static_cast<size_t>(L)]);
            if (!v) prompter.Message(kIllegalRegressionTerm);
            row[static_cast<size_t>(i)] = v ? *v : 0;
        }
        // Centred response: means 10, 12 and 14 give centre 12 and the column -2, 0, 2.
        row[static_cast<size_t>(y)] = r.means[static_cast<size_t>(L)] - centre;
    }
    // Accumulated and swept in binary128 (core/sweep.h); each pivot is
    // judged collinear against its own sum of squares before any sweep.
    SweepMatrix m(p + 2);
    // Only the upper triangle is accumulated, in SweepReal, and the loop below mirrors it.
    for (const auto& row : z)
        for (int a = 0; a <= y; ++a)
            for (int b = a; b <= y; ++b)
                m.At(a, b) += SweepReal(row[static_cast<size_t>(a)]) * row[static_cast<size_t>(b)];
    for (int a = 0; a <= y; ++a)
        for (int b = a + 1; b <= y; ++b)
            m.At(b, a) = m.At(a, b);

    // Sweeping the intercept turns the corner into the corrected SS of the means: -2, 0, 2 give 8,
    // so with rh 4, sst is 32.
    m.Sweep(0);
    r.sst = rh * m.Value(y, y);
    // previous is the residual SS before term i; dev drops by each sequential SS and ends as the
    // residual SS of the full model.
    long double previous = r.sst, dev = r.sst;
    const long double qm = error.qm;
    const int nu = error.gl;
    // Without a usable error the estimates and sums of squares stand, but no
    // standard error, t, F or probability can be computed.
    const bool tests = error.AllowsTests();
    int estimated = 0;
    for (int i = 1; i <= p; ++i) {
        m.Sweep(i);
        const long double ri = rh * m.Value(y, y);
        const long double seq = previous - ri;
        previous = ri;
        dev -= seq;
        r.seqSS.push_back(seq);
        r.collinear.push_back(m.Aliased(i));

        RegressionModel model;
        // Reset for each model, so after the loop estimated counts the non-aliased parameters of
        // the full model, intercept included.
        estimated = 0;
        std::vector<long double> modelVariance;
        if (adjusted && tests) {
            std::vector<int> columns;
            for (int j = 0; j <= i; ++j)
                if (!m.Aliased(j)) columns.push_back(j);
            // Only non-aliased columns go into A; aliased ones keep NaN in modelVariance and use
            // the sweep diagonal instead.
            modelVariance = ParameterVariances(z, columns, adjusted->covariance, i + 1);
        }
        for (int j = 0; j <= i; ++j) {
            if (m.Aliased(j))
                model.collinear.push_back(j);
            else
                ++estimated;
            long double b = m.Value(j, y);
            // The response was centred, so the intercept gets the centre back and the estimates
            // are on the data's scale.
            if (j == 0) b += centre;
            const long double radicand = modelVariance.empty() || m.Aliased(j)
                                             ? m.Value(j, j) * qm / rh
                                             : modelVariance[static_cast<size_t>(j)] * qm;
            // A radicand that is not positive gives 1e-8, so t stays finite; without tests se is
            // NaN, and so are t and its probability.
            const long double se = !tests         ? kNotComputed
                                   : radicand > 0 ? std::sqrt(radicand)
                                                  : 1e-8L;
            const long double t = b / se;
            model.estimate.push_back(b);
            model.standardError.push_back(se);
            model.t.push_back(t);
            model.probT.push_back(tests ? 2 * (1 - ProbT(nu, std::fabs(t))) : kNotComputed);
        }
        // sst - dev is the sum of the sequential SS so far. For example, sst 32 with residual 2
        // gives R^2 = 93.75. When all means are equal, sst is 0 and 1e-5 replaces it as the
        // divisor.
        const long double sst = r.sst == 0 ? 1e-5L : r.sst;
        model.r2 = 100 * (r.sst - dev) / sst;
        // Fitted values use the restored intercept and the raw z columns, so they are on the scale
        // of the observed means.
        for (int L = 0; L < k; ++L) {
            long double fit = 0;
            for (int j = 0; j <= i; ++j)
                // A collinear term is not in the model: its row shows what the
                // sweep left in the unswept pivot, rounding that must not
                // reach the estimated means (times X^3 it would).
                if (!m.Aliased(j))
                    fit += model.estimate[static_cast<size_t>(j)] *
                           z[static_cast<size_t>(L)][static_cast<size_t>(j)];
            model.fitted.push_back(fit);
        }
        r.models.push_back(std::move(model));
    }

    for (int i = 0; i < p; ++i) {
        // Each term has 1 degree of freedom, so its F is its SS over the error mean square. A NaN
        // probability fails pr < 0 and stays NaN.
        const long double fc = tests ? r.seqSS[static_cast<size_t>(i)] / qm : kNotComputed;
        long double pr = tests ? 1 - ProbF(1, nu, fc) : kNotComputed;
        if (pr < 0) pr = 1e-4L;
        r.seqF.push_back(fc);
        r.seqP.push_back(pr);
    }
    // Example: four levels with intercept, X and X^2 all estimated leave 4 - 3 = 1 degree of
    // freedom for the deviation.
    r.lackDf = k - estimated;
    r.lackSS = dev;
    // The model fits every level mean when it has as many parameters as there
    // are levels: no deviation is left to test.
    r.lackMS = r.lackDf > 0 ? dev / r.lackDf : kNotComputed;
    r.lackF = tests && r.lackDf > 0 ? r.lackMS / qm : kNotComputed;
    r.lackP = tests && r.lackDf > 0 ? 1 - ProbF(r.lackDf, nu, r.lackF) : kNotComputed;
    if (r.lackP < 0) r.lackP = 1e-4L;
    return r;
}

// ---- printing

std::string RenderLevelRegression(const LevelRegression& r, char sep) {
    const std::string D = SeparatorLine();
    std::string s = D + "\r\n";
    if (!r.inSplit) s += "Regressão para a FV " + r.variable + "\r\n" + D + "\r\n";
    s += "Média harmonica do número de repetições (r): " + FormatG(r.rh, sep) + "\r\n" +
         "Erro padrão de cada média dessa FV: " +
         FormatG(r.error.AllowsTests() ? std::sqrt(r.error.qm / r.rh) : kNotComputed, sep) + "\r\n";
    if (r.adjusted.used) {
        s += "Médias ajustadas (mínimos quadrados)\r\n";
        if (!r.adjusted.errorNote.empty()) s += r.adjusted.errorNote + "\r\n";
    }
    s += D + "\r\n";
    for (size_t i = 0; i < r.terms.size(); ++i)
        s += "b" + std::to_string(i + 1) + " : " +
             kTerms.at(static_cast<size_t>(r.terms[i] - 1)).printed + "\r\n";
    s += D + "\r\n               Modelos reduzidos sequenciais" + "\r\n" + D + "\r\n\r\n";

    for (const auto& model : r.models) {
        // Collinear pivots are listed before each model's table; their rows still appear in it.
        for (int j : model.collinear)
            s += "Parâmetro(s) " + std::to_string(j) + " colinear(es) - XX é singular" + "\r\n";
        s += D + "\r\n" + "                                              t para" + "\r\n" +
             "Parâmetro     Estimativa         SE          H0: Par=0        Pr>|t|" + "\r\n" + D +
             "\r\n";
        for (size_t j = 0; j < model.estimate.size(); ++j) {
            const long double b = model.estimate[j], se = model.standardError[j], t = model.t[j];
            // Within a split analysis the thresholds differ: a signed test on
            // the estimate and 1e7 for the standard error.
            const bool fixedB = r.inSplit ? b <= 1e11L : std::fabs(b) <= 1e11L;
            // Values outside these ranges switch to exponent format so they fit the fixed columns.
            const bool fixedSe = se < (r.inSplit ? 1e7L : 1e8L);
            s += "b" + std::to_string(j) + (fixedB ? FormatF(b, 22, 6) : FormatE(b, 22)) + " " +
                 (fixedSe ? FormatF(se, 15, 8) : FormatE(se, 15)) + " " +
                 (std::fabs(t) <= 1e9L ? FormatF(t, 12, 3) : FormatE(t, 12)) + " " +
                 FormatF(model.probT[j], 14, 4) + " " + "\r\n";
        }
        s += D + "\r\n" + "R^2 = " + FormatF(model.r2, 4, 2) + "% " + "\r\n" + D + "\r\n\r\n\r\n";
        s += D + "\r\n" + "Valores da variável" + "\r\n" +
             " independente        Médias observadas      Médias estimadas" + "\r\n" + D + "\r\n";
        for (size_t L = 0; L < r.x.size(); ++L)
            s += FormatF(r.x[L], 16, 6) + "  " + FormatF(r.means[L], 19, 6) + "   " +
                 FormatF(model.fitted[L], 19, 6) + "\r\n";
        s += D + "\r\n\r\n\r\n";
    }

    s += " Somas de quadrados seqüenciais  - Tipo I (Type I)" + std::string("\r\n") + D + "\r\n" +
         "Causas de Variação  G.L.            S.Q.              Q.M." + "         Fc      Pr>F" +
         "\r\n" + D + "\r\n";
    for (size_t i = 0; i < r.seqSS.size(); ++i)
        s += "b" + std::to_string(i + 1) + "                 " +
             FormatI(r.collinear[i] ? 0 : 1, 4) + " " + FormatF(r.seqSS[i], 18, 6) + " " +
             FormatF(r.seqSS[i], 18, 6) + " " + FormatF(r.seqF[i], 8, 3) + " " +
             FormatF(r.seqP[i], 8, 3) + "\r\n";
    s += "Desvio             " + FormatF(r.lackDf, 4, 0) + " " + FormatF(r.lackSS, 18, 6) + " " +
         FormatF(r.lackMS, 18, 6) + " " + FormatF(r.lackF, 8, 3) + " " + FormatF(r.lackP, 8, 3) +
         "\r\n";
    s += "Erro               " + FormatF(r.error.gl, 4, 0) + " " + FormatF(r.error.sq, 18, 6) +
         " " + FormatF(r.error.qm, 18, 6) + "\r\n" + D + "\r\n";
    // When there is no usable error, a note explains the missing standard errors, t, Fc and
    // probabilities in the table above.
    if (!r.error.AllowsTests())
        s += std::string("Obs.: sem erro padrão, t, Fc e probabilidades: ") + kErrorAllowsNoTests +
             ".\r\n";
    s += "\r\n\r\n";
    return s;
}

} // namespace quenda
