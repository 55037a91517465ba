// SPDX-License-Identifier: GPL-3.0-or-later
//
// The run driver: missing values, incomplete designs, text levels, large
// offsets, balance, transformations, the checks before the run, and the
// independence of the report from the order of the records.
#include "test_tables.h"

#include "anova/option_registry.h"
#include "core/report_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace quenda {
namespace {

using test::MakeOptions;
using test::MakeTable;
using test::Num;
using test::Txt;

// Posted once for each analysis whose transformation fails on some response value.
constexpr const char* kIllegal = "Operação ilegal na variável resposta\rEscolha uma opção de "
                                 "transformação adequada para os seus dados";

// Runs the options and expects exactly one analysis and no prompts; at(0) throws if the run
// produced none.
AnovaTable Table(const DataTable& t, const AnovaOptions& o) {
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_EQ(r.analyses.size(), 1u);
    EXPECT_TRUE(p.log.empty());
    return r.analyses.at(0).table;
}

// Randomized blocks, 3 blocks x 4 treatments.
DataTable Blocks(std::vector<std::optional<double>> y) {
    // Block-major order: record i is block i / 4 + 1 and treatment i % 4 + 1. The rebuilt table in
    // the next test uses the same coding.
    std::vector<std::optional<double>> b, t;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) {
            b.push_back(i);
            t.push_back(j);
        }
    return MakeTable({Num("BLOCO", b), Num("TRAT", t), Num("Y", std::move(y))});
}

const std::vector<std::optional<double>> kBlocksY = {12.1, 14.3, 13.8, 16.0, 11.7, 13.9,
                                                     14.6, 16.8, 12.9, 15.2, 14.1, 17.3};

TEST(MissingValues, AnEmptyResponseLeavesTheRecordOutEntirely) {
    auto y = kBlocksY;
    // Record 5 is block 2, treatment 2.
    y[5] = std::nullopt;
    const auto withGap = Table(Blocks(y), MakeOptions({"BLOCO", "TRAT"}, "Y"));
    // The same analysis on the eleven records that have a response.
    std::vector<std::optional<double>> b, t, yy;
    // Builds the same records without index 5, so both runs should fit the same eleven
    // observations.
    for (int i = 0; i < 12; ++i) {
        if (i == 5) continue;
        b.push_back(i / 4 + 1);
        t.push_back(i % 4 + 1);
        yy.push_back(kBlocksY[static_cast<size_t>(i)]);
    }
    const auto without = Table(MakeTable({Num("BLOCO", b), Num("TRAT", t), Num("Y", yy)}),
                               MakeOptions({"BLOCO", "TRAT"}, "Y"));
    // Rows 0 to 2 are BLOCO, TRAT and the residual.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(withGap.rows[k].gl, without.rows[k].gl);
        EXPECT_NEAR(static_cast<double>(withGap.rows[k].sq),
                    static_cast<double>(without.rows[k].sq), 1e-12);
    }
    // The total has 11 - 1 = 10 degrees of freedom; excluded counts records dropped for an empty
    // value.
    EXPECT_EQ(withGap.total.gl, 10);
    EXPECT_EQ(withGap.n_obsg, 11);
    EXPECT_GT(withGap.rows[2].sq, 0); // the residual stays a sum of squares
    EXPECT_EQ(withGap.excluded, 1);
    EXPECT_EQ(without.excluded, 0);
    // A missing plot makes the blocks design non-orthogonal.
    EXPECT_TRUE(withGap.unbalanced);
    // The flag follows the eleven records that are used, not the exclusion: the table without the
    // gap is just as unbalanced.
    EXPECT_EQ(without.unbalanced, withGap.unbalanced);
}

