// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/typed_sample.h"

#include "core/report_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenda {
namespace {

TEST(TypedSample, NothingTypedWarns) {
    ScriptedPrompter prompter;
    // An empty list gives no result and exactly one message, kTypedSampleEmpty.
    EXPECT_FALSE(AnalyzeTypedSample({}, prompter));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0], kTypedSampleEmpty);
}

// The skewness and kurtosis use n as the divisor of the moments, as the R lines below show, while
// the variance uses n - 1.
TEST(TypedSample, Statistics) {
    // R 4.2.2, x <- c(12.5, 14, 9.5, 11, 16, 13, 10.5, 12):
    //   mean(x) = 12.3125, var(x) = 4.28125, sd(x) = 2.0691181696558560
    //   mean((x-mean(x))^3)/mean((x-mean(x))^2)^1.5 = 0.4273008053396638
    //   mean((x-mean(x))^4)/mean((x-mean(x))^2)^2 = 2.4011771472934638
    ScriptedPrompter prompter;
    const auto r =
        AnalyzeTypedSample({"12.5", "14", "9.5", "11", "16", "13", "10.5", "12"}, prompter);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->n, 8);
    EXPECT_NEAR(r->mean, 12.3125L, 1e-15L);
    EXPECT_NEAR(*r->variance, 4.28125L, 1e-14L);
    EXPECT_NEAR(*r->sd, 2.0691181696558560L, 1e-14L);
    EXPECT_NEAR(r->skewness, 0.4273008053396638L, 1e-14L);
    EXPECT_NEAR(r->kurtosis, 2.4011771472934638L, 1e-14L);
    EXPECT_EQ(r->range, 6.5L);
    // Scott: round(2 * 6.5 / (3.49 * 2.0691) + 1) = round(2.80) = 3 classes of 3.25.
    EXPECT_EQ(r->k, 3);
    EXPECT_NEAR(r->width, 3.25L, 1e-15L);
    int total = 0;
    for (const auto& c : r->classes)
        total += c.count;
    EXPECT_EQ(total, 8);
    // With k = 3 here, the chart counts hold 5 entries whose first and last are 0, one more empty
    // place on each side of the classes.
    const auto counts = TypedChartCounts(*r);
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_EQ(counts.front(), 0);
    EXPECT_EQ(counts.back(), 0);
}

TEST(TypedSample, ConstantSampleGetsOneNarrowClass) {
    // 5, 5, 5: S = 0, so k = 2 and c = 0, which gives k = 1 and c = 0.01.
    const TypedSampleResult r = AnalyzeTypedValues({5, 5, 5});
    EXPECT_EQ(r.k, 1);
    EXPECT_EQ(r.width, 0.01L);
    EXPECT_EQ(r.classes[0].count, 3);
    EXPECT_NEAR(r.median, 5, 1e-15L);
    EXPECT_NEAR(r.mode, 5, 1e-15L);
    // With S = 0 the moment ratios would be 0/0, and the results hold 0 instead.
    EXPECT_EQ(r.skewness, 0);
    EXPECT_EQ(r.kurtosis, 0);
}

TEST(TypedSample, SingleValueLeavesTheSpreadBlank) {
    // With one value there is no n - 1 variance, so both spread optionals stay empty.
    const TypedSampleResult r = AnalyzeTypedValues({7.25L});
    EXPECT_FALSE(r.variance);
    EXPECT_FALSE(r.sd);
    const std::string text = RenderTypedSample(r);
    // An empty variance is printed as 17 spaces and a period in its field, and the median is still
    // printed in full.
    EXPECT_NE(text.find("Variância:            " + std::string(17, ' ') + ".\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Mediana:              " + PadLeft("7.250000", 18) + "\r\n"),
              std::string::npos);
    for (const char* bad : {"nan", "NAN", "inf", "INF"})
        EXPECT_EQ(text.find(bad), std::string::npos);
}

TEST(TypedSample, AtMostAHundredClasses) {
    // A long sample with one far outlier would ask Scott for hundreds of classes.
    std::vector<long double> x(4000, 1);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<long double>(i % 10) / 10;
    x.push_back(1e4);
    const TypedSampleResult r = AnalyzeTypedValues(x);
    // The single outlier at 1e4 stretches the range, and the class count is held at 100.
    EXPECT_EQ(r.k, 100);
}

} // namespace
} // namespace quenda
