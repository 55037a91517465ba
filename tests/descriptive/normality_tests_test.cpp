// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/report_format.h"
#include "descriptive/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenda {
namespace {

std::vector<long double> Sorted(std::vector<long double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(NormalityTests, MatchR) {
    const auto x = Sorted(testdata::ReadSample("sample30.txt"));
    auto ref = testdata::ReadReference("sample30_reference.txt");
    const BasicStats b = ComputeBasicStats(x);
    const NormalityResult r = ComputeNormality(x, b);
    ASSERT_TRUE(r.shapiroWilk);
    ASSERT_TRUE(r.kolmogorov);
    // W to rounding; Pr<W through 1 - Phi (see the Shapiro-Wilk tests).
    EXPECT_NEAR(r.w, ref["sw_w"], 1e-12L);
    EXPECT_NEAR(r.pw, ref["sw_p"], 1e-10L);
    // D is a difference of normal probabilities: R's pnorm and the normal
    // distribution here agree to about 1e-15.
    EXPECT_NEAR(r.d, ref["ks_d"], 1e-14L);
    EXPECT_NEAR(r.q, ref["ks_q"], 1e-12L);
}

TEST(NormalityTests, KolmogorovSeries) {
    // lambda = 0: the terms alternate without shrinking; after 1000 terms, 1.
    EXPECT_EQ(KolmogorovTail(0), 1);
    // Large lambda: the first term underflows to 0 and the sum is 0.
    EXPECT_EQ(KolmogorovTail(200), 0);
    // lambda = 1: R 4.2.2, 2*sum((-1)^(j-1)*exp(-2*j^2)), j = 1:100 = 0.26999967167735456
    EXPECT_NEAR(KolmogorovTail(1), 0.26999967167735456L, 1e-8L);
}

TEST(NormalityTests, WhichLinesAppear) {
    struct Case {
        std::vector<long double> x;
        bool sw, ks;
    } cases[] = {
        {{1}, false, false},
        {{1, 2, 4}, false, true}, // n = 3: no Shapiro-Wilk
        {{1, 2, 4, 8}, true, true},
    };
    for (const auto& c : cases) {
        const NormalityResult r = ComputeNormality(c.x, ComputeBasicStats(c.x));
        EXPECT_EQ(r.shapiroWilk, c.sw) << c.x.size();
        EXPECT_EQ(r.kolmogorov, c.ks) << c.x.size();
    }
    std::vector<long double> big(5001);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<long double>(i % 97);
    std::sort(big.begin(), big.end());
    const NormalityResult r = ComputeNormality(big, ComputeBasicStats(big));
    EXPECT_FALSE(r.shapiroWilk);
    EXPECT_TRUE(r.kolmogorov);
}

TEST(NormalityTests, ConstantSample) {
    // W = 1, Pr<W = 1; for Kolmogorov-Smirnov sigma^2 = 1, every F = 0.5, D = 0.5.
    const std::vector<long double> x(10, 4.25L);
    const NormalityResult r = ComputeNormality(x, ComputeBasicStats(x));
    EXPECT_TRUE(r.shapiroWilk);
    EXPECT_EQ(r.w, 1);
    EXPECT_EQ(r.pw, 1);
    EXPECT_EQ(r.d, 0.5L);
}

TEST(NormalityTests, Report) {
    const std::vector<long double> x{1, 2, 4};
    std::string out;
    AppendNormality(out, ComputeNormality(x, ComputeBasicStats(x)), 4);
    const std::string sep(80, '-');
    const std::string expected =
        sep + "\r\n\r\n      Teste de normalidade \r\n\r\n" + sep + "\r\n\r\n" +
        "\r\n" // no Shapiro-Wilk line for n = 3
        // R 4.2.2: ks.test(c(1, 2, 4), "pnorm", 7/3, sd(c(1, 2, 4))) gives
        // D = 0.253037, and the series 0.972893.
        "Kolmogorov-Smirnov:  D = " +
        PadLeft("0.2530", 21) + " pr<D = " + PadLeft("0.9729", 21) + "\r\n" +
        "Obs. O teste de Kolmogorov-Smirnov deve ser visto com reserva para pequenos\r\n"
        "tamanhos de amostras - uma vez que a média e a variancia foram \r\n"
        "estimados dos dados!\r\n" +
        sep + "\r\n\r\n";
    EXPECT_EQ(out, expected);
}

} // namespace
} // namespace quenda