// Worked number: the level means are 11, 15 and 21, and the grand mean of the six used records is
// 94 / 6. SS = 2 × (21.78 + 0.44 + 28.44) = 304 / 3, and the 99 with no level takes no part.
TEST(MissingValues, AnEmptyFactorCellIsNoLevel) {
    // TRAT 1, 1, 2, 2, (empty), 3, 3: the empty cell would otherwise be a level 0.
    const auto t = MakeTable(
        {Num("TRAT", {1, 1, 2, 2, std::nullopt, 3, 3}), Num("Y", {10, 12, 14, 16, 99, 20, 22})});
    ScriptedPrompter p;
    // The third argument requests a procedure on TRAT; its means test must list exactly three
    // levels.
    const auto r = RunAnova(t, MakeOptions({"TRAT"}, "Y", {{"TRAT", 1}}), p);
    const auto& tab = r.analyses.at(0).table;
    EXPECT_EQ(tab.rows[0].gl, 2);
    EXPECT_NEAR(static_cast<double>(tab.rows[0].sq), 304.0 / 3, 1e-12);
    EXPECT_EQ(tab.n_obsg, 6);
    const auto& test = std::get<MeansTest>(r.analyses[0].procedures.at(0).content);
    ASSERT_EQ(test.means.size(), 3u);
    // The report notes the excluded record, but unequal replication in a one-way design is not
    // flagged as unbalanced.
    const std::string text = RenderAnova(r, '.');
    EXPECT_NE(
        text.find("\r\nObs.: 1 registro(s) com valores ausentes excluído(s) da análise.\r\n\r\n"),
        std::string::npos);
    EXPECT_EQ(text.find("delineamento desbalanceado"), std::string::npos);
}

// 4.75 is the mean (1 + 5 + 9 + 4) / 4. With four cells, each record is its own cell, so
// SQ_Celulas returns the sum of squared centred values: 14.0625 + 0.0625 + 18.0625 + 0.5625 =
// 32.75.
TEST(IncompleteDesigns, CellsAreFullCombinations) {
    // Cells (1,1), (1,2), (2,2), (2,3): sorted on A and then B, the records of
    // (1,2) and (2,2) are neighbours with the same B; they are still two cells.
    const auto t =
        MakeTable({Num("A", {1, 1, 2, 2}), Num("B", {1, 2, 2, 3}), Num("Y", {1, 5, 9, 4})});
    ModelData data(t, {"A", "B"});
    std::vector<long double> centred = {1 - 4.75L, 5 - 4.75L, 9 - 4.75L, 4 - 4.75L};
    std::vector<int> order = {0, 1, 2, 3};
    CellSums sums(data, centred, order);
    const auto ab = sums.SQ_Celulas({0, 1});
    EXPECT_EQ(ab.cells, 4);
    EXPECT_NEAR(static_cast<double>(ab.sq), 32.75, 1e-15); // every record its own cell: the total
    // The cells come out in lexicographic order of the values.
    const Partition& p = data.PartitionOf({0, 1});
    EXPECT_EQ(p.cell, (std::vector<std::int32_t>{0, 1, 2, 3}));
    const Partition& q = data.PartitionOf({1, 0});
    EXPECT_EQ(q.cell,
              (std::vector<std::int32_t>{0, 1, 2, 3})); // B=1 A=1, B=2 A=1, B=2 A=2, B=3 A=2
}

// The two names agree in their first 30 characters, but levels compare whole texts, giving gl 1.
// The means are 10.5 and 20.5 about 15.5, so SS = 4 × 25 = 100.
TEST(TextLevels, WholeTextsAreCompared) {
    const std::string stem = "Cultivar de ciclo tardio muito"; // 30 characters
    // Utf8Length counts characters, not bytes.
    ASSERT_EQ(Utf8Length(stem), 30);
    const auto t =
        MakeTable({Txt("CULT", {stem + " alto", stem + " alto", stem + " baixo", stem + " baixo"}),
                   Num("Y", {10, 11, 20, 21})});
    ScriptedPrompter p;
    const auto r = RunAnova(t, MakeOptions({"CULT"}, "Y", {{"CULT", 1}}), p);
    const auto& tab = r.analyses.at(0).table;
    EXPECT_EQ(tab.rows[0].gl, 1);
    EXPECT_NEAR(static_cast<double>(tab.rows[0].sq), 100, 1e-12);
    // Printing cuts the names to 30 characters.
    const std::string text = RenderAnova(r, '.');
    // Both printed rows start with the same cut name; they are told apart by their mean and letter
    // columns.
    EXPECT_NE(text.find("\r\n" + stem + "        10.500000 a1    \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n" + stem + "        20.500000    a2 \r\n"), std::string::npos);
}

