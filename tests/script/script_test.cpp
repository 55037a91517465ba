// SPDX-License-Identifier: GPL-3.0-or-later
//
// Analysis scripts: options -> JSON -> the command line's reader gives the
// same options, and the command line's report is the report the dialogs'
// run gives, byte for byte.
#include "anova/anova_run.h"
#include "cli/commands.h"
#include "cli/json_fields.h"
#include "cli/run_anova.h"
#include "cli/run_descriptive.h"
#include "common/temp_dir.h"
#include "core/text.h"
#include "data/table_file.h"
#include "script/analysis_script.h"
#include "script/typed_contrasts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace quenda {
namespace {

using nlohmann::json;

// A split plot in blocks: BLOCO (3) x A (2, whole plots) x B (3, subplots).
DataTable SplitPlotTable() {
    // Builds 18 records, 3 blocks × 2 levels of A × 3 levels of B, with the fields in the order
    // BLOCO, A, B, Y, Z, so indices 0 to 4 are what later options use (classField 1 is A,
    // responseField 3 is Y, variables {3, 4} are Y and Z).
    DataTable t;
    t.AddField({"BLOCO", FieldType::Numeric, 0});
    t.AddField({"A", FieldType::Text, 10});
    t.AddField({"B", FieldType::Numeric, 0});
    t.AddField({"Y", FieldType::Numeric, 0});
    t.AddField({"Z", FieldType::Numeric, 0});
    // A is stored as text, so it is a factor with no numeric value.
    const char* a[] = {"seco", "irrigado"};
    // r counts the records in the order they are appended, so each SetNumber or SetText call
    // writes to the record just appended.
    int r = 0;
    for (int bloco = 1; bloco <= 3; ++bloco)
        for (int i = 0; i < 2; ++i)
            for (int b = 1; b <= 3; ++b, ++r) {
                t.AppendRecord();
                t.SetNumber(r, 0, bloco);
                t.SetText(r, 1, a[i]);
                // The levels of B are stored as 10, 20 and 30, not 1 to 3.
                t.SetNumber(r, 2, b * 10);
                // A adds 3, each level of B adds 2.5 and each block adds 0.7, plus a fixed wobble
                // ((r*7)%5)*0.31 between 0 and 1.24; record 0 (block 1, seco, B 10) gives 20 + 2.5
                // + 0.7 = 23.2, and record 1 adds 2*0.31 = 0.62.
                t.SetNumber(r, 3, 20 + 3 * i + 2.5 * b + 0.7 * bloco + ((r * 7) % 5) * 0.31);
                // Z goes from 1 to 1.75 in steps of 0.125; for example r = 3 gives 9 % 7 = 2,
                // which is 1.25.
                t.SetNumber(r, 4, 1 + ((r * 3) % 7) * 0.125);
            }
    return t;
}

// Lists the field names in table order, the form the script writers take with the options.
std::vector<std::string> FieldNames(const DataTable& t) {
    std::vector<std::string> names;
    for (int f = 0; f < t.FieldCount(); ++f)
        names.push_back(t.Field(f).name);
    return names;
}

// Holds the exit status and the text the command line wrote to each of its streams.
struct CliOutput {
    int status;
    std::string out, err;
};

// Each call writes to the same file, so each run replaces the previous script; '.' is the
// separator passed to the command line, and the script's "decimal_separator" key can change it
// (see the separator test).
CliOutput RunScript(const testing_util::TempDir& dir, const std::string& script) {
    const std::string path = dir.File("script.json");
    std::ofstream(path, std::ios::binary) << script;
    std::ostringstream out, err;
    const int status = cli::Run(path, '.', out, err);
    return {status, out.str(), err.str()};
}

// ---- numbers

TEST(ScriptNumber, TypedNumbersReadBackExactly) {
    // Texts as a user types them into a dialog: the command line must read
    // the written number back to the extended real the dialog read.
    for (const char* typed : {"0.05", "0.1", "0.01", "1e-3", "2.5", "-3", "0", "100000",
                              "0.333333333333333", "-0.000123456789", "1e-300", "123456.789"}) {
        // ParseReal gives the same extended real the dialog reads from the typed text.
        const long double value = *ParseReal(typed);
        // Serialising and parsing again stands in for writing the script and reading it later.
        const json written = json::parse(script::ScriptNumber(value).dump());
        // Uses exact equality: a number that was only close would fail.
        EXPECT_EQ(cli::ReadReal(written, "x"), value) << typed << " -> " << written.dump();
    }
    // The sign of a negative zero has to survive the round trip.
    const json negativeZero = json::parse(script::ScriptNumber(*ParseReal("-0")).dump());
    EXPECT_TRUE(std::signbit(cli::ReadReal(negativeZero, "x")));
    // The number is written in its shortest form ("0.05", and "3" with no decimals), not as a long
    // expansion.
    EXPECT_EQ(script::ScriptNumber(0.05L).dump(), "0.05");
    EXPECT_EQ(script::ScriptNumber(3).dump(), "3");
}

TEST(ScriptNumber, RefusesWhatAJsonNumberCannotCarry) {
    // 20 significant digits: no double reads back to this extended real.
    EXPECT_THROW(script::ScriptNumber(*ParseReal("0.12345678901234567891")), script::ScriptError);
    // Infinity has no JSON form, so it is refused as well.
    EXPECT_THROW(script::ScriptNumber(std::numeric_limits<long double>::infinity()),
                 script::ScriptError);
}

TEST(ScriptData, ATableWithoutItsFileGetsNoScript) {
    // An empty path gives kNoDataFile, and a path with the second argument true gives
    // kUnsavedDataFile; only a saved file with the second argument false gives no refusal.
    EXPECT_EQ(script::ScriptDataRefusal("", false), std::string(script::kNoDataFile));
    EXPECT_EQ(script::ScriptDataRefusal("/dados/ensaio.fdt", true),
              std::string(script::kUnsavedDataFile));
    EXPECT_EQ(script::ScriptDataRefusal("/dados/ensaio.fdt", false), std::nullopt);
}

// ---- analysis of variance

class AnovaScript : public ::testing::Test {
protected:
    // The table is saved first so that the script's data path names a real file the command line
    // can load.
    void SetUp() override {
        table_ = SplitPlotTable();
        path_ = dir_.File("ensaio.fdt");
        SaveTableFile(table_, path_);
    }

