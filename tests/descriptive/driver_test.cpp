// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/descriptive.h"

#include <gtest/gtest.h>

namespace quenda {
namespace {

// Grouping column G (text) with levels b, a, b, an empty cell, a; numeric
// columns Y and Z; Z has an empty cell.
DataTable GroupedTable() {
    // Y is 10, 1, 12, 50, 3, 14 and Z is twice Y, so Z is 20, 2, (empty), 100, 6, 28. The grouping
    // column G holds b, a, b, (empty), a, b.
    DataTable t(
        {{"G", FieldType::Text, 30}, {"Y", FieldType::Numeric, 0}, {"Z", FieldType::Numeric, 0}});
    // A nullptr entry leaves that G cell empty, which forms its own level.
    const char* g[] = {"b", "a", "b", nullptr, "a", "b"};
    const double y[] = {10, 1, 12, 50, 3, 14};
    for (int r = 0; r < 6; ++r) {
        t.AppendRecord();
        if (g[r]) t.SetText(r, 0, g[r]);
        t.SetNumber(r, 1, y[r]);
        // Row 2 gets no Z, so Z has five values against Y's six.
        if (r != 2) t.SetNumber(r, 2, y[r] * 2);
    }
    return t;
}

TEST(DescriptiveDriver, ParsesDialogTexts) {
    // ParseDecimals keeps values from 0 to 19 and falls back to 12 for anything out of range or
    // not a number.
    EXPECT_EQ(ParseDecimals("6"), 6);
    EXPECT_EQ(ParseDecimals("0"), 0);
    EXPECT_EQ(ParseDecimals("19"), 19);
    EXPECT_EQ(ParseDecimals("25"), 12);
    EXPECT_EQ(ParseDecimals("-1"), 12);
    EXPECT_EQ(ParseDecimals("x"), 12);
    // ParseAlpha falls back to 0.05 when the value is outside its range or not a number.
    EXPECT_EQ(ParseAlpha("0.01"), 0.01L);
    EXPECT_EQ(ParseAlpha("0.7"), 0.05L);
    EXPECT_EQ(ParseAlpha("-0.1"), 0.05L);
    EXPECT_EQ(ParseAlpha("abc"), 0.05L);
    // The hypothesised mean accepts either a point or a comma as separator. Text with more than
    // one separator yields 0.
    EXPECT_EQ(ParseHypothesisedMean("2.5"), 2.5L);
    EXPECT_EQ(ParseHypothesisedMean("2,5"), 2.5L);
    EXPECT_EQ(ParseHypothesisedMean("2,5,0"), 0);
}

TEST(DescriptiveDriver, ObservationRangeRules) {
    struct Case {
        const char* first;
        const char* last;
        int records;
        int wantFirst, wantLast;
    } cases[] = {
        {"2", "5", 10, 2, 5},
        {"0", "5", 10, 1, 5},
        {"11", "5", 10, 1, 5},
        {"2", "0", 10, 2, 10},
        {"2", "99", 10, 2, 10},
        {"7", "3", 10, 1, 10},
        {"x", "y", 10, 1, 1},
        {"2.5", "3.5", 10, 2, 4}, // half to even
        {"1e30", "4", 10, 1, 4},
        // The rules look at the positions as typed, before rounding: 2.4 is
        // before 2.5, so the whole table; 0.6 is below 1 and 10.4 beyond 10.
        {"2.5", "2.4", 10, 1, 10},
        {"0.6", "3", 10, 1, 3},
        {"3", "10.4", 10, 3, 10},
        {"10.4", "10", 10, 1, 10},
    };
    // Each case checks the first and last record positions chosen for a table with the given
    // number of records. For example, "2" and "0" over 10 records gives 2 to 10, because a last
    // position of 0 means the end.
    for (const auto& c : cases) {
        const ObservationRange r = ParseObservations(c.first, c.last, c.records);
        EXPECT_EQ(r.first, c.wantFirst) << c.first << " " << c.last;
        EXPECT_EQ(r.last, c.wantLast) << c.first << " " << c.last;
    }
}

TEST(DescriptiveDriver, EmptyCellsAreLeftOutAndTextFieldsSkipped) {
    const DataTable t = GroupedTable();
    DescriptiveOptions o;
    // The text field G is skipped, and the samples come out in field order, Y then Z, not in the
    // order listed.
    o.variables = {0, 2, 1};
    ScriptedPrompter prompter;
    const DescriptiveResult r = RunDescriptive(t, o, prompter);
    ASSERT_EQ(r.samples.size(), 2u); // Y then Z, in field order
    EXPECT_EQ(r.samples[0].field, "Y");
    EXPECT_EQ(r.samples[0].basic.n, 6);
    EXPECT_EQ(r.samples[1].field, "Z");
    EXPECT_EQ(r.samples[1].basic.n, 5);
    const std::string text = RenderDescriptive(r);
    // rfind with position 0 tests that the report begins with the Y header.
    EXPECT_EQ(text.rfind("Variável  analisada Y\r\n", 0), 0u);
    EXPECT_NE(text.find("Variável  analisada Z\r\n"), std::string::npos);
    // Skipping a text field raises no message.
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST(DescriptiveDriver, SelectedObservations) {
    const DataTable t = GroupedTable();
    DescriptiveOptions o;
    o.variables = {1};
    o.scope = SampleScope::SelectedObservations;
    // Records 2 to 4 hold Y values 1, 12 and 50, so n is 3 and the sum is 63.
    o.firstObservation = 2;
    o.lastObservation = 4;
    ScriptedPrompter prompter;
    const DescriptiveResult r = RunDescriptive(t, o, prompter);
    ASSERT_EQ(r.samples.size(), 1u);
    EXPECT_EQ(r.samples[0].basic.n, 3);
    EXPECT_EQ(r.samples[0].basic.sum, 1 + 12 + 50);
}

TEST(DescriptiveDriver, TextLevelsFormOneGroupEachInOrder) {
    const DataTable t = GroupedTable();
    DescriptiveOptions o;
    o.variables = {0, 1, 2}; // the grouping column itself is not analysed
    o.scope = SampleScope::ByVariable;
    o.groupField = 0;
    ScriptedPrompter prompter;
    const DescriptiveResult r = RunDescriptive(t, o, prompter);
    // Three levels times two fields gives six samples: levels a and b in sorted order, then the
    // empty level last.
    ASSERT_EQ(r.samples.size(), 6u); // Y and Z for a, b and the empty level
    const struct {
        const char* field;
        std::optional<std::string> level;
        int n;
        long double sum;
    } want[] = {
        {"Y", "a", 2, 4}, {"Y", "b", 3, 36}, {"Y", std::nullopt, 1, 50},
        {"Z", "a", 2, 8}, {"Z", "b", 2, 48}, {"Z", std::nullopt, 1, 100},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r.samples[i].field, want[i].field) << i;
        EXPECT_EQ(r.samples[i].level, want[i].level) << i;
        EXPECT_EQ(r.samples[i].basic.n, want[i].n) << i;
        EXPECT_EQ(r.samples[i].basic.sum, want[i].sum) << i;
        EXPECT_EQ(r.samples[i].groupField, "G");
    }
    const std::string text = RenderDescriptive(r);
    EXPECT_EQ(text.rfind("Variável  analisada Y\r\nby variável: G\r\nNível: a\r\n", 0), 0u);
    // The empty level has no "Nível: " line.
    EXPECT_NE(text.find("Variável  analisada Z\r\nby variável: G\r\n---"), std::string::npos);
    // The chart title keeps its "Nível: " prefix even when the level is empty.
    EXPECT_EQ(r.samples[2].ChartTitle(), "Y - Nível: ");
}

TEST(DescriptiveDriver, NumericLevelsWithEmptyCellsInBetween) {
    // Empty grouping cells scattered among numbers must not split a level.
    DataTable t({{"Dose", FieldType::Numeric, 0}, {"Y", FieldType::Numeric, 0}});
    // Zeros are written as empty cells, which gives the levels -1 (rows 2 and 8), 2.5 (rows 0, 3
    // and 6) and 10 (rows 1 and 5), plus empty (rows 4 and 7). The numeric levels come out in
    // ascending order.
    const double dose[] = {2.5, 10, -1, 2.5, 0, 10, 2.5, 0, -1};
    for (int r = 0; r < 9; ++r) {
        t.AppendRecord();
        if (dose[r] != 0) t.SetNumber(r, 0, dose[r]);
        t.SetNumber(r, 1, r + 1);
    }
    DescriptiveOptions o;
    o.variables = {1};
    o.scope = SampleScope::ByVariable;
    o.groupField = 0;
    o.decimalSeparator = ',';
    ScriptedPrompter prompter;
    const DescriptiveResult r = RunDescriptive(t, o, prompter);
    ASSERT_EQ(r.samples.size(), 4u);
    EXPECT_EQ(r.samples[0].level, "-1");
    EXPECT_EQ(r.samples[0].basic.n, 2);
    EXPECT_EQ(r.samples[1].level, "2,5"); // the general format with the locale's separator
    EXPECT_EQ(r.samples[1].basic.n, 3);
    EXPECT_EQ(r.samples[1].basic.sum, 1 + 4 + 7);
    EXPECT_EQ(r.samples[2].level, "10");
    EXPECT_EQ(r.samples[3].level, std::nullopt);
    EXPECT_EQ(r.samples[3].basic.n, 2);
}

TEST(DescriptiveDriver, TooManyFieldsForAGroupedAnalysis) {
    std::vector<FieldDef> fields;
    // With 61 fields, the grouped analysis refuses to run: it produces no samples and exactly one
    // message.
    for (int i = 0; i < 61; ++i)
        fields.push_back({"F" + std::to_string(i), FieldType::Numeric, 0});
    DataTable t(fields);
    t.AppendRecord();
    DescriptiveOptions o;
    o.variables = {1};
    o.scope = SampleScope::ByVariable;
    o.groupField = 0;
    ScriptedPrompter prompter;
    const DescriptiveResult r = RunDescriptive(t, o, prompter);
    EXPECT_TRUE(r.samples.empty());
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0], kTooManyFieldsMessage);
}

TEST(DescriptiveDriver, EmptyColumnAndEmptySelection) {
    DataTable t({{"Y", FieldType::Numeric, 0}});
    t.AppendRecord();
    DescriptiveOptions o;
    o.variables = {0};
    // Every section is switched on for a column with no values. The result must be n = 0, no
    // frequency table, no percentile section and no nan in the text.
    o.percentiles = o.normality = o.meanTests = o.frequencyTable = o.histogram = true;
    o.meanTest.t = o.meanTest.sign = o.meanTest.wilcoxon = true;
    ScriptedPrompter prompter;
    const DescriptiveResult r = RunDescriptive(t, o, prompter);
    ASSERT_EQ(r.samples.size(), 1u);
    EXPECT_EQ(r.samples[0].basic.n, 0);
    EXPECT_FALSE(r.samples[0].frequencies);
    const std::string text = RenderDescriptive(r);
    EXPECT_EQ(text.find("percentis"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);

    // An empty variable list produces no samples at all.
    o.variables.clear();
    EXPECT_TRUE(RunDescriptive(t, o, prompter).samples.empty());
}

} // namespace
} // namespace quenda
