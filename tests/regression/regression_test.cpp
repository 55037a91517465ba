// SPDX-License-Identifier: GPL-3.0-or-later
//
// The regression fit against R 4.2 (lm, anova, car::Anova(type = 2)), the
// term coder, and the faults the fit must not have.
#include "core/prompter.h"
#include "data/table_io.h"
#include "regression/regression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenda {
namespace {

DataTable Load(const std::string& name) {
    return ReadTableByExtension(std::string(QUENDA_TEST_DATA_DIR) + "/regression/" + name);
}

DataTable Table(const std::vector<std::string>& names,
                const std::vector<std::vector<double>>& rows) {
    std::vector<FieldDef> f;
    for (const auto& n : names)
        f.push_back({n});
    DataTable t(f);
    for (const auto& row : rows) {
        t.AppendRecord();
        for (size_t j = 0; j < row.size(); ++j) {
            if (std::isnan(row[j]))
                t.SetNull(t.RecordCount() - 1, static_cast<int>(j));
            else
                t.SetNumber(t.RecordCount() - 1, static_cast<int>(j), row[j]);
        }
    }
    return t;
}

ModelFit Fit(const DataTable& t, const std::vector<std::string>& terms,
             const std::string& response) {
    RegressionOptions o;
    o.terms = terms;
    o.responses = {t.FieldIndex(response)};
    ScriptedPrompter p;
    auto r = RunRegression(t, o, p);
    EXPECT_TRUE(r) << ::testing::PrintToString(p.Messages());
    return r ? r->responses.at(0).fit : ModelFit{};
}

long double Se(const ModelFit& f, size_t i) {
    return std::sqrt(f.inverse[i][i] * f.sqe / f.glE);
}

void ExpectRel(long double x, long double ref, long double tol = 1e-11L) {
    EXPECT_NEAR(static_cast<double>(x), static_cast<double>(ref),
                static_cast<double>(std::fabs(ref) * tol));
}

TEST(RegressionFit, TreesAgreesWithR) {
    // f <- lm(Volume ~ Girth + Height + I(Girth^2), trees); summary(f);
    // anova(f); car::Anova(f, type = 2)
    const ModelFit f = Fit(Load("trees.csv"), {"Girth", "Height", "Girth^2"}, "Volume");
    ASSERT_EQ(f.n, 31);
    ASSERT_EQ(f.glE, 27);
    const long double b[] = {-9.920405988490574L, -2.885078743652113L, 0.376387300412347L,
                             0.268622420425106L};
    const long double se[] = {10.0791139297582628L, 1.3098508362170942L, 0.0882319876513796L,
                              0.0459047802622835L};
    for (size_t i = 0; i < 4; ++i) {
        ExpectRel(f.b[i], b[i]);
        ExpectRel(Se(f, i), se[i]);
    }
    ExpectRel(std::sqrt(f.sqe / f.glE), 2.624752744443685L);
    ExpectRel((f.sqt - f.sqe) / f.sqt, 0.977052812290562L);
    const long double type1[] = {7581.781332304L, 102.381179441L, 235.909531047L};
    const long double type2[] = {33.42323293524L, 125.37027956009L, 235.90953104690L};
    for (size_t i = 0; i < 3; ++i) {
        ExpectRel(f.sqRes[i] - f.sqRes[i + 1], type1[i], 1e-10L);
        ExpectRel(f.sq2[i], type2[i], 1e-10L);
        EXPECT_EQ(f.df2[i], 1);
    }
    ExpectRel(f.sqe, 186.011828176L, 1e-10L);
}

TEST(RegressionFit, InteractionTermAgreesWithR) {
    // g <- lm(mpg ~ wt + hp + wt:hp, mtcars); summary(g); anova(g)
    const ModelFit f = Fit(Load("mtcars.csv"), {"wt", "hp", "wt*hp"}, "mpg");
    const long double b[] = {49.8084234287602783L, -8.2166242972436088L, -0.1201020909780231L,
                             0.0278481483187412L};
    const long double se[] = {3.60515579869117087L, 1.26970813923061332L, 0.02469834701828271L,
                              0.00741958045779372L};
    for (size_t i = 0; i < 4; ++i) {
        ExpectRel(f.b[i], b[i]);
        ExpectRel(Se(f, i), se[i]);
    }
    const long double type1[] = {847.7252499567L, 83.2741828019L, 65.2862567311L};
    for (size_t i = 0; i < 3; ++i)
        ExpectRel(f.sqRes[i] - f.sqRes[i + 1], type1[i], 1e-10L);
    ExpectRel(f.sq2[2], 65.2862567311L, 1e-10L); // the last term: Type II = Type I
}

TEST(RegressionFit, StraightLineOfFivePoints) {
    // lm(y ~ x) on (1,2) (2,4) (3,5) (4,4) (5,5): b = 2.2, 0.6; SSE 2.4, SST 6.
    const ModelFit f = Fit(Table({"x", "y"}, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}}), {"x"}, "y");
    ExpectRel(f.b[0], 2.2L, 1e-15L);
    ExpectRel(f.b[1], 0.6L, 1e-15L);
    ExpectRel(f.sqe, 2.4L, 1e-15L);
    ExpectRel(f.sqt, 6, 1e-15L);
    ExpectRel(f.sumY2, 86, 1e-15L);
}

