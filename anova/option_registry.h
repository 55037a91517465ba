// SPDX-License-Identifier: GPL-3.0-or-later
//
// The option registry of the analysis of variance: every procedure an option
// can run and every transformation of a response is one row here, and the
// option dialog, the transformation dialog, `quenda-cli run`, the run and the
// report all read these rows.
//
// Adding a test of means is one `ProcedureRow` (a new `Procedure` code, its
// command-line name, its captions, `RunTestOfMeans` as runner and its
// `MeansTestMethod`) plus the computation the method points to
// (anova/mean_tests.cpp).
#pragma once

#include "anova/anova_setup.h"
#include "anova/level_procedures.h"

#include <optional>
#include <span>

namespace quenda {

struct MeansTestMethod;

struct ProcedureRow {
    Procedure code;
    const char* cliName;    // "procedure" of quenda-cli run
    const char* caption;    // radio button of the option dialog
    const char* splitTitle; // heading of each group of a split analysis
    // Runs the procedure on the levels of a factor; its result is printed
    // by `RenderProcedure`.
    ProcedureContent (*run)(const LineOption&, LevelsInput&, ProcedureTools&);
    // Tests of means: how the test finds its groups and heads its report.
    const MeansTestMethod* meansTest = nullptr;
};

// Every procedure, in code order (the order of the dialog's radio buttons).
std::span<const ProcedureRow> ProcedureRows();
// The row of a code; nullptr for a code outside the registry.
const ProcedureRow* FindProcedure(Procedure code);
// The option dialog's caption of a code ("" outside the registry).
const char* ProcedureCaption(Procedure code);

struct TransformationRow {
    Transformation code;
    const char* cliName;    // "transforms" of quenda-cli run
    const char* caption;    // radio button of the transformation dialog
    const char* reportText; // the report's "Opção de transformação: " line
    // The transformed value, or nothing where the transformation is not
    // defined (the square root of a negative number, the logarithm of a value
    // that is not positive).
    std::optional<long double> (*apply)(long double y);
};

// Every transformation, "Nenhuma" first, in code order.
std::span<const TransformationRow> TransformationRows();
// The row of a code; nullptr for a code outside the registry.
const TransformationRow* FindTransformation(Transformation code);
const char* TransformationCaption(Transformation code);
const char* TransformationReportText(Transformation code);
// `Transforma`: the row's transformation of y (nothing outside the registry).
std::optional<long double> Transforma(Transformation code, long double y);

} // namespace quenda
