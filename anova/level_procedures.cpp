// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/level_procedures.h"

#include "anova/option_registry.h"

#include <cmath>
#include <limits>

namespace quenda {

void UseAdjustedMeans(LevelsInput& in, Procedure procedure, const std::vector<bool>& estimable,
                      const std::vector<long double>& mean,
                      const std::vector<std::vector<long double>>& covariance,
                      const std::string& errorNote) {
    constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
    const bool keepAll = procedure == Procedure::Contrasts;
    AdjustedLevels a;
    a.used = true;
    a.errorNote = errorNote;
    std::vector<LevelMean> kept, withMean;
    // index maps each kept position back to its level in the input, so the covariance copied below
    // is the submatrix of the kept levels. For example, with four levels, level 2 not estimable
    // and a procedure other than Contrasts, index is {0,1,3} and a.covariance is the 3x3 block of
    // rows and columns 0, 1 and 3.
    std::vector<size_t> index;
    for (size_t i = 0; i < in.means.size(); ++i) {
        if (!estimable[i]) a.notEstimable.push_back(in.means[i].value);
        if (!estimable[i] && !keepAll) continue;
        LevelMean l = in.means[i];
        l.mean = estimable[i] ? mean[i] : kNaN;
        // Positions are 1-based and counted among the kept levels only, so every level after a
        // dropped one moves down by one.
        l.position = static_cast<int>(kept.size()) + 1;
        // covariance holds factors to be scaled by the error mean square, so the standard error is
        // sqrt(qm * V_ii). It is NaN for a non-estimable level or when the error allows no tests.
        l.standardError = estimable[i] && in.error.AllowsTests()
                              ? std::sqrt(in.error.qm * covariance[i][i])
                              : kNaN;
        if (estimable[i]) withMean.push_back(l);
        kept.push_back(std::move(l));
        index.push_back(i);
    }
    a.covariance.assign(kept.size(), std::vector<long double>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        for (size_t j = 0; j < kept.size(); ++j)
            a.covariance[i][j] = covariance[index[i]][index[j]];
    in.means = std::move(kept);
    // The harmonic mean is taken over withMean, so a NaN placeholder kept for Contrasts does not
    // count as a level.
    in.rh = HarmonicMeanCount(withMean);
    in.adjusted = std::move(a);
}

// monostate renders as an empty string in RenderProcedure.
ProcedureContent RunNoProcedure(const LineOption&, LevelsInput&, ProcedureTools&) {
    return std::monostate{};
}

// Tests of means: the levels sorted by mean.
ProcedureContent RunTestOfMeans(const LineOption& option, LevelsInput& in, ProcedureTools& tools) {
    MeansTest test;
    test.procedure = option.procedure;
    test.variable = in.variable;
    test.inSplit = in.inSplit;
    // SortByMean takes the means by move, so in.means must not be read after this line.
    test.means = SortByMean(std::move(in.means));
    test.rh = in.rh;
    test.error = in.error;
    test.adjusted = in.adjusted;
    RunMeansTest(test, option.alpha, tools.critical);
    // The printing needs the standard error; a negative error mean square
    // fails here, before anything is printed.
    (void)test.StandardError();
    return test;
}

ProcedureContent RunContrasts(const LineOption& option, LevelsInput& in, ProcedureTools& tools) {
    ContrastSet set;
    set.variable = in.variable;
    set.inSplit = in.inSplit;
    set.alpha = ContrastAlpha(option.alpha);
    set.error = in.error;
    set.rh = in.rh;
    set.adjusted = in.adjusted;
    // Labels follow the level order of in.means, so coefficient j, labels[j] and means[j] all
    // refer to the same level.
    for (const auto& l : in.means)
        set.labels.push_back(ContrastLevelLabel(l.value));
    // Without a usable error (degrees of freedom and a positive mean square)
    // no contrast has a variance to test it by; say so before the user types any.
    if (!in.error.AllowsTests()) throw ProcedureError(kErrorAllowsNoTests);
    const size_t k = in.means.size();
    // A refused contrast gets a message and returns without throwing, so later contrasts still
    // run. A coefficient vector shorter than k passes the size check.
    auto estimate = [&](const std::vector<long double>& a) {
        if (a.size() > k) {
            tools.prompter.Message("O contraste tem mais coeficientes que os " + std::to_string(k) +
                                   " níveis de " + in.variable +
                                   "!\rNada foi feito para esse contraste!");
            return;
        }
        for (size_t j = 0; j < a.size(); ++j)
            if (a[j] != 0 && std::isnan(in.means[j].mean)) {
                tools.prompter.Message(
                    "O contraste usa a média ajustada não estimável (caselas vazias) do nível " +
                    set.labels[j] + "!\rNada foi feito para esse contraste!");
                return;
            }
        // Only accepted contrasts are numbered, so a refused one leaves no gap in the numbering.
        const int number = static_cast<int>(set.contrasts.size()) + 1;
        set.contrasts.push_back(EstimateContrast(number, a, in.means, in.rh, in.error, set.alpha,
                                                 in.adjusted.used ? &in.adjusted : nullptr));
    };
    if (tools.contrasts) {
        ContrastContext context{in.line, in.response, in.group, set.labels};
        for (;;) {
            // Coefficients are estimated before finished is checked, so an entry that carries both
            // still has its contrast estimated.
            const ContrastEntry entry = tools.contrasts->Next(context, tools.prompter);
            if (entry.coefficients) estimate(*entry.coefficients);
            if (entry.finished) break;
        }
    } else {
        for (const auto& a : option.contrasts) {
            // An invalid listed contrast gets a generic message and is skipped; the remaining
            // listed contrasts are still estimated.
            if (!IsContrast(a)) {
                tools.prompter.Message("Erros foram encontrados!");
                continue;
            }
            estimate(a);
        }
    }
    return set;
}

ProcedureContent RunRegressionOnLevels(const LineOption& option, LevelsInput& in,
                                       ProcedureTools& tools) {
    // A text factor has no numeric X, so the user is told and nothing is printed. An option with
    // no terms also prints nothing, but without a message.
    if (in.textVariable) {
        tools.prompter.Message(kQualitativeRegression);
        return std::monostate{};
    }
    if (option.regressionTerms.empty()) return std::monostate{};
    // The adjusted levels are passed only when they are in use, so standard errors come from their
    // covariance only for unbalanced designs.
    LevelRegression r =
        FitLevelRegression(in.means, in.rh, in.error, option.regressionTerms, tools.prompter,
                           in.adjusted.used ? &in.adjusted : nullptr);
    r.variable = in.variable;
    r.inSplit = in.inSplit;
    r.adjusted = in.adjusted;
    return r;
}

namespace {

// Visitor for std::visit with one overload per alternative of ProcedureContent; each rendering
// uses the same decimal separator.
struct Renderer {
    char sep;
    std::string operator()(const std::monostate&) const { return {}; }
    std::string operator()(const MeansTest& t) const { return RenderMeansTest(t, sep); }
    std::string operator()(const ContrastSet& c) const { return RenderContrasts(c, sep); }
    std::string operator()(const LevelRegression& r) const { return RenderLevelRegression(r, sep); }
};

} // namespace

// input is taken by value, so a runner that moves the means away or throws leaves the caller's
// levels untouched. A procedure with no registry row yields monostate and prints nothing.
ProcedureContent RunLevelProcedure(const LineOption& option, LevelsInput input,
                                   ProcedureTools& tools) {
    const ProcedureRow* row = FindProcedure(option.procedure);
    if (!row) return std::monostate{};
    return row->run(option, input, tools);
}

std::string RenderProcedure(const ProcedureContent& content, char sep) {
    return std::visit(Renderer{sep}, content);
}

} // namespace quenda
