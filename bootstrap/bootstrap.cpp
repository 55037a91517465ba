// SPDX-License-Identifier: GPL-3.0-or-later
#include "bootstrap/bootstrap.h"

#include "core/distributions.h"
#include "core/random.h"
#include "core/report_format.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace quenda {

namespace {

// Stands for an F or studentized value whose denominator is zero while its numerator is positive.
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// alpha and B(1 - alpha) come from short decimal texts; a product that is an
// integer in decimal arithmetic may land a few ulps off it in binary, and the
// decisions below must see the decimal value.
long double SnapToInteger(long double h) {
    const long double r = std::nearbyint(h);
    // The tolerance is relative, 1e-12 of |h| but at least 1e-12: with B = 2000 and alpha = 0.05 a
    // product of 1899.9999999999998 snaps to 1900, while 1899.5 stays as it is.
    if (std::fabs(h - r) <= 1e-12L * std::max(1.0L, std::fabs(h))) return r;
    return h;
}

// The observations of one response, pooled in treatment order, centred on
// one of them. Centring on an observed value keeps integer data integer (so
// the sums below are exact) while removing a large common offset before the
// sums of squares.
struct Pool {
    int k = 0;
    // total is the sum of n, and off[i] the sum of n[0..i-1]; values holds every observation minus
    // the centre, one treatment after another, so observation j of treatment i is values[off[i] +
    // j].
    long long total = 0;
    std::vector<int> n;         // per treatment
    std::vector<long long> off; // start of each treatment in values
    std::vector<long double> values;
};

// Sums of one data set (observed or resampled), per treatment.
struct Sums {
    // s and q are the sum and the sum of squares of each treatment's centred values.
    std::vector<long double> s, q;
    std::vector<unsigned char> constant; // every value of the treatment equal
};

struct Stats {
    long double f = 0;  // F, +inf when MSE = 0 < MStrat, 0 when both are 0
    long double se = 0; // sqrt(MSE / nh)
};

// The analysis of variance of a data set from its sums, in the arithmetic
// that the resamples use. A treatment whose values are all equal adds exactly
// 0 to the error, so a zero within-group variance is recognised exactly.
Stats StatsFromSums(const Pool& pool, const Sums& sums, std::vector<long double>& means,
                    long double harmonicN) {
    // sse adds q - s²/n for every treatment not marked constant; a negative rounding residue is
    // dropped, so the error sum never goes below 0.
    long double sse = 0, grand = 0;
    bool allEqual = true;
    for (int i = 0; i < pool.k; ++i) {
        const long double ni = pool.n[static_cast<size_t>(i)];
        const long double s = sums.s[static_cast<size_t>(i)];
        means[static_cast<size_t>(i)] = s / ni;
        grand += s;
        if (!sums.constant[static_cast<size_t>(i)]) {
            const long double e = sums.q[static_cast<size_t>(i)] - s * s / ni;
            if (e > 0) sse += e;
        }
        // When every mean equals the first exactly, sst is left at 0 instead of collecting
        // rounding noise around the grand mean, so equal means give F = 0, never a tiny positive
        // F.
        if (means[static_cast<size_t>(i)] != means[0]) allEqual = false;
    }
    grand /= static_cast<long double>(pool.total);
    long double sst = 0;
    if (!allEqual)
        for (int i = 0; i < pool.k; ++i) {
            const long double d = means[static_cast<size_t>(i)] - grand;
            sst += pool.n[static_cast<size_t>(i)] * d * d;
        }
    // RunBootstrap checks k >= 2 and total - k > 0 before any call, so neither divisor is zero.
    const long double mse = sse / static_cast<long double>(pool.total - pool.k);
    const long double mst = sst / (pool.k - 1);
    Stats st;
    // E.g. mse = 2 and mst = 6 give F = 3; mse = 0 with mst = 6 gives +inf; both 0 give 0.
    if (mse > 0)
        st.f = mst / mse;
    else
        st.f = mst > 0 ? kInf : 0;
    // harmonicN stands in for the treatment size when sizes differ; e.g. sizes 2 and 4 give nh = 2
    // / (1/2 + 1/4) ≈ 2.67.
    st.se = std::sqrt(mse / harmonicN);
    return st;
}

// |difference| / SE with the same rule for a zero SE.
inline long double Studentize(long double diff, long double se) {
    // The sign is dropped, so a pair is measured the same in either order; with se = 0 a nonzero
    // gap is +inf and no gap is 0, the same rule as for F.
    diff = std::fabs(diff);
    if (se > 0) return diff / se;
    return diff > 0 ? kInf : 0;
}

// One pooled resample under the null: every place of treatment i gets an
// observation of a treatment drawn uniformly, then an observation of it.
void PooledResample(const Pool& pool, RandomGenerator& rng, Sums& sums) {
    const auto k = static_cast<std::uint32_t>(pool.k);
    const long double* v = pool.values.data();
    const long long* off = pool.off.data();
    const int* n = pool.n.data();
    // Treatment i keeps its own size n[i], so the resample has the layout of the data.
    for (int i = 0; i < pool.k; ++i) {
        long double s = 0, q = 0, first = 0;
        bool constant = true;
        for (int j = 0; j < n[i]; ++j) {
            // The treatment is drawn before the observation, so every treatment is equally likely
            // whatever its size: with sizes 2 and 8, each value of the first has probability 1/4
            // and each value of the second 1/16.
            const std::uint32_t a = rng.NextInt(k);
            const std::uint32_t b = rng.NextInt(static_cast<std::uint32_t>(n[a]));
            const long double x = v[off[a] + b];
            if (j == 0) first = x;
            // constant stays true only while every draw equals the first, which lets StatsFromSums
            // add exactly 0 error for that treatment.
            constant &= (x == first);
            s += x;
            q += x * x;
        }
        sums.s[static_cast<size_t>(i)] = s;
        sums.q[static_cast<size_t>(i)] = q;
        sums.constant[static_cast<size_t>(i)] = constant;
    }
}

// Counts, for every threshold of `thresholds` (sorted increasingly, with the
// original index in `thresholdIndex`), how many of `values` (sorted
// increasingly) are >= it, adding to counts[thresholdIndex]. One merge,
// linear in both lists.
void CountReaching(const std::vector<long double>& values, size_t nValues,
                   const std::vector<long double>& thresholds,
                   const std::vector<int>& thresholdIndex, std::vector<long long>& counts) {
    size_t p = 0;
    for (size_t t = 0; t < thresholds.size(); ++t) {
        // p only moves forward because the thresholds ascend, so values below one threshold are
        // below the next; e.g. values {1, 2, 3, 5} and thresholds {2.5, 4} add 2 and 1.
        while (p < nValues && values[p] < thresholds[t])
            ++p;
        // Counts accumulate over calls, one call per resample, so they end as totals over all
        // resamples.
        counts[static_cast<size_t>(thresholdIndex[t])] += static_cast<long long>(nValues - p);
    }
}

// Sorts thresholds keeping their indices.
void SortThresholds(std::vector<long double>& thresholds, std::vector<int>& index) {
    std::vector<size_t> o(thresholds.size());
    std::iota(o.begin(), o.end(), size_t{0});
    // Stable, so equal thresholds keep their original order.
    std::stable_sort(o.begin(), o.end(),
                     [&](size_t a, size_t b) { return thresholds[a] < thresholds[b]; });
    std::vector<long double> t(thresholds.size());
    std::vector<int> ix(thresholds.size());
    for (size_t i = 0; i < o.size(); ++i) {
        t[i] = thresholds[o[i]];
        ix[i] = index[o[i]];
    }
    thresholds.swap(t);
    index.swap(ix);
}

// Number of sorted values >= x.
long long CountAtLeast(const std::vector<long double>& sorted, long double x) {
    // lower_bound finds the first value not below x, so values equal to x count: {1, 2, 2, 4} with
    // x = 2 gives 3.
    return static_cast<long long>(sorted.end() - std::lower_bound(sorted.begin(), sorted.end(), x));
}

std::string TreatmentName(const DataTable& t, int record, int field, int decimals) {
    // Text classes are used as they are; numeric classes are formatted with the chosen decimals,
    // so values that print alike become one treatment.
    if (t.Field(field).IsText()) return t.Text(record, field);
    return FormatF(t.Number(record, field), 16, decimals);
}

// Tukey-like grouping: from each position, the run of means within DMS of
// it, unless an earlier group already covers it.
std::vector<BootstrapGroup> TukeyGroups(const std::vector<long double>& m, long double dms) {
    const int k = static_cast<int>(m.size());
    std::vector<BootstrapGroup> g;
    for (int i = 0; i < k; ++i) {
        int e = i;
        // m ascends, so the run from i ends at the last mean no greater than m[i] + dms; e.g. m =
        // {1, 2, 3, 10} with dms = 1.5 gives the run 0–1 from 0 and 1–2 from 1.
        while (e + 1 < k && m[static_cast<size_t>(i)] + dms >= m[static_cast<size_t>(e + 1)])
            ++e;
        bool covered = false;
        for (const auto& x : g)
            if (x.first <= i && i <= x.last && x.last >= e) covered = true;
        if (!covered) {
            g.push_back({i, e});
            // Once a group reaches the largest mean, every later run also ends there and lies
            // inside it, so the search stops.
            if (e == k - 1) break;
        }
    }
    std::vector<bool> in(static_cast<size_t>(k), false);
    for (const auto& x : g)
        for (int i = x.first; i <= x.last; ++i)
            in[static_cast<size_t>(i)] = true;
    // Means left out of every group become groups of their own, appended after the runs: the
    // example ends as 0–1, 1–2, 3–3.
    for (int i = 0; i < k; ++i)
        if (!in[static_cast<size_t>(i)]) g.push_back({i, i});
    return g;
}

// SNK-like grouping: the widest runs first, each judged by the DMS of its
// number of means.
std::vector<BootstrapGroup> SnkGroups(const std::vector<long double>& m,
                                      const std::vector<long double>& dms) {
    const int k = static_cast<int>(m.size());
    std::vector<BootstrapGroup> g;
    // p is the number of means in the window, from k down to 2, and dms[p - 2] is the range
    // allowed for p means; e.g. k = 4 checks 0–3, then 0–2 and 1–3, then the three adjacent pairs.
    for (int p = k; p >= 2; --p)
        for (int i = 0; i + p - 1 < k; ++i) {
            const int e = i + p - 1;
            if (!(m[static_cast<size_t>(i)] + dms[static_cast<size_t>(p - 2)] >=
                  m[static_cast<size_t>(e)]))
                continue;
            bool covered = false;
            // A window inside an accepted wider one adds nothing; a window can only be covered by
            // a wider one or by itself.
            for (const auto& x : g)
                if (x.first <= i && x.last >= e) covered = true;
            if (!covered) g.push_back({i, e});
        }
    std::vector<bool> in(static_cast<size_t>(k), false);
    for (const auto& x : g)
        for (int i = x.first; i <= x.last; ++i)
            in[static_cast<size_t>(i)] = true;
    for (int i = 0; i < k; ++i)
        if (!in[static_cast<size_t>(i)]) g.push_back({i, i});
    // Groups are added widest first; the stable sort by first position puts them in the order of
    // the means.
    std::stable_sort(g.begin(), g.end(), [](const BootstrapGroup& a, const BootstrapGroup& b) {
        return a.first < b.first;
    });
    return g;
}

// Scott-Knott partition tree on sorted positions s..e: the split with the
// largest between-block sum of squares of the (unweighted) means; among
// equal maxima the one with more means on the left.
void BuildPartitions(const std::vector<long double>& m, int s, int e,
                     std::vector<BootstrapPartition>& parts) {
    const int size = e - s + 1;
    long double best = -1;
    int bestQ = 1;
    long double total = 0;
    for (int i = s; i <= e; ++i)
        total += m[static_cast<size_t>(i)];
    long double t1 = 0;
    for (int q = 1; q < size; ++q) {
        t1 += m[static_cast<size_t>(s + q - 1)];
        const long double t2 = total - t1;
        // b0 is the between-block sum of squares of a split after q means: with m = {1, 2, 10}, q
        // = 1 gives 1 + 72 − 56.33 = 16.67 and q = 2 gives 4.5 + 100 − 56.33 = 48.17, so the split
        // is {1, 2} | {10}.
        const long double b0 = t1 * t1 / q + t2 * t2 / (size - q) - total * total / size;
        // >= lets a later q win a tie, which is the split with more means on the left.
        if (b0 >= best) {
            best = b0;
            bestQ = q;
        }
    }
    BootstrapPartition p;
    p.ei = s;
    p.ef = s + bestQ - 1;
    p.di = s + bestQ;
    p.df = e;
    // lambda0 is the range of the whole segment, first to last mean, since m is sorted; the
    // resamples are judged against it.
    p.lambda0 = std::fabs(m[static_cast<size_t>(s)] - m[static_cast<size_t>(e)]);
    // Partitions are stored in preorder, a segment before its left side's tree and then its right
    // side's; a side of one mean is not split further.
    parts.push_back(p);
    if (p.ef > p.ei) BuildPartitions(m, p.ei, p.ef, parts);
    if (p.df > p.di) BuildPartitions(m, p.di, p.df, parts);
}

// Walks the partition tree from segment a..b, labelling the two sides of each significant split
// with new numbers in grupo; a non-significant split ends the descent, so its segment keeps the
// label of its parent side.
void ScottKnottGroups(const std::vector<BootstrapPartition>& parts, long long limit, int a, int b,
                      int& counter, std::vector<int>& grupo) {
    for (const auto& p : parts) {
        // BuildPartitions splits each segment once, so the first partition with these ends is its
        // only one.
        if (p.ei != a || p.df != b) continue;
        // A count above the limit means the split is not significant.
        if (p.count > limit) return;
        for (int i = p.ei; i <= p.ef; ++i)
            grupo[static_cast<size_t>(i)] = counter;
        for (int i = p.di; i <= p.df; ++i)
            grupo[static_cast<size_t>(i)] = counter + 1;
        // counter rises by 2 per accepted split, so each side gets a label not used before; labels
        // are only compared for equality afterwards.
        counter += 2;
        if (p.ef > p.ei) ScottKnottGroups(parts, limit, p.ei, p.ef, counter, grupo);
        if (p.df > p.di) ScottKnottGroups(parts, limit, p.di, p.df, counter, grupo);
        return;
    }
}

} // namespace

