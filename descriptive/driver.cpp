// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/descriptive.h"

#include "core/report_format.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quenda {

// ParseInt gives nothing for text that is not an integer. Any value outside 0..19 falls back to
// 12, so "20", "-1" and "abc" all give 12.
int ParseDecimals(const std::string& text) {
    auto d = ParseInt(text);
    if (!d || *d < 0 || *d > 19) return kDescriptiveDecimals;
    return *d;
}

// Both bounds are accepted: "0" and "0.5" are kept as typed, while "0.51" or a non-number gives
// 0.05.
long double ParseAlpha(const std::string& text) {
    auto a = ParseReal(text);
    if (!a || *a < 0 || *a > 0.5L) return kDescriptiveAlpha;
    return *a;
}

// No range check here. Any number read is kept, negatives included.
long double ParseHypothesisedMean(const std::string& text) {
    return ParseReal(text).value_or(0);
}

// Example with records 10: first 0.5 and last 10.4 are both outside 1..10, so they become 1 and
// 10. First 7 and last 3 gives last < first, so the whole table 1..10. With no records, last
// becomes 0 and the range 1..0 covers nothing.
ObservationRange ClampObservations(long double first, long double last, int records) {
    // The rules compare the positions as typed; the records are then the
    // nearest whole positions (half to even), which stay inside 1..records.
    if (first < 1 || first > records) first = 1;
    if (last < 1 || last > records) last = records;
    if (last < first) {
        first = 1;
        last = records;
    }
    // std::nearbyint rounds in the current rounding mode; in the default mode 2.5 becomes 2 and
    // 3.5 becomes 4.
    return {static_cast<int>(std::nearbyint(first)), static_cast<int>(std::nearbyint(last))};
}

ObservationRange ParseObservations(const std::string& first, const std::string& last, int records) {
    // An empty or non-numeric last reads as 1. If first is then above 1, last < first and the
    // range becomes the whole table.
    return ClampObservations(ParseReal(first).value_or(1), ParseReal(last).value_or(1), records);
}

std::string SampleAnalysis::ChartTitle() const {
    // Samples without a level, including every ungrouped one, get a title ending in " - Nível: ".
    return field + " - Nível: " + level.value_or("");
}

namespace {

// Sorts the caller's buffer in place, which is harmless because the buffer is refilled for each
// sample. The sorted order is relied on by the Kolmogorov-Smirnov walk, the Wilcoxon merge and the
// frequency walk. The basic stats are computed with m0 because the sign and Wilcoxon tests take
// their counts from them.
SampleAnalysis Analyse(std::vector<long double>& sample, const DescriptiveOptions& o) {
    std::sort(sample.begin(), sample.end());
    SampleAnalysis s;
    s.basic = ComputeBasicStats(sample, o.meanTest.m0);
    // An empty sample keeps only its basic stats. Every optional block stays absent, so its report
    // holds just the basic block.
    if (sample.empty()) return s;
    if (o.percentiles) s.percentiles = ComputePercentiles(sample, o.percentile);
    if (o.normality) s.normality = ComputeNormality(sample, s.basic);
    if (o.meanTests) s.meanTests = ComputeMeanTests(sample, s.basic, o.meanTest, o.alpha);
    // Computed when either the table or the chart is wanted; whether the table is printed is
    // decided when rendering.
    if (o.frequencyTable || o.histogram)
        s.frequencies = ComputeFrequencies(sample, s.basic, o.frequency);
    return s;
}

// Selected numeric fields in field order.
std::vector<int> NumericVariables(const DataTable& table, const std::vector<int>& selected) {
    std::vector<int> fields;
    // Indices out of range and non-numeric fields are dropped. Sorting and unique give field order
    // with each field once: {3, 1, 3} becomes {1, 3}.
    for (int f : selected)
        if (f >= 0 && f < table.FieldCount() && table.Field(f).IsNumeric()) fields.push_back(f);
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    return fields;
}

// A grouping cell reduced to what orders it: numbers ascending, then texts by
// their bytes, then empty cells. This is a strict weak order whatever the
// cells hold, so every level ends up in one run of the sorted records.
struct GroupKey {
    // The default kind 2 makes a default-built key an empty cell, which is what KeyOf returns for
    // null cells.
    int kind = 2; // 0 number, 1 text, 2 empty
    double number = 0;
    // Points into the table's own text, so a key must not outlive the table it was read from.
    const std::string* text = nullptr;

    bool operator<(const GroupKey& o) const {
        if (kind != o.kind) return kind < o.kind;
        if (kind == 0) return number < o.number;
        if (kind == 1) return *text < *o.text;
        // Two empty keys compare equal, so all empty cells form a single level.
        return false;
    }
    bool operator==(const GroupKey& o) const { return !(*this < o) && !(o < *this); }
};

// Whether a non-null cell is read as text or number depends only on its field's type.
GroupKey KeyOf(const DataTable& t, int record, int field) {
    GroupKey k;
    if (t.IsNull(record, field)) return k;
    if (t.Field(field).IsText()) {
        k.kind = 1;
        k.text = &t.Text(record, field);
    } else {
        k.kind = 0;
        k.number = t.Number(record, field);
    }
    return k;
}

struct Group {
    size_t begin = 0, end = 0; // range in the ordered record list
    std::optional<std::string> level;
};

} // namespace

