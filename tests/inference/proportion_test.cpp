// SPDX-License-Identifier: GPL-3.0-or-later
//
// The eight proportion intervals: the exact one against binom.test for α
// down to 1e-6, Poisson and Blyth against R's functions, Hall, Molenaar and
// Pratt against their published formulas typed independently in R, and the
// approximations' convergence to the exact interval.
#include "inference/inference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quenda {
namespace {

void ExpectRel(long double got, long double want, long double tol, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), tol * std::fabs(want))
        << what << ": got " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

const ProportionInterval& Method(const ProportionIntervals& r, ProportionMethod m) {
    return r.methods[static_cast<std::size_t>(m)];
}

TEST(ProportionIntervals, ExactIsClopperPearsonForEveryAlpha) {
    // binom.test(y, n, conf.level = 1 - alpha)$conf.int
    struct Case {
        int y, n;
        long double alpha, lower, upper;
    } cases[] = {
        {1, 20, 0.1L, 0.00256137877653028L, 0.21610616420684725L},
        {2, 10, 0.1L, 0.03677143788746506L, 0.50690130106320230L},
        {5, 20, 0.05L, 0.0865714691014346L, 0.4910458717079575L},
        {1, 20, 0.01L, 0.000250595686831447L, 0.317141734757095395L},
        {1, 20, 1e-3L, 2.50059394303994e-05L, 4.01592288198118e-01L},
        {2, 10, 1e-3L, 3.36336853372196e-03L, 7.43711006647095e-01L},
        {1, 20, 1e-4L, 2.50005937692948e-06L, 4.74001320957923e-01L},
        {2, 10, 5e-5L, 7.46841952686715e-04L, 8.27769552387421e-01L},
        {1, 20, 1e-6L, 2.50000059382208e-08L, 5.91572070490185e-01L},
        {2, 10, 1e-6L, 1.05438897599463e-04L, 8.96193684757378e-01L},
    };
    for (const Case& c : cases) {
        const auto r = ComputeProportionIntervals(c.y, c.n, c.alpha);
        const auto& m = Method(r, ProportionMethod::Exact);
        const std::string what = "y=" + std::to_string(c.y) + " n=" + std::to_string(c.n) +
                                 " alpha=" + std::to_string(static_cast<double>(c.alpha));
        // The incomplete beta's continued fraction holds about 1e-11 in these tails.
        ExpectRel(m.lower, c.lower, 1e-10L, what);
        ExpectRel(m.upper, c.upper, 1e-10L, what);
    }
}

TEST(ProportionIntervals, PoissonAndBlythAgreeWithR) {
    struct Case {
        int y, n;
        long double alpha;
        ProportionMethod method;
        long double lower, upper;
        const char* source;
    } cases[] = {
        {5, 20, 0.05L, ProportionMethod::Poisson, 0.081174319505921L, 0.583416603966133L,
         "poisson.test(5, 20)$conf.int"},
        {7, 20, 0.01L, ProportionMethod::Poisson, 0.101866873934984L, 0.856679663445667L,
         "poisson.test(7, 20, conf.level = 0.99)$conf.int"},
        {5, 20, 0.05L, ProportionMethod::Blyth, 0.0959325918696058L, 0.4941154585828450L,
         "prop.test(5, 20, correct = TRUE)$conf.int"},
        {7, 21, 0.01L, ProportionMethod::Blyth, 0.124163713464311L, 0.628716537021850L,
         "prop.test(7, 21, correct = TRUE, conf.level = 0.99)$conf.int"},
        // The published formulas typed in R (Hall 1982; Molenaar 1973; Pratt 1968, as given by
        // Blyth 1986):
        {5, 20, 0.05L, ProportionMethod::Hall, 0.0817865446823808L, 0.5032508556086456L,
         "hall(5, 20, .05)"},
        {30, 100, 0.05L, ProportionMethod::Hall, 0.211550588327952L, 0.400882094227975L,
         "hall(30, 100, .05)"},
        {5, 20, 0.05L, ProportionMethod::Molenaar, 0.0860199796523793L, 0.4910419687891547L,
         "mol(5, 20, .05)"},
        {30, 100, 0.05L, ProportionMethod::Molenaar, 0.212383343644761L, 0.399806178355060L,
         "mol(30, 100, .05)"},
        {5, 20, 0.05L, ProportionMethod::Pratt, 0.0860593921289772L, 0.4910794548100166L,
         "pratt(5, 20, .05)"},
        {30, 100, 0.05L, ProportionMethod::Pratt, 0.212382939711373L, 0.399820153342060L,
         "pratt(30, 100, .05)"},
    };
    for (const Case& c : cases) {
        const auto r = ComputeProportionIntervals(c.y, c.n, c.alpha);
        const auto& m = Method(r, c.method);
        // The chi-square quantile (AS 91) limits the Poisson method to about 1e-8.
        ExpectRel(m.lower, c.lower, 1e-7L, c.source);
        ExpectRel(m.upper, c.upper, 1e-7L, c.source);
    }
}