// ---- terms

struct TermCase {
    const char* term;
    long double x, y; // fields x and y (second) where used
    long double expected;
};

TEST(ModelTerms, EvaluateAsWritten) {
    const DataTable t = Table({"x", "logx", "V1", "V2", "x1", "a"}, {});
    const TermCase cases[] = {
        {"x^2", 3, 0, 9},          {"(x+1)^2", 2, 0, 9},    {"-x^2", 3, 0, 9},
        {"2^-1", 0, 0, 0.5L},      {"2^3^2", 0, 0, 512},    {"z=x*2", 4, 0, 8},
        {"1e-3*x", 5, 0, 0.005L},  {"x / 4 - .5", 6, 0, 1}, {"logx", 1, 7, 7},
        {"x^2000000000", 1, 0, 1}, {"+x", 3, 0, 3},         {"x^0.5", 16, 0, 4},
    };
    for (const auto& c : cases) {
        const CodedTerm ct = CodificaTermo(c.term, t);
        const long double v[] = {c.x, c.y, 0, 0, 0, 0};
        EXPECT_EQ(AvaliaTermo(ct, v), c.expected) << c.term;
        EXPECT_EQ(static_cast<long double>(AvaliaTermoExato(ct, v)), c.expected) << c.term;
    }
    // Whole names, resolved once: V1*V2 and x1 + a read two fields each.
    const long double v[] = {0, 0, 3, 5, 10, 1};
    EXPECT_EQ(AvaliaTermo(CodificaTermo("V1*V2", t), v), 15);
    EXPECT_EQ(AvaliaTermo(CodificaTermo("x1 + a", t), v), 11);
}

TEST(ModelTerms, MalformedTermsAreRefused) {
    const DataTable t = Table({"x"}, {});
    const struct {
        std::string term;
        const char* fault;
    } cases[] = {
        {"q", kTermSyntaxError},
        {"x+", kTermSyntaxError},
        {"1e", kTermSyntaxError},
        {"2.3.4", kTermSyntaxError},
        {"x 2", kTermSyntaxError},
        {"2x", kTermSyntaxError},
        {"log(x)", kTermSyntaxError},
        {"x%2", kTermSyntaxError},
        {"(x+1", kTermParenError},
        {"x+1)", kTermParenError},
        {"()", kTermParenError},
        {"", kTermSyntaxError},
        {std::string(300, '(') + "x" + std::string(300, ')'), kTermSyntaxError},
        {"x" + std::string(1000, '+') + "x", kTermSyntaxError},
    };
    for (const auto& c : cases) {
        try {
            CodificaTermo(c.term, t);
            ADD_FAILURE() << c.term << " was accepted";
        } catch (const TermError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.fault) + "\n" + c.term);
        }
    }
}

// ---- faults

