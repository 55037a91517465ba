// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/mean_tests.h"

#include "anova/anova_model.h"
#include "anova/anova_setup.h"
#include "anova/option_registry.h"
#include "core/distributions.h"
#include "core/report_format.h"
#include "core/studentized_range.h"

#include <algorithm>
#include <cmath>

namespace quenda {

// Sums the reciprocals of the counts and divides the number of levels by that sum. For counts 2, 4
// and 4 the sum is 1, so r_h = 3. An empty list gives 0 instead of dividing 0 by 0.
long double HarmonicMeanCount(const std::vector<LevelMean>& levels) {
    long double s = 0;
    for (const auto& l : levels)
        s += 1 / l.count;
    return levels.empty() ? 0 : static_cast<long double>(levels.size()) / s;
}

// Stable sort, so levels with equal means keep their incoming order, for example level order.
std::vector<LevelMean> SortByMean(std::vector<LevelMean> levels) {
    std::stable_sort(levels.begin(), levels.end(),
                     [](const LevelMean& a, const LevelMean& b) { return a.mean < b.mean; });
    return levels;
}

// Misses are computed once and stored, so later calls with the same (k, nu, p) return the cached
// value without a new evaluation. The key uses exact equality of p, so 1 - alpha must be computed
// the same way each time for the cache to hit.
long double CriticalValues::StudentizedRange(int k, int nu, long double p) {
    const auto key = std::make_tuple(k, nu, p);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    // Counts only cache misses, which Evaluations() reports.
    ++evaluations_;
    int fault = 0;
    long double q = QuantilAmplitudeEst(fault, k, nu, p);
    // A faulted evaluation is cached as 0, so the same arguments are not retried later in the run.
    if (fault != 0) q = 0;
    cache_.emplace(key, q);
    return q;
}

long double MeansTest::StandardError() const {
    // The negated comparison also rejects NaN, for example 0/0 when both QM and r_h are zero.
    const long double v = error.qm / rh;
    if (!(v >= 0)) throw ProcedureError("raiz quadrada de um quadrado médio do erro negativo");
    return std::sqrt(v);
}

long double AdjustedLevels::DifferenceFactor(int a, int b) const {
    // Positions are 1-based level-order positions, so a = 1 reads row 0. The result is Var(a) +
    // Var(b) - 2 Cov(a, b), in units of QM.
    const auto i = static_cast<size_t>(a - 1), j = static_cast<size_t>(b - 1);
    return covariance[i][i] + covariance[j][j] - 2 * covariance[i][j];
}

// Because y is sorted ascending, the inner loop leaves `last` at the largest j within dms of y(i).
// For y = {1, 2, 4, 5} and dms 1.5, i = 1 gives (1, 2), i = 2 adds nothing, and i = 3 gives (3,
// 4).
std::vector<std::pair<int, int>> SingleDifferenceGroups(const std::vector<long double>& y,
                                                        long double dms) {
    const int k = static_cast<int>(y.size());
    std::vector<std::pair<int, int>> groups;
    for (int i = 1; i <= k; ++i) {
        int last = i;
        for (int j = i; j <= k; ++j)
            if (y[static_cast<size_t>(j - 1)] <= y[static_cast<size_t>(i - 1)] + dms) last = j;
        // A group that ends no later than the previous one lies inside it and is skipped.
        if (groups.empty() || last > groups.back().second) groups.emplace_back(i, last);
    }
    return groups;
}

namespace {

// The significance levels the tests accept.
long double UsualAlpha(long double alpha) {
    // A level outside (0, 0.5) falls back to 0.05. For example, 0.7 becomes 0.05 and 0.1 is kept.
    return alpha >= 0.5L || alpha <= 0 ? 0.05L : alpha;
}
long double TukeyRange(long double alpha) {
    // Tukey and SNK accept only levels from 0.01 to 0.1. For example, 0.005 becomes 0.01 and 0.3
    // becomes 0.1.
    return std::clamp(alpha, 0.01L, 0.1L);
}

// The single-difference tests: how each corrects its level and finds its DMS
// from k, nu, alpha and the standard error sqrt(QM / r_h).
struct SingleDifferenceMethod {
    const char* title;
    long double (*correctAlpha)(long double);
    long double (*dms)(int k, int nu, long double alpha, long double se, CriticalValues&);
    // Adjusted means: the pair's DMS and probability from the standard
    // error `se` of its difference `d`.
    void (*pair)(int k, int nu, long double alpha, PairComparison& pair, CriticalValues&);
};

long double TukeyDms(int k, int nu, long double alpha, long double se, CriticalValues& cv) {
    return cv.StudentizedRange(k, nu, 1 - alpha) * se;
}
long double BonferroniDms(int k, int nu, long double alpha, long double se, CriticalValues&) {
    // The number of pairs among k means. With k = 4, m = 6, and alpha 0.05 is split as 1 -
    // 0.05/12.
    const long double m = k * (k - 1) / 2.0L;
    // The factor sqrt(2) turns the standard error of one mean into that of a difference of two
    // means.
    return apinvteNoHalt(nu, 1 - alpha / (2 * m)) * std::sqrt(2.0L) * se;
}
long double LsdDms(int, int nu, long double alpha, long double se, CriticalValues&) {
    return apinvteNoHalt(nu, 1 - alpha / 2) * std::sqrt(2.0L) * se;
}

// Upper tail of the studentized range of `means` means at q (an accurate
// tail: see core/studentized_range.h).
long double RangeUpperTail(int means, int nu, long double q) {
    return StudentizedRangeUpperTail(means, nu, q);
}
// Two-sided probability of Student's t.
long double TwoSidedT(int nu, long double t) {
    // The result is clamped to [0, 1] to absorb rounding in 1 - ProbT.
    return std::clamp(2 * (1 - ProbT(nu, std::fabs(t))), 0.0L, 1.0L);
}

// Tukey-Kramer: the studentized range of the k means with the pair's own
// standard error, q = |d| / sqrt(Var(d) / 2).
void TukeyPair(int k, int nu, long double alpha, PairComparison& p, CriticalValues& cv) {
    // The studentized range is scaled by the standard error of one mean, so the pair's standard
    // error is divided by sqrt(2).
    const long double s = p.standardError / std::sqrt(2.0L);
    p.dms = cv.StudentizedRange(k, nu, 1 - alpha) * s;
    p.probability = RangeUpperTail(k, nu, std::fabs(p.difference) / s);
}
void BonferroniPair(int k, int nu, long double alpha, PairComparison& p, CriticalValues&) {
    const long double m = k * (k - 1) / 2.0L;
    p.dms = apinvteNoHalt(nu, 1 - alpha / (2 * m)) * p.standardError;
    // The Bonferroni probability is the unadjusted two-sided probability times m, capped at 1.
    p.probability = std::min(1.0L, m * TwoSidedT(nu, p.difference / p.standardError));
}
void LsdPair(int, int nu, long double alpha, PairComparison& p, CriticalValues&) {
    p.dms = apinvteNoHalt(nu, 1 - alpha / 2) * p.standardError;
    p.probability = TwoSidedT(nu, p.difference / p.standardError);
}

const SingleDifferenceMethod kTukey = {"   Teste Tukey para a FV ",
                                       [](long double a) { return TukeyRange(UsualAlpha(a)); },
                                       TukeyDms, TukeyPair};
const SingleDifferenceMethod kBonferroni = {"   Teste t (Bonferroni) para a FV ", UsualAlpha,
                                            BonferroniDms, BonferroniPair};
const SingleDifferenceMethod kLsd = {"   Teste t (LSD) para a FV ", UsualAlpha, LsdDms, LsdPair};

// Every pair of the sorted means with the standard error of its difference.
std::vector<PairComparison> AdjustedPairs(const MeansTest& t) {
    std::vector<PairComparison> pairs;
    const int k = static_cast<int>(t.means.size());
    // Pairs come out in order (1,2), (1,3), ..., (k-1,k). PairwiseGroups and AdjustedSnkTest index
    // them by these sorted positions.
    for (int a = 1; a <= k; ++a)
        for (int b = a + 1; b <= k; ++b) {
            const LevelMean& x = t.means[static_cast<size_t>(a - 1)];
            const LevelMean& y = t.means[static_cast<size_t>(b - 1)];
            PairComparison p;
            p.first = a;
            p.second = b;
            // The means are sorted, so the difference is never negative.
            p.difference = y.mean - x.mean;
            // The covariance factors are looked up by level-order position, not by sorted
            // position, because `covariance` is stored in level order.
            const long double v = t.error.qm * t.adjusted.DifferenceFactor(x.position, y.position);
            // A zero, negative or non-finite variance stops the option, because a square root or a
            // later division by the standard error would be meaningless.
            if (!(v > 0) || !std::isfinite(v))
                throw ProcedureError("variância de uma diferença de médias ajustadas inválida");
            p.standardError = std::sqrt(v);
            pairs.push_back(p);
        }
    return pairs;
}

// Groups of adjacent sorted means that differ in no pair: from each
// position i the group (i, last), last the largest j such that no pair
// inside i..j differs, added when it reaches beyond the previous group. With
// equal standard errors this is SingleDifferenceGroups.
std::vector<std::pair<int, int>> PairwiseGroups(int k, const std::vector<PairComparison>& pairs) {
    // The matrix is (k+1) square so that 1-based positions index it directly; row and column 0
    // stay unused.
    std::vector<std::vector<bool>> differ(static_cast<size_t>(k + 1),
                                          std::vector<bool>(static_cast<size_t>(k + 1), false));
    for (const auto& p : pairs)
        differ[static_cast<size_t>(p.first)][static_cast<size_t>(p.second)] =
            std::fabs(p.difference) > p.dms;
    std::vector<std::pair<int, int>> groups;
    for (int i = 1; i <= k; ++i) {
        int last = i;
        // Pairs inside i..j-1 were already checked on earlier steps of j, so only the new pairs
        // (a, j) need testing. The first difference found ends the group.
        for (int j = i + 1; j <= k; ++j) {
            bool any = false;
            for (int a = i; a < j && !any; ++a)
                any = differ[static_cast<size_t>(a)][static_cast<size_t>(j)];
            if (any) break;
            last = j;
        }
        if (groups.empty() || last > groups.back().second) groups.emplace_back(i, last);
    }
    return groups;
}

std::vector<long double> Means(const std::vector<LevelMean>& levels) {
    std::vector<long double> y;
    for (const auto& l : levels)
        y.push_back(l.mean);
    return y;
}

// SNK on adjusted means: the range of p means from i to j = i + p - 1 is
// compared with q(p, nu) times its own standard error, sqrt(Var(d) / 2).
void AdjustedSnkTest(MeansTest& t, CriticalValues& cv) {
    const int k = static_cast<int>(t.means.size());
    // `snk` stays empty for adjusted means, because each pair has its own DMS; SnkHeading then
    // prints a note instead of DMS rows.
    t.snk.clear();
    t.tracos.clear();
    t.pairs = AdjustedPairs(t);
    for (auto& pair : t.pairs) {
        // p is the number of sorted means spanned by the pair, so (2, 5) uses q(4, nu).
        const int p = pair.second - pair.first + 1;
        const long double s = pair.standardError / std::sqrt(2.0L);
        pair.dms = cv.StudentizedRange(p, t.error.gl, 1 - t.alpha) * s;
        pair.probability = RangeUpperTail(p, t.error.gl, std::fabs(pair.difference) / s);
    }
    // Linear search through the pairs; it throws only when a pair (i, j) with i < j is missing
    // from `pairs`.
    const auto pairOf = [&](int i, int j) -> const PairComparison& {
        for (const auto& pair : t.pairs)
            if (pair.first == i && pair.second == j) return pair;
        throw ProcedureError("par inexistente");
    };
    // Ranges are visited from the widest down. A non-differing range is recorded only when no
    // recorded group already contains it, so narrower ranges inside a group add nothing.
    for (int p = k; p >= 2; --p)
        for (int i = 1; i <= k - p + 1; ++i) {
            const int j = i + p - 1;
            const PairComparison& pair = pairOf(i, j);
            if (std::fabs(pair.difference) > pair.dms) continue;
            const bool inside = std::any_of(t.tracos.begin(), t.tracos.end(), [&](const auto& g) {
                return g.first <= i && j <= g.second;
            });
            if (!inside) t.tracos.emplace_back(i, j);
        }
    // Each level that no range covers gets a group of its own, so every level carries at least one
    // label.
    for (int i = 1; i <= k; ++i) {
        const bool covered = std::any_of(t.tracos.begin(), t.tracos.end(), [&](const auto& g) {
            return g.first <= i && i <= g.second;
        });
        if (!covered) t.tracos.emplace_back(i, i);
    }
}

void SnkTest(MeansTest& t, CriticalValues& cv) {
    if (t.adjusted.used) {
        AdjustedSnkTest(t, cv);
        return;
    }
    const int k = static_cast<int>(t.means.size());
    const auto y = Means(t.means);
    const long double se = t.StandardError();
    t.snk.clear();
    t.tracos.clear();
    // For each range width p, one DMS_p is computed and stored in `snk` in the order k down to 2.
    // With no error degrees of freedom, DMS_p is 0.
    for (int p = k; p >= 2; --p) {
        const long double dms =
            t.error.gl >= 1 ? cv.StudentizedRange(p, t.error.gl, 1 - t.alpha) * se : 0;
        t.snk.emplace_back(p, dms);
        for (int i = 1; i <= k - p + 1; ++i) {
            const int j = i + p - 1;
            // The negated test also skips the range when dms is NaN. For y = {1, 2, 4, 5}, DMS_3 =
            // 3.5 accepts (1, 3) and (2, 4), and every range of two then lies inside one of them.
            if (!(y[static_cast<size_t>(j - 1)] <= y[static_cast<size_t>(i - 1)] + dms)) continue;
            const bool inside = std::any_of(t.tracos.begin(), t.tracos.end(), [&](const auto& g) {
                return g.first <= i && j <= g.second;
            });
            if (!inside) t.tracos.emplace_back(i, j);
        }
    }
    for (int i = 1; i <= k; ++i) {
        const bool covered = std::any_of(t.tracos.begin(), t.tracos.end(), [&](const auto& g) {
            return g.first <= i && i <= g.second;
        });
        if (!covered) t.tracos.emplace_back(i, i);
    }
}

void RunSingleDifference(const SingleDifferenceMethod& method, MeansTest& t, long double alpha,
                         CriticalValues& critical) {
    const int k = static_cast<int>(t.means.size());
    t.alpha = method.correctAlpha(alpha);
    if (t.adjusted.used) {
        // NaN marks that no single DMS exists; the heading prints a note instead of this value.
        t.dms = std::numeric_limits<long double>::quiet_NaN();
        t.pairs = AdjustedPairs(t);
        for (auto& p : t.pairs)
            method.pair(k, t.error.gl, t.alpha, p, critical);
        // Groups come from the pairwise decisions, because standard errors differ between pairs.
        t.tracos = PairwiseGroups(k, t.pairs);
        return;
    }
    const long double se = t.StandardError();
    // With fewer than two levels there is nothing to compare.
    t.dms = t.error.gl > 0 && k >= 2 ? method.dms(k, t.error.gl, t.alpha, se, critical) : 0;
    // A non-finite DMS, for example from a non-finite standard error or critical value, stops the
    // option.
    if (!std::isfinite(t.dms)) throw ProcedureError("diferença mínima significativa inválida");
    t.tracos = SingleDifferenceGroups(Means(t.means), t.dms);
}

std::string SingleDifferenceHeading(const SingleDifferenceMethod& method, const MeansTest& t,
                                    char sep) {
    const std::string D = SeparatorLine();
    // Adjusted means have one least significant difference per pair.
    const std::string dms = t.adjusted.used ? std::string("de cada par, na tabela de comparações")
                                            : FormatG(t.dms, sep);
    return D + "\r\n" + method.title + t.variable + "\r\n" + D + "\r\n\r\n\r\n" + "DMS: " + dms +
           "  NMS: " + FormatG(t.alpha, sep) + "\r\n" + D + "\r\n\r\n\r\n";
}

void RunSnk(MeansTest& t, long double alpha, CriticalValues& critical) {
    // SNK uses the Tukey range directly, with no UsualAlpha step, so 0.3 becomes 0.1.
    t.alpha = TukeyRange(alpha);
    SnkTest(t, critical);
}

std::string SnkHeading(const MeansTest& t, char sep) {
    const std::string D = SeparatorLine();
    // Within a split analysis the heading has neither the title nor its closing line.
    std::string s = D + "\r\n";
    // `snk` holds (p, DMS_p), one line per range width from k down to 2.
    if (!t.inSplit) s += "Teste SNK para a FV " + t.variable + "\r\n";
    s += "Médias" + std::string("                DMS ") + "\r\n" +
         "  NMS: " + FormatG(t.alpha, sep) + "\r\n";
    if (!t.inSplit) s += D + "\r\n";
    for (const auto& [p, dms] : t.snk)
        s += std::to_string(p) + "          " + FormatG(dms, sep) + "\r\n";
    if (t.adjusted.used) s += "DMS de cada par na tabela de comparações\r\n";
    return s + D + "\r\n";
}

void RunScottKnott(MeansTest& t, long double alpha, CriticalValues&) {
    // Scott-Knott accepts any level inside (0, 1), a wider range than the other tests, and falls
    // back to 0.05 otherwise.
    t.alpha = alpha >= 1 || alpha <= 0 ? 0.05L : alpha;
    (void)t.StandardError(); // a negative error mean square ends the option
    // Scott-Knott takes QM / r_h itself, not its square root.
    t.tracos = ScottKnottGroups(Means(t.means), t.error.gl, t.error.qm / t.rh, t.alpha);
}

std::string ScottKnottHeading(const MeansTest& t, char sep) {
    const std::string D = SeparatorLine();
    std::string s;
    if (!t.inSplit)
        s += D + "\r\n" + "Teste Scott-Knott (1974) para a FV " + t.variable + "\r\n" + D + "\r\n";
    return s + "\r\n  NMS: " + FormatG(t.alpha, sep) + "\r\n" + D + "\r\n\r\n\r\n";
}

const MeansTestMethod* MethodOf(const MeansTest& t) {
    // Returns null when the procedure has no registry row or the row carries no test of means.
    const ProcedureRow* row = FindProcedure(t.procedure);
    return row ? row->meansTest : nullptr;
}

} // namespace

// The final field is true for Tukey, SNK, Bonferroni and LSD, whose groups may overlap, and false
// for Scott-Knott.
const MeansTestMethod kTukeyTest = {
    [](MeansTest& t, long double a, CriticalValues& cv) { RunSingleDifference(kTukey, t, a, cv); },
    [](const MeansTest& t, char sep) { return SingleDifferenceHeading(kTukey, t, sep); }, true};
const MeansTestMethod kSnkTest = {RunSnk, SnkHeading, true};
const MeansTestMethod kBonferroniTest = {
    [](MeansTest& t, long double a, CriticalValues& cv) {
        RunSingleDifference(kBonferroni, t, a, cv);
    },
    [](const MeansTest& t, char sep) { return SingleDifferenceHeading(kBonferroni, t, sep); },
    true};
const MeansTestMethod kLsdTest = {
    [](MeansTest& t, long double a, CriticalValues& cv) { RunSingleDifference(kLsd, t, a, cv); },
    [](const MeansTest& t, char sep) { return SingleDifferenceHeading(kLsd, t, sep); }, true};
const MeansTestMethod kScottKnottTest = {RunScottKnott, ScottKnottHeading, false};

void RunMeansTest(MeansTest& t, long double alpha, CriticalValues& critical) {
    // Every test of means measures differences in standard errors of the
    // error; without a usable error none of them exists.
    if (!t.error.AllowsTests()) throw ProcedureError(kErrorAllowsNoTests);
    const MeansTestMethod* method = MethodOf(t);
    if (!method) throw ProcedureError("procedimento sem teste de médias");
    method->run(t, alpha, critical);
}

std::string LevelLabel(const LevelValue& v, char decimalSeparator) {
    // A text level prints its string; any other level prints its number in the general format with
    // the given decimal separator.
    return v.text ? v.str : FormatG(v.number, decimalSeparator);
}

namespace {

std::string JoinLabels(const std::vector<LevelValue>& levels, char sep) {
    std::string s;
    for (size_t i = 0; i < levels.size(); ++i)
        s += (i ? "; " : "") + LevelLabel(levels[i], sep);
    return s;
}

// The block of a test on least-squares means: each level's adjusted mean
// with its standard error and groups, then every pair with the standard
// error of its difference, its own DMS and probability.
std::string RenderAdjustedMeans(const MeansTest& t, const MeansTestMethod* method, char sep) {
    const std::string D = SeparatorLine();
    std::string s = "Médias ajustadas (mínimos quadrados)\r\n";
    s += "Média harmonica do número de repetições (r): " + FormatG(t.rh, sep) + "\r\n";
    if (!t.adjusted.errorNote.empty()) s += t.adjusted.errorNote + "\r\n";
    s += D + "\r\n\r\n\r\n";
    s += PadRight("Tratamentos", 30) + " " + PadLeft("Médias", 16) + " " +
         PadLeft("Erro padrão", 12) + " Resultados do teste\r\n" + D + "\r\n";
    // Levels outside a group get three blanks here: one label width plus its separating space.
    const bool blankColumns = method && method->blankColumnOutsideGroups;
    for (int i = 1; i <= static_cast<int>(t.means.size()); ++i) {
        const LevelMean& l = t.means[static_cast<size_t>(i - 1)];
        s += PadRight(Utf8Prefix(LevelLabel(l.value, sep), 30), 30) + " " + FormatF(l.mean, 16, 6) +
             " " + FormatF(l.standardError, 12, 6) + " ";
        for (size_t g = 0; g < t.tracos.size(); ++g) {
            const auto [first, last] = t.tracos[g];
            // The groups are numbered in the order they appear in `tracos`, so the first group
            // prints as a1.
            if (first <= i && i <= last)
                s += "a" + std::to_string(g + 1) + " ";
            else if (blankColumns)
                s += "   ";
        }
        s += "\r\n";
    }
    s += D + "\r\n";
    if (!t.pairs.empty()) {
        s += "\r\n" + PadRight("Comparação", 30) + " " + PadLeft("Diferença", 16) + " " +
             PadLeft("Erro padrão", 12) + " " + PadLeft("DMS do par", 12) + " " + PadLeft("Pr", 8) +
             "\r\n" + D + "\r\n";
        for (const auto& p : t.pairs) {
            // The label reads "second - first" to match the sign of `difference`.
            const std::string label =
                LevelLabel(t.means[static_cast<size_t>(p.second - 1)].value, sep) + " - " +
                LevelLabel(t.means[static_cast<size_t>(p.first - 1)].value, sep);
            s += PadRight(Utf8Prefix(label, 30), 30) + " " + FormatF(p.difference, 16, 6) + " " +
                 FormatF(p.standardError, 12, 6) + " " + FormatF(p.dms, 12, 6) + " " +
                 FormatF(p.probability, 8, 4) + "\r\n";
        }
        s += D + "\r\n";
    }
    if (!t.adjusted.notEstimable.empty())
        s += "Obs.: média(s) ajustada(s) não estimável(is) por caselas vazias, fora do teste: " +
             JoinLabels(t.adjusted.notEstimable, sep) + ".\r\n";
    return s + "\r\n\r\n";
}

} // namespace

std::string RenderMeansTest(const MeansTest& t, char sep) {
    const std::string D = SeparatorLine();
    const MeansTestMethod* method = MethodOf(t);
    // With no method the block has no heading.
    std::string s = method ? method->heading(t, sep) : std::string();
    // Adjusted means print their own block, with per-level standard errors and the pair table,
    // instead of the common standard error.
    if (t.adjusted.used) return s + RenderAdjustedMeans(t, method, sep);
    s += "Média harmonica do número de repetições (r): " + FormatG(t.rh, sep) + "\r\n" +
         "Erro padrão: " + FormatG(t.StandardError(), sep) + "\r\n" + D + "\r\n\r\n\r\n";
    s +=
        "Tratamentos                             Médias      Resultados do teste \r\n" + D + "\r\n";
    const bool blankColumns = method && method->blankColumnOutsideGroups;
    // Every group's column is as wide as the longest label ("a1" .. "a9" in
    // two characters, "a10" on in three), so that the columns stay aligned
    // from the tenth group on.
    const int labelWidth = 1 + static_cast<int>(std::to_string(t.tracos.size()).size());
    for (int i = 1; i <= static_cast<int>(t.means.size()); ++i) {
        const LevelMean& l = t.means[static_cast<size_t>(i - 1)];
        s += PadRight(Utf8Prefix(LevelLabel(l.value, sep), 30), 30) + " " + FormatF(l.mean, 16, 6) +
             " ";
        for (size_t g = 0; g < t.tracos.size(); ++g) {
            const auto [first, last] = t.tracos[g];
            if (first <= i && i <= last)
                s += PadRight("a" + std::to_string(g + 1), labelWidth) + " ";
            else if (blankColumns)
                s += std::string(static_cast<size_t>(labelWidth) + 1, ' ');
        }
        s += "\r\n";
    }
    s += D + "\r\n\r\n\r\n";
    return s;
}

} // namespace quenda