TEST(ProportionIntervals, ApproximationsConvergeToTheExactInterval) {
    // At y/n = 0.3 the distance to Clopper-Pearson shrinks as n grows
    // (the published accuracy of these approximations is O(1/n) or better).
    for (ProportionMethod m :
         {ProportionMethod::Hall, ProportionMethod::Molenaar, ProportionMethod::Pratt}) {
        long double previous = 1;
        for (int n : {20, 200, 2000, 20000}) {
            const auto r = ComputeProportionIntervals(3 * n / 10, n, 0.05L);
            const auto& exact = Method(r, ProportionMethod::Exact);
            const auto& approx = Method(r, m);
            const long double gap = std::fmax(std::fabs(approx.lower - exact.lower),
                                              std::fabs(approx.upper - exact.upper));
            EXPECT_LT(gap, previous / 5) << ProportionMethodTitle(m) << " n=" << n;
            previous = gap;
        }
    }
}

TEST(ProportionIntervals, NoSuccessesStartAtZeroAndAllSuccessesEndAtOne) {
    for (int n : {2, 15, 500}) {
        const auto none = ComputeProportionIntervals(0, n, 0.05L);
        const auto all = ComputeProportionIntervals(n, n, 0.05L);
        for (int k = 0; k < kProportionMethods; ++k) {
            const auto& a = none.methods[static_cast<std::size_t>(k)];
            const auto& b = all.methods[static_cast<std::size_t>(k)];
            EXPECT_EQ(std::fmax(0.0L, a.lower), 0) << ProportionMethodTitle(a.method) << " n=" << n;
            // Wald alone degenerates to a point at y = 0 and y = n.
            if (a.method != ProportionMethod::Normal) {
                EXPECT_GT(a.upper, 0) << ProportionMethodTitle(a.method) << " n=" << n;
                EXPECT_LT(b.lower, 1) << ProportionMethodTitle(b.method) << " n=" << n;
            }
            EXPECT_EQ(std::fmin(1.0L, b.upper), 1) << ProportionMethodTitle(b.method) << " n=" << n;
        }
    }
    // The arcsine angle is kept in [0, π/2]: at y = 0, n = 15 the limits were
    // [0.062670; 0.062670] without it. Upper, R: sin(qnorm(.975)/(2*sqrt(15)))^2.
    const auto r = ComputeProportionIntervals(0, 15, 0.05L);
    const auto& arc = Method(r, ProportionMethod::Arcsine);
    EXPECT_EQ(arc.lower, 0);
    ExpectRel(arc.upper, 0.0626695537017523L, 1e-9L, "arcsine upper");
}

TEST(ProportionIntervals, ReportPrintsEightMethodsClippedWithANote) {
    EstimationOptions o;
    o.parameter = EstimationParameter::Proportion;
    o.statistic = 1;
    o.n = 20;
    const std::string text = RenderEstimation(RunEstimation(o));
    std::size_t at = 0;
    for (int k = 0; k < kProportionMethods; ++k) {
        at = text.find(ProportionMethodTitle(static_cast<ProportionMethod>(k)), at);
        ASSERT_NE(at, std::string::npos) << k;
    }
    // Wald at y = 1, n = 20 goes below 0: 0.05 - 1.96*sqrt(0.05*0.95/20) < 0.
    EXPECT_NE(text.find("[        0.000000;         0.145517]\r\nObs.:"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("-0."), std::string::npos);
}

TEST(ProportionIntervals, ApproximationsPastTheirRangeAreFlaggedNotPrintedReversed) {
    // y = 1, n = 2, α = 1e-12: Hall's limits cross (lower 44.6, upper -43.6).
    EstimationOptions o;
    o.parameter = EstimationParameter::Proportion;
    o.statistic = 1;
    o.n = 2;
    o.alpha = 1e-12L;
    const auto r = RunEstimation(o);
    const auto& hall = Method(std::get<ProportionIntervals>(r.value), ProportionMethod::Hall);
    EXPECT_TRUE(hall.BrokeDown());
    const std::string text = RenderEstimation(r);
    EXPECT_NE(text.find("Obs.: aproximação inadequada"), std::string::npos);
    for (std::size_t at = text.find("\r\n["); at != std::string::npos;
         at = text.find("\r\n[", at + 1)) {
        const std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
        EXPECT_EQ(line.find('-'), std::string::npos) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
}

} // namespace
} // namespace quenda