    // Everything a user can choose in the dialogs, at least once.
    AnovaOptions FullOptions() const {
        AnovaOptions o;
        o.fileName = path_;
        // Options are attached to these lines by index below: 1 is A, 3 is B and 4 is A*B.
        o.lines = {{"BLOCO", {}}, {"A", {}}, {"erro=BLOCO*A", {}}, {"B", {}}, {"A*B", {}}};
        LineOption tukey;
        tukey.procedure = Procedure::Tukey;
        // Alphas come through ParseReal so the readback can compare the exact extended reals with
        // ==.
        tukey.alpha = *ParseReal("0.01");
        LineOption snk;
        snk.procedure = Procedure::Snk;
        snk.alpha = *ParseReal("0.1");
        o.lines[1].options = {tukey, snk};
        LineOption contrasts;
        contrasts.procedure = Procedure::Contrasts;
        // The second contrast has three coefficients, one for each level of B, and includes
        // halves.
        contrasts.contrasts = {{1, -1}, {*ParseReal("0.5"), *ParseReal("0.5"), -1}};
        LineOption regression;
        regression.procedure = Procedure::Regression;
        regression.regressionTerms = {1, 2};
        LineOption lsd;
        lsd.procedure = Procedure::Lsd;
        lsd.alpha = *ParseReal("0.07");
        o.lines[3].options = {contrasts, regression, lsd};
        LineOption split;
        split.procedure = Procedure::ScottKnott;
        split.split = 2; // B within each level of A
        // The values fill used, errorA, errorB, b and k in that order, the fields the readback
        // compares one by one.
        split.complex = {true, 1, 2, 2, 3};
        LineOption splitNone; // closed without a variable: the run skips it
        splitNone.procedure = Procedure::Tukey;
        LineOption bonferroni;
        bonferroni.procedure = Procedure::Bonferroni;
        bonferroni.split = 1;
        o.lines[4].options = {split, splitNone, bonferroni};
        // Y is analysed under two transformations and Z under none.
        o.responses = {{"Y", {Transformation::Sqrt, Transformation::Log10}}, {"Z", {}}};
        // Written to the script as "type3" (checked below).
        o.sumsOfSquares = SumsOfSquares::TypeIII;
        return o;
    }

