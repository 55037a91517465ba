// SPDX-License-Identifier: GPL-3.0-or-later
//
// The NIST StRD linear-regression sets: every certified value is asserted by
// its log relative error (LRE = -log10 |x - c| / |c|, the number of correct
// significant digits; -log10 |x| when c = 0), capped at 15, the digits NIST
// certifies.
#include "core/prompter.h"
#include "regression/regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace quenda {
namespace {

// Holds the certified estimates and standard deviations in order B0, B1, ..., the residual SD,
// R-squared and the regression F; a zero in residualSd or f means certified as zero or not found.
struct Certified {
    std::vector<long double> b, sd;
    long double residualSd = 0, r2 = 0, f = 0;
    std::vector<std::vector<double>> rows; // y, x...
};

// Before the second "Data:" line, lines are matched on their first word for certified values;
// after it, every line that starts with numbers is a data row. A failed open only records an
// EXPECT failure, and the caller's ASSERT on the rows then stops the test.
Certified ReadNist(const std::string& name) {
    std::ifstream in(std::string(QUENDA_TEST_DATA_DIR) + "/regression/nist/" + name + ".dat");
    EXPECT_TRUE(in) << name;
    Certified c;
    std::string line;
    int dataHeaders = 0;
    bool residual = false;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string first;
        ls >> first;
        // A line whose first field is not a number yields an empty row and is skipped.
        if (dataHeaders == 2) {
            std::istringstream row(line);
            std::vector<double> v;
            double x;
            while (row >> x)
                v.push_back(x);
            if (!v.empty()) c.rows.push_back(v);
            continue;
        }
        if (first == "Data:") {
            ++dataHeaders;
            continue;
        }
        // Parameter lines start with B and a digit (B0, B1, ...), followed by the estimate and
        // then the standard deviation.
        if (first.size() >= 2 && first[0] == 'B' &&
            std::isdigit(static_cast<unsigned char>(first[1]))) {
            long double e, s;
            ls >> e >> s;
            c.b.push_back(e);
            c.sd.push_back(s);
        } else if (first == "Residual" && line.find("Standard") == std::string::npos &&
                   c.residualSd == 0 && !residual && c.r2 == 0) {
            // A "Residual" line without "Standard" arms the flag, and the next "Standard" line
            // supplies residualSd. Later "Residual" lines are ignored once residualSd or r2 has
            // been read.
            residual = true;
        } else if (first == "Standard" && residual) {
            std::string dev;
            // dev skips the second word before the value is read.
            ls >> dev >> c.residualSd;
            residual = false;
        } else if (first == "R-Squared") {
            ls >> c.r2;
        } else if (first == "Regression") {
            long double df, ss, ms;
            // Of the df, sum of squares, mean square and F on this line, only F is kept.
            ls >> df >> ss >> ms >> c.f;
        }
    }
    return c;
}

// For x = 1.0000001 and c = 1 the error is 1e-7, giving an LRE of 7. An exact match returns the
// cap of 15 rather than infinity.
double Lre(long double x, long double c) {
    const long double err = c == 0 ? std::fabs(x) : std::fabs(x - c) / std::fabs(c);
    if (err == 0) return 15;
    return std::min(15.0, static_cast<double>(-std::log10(err)));
}

struct NistCase {
    const char* name;
    int predictors; // columns x1..xk (Longley); 1 otherwise
    int degree;     // powers of x
    double minLre;  // every certified value
};

class Nist : public ::testing::TestWithParam<NistCase> {};