TEST(TextLevels, LetterCaseMakesLevels) {
    // "a" and "A" are two levels, hence 1 degree of freedom.
    const auto t = MakeTable({Txt("V", {"a", "A", "a", "A"}), Num("Y", {1, 2, 1, 2})});
    EXPECT_EQ(Table(t, MakeOptions({"V"}, "Y")).rows[0].gl, 1);
}

TEST(Accuracy, ALargeCommonOffsetCostsNothing) {
    // 1e8 plus binary fractions: every value is exact in a double, so the
    // sums of squares must equal those of the fractions alone.
    const std::vector<double> d = {0.125, 0.375, 0.25, 0.5, 0.625, 0.875};
    std::vector<std::optional<double>> y, small;
    for (double x : d) {
        y.push_back(1e8 + x);
        small.push_back(x);
    }
    const auto trat = std::vector<std::optional<double>>{1, 1, 2, 2, 3, 3};
    const auto big = Table(MakeTable({Num("T", trat), Num("Y", y)}), MakeOptions({"T"}, "Y"));
    const auto ref = Table(MakeTable({Num("T", trat), Num("Y", small)}), MakeOptions({"T"}, "Y"));
    // By hand: level means 0.25, 0.375, 0.75 about 0.458333: SS T = 0.2708333...;
    // within each level 2 * 0.125^2: error 0.09375.
    EXPECT_NEAR(static_cast<double>(ref.rows[0].sq), 0.27083333333333333, 1e-16);
    EXPECT_NEAR(static_cast<double>(ref.rows[1].sq), 0.09375, 1e-17);
    // The offset run must agree with the small values to 1e-14 relative.
    for (size_t k = 0; k < 2; ++k)
        EXPECT_LE(std::fabs(big.rows[k].sq - ref.rows[k].sq), 1e-14L * ref.rows[k].sq) << k;
    EXPECT_LE(std::fabs(big.total.sq - ref.total.sq), 1e-14L * ref.total.sq);
}

// ---- balance

struct BalanceCase {
    // The expected flag is checked against both the table and the note in the rendered report.
    const char* what;
    std::vector<std::string> model;
    std::vector<test::Column> columns;
    bool unbalanced;
};