    testing_util::TempDir dir_;
    DataTable table_;
    std::string path_;
};

TEST_F(AnovaScript, ReadsBackToTheSameOptions) {
    const AnovaOptions o = FullOptions();
    const json script = json::parse(script::AnovaScript(o, FieldNames(table_), path_));
    ScriptedPrompter p;
    const AnovaOptions back = cli::AnovaOptionsFromJson(script, table_, path_, p);
    // An empty prompter log means the reader raised no message while it read the script.
    EXPECT_TRUE(p.log.empty());
    ASSERT_EQ(back.lines.size(), o.lines.size());
    for (size_t j = 0; j < o.lines.size(); ++j) {
        EXPECT_EQ(back.lines[j].text, o.lines[j].text);
        // The split option without a variable is left out.
        std::vector<LineOption> expected;
        for (const auto& opt : o.lines[j].options)
            if (!(j == 4 && opt.split == 0)) expected.push_back(opt);
        ASSERT_EQ(back.lines[j].options.size(), expected.size()) << o.lines[j].text;
        for (size_t k = 0; k < expected.size(); ++k) {
            const LineOption &a = back.lines[j].options[k], &b = expected[k];
            EXPECT_EQ(a.procedure, b.procedure);
            EXPECT_EQ(a.alpha, b.alpha); // the same extended real, not just close
            EXPECT_EQ(a.split, b.split);
            EXPECT_EQ(a.complex.used, b.complex.used);
            EXPECT_EQ(a.complex.errorA, b.complex.errorA);
            EXPECT_EQ(a.complex.errorB, b.complex.errorB);
            EXPECT_EQ(a.complex.b, b.complex.b);
            EXPECT_EQ(a.complex.k, b.complex.k);
            EXPECT_EQ(a.regressionTerms, b.regressionTerms);
            EXPECT_EQ(a.contrasts, b.contrasts);
        }
    }
    ASSERT_EQ(back.responses.size(), 2u);
    EXPECT_EQ(back.responses[0].name, "Y");
    EXPECT_EQ(back.responses[0].transformations, o.responses[0].transformations);
    EXPECT_EQ(back.responses[1].transformations.size(), 0u);
    // With the default '.' separator no "decimal_separator" key is written.
    EXPECT_EQ(script.at("sums_of_squares"), "type3");
    EXPECT_FALSE(script.contains("decimal_separator"));
}

TEST_F(AnovaScript, TheCommandLineReportIsTheDialogsReport) {
    // The report is checked under both separators; the expected text is the analysed-file header
    // followed by the rendered report, compared byte for byte.
    for (char separator : {'.', ','}) {
        AnovaOptions o = FullOptions();
        o.decimalSeparator = separator;
        ScriptedPrompter p;
        const std::string expected =
            AnalysedFileText(o.fileName) + RenderAnova(RunAnova(table_, o, p), o.decimalSeparator);
        // RunScript always passes '.', so the ',' case depends on the separator carried in the
        // script.
        const CliOutput run = RunScript(dir_, script::AnovaScript(o, FieldNames(table_), path_));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected) << "separator " << separator;
        // Shows that the second contrast, with its halves, reached the command line run.
        EXPECT_NE(run.out.find("CONTRASTE NÚMERO 2"), std::string::npos);
    }
}

TEST_F(AnovaScript, ARunWithoutOptionsOrTransformations) {
    AnovaOptions o;
    o.fileName = path_;
    o.lines = {{"BLOCO", {}}, {"B", {}}};
    o.responses = {{"Z", {}}};
    // With no options and no transformations, the "options" and "transforms" keys are left out of
    // the script.
    const json script = json::parse(script::AnovaScript(o, FieldNames(table_), path_));
    EXPECT_FALSE(script.contains("options"));
    EXPECT_FALSE(script.at("responses")[0].contains("transforms"));
    ScriptedPrompter p;
    const CliOutput run = RunScript(dir_, script.dump());
    EXPECT_EQ(run.out, AnalysedFileText(path_) + RenderAnova(RunAnova(table_, o, p), '.'));
}