DescriptiveResult RunDescriptive(const DataTable& table, const DescriptiveOptions& o,
                                 Prompter& prompter) {
    DescriptiveResult result;
    result.decimals = o.decimals;
    result.frequencyTable = o.frequencyTable;
    result.histogram = o.histogram;
    // The render flags are copied so that RenderDescriptive needs nothing but the result.
    result.normalCurve = o.frequency.normalCurve;
    const std::vector<int> fields = NumericVariables(table, o.variables);
    // A selection holding only text fields passes this check and yields no samples, because fields
    // is empty.
    if (o.variables.empty()) return result;
    std::vector<long double> sample;

    if (o.scope != SampleScope::ByVariable) {
        ObservationRange range{1, table.RecordCount()};
        if (o.scope == SampleScope::SelectedObservations)
            range = ClampObservations(o.firstObservation, o.lastObservation, table.RecordCount());
        for (int f : fields) {
            sample.clear();
            // The max with 0 keeps the reserve count from going negative for the empty range 1..0.
            sample.reserve(static_cast<size_t>(std::max(0, range.last - range.first + 1)));
            // Turns the 1-based inclusive range into 0-based rows first-1 .. last-1.
            for (int r = range.first - 1; r < range.last; ++r)
                if (!table.IsNull(r, f)) sample.push_back(table.Number(r, f));
            SampleAnalysis s = Analyse(sample, o);
            s.field = table.Field(f).name;
            result.samples.push_back(std::move(s));
        }
        return result;
    }

    // The limit counts every field of the table, not only the selected ones; the user gets the
    // message and an empty result.
    if (table.FieldCount() > kMaxGroupedFields) {
        prompter.Message(kTooManyFieldsMessage);
        return result;
    }
    const int g = o.groupField;
    // An invalid grouping field ends the analysis with no samples and no message.
    if (g < 0 || g >= table.FieldCount()) return result;
    std::vector<GroupKey> keys(static_cast<size_t>(table.RecordCount()));
    for (int r = 0; r < table.RecordCount(); ++r)
        keys[static_cast<size_t>(r)] = KeyOf(table, r, g);
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps each level's records in table order. The order inside a level does not
    // matter to the statistics, because Analyse sorts each sample.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });
    std::vector<Group> groups;
    for (size_t i = 0; i < order.size(); ++i) {
        // A new group starts wherever the key differs from the previous one, and that closes the
        // group before it. Keys 2, 5, 5, empty give [0,1), [1,3) and [3,4).
        if (i == 0 ||
            !(keys[static_cast<size_t>(order[i - 1])] == keys[static_cast<size_t>(order[i])])) {
            if (!groups.empty()) groups.back().end = i;
            Group grp;
            grp.begin = i;
            const int r = order[i];
            // A text cell becomes the level verbatim; a number is written in the general format
            // with the chosen separator. Empty cells leave the level absent.
            if (!table.IsNull(r, g))
                grp.level = table.Field(g).IsText()
                                ? table.Text(r, g)
                                : FormatG(table.Number(r, g), o.decimalSeparator);
            groups.push_back(grp);
        }
    }
    // Closes the last group. A table without records has no groups and so produces no samples.
    if (!groups.empty()) groups.back().end = order.size();

    for (int f : fields) {
        // The grouping field is not analysed across its own levels.
        if (f == g) continue;
        // Samples come out variable by variable: every level of the first field, then every level
        // of the next.
        for (const Group& grp : groups) {
            sample.clear();
            for (size_t i = grp.begin; i < grp.end; ++i) {
                const int r = order[i];
                if (!table.IsNull(r, f)) sample.push_back(table.Number(r, f));
            }
            SampleAnalysis s = Analyse(sample, o);
            s.field = table.Field(f).name;
            s.grouped = true;
            s.groupField = table.Field(g).name;
            s.level = grp.level;
            result.samples.push_back(std::move(s));
        }
    }
    return result;
}

// Blocks are written in the order they were computed, and absent blocks are skipped. Frequencies
// are printed only when the table was asked for, even if they were computed for the chart.
void AppendSampleReport(std::string& out, const SampleAnalysis& s, const DescriptiveResult& r) {
    const int d = r.decimals;
    AppendBasicStats(out, s.basic, d);
    if (s.percentiles) AppendPercentiles(out, *s.percentiles, d);
    if (s.normality) AppendNormality(out, *s.normality, d);
    if (s.meanTests) AppendMeanTests(out, *s.meanTests, d);
    if (s.frequencies && r.frequencyTable) AppendFrequencies(out, *s.frequencies, d);
}

std::string RenderDescriptive(const DescriptiveResult& result) {
    std::string out;
    for (const SampleAnalysis& s : result.samples) {
        out += "Variável  analisada " + s.field + kCrLf;
        if (s.grouped) {
            out += "by variável: " + s.groupField + kCrLf;
            // The level of empty cells still gets the "by variável" line but no "Nível" line.
            if (s.level) out += "Nível: " + *s.level + kCrLf;
        }
        AppendSampleReport(out, s, result);
    }
    return out;
}

} // namespace quenda
