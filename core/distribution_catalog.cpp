// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/distribution_catalog.h"

#include "core/distributions.h"

namespace quenda {

namespace {

// Short aliases keep each row of the table on one line.
constexpr ArgKind R = ArgKind::Real;
constexpr ArgKind I = ArgKind::Integer;

// Truncates toward zero. The caller has already parsed integer arguments as whole numbers in int
// range, so 3.0 becomes exactly 3.
int asInt(long double x) { return static_cast<int>(x); }

// Entries are plain data with capture-free lambdas, so the table is built at
// compile time and evaluation allocates nothing.
constexpr DistributionEntry kEntries[] = {
    {"ProbNormal", 1, {R, R, R}, {"z"}, false,
     [](const long double* a, int&) { return ProbNormal(a[0]); }},
    {"QuantilNormal", 1, {R, R, R}, {"p"}, false,
     [](const long double* a, int&) { return QuantilNormal(a[0]); }},
    {"ProbT", 2, {I, R, R}, {"df", "t"}, false,
     [](const long double* a, int&) { return ProbT(asInt(a[0]), a[1]); }},
    {"apinvte", 2, {I, R, R}, {"df", "p"}, false,
     [](const long double* a, int&) { return apinvte(asInt(a[0]), a[1]); }},
    {"apinvteNoHalt", 2, {I, R, R}, {"df", "p"}, false,
     [](const long double* a, int&) { return apinvteNoHalt(asInt(a[0]), a[1]); }},
    {"apinvteReal", 2, {R, R, R}, {"p", "df"}, false,
     [](const long double* a, int&) { return apinvteReal(a[0], a[1]); }},
    {"ProbF", 3, {I, I, R}, {"df1", "df2", "f"}, false,
     [](const long double* a, int&) { return ProbF(asInt(a[0]), asInt(a[1]), a[2]); }},
    {"ProbFRaw", 3, {R, R, R}, {"df1", "df2", "f"}, false,
     [](const long double* a, int&) { return ProbFRaw(a[0], a[1], a[2]); }},
    {"ProbFPP", 3, {R, R, R}, {"df1", "df2", "f"}, false,
     [](const long double* a, int&) { return ProbFPP(a[0], a[1], a[2]); }},
    {"ProbFPPRaw", 3, {R, R, R}, {"df1", "df2", "f"}, false,
     [](const long double* a, int&) { return ProbFPPRaw(a[0], a[1], a[2]); }},
    {"QuantilF", 3, {I, I, R}, {"df1", "df2", "p"}, false,
     [](const long double* a, int&) { return QuantilF(asInt(a[0]), asInt(a[1]), a[2]); }},
    {"QuantilFAprox", 3, {R, R, R}, {"df1", "df2", "p"}, false,
     [](const long double* a, int&) { return QuantilFAprox(a[0], a[1], a[2]); }},
    {"QuantilQui", 2, {I, R, R}, {"df", "p"}, false,
     [](const long double* a, int&) { return QuantilQui(asInt(a[0]), a[1]); }},
    {"QuantilQuiWH", 2, {R, R, R}, {"p", "df"}, false,
     [](const long double* a, int&) { return QuantilQuiWH(a[0], a[1]); }},
    {"QuantilQuiGama", 2, {R, R, R}, {"p", "df"}, true,
     [](const long double* a, int& f) { return QuantilQuiGama(f, a[0], a[1]); }},
    {"ProbQuiPP", 2, {R, R, R}, {"x", "df"}, false,
     [](const long double* a, int&) { return ProbQuiPP(a[0], a[1]); }},
    {"ProbQuiNC", 3, {R, R, R}, {"lambda", "df", "x"}, true,
     [](const long double* a, int& f) { return ProbQuiNC(f, a[0], a[1], a[2]); }},
    {"LnGamma", 1, {R, R, R}, {"x"}, true,
     [](const long double* a, int& f) { return LnGamma(f, a[0]); }},
    {"LnGammaHalf", 1, {R, R, R}, {"x"}, false,
     [](const long double* a, int&) { return LnGammaHalf(a[0]); }},
    {"IncGammaP", 2, {R, R, R}, {"a", "x"}, true,
     [](const long double* a, int& f) { return IncGammaP(f, a[0], a[1]); }},
    {"IncGammaLow", 3, {R, R, R}, {"lngamma_a", "a", "x"}, false,
     [](const long double* a, int&) { return IncGammaLow(a[0], a[1], a[2]); }},
    {"ProbGamaEscala", 3, {R, R, R}, {"s", "a", "x"}, false,
     [](const long double* a, int&) { return ProbGamaEscala(a[0], a[1], a[2]); }},
    {"ProbPoisson", 2, {I, R, R}, {"k", "lambda"}, false,
     [](const long double* a, int&) { return ProbPoisson(asInt(a[0]), a[1]); }},
    {"QuantilGama", 3, {R, R, R}, {"s", "a", "p"}, true,
     [](const long double* a, int& f) { return QuantilGama(f, a[0], a[1], a[2]); }},
    {"IncBeta", 3, {R, R, R}, {"a", "b", "x"}, true,
     [](const long double* a, int& f) { return IncBeta(f, a[0], a[1], a[2]); }},
    {"ProbBinomial", 3, {R, I, I}, {"p", "n", "k"}, true,
     [](const long double* a, int& f) { return ProbBinomial(f, a[0], asInt(a[1]), asInt(a[2])); }},
    {"ProbTNC", 3, {R, R, R}, {"delta", "df", "t"}, false,
     [](const long double* a, int&) { return ProbTNC(a[0], a[1], a[2]); }},
    {"QuantilTNC", 3, {R, R, R}, {"delta", "df", "p"}, true,
     [](const long double* a, int& f) { return QuantilTNC(f, a[0], a[1], a[2]); }},
    {"ProbAmplitudeEst", 3, {R, R, R}, {"r", "v", "q"}, true,
     [](const long double* a, int& f) { return ProbAmplitudeEst(f, a[0], a[1], a[2]); }},
    {"QuantilAmplitudeEst", 3, {R, R, R}, {"r", "v", "p"}, true,
     [](const long double* a, int& f) { return QuantilAmplitudeEst(f, a[0], a[1], a[2]); }},
    {"SerieStirling", 1, {R, R, R}, {"y"}, false,
     [](const long double* a, int&) { return SerieStirling(a[0]); }},
    {"FuncaoPP", 1, {R, R, R}, {"u"}, false,
     [](const long double* a, int&) { return FuncaoPP(a[0]); }},
    {"FracContBeta", 3, {R, R, R}, {"p", "q", "x"}, false,
     [](const long double* a, int&) { return FracContBeta(a[0], a[1], a[2]); }},
    {"QuantilAmplitudeEst0", 3, {R, R, R}, {"r", "v", "p"}, false,
     [](const long double* a, int&) { return QuantilAmplitudeEst0(a[0], a[1], a[2]); }},
};

} // namespace

// The span views a static array, so entries and their name views stay valid for the life of the
// program. Every entry has three kinds and three names; only the first `arity` matter, and the
// rest are padded with Real. Every evaluate takes the fault int so all entries share one pointer
// type, but only entries with hasFault pass it on. For example, "ProbF" with {5, 10, 2.5} calls
// ProbF(5, 10, 2.5).
std::span<const DistributionEntry> AllDistributions() { return kEntries; }

// A linear scan with an exact comparison returns the first match. Any other spelling, such as
// "probnormal", gives nullptr.
const DistributionEntry* FindDistribution(std::string_view name) {
    for (const auto& e : kEntries)
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace quenda