TEST_F(AnovaScript, TheDecimalSeparatorKeyIsChecked) {
    // A script's "decimal_separator" stands in for --decimal-separator.
    const std::string head = R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["B"],
        "options": [{"line": "B", "procedure": "tukey", "alpha": 0.05}],
        "responses": [{"name": "Y"}], "decimal_separator": )";
    struct Case {
        const char* value;
        int status;
    };
    // A comma or a point is accepted (status 0); two characters, an empty string or a number are
    // refused with status 2 and the message checked below.
    for (const Case& c : {Case{R"(",")", 0}, Case{R"(".")", 0}, Case{R"(",,")", 2},
                          Case{R"("")", 2}, Case{"44", 2}}) {
        const CliOutput run = RunScript(dir_, head + c.value + "}");
        EXPECT_EQ(run.status, c.status) << c.value << " " << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("\"decimal_separator\" deve ser um único caractere"),
                      std::string::npos);
        }
    }
    const CliOutput comma = RunScript(dir_, head + R"(",")" + "}");
    const CliOutput point = RunScript(dir_, head + R"(".")" + "}");
    EXPECT_EQ(comma.status, 0);
    // The general format's numbers (the level of the test among them).
    EXPECT_NE(comma.out.find("0,05"), std::string::npos);
    EXPECT_EQ(point.out.find("0,05"), std::string::npos);
}

// ---- contrasts typed during a run

// The contrast dialog's answers, one list per showing of an option.
class TypedAnswers : public ContrastSource {
public:
    // Each inner list is the set of contrasts given in one showing of the dialog.
    explicit TypedAnswers(std::vector<std::vector<std::vector<long double>>> lists)
        : lists_(std::move(lists)) {}
    ContrastEntry Next(const ContrastContext&, Prompter&) override {
        // The index is capped, so every showing after the last list reuses that list; lists_ must
        // not be empty.
        auto& list = lists_[std::min(shown_, lists_.size() - 1)];
        // Gives the next contrast of the current showing, marked as not closing it.
        if (next_ < list.size()) return {list[next_++], false};
        // When the list runs out, the showing is closed with no contrast, and the next call starts
        // the next list from the beginning.
        next_ = 0;
        ++shown_;
        return {std::nullopt, true};
    }

private:
    std::vector<std::vector<std::vector<long double>>> lists_;
    size_t shown_ = 0, next_ = 0;
};

TEST_F(AnovaScript, ContrastsTypedInTheRunAreRecordedForTheScript) {
    AnovaOptions o;
    o.fileName = path_;
    o.lines = {{"BLOCO", {}}, {"A", {}}, {"erro=BLOCO*A", {}}, {"B", {}}, {"A*B", {}}};
    LineOption main;
    main.procedure = Procedure::Contrasts;
    LineOption split = main;
    split.split = 2;
    o.lines[3].options = {main};
    o.lines[4].options = {split};
    o.responses = {{"Y", {Transformation::Sqrt}}};
    // Every showing gets the same two contrasts; a third with more
    // coefficients than B has levels is refused by the run and not kept.
    TypedAnswers dialog({{{1, -1}, {1, 1, -2}, {1, 1, 1, -3}}});
    // The recorder passes each request to dialog and keeps what was typed, so it can be applied to
    // the options afterwards.
    script::RecordingContrastSource recorder(dialog);
    ScriptedPrompter p;
    // The run draws its contrasts from the recorder instead of from options.
    const std::string report = RenderAnova(RunAnova(table_, o, p, &recorder), '.');
    // B: once per analysis (2); A*B: once per group (2) per analysis (2).
    ASSERT_EQ(recorder.Typed().size(), 6u);
    // Entries come in the run's order: B first, then the groups of A*B, for each analysis.
    EXPECT_EQ(recorder.Typed()[1].line, "A*B");
    EXPECT_EQ(recorder.Typed()[1].group, 1);
    EXPECT_EQ(recorder.Typed()[2].group, 2);
    // The third contrast was refused by the run, so only two are recorded.
    EXPECT_EQ(recorder.Typed()[0].contrasts.size(), 2u);

    // Returns nullopt when the recorded contrasts agree, and writes them into the Contrasts
    // options of their lines.
    ASSERT_EQ(script::ApplyTypedContrasts(recorder.Typed(), o), std::nullopt);
    const std::vector<std::vector<long double>> typed = {{1, -1}, {1, 1, -2}};
    EXPECT_EQ(o.lines[3].options[0].contrasts, typed);
    EXPECT_EQ(o.lines[4].options[0].contrasts, typed);
    // The script built from the updated options must reproduce the interactive report with no
    // dialog at all.
    const CliOutput run = RunScript(dir_, script::AnovaScript(o, FieldNames(table_), path_));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, AnalysedFileText(path_) + report);
}

