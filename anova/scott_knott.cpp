// SPDX-License-Identifier: GPL-3.0-or-later
//
// Scott & Knott (1974), "A cluster analysis method for grouping means in the
// analysis of variance", Biometrics 30:507-512.
//
// The sorted means of a part are cut into two groups at the place that
// maximises the between-groups sum of squares B0. Under the hypothesis that
// all means of the part are equal, the statistic
//
//   lambda = pi / (2 (pi - 2)) * B0 / sigma0^2,
//   sigma0^2 = (S + nu * QM / r_h) / (m + nu),
//
// (S the sum of squares of the m means, QM/r_h the error variance of a mean
// on nu degrees of freedom) is approximately chi-square on m / (pi - 2)
// degrees of freedom. A significant division is divided again on both sides;
// a part that does not divide is one group.
//
// The sums of squares of the means are taken about the part's own mean
// (identical in exact arithmetic; it avoids cancellation when the means carry
// a large common offset).
#include "anova/mean_tests.h"

#include "core/distributions.h"

#include <cmath>

namespace quenda {

namespace {

constexpr long double kLambdaFactor = 1.3759691969420543306L; // pi / (2 (pi - 2))
constexpr long double kPiMinus2 = 1.1415926535897932385L;

void Divide(const std::vector<long double>& y, int first, int last, int nu, long double qmOverRh,
            long double alpha, std::vector<std::pair<int, int>>& groups) {
    const int m = last - first + 1;
    if (m == 1) {
        groups.emplace_back(first, last);
        return;
    }
    long double mean = 0;
    for (int j = first; j <= last; ++j)
        mean += y[static_cast<size_t>(j - 1)];
    mean /= m;
    long double S = 0;
    for (int j = first; j <= last; ++j) {
        const long double d = y[static_cast<size_t>(j - 1)] - mean;
        S += d * d;
    }
    // With values centred at the part's mean, T = 0 and
    // B = T1^2/k1 + T2^2/k2 with T2 = -T1.
    long double b0 = 0, t1 = 0;
    int cut = first;
    bool any = false;
    for (int c = first; c <= last - 1; ++c) {
        t1 += y[static_cast<size_t>(c - 1)] - mean;
        const int k1 = c - first + 1, k2 = m - k1;
        const long double b = t1 * t1 / k1 + t1 * t1 / k2;
        if (!any || b > b0) {
            b0 = b;
            cut = c;
            any = true;
        }
    }
    const long double sigma2 = (S + nu * qmOverRh) / (m + nu);
    const long double lambda = b0 / sigma2 * kLambdaFactor;
    if (!std::isfinite(lambda)) throw ProcedureError("divisão por zero no teste de Scott-Knott");
    const long double p = lambda <= 0 ? 1 : 1 - ProbQuiPP(lambda, m / kPiMinus2);
    if (p <= alpha) {
        Divide(y, first, cut, nu, qmOverRh, alpha, groups);
        Divide(y, cut + 1, last, nu, qmOverRh, alpha, groups);
    } else {
        groups.emplace_back(first, last);
    }
}

} // namespace

std::vector<std::pair<int, int>> ScottKnottGroups(const std::vector<long double>& sorted, int nu,
                                                  long double qmOverRh, long double alpha) {
    std::vector<std::pair<int, int>> groups;
    if (!sorted.empty())
        Divide(sorted, 1, static_cast<int>(sorted.size()), nu, qmOverRh, alpha, groups);
    return groups;
}

} // namespace quenda
