// SPDX-License-Identifier: GPL-3.0-or-later
//
// Unbalanced designs and lost plots: the table by least squares against R 4.2.2.
//
// Sequential sums of squares are R's anova(lm(...)) (one error line) or
// summary(aov(... + Error(...))) (error strata); type III ones are
// car::Anova(..., type = 3) with options(contrasts = c("contr.sum",
// "contr.poly")). The R calls are beside each case; the values were printed
// with options(digits = 15) and are compared to a relative 1e-10 (R prints
// 12 to 15 significant digits).
#include "test_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenda {
namespace {

using test::MakeOptions;
using test::MakeTable;
using test::Num;

struct Row {
    int gl;
    long double sq;
};

struct Case {
    const char* what;
    std::vector<test::Column> columns;
    std::vector<std::string> model;
    SumsOfSquares kind;
    std::vector<Row> rows; // every line and the residual
    std::vector<std::string> aliased;
    size_t otherStrata; // lines with a part in another stratum
};

// 2 x 3 factorial, unequal replication, cell (A2, B3) empty.
// R: A <- factor(c(1,1,1,1,1,1,1,2,2,2,2,2)); B <- factor(c(1,1,1,2,2,3,3,1,1,2,2,2))
//    y <- <Y below>; m <- lm(y ~ A*B)
const std::vector<std::optional<double>> kEmptyA = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
const std::vector<std::optional<double>> kEmptyB = {1, 1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 2};
const std::vector<std::optional<double>> kEmptyY = {10.2, 11.5, 10.9, 13.1, 12.4, 15.0,
                                                    14.2, 12.8, 13.6, 16.9, 17.4, 16.1};

// The same with the cell filled: y2 <- c(y, 19.3, 18.2).
std::vector<std::optional<double>> With(std::vector<std::optional<double>> v,
                                        std::vector<std::optional<double>> more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// The split plot with missing subplots of the reproducer (its 16 complete
// records): B blocks, T whole-plot treatments, N subplots.
// R: d <- read.csv("data.csv"); d <- d[complete.cases(d),]; factors B, T, N;
//    summary(aov(Y ~ B + T + N + T:N + Error(B:T), data = d))
const std::vector<std::optional<double>> kSpB = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
const std::vector<std::optional<double>> kSpT = {1, 2, 4, 1, 2, 3, 4, 5, 2, 2, 4, 5, 1, 3, 4, 5};
const std::vector<std::optional<double>> kSpN = {2, 1, 2, 2, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1};
const std::vector<std::optional<double>> kSpY = {26.203, 26.587, 34.12,  25.916, 29.419, 32.93,
                                                 34.915, 38.258, 31.557, 30.532, 35.312, 39.461,
                                                 28.878, 36.118, 35.066, 39.623};

// A split plot with two subplots lost: 3 blocks x A (2) whole plots, B (3)
// subplots, records (A, B, bl) = (1,2,2) and (2,3,1) missing.
// R: d <- expand.grid(bl=1:3, B=1:3, A=1:2); d$y <- <18 values>; d <- d[-c(5, 16),]
//    summary(aov(y ~ bl + A*B + Error(bl:A), d))
const std::vector<std::optional<double>> kLostA = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
const std::vector<std::optional<double>> kLostB = {1, 1, 1, 2, 2, 3, 3, 3, 1, 1, 1, 2, 2, 2, 3, 3};
const std::vector<std::optional<double>> kLostBl = {1, 2, 3, 1, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};
const std::vector<std::optional<double>> kLostY = {22.88, 23.16, 21.32, 25.55, 24.38, 27.39,
                                                   28.13, 29.09, 26.35, 24.57, 24.95, 29.1,
                                                   30.29, 27.32, 35.3,  36.43};

// Nested: T with 2, 2 and 3 replicates R(T), one to three samples each.
// R: T <- factor(c(1,1,1,1,1,2,2,2,2,3,3,3,3,3,3)); R <- factor(c(1,1,2,2,2,1,2,2,2,1,1,2,3,3,3))
//    summary(aov(z ~ T + Error(T:R))); anova(lm(z ~ T/R))
const std::vector<std::optional<double>> kNestT = {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
const std::vector<std::optional<double>> kNestR = {1, 1, 2, 2, 2, 1, 2, 2, 2, 1, 1, 2, 3, 3, 3};
const std::vector<std::optional<double>> kNestZ = {5.1, 5.5, 6.2, 6.0,  6.4, 7.3, 8.1, 8.4,
                                                   7.9, 9.0, 9.6, 10.2, 8.7, 9.1, 9.3};

// The randomized blocks with two lost plots of the golden report "missing".
const std::vector<std::optional<double>> kRcbBl = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
const std::vector<std::optional<double>> kRcbT = {1, 2, 3, 4, 1, 3, 4, 1, 2, 4};
const std::vector<std::optional<double>> kRcbY = {12.1, 14.3, 13.8, 16,   11.7,
                                                  14.6, 16.8, 12.9, 15.2, 17.3};

std::vector<Case> Cases() {
    const auto S = SumsOfSquares::Sequential;
    const auto P = SumsOfSquares::TypeIII;
    return {
        // R: anova(lm(Y ~ BLOCO + TRAT))
        {"blocks with lost plots, sequential",
         {Num("BLOCO", kRcbBl), Num("TRAT", kRcbT), Num("Y", kRcbY)},
         {"BLOCO", "TRAT"},
         S,
         {{2, 2.05766666666666L}, {3, 29.99857142857143L}, {4, 0.50476190476191L}},
         {},
         0},
        // R: car::Anova(lm(Y ~ BLOCO + TRAT), type = 3)
        {"blocks with lost plots, type III",
         {Num("BLOCO", kRcbBl), Num("TRAT", kRcbT), Num("Y", kRcbY)},
         {"BLOCO", "TRAT"},
         P,
         {{2, 1.8269047619L}, {3, 29.9985714286L}, {4, 0.5047619048L}},
         {},
         0},
        // R: anova(m)
        {"empty cell, sequential",
         {Num("A", kEmptyA), Num("B", kEmptyB), Num("Y", kEmptyY)},
         {"A", "B", "A*B"},
         S,
         {{1, 24.336214285714L}, {2, 30.726452380952L}, {1, 1.768166666667L}, {7, 2.591666666667L}},
         {},
         0},
        // With an empty cell the interaction column aliased in the model's
        // order is left out first (R's lm does it), then each line is fitted
        // after the others:
        // R: X <- model.matrix(m)[, !is.na(coef(m))]; a <- attr(model.matrix(m),
        // "assign")[!is.na(coef(m))]
        //    rss <- function(Z) sum(lm.fit(Z, y)$residuals^2)
        //    for (k in 1:3) print(rss(X[, a != k]) - rss(X))
        //    # 19.683, 28.7674371069182, 1.76816666666668
        {"empty cell, type III",
         {Num("A", kEmptyA), Num("B", kEmptyB), Num("Y", kEmptyY)},
         {"A", "B", "A*B"},
         P,
         {{1, 19.683L}, {2, 28.7674371069182L}, {1, 1.76816666666668L}, {7, 2.591666666667L}},
         {},
         0},
        // R: car::Anova(lm(y2 ~ A2*B2), type = 3)
        {"unequal replication, type III",
         {Num("A", With(kEmptyA, {2, 2})), Num("B", With(kEmptyB, {3, 3})),
          Num("Y", With(kEmptyY, {19.3, 18.2}))},
         {"A", "B", "A*B"},
         P,
         {{1, 41.6066666667L}, {2, 48.2472745098L}, {2, 2.4164509804L}, {8, 3.1966666667L}},
         {},
         0},
        // R: anova(lm(y2 ~ A2*B2))
        {"unequal replication, sequential",
         {Num("A", With(kEmptyA, {2, 2})), Num("B", With(kEmptyB, {3, 3})),
          Num("Y", With(kEmptyY, {19.3, 18.2}))},
         {"A", "B", "A*B"},
         S,
         {{1, 52.07142857143L}, {2, 46.49545378151L}, {2, 2.41645098039L}, {8, 3.19666666667L}},
         {},
         0},
        // Error: B:T stratum: B 3 71.3322719875, T 4 233.4792241940, N 1 1.7713732685,
        // T:N 2 1.3486298606, Residuals 4 3.9545391269; Within: N 1 0.5253125.
        // N and T*N are the subplot stratum's lines; T*N has nothing left there.
        {"split plot of the reproducer",
         {Num("B", kSpB), Num("T", kSpT), Num("N", kSpN), Num("Y", kSpY)},
         {"B", "T", "erro=B*T", "N", "T*N"},
         S,
         {{3, 71.3322719875L},
          {4, 233.4792241940L},
          {4, 3.9545391269L},
          {1, 0.5253125L},
          {0, 0},
          {0, 0}},
         {"T*N"},
         2},
        // Error: bl:A stratum: bl 2 10.3653404167, A 1 59.1397356410, B 2 3.6411676923,
        // no residual left; Within: B 2 161.3988757576, A:B 2 17.8242492424, Residuals
        // 6 8.9505750000
        {"split plot with two lost subplots",
         {Num("BLOCO", kLostBl), Num("A", kLostA), Num("B", kLostB), Num("Y", kLostY)},
         {"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"},
         S,
         {{2, 10.3653404167L},
          {1, 59.1397356410L},
          {0, 0},
          {2, 161.3988757576L},
          {2, 17.8242492424L},
          {6, 8.9505750000L}},
         {},
         1},
        // Error: T:R: T 2 33.0695, Residuals 4 2.5145; Within: Residuals 8 0.653333333333
        {"nested, unequal samples, with its error line",
         {Num("T", kNestT), Num("R", kNestR), Num("Y", kNestZ)},
         {"T", "erro=R(T)"},
         S,
         {{2, 33.0695L}, {4, 2.5145L}, {8, 0.653333333333L}},
         {},
         0},
        // R: anova(lm(z ~ T/R))
        {"nested, unequal samples, one error",
         {Num("T", kNestT), Num("R", kNestR), Num("Y", kNestZ)},
         {"T", "R(T)"},
         S,
         {{2, 33.0695L}, {4, 2.5145L}, {8, 0.65333333333L}},
         {},
         0},
    };
}

TEST(LeastSquares, AgainstR) {
    for (const auto& c : Cases()) {
        AnovaOptions o = MakeOptions(c.model, "Y");
        o.sumsOfSquares = c.kind;
        o.alwaysLeastSquares = true; // the nested designs pass the balance test
        ScriptedPrompter p;
        const auto r = RunAnova(MakeTable(c.columns), o, p);
        ASSERT_EQ(r.analyses.size(), 1u) << c.what;
        const AnovaTable& t = r.analyses[0].table;
        ASSERT_EQ(t.rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].gl, c.rows[i].gl) << c.what << " row " << i + 1;
            EXPECT_NEAR(static_cast<double>(t.rows[i].sq), static_cast<double>(c.rows[i].sq),
                        1e-10 * std::fabs(static_cast<double>(c.rows[i].sq)) + 1e-12)
                << c.what << " row " << i + 1;
        }
        EXPECT_EQ(t.aliasedLines, c.aliased) << c.what;
        EXPECT_EQ(t.otherStrata.size(), c.otherStrata) << c.what;
    }
}

// Forced on balanced designs, least squares gives the classical sums.
TEST(LeastSquares, BalancedDesignsGiveTheClassicalSums) {
    std::vector<std::optional<double>> a, b, bl;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            for (int k = 1; k <= 3; ++k) {
                a.push_back(i);
                b.push_back(j);
                bl.push_back(k);
            }
    const std::vector<std::optional<double>> y = {22.88, 23.16, 21.32, 25.55, 27.02, 24.38,
                                                  27.39, 28.13, 29.09, 26.35, 24.57, 24.95,
                                                  29.1,  30.29, 27.32, 37.35, 35.3,  36.43};
    const DataTable table = MakeTable({Num("BL", bl), Num("A", a), Num("B", b), Num("Y", y)});
    const std::vector<std::vector<std::string>> models = {
        {"A"},
        {"BL", "A"},
        {"A", "B", "A*B"},
        {"A", "B(A)"},
        {"BL", "A", "erro=BL*A", "B", "A*B"},
        {"A", "erro=BL(A)", "B", "A*B"},
        {"BL", "A", "B", "A*B", "BL*A*B"}, // the last line leaves no residual
    };
    for (const auto kind : {SumsOfSquares::Sequential, SumsOfSquares::TypeIII}) {
        for (const auto& model : models) {
            AnovaOptions o = MakeOptions(model, "Y");
            ScriptedPrompter p;
            const auto classical = RunAnova(table, o, p);
            o.alwaysLeastSquares = true;
            o.sumsOfSquares = kind;
            const auto fitted = RunAnova(table, o, p);
            const AnovaTable& c = classical.analyses.at(0).table;
            const AnovaTable& f = fitted.analyses.at(0).table;
            ASSERT_FALSE(c.unbalanced) << model.back();
            ASSERT_EQ(c.rows.size(), f.rows.size());
            for (size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(c.rows[i].gl, f.rows[i].gl) << model.back() << " row " << i + 1;
                EXPECT_NEAR(static_cast<double>(c.rows[i].sq), static_cast<double>(f.rows[i].sq),
                            1e-12 * static_cast<double>(c.total.sq))
                    << model.back() << " row " << i + 1;
            }
        }
    }
}

TEST(LeastSquares, NotesOfTheReport) {
    AnovaOptions o = MakeOptions({"B", "T", "erro=B*T", "N", "T*N"}, "Y");
    ScriptedPrompter p;
    const auto table = MakeTable({Num("B", kSpB), Num("T", kSpT), Num("N", kSpN), Num("Y", kSpY)});
    std::string text = RenderAnova(RunAnova(table, o, p), '.');
    for (const char* expected :
         // No degrees of freedom: no mean square (the placeholder), for the
         // aliased line and for the subplot error the lost plots left empty.
         {"\r\nT*N                     0  0.000000000E+0000                 .\r\n",
          "\r\nerro 2                  0  0.000000000E+0000                 .\r\n",
          "\r\nCV 2 (%) =                  .\r\n",
          "\r\nObs.: delineamento desbalanceado; somas de quadrados sequenciais (tipo I) por "
          "mínimos quadrados.\r\n",
          "\r\nObs.: FV sem graus de liberdade, confundida(s) com as anteriores (sem teste): "
          "T*N.\r\n",
          "\r\nObs.: parte estimável em outro estrato de erro, fora da linha da FV: N (erro 1: 1 "
          "GL, SQ 1.771373); T*N (erro 1: 2 GL, SQ 1.348630).\r\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    o.sumsOfSquares = SumsOfSquares::TypeIII;
    text = RenderAnova(RunAnova(table, o, p), '.');
    EXPECT_NE(text.find("\r\nObs.: delineamento desbalanceado; somas de quadrados parciais (tipo "
                        "III) por mínimos quadrados.\r\n"),
              std::string::npos);
}

// A model far too large for the factorization keeps the classical sums, says
// so, and is not left half done.
TEST(LeastSquares, TooLargeAModelKeepsTheClassicalSums) {
    std::vector<std::optional<double>> a, b, y;
    for (int i = 0; i < 400; ++i)
        for (int k = 0; k < 2; ++k) {
            a.push_back(i);
            b.push_back((i + k) % 400);
            y.push_back(i % 7 + k);
        }
    ScriptedPrompter p;
    const auto r = RunAnova(MakeTable({Num("A", a), Num("B", b), Num("Y", y)}),
                            MakeOptions({"A", "B", "A*B"}, "Y"), p);
    ASSERT_EQ(r.analyses.size(), 1u);
    EXPECT_FALSE(r.analyses[0].table.leastSquares);
    ASSERT_EQ(p.Messages().size(), 1u);
    EXPECT_NE(p.Messages()[0].find("grande demais"), std::string::npos);
    EXPECT_NE(RenderAnova(r, '.').find("pelo método para dados balanceados"), std::string::npos);
}

} // namespace
} // namespace quenda
