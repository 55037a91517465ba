// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/option_registry.h"

#include "anova/mean_tests.h"

#include <cmath>

namespace quenda {

namespace {

// One row per procedure, in the order the dialog shows its radio buttons. Rows that give no
// `MeansTestMethod` keep `meansTest` as nullptr through the member's default, so only the tests of
// means run through `RunTestOfMeans` with a method.
const ProcedureRow kProcedureRows[] = {
    {Procedure::None, "none", "Nenhum teste", "", RunNoProcedure},
    {Procedure::Tukey, "tukey", "Teste Tukey", "Teste de Tukey para o \r\n", RunTestOfMeans,
     &kTukeyTest},
    {Procedure::Snk, "snk", "Teste SNK", "Teste de Student-Newman-Keuls para o \r\n",
     RunTestOfMeans, &kSnkTest},
    {Procedure::Bonferroni, "bonferroni", "Teste de t de Bonferroni",
     "Teste de t de Student (Bonferroni) para o \r\n", RunTestOfMeans, &kBonferroniTest},
    {Procedure::Lsd, "lsd", "Teste t (LSD)", "Teste de t de Student (LSD) para o \r\n",
     RunTestOfMeans, &kLsdTest},
    {Procedure::ScottKnott, "scott-knott", "Scott & Knott",
     "Teste de Scott-Knott (1974) para o \r\n", RunTestOfMeans, &kScottKnottTest},
    {Procedure::Contrasts, "contrasts", "Contrastes", "Contraste entre médias para o \r\n",
     RunContrasts},
    {Procedure::Regression, "regression", "Regressão ", "Análise de regressão para o \r\n",
     RunRegressionOnLevels},
};

// Defined for every value, so it never returns nothing.
std::optional<long double> Identity(long double y) {
    return y;
}
// Zero is inside the domain (gives 0); any negative y gives nothing instead of NaN.
std::optional<long double> SquareRoot(long double y) {
    if (y < 0) return std::nullopt;
    return std::sqrt(y);
}
// The check is made on the shifted value: y = -0.5 gives sqrt(0) = 0, while y = -0.6 gives
// nothing.
std::optional<long double> SquareRootPlusHalf(long double y) {
    if (y + 0.5L < 0) return std::nullopt;
    return std::sqrt(y + 0.5L);
}
std::optional<long double> SquareRootPlusOne(long double y) {
    if (y + 1 < 0) return std::nullopt;
    return std::sqrt(y + 1);
}
// Zero is refused as well as negatives, since log10(0) would be minus infinity; for example y =
// 100 gives 2.
std::optional<long double> CommonLog(long double y) {
    if (y <= 0) return std::nullopt;
    return std::log10(y);
}
std::optional<long double> NaturalLog(long double y) {
    if (y <= 0) return std::nullopt;
    return std::log(y);
}

// "Nenhuma" stays first, in the same order as `Transformation` codes.
const TransformationRow kTransformationRows[] = {
    {Transformation::None, "none", "Nenhuma", "Variável sem transformação ( Y )", Identity},
    {Transformation::Sqrt, "sqrt", "X^0.5", "Raiz quadrada - SQRT ( Y )", SquareRoot},
    {Transformation::SqrtHalf, "sqrt+0.5", "( X + 0.5 )^0.5",
     "Raiz quadrada de Y + 0.5 - SQRT ( Y + 0.5 )", SquareRootPlusHalf},
    {Transformation::SqrtOne, "sqrt+1", "( X + 1 )^0.5",
     "Raiz quadrada de Y + 1.0 - SQRT ( Y + 1.0 )", SquareRootPlusOne},
    {Transformation::Log10, "log10", "Log( X)", "Logarítmo base 10 de Y  - Log10 ( Y )", CommonLog},
    {Transformation::Ln, "ln", "Ln (X)", "Logarítmo neperiano de Y  - Ln( Y )", NaturalLog},
};

} // namespace

// The span views a namespace-scope array with static storage, so callers may keep it for the whole
// run.
std::span<const ProcedureRow> ProcedureRows() {
    return kProcedureRows;
}

// Linear scan over a few rows; if two rows shared a code, the first would win.
const ProcedureRow* FindProcedure(Procedure code) {
    for (const auto& row : kProcedureRows)
        if (row.code == code) return &row;
    return nullptr;
}

// An unknown code gives "" rather than nullptr, so callers can print or concatenate the result
// directly.
const char* ProcedureCaption(Procedure code) {
    const ProcedureRow* row = FindProcedure(code);
    return row ? row->caption : "";
}

std::span<const TransformationRow> TransformationRows() {
    return kTransformationRows;
}

const TransformationRow* FindTransformation(Transformation code) {
    for (const auto& row : kTransformationRows)
        if (row.code == code) return &row;
    return nullptr;
}

const char* TransformationCaption(Transformation code) {
    const TransformationRow* row = FindTransformation(code);
    return row ? row->caption : "";
}

const char* TransformationReportText(Transformation code) {
    const TransformationRow* row = FindTransformation(code);
    return row ? row->reportText : "";
}

// Nothing comes back both for an unknown code and for a value outside the transformation's domain;
// callers cannot tell the two apart from the result.
std::optional<long double> Transforma(Transformation code, long double y) {
    const TransformationRow* row = FindTransformation(code);
    if (!row) return std::nullopt;
    return row->apply(y);
}

} // namespace quenda