long double BootstrapQuantile(const std::vector<long double>& sorted, long double alpha) {
    // h = B(1 − alpha) is a 1-based rank: B = 2000 and alpha = 0.05 give exactly 1900, so
    // sorted[1899], the 1900th smallest value, is returned.
    const long double h = SnapToInteger(static_cast<long double>(sorted.size()) * (1 - alpha));
    const auto l = static_cast<size_t>(std::floor(h));
    const long double g = h - static_cast<long double>(l);
    // s reads by 1-based rank, with rank 0 standing for 0.
    const auto s = [&](size_t i) { return i == 0 ? 0.0L : sorted[i - 1]; };
    if (g == 0 || l >= sorted.size()) return s(std::min(l, sorted.size()));
    const long double lo = s(l), hi = s(l + 1);
    if (std::isinf(hi)) return hi;
    // A fractional rank interpolates: B = 999 and alpha = 0.05 give h = 949.05 and 0.95 ×
    // sorted[948] + 0.05 × sorted[949].
    return (1 - g) * lo + g * hi;
}

long long BootstrapCountLimit(int resamples, long double alpha) {
    // The result is the largest count whose p-value (count + 1)/(B + 1) is at most alpha: B = 1999
    // and alpha = 0.05 give 100 − 1 = 99, i.e. p = 100/2000 = 0.05.
    const long double c =
        std::floor(SnapToInteger(alpha * (static_cast<long double>(resamples) + 1)));
    return static_cast<long long>(c) - 1;
}

