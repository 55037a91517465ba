// SPDX-License-Identifier: GPL-3.0-or-later
//
// The probability calculators without their dialogs: report blocks against
// golden texts, validation messages through the scripted prompter, and the
// documented cases of each calculator.
#include "calculators/probability_calculators.h"
#include "core/distributions.h"
#include "core/report_format.h"

#include "common/golden_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace quenda {
namespace {

using testing_util::GoldenDifference;
using testing_util::kLongDoubleGolden;

// Checks the probability calculators without their dialogs. Each Run function parses typed strings
// into a result, or returns nothing after sending messages through the ScriptedPrompter. Each
// Render function turns a result into a report and a result box. The helpers read the expected
// texts from the test data folder, strip the paired CRLF endings of a report and compare the two
// with a tolerance for the last long double digits. The tests cover reports, box formats, values
// checked against R, table shortcuts checked against plain walks, validation messages with their
// Ok buttons, and a decimal comma read the same as a point.
std::string golden(const std::string& name) {
    // The file is opened in binary mode, so its line endings are compared exactly as stored; a
    // file that cannot be opened gives an empty string.
    std::ifstream in(std::string(QUENDA_TEST_DATA_DIR) + "/calculators/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every line of a report ends in CRLF; the golden files hold LF.
std::string withLf(const std::string& report) {
    std::string out;
    for (size_t i = 0; i < report.size(); ++i) {
        // A CR is dropped in every case, but the test fails unless an LF follows it, so a CR at
        // the very end or before any other character is reported.
        if (report[i] == '\r') {
            EXPECT_TRUE(i + 1 < report.size() && report[i + 1] == '\n') << "bare CR at " << i;
            continue;
        }
        // An LF is kept and must follow a CR; for example "a\r\nb" becomes "a\nb" with no failure,
        // while "a\nb" keeps its LF but fails at index 1.
        if (report[i] == '\n') {
            EXPECT_TRUE(i > 0 && report[i - 1] == '\r') << "bare LF at " << i;
        }
        out += report[i];
    }
    return out;
}

// The report against its golden text; the calculators print long double results with
// 18 or 19 digits, whose last ones differ between processors (see kLongDoubleGolden).
void ExpectGolden(const std::string& report, const std::string& name) {
    // GoldenDifference gives an empty string when the texts agree under kLongDoubleGolden, so any
    // other result is the difference shown in the failure, labelled with the golden file's name.
    EXPECT_EQ(GoldenDifference(withLf(report), golden(name), kLongDoubleGolden), "") << name;
}

// ---------------------------------------------------------------- report blocks

TEST(CalculatorReports, MatchGoldenTexts) {
    // One prompter is shared by every run in this test, so the final check on its log covers all
    // of them.
    ScriptedPrompter pr;
    // The binomial fields are P, n, y and the event, all as typed text.
    const auto b1 = RunBinomial({"0.5", "10", "10", CalcEvent::Equal}, pr);
    const auto b2 = RunBinomial({"0.3", "20", "4", CalcEvent::AtMost}, pr);
    ASSERT_TRUE(b1 && b2);
    // The second binomial block is rendered with ',' as its decimal separator, so the golden text
    // holds both separators; the blocks of each calculator are joined and compared as one text.
    ExpectGolden(RenderBinomial(*b1).report + RenderBinomial(*b2, ',').report, "binomial.txt");

    const auto bt = RunBinomialTable({"0.5", "5"}, pr);
    ASSERT_TRUE(bt);
    ExpectGolden(RenderBinomialTable(*bt), "binomial_table.txt");

    const auto p1 = RunPoisson({"2", "0", CalcEvent::Equal}, pr);
    const auto p2 = RunPoisson({"3.5", "4", CalcEvent::Greater}, pr);
    ASSERT_TRUE(p1 && p2);
    ExpectGolden(RenderPoisson(*p1).report + RenderPoisson(*p2).report, "poisson.txt");

    const auto pt = RunPoissonTable("2", pr);
    ASSERT_TRUE(pt);
    ExpectGolden(RenderPoissonTable(*pt), "poisson_table.txt");

    // The normal fields are mean, variance, xc, p and mode; xc is used in probability mode and p
    // in quantile mode, and the unused one is left empty.
    const auto n1 = RunNormal({"0", "1", "1.96", "", CalcMode::Probability}, pr);
    const auto n2 = RunNormal({"10", "4", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(n1 && n2);
    ExpectGolden(RenderNormal(*n1).report + RenderNormal(*n2).report, "normal.txt");

    // For t and chi-square the first field is the noncentrality and the second the degrees of
    // freedom; for F the first two are the two degrees of freedom.
    const auto t1 = RunT({"0", "10", "2.228", "", CalcMode::Probability}, pr);
    const auto t2 = RunT({"1.5", "12", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(t1 && t2);
    ExpectGolden(RenderT(*t1).report + RenderT(*t2).report, "t.txt");

    const auto c1 = RunChiSquare({"2", "5", "11.07", "", CalcMode::Probability}, pr);
    const auto c2 = RunChiSquare({"0", "5", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(c1 && c2);
    ExpectGolden(RenderChiSquare(*c1).report + RenderChiSquare(*c2).report, "chisquare.txt");

    const auto f1 = RunF({"3", "20", "3.5", "", CalcMode::Probability}, pr);
    const auto f2 = RunF({"1", "10", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(f1 && f2);
    ExpectGolden(RenderF(*f1).report + RenderF(*f2).report, "f.txt");

    // Valid input must produce no message at all, not even an informational one.
    EXPECT_TRUE(pr.log.empty()); // valid input asks nothing
}

TEST(CalculatorReports, ChooserTitles) {
    // The chooser titles are compared character for character, accents included.
    EXPECT_EQ(CalculatorTitle(CalcDistribution::Binomial),
              "Cálculo de probabilidade para a Binomial");
    EXPECT_EQ(CalculatorTitle(CalcDistribution::Poisson),
              "Cálculo de probabilidade para a Poisson");
    EXPECT_EQ(CalculatorTitle(CalcDistribution::Normal), "Cálculo de probabilidade para a Normal");
    EXPECT_EQ(CalculatorTitle(CalcDistribution::StudentT),
              "Cálculo de probabilidade para a distribuição de t");
    EXPECT_EQ(CalculatorTitle(CalcDistribution::ChiSquare),
              "Cálculo de probabilidade para qui-quadrado");
    EXPECT_EQ(CalculatorTitle(CalcDistribution::F),
              "Cálculo de probabilidade para a distribuição F");
}

// ---------------------------------------------------------------- result boxes

TEST(CalculatorBoxes, FormatsOfEachCalculator) {
    ScriptedPrompter pr;
    // Normal, probability mode: fixed 18:10 above 1e-10 (R: 0.0249978951482).
    EXPECT_EQ(RenderNormal(*RunNormal({"0", "1", "1.96", "", CalcMode::Probability}, pr)).box,
              "      0.0249978951");
    // ... and scientific below it (R: pnorm(7, lower = FALSE) = 1.28e-12).
    EXPECT_EQ(
        RenderNormal(*RunNormal({"0", "1", "7", "", CalcMode::Probability}, pr)).box.substr(0, 6),
        " 1.279");
    // Quantile mode: fixed 18:8 (R: qnorm(0.975) = 1.959963984540054).
    EXPECT_EQ(RenderNormal(*RunNormal({"0", "1", "", "0.025", CalcMode::Quantile}, pr)).box,
              "        1.95996398");
    // Poisson: scientific, right-aligned in 35 (R: dpois(0, 2)).
    EXPECT_EQ(GoldenDifference(RenderPoisson(*RunPoisson({"2", "0", CalcEvent::Equal}, pr)).box,
                               "          1.35335283236612741E-0001", kLongDoubleGolden),
              "");
    // t quantile: fixed 35:18.
    EXPECT_EQ(RenderT(*RunT({"0", "10", "", "0.5", CalcMode::Quantile}, pr)).box.size(), 35u);
    // F: fixed 18:8; the square of the 10-df t quantile at 0.975 (R: 4.9646).
    const auto f = RunF({"1", "10", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(f);
    // apinvte(10, 0.975) is the 10-df t quantile; F with 1 and 10 df at upper 0.05 is its square.
    const long double t = apinvte(10, 0.975L);
    // The comparison is exact, so the F quantile must come out bit for bit equal to this square,
    // not just close to 4.9646.
    EXPECT_EQ(f->fc, t * t);
    EXPECT_EQ(RenderF(*f).box, "        4.96460688");
    // Binomial: the general format with the user's decimal separator.
    EXPECT_EQ(RenderBinomial(*RunBinomial({"0.5", "10", "10", CalcEvent::Greater}, pr)).box, "0");
    const std::string box =
        RenderBinomial(*RunBinomial({"0.25", "2", "1", CalcEvent::AtMost}, pr), ',').box;
    EXPECT_EQ(box.substr(0, 6), "0,9374"); // 0.9375 less the 19th-digit rounding of 1 - I_x
    // No point may appear anywhere in the box: the ',' given to RenderBinomial replaces the
    // separator wherever it would be printed.
    EXPECT_EQ(box.find('.'), std::string::npos);
}

TEST(CalculatorBoxes, GeneralFormat) {
    // Trailing zeros are dropped, a whole number has no separator, and exponents use "E" with no
    // plus sign or padding, e.g. 1.5e-6 becomes "1,5E-6"; the 18 limits the digits, as 1/3 shows
    // with 18 threes.
    EXPECT_EQ(FormatGeneral(0.9375L, 18, '.'), "0.9375");
    EXPECT_EQ(FormatGeneral(10, 18, '.'), "10");
    EXPECT_EQ(FormatGeneral(1.5e-6L, 18, ','), "1,5E-6");
    EXPECT_EQ(FormatGeneral(-2.5e20L, 18, '.'), "-2.5E20");
    EXPECT_EQ(FormatGeneral(1.0L / 3, 18, '.'), "0.333333333333333333");
    EXPECT_EQ(FormatGeneral(0, 18, '.'), "0");
}

// ---------------------------------------------------------------- documented cases

TEST(BinomialCalculator, DocumentedCases) {
    ScriptedPrompter pr;
    // n = 10, y = 10, P = 0.5: P(Y = 10) = 2^-10, P(Y > 10) = 0. The box
    // shows 18 significant digits, so the 19th-digit rounding of the
    // incomplete beta shows there (0.000976562500000000325).
    auto r = RunBinomial({"0.5", "10", "10", CalcEvent::Equal}, pr);
    ASSERT_TRUE(r);
    // The tolerance of 1e-18 absorbs the excess of about 3.25e-22 in the 19th digit described
    // above.
    EXPECT_NEAR(r->value, 0.0009765625L, 1e-18L);
    r = RunBinomial({"0.5", "10", "10", CalcEvent::Greater}, pr);
    ASSERT_TRUE(r);
    // An event past n must give exactly zero, not a tiny remainder of the incomplete beta.
    EXPECT_EQ(r->value, 0.0L);
    // P(Y = 0) uses B(0) itself (R: dbinom(0, 8, 0.2) = 0.16777216).
    r = RunBinomial({"0.2", "8", "0", CalcEvent::Equal}, pr);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->value, 0.16777216L, 1e-15L);
    EXPECT_TRUE(pr.log.empty());
}

TEST(BinomialCalculator, CompleteDistribution) {
    ScriptedPrompter pr;
    auto t = RunBinomialTable({"0.5", "5"}, pr);
    ASSERT_TRUE(t);
    // With P = 0.5 and n = 5 every mass is at least 1/32, far above 1e-18, so all six values 0 to
    // 5 appear in order.
    ASSERT_EQ(t->rows.size(), 6u);
    for (int y = 0; y <= 5; ++y)
        EXPECT_EQ(t->rows[static_cast<size_t>(y)].y, y);
    // The last cumulative must be exactly 1.
    EXPECT_EQ(t->rows.back().cumulative, 1.0L);
    EXPECT_TRUE(pr.log.empty());

    // n = 1000 (no question yet): the far tails (mass below 1e-18) are left
    // out. R: pbinom(380, 1000, 0.5) = 2.5e-14, dbinom(350, 1000, 0.5) =
    // 6.7e-22, so the rows begin in between.
    t = RunBinomialTable({"0.5", "1000"}, pr);
    ASSERT_TRUE(t);
    // n = 1000 asks nothing; the question starts at 1001, as the large-sample test shows.
    EXPECT_TRUE(pr.log.empty());
    EXPECT_GT(t->rows.front().y, 350);
    EXPECT_LT(t->rows.front().y, 380);
    EXPECT_GT(t->rows.back().y, 620);
    EXPECT_LT(t->rows.back().y, 650);
    for (const auto& row : t->rows)
        EXPECT_GE(row.mass, 1e-18L);
}

// The rows of the complete distribution as the plain walk over 0..n makes
// them, for comparison with the calculator's shortcut.
std::vector<DistributionRow> walkBinomial(long double p, int n) {
    // Each mass is the difference of consecutive cumulatives from ProbBinomial; a row is kept
    // while its mass is at least 1e-18 and no earlier kept row has reached 1 - 1e-19.
    std::vector<DistributionRow> rows;
    long double previous = 0;
    bool ended = false;
    for (int y = 0; y <= n; ++y) {
        int fault = 0;
        const long double b = ProbBinomial(fault, p, n, y);
        const long double d = b - previous;
        previous = b;
        if (d >= 1e-18L && !ended) {
            rows.push_back({y, d, b});
            // The row that first reaches 1 - 1e-19 is kept and ends the table, but the loop still
            // runs to n, so every cumulative is computed here even when the calculator skips them.
            if (b >= 0.9999999999999999999L) ended = true;
        }
    }
    return rows;
}

TEST(BinomialCalculator, ShortcutGivesTheRowsOfTheFullWalk) {
    ScriptedPrompter pr;
    // The cases are a symmetric P, a small P with many trials, P near 1, a single trial and a tiny
    // P.
    for (auto [p, n] : {std::pair{0.5L, 200}, {0.03L, 900}, {0.97L, 400}, {0.3L, 1}, {1e-4L, 60}}) {
        const auto t =
            RunBinomialTable({std::to_string(static_cast<double>(p)), std::to_string(n)}, pr);
        ASSERT_TRUE(t);
        // The walk takes t->p, the value the calculator parsed, so both sides start from the same
        // long double.
        const auto expected = walkBinomial(t->p, n);
        ASSERT_EQ(t->rows.size(), expected.size()) << static_cast<double>(p) << " " << n;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(t->rows[i].y, expected[i].y);
            // Mass and cumulative are compared exactly, so the shortcut must produce the same
            // values as the plain walk.
            EXPECT_EQ(t->rows[i].mass, expected[i].mass);
            EXPECT_EQ(t->rows[i].cumulative, expected[i].cumulative);
        }
    }
}

TEST(BinomialCalculator, LargeSampleAsksFirstAndCanBeCancelled) {
    ScriptedPrompter no;
    // The queued answer is the reply to the question the run asks.
    no.answers.push_back(Answer::No);
    // n = 1001 asks one Yes/No question, and answering No makes the run return nothing.
    EXPECT_FALSE(RunBinomialTable({"0.5", "1001"}, no));
    ASSERT_EQ(no.Messages().size(), 1u);
    EXPECT_EQ(no.Messages()[0], "Tamanho de amostra muito grande. Continua assim mesmo?");
    EXPECT_EQ(no.log[0].buttons, Buttons::YesNo);

    ScriptedPrompter yes;
    yes.answers.push_back(Answer::Yes);
    // A million trials: only the rows near the mean are computed.
    const auto t = RunBinomialTable({"0.5", "1000000"}, yes);
    ASSERT_TRUE(t);
    // Between 5000 and 20000 rows out of a million possible values: the table covers only the
    // region around the mean where masses reach 1e-18.
    EXPECT_GT(t->rows.size(), 5000u);
    EXPECT_LT(t->rows.size(), 20000u);

    ScriptedPrompter again;
    again.answers.push_back(Answer::Yes);
    int calls = 0;
    // The optional last argument is called with a double, and returning false stops the run with
    // no result; here it returns true twice and false on the third call, so exactly three calls
    // are made.
    EXPECT_FALSE(RunBinomialTable({"0.5", "1000000"}, again, [&](double) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
}

TEST(PoissonCalculator, DocumentedCases) {
    ScriptedPrompter pr;
    // k = 2, y = 0: P(Y = 0) = e^-2 = 0.135335283... (R: dpois(0, 2)).
    auto r = RunPoisson({"2", "0", CalcEvent::Equal}, pr);
    ASSERT_TRUE(r);
    // The first Poisson field is the mean k and the second is y.
    EXPECT_NEAR(r->value, 0.135335283236612702L, 1e-15L);
    // P(Y = 3) and P(Y <= 3) for k = 2 (R: dpois(3, 2) = 0.180447044315484,
    // ppois(3, 2) = 0.857123460498547).
    r = RunPoisson({"2", "3", CalcEvent::Equal}, pr);
    // The same prompter serves every run here, and each result is dereferenced without a check.
    EXPECT_NEAR(r->value, 0.180447044315484L, 1e-14L);
    r = RunPoisson({"2", "3", CalcEvent::AtMost}, pr);
    EXPECT_NEAR(r->value, 0.857123460498547L, 1e-14L);

    // The complete distribution: rows with mass of at least 1e-18, up to the
    // first y whose cumulative probability reaches 1 - 1e-19; the same rows
    // as the plain walk from 0.
    for (const char* k : {"2", "0.01", "37.5", "300"}) {
        // Each table is built with the shared prompter, and the final check on its log shows that
        // no mean here, 300 included, asks a question.
        const auto t = RunPoissonTable(k, pr);
        ASSERT_TRUE(t);
        std::vector<DistributionRow> walk;
        long double previous = 0;
        // Unlike walkBinomial, this loop has no upper limit: it stops on the first y whose
        // cumulative reaches 1 - 1e-19, after that row has been considered.
        for (int y = 0;; ++y) {
            // t->k is the mean as parsed by the calculator, so the walk and the table use the same
            // long double.
            const long double g = ProbPoisson(y, t->k);
            const long double d = g - previous;
            previous = g;
            if (d >= 1e-18L) walk.push_back({y, d, g});
            if (g >= 0.9999999999999999999L) break;
        }
        ASSERT_EQ(t->rows.size(), walk.size()) << k;
        for (size_t i = 0; i < walk.size(); ++i) {
            EXPECT_EQ(t->rows[i].y, walk[i].y) << k;
            EXPECT_EQ(t->rows[i].mass, walk[i].mass) << k;
            EXPECT_EQ(t->rows[i].cumulative, walk[i].cumulative) << k;
        }
    }
    // A large mean costs only the rows near it (R: ppois(8800, 1e4) = 1.1e-36).
    const auto big = RunPoissonTable("10000", pr);
    ASSERT_TRUE(big);
    // The first row lies above 8800, so the table for a mean of 10000 does not start at 0, and it
    // has fewer than 2000 rows.
    EXPECT_GT(big->rows.front().y, 8800);
    EXPECT_LT(big->rows.size(), 2000u);
    EXPECT_TRUE(pr.log.empty());
}

TEST(NormalCalculator, DocumentedCases) {
    ScriptedPrompter pr;
    const auto r = RunNormal({"0", "1", "1.96", "", CalcMode::Probability}, pr);
    ASSERT_TRUE(r);
    // The probability reported is the upper tail beyond xc.
    EXPECT_NEAR(r->p, 0.024997895148220428L, 1e-16L); // R: pnorm(1.96, lower = FALSE)
    const auto q = RunNormal({"5", "9", "", "0.1", CalcMode::Quantile}, pr);
    ASSERT_TRUE(q);
    // The variance 9 gives a standard deviation of 3, which scales the standard normal quantile
    // for an upper tail of 0.1.
    EXPECT_NEAR(q->xc, 5 + 3 * 1.2815515655446004L, 1e-14L); // R: 5 + 3 * qnorm(0.9)
}

TEST(TCalculator, HugeDegreesOfFreedomUseTheNormalAndSaySo) {
    ScriptedPrompter pr;
    // 1e16 degrees of freedom exceed the limit, so the standard normal is used and the
    // noncentrality 3 plays no part.
    auto r = RunT({"3", "1e16", "1.5", "", CalcMode::Probability}, pr);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->centralOnly);
    EXPECT_EQ(r->p, 1 - ProbNormal(1.5L)); // the noncentrality is ignored
    ASSERT_EQ(pr.Messages().size(), 1u);
    // The message holds a bare '\r' as its line break, not CRLF.
    EXPECT_EQ(pr.Messages()[0], "Importante: devido ao alto valor dos graus de liberdade\rapenas a "
                                "probabilidade do t central foi obtida!");

    ScriptedPrompter pq;
    r = RunT({"3", "1e16", "", "0.05", CalcMode::Quantile}, pq);
    ASSERT_TRUE(r);
    // The quantile is exactly the standard normal one at 1 - p = 0.95.
    EXPECT_EQ(r->tc, QuantilNormal(0.95L));
    ASSERT_EQ(pq.Messages().size(), 1u);
    EXPECT_EQ(pq.Messages()[0], "Importante: devido ao alto valor dos graus de liberdade\rapenas o "
                                "quantil do t central foi obtido!");

    // 1e15 itself still uses the noncentral t.
    ScriptedPrompter quiet;
    r = RunT({"0", "1e15", "1.5", "", CalcMode::Probability}, quiet);
    ASSERT_TRUE(r);
    // At 1e15 the noncentral t is still used, and nothing is shown.
    EXPECT_FALSE(r->centralOnly);
    EXPECT_TRUE(quiet.log.empty());
}

TEST(TCalculator, NoncentralValues) {
    ScriptedPrompter pr;
    // R 4.2: pt(2, 10, ncp = 1, lower.tail = FALSE) = 0.19238843746968892;
    // the noncentral t is good to about 1e-12 (tests/core/distributions). The
    // quantile inverts it.
    auto r = RunT({"1", "10", "2", "", CalcMode::Probability}, pr);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->p, 0.19238843746968892L, 1e-12L);
    char p[64];
    // The probability is printed with 19 significant digits, so the quantile run reads back almost
    // the same long double.
    std::snprintf(p, sizeof p, "%.19Lg", r->p);
    auto q = RunT({"1", "10", "", p, CalcMode::Quantile}, pr);
    ASSERT_TRUE(q);
    // Inverting the probability must give back tc = 2 within 1e-9.
    EXPECT_NEAR(q->tc, 2.0L, 1e-9L);
}

TEST(ChiSquareCalculator, ModesAndNoncentrality) {
    ScriptedPrompter pr;
    // Noncentral probability (R: pchisq(11.07, 5, ncp = 2, lower = FALSE)).
    auto r = RunChiSquare({"2", "5", "11.07", "", CalcMode::Probability}, pr);
    ASSERT_TRUE(r);
    // The noncentral probability is checked only to 1e-13.
    EXPECT_NEAR(r->p, 0.157014139856877732L, 1e-13L);
    // Quantile mode is central (R: qchisq(0.95, 5) = 11.0704976935163515).
    r = RunChiSquare({"0", "5", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(r);
    // In quantile mode the noncentrality of 0 is read, but the quantile is the central one.
    EXPECT_NEAR(r->x2c, 11.0704976935163515L, 1e-12L);
    // Above 150000 df, Wilson and Hilferty's cube-root approximation: 1.4e-10
    // relative here (R: qchisq(0.95, 200000) = 201041.43256313179,
    // qchisq(0.05, 200000) = 198960.84149357743).
    r = RunChiSquare({"0", "200000", "", "0.05", CalcMode::Quantile}, pr);
    ASSERT_TRUE(r);
    // The 1e-9 relative tolerance is wider than the 1.4e-10 error noted above.
    EXPECT_NEAR(r->x2c, 201041.43256313179L, 201041.43256313179L * 1e-9L);
    // QuantilQuiWH takes a lower-tail probability: at 0.05 it gives the lower quantile, while the
    // calculator, given an upper tail of 0.05, gives the higher one.
    EXPECT_NEAR(QuantilQuiWH(0.05L, 200000), 198960.84149357743L, 198960.84149357743L * 1e-9L);
    // The noncentrality is reported as typed, in probability mode only.
    r = RunChiSquare({"2.50", "5", "3", "", CalcMode::Probability}, pr);
    // The report keeps "2.50" as typed, trailing zero included, instead of a reformatted number.
    EXPECT_NE(RenderChiSquare(*r).report.find("Parâmetro de não centralidade = 2.50\r\n"),
              std::string::npos);
    r = RunChiSquare({"0", "5", "", "0.5", CalcMode::Quantile}, pr);
    // With a noncentrality of 0 in quantile mode the report has no noncentrality line at all.
    EXPECT_EQ(RenderChiSquare(*r).report.find("Parâmetro"), std::string::npos);
    EXPECT_TRUE(pr.log.empty());
}

TEST(FCalculator, ModesAndLargeDf) {
    ScriptedPrompter pr;
    // The median from the quantile mode at p = 0.5 (R: qf(0.5, 2, 10) =
    // 0.74349177).
    auto r = RunF({"2", "10", "", "0.5", CalcMode::Quantile}, pr);
    ASSERT_TRUE(r);
    // The tolerance here is loose, 5e-5 against the eight decimals R gives.
    EXPECT_NEAR(r->fc, 0.74349177498517549L, 5e-5L);
    // Above 25000 df, Peizer and Pratt's approximation.
    r = RunF({"30000", "40000", "1.02", "", CalcMode::Probability}, pr);
    ASSERT_TRUE(r);
    // Both df above 25000: the result must equal 1 - ProbFPP exactly, while 30 and 40 df must give
    // exactly 1 - ProbF for the same fc.
    EXPECT_EQ(r->p, 1 - ProbFPP(30000, 40000, 1.02L));
    r = RunF({"30", "40", "1.02", "", CalcMode::Probability}, pr);
    EXPECT_EQ(r->p, 1 - ProbF(30, 40, 1.02L));
    // One small df: the approximation would be off in the fourth decimal, so
    // the series is used (R 4.2.2: pf(3, 3, 1e6, lower.tail = FALSE) =
    // 0.029291365175454).
    r = RunF({"3", "1000000", "3", "", CalcMode::Probability}, pr);
    ASSERT_TRUE(r);
    // Only agreement to 1e-6 is checked, after conversion to double.
    EXPECT_NEAR(static_cast<double>(r->p), 0.029291365175454, 1e-6);
    EXPECT_TRUE(pr.log.empty());
}

// ---------------------------------------------------------------- validation

TEST(CalculatorValidation, SmallestUpperTailsStillHaveTheirQuantiles) {
    // 1e-19 is still distinct from 0 as 1 - p (it becomes 2^-63 = 1.0842e-19):
    // the quantiles are those of that tail (R 4.2: qnorm(2^-63, lower = FALSE)
    // = 9.004404; qchisq(2^-63, 5, lower = FALSE) = 98.519075). The normal
    // quantile reads the tail itself; the chi-square one searches the lower
    // distribution function, which next to 1 moves in steps of 5.4e-20, half
    // this tail, so its answer is only good to about 0.5 there.
    ScriptedPrompter pr;
    const auto n = RunNormal({"0", "1", "", "1e-19", CalcMode::Quantile}, pr);
    ASSERT_TRUE(n);
    // The normal quantile is checked to 1e-5, the chi-square one only to 0.5, for the reason given
    // above.
    EXPECT_NEAR(static_cast<double>(n->xc), 9.004404, 1e-5);
    const auto c = RunChiSquare({"0", "5", "", "1e-19", CalcMode::Quantile}, pr);
    ASSERT_TRUE(c);
    EXPECT_NEAR(static_cast<double>(c->x2c), 98.519075, 0.5);
    EXPECT_TRUE(pr.log.empty());
}

TEST(CalculatorValidation, MessagesAndNothingComputed) {
    // Each case has a label, a run that reports whether a result came back, and the exact list of
    // messages expected, in order.
    struct Case {
        const char* what;
        std::function<bool(Prompter&)> run; // true when a result came back
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"binomial n not a number",
         [](Prompter& p) {
             return RunBinomial({"0.5", "dez", "2"}, p).has_value();
         },
         {"Valores incorretos de n e/ou y!"}},
        {"binomial P not a number",
         [](Prompter& p) {
             // "0,5,0" has two commas and is not a number; it gets the n and y message even though
             // it is the P field.
             return RunBinomial({"0,5,0", "10", "2"}, p).has_value();
         },
         {"Valores incorretos de n e/ou y!"}},
        {"binomial y > n",
         [](Prompter& p) {
             return RunBinomial({"0.5", "5", "7"}, p).has_value();
         },
         {"n deve ser maior que y!"}},
        {"binomial every failing check in turn",
         [](Prompter& p) {
             // P = 1.5 and n = -3 fail three checks, and all three messages appear in this order,
             // so validation reports every failing check rather than stopping at the first.
             return RunBinomial({"1.5", "-3", "2"}, p).has_value();
         },
         {"n deve ser maior que y!", "Respeite as condições: n >= 0 e y > 0 ",
          "Condições: P > 0 e P < 1 "}},
        {"binomial y < 0",
         [](Prompter& p) {
             return RunBinomial({"0.5", "5", "-1"}, p).has_value();
         },
         {"Respeite as condições: n >= 0 e y > 0 "}},
        {"binomial P = 1",
         [](Prompter& p) {
             return RunBinomial({"1", "5", "1"}, p).has_value();
         },
         {"Condições: P > 0 e P < 1 "}},
        {"binomial table",
         [](Prompter& p) {
             return RunBinomialTable({"x", "5"}, p).has_value();
         },
         {"Valores incorretos de n e/ou p!"}},
        {"binomial table n = 0 and P = 0",
         [](Prompter& p) {
             return RunBinomialTable({"0", "0"}, p).has_value();
         },
         {"Respeite as condições: n >= 0 e y > 0 ", "Condições: P > 0 e P < 1 "}},
        {"poisson not numbers",
         [](Prompter& p) {
             // y = 1.5 is not a whole number, so it is refused as incorrect.
             return RunPoisson({"2", "1.5"}, p).has_value();
         },
         {"Valores incorretos de k e/ou y!"}},
        {"poisson y < 0 and k <= 0",
         [](Prompter& p) {
             // k = 0 and y = -1 give two messages, the y one first.
             return RunPoisson({"0", "-1"}, p).has_value();
         },
         {"Respeite a condição: y > 0 ", "Condição: K > 0"}},
        {"poisson table k text",
         [](Prompter& p) { return RunPoissonTable("k", p).has_value(); },
         {"Valor incorreto de k!"}},
        {"poisson table k <= 0",
         [](Prompter& p) { return RunPoissonTable("-2", p).has_value(); },
         {"Condição: K > 0"}},
        {"normal variance 0",
         [](Prompter& p) {
             return RunNormal({"0", "0", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valores inválidos de média e variância!"}},
        {"normal mean text",
         [](Prompter& p) {
             return RunNormal({"a", "1", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valores inválidos de média e variância!"}},
        {"normal xc",
         [](Prompter& p) {
             // An empty xc in probability mode is refused with its own message.
             return RunNormal({"0", "1", "", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido de xc!"}},
        {"normal p = 1",
         [](Prompter& p) {
             return RunNormal({"0", "1", "", "1", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p!"}},
        {"t df",
         [](Prompter& p) {
             return RunT({"0", "0", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido dos graus de liberdade (v)!"}},
        {"t tc",
         [](Prompter& p) {
             return RunT({"0", "5", "x", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido de tc ou do pârametro de não-centralidade!"}},
        {"t delta",
         [](Prompter& p) {
             // An empty noncentrality is refused together with tc, under one message.
             return RunT({"", "5", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido de tc ou do pârametro de não-centralidade!"}},
        {"t p",
         [](Prompter& p) {
             return RunT({"0", "5", "", "0", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p ou do parâmetro de centralidade!"}},
        {"chi-square lambda < 0",
         [](Prompter& p) {
             return RunChiSquare({"-1", "5", "3", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!"}},
        {"chi-square quantile mode still reads the noncentrality",
         [](Prompter& p) {
             // Quantile mode still parses the noncentrality field, so text there is refused even
             // though the central quantile would not use it.
             return RunChiSquare({"abc", "5", "", "0.05", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!"}},
        {"chi-square x2c <= 0",
         [](Prompter& p) {
             return RunChiSquare({"0", "5", "0", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido de x2c!"}},
        {"chi-square p",
         [](Prompter& p) {
             return RunChiSquare({"0", "5", "", "2", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p!"}},
        {"F df too large",
         [](Prompter& p) {
             // 3500001 is over the largest accepted degrees of freedom; "3.5" and "0" are refused
             // with the same message.
             return RunF({"3500001", "5", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valores inválidos dos Graus de Liberdade!"}},
        {"F df real",
         [](Prompter& p) {
             return RunF({"3.5", "5", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valores inválidos dos Graus de Liberdade!"}},
        {"F df 0",
         [](Prompter& p) {
             return RunF({"3", "0", "1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valores inválidos dos Graus de Liberdade!"}},
        {"F fc",
         [](Prompter& p) {
             return RunF({"3", "5", "-1", "", CalcMode::Probability}, p).has_value();
         },
         {"Valor inválido de fc!"}},
        {"F p",
         [](Prompter& p) {
             // A trailing "x" makes the whole text unreadable as a number.
             return RunF({"3", "5", "", "1e-400x", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p!"}},
        // A p so small that 1 - p is 1 in extended precision has no lower-tail
        // quantile: without the check the normal gave the mean, the
        // chi-square 0, t 1e161 and F infinity.
        {"normal p below 1 ulp of 1",
         [](Prompter& p) {
             return RunNormal({"0", "1", "", "1e-20", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p!"}},
        {"t p below 1 ulp of 1",
         [](Prompter& p) {
             return RunT({"0", "5", "", "1e-25", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p ou do parâmetro de centralidade!"}},
        {"chi-square p below 1 ulp of 1",
         [](Prompter& p) {
             return RunChiSquare({"0", "5", "", "1e-20", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p!"}},
        {"F p below 1 ulp of 1",
         [](Prompter& p) {
             // For F, 2e-20 is already refused.
             return RunF({"3", "5", "", "2e-20", CalcMode::Quantile}, p).has_value();
         },
         {"Valor inválido de p!"}},
        // Noncentralities whose Poisson mixture cannot be summed: a message
        // instead of "NAN" in the box and the report.
        {"t noncentrality out of reach",
         [](Prompter& p) {
             return RunT({"2000", "10", "5", "", CalcMode::Probability}, p).has_value();
         },
         {"Não foi possível calcular com esses valores: o resultado está fora do alcance do "
          "método!"}},
        {"t quantile out of reach",
         [](Prompter& p) {
             return RunT({"2000", "10", "", "0.5", CalcMode::Quantile}, p).has_value();
         },
         {"Não foi possível calcular com esses valores: o resultado está fora do alcance do "
          "método!"}},
        {"chi-square noncentrality out of reach",
         [](Prompter& p) {
             return RunChiSquare({"10000000", "10000000", "20000000", "", CalcMode::Probability}, p)
                 .has_value();
         },
         {"Não foi possível calcular com esses valores: o resultado está fora do alcance do "
          "método!"}},
    };
    // Each case gets a fresh prompter, so messages from one case cannot appear in another.
    for (const auto& c : cases) {
        ScriptedPrompter pr;
        EXPECT_FALSE(c.run(pr)) << c.what;
        EXPECT_EQ(pr.Messages(), c.messages) << c.what;
        // Every message in a failing case offers only the Ok button.
        for (const auto& e : pr.log)
            EXPECT_EQ(e.buttons, Buttons::Ok) << c.what;
    }
}

// A value typed with a decimal comma ("0,05") is the same number as with a
// point ("0.05"): the same result box and report, in every calculator.
TEST(DecimalComma, EveryCalculatorReadsIt) {
    using Run = std::function<std::optional<CalcOutput>(bool comma)>;
    // When comma is true every point becomes a comma, e.g. "0.35" becomes "0,35"; texts without a
    // point, such as "10", are unchanged.
    auto typed = [](bool comma, const char* text) {
        std::string s = text;
        if (comma) std::replace(s.begin(), s.end(), '.', ',');
        return s;
    };
    ScriptedPrompter prompter;
    // An empty run result stays empty; otherwise the given Render function turns it into box and
    // report.
    auto out = [](const auto& r, auto render) -> std::optional<CalcOutput> {
        if (!r) return std::nullopt;
        return render(*r);
    };
    const std::pair<const char*, Run> cases[] = {
        {"binomial p",
         [&](bool c) {
             // RenderBinomial is wrapped in a lambda that calls it with one argument, since it
             // also takes a separator, as seen above.
             return out(RunBinomial({typed(c, "0.35"), "10", "3"}, prompter),
                        [](const BinomialResult& r) { return RenderBinomial(r); });
         }},
        {"Poisson lambda",
         [&](bool c) {
             return out(RunPoisson({typed(c, "2.5"), "3"}, prompter), RenderPoisson);
         }},
        {"normal p",
         [&](bool c) {
             return out(RunNormal({typed(c, "1.5"), typed(c, "2.25"), "", typed(c, "0.05"),
                                   CalcMode::Quantile},
                                  prompter),
                        RenderNormal);
         }},
        {"normal xc",
         [&](bool c) {
             return out(
                 RunNormal({"0", "1", typed(c, "1.96"), "", CalcMode::Probability}, prompter),
                 RenderNormal);
         }},
        {"t p",
         [&](bool c) {
             return out(
                 RunT({"0", typed(c, "7.5"), "", typed(c, "0.025"), CalcMode::Quantile}, prompter),
                 RenderT);
         }},
        {"chi-square x2c",
         [&](bool c) {
             return out(
                 RunChiSquare({"0", "4", typed(c, "9.49"), "", CalcMode::Probability}, prompter),
                 RenderChiSquare);
         }},
        {"F p",
         [&](bool c) {
             return out(RunF({"3", "12", "", typed(c, "0.05"), CalcMode::Quantile}, prompter),
                        RenderF);
         }},
    };
    // Point and comma runs share one prompter, and both must succeed with identical box and
    // report, so the typed comma never reaches the output.
    for (const auto& [name, run] : cases) {
        const auto point = run(false);
        const auto comma = run(true);
        ASSERT_TRUE(point) << name;
        ASSERT_TRUE(comma) << name << ": the decimal comma was refused";
        EXPECT_EQ(comma->box, point->box) << name;
        EXPECT_EQ(comma->report, point->report) << name;
    }
    // No run, with either separator, may produce a message.
    EXPECT_TRUE(prompter.Messages().empty());
}

} // namespace
} // namespace quenda