// "Proportional" means each cell count equals the row total times the column total over n. In the
// factorial case A has 4 and 8 records and B has 6 and 6, so cell (1,1) needs 4 × 6 / 12 = 2
// records, which it has.
TEST(Balance, ProportionalFrequencies) {
    using V = std::vector<std::optional<double>>;
    const V y12 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const BalanceCase cases[] = {
        {"randomized blocks",
         {"B", "T"},
         {Num("B", {1, 1, 1, 2, 2, 2}), Num("T", {1, 2, 3, 1, 2, 3}), Num("Y", {1, 2, 3, 4, 5, 7})},
         false},
        {"blocks with a missing plot",
         {"B", "T"},
         {Num("B", {1, 1, 1, 2, 2}), Num("T", {1, 2, 3, 1, 2}), Num("Y", {1, 2, 3, 4, 5})},
         true},
        {"one-way, unequal replication",
         {"T"},
         {Num("T", {1, 1, 1, 2, 3, 3}), Num("Y", {1, 2, 3, 4, 5, 7})},
         false},
        {"factorial, proportional replication",
         {"A", "B", "A*B"},
         {Num("A", {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}),
          Num("B", {1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2}), Num("Y", y12)},
         false},
        {"factorial with a missing plot",
         {"A", "B", "A*B"},
         {Num("A", {1, 1, 1, 1, 2, 2, 2}), Num("B", {1, 1, 2, 2, 1, 1, 2}),
          Num("Y", {1, 2, 3, 4, 5, 6, 7})},
         true},
        {"nested, unequal numbers within groups",
         {"A", "B(A)"},
         {Num("A", {1, 1, 1, 2, 2, 2, 2, 2}), Num("B", {1, 1, 2, 1, 2, 3, 3, 3}),
          Num("Y", {1, 2, 3, 4, 5, 6, 7, 9})},
         false},
        {"latin square 3x3",
         {"L", "C", "T"},
         {Num("L", {1, 1, 1, 2, 2, 2, 3, 3, 3}), Num("C", {1, 2, 3, 1, 2, 3, 1, 2, 3}),
          Num("T", {1, 2, 3, 2, 3, 1, 3, 1, 2}), Num("Y", {1, 2, 3, 5, 4, 6, 9, 8, 7})},
         false},
        {"split plot with all plots",
         {"R", "A", "erro=R*A", "B", "A*B"},
         {Num("R", {1, 1, 1, 1, 2, 2, 2, 2}), Num("A", {1, 1, 2, 2, 1, 1, 2, 2}),
          Num("B", {1, 2, 1, 2, 1, 2, 1, 2}), Num("Y", {1, 2, 3, 4, 5, 6, 8, 7})},
         false},
        {"split plot with a missing plot",
         {"R", "A", "erro=R*A", "B", "A*B"},
         {Num("R", {1, 1, 1, 1, 2, 2, 2}), Num("A", {1, 1, 2, 2, 1, 1, 2}),
          Num("B", {1, 2, 1, 2, 1, 2, 1}), Num("Y", {1, 2, 3, 4, 5, 6, 8})},
         true},
        // B and C crossed within each level of A: proportional within A, not
        // as if they were crossed across A.
        {"B and C crossed within A, complete",
         {"A", "B(A)", "C(A)", "B*C(A)"},
         {Num("A", {1, 1, 1, 1, 2, 2, 2, 2}), Num("B", {1, 1, 2, 2, 1, 1, 2, 2}),
          Num("C", {1, 2, 1, 2, 1, 2, 1, 2}), Num("Y", {1, 2, 3, 4, 5, 6, 8, 7})},
         false},
        {"B and C crossed within A, a missing record",
         {"A", "B(A)", "C(A)", "B*C(A)"},
         {Num("A", {1, 1, 1, 1, 2, 2, 2}), Num("B", {1, 1, 2, 2, 1, 1, 2}),
          Num("C", {1, 2, 1, 2, 1, 2, 1}), Num("Y", {1, 2, 3, 4, 5, 6, 8})},
         true},
        // C is a main effect too: crossed with A, although it also stands in
        // the nested error line.
        {"split plot with nested error lines, complete",
         {"A", "erro=B(A)", "C", "A*C", "erro=B*C(A)"},
         {Num("A", {1, 1, 1, 1, 2, 2, 2, 2}), Num("B", {1, 1, 2, 2, 1, 1, 2, 2}),
          Num("C", {1, 2, 1, 2, 1, 2, 1, 2}), Num("Y", {1, 2, 3, 4, 5, 6, 8, 7})},
         false},
        // Every pair of A, B, C is balanced, the three together are not.
        {"half replicate of a 2x2x2 factorial",
         {"A", "B", "C", "A*B", "A*C", "B*C", "A*B*C"},
         {Num("A", {1, 2, 2, 1, 1, 2, 2, 1}), Num("B", {1, 2, 1, 2, 1, 2, 1, 2}),
          Num("C", {1, 1, 2, 2, 1, 1, 2, 2}), Num("Y", {1, 2, 3, 4, 5, 6, 8, 7})},
         true},
        {"whole plots nested in A, complete",
         {"A", "erro=R(A)", "B", "A*B"},
         {Num("A", {1, 1, 1, 1, 2, 2, 2, 2}), Num("R", {1, 1, 2, 2, 1, 1, 2, 2}),
          Num("B", {1, 2, 1, 2, 1, 2, 1, 2}), Num("Y", {1, 2, 3, 4, 5, 6, 8, 7})},
         false},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        const auto r = RunAnova(MakeTable(c.columns), MakeOptions(c.model, "Y"), p);
        ASSERT_EQ(r.analyses.size(), 1u) << c.what;
        EXPECT_EQ(r.analyses[0].table.unbalanced, c.unbalanced) << c.what;
        const std::string text = RenderAnova(r, '.');
        // The note appears in the report exactly when the table is flagged unbalanced.
        EXPECT_EQ(text.find("\r\nObs.: delineamento desbalanceado; somas de quadrados sequenciais "
                            "(tipo I) por mínimos quadrados.\r\n") != std::string::npos,
                  c.unbalanced)
            << c.what;
    }
}

// ---- transformations and failures