TEST(RegressionFaults, DependentTermsAreAliasedWhateverTheirUnits) {
    // x3 = x1 + x2 and a duplicate of x1: both aliased, l = 2.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 12; ++i) {
        const double x1 = 0.1 * i + 0.37 * (i % 3), x2 = std::sin(i) * 1.7;
        rows.push_back({x1, x2, x1 + x2, 1 + x1 - 2 * x2 + 0.01 * std::cos(3 * i)});
    }
    // Sums formed anywhere on the scale, about any offset, are still found.
    for (double unit : {1e-8, 1.0, 1e5})
        for (double offset : {0.0, 1e4}) {
            std::vector<std::vector<double>> scaled;
            for (const auto& r : rows) {
                const double a = (r[0] + offset) * unit, b = r[1] * unit;
                scaled.push_back({a, b, a + b, r[3]});
            }
            const ModelFit s =
                Fit(Table({"x1", "x2", "x3", "y"}, scaled), {"x1", "x2", "x3", "x1+x2", "x2"}, "y");
            EXPECT_EQ(s.l, 2) << unit << " " << offset;
        }
    const DataTable t = Table({"x1", "x2", "x3", "y"}, rows);
    const ModelFit f = Fit(t, {"x1", "x2", "x3", "x1"}, "y");
    EXPECT_EQ(f.l, 2);
    EXPECT_EQ(f.glE, 9);
    EXPECT_THAT(f.aliased, ::testing::ElementsAre(false, false, false, true, true));
    EXPECT_EQ(f.sqRes[2] - f.sqRes[3], 0);
    // Type II by refitting: leaving out x1 changes nothing while its
    // duplicate stays, so no term but x2 has a degree of freedom.
    EXPECT_THAT(f.df2, ::testing::ElementsAre(0, 0, 0, 0));
    // A predictor measured in units of 1e-8 fits as well as in units.
    std::vector<std::vector<double>> small;
    for (const auto& r : rows)
        small.push_back({r[0] * 1e-8, r[3]});
    const ModelFit g = Fit(Table({"x", "y"}, small), {"x"}, "y");
    const ModelFit h = Fit(Table({"x", "y"},
                                 [&] {
                                     std::vector<std::vector<double>> u;
                                     for (const auto& r : rows)
                                         u.push_back({r[0], r[3]});
                                     return u;
                                 }()),
                           {"x"}, "y");
    ASSERT_EQ(g.l, 1);
    ExpectRel(g.b[1] / Se(g, 1), h.b[1] / Se(h, 1), 1e-12L);
}

TEST(RegressionFaults, AResponseFarFromZeroKeepsItsDigits) {
    // y = 1e6 + e with e = (-1, 0, 1, 0, 2, -2) about a line in x: the error
    // sum of squares is that of e on x. R: x <- 1:6; e <- c(-1, 0, 1, 0, 2, -2);
    // deviance(lm(e ~ x)) is 10 (deviance(lm(1e6 + e ~ x)) gives
    // 9.999999999169345, 10 digits lost).
    const double e[] = {-1, 0, 1, 0, 2, -2};
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({i + 1.0, 1e6 + e[i]});
    const ModelFit f = Fit(Table({"x", "y"}, rows), {"x"}, "y");
    ExpectRel(f.sqe, 10, 1e-15L);
}

TEST(RegressionFaults, EmptyCellsAndBadInputs) {
    const double N = std::nan("");
    DataTable t = Table({"x", "y"}, {{1, 2}, {2, N}, {N, 5}, {3, 5}, {4, 4}, {5, 5}, {0, 4}});
    const ModelFit f = Fit(t, {"x", "1/x"}, "y");
    EXPECT_EQ(f.n, 4); // (2, .), (., 5) and 1/0 left out
    EXPECT_EQ(f.leftOut, 3);
    RegressionOptions o;
    o.terms = {"x"};
    o.responses = {1};
    const auto r = RunRegression(t, o, *std::make_unique<ScriptedPrompter>());
    ASSERT_TRUE(r);
    EXPECT_THAT(
        RenderRegression(*r, '.'),
        ::testing::HasSubstr(
            "Obs.: 2 registros com células vazias ou termos sem valor ficaram fora da análise."));

    t.AddField({"nome", FieldType::Text, 30});
    const struct {
        std::vector<std::string> terms;
        std::vector<int> responses;
        std::string message;
    } refused[] = {
        {{"x*nome"}, {1}, kRegressionNotNumeric},
        {{"x"}, {2}, kRegressionNotNumeric},
        {{"x"}, {}, kRegressionNoResponse},
        {{"qq"}, {1}, std::string(kTermSyntaxError) + "\nqq"},
    };
    for (const auto& c : refused) {
        ScriptedPrompter p;
        o.terms = c.terms;
        o.responses = c.responses;
        EXPECT_FALSE(RunRegression(t, o, p));
        EXPECT_THAT(p.Messages(), ::testing::ElementsAre(c.message));
    }
    ScriptedPrompter p;
    o.terms = {"x"};
    o.responses = {1};
    EXPECT_FALSE(RunRegression(Table({"x", "y"}, {{N, 1}}), o, p));
    EXPECT_THAT(p.Messages(), ::testing::ElementsAre(kRegressionNoRecords));
}

