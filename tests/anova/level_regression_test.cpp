// SPDX-License-Identifier: GPL-3.0-or-later
//
// Regression on the levels of a quantitative factor: the terms and their
// dialog, the sequential fits against R's lm on the level means, collinear
// terms, terms undefined at some level, and a text factor.
#include "reference.h"
#include "test_tables.h"

#include "anova/level_regression.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenda {
namespace {

using test::kProbability;
using test::Near;
using test::NearAbs;

const LevelRegression& RegressionOf(const AnovaResult& r, size_t block = 0) {
    return std::get<LevelRegression>(r.analyses.at(0).procedures.at(block).content);
}

std::vector<LevelMean> Levels(const std::vector<long double>& x, const std::vector<long double>& y,
                              long double count = 1) {
    std::vector<LevelMean> levels;
    for (size_t i = 0; i < x.size(); ++i) {
        LevelMean l;
        l.value.number = static_cast<double>(x[i]);
        l.mean = y[i];
        l.count = count;
        l.position = static_cast<int>(i) + 1;
        levels.push_back(l);
    }
    return levels;
}

TEST(RegressionTerms, CodesNamesAndValues) {
    const auto& terms = RegressionTerms();
    for (int c = 1; c <= kRegressionTermCount; ++c) {
        EXPECT_EQ(terms[static_cast<size_t>(c - 1)].code, c);
        EXPECT_EQ(RegressionTermByName(terms[static_cast<size_t>(c - 1)].printed)->code, c);
    }
    EXPECT_EQ(RegressionTermByName("SQRT(X)"), nullptr); // a caption, not a printed name
    struct Case {
        const char* name;
        long double x;
        std::optional<long double> value;
    };
    const Case cases[] = {
        {"X^3", -2, -8},
        {"X^0.5", -1, std::nullopt},
        {"X^0.5", 0, 0},
        {"X^(1/3)", 8, 2},
        {"X^(1/3)", -8, std::nullopt},
        {"1/X", 0, std::nullopt},
        {"Log10(X)", 100, 2},
        {"Ln(X)", 0, std::nullopt},
        {"Log2(X)", 8, 3},
        {"1/(X+0.5)", -0.5L, std::nullopt},
        {"Cotan(X)", 0, std::nullopt},
        {"Ln(X)*Tan(X)", -1, std::nullopt},
        {"Exp(X)", 20000, std::nullopt},
        {"Exp(-(X^2)/2)", 0, 1},
        {"Cosh(X)", 0, 1},
    };
    for (const auto& c : cases) {
        const auto v = RegressionTermByName(c.name)->value(c.x);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.name << " at " << double(c.x);
        if (v) {
            EXPECT_NEAR(static_cast<double>(*v), static_cast<double>(*c.value), 1e-15) << c.name;
        }
    }
}

TEST(RegressionTermsDialog, CountsAndOrder) {
    RegressionTermsDialog d;
    d.ticked.fill(true);
    d.Show("DOSE", 2);
    EXPECT_EQ(d.Lb1, "DOSE");
    EXPECT_EQ(d.Lb2, "2");
    EXPECT_TRUE(d.Terms().empty()); // every box cleared
    ScriptedPrompter p;
    EXPECT_FALSE(d.Ok(p));
    for (int c = 1; c <= 11; ++c)
        d.ticked[static_cast<size_t>(c - 1)] = true;
    EXPECT_FALSE(d.Ok(p));
    EXPECT_EQ(p.Messages(),
              std::vector<std::string>(2, "Modelo com mais de 10 parâmetros, ou sem parâmetro!"));
    d.ticked.fill(false);
    d.ticked[1] = true; // X^2 ticked before X
    d.ticked[0] = true;
    EXPECT_TRUE(d.Ok(p));
    EXPECT_EQ(d.Terms(), (std::vector<int>{1, 2})); // code order
}

TEST(RegressionFit, StraightLineThroughTheMeans) {
    // X = 1, 2, 3, 4 with means 2, 4, 6, 8 and the term X: b0 = 0, b1 = 2,
    // R^2 = 100 %, SeqSS = r_h x 20, lack of fit on 2 df with SS 0.
    ScriptedPrompter p;
    const auto r = FitLevelRegression(Levels({1, 2, 3, 4}, {2, 4, 6, 8}, 3), 3, {8, 8, 1}, {1}, p);
    ASSERT_EQ(r.models.size(), 1u);
    EXPECT_NEAR(static_cast<double>(r.models[0].estimate[0]), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(r.models[0].estimate[1]), 2, 1e-15);
    EXPECT_NEAR(static_cast<double>(r.models[0].r2), 100, 1e-13);
    EXPECT_NEAR(static_cast<double>(r.seqSS[0]), 3 * 20, 1e-13);
    EXPECT_EQ(r.lackDf, 2);
    EXPECT_NEAR(static_cast<double>(r.lackSS), 0, 1e-13);
    const std::string s = RenderLevelRegression(r, '.');
    EXPECT_NE(s.find("R^2 = 100.00% \r\n"), std::string::npos);
    EXPECT_NE(s.find("Desvio                2 "), std::string::npos);
}

TEST(RegressionFit, CollinearTermOnThreeLevels) {
    // X, X^2 and X^3 on three levels: the third pivot is collinear, whatever
    // the units of X. In thousands, the rounding left in the pivot of X^3 is
    // far above 1e-13; in hundreds, the unswept entry shown for b3 is small
    // but not zero, and times X^3 it must not reach the estimated means.
    // Expected: R, 2 * anova(lm(m ~ x + I(x^2)))[["Sum Sq"]] with
    // m = c(11, 15, 21), the same for x = 1:3 and x = 1000 * (1:3): 100,
    // 1.333333 and no lack of fit; the quadratic passes through the means.
    // In units of 1e-8 the sums of squares of X and X^2 lie far below any
    // absolute tolerance, and still only X^3 is collinear.
    for (long double unit : {1.0L, 100.0L, 1000.0L, 1e-8L}) {
        SCOPED_TRACE(static_cast<double>(unit));
        ScriptedPrompter p;
        const auto r = FitLevelRegression(Levels({unit, 2 * unit, 3 * unit}, {11, 15, 21}, 2), 2,
                                          {3, 6, 2}, {1, 2, 3}, p);
        EXPECT_TRUE(p.log.empty());
        EXPECT_EQ(r.collinear, (std::vector<bool>{false, false, true}));
        EXPECT_EQ(r.models[2].collinear, std::vector<int>{3});
        EXPECT_TRUE(r.models[1].collinear.empty());
        EXPECT_TRUE(Near(r.seqSS[0], 100, 1e-12));
        EXPECT_TRUE(Near(r.seqSS[1], 4.0L / 3, 1e-9)); // cancellation of 101.33 - 100
        EXPECT_EQ(r.lackDf, 0);
        EXPECT_EQ(r.lackP, 1e-5L);
        for (size_t L = 0; L < 3; ++L)
            EXPECT_TRUE(Near(r.models[2].fitted[L], r.means[L], 1e-12)) << L;
        const std::string s = RenderLevelRegression(r, '.');
        EXPECT_NE(s.find("Parâmetro(s) 3 colinear(es) - XX é singular\r\n"), std::string::npos);
        EXPECT_NE(s.find("\r\nb3                    0 "), std::string::npos);
        EXPECT_NE(s.find("\r\nDesvio                0 "), std::string::npos);
    }
}

TEST(RegressionFit, EqualMeansAndUndefinedTerms) {
    ScriptedPrompter p;
    // All means equal: SS_t = 0 and R^2 is computed against 1e-5.
    const auto flat = FitLevelRegression(Levels({1, 2, 3}, {5, 5, 5}), 1, {6, 6, 1}, {1}, p);
    EXPECT_EQ(flat.sst, 0);
    EXPECT_NEAR(static_cast<double>(flat.models[0].r2), 0, 1e-9);
    // A level X = 0 with Ln(X) and 1/X: one message per failed evaluation,
    // the value counting as 0.
    const auto r = FitLevelRegression(Levels({0, 1, 2}, {1, 2, 4}), 1, {6, 6, 1}, {9, 11}, p);
    EXPECT_EQ(p.Messages(), std::vector<std::string>(2, kIllegalRegressionTerm));
    EXPECT_EQ(r.models.size(), 2u);
}

// The level means of the dose data: R's lm on the means, sums of squares
// times r_h. Estimates and sums of squares agree to the rounding of the
// sweep (1e-11 relative); the probabilities at the accuracy of the
// distribution functions (reference.h).
void CompareWithR(const LevelRegression& r, const std::string& key) {
    const test::Reference ref;
    for (size_t i = 0; i < r.models.size(); ++i) {
        const auto& m = r.models[i];
        const std::string mk = key + ".model" + std::to_string(i + 1) + ".";
        for (size_t j = 0; j < m.estimate.size(); ++j) {
            const std::string n = "." + std::to_string(j + 1);
            EXPECT_TRUE(Near(m.estimate[j], ref(mk + "b" + n), 1e-11L)) << mk << j;
            EXPECT_TRUE(Near(m.standardError[j], ref(mk + "se" + n), 1e-11L)) << mk << j;
            EXPECT_TRUE(Near(m.t[j], ref(mk + "t" + n), 1e-11L)) << mk << j;
            EXPECT_TRUE(NearAbs(m.probT[j], ref(mk + "p" + n), kProbability)) << mk << j;
        }
        EXPECT_TRUE(Near(m.r2, ref(mk + "r2"), 1e-11L)) << mk;
        for (size_t L = 0; L < m.fitted.size(); ++L)
            EXPECT_TRUE(Near(m.fitted[L], ref(mk + "fitted." + std::to_string(L + 1)), 1e-11L));
    }
    for (size_t i = 0; i < r.seqSS.size(); ++i) {
        const std::string n = "." + std::to_string(i + 1);
        EXPECT_TRUE(Near(r.seqSS[i], ref(key + ".seqss" + n), 1e-11L)) << key << i;
        EXPECT_TRUE(NearAbs(r.seqP[i], ref(key + ".seqp" + n), kProbability)) << key << i;
    }
    EXPECT_EQ(r.lackDf, static_cast<int>(ref(key + ".lackdf")));
    EXPECT_TRUE(Near(r.lackSS, ref(key + ".lackss"), 1e-9L)) << key;
    if (r.lackDf > 0) {
        EXPECT_TRUE(NearAbs(r.lackP, ref(key + ".lackp"), kProbability)) << key;
    }
    EXPECT_TRUE(Near(r.sst, ref(key + ".sst"), 1e-12L)) << key;
}

TEST(RegressionOnTheRun, AgainstRsLmOnTheMeans) {
    const DataTable t = test::ReferenceData("dose.csv");
    auto o = test::MakeOptions({"DOSE"}, "Y", {{"DOSE", 7}, {"DOSE", 7}});
    o.lines[0].options[0].regressionTerms = {1, 2};  // X, X^2
    o.lines[0].options[1].regressionTerms = {7, 11}; // X^0.5, Ln(X)
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    // Ln(0): one message, the value taken as 0 (as in the R reference).
    EXPECT_EQ(p.Messages(), std::vector<std::string>{kIllegalRegressionTerm});
    const test::Reference ref;
    EXPECT_TRUE(Near(RegressionOf(r, 0).rh, ref("dose.rh"), 1e-15L));
    CompareWithR(RegressionOf(r, 0), "dose.poly");
    CompareWithR(RegressionOf(r, 1), "dose.roots");
}

TEST(RegressionOnTheRun, ALargeOffsetCostsNothing) {
    // The same data shifted by 100000: the same sums of squares and slopes.
    DataTable t = test::ReferenceData("dose.csv");
    DataTable shifted = t;
    for (int r = 0; r < t.RecordCount(); ++r)
        shifted.SetNumber(r, 1, t.Number(r, 1) + 100000);
    auto o = test::MakeOptions({"DOSE"}, "Y", {{"DOSE", 7}});
    o.lines[0].options[0].regressionTerms = {1, 2};
    ScriptedPrompter p;
    const auto a = RegressionOf(RunAnova(t, o, p));
    const auto b = RegressionOf(RunAnova(shifted, o, p));
    // The data are given to 0.1 in double precision, 100000 + y carries
    // about 1e-11 absolute error per value.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(Near(b.seqSS[i], a.seqSS[i], 1e-9L)) << i;
    EXPECT_TRUE(Near(b.models[1].estimate[1], a.models[1].estimate[1], 1e-9L));
    EXPECT_TRUE(Near(b.models[1].estimate[0], a.models[1].estimate[0] + 100000, 1e-12L));
}

TEST(RegressionOnTheRun, TextFactorIsRefused) {
    const DataTable t =
        test::MakeTable({test::Txt("T", {"a", "a", "b", "b"}), test::Num("Y", {1, 2, 3, 4})});
    auto o = test::MakeOptions({"T"}, "Y", {{"T", 7}});
    o.lines[0].options[0].regressionTerms = {1};
    ScriptedPrompter p;
    const auto r = RunAnova(t, o, p);
    EXPECT_EQ(p.Messages(), std::vector<std::string>{kQualitativeRegression});
    EXPECT_TRUE(r.analyses.at(0).procedures.empty());
}

} // namespace
} // namespace quenda