long long BootstrapResult::CorrectedDenominator() const {
    const long long kk = k();
    // Each resample adds one value per comparison to the corrected counts: k − 1 comparisons with
    // the control, otherwise k(k − 1)/2 pairs; e.g. k = 5 and B = 2000 give 10 × 2000 = 20,000.
    const long long m = procedure == BootstrapProcedure::Control ? kk - 1 : kk * (kk - 1) / 2;
    return m * resamples;
}

long double BootstrapResult::PF() const {
    // The +1 on both sides counts the observed data as one more resample, so a p-value is never 0:
    // with no resample reaching F and B = 1999 it is 1/2000.
    return (anova.fCount + 1.0L) / (resamples + 1.0L);
}

long double BootstrapResult::PCorrected(int i, int j) const {
    // The k × k counts are row-major: a pair of sorted positions i < j sits at i·k + j, and a
    // comparison with the control at index i (row 0, column i), the treatment in first-appearance
    // order.
    const auto c =
        correctedCount[static_cast<size_t>(i) * static_cast<size_t>(k()) + static_cast<size_t>(j)];
    return (c + 1.0L) / (static_cast<long double>(CorrectedDenominator()) + 1.0L);
}

long double BootstrapResult::PAdjusted(int i, int j) const {
    const auto c =
        adjustedCount[static_cast<size_t>(i) * static_cast<size_t>(k()) + static_cast<size_t>(j)];
    // The adjusted count compares one maximum per resample, so it is divided by B + 1 alone.
    return (c + 1.0L) / (resamples + 1.0L);
}

