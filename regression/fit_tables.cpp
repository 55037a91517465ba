// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/fit_tables.h"

#include "core/distributions.h"

#include <algorithm>
#include <cmath>

namespace quenda {

namespace {

// Pr > F; F is held above 0, and beyond 1e8 the probability is given as
// 1e-8 rather than computed from a tail that has lost every digit.
long double ProbOfF(int df1, int df2, long double f) {
    if (f <= 0) f = 1e-9L;
    return f < 1e8L ? 1 - ProbF(df1, df2, f) : 1e-8L;
}

// One line of the Type I or Type II table.
FitTableRow TermRow(int df, long double ss, const FitTables& t, const ModelFit& f) {
    FitTableRow row;
    row.df = df;
    row.ss = ss;
    if (df >= 1) row.ms = ss / df;
    if (df >= 1 && t.errorAvailable) {
        row.f = ss / df / t.qme;
        row.p = ProbOfF(df, f.glE, *row.f);
    }
    return row;
}

} // namespace

FitTables ComputeFitTables(const RegressionResponse& response, long double qmeFloor) {
    const ModelFit& f = response.fit;
    FitTables t;
    if (f.glE >= 1) {
        t.errorAvailable = true;
        t.qme = f.sqe / f.glE;
        if (t.qme <= 0) t.qme = qmeFloor;
    }

    // The analysis of variance of the model.
    t.model.df = f.l;
    t.model.ss = f.sqt - f.sqe;
    if (f.l >= 1) t.model.ms = t.model.ss / f.l;
    if (f.l == 0) {
        // The intercept alone explains nothing: F 0 and Pr 1.
        if (t.errorAvailable) t.model.f = 0;
        t.model.p = 1;
    } else if (t.errorAvailable) {
        t.model.f = *t.model.ms / t.qme;
        t.model.p = ProbOfF(f.l, f.glE, *t.model.f);
    }
    t.error.df = f.glE;
    t.error.ss = f.sqe;
    if (t.errorAvailable) t.error.ms = t.qme;
    t.totalDf = f.n - 1;
    t.totalSS = f.sqt;
    t.uncorrectedTotal = f.sumY2;

    // Fit statistics.
    t.mean = f.sumY / f.n;
    if (t.errorAvailable) t.rootQme = std::sqrt(t.qme);
    if (std::fabs(f.sqt) > 0) t.r2 = (f.sqt - f.sqe) / f.sqt;
    const long double r2 = t.r2.value_or(0);
    if (t.errorAvailable) {
        t.adjustedR2 = 1 - (1 - r2) * (f.n - 1) / (f.n - f.l - 1);
        if (t.mean != 0) t.cv = 100 * *t.rootQme / t.mean;
    }

    for (size_t i = 1; i < f.sqRes.size(); ++i)
        t.typeI.push_back(TermRow(f.aliased[i] ? 0 : 1, f.sqRes[i - 1] - f.sqRes[i], t, f));
    for (size_t i = 1; i <= f.sq2.size(); ++i)
        t.typeII.push_back(TermRow(f.df2[i - 1], f.sq2[i - 1], t, f));

    for (size_t i = 0; i < f.b.size(); ++i) {
        FitParameter p;
        p.aliased = f.aliased[i];
        p.estimate = f.b[i];
        if (!p.aliased && t.errorAvailable) {
            p.se = std::sqrt(f.inverse[i][i] * t.qme);
            p.t = p.estimate / *p.se;
            const long double at = std::fabs(*p.t);
            p.p = at < 1e8L ? 2 * (1 - ProbT(f.glE, at)) : 1e-8L;
        }
        t.parameters.push_back(p);
    }

    // Partial and semipartial R² of each term, sequential (Type I) and
    // partial (Type II).
    for (size_t i = 1; i < f.sqRes.size(); ++i) {
        const long double sq1 = f.sqRes[i - 1] - f.sqRes[i];
        const long double sq2 = f.sq2[i - 1];
        const bool a = f.aliased[i];
        FitPartialR2 r;
        r.partialI = !a && std::fabs(f.sqRes[i - 1]) > 0 ? sq1 / f.sqRes[i - 1] : 0;
        r.semipartialI = !a && f.sqt > 0 ? sq1 / f.sqt : 0;
        r.partialII = sq2 + f.sqe != 0 ? sq2 / (sq2 + f.sqe) : 0;
        r.semipartialII = f.sqt != 0 ? sq2 / f.sqt : 0;
        t.partialR2.push_back(r);
    }

    // Standardized coefficients b_i s_x / s_y.
    const long double vy = f.n > 1 ? f.syy / (f.n - 1) : 0;
    for (size_t i = 1; i < f.b.size(); ++i) {
        const long double vx = f.n > 1 ? f.centredSS[i] / (f.n - 1) : 0;
        const long double q = vx > 0 ? std::sqrt(vy / vx) : 0;
        t.standardized.push_back(q != 0 ? f.b[i] / q : f.b[i]);
    }

    // Predicted values: standard errors from the leverage h, 95 % limits of
    // the mean response, studentized residuals e / sqrt((1 - h) QME).
    const long double tq = t.errorAvailable ? apinvte(f.glE, 0.975L) : 0;
    for (const auto& row : response.predictions) {
        FitPrediction p;
        if (t.errorAvailable) {
            const long double sePred = std::sqrt(std::max(0.0L, row.h * t.qme));
            const long double seRes = std::sqrt(std::max(0.0L, (1 - row.h) * t.qme));
            p.sePredicted = sePred;
            p.lower95 = row.yhat - tq * sePred;
            p.upper95 = row.yhat + tq * sePred;
            p.seResidual = seRes;
            if (seRes > 0) p.studentized = row.residual / seRes;
        }
        t.predictions.push_back(p);
    }
    return t;
}

} // namespace quenda