TEST_P(Nist, EveryCertifiedValueKeepsItsDigits) {
    const NistCase& k = GetParam();
    const Certified c = ReadNist(k.name);
    ASSERT_FALSE(c.rows.empty());
    std::vector<FieldDef> fields{{"y"}};
    std::vector<std::string> terms;
    // Longley uses columns x1 ... x6. The polynomial sets use one x column with terms x, x^2, ...,
    // x^degree, so Filip fits ten powers.
    if (k.predictors > 1) {
        for (int j = 1; j <= k.predictors; ++j) {
            fields.push_back({"x" + std::to_string(j)});
            terms.push_back("x" + std::to_string(j));
        }
    } else {
        fields.push_back({"x"});
        terms.push_back("x");
        for (int d = 2; d <= k.degree; ++d)
            terms.push_back("x^" + std::to_string(d));
    }
    DataTable t(fields);
    for (const auto& row : c.rows) {
        t.AppendRecord();
        for (size_t j = 0; j < row.size(); ++j)
            t.SetNumber(t.RecordCount() - 1, static_cast<int>(j), row[j]);
    }
    // The certified parameters are the intercept B0 plus one per term.
    ASSERT_EQ(c.b.size(), terms.size() + 1);
    RegressionOptions o;
    o.terms = terms;
    o.responses = {0};
    ScriptedPrompter p;
    const auto r = RunRegression(t, o, p);
    ASSERT_TRUE(r) << ::testing::PrintToString(p.Messages());
    const ModelFit& f = r->responses.at(0).fit;
    ASSERT_EQ(f.l, static_cast<int>(terms.size()));
    // qme is the residual mean square, sqe divided by its degrees of freedom glE.
    const long double qme = f.sqe / f.glE;
    double worstB = 15, worstSd = 15;
    for (size_t i = 0; i < c.b.size(); ++i) {
        worstB = std::min(worstB, Lre(f.b[i], c.b[i]));
        // The standard error of coefficient i is the square root of the inverse's diagonal element
        // times the residual mean square.
        const long double se = std::sqrt(f.inverse[i][i] * qme);
        if (c.sd[i] != 0)
            worstSd = std::min(worstSd, Lre(se, c.sd[i]));
        else // an exact fit: the standard error must vanish beside the SD of y
            EXPECT_LT(se / std::sqrt(f.sqt / (f.n - 1)), 1e-13L) << i;
    }
    const double sd = Lre(std::sqrt(qme), c.residualSd);
    const double r2 = Lre((f.sqt - f.sqe) / f.sqt, c.r2);
    // F is the regression mean square, (sqt - sqe) / l, over the residual mean square; when the
    // certified F is 0 the check is scored as 15.
    const double fs = c.f == 0 ? 15 : Lre((f.sqt - f.sqe) / f.l / qme, c.f);
    std::cout << "LRE " << k.name << ": coefficients " << worstB << ", standard deviations "
              << worstSd << ", residual SD " << sd << ", R2 " << r2 << ", F " << fs << '\n';
    EXPECT_GE(worstB, k.minLre);
    EXPECT_GE(worstSd, k.minLre);
    EXPECT_GE(r2, k.minLre);
    // Wampler1 and 2 fit exactly: the residual SD is certified as 0 and F is
    // undefined; the residual SD must vanish beside the SD of y.
    if (c.residualSd == 0) {
        EXPECT_LT(std::sqrt(qme / (f.sqt / (f.n - 1))), 1e-13L);
    } else {
        EXPECT_GE(sd, k.minLre);
        EXPECT_GE(fs, k.minLre);
    }
}

// The name generator makes each instance's test name the data set's name, such as Norris.
INSTANTIATE_TEST_SUITE_P(
    StRD, Nist,
    ::testing::Values(NistCase{"Norris", 1, 1, 13}, NistCase{"Pontius", 1, 2, 13},
                      NistCase{"Longley", 6, 1, 13}, NistCase{"Filip", 1, 10, 13},
                      NistCase{"Wampler1", 1, 5, 13}, NistCase{"Wampler2", 1, 5, 13},
                      NistCase{"Wampler3", 1, 5, 13}, NistCase{"Wampler4", 1, 5, 13},
                      NistCase{"Wampler5", 1, 5, 13}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace quenda
