// SPDX-License-Identifier: GPL-3.0-or-later
//
// The analysis-of-variance table against independent results.
//
// Reference sums of squares, F values and probabilities come from R 4.2.2
// (`anova(lm(...))`), called as noted beside each design; the data were
// generated in R with set.seed(20240611) and rounded as shown, and are copied
// here. Sums of squares and F are compared to a relative error of 1e-12 (the
// data have two decimals; long double sums lose nothing near that). The
// probabilities are compared to 2e-5 absolute, because the F distribution
// function stops its series at 5e-6.
#include "test_tables.h"

#include "core/report_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace quenda {
namespace {

using test::MakeOptions;
using test::MakeTable;
using test::Num;
using test::Txt;

void ExpectRel(long double actual, long double expected, long double rel, const std::string& what) {
    EXPECT_LE(std::fabs(actual - expected), rel * std::fabs(expected))
        << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

struct RowRef {
    int gl;
    long double sq, f, p; // f, p < 0: not tested (error rows)
};

void ExpectRows(const AnovaTable& t, const std::vector<RowRef>& ref) {
    ASSERT_EQ(t.rows.size(), ref.size());
    for (size_t i = 0; i < ref.size(); ++i) {
        const std::string what = "row " + std::to_string(i + 1);
        EXPECT_EQ(t.rows[i].gl, ref[i].gl) << what;
        ExpectRel(t.rows[i].sq, ref[i].sq, 1e-12L, what + " SQ");
        if (ref[i].f >= 0) {
            ExpectRel(t.rows[i].f, ref[i].f, 1e-12L, what + " F");
            EXPECT_NEAR(static_cast<double>(t.rows[i].prf), static_cast<double>(ref[i].p), 2e-5)
                << what << " Pr>F";
        }
    }
}

AnovaTable OnlyTable(const AnovaResult& r) {
    EXPECT_EQ(r.analyses.size(), 1u);
    return r.analyses.at(0).table;
}

// ---- the completely randomized example: TRAT 1, 2, 3 with 10, 12 / 14, 16 / 20, 22
DataTable CrdExample() {
    return MakeTable({Num("TRAT", {1, 1, 2, 2, 3, 3}), Num("Y", {10, 12, 14, 16, 20, 22})});
}

TEST(AnovaTable, CompletelyRandomizedExample) {
    ScriptedPrompter prompter;
    const auto r = RunAnova(CrdExample(), MakeOptions({"TRAT"}, "Y"), prompter);
    const auto t = OnlyTable(r);
    // Worked by hand: SS TRAT = 2(11^2 + 15^2 + 21^2) - 6 (15.6667)^2 = 101.3333,
    // error 4 * 1 + ... = 6, F = 50.6667 / 2 = 25.3333; R: pf(25.3333, 2, 3, lower=FALSE) =
    // 0.013217.
    ExpectRows(t, {{2, 304.0L / 3, 76.0L / 3, 0.013217L}, {3, 6, -1, -1}});
    EXPECT_EQ(t.total.gl, 5);
    ExpectRel(t.total.sq, 322.0L / 3, 1e-15L, "total");
    ExpectRel(t.med, 47.0L / 3, 1e-15L, "mean");
    ASSERT_EQ(t.cv.size(), 1u);
    ExpectRel(t.cv[0], std::sqrt(2.0L) / (47.0L / 3) * 100, 1e-15L, "CV");
    EXPECT_TRUE(prompter.log.empty());

    const std::string text = RenderAnova(r, '.');
    EXPECT_NE(
        text.find(
            "TRAT                    2         101.333333         50.666667     25.333 0.0132\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("erro                    3           6.000000          2.000000\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Total corrigido         5         107.333333\r\n"), std::string::npos);
    EXPECT_NE(text.find("CV  (%) =               9.03\r\n"), std::string::npos);
    EXPECT_NE(
        text.find("Média geral:         15.6666667      Número de observações:            6\r\n"),
        std::string::npos);
    EXPECT_EQ(text.find("Obs.:"), std::string::npos);
}

// ---- randomized blocks, 4 blocks x 5 treatments
// R: d <- expand.grid(trat=1:5, bloco=1:4); d$y <- <the values below>;
//    anova(lm(y ~ factor(bloco) + factor(trat), data=d))
const std::vector<std::optional<double>> kRcbY = {51.7, 58.5, 54.9, 61,   61.3, 58.3, 58.2,
                                                  62.1, 62.8, 63.2, 62.6, 65.8, 63.1, 62.2,
                                                  68.7, 64.8, 64.7, 67.9, 68.2, 72.2};

DataTable RcbTable() {
    std::vector<std::optional<double>> trat, bloco;
    for (int b = 1; b <= 4; ++b)
        for (int t = 1; t <= 5; ++t) {
            trat.push_back(t);
            bloco.push_back(b);
        }
    return MakeTable({Num("BLOCO", bloco), Num("TRAT", trat), Num("Y", kRcbY)});
}

TEST(AnovaTable, RandomizedBlocksAgainstR) {
    ScriptedPrompter prompter;
    const auto t = OnlyTable(RunAnova(RcbTable(), MakeOptions({"BLOCO", "TRAT"}, "Y"), prompter));
    ExpectRows(t, {{3, 285.862L, 21.0161740920453L, 4.55253834755013e-05L},
                   {4, 106.108L, 5.85068372298192L, 0.00753175089201595L},
                   {12, 54.408L, -1, -1}});
    EXPECT_FALSE(t.unbalanced);
}

// ---- 2 x 3 factorial, 3 replicates
// R: d <- expand.grid(rep=1:3, B=1:3, A=1:2); d$y <- <the values below>;
//    anova(lm(y ~ factor(A)*factor(B), data=d))
const std::vector<std::optional<double>> kFatY = {22.88, 23.16, 21.32, 25.55, 27.02, 24.38,
                                                  27.39, 28.13, 29.09, 26.35, 24.57, 24.95,
                                                  29.1,  30.29, 27.32, 37.35, 35.3,  36.43};

DataTable FactorialTable() {
    std::vector<std::optional<double>> a, b;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            for (int r = 1; r <= 3; ++r) {
                a.push_back(i);
                b.push_back(j);
            }
    return MakeTable({Num("A", a), Num("B", b), Num("Y", kFatY)});
}

const std::vector<RowRef> kFatRef = {
    {1, 101.483755555555L, 79.838269937631L, 1.19152558356673e-06L},
    {2, 214.7443L, 84.4707278377276L, 8.50861742681774e-08L},
    {2, 26.2593444444445L, 10.3292424421222L, 0.00246099810718629L},
    {12, 15.2534L, -1, -1}};

TEST(AnovaTable, FactorialAgainstR) {
    ScriptedPrompter prompter;
    const auto t =
        OnlyTable(RunAnova(FactorialTable(), MakeOptions({"A", "B", "A*B"}, "Y"), prompter));
    ExpectRows(t, kFatRef);
    EXPECT_FALSE(t.unbalanced);
}

// ---- nested: A with 3 levels, B(A) with 2 levels in each (labels reused), 3 replicates
// R: d <- expand.grid(rep=1:3, B=1:2, A=1:3); d$y <- <the values below>;
//    anova(lm(y ~ factor(A)/factor(B), data=d))
const std::vector<std::optional<double>> kNestY = {11.11, 10.51, 11.15, 13.18, 12.08, 12.53,
                                                   13.46, 13.74, 13.82, 14.65, 14.56, 14.76,
                                                   15.86, 15.68, 15.24, 17.73, 16.29, 16.77};

TEST(AnovaTable, NestedAgainstR) {
    std::vector<std::optional<double>> a, b;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int r = 1; r <= 3; ++r) {
                a.push_back(i);
                b.push_back(j);
            }
    ScriptedPrompter prompter;
    const auto t = OnlyTable(RunAnova(MakeTable({Num("A", a), Num("B", b), Num("Y", kNestY)}),
                                      MakeOptions({"A", "B(A)"}, "Y"), prompter));
    ExpectRows(t, {{2, 60.8900777777777L, 163.176125535969L, 1.99009154704139e-09L},
                   {3, 8.33049999999998L, 14.8829799904716L, 0.000239678154828691L},
                   {12, 2.23893333333334L, -1, -1}});
    EXPECT_FALSE(t.unbalanced);
}

// ---- large F with few error df: Pr>Fc from the F series at every F (a normal
// approximation used from F = 100 on printed 0.0030 for 0.002862)
TEST(AnovaTable, LargeFWithFewErrorDf) {
    struct Case {
        std::vector<std::optional<double>> trat, y;
        RowRef treatment, error;
    };
    // R: a <- anova(lm(y ~ factor(trat))); a$Df, a$`Sum Sq`, a$`F value`, a$`Pr(>F)`
    // (the error sums of squares are the exact within-group sums)
    const Case cases[] = {
        // trat = c(1, 1, 2, 2, 3), y = c(10, 11, 20, 21, 30)
        {{1, 1, 2, 2, 3},
         {10, 11, 20, 21, 30},
         {2, 268.2L, 268.2L, 0.00371471025260029L},
         {2, 1, -1, -1}},
        // trat = c(1, 1, 2, 2, 3), y = c(10, 10.2, 20, 20.3, 30)
        {{1, 1, 2, 2, 3},
         {10, 10.2, 20, 20.3, 30},
         {2, 278.015L, 4277.15384615392L, 0.000233745684695048L},
         {2, 0.065L, -1, -1}},
        // trat = c(1, 1, 2, 3, 4), y = c(10, 11, 20, 30, 40)
        {{1, 1, 2, 3, 4},
         {10, 11, 20, 30, 40},
         {3, 656.3L, 437.533333333333L, 0.035125574541328L},
         {1, 0.5L, -1, -1}},
        // trat = c(1, 1, 2, 2, 3, 4), y = c(10, 12, 20, 22, 30, 41)
        {{1, 1, 2, 2, 3, 4},
         {10, 12, 20, 22, 30, 41},
         {3, 667.5L, 111.25L, 0.00892190005891557L},
         {2, 4, -1, -1}},
        // trat = c(1, 1, 2, 2, 3, 3, 4), y = c(10, 12, 20, 21, 30, 33, 41)
        {{1, 1, 2, 2, 3, 3, 4},
         {10, 12, 20, 21, 30, 33, 41},
         {3, 763.857142857143L, 109.122448979592L, 0.00146503633595655L},
         {3, 7, -1, -1}},
        // trat = c(1, 1, 2, 2, 3, 3, 4, 4, 5), y = c(10, 12, 20, 21, 30, 33, 41, 40, 55)
        {{1, 1, 2, 2, 3, 3, 4, 4, 5},
         {10, 12, 20, 21, 30, 33, 41, 40, 55},
         {4, 1745.38888888889L, 232.718518518518L, 5.47639088132572e-05L},
         {4, 7.5L, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.treatment.f));
        ScriptedPrompter prompter;
        const auto t = OnlyTable(RunAnova(MakeTable({Num("TRAT", c.trat), Num("Y", c.y)}),
                                          MakeOptions({"TRAT"}, "Y"), prompter));
        ExpectRows(t, {c.treatment, c.error});
    }
}

// ---- a split plot: BLOCO, A, erro=BLOCO*A, B, A*B; each line tested against the right error
TEST(AnovaTable, SplitPlotErrors) {
    // The factorial's data as a split plot with the replicate as block.
    std::vector<std::optional<double>> a, b, bl;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            for (int r = 1; r <= 3; ++r) {
                a.push_back(i);
                b.push_back(j);
                bl.push_back(r);
            }
    ScriptedPrompter prompter;
    const auto r = RunAnova(
        MakeTable({Num("BLOCO", bl), Num("A", a), Num("B", b), Num("Y", kFatY)}),
        MakeOptions({"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"}, "Y", {{"A", 1}}), prompter);
    EXPECT_TRUE(prompter.log.empty());
    const auto t = OnlyTable(r);
    // R: d <- expand.grid(bloco = 1:3, B = 1:3, A = 1:2); d$y <- kFatY;
    //    summary(aov(y ~ factor(A)*factor(B) + Error(factor(bloco)/factor(A)), data = d))
    //   bloco stratum: Df 2, SS 2.8411 (the table tests it against erro 1:
    //     F = 1.4206 / 1.1107 = 1.27896182106472, pf(F, 2, 2, lower.tail = FALSE));
    //   bloco:A stratum: A 1 101.483755555555, Residuals 2 2.22141111111108;
    //   within: B 2 214.744299999999, A:B 2 26.2593444444445, Residuals 8 10.1908888888889.
    ExpectRows(t, {{2, 2.8411L, 1.27896182106472L, 0.438796293451201L},
                   {1, 101.483755555555L, 91.3687295863003L, 0.010768200985574L},
                   {2, 2.22141111111108L, -1, -1},
                   {2, 214.744299999999L, 84.2887415774432L, 4.2132638656739e-06L},
                   {2, 26.2593444444445L, 10.3069888135371L, 0.00611008166614704L},
                   {8, 10.1908888888889L, -1, -1}});
    EXPECT_EQ(t.ErrorRowOf(0), 2);
    EXPECT_EQ(t.ErrorRowOf(1), 2);
    EXPECT_EQ(t.ErrorRowOf(3), 5);
    EXPECT_EQ(t.ErrorRowOf(4), 5);
    // R: sqrt(c(2.22141111111108 / 2, 10.1908888888889 / 8)) / mean(d$y) * 100
    ASSERT_EQ(t.cv.size(), 2u);
    ExpectRel(t.cv[0], 3.7896446024499L, 1e-12L, "CV 1");
    ExpectRel(t.cv[1], 4.05844860812264L, 1e-12L, "CV 2");
    // Tukey on A against erro 1 (2 df), nine observations per mean. R:
    // tapply(d$y, d$A, mean); qtukey(0.95, 2, 2) * sqrt(2.22141111111108 / 2 / 9)
    // (the studentized range quantile is good to 1e-3 relative, tests/core/distributions).
    ASSERT_EQ(r.analyses.at(0).procedures.size(), 1u);
    const auto& tukey = std::get<MeansTest>(r.analyses.at(0).procedures.at(0).content);
    EXPECT_EQ(tukey.error.gl, 2);
    ASSERT_EQ(tukey.means.size(), 2u);
    ExpectRel(tukey.means[0].mean, 25.4355555555556L, 1e-13L, "mean of A = 1");
    ExpectRel(tukey.means[1].mean, 30.1844444444444L, 1e-13L, "mean of A = 2");
    ExpectRel(tukey.dms, 2.13577695742242L, 1e-3L, "Tukey DMS");
    const std::string text = RenderAnova(r, '.');
    for (const char* label :
         {"\r\nBLOCO    ", "\r\nA        ", "\r\nerro 1   ", "\r\nB        ", "\r\nA*B      ",
          "\r\nerro 2   ", "\r\nCV 1 (%) = ", "\r\nCV 2 (%) = "})
        EXPECT_NE(text.find(label), std::string::npos) << label;
}

// ---- NIST StRD one-way sets: log relative error of the certified values

// The log relative error (LRE): the number of correct significant digits.
double Lre(long double x, long double certified) {
    if (x == certified) return 20;
    return -std::log10(static_cast<double>(std::fabs(x - certified) / std::fabs(certified)));
}

struct NistSet {
    const char* name;
    double minLre;          // against the certified values: what double input allows
    long double exactSq[2]; // between, within of the values as the table holds them
};

TEST(AnovaTable, NistOneWaySets) {
    // The data table keeps numbers as doubles, so the response carries at most
    // about 16 significant digits: SmLs07-09 (values near 1e12 with 13 leading
    // constant digits) lose about eleven digits in the input itself, SmLs04-06
    // about five. `minLre` is what that input allows against the certified
    // values. `exactSq` are the sums of squares of the double values exactly
    // as stored, computed in exact rational arithmetic (Python 3
    // fractions.Fraction on float(text)) and printed to 17 digits: against
    // them the computation itself must keep 13 digits on every set.
    const NistSet sets[] = {
        {"SiRstv", 12, {0.051146261599999521L, 0.21663656000001649L}},
        {"SmLs01", 13, {1.680000000000001L, 1.8000000000000009L}},
        {"SmLs02", 13, {16.080000000000009L, 18.000000000000011L}},
        {"SmLs03", 13, {160.0800000000001L, 180.00000000000009L}},
        {"SmLs04", 9, {1.6800000001490116L, 1.8000000000931322L}},
        {"SmLs05", 9, {16.080000001825393L, 18.000000000931323L}},
        {"SmLs06", 9, {160.0800000185892L, 180.00000000931323L}},
        {"SmLs07", 3.5, {1.6801562694014696L, 1.8000978373345875L}},
        {"SmLs08", 3.5, {16.081914284204238L, 18.00097824625708L}},
        {"SmLs09", 3.5, {160.09949443572512L, 180.00978232919425L}},
        {"AtmWtAg", 9, {3.6383418747907132e-09L, 1.049517291679747e-08L}},
    };
    for (const auto& set : sets) {
        const std::string path =
            std::string(QUENDA_TEST_DATA_DIR) + "/anova/nist/" + set.name + ".dat";
        std::ifstream f(path, std::ios::binary);
        ASSERT_TRUE(f) << path;
        std::vector<std::optional<double>> group, y;
        long double certSq[2] = {0, 0}, certF = 0;
        int certGl[2] = {0, 0};
        std::string line;
        int lineNo = 0;
        while (std::getline(f, line)) {
            ++lineNo;
            std::istringstream in(line);
            std::vector<std::string> tok;
            for (std::string w; in >> w;)
                tok.push_back(w);
            // "Between Treatment df SS MS F" and "Within Treatment df SS MS".
            if (tok.size() >= 5 && (tok[0] == "Between" || tok[0] == "Within")) {
                const int which = tok[0] == "Between" ? 0 : 1;
                certGl[which] = std::stoi(tok[2]);
                certSq[which] = std::strtold(tok[3].c_str(), nullptr);
                if (which == 0) certF = std::strtold(tok[5].c_str(), nullptr);
            }
            if (lineNo >= 61 && tok.size() == 2) {
                group.push_back(std::stod(tok[0]));
                y.push_back(std::stod(tok[1]));
            }
        }
        ScriptedPrompter prompter;
        const auto t = OnlyTable(
            RunAnova(MakeTable({Num("G", group), Num("Y", y)}), MakeOptions({"G"}, "Y"), prompter));
        EXPECT_EQ(t.rows[0].gl, certGl[0]) << set.name;
        EXPECT_EQ(t.rows[1].gl, certGl[1]) << set.name;
        EXPECT_GE(Lre(t.rows[0].sq, certSq[0]), set.minLre) << set.name << " SS between";
        EXPECT_GE(Lre(t.rows[1].sq, certSq[1]), set.minLre) << set.name << " SS within";
        EXPECT_GE(Lre(t.rows[0].f, certF), set.minLre) << set.name << " F";
        EXPECT_GE(Lre(t.rows[0].sq, set.exactSq[0]), 13)
            << set.name << " SS between, exact on the input";
        EXPECT_GE(Lre(t.rows[1].sq, set.exactSq[1]), 13)
            << set.name << " SS within, exact on the input";
    }
}

} // namespace
} // namespace quenda
