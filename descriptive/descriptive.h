// SPDX-License-Identifier: GPL-3.0-or-later
//
// Descriptive statistics of the columns of a data table.
//
// RunDescriptive takes the chosen numeric columns, gathers each sample (every
// record, a range of records, or one sample per level of a grouping column),
// sorts it once and computes, in this order, the basic statistics, the
// percentiles, the normality tests, the tests on the mean and the frequency
// distribution (see sample_stats.h for the statistics). RenderDescriptive
// writes the report: for every sample a heading naming the variable (and the
// level), followed by the blocks that were asked for.
//
// Samples are the non-empty cells only. Grouping happens in memory: the
// records are ordered by the grouping cell (numbers ascending, then texts in
// byte order, then empty cells), and every run of equal cells is one level.
//
// The typed-sample analysis of the "Digitar os dados" command is in
// typed_sample.h.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"
#include "descriptive/sample_stats.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda {

enum class SampleScope {
    AllRecords,           // every record
    ByVariable,           // one sample per level of groupField
    SelectedObservations, // records firstObservation ... lastObservation
};

inline constexpr int kDescriptiveDecimals = 12;
inline constexpr long double kDescriptiveAlpha = 0.05L;
// A grouped analysis handles tables of at most this many fields.
inline constexpr int kMaxGroupedFields = 60;
// Message texts break their lines with "\n" (two lines in the message box).
inline constexpr const char* kTooManyFieldsMessage =
    "Quenda não suporta análises com mais de 60 variáveis\nSelecione menos de 60 variáveis  do seu "
    "arquivo!";

struct DescriptiveOptions {
    std::vector<int> variables; // field indices; analysed in field order, text fields skipped
    int decimals = kDescriptiveDecimals;   // 0 ... 19
    long double alpha = kDescriptiveAlpha; // 0 ... 0.5
    bool histogram = false;                // chart of the frequency distribution
    bool normality = false;
    bool percentiles = false;
    bool meanTests = false;
    bool frequencyTable = false;
    PercentileOptions percentile;
    MeanTestOptions meanTest;
    FrequencyOptions frequency;
    SampleScope scope = SampleScope::AllRecords;
    int groupField = -1;              // ByVariable
    long double firstObservation = 1; // SelectedObservations, 1-based
    long double lastObservation = 1;
    char decimalSeparator = '.'; // numeric levels are written in the general format
};

// The decimals typed in the dialog: an integer from 0 to 19, otherwise 12.
int ParseDecimals(const std::string& text);
// The significance level typed in the dialog: a number from 0 to 0.5,
// otherwise 0.05.
long double ParseAlpha(const std::string& text);
// The m0 typed in the tests-on-the-mean dialog (0 when not a number).
long double ParseHypothesisedMean(const std::string& text);

struct ObservationRange {
    int first = 1, last = 1; // 1-based, inclusive
};
// The rules of the range dialog for a table of `records` records: texts that
// are not numbers read as 1; a first outside 1..records becomes 1, a last
// outside becomes records; a range with last < first becomes the whole table.
// Positions are rounded to whole records (half to even).
ObservationRange ClampObservations(long double first, long double last, int records);
// Reads the two texts of the range dialog, then clamps.
ObservationRange ParseObservations(const std::string& first, const std::string& last, int records);

struct SampleAnalysis {
    std::string field;
    std::string groupField; // by-variable analysis only
    bool grouped = false;
    std::optional<std::string> level; // absent for the level of empty cells
    BasicStats basic;
    std::optional<PercentileTable> percentiles;
    std::optional<NormalityResult> normality;
    std::optional<MeanTestsResult> meanTests;
    std::optional<FrequencyTable> frequencies; // table and/or chart
    // Chart title: the field name, " - Nível: " and the level text.
    std::string ChartTitle() const;
};

struct DescriptiveResult {
    int decimals = kDescriptiveDecimals;
    bool frequencyTable = false; // print the frequency table
    bool histogram = false;      // show the chart
    bool normalCurve = false;
    std::vector<SampleAnalysis> samples;
};

DescriptiveResult RunDescriptive(const DataTable& table, const DescriptiveOptions& options,
                                 Prompter& prompter);
std::string RenderDescriptive(const DescriptiveResult& result);

// One sample's report blocks (without the heading lines).
void AppendSampleReport(std::string& out, const SampleAnalysis& s, const DescriptiveResult& r);

} // namespace quenda