TEST(RegressionFaults, NoErrorDegreesOfFreedomPrintsNoProbability) {
    // Three points, two terms: a saturated fit. Nothing may claim p = 0.0001.
    RegressionOptions o;
    o.terms = {"x", "x^2"};
    o.responses = {1};
    o.print.type1 = o.print.type2 = o.print.predicted = true;
    ScriptedPrompter p;
    const auto r = RunRegression(Table({"x", "y"}, {{1, 3}, {2, 1}, {3, 4}}), o, p);
    ASSERT_TRUE(r);
    const std::string s = RenderRegression(*r, '.');
    EXPECT_THAT(s, ::testing::Not(::testing::HasSubstr("0.0001")));
    EXPECT_THAT(s, ::testing::HasSubstr("Raiz do QME                n.d."));
    EXPECT_THAT(s, ::testing::HasSubstr("R^2 ajustado               n.d."));
}

// ---- selection

TEST(ModelSelection, StacklossFollowsTheFTestsOfR) {
    // d: stackloss with y, air, water, acid. Backward, alpha 0.05:
    // drop1(lm(y ~ air + water + acid, d), test = "F"): acid p = 0.3440 leaves;
    // drop1(lm(y ~ air + water, d)): air 4.898e-05, water 0.0024191 stay.
    // Forward: add1 from y ~ 1: air F = 104.20131 enters; then water
    // (F = 12.42496, p = 0.0024191); then acid p = 0.34405 does not.
    const DataTable t = Load("stackloss.csv");
    ModelSelectionOptions o;
    o.terms = {"air", "water", "acid"};
    o.responses = {t.FieldIndex("y")};
    for (auto m :
         {SelectionMethod::Backward, SelectionMethod::Forward, SelectionMethod::Stepwise}) {
        o.method = m;
        ScriptedPrompter p;
        const auto r = RunModelSelection(t, o, p);
        ASSERT_TRUE(r);
        std::vector<std::string> moves;
        const ModelFit* last = nullptr;
        for (const auto& e : r->events) {
            if (e.kind == SelectionEvent::Kind::Leave) moves.push_back("-" + e.term);
            if (e.kind == SelectionEvent::Kind::Enter) moves.push_back("+" + e.term);
            if (e.kind == SelectionEvent::Kind::NoneEnters) moves.push_back("stop");
            if (e.kind == SelectionEvent::Kind::Model) last = &e.model.fit;
        }
        if (m == SelectionMethod::Backward)
            EXPECT_THAT(moves, ::testing::ElementsAre("-acid"));
        else
            EXPECT_THAT(moves, ::testing::ElementsAre("+air", "+water", "stop"));
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->terms.size(), 2u);
        const TermTest air = PartialTest(*last, 0), water = PartialTest(*last, 1);
        ExpectRel(air.f, 28.06423L, 1e-6L);
        ExpectRel(water.p, 0.0024191L, 1e-4L);
    }
}

TEST(ModelSelection, AliasedFirstTermLeavesAndSaturationIsNeverEntered) {
    // Term 1 duplicates term 2: backward elimination must start by removing
    // an aliased term.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({1.0 * i, std::cos(i) * 3, 2.0 * i + std::sin(7 * i)});
    const DataTable t = Table({"x", "w", "y"}, rows);
    ModelSelectionOptions o;
    o.terms = {"x", "2*x", "w"};
    o.responses = {2};
    ScriptedPrompter p;
    auto r = RunModelSelection(t, o, p);
    ASSERT_TRUE(r);
    ASSERT_GE(r->events.size(), 3u);
    EXPECT_EQ(r->events[2].kind, SelectionEvent::Kind::Leave);

    // Pure noise on three records with two candidate terms: forward never
    // leaves the model without error degrees of freedom.
    o.method = SelectionMethod::Forward;
    o.alphaEnter = "0.99";
    o.terms = {"x", "w"};
    r = RunModelSelection(Table({"x", "w", "y"}, {{1, 5, 3}, {2, 1, 1}, {3, 2, 4}}), o, p);
    ASSERT_TRUE(r);
    for (const auto& e : r->events)
        if (e.kind == SelectionEvent::Kind::Model) {
            EXPECT_GE(e.model.fit.glE, 1);
        }

    for (const char* bad : {"abc", "0", "1", "-0.1", ""}) {
        ScriptedPrompter q;
        o.alphaEnter = bad;
        EXPECT_FALSE(RunModelSelection(t, o, q)) << bad;
        EXPECT_THAT(q.Messages(), ::testing::ElementsAre(kRegressionBadAlpha));
    }
}

} // namespace
} // namespace quenda