TEST_F(AnovaScript, DifferentContrastsInOneLineGiveNoScript) {
    AnovaOptions o;
    o.lines = {{"B", {}}, {"BLOCO", {}}};
    LineOption c;
    c.procedure = Procedure::Contrasts;
    o.lines[0].options = {c};
    o.lines[1].options = {c};
    // The fields are line, response, group and contrasts; B gets different contrasts for Y and for
    // Z.
    std::vector<script::TypedContrasts> typed = {{"B", "Y", 0, {{1, -1}}},
                                                 {"B", "Z", 0, {{1, 0, -1}}}};
    const auto why = script::ApplyTypedContrasts(typed, o);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("Os contrastes digitados para B mudam"), std::string::npos);
    // A line the run never asked about tests no contrast.
    typed.pop_back();
    // With one entry left there is no conflict, and BLOCO, never asked about, keeps an empty
    // contrast list.
    EXPECT_EQ(script::ApplyTypedContrasts(typed, o), std::nullopt);
    EXPECT_TRUE(o.lines[1].options[0].contrasts.empty());
}

// ---- descriptive statistics

class DescriptiveScript : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = SplitPlotTable();
        path_ = dir_.File("ensaio.fdt");
        SaveTableFile(table_, path_);
    }
    testing_util::TempDir dir_;
    DataTable table_;
    std::string path_;
};

struct DescriptiveCase {
    const char* name;
    DescriptiveOptions options;
};

// The cases build on one another: o is changed after it is pushed, and each push stores a copy, so
// the first case keeps the defaults.
std::vector<DescriptiveCase> DescriptiveCases() {
    std::vector<DescriptiveCase> cases;
    DescriptiveOptions o;
    o.variables = {3, 4};
    cases.push_back({"defaults", o});
    o.decimals = 4;
    o.alpha = *ParseReal("0.1");
    o.percentiles = true;
    o.percentile = {PercentileMethod::WeightedN1p, 40};
    o.normality = true;
    o.meanTests = true;
    // The values fill m0, t, sign, wilcoxon and alternative, the fields compared in the readback.
    o.meanTest = {*ParseReal("21.3"), true, true, true, Alternative::Greater};
    o.frequencyTable = true;
    // The values fill rule, manualClasses and normalCurve.
    o.frequency = {ClassRule::Manual, 4, true};
    o.decimalSeparator = ',';
    cases.push_back({"every option", o});
    DescriptiveOptions by;
    by.variables = {1, 3}; // the text field is skipped
    by.scope = SampleScope::ByVariable;
    by.groupField = 2;
    by.frequencyTable = true;
    by.frequency.rule = ClassRule::Scott;
    by.percentiles = true;
    by.percentile.points = 100;
    cases.push_back({"by a field", by});
    DescriptiveOptions range;
    range.variables = {3};
    range.scope = SampleScope::SelectedObservations;
    range.firstObservation = *ParseReal("2.5"); // the dialog rounds to whole records
    range.lastObservation = 99;                 // beyond the table: its last record
    range.meanTests = true;
    range.meanTest.wilcoxon = true;
    range.meanTest.alternative = Alternative::Less;
    cases.push_back({"a range of records", range});
    return cases;
}