long double BootstrapResult::PPartition(int p) const {
    return (partitions[static_cast<size_t>(p)].count + 1.0L) / (resamples + 1.0L);
}

bool CheckBootstrapResamples(long long resamples, long double alpha, Prompter& prompter) {
    // The lower bound is 1/alpha rounded up, e.g. 20 for alpha = 0.05 and 34 for alpha = 0.03;
    // snapping keeps 1/0.05 from rounding up to 21.
    const auto lower = static_cast<long long>(std::ceil(SnapToInteger(1 / alpha)));
    if (resamples < lower || resamples > kBootstrapMaxResamples) {
        prompter.Message("O número de reamostragem de bootstrap deve ser um inteiro de " +
                             std::to_string(lower) + " a " +
                             std::to_string(kBootstrapMaxResamples) +
                             " para o nível de significância indicado.",
                         MessageKind::Warning);
        return false;
    }
    return true;
}

bool ReadBootstrapTexts(const BootstrapTexts& texts, BootstrapOptions& options,
                        Prompter& prompter) {
    const auto d = ParseInt(texts.decimals);
    // An unreadable or out-of-range number of decimals falls back to 6 and an unreadable alpha to
    // 0.05, without a warning; alpha is then held inside 0.0001 to 0.9999.
    options.decimals = d && *d >= 0 && *d <= 18 ? *d : 6;
    const auto a = ParseReal(texts.alpha);
    long double alpha = a ? *a : 0.05L;
    if (alpha > 0.9999L) alpha = 0.9999L;
    if (alpha < 0.0001L) alpha = 0.0001L;
    options.alpha = alpha;
    const auto b = ParseInt(texts.resamples);
    // An unreadable count is passed as -1 only to show the usual range warning. Decimals and alpha
    // are already stored in options whenever this or a later check returns false.
    if (!b) {
        CheckBootstrapResamples(-1, alpha, prompter);
        return false;
    }
    if (!CheckBootstrapResamples(*b, alpha, prompter)) return false;
    options.resamples = *b;
    const std::string seed = Trim(texts.seed);
    // An unset seed makes RunBootstrap seed from the clock.
    if (seed.empty()) {
        options.seed.reset();
    } else {
        // Ten digits at most keeps stoull in range before the 32-bit bound is checked; signs,
        // inner spaces and any other character are refused.
        bool ok = seed.size() <= 10 && std::all_of(seed.begin(), seed.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
        const unsigned long long v = ok ? std::stoull(seed) : 0;
        if (!ok || v > 4294967295ULL) {
            prompter.Message("A semente deve ser um número inteiro de 0 a 4294967295.",
                             MessageKind::Warning);
            return false;
        }
        options.seed = static_cast<std::uint32_t>(v);
    }
    return true;
}

// Checks the fields and options, gathers the treatments, computes the observed analysis of
// variance and thresholds, then draws B pooled resamples, counting for each procedure how often
// the resamples reach the observed values; quantiles, adjusted counts and groups are derived from
// those counts after the loop. Each failure shows a message and returns no result.
std::optional<BootstrapResult> RunBootstrap(const DataTable& table, const BootstrapOptions& options,
                                            Prompter& prompter, const BootstrapProgress& progress) {
    if (table.FieldCount() == 0) {
        prompter.Message(kBootstrapNoTable);
        return std::nullopt;
    }
    const int cls = options.classField, resp = options.responseField;
    // Class and response must be two distinct fields of the table.
    if (cls < 0 || cls >= table.FieldCount() || resp < 0 || resp >= table.FieldCount() ||
        cls == resp) {
        prompter.Message("Escolha uma variável dependente diferente da classificatória.");
        return std::nullopt;
    }
    if (!table.Field(resp).IsNumeric()) {
        prompter.Message("A variável dependente " + table.Field(resp).name + " não é numérica.");
        return std::nullopt;
    }
    if (!CheckBootstrapResamples(options.resamples, options.alpha, prompter)) return std::nullopt;

    BootstrapResult r;
    r.procedure = options.procedure;
    r.classField = table.Field(cls).name;
    r.responseField = table.Field(resp).name;
    r.resamples = options.resamples;
    r.alpha = options.alpha;

    // Treatments in order of first appearance; records with an empty class
    // or response cell take no part.
    std::vector<std::vector<double>> obs;
    std::vector<std::string> names;
    std::unordered_map<std::string, size_t> index;
    for (int rec = 0; rec < table.RecordCount(); ++rec) {
        // A record missing either value is counted in skippedRecords and left out of everything
        // below.
        if (table.IsNull(rec, cls) || table.IsNull(rec, resp)) {
            ++r.skippedRecords;
            continue;
        }
        const std::string name = TreatmentName(table, rec, cls, options.decimals);
        // try_emplace keeps the first index of a name, so a treatment's records gather in one list
        // wherever they lie in the table.
        const auto [it, added] = index.try_emplace(name, names.size());
        if (added) {
            names.push_back(name);
            obs.emplace_back();
        }
        obs[it->second].push_back(table.Number(rec, resp));
    }
    const int k = static_cast<int>(names.size());
    if (k < 2) {
        prompter.Message("São necessários pelo menos dois tratamentos com observações.");
        return std::nullopt;
    }
    long long total = 0;
    for (const auto& o : obs)
        total += static_cast<long long>(o.size());
    // total − k is the error degrees of freedom, 0 when every treatment has a single observation.
    if (total - k <= 0) {
        prompter.Message(kBootstrapNoErrorDf);
        return std::nullopt;
    }

    // The SNK-like procedure keeps B values for every number of means; bound
    // that store (16 bytes a value) instead of failing to allocate it.
    constexpr long long kMaxStoredRanges = 25000000;
    // E.g. with k = 11, B may be at most 25,000,000 / 10 = 2,500,000.
    if (options.procedure == BootstrapProcedure::Snk &&
        static_cast<long long>(k - 1) * options.resamples > kMaxStoredRanges) {
        prompter.Message(
            "Com " + std::to_string(k) +
            " tratamentos o número de reamostragem de bootstrap do SNK deve ser no máximo " +
            std::to_string(kMaxStoredRanges / (k - 1)) + ".");
        return std::nullopt;
    }
    if (options.procedure == BootstrapProcedure::Control) {
        std::string wanted = options.control;
        // A numeric class matches its control by value: the text is read as a number and formatted
        // as TreatmentName formats the names, so unreadable text becomes empty and is reported as
        // not found.
        if (table.Field(cls).IsNumeric()) {
            const auto v = ParseReal(options.control);
            wanted = v ? FormatF(*v, 16, options.decimals) : std::string{};
        }
        const auto it = std::find(names.begin(), names.end(), wanted);
        if (wanted.empty() || it == names.end()) {
            prompter.Message("O tratamento controle \"" + Trim(options.control) +
                             "\" não foi encontrado entre os tratamentos.");
            return std::nullopt;
        }
        r.control = static_cast<int>(it - names.begin());
    }

    // Observed analysis of variance, with running (Welford) updates.
    auto& an = r.anova;
    long double sumInv = 0;
    {
        // med and ss follow the current treatment, while gm and sst run over every observation
        // taken so far, across treatments.
        long double gm = 0, sst = 0, sse = 0;
        long long j = 0;
        for (int i = 0; i < k; ++i) {
            BootstrapTreatment t;
            t.name = names[static_cast<size_t>(i)];
            t.n = static_cast<int>(obs[static_cast<size_t>(i)].size());
            long double med = 0, ss = 0;
            int jj = 0;
            for (double y : obs[static_cast<size_t>(i)]) {
                ++jj;
                const long double dm = y - med;
                med += dm / jj;
                // ss gains (j − 1)/j · (y − old mean)²: for values 2 then 4, the second step has
                // dm = 2 and adds 1/2 · 4 = 2, the sum of squares about the mean 3.
                ss += (jj - 1.0L) / jj * dm * dm;
                ++j;
                const long double dg = y - gm;
                gm += dg / static_cast<long double>(j);
                sst += (static_cast<long double>(j) - 1) / static_cast<long double>(j) * dg * dg;
            }
            t.mean = med;
            // A treatment with one observation has variance 0 and adds nothing to the error.
            t.variance = t.n >= 2 ? ss / (t.n - 1) : 0;
            sse += t.n >= 2 ? ss : 0;
            sumInv += 1.0L / t.n;
            r.treatments.push_back(t);
        }
        an.dfTotal = static_cast<int>(total - 1);
        an.dfError = static_cast<int>(total - k);
        an.dfTreatments = k - 1;
        an.ssTotal = sst;
        an.ssError = sse;
        // The treatment sum of squares is total minus error, held at 0 when rounding would make it
        // negative.
        an.ssTreatments = std::max(0.0L, sst - sse);
        an.msTreatments = an.ssTreatments / an.dfTreatments;
        an.msError = sse / an.dfError;
        an.grandMean = gm;
    }
    // Written as !(x > 0), so a NaN error mean square is refused along with 0.
    if (!(an.msError > 0)) {
        prompter.Message("A variância dentro dos tratamentos é nula: todas as observações de cada "
                         "tratamento são iguais.");
        return std::nullopt;
    }
    an.f = an.msTreatments / an.msError;
    // F = 0 gives a parametric p of 1 without calling ProbF.
    an.pParametric = an.f > 0 ? 1 - ProbF(an.dfTreatments, an.dfError, an.f) : 1;
    // E.g. sizes 3, 3 and 6 give 3 / (1/3 + 1/3 + 1/6) = 3.6.
    an.harmonicN = k / sumInv;
    an.se = std::sqrt(an.msError / an.harmonicN);

    r.order.resize(static_cast<size_t>(k));
    std::iota(r.order.begin(), r.order.end(), 0);
    // Stable, so treatments with equal means stay in first-appearance order; order[p] is the
    // treatment at sorted position p.
    std::stable_sort(r.order.begin(), r.order.end(), [&](int a, int b) {
        return r.treatments[static_cast<size_t>(a)].mean <
               r.treatments[static_cast<size_t>(b)].mean;
    });

    // The pooled store, centred on the first observation.
    Pool pool;
    pool.k = k;
    pool.total = total;
    // obs[0] is not empty, since a treatment is only created with its first observation.
    const long double centre = obs[0][0];
    for (const auto& o : obs) {
        pool.n.push_back(static_cast<int>(o.size()));
        pool.off.push_back(static_cast<long long>(pool.values.size()));
        for (double y : o)
            pool.values.push_back(static_cast<long double>(y) - centre);
    }

    // Observed statistics in the resamples' arithmetic, so that a resample
    // reproducing the data reaches them exactly.
    Sums sums;
    sums.s.assign(static_cast<size_t>(k), 0);
    sums.q.assign(static_cast<size_t>(k), 0);
    sums.constant.assign(static_cast<size_t>(k), 1);
    for (int i = 0; i < k; ++i) {
        const auto base = static_cast<size_t>(pool.off[static_cast<size_t>(i)]);
        for (int j = 0; j < pool.n[static_cast<size_t>(i)]; ++j) {
            const long double x = pool.values[base + static_cast<size_t>(j)];
            sums.s[static_cast<size_t>(i)] += x;
            sums.q[static_cast<size_t>(i)] += x * x;
            // A treatment is marked constant when every centred value equals its first one.
            if (x != pool.values[base]) sums.constant[static_cast<size_t>(i)] = 0;
        }
    }
    std::vector<long double> obsMeans(static_cast<size_t>(k));
    // obsMeans are centred means, in the same arithmetic as the resample means, not the printed
    // ones.
    const Stats observed = StatsFromSums(pool, sums, obsMeans, an.harmonicN);

    // Sorted positions' observed means (kernel arithmetic) and thresholds.
    std::vector<long double> sortedObs(static_cast<size_t>(k));
    // The positions follow r.order, which was sorted by the printed means.
    for (int p = 0; p < k; ++p)
        sortedObs[static_cast<size_t>(p)] =
            obsMeans[static_cast<size_t>(r.order[static_cast<size_t>(p)])];

    const bool pairs = options.procedure == BootstrapProcedure::Tukey ||
                       options.procedure == BootstrapProcedure::Snk;
    const bool control = options.procedure == BootstrapProcedure::Control;
    const bool sk = options.procedure == BootstrapProcedure::ScottKnott;

    std::vector<long double> thresholds;
    std::vector<int> thresholdIndex; // into the k x k matrix
    if (pairs) {
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j) {
                // Pairs use sorted positions i < j, matching the resamples, whose means are sorted
                // before their differences are taken.
                thresholds.push_back(Studentize(sortedObs[static_cast<size_t>(j)] -
                                                    sortedObs[static_cast<size_t>(i)],
                                                observed.se));
                thresholdIndex.push_back(i * k + j);
            }
    } else if (control) {
        for (int i = 0; i < k; ++i)
            if (i != r.control) {
                // For Control, one threshold per other treatment, stored at index i of the first
                // row.
                thresholds.push_back(Studentize(obsMeans[static_cast<size_t>(r.control)] -
                                                    obsMeans[static_cast<size_t>(i)],
                                                observed.se));
                thresholdIndex.push_back(i);
            }
    }
    // The unsorted copies keep each threshold beside its index for the adjusted counts after the
    // loop.
    const std::vector<long double> unsortedThresholds = thresholds;
    const std::vector<int> unsortedIndex = thresholdIndex;
    SortThresholds(thresholds, thresholdIndex);
    r.correctedCount.assign(static_cast<size_t>(k) * static_cast<size_t>(k), 0);
    r.adjustedCount.assign(static_cast<size_t>(k) * static_cast<size_t>(k), 0);

    std::vector<long double> printedSorted(static_cast<size_t>(k));
    for (int p = 0; p < k; ++p)
        printedSorted[static_cast<size_t>(p)] =
            r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(p)])].mean;
    // The partitions come from the printed means; their observed ranges are recomputed below in
    // centred arithmetic.
    if (sk) BuildPartitions(printedSorted, 0, k - 1, r.partitions);

    // Seed before the first draw; work on a local copy of the generator and
    // hand its state back, so that the stream continues afterwards.
    auto& processRng = ProcessRandom();
    if (options.seed)
        processRng.Seed(*options.seed);
    else
        processRng.SeedFromClock();
    // r.seed records the generator state the resamples start from.
    r.seed = processRng.State();
    RandomGenerator rng(r.seed);

    const int B = options.resamples;
    const size_t m = thresholds.size();
    // One maximum studentized value per resample for Tukey, SNK and Control; Scott-Knott needs
    // none.
    std::vector<long double> maxq(pairs || control ? static_cast<size_t>(B) : 0);
    std::vector<std::vector<long double>> rangeMax;
    // rangeMax[p − 2] holds, for every resample, the studentized range of p randomly chosen means,
    // p from 2 to k.
    if (options.procedure == BootstrapProcedure::Snk)
        rangeMax.assign(static_cast<size_t>(k - 1),
                        std::vector<long double>(static_cast<size_t>(B)));
    std::vector<long double> means(static_cast<size_t>(k)), d(m),
        sortedMeans(static_cast<size_t>(k));
    std::vector<int> perm(static_cast<size_t>(k));
    // Scott-Knott: resample means per sorted position.
    std::vector<long double> blockMeans(static_cast<size_t>(k));
    std::vector<long long> sortedOff(static_cast<size_t>(k));
    std::vector<int> sortedN(static_cast<size_t>(k));
    for (int p = 0; p < k; ++p) {
        sortedOff[static_cast<size_t>(p)] =
            pool.off[static_cast<size_t>(r.order[static_cast<size_t>(p)])];
        sortedN[static_cast<size_t>(p)] =
            pool.n[static_cast<size_t>(r.order[static_cast<size_t>(p)])];
    }
    // The partitions' observed ranges in the resamples' arithmetic.
    std::vector<long double> lambdaObs;
    for (const auto& p : r.partitions)
        lambdaObs.push_back(
            std::fabs(sortedObs[static_cast<size_t>(p.df)] - sortedObs[static_cast<size_t>(p.ei)]));

    // Progress is reported about 200 times, e.g. every 10 resamples for B = 2000; a false return
    // cancels the run without a result.
    const int step = std::max(1, B / 200);
    for (int t = 0; t < B; ++t) {
        if (progress && t % step == 0 && !progress(t, B)) return std::nullopt;
        PooledResample(pool, rng, sums);
        const Stats st = StatsFromSums(pool, sums, means, an.harmonicN);
        // Ties count as reaching the observed F.
        if (st.f >= observed.f) ++an.fCount;

        if (pairs) {
            std::copy(means.begin(), means.end(), sortedMeans.begin());
            // Sorting the resample means compares means of equal rank, as the observed thresholds
            // do.
            std::sort(sortedMeans.begin(), sortedMeans.end());
            size_t c = 0;
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j)
                    d[c++] = Studentize(sortedMeans[static_cast<size_t>(j)] -
                                            sortedMeans[static_cast<size_t>(i)],
                                        st.se);
            std::sort(d.begin(), d.end());
            // d ascends, so d[m − 1] is the largest studentized difference of this resample; m is
            // at least 1 because k >= 2.
            maxq[static_cast<size_t>(t)] = d[m - 1];
            // The corrected counts pool every comparison of every resample.
            CountReaching(d, m, thresholds, thresholdIndex, r.correctedCount);
            if (!rangeMax.empty()) {
                // Fisher-Yates: perm[k-1], perm[k-2], ... are drawn in turn,
                // so each prefix perm[0..r] is a uniform random subset.
                std::iota(perm.begin(), perm.end(), 0);
                for (int i = k - 1; i > 0; --i) {
                    const auto j = rng.NextInt(static_cast<std::uint32_t>(i + 1));
                    std::swap(perm[static_cast<size_t>(i)], perm[j]);
                }
                // After the shuffle, the running minimum and maximum give the range of perm[0..rr]
                // in one pass, for each rr.
                long double lo = means[static_cast<size_t>(perm[0])], hi = lo;
                for (int rr = 1; rr < k; ++rr) {
                    const long double x = means[static_cast<size_t>(perm[static_cast<size_t>(rr)])];
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                    // The range of rr + 1 means goes to rangeMax[rr − 1], the index p − 2 for p
                    // means that SnkGroups reads its dms by.
                    rangeMax[static_cast<size_t>(rr - 1)][static_cast<size_t>(t)] =
                        Studentize(hi - lo, st.se);
                }
            }
        } else if (control) {
            size_t c = 0;
            const long double mv = means[static_cast<size_t>(r.control)];
            for (int i = 0; i < k; ++i)
                if (i != r.control) d[c++] = Studentize(mv - means[static_cast<size_t>(i)], st.se);
            std::sort(d.begin(), d.end());
            maxq[static_cast<size_t>(t)] = d[m - 1];
            CountReaching(d, m, thresholds, thresholdIndex, r.correctedCount);
        } else if (sk) {
            const long double* v = pool.values.data();
            for (size_t p = 0; p < r.partitions.size(); ++p) {
                const auto& part = r.partitions[p];
                // Within a segment each position keeps its own size but draws from the segment's
                // observations only: first one of its g positions uniformly, then an observation
                // of that position.
                const auto g = static_cast<std::uint32_t>(part.df - part.ei + 1);
                long double lo = 0, hi = 0;
                for (int i = part.ei; i <= part.df; ++i) {
                    long double s = 0;
                    const int ni = sortedN[static_cast<size_t>(i)];
                    for (int j = 0; j < ni; ++j) {
                        const int pos = part.ei + static_cast<int>(rng.NextInt(g));
                        const std::uint32_t b = rng.NextInt(
                            static_cast<std::uint32_t>(sortedN[static_cast<size_t>(pos)]));
                        s += v[sortedOff[static_cast<size_t>(pos)] + b];
                    }
                    const long double mean = s / ni;
                    if (i == part.ei || mean < lo) lo = mean;
                    if (i == part.ei || mean > hi) hi = mean;
                }
                // A resample counts when its range of means reaches the observed range of the
                // segment.
                if (lambdaObs[p] <= hi - lo) ++r.partitions[p].count;
            }
        }
    }
    if (progress && !progress(B, B)) return std::nullopt;
    // The process generator continues from where the local copy stopped.
    processRng.Seed(rng.State());

    if (pairs || control) {
        std::sort(maxq.begin(), maxq.end());
        // qMax is the (1 − alpha) quantile of the resample maxima.
        r.qMax = BootstrapQuantile(maxq, r.alpha);
        // The adjusted count of a comparison is the number of resample maxima at least its
        // observed value.
        for (size_t t = 0; t < unsortedThresholds.size(); ++t)
            r.adjustedCount[static_cast<size_t>(unsortedIndex[t])] =
                CountAtLeast(maxq, unsortedThresholds[t]);
    }
    if (options.procedure == BootstrapProcedure::Tukey) {
        // The least significant difference is SE × qMax in printed arithmetic, e.g. SE 0.5 and
        // qMax 3.6 give 1.8.
        r.groups = TukeyGroups(printedSorted, an.se * r.qMax);
    } else if (options.procedure == BootstrapProcedure::Snk) {
        std::vector<long double> dms;
        for (auto& arr : rangeMax) {
            std::sort(arr.begin(), arr.end());
            // Each number of means gets its own quantile, in the order 2 to k that SnkGroups
            // expects.
            r.qRange.push_back(BootstrapQuantile(arr, r.alpha));
            dms.push_back(an.se * r.qRange.back());
        }
        r.groups = SnkGroups(printedSorted, dms);
    } else if (sk) {
        std::vector<int> grupo(static_cast<size_t>(k), 1);
        int counter = 1;
        // Every mean starts with label 1, and only significant splits relabel them.
        ScottKnottGroups(r.partitions, BootstrapCountLimit(B, r.alpha), 0, k - 1, counter, grupo);
        // Renumber runs of equal groups 1, 2, ... in order of the means.
        r.skGroup.assign(static_cast<size_t>(k), 1);
        int next = 1;
        for (int p = 1; p < k; ++p) {
            // Labels are renumbered by runs along the sorted means: grupo {3, 4, 2, 2} becomes
            // skGroup {1, 2, 3, 3}.
            if (grupo[static_cast<size_t>(p)] != grupo[static_cast<size_t>(p - 1)]) ++next;
            r.skGroup[static_cast<size_t>(p)] = next;
        }
    }
    return r;
}

} // namespace quenda