namespace quenda {
namespace {

TEST(RegressionFit, LargeTablesTakeTheBlockedPath) {
    // 400,037 records (not a multiple of the block) far from zero, on an
    // exact plane y = 1e6 + 2 x - 0.5 w: the coefficients come back to the
    // last digits and the error sum of squares vanishes.
    const int n = 400037;
    DataTable t = Table({"x", "w", "y"}, {});
    t.Reserve(n);
    for (int r = 0; r < n; ++r) {
        t.AppendRecord();
        const double x = 1e5 + r % 97, w = static_cast<double>((r * 7919LL) % 1013);
        t.SetNumber(r, 0, x);
        t.SetNumber(r, 1, w);
        t.SetNumber(r, 2, 1e6 + 2 * x - 0.5 * w);
    }
    const ModelFit f = Fit(t, {"x", "w"}, "y");
    EXPECT_NEAR(static_cast<double>(f.b[1]), 2, 1e-12);
    EXPECT_NEAR(static_cast<double>(f.b[2]), -0.5, 1e-12);
    EXPECT_NEAR(static_cast<double>(f.b[0]), 1e6, 1e-6);
    EXPECT_LT(f.sqe, 1e-12L * f.sqt);
}

} // namespace
} // namespace quenda

namespace quenda {
namespace {

TEST(RegressionFit, ModelsBeyondAHundredTermsAndFields) {
    // 120 fields and 110 terms on 130 records: no fixed-size store.
    const int fields = 120, terms = 110, n = 130;
    std::vector<std::string> names;
    for (int j = 0; j < fields; ++j)
        names.push_back("v" + std::to_string(j));
    std::vector<std::vector<double>> rows;
    unsigned s = 12345;
    for (int r = 0; r < n; ++r) {
        std::vector<double> row;
        for (int j = 0; j < fields; ++j) {
            s = s * 1103515245u + 12345u;
            row.push_back((s >> 8) % 1000 / 10.0);
        }
        rows.push_back(row);
    }
    std::vector<std::string> model(names.begin(), names.begin() + terms);
    const ModelFit f = Fit(Table(names, rows), model, names.back());
    EXPECT_EQ(f.l, terms);
    EXPECT_EQ(f.glE, n - terms - 1);
}

} // namespace
} // namespace quenda

namespace quenda {
namespace {

TEST(RegressionFit, PredictionsAgreeWithR) {
    // f <- lm(Volume ~ Girth + Height + I(Girth^2), trees);
    // p <- predict(f, se.fit = TRUE); rstandard(f), records 1 and 31.
    RegressionOptions o;
    const DataTable t = Load("trees.csv");
    o.terms = {"Girth", "Height", "Girth^2"};
    o.responses = {t.FieldIndex("Volume")};
    o.print.predicted = true;
    ScriptedPrompter p;
    const auto r = RunRegression(t, o, p);
    ASSERT_TRUE(r);
    const auto& rr = r->responses.at(0);
    ASSERT_EQ(rr.predictions.size(), 31u);
    const long double qme = rr.fit.sqe / rr.fit.glE;
    const struct {
        size_t row;
        long double fit, se, rstandard;
    } ref[] = {{0, 10.9859500111467L, 1.37909712001381L, -0.307152870819690L},
               {30, 77.3852773597481L, 1.96516869757548L, -0.221429659058819L}};
    for (const auto& c : ref) {
        const PredictionRow& row = rr.predictions[c.row];
        EXPECT_EQ(row.record, static_cast<int>(c.row) + 1);
        ExpectRel(row.yhat, c.fit, 1e-13L);
        ExpectRel(std::sqrt(row.h * qme), c.se, 1e-12L);
        ExpectRel(row.residual / std::sqrt((1 - row.h) * qme), c.rstandard, 1e-11L);
    }
}

} // namespace
} // namespace quenda