TEST_F(DescriptiveScript, ReadsBackAndReportsAsTheDialog) {
    for (const auto& c : DescriptiveCases()) {
        SCOPED_TRACE(c.name);
        const DescriptiveOptions& o = c.options;
        const std::string text = script::DescriptiveScript(o, table_, path_);
        json script = json::parse(text);
        // The separator is read from the script, or taken as '.' when the key is missing, and the
        // key is then erased before the reader is given the script.
        const char separator = script.contains("decimal_separator")
                                   ? script["decimal_separator"].get<std::string>()[0]
                                   : '.';
        EXPECT_EQ(separator, o.decimalSeparator);
        script.erase("decimal_separator");
        const DescriptiveOptions back = cli::DescriptiveOptionsFromJson(script, table_, separator);
        EXPECT_EQ(back.variables, o.variables);
        EXPECT_EQ(back.decimals, o.decimals);
        EXPECT_EQ(back.alpha, o.alpha);
        EXPECT_EQ(back.percentiles, o.percentiles);
        EXPECT_EQ(back.normality, o.normality);
        EXPECT_EQ(back.meanTests, o.meanTests);
        EXPECT_EQ(back.frequencyTable, o.frequencyTable);
        // Sub-options are compared only when their switch is on.
        if (o.percentiles) {
            EXPECT_EQ(back.percentile.method, o.percentile.method);
            EXPECT_EQ(back.percentile.points, o.percentile.points);
        }
        if (o.meanTests) {
            EXPECT_EQ(back.meanTest.m0, o.meanTest.m0);
            EXPECT_EQ(back.meanTest.t, o.meanTest.t);
            EXPECT_EQ(back.meanTest.sign, o.meanTest.sign);
            EXPECT_EQ(back.meanTest.wilcoxon, o.meanTest.wilcoxon);
            EXPECT_EQ(back.meanTest.alternative, o.meanTest.alternative);
        }
        if (o.frequencyTable) {
            EXPECT_EQ(back.frequency.rule, o.frequency.rule);
            EXPECT_EQ(back.frequency.manualClasses, o.frequency.manualClasses);
            EXPECT_EQ(back.frequency.normalCurve, o.frequency.normalCurve);
        }
        EXPECT_EQ(back.scope, o.scope);
        if (o.scope == SampleScope::ByVariable) {
            EXPECT_EQ(back.groupField, o.groupField);
        }

        ScriptedPrompter p;
        const CliOutput run = RunScript(dir_, text);
        EXPECT_EQ(run.status, 0) << run.err;
        // The command line output must equal the descriptive report rendered directly from the
        // same options.
        EXPECT_EQ(run.out, RenderDescriptive(RunDescriptive(table_, o, p)));
    }
}

TEST_F(DescriptiveScript, NoVariableNoScript) {
    // Options with no variable selected get no script.
    EXPECT_THROW(script::DescriptiveScript(DescriptiveOptions{}, table_, path_),
                 script::ScriptError);
}

// ---- regression and model selection

class RegressionScript : public ::testing::Test {
protected:
    void SetUp() override {
        // Field indices are x1 0, x2 1, nome 2 (text) and y 3, which is the response passed as {3}
        // below.
        table_.AddField({"x1", FieldType::Numeric, 0});
        table_.AddField({"x2", FieldType::Numeric, 0});
        table_.AddField({"nome", FieldType::Text, 10});
        table_.AddField({"y", FieldType::Numeric, 0});
        for (int r = 0; r < 14; ++r) {
            table_.AppendRecord();
            const double x1 = 1 + r % 5, x2 = 2 + (r * 3) % 7;
            table_.SetNumber(r, 0, x1);
            table_.SetNumber(r, 1, x2);
            table_.SetText(r, 2, "p" + std::to_string(r));
            // y follows 3 + 1.5·x1 − 0.4·x2 + 0.2·x1², plus ((r*5)%3)*0.3, which is 0, 0.3 or 0.6.
            table_.SetNumber(r, 3, 3 + 1.5 * x1 - 0.4 * x2 + 0.2 * x1 * x1 + ((r * 5) % 3) * 0.3);
        }
        path_ = dir_.File("reg.fdt");
        SaveTableFile(table_, path_);
    }
    testing_util::TempDir dir_;
    DataTable table_;
    std::string path_;
};