TEST(Transformations, IllegalValuesSkipOnlyThatAnalysis) {
    // Three transformation options are requested. Two of them fail on some of these values and
    // each posts kIllegal, which drops only its own analysis. The remaining two, untransformed and
    // square root, are still computed.
    const auto t = MakeTable({Num("T", {1, 1, 2, 2}), Num("Y", {0, 1, 4, 9})});
    ScriptedPrompter p;
    const auto r = RunAnova(t, MakeOptions({"T"}, "Y", {}, {4, 5, 1}), p);
    EXPECT_EQ(p.Messages(), (std::vector<std::string>{kIllegal, kIllegal}));
    ASSERT_EQ(r.analyses.size(), 2u);
    EXPECT_EQ(r.analyses[0].transformation, Transformation::None);
    EXPECT_EQ(r.analyses[1].transformation, Transformation::Sqrt);
    // sqrt: 0, 1, 2, 3; level means 0.5 and 2.5, SS = 4.
    EXPECT_NEAR(static_cast<double>(r.analyses[1].table.rows[0].sq), 4, 1e-15);
    const std::string text = RenderAnova(r, '.');
    EXPECT_NE(text.find(" Opção de transformação: Variável sem transformação ( Y )\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(" Opção de transformação: Raiz quadrada - SQRT ( Y )\r\n"),
              std::string::npos);
}

// Transforma returns an empty result for a value outside the domain. SqrtHalf accepts values down
// to -0.5, giving 0, and refuses anything below. SqrtOne maps 3 to 2. Sqrt refuses even the
// smallest negative value.
TEST(Transformations, Values) {
    using T = Transformation;
    EXPECT_EQ(*Transforma(T::None, -3), -3);
    EXPECT_EQ(*Transforma(T::Sqrt, 16), 4);
    EXPECT_FALSE(Transforma(T::Sqrt, -1e-30L));
    EXPECT_EQ(*Transforma(T::SqrtHalf, -0.5L), 0);
    EXPECT_FALSE(Transforma(T::SqrtHalf, -0.51L));
    EXPECT_EQ(*Transforma(T::SqrtOne, 3), 2);
    EXPECT_FALSE(Transforma(T::SqrtOne, -1.01L));
    EXPECT_NEAR(static_cast<double>(*Transforma(T::Log10, 1000)), 3, 1e-18);
    EXPECT_FALSE(Transforma(T::Log10, 0));
    EXPECT_NEAR(static_cast<double>(*Transforma(T::Ln, std::exp(2.0L))), 2, 1e-18);
    EXPECT_FALSE(Transforma(T::Ln, -1));
}

// 61 columns is over the 60 allowed, so the run is abandoned with a single message and renders an
// empty report.
TEST(RunChecks, TooManyFieldsAndUnknownVariables) {
    std::vector<test::Column> cols;
    for (int i = 0; i < 61; ++i)
        cols.push_back(Num("C" + std::to_string(i), {1, 2}));
    ScriptedPrompter p;
    const auto r = RunAnova(MakeTable(cols), MakeOptions({"C0"}, "C1"), p);
    EXPECT_TRUE(r.abandoned);
    EXPECT_EQ(p.Messages(), std::vector<std::string>{
                                "Quenda não suporta arquivos com mais de 60 colunas\rPara fins de "
                                "análise de variância!\rQuebre seu arquivo em dois, ou mais "
                                "arquivos com parte das variáveis!"});
    EXPECT_EQ(RenderAnova(r, '.'), "");

    // Each bad line abandons the whole run with the same generic message. "TRA" is refused because
    // it is not a whole field name.
    for (const char* line : {"A+B", "A * B", "A*(B)", "TRA"}) {
        ScriptedPrompter q;
        const auto t =
            MakeTable({Num("A", {1, 2}), Num("B", {1, 2}), Num("TRAT", {1, 2}), Num("Y", {1, 2})});
        EXPECT_TRUE(RunAnova(t, MakeOptions({"A", line}, "Y"), q).abandoned) << line;
        EXPECT_EQ(q.Messages(),
                  std::vector<std::string>{
                      "Fontes de variação com digitação errada, \rou faltando * ou parenteses!"});
    }
}

// With no response values there is no analysis at all, only the message.
TEST(RunChecks, ResponseWithoutValues) {
    const auto t = MakeTable({Num("T", {1, 2}), Num("Y", {std::nullopt, std::nullopt})});
    ScriptedPrompter p;
    const auto r = RunAnova(t, MakeOptions({"T"}, "Y"), p);
    EXPECT_TRUE(r.analyses.empty());
    EXPECT_EQ(p.Messages(),
              std::vector<std::string>{
                  "A variável em questão não possuí\rdados digitados no arquivo de dados!"});
}

TEST(EdgeCases, EqualResponsesAndASingleLevel) {
    // Equal responses leave the error with a mean square of 0: no F test
    // exists (it used to print F = 1.0E+0009 and Pr>Fc = 0.0000, "highly
    // significant" for constant data). A single level has no degrees of
    // freedom, so no mean square and no test either.
    const auto t =
        MakeTable({Num("T", {1, 1, 2, 2}), Num("S", {5, 5, 5, 5}), Num("Y", {3, 3, 3, 3})});
    ScriptedPrompter p;
    const auto r = RunAnova(t, MakeOptions({"T", "S"}, "Y"), p);
    const auto& tab = r.analyses.at(0).table;
    // The error mean square is 0, so F and its probability are NaN.
    EXPECT_TRUE(std::isnan(tab.rows[0].f) && std::isnan(tab.rows[0].prf));
    EXPECT_EQ(tab.rows[1].gl, 0); // a single level
    // With 0 degrees of freedom the mean square is NaN as well as the test.
    EXPECT_TRUE(std::isnan(tab.rows[1].qm) && std::isnan(tab.rows[1].prf));
    // With a zero error mean square the first coefficient of variation is 0.
    EXPECT_EQ(tab.cv[0], 0);
    const std::string text = RenderAnova(r, '.');
    // NaN values print as ".".
    EXPECT_NE(
        text.find(
            "T                       1  0.000000000E+0000  0.00000000E+0000          .     .\r\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "S                       0  0.000000000E+0000                 .          .     .\r\n"),
        std::string::npos);
    EXPECT_NE(
        text.find("Obs.: sem Fc e Pr>Fc nas FV sem graus de liberdade ou cujo erro tem quadrado "
                  "médio ou graus de liberdade menores ou iguais a zero.\r\n"),
        std::string::npos);
}

// ---- the report does not depend on the order of the records

TEST(RecordOrder, TheReportIsTheSame) {
    // Four blocks by four cultivars whose text names differ only in letter case and accents. The
    // fixed seed makes the data and the shuffles the same on every run.
    std::vector<std::optional<double>> b, y;
    std::vector<std::string> t;
    const char* names[] = {"Tardia", "precoce", "Média", "Precoce"};
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 1.3);
    for (int i = 1; i <= 4; ++i)
        for (int j = 0; j < 4; ++j) {
            b.push_back(i);
            t.push_back(names[j]);
            // A large common offset plus noise, rounded to three decimals.
            y.push_back(std::round((1000.0 + 2 * i + 3 * j + noise(gen)) * 1000) / 1000);
        }
    const DataTable table = MakeTable({Num("BLOCO", b), Txt("CULT", t), Num("Y", y)});
    // Five procedures on CULT and two transformation options, rendered with ',' as the decimal
    // separator.
    const AnovaOptions opts =
        MakeOptions({"BLOCO", "CULT"}, "Y",
                    {{"CULT", 1}, {"CULT", 2}, {"CULT", 3}, {"CULT", 4}, {"CULT", 5}}, {1, 4});
    ScriptedPrompter p;
    const std::string reference = RenderAnova(RunAnova(table, opts, p), ',');
    std::vector<int> order(16);
    std::iota(order.begin(), order.end(), 0);
    // Twenty random record orders must render exactly the same text as the reference.
    for (int trial = 0; trial < 20; ++trial) {
        // The same generator goes on supplying the shuffles, and Permuted reorders the records by
        // order.
        std::shuffle(order.begin(), order.end(), gen);
        ScriptedPrompter q;
        EXPECT_EQ(RenderAnova(RunAnova(test::Permuted(table, order), opts, q), ','), reference)
            << trial;
    }
}

} // namespace
} // namespace quenda