TEST_F(RegressionScript, TheCommandLineReportIsTheDialogsReport) {
    RegressionOptions o;
    o.terms = {"x1", "x2", "x1^2", "(x2-1)/2"};
    o.responses = {3};
    o.print.type1 = o.print.xtx = o.print.predicted = o.print.standardized = true;
    for (char separator : {'.', ','}) {
        const std::string text =
            script::ScriptText(script::RegressionScriptJson(o, table_, path_, separator));
        const json script = json::parse(text);
        // The terms are written under "model" exactly as typed, including "(x2-1)/2".
        EXPECT_EQ(script.at("model"), json(o.terms));
        EXPECT_EQ(script.at("print"),
                  json::parse(R"(["type1", "xtx", "predicted", "standardized"])"));
        ScriptedPrompter p;
        const CliOutput run = RunScript(dir_, text);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, RenderRegression(*RunRegression(table_, o, p), separator));
    }
    o.responses.clear();
    // With no response there is nothing to write, so the writer throws.
    EXPECT_THROW(script::RegressionScriptJson(o, table_, path_, '.'), script::ScriptError);
}

TEST_F(RegressionScript, ModelSelectionKeepsTheLevelsAsTyped) {
    ModelSelectionOptions o;
    o.terms = {"x1", "x2", "x1*x2", "x1^2"};
    o.responses = {3};
    o.method = SelectionMethod::Stepwise;
    o.alphaStay = "0.10";
    o.alphaEnter = "0.15";
    const std::string text =
        script::ScriptText(script::ModelSelectionScriptJson(o, table_, path_, '.'));
    const json script = json::parse(text);
    // The levels are kept as the typed strings: "0.10" stays "0.10" and is printed that way in the
    // report.
    EXPECT_EQ(script.at("alpha_stay"), "0.10");
    EXPECT_EQ(script.at("method"), "stepwise");
    ScriptedPrompter p;
    const CliOutput run = RunScript(dir_, text);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, RenderModelSelection(*RunModelSelection(table_, o, p), '.'));
    EXPECT_NE(run.out.find("0.10"), std::string::npos);
}

// ---- bootstrap

TEST_F(AnovaScript, BootstrapWithItsSeedRepeatsTheReport) {
    BootstrapOptions o;
    // Class field 1 is the text factor A, and response field 3 is Y.
    o.classField = 1; // A
    o.responseField = 3;
    o.resamples = 299;
    o.alpha = *ParseReal("0.1");
    o.decimals = 3;
    // The seed is the largest 32-bit value, which has to pass through the script unchanged.
    o.seed = 4294967295u;
    for (auto procedure :
         {BootstrapProcedure::Tukey, BootstrapProcedure::ScottKnott, BootstrapProcedure::Control}) {
        o.procedure = procedure;
        // "seco" is a level of A and is set for every procedure.
        o.control = "seco";
        const std::string text = script::ScriptText(script::BootstrapScriptJson(o, table_, path_));
        ScriptedPrompter p;
        const CliOutput run = RunScript(dir_, text);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, RenderBootstrap(*RunBootstrap(table_, o, p)));
    }
    // A bootstrap with no seed gets no script.
    o.seed.reset();
    EXPECT_THROW(script::BootstrapScriptJson(o, table_, path_), script::ScriptError);
}

// ---- experimental plans

TEST(PlanScript, TheSeedDrawsTheSamePlanAndFieldBook) {
    testing_util::TempDir dir;
    PlanOptions split;
    split.design = PlanDesign::RandomizedBlocks;
    split.replicates = 3;
    split.firstPlot = 101;
    split.wholePlotFactors = {{"DOSE", 3}};
    split.subplotFactors = {{"EPOCA", 2}};
    PlanOptions lattice;
    lattice.design = PlanDesign::Lattice;
    lattice.replicates = 3;
    lattice.blocks = 3;
    lattice.blockSize = 3;
    // Each plan is drawn once by RunPlan, and its seed goes into the script; the command line has
    // to print the same field book and write a table with as many records.
    for (const PlanOptions& o : {split, lattice}) {
        ScriptedPrompter p;
        const PlanResult plan = RunPlan(o, p);
        // Both designs use the same path, and the command line rewrites the file for each one
        // before its record count is checked.
        const std::string path = dir.File("plano.fdt");
        const std::string text = script::ScriptText(script::PlanScriptJson(o, plan.seed, path));
        const CliOutput run = RunScript(dir, text);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, RenderFieldBook(plan, path));
        EXPECT_EQ(LoadTableFile(path).RecordCount(), plan.table.RecordCount());
    }
}

} // namespace
} // namespace quenda
