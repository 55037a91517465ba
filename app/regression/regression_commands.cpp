// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/regression/regression_commands.h"

#include "app/app_context.h"
#include "app/charts/result_charts_window.h"
#include "app/data/graph_form.h"
#include "app/regression/regression_dialogs.h"
#include "app/report/report_window.h"

#include <QLineEdit>

namespace quenda {

namespace {

// The model dialog; false when the run stops there.
bool AskModel(AppContext& ctx) {
    TRL1& rl1 = ctx.Single<TRL1>();
    return rl1.exec() == QDialog::Accepted && !rl1.tem_erro;
}

} // namespace

void RunRegressaoLinearCommand(AppContext& ctx) {
    if (AskModel(ctx)) {
        TRL1& rl1 = ctx.Single<TRL1>();
        TRL3& rl3 = ctx.Single<TRL3>();
        rl3.exec();
        ctx.FormNotaRich().Limpa();
        RegressionOptions o;
        o.terms = rl1.Terms();
        o.responses = rl1.Responses();
        o.print = rl3.Print();
        o.chartData = true;
        if (const DataTable* t = ctx.GraphForm().Table1()) {
            if (const auto r = RunRegression(*t, o, ctx.prompter())) {
                ctx.FormNotaRich().AcrescentaTexto(RenderRegression(*r, ctx.DecimalSeparator()));
                SetReportCharts(ctx.FormNotaRich(), ctx.prompter(),
                                RegressionCharts(*r, ctx.DecimalSeparator()));
                ctx.FormNotaRich().Mostra();
            }
        }
    }
    // Then the shell closes the current data table, asking first when it
    // has unsaved changes.
    ctx.GraphForm().CloseTableWithPrompt();
}

void RunSelecaoModelosCommand(AppContext& ctx) {
    if (AskModel(ctx)) {
        TRL1& rl1 = ctx.Single<TRL1>();
        TRL5& rl5 = ctx.Single<TRL5>();
        rl5.exec();
        ctx.FormNotaRich().Limpa();
        ModelSelectionOptions o;
        o.terms = rl1.Terms();
        o.responses = rl1.Responses();
        o.method = rl5.Method();
        o.alphaStay = rl5.Ed_alfa_p->text().toStdString();
        o.alphaEnter = rl5.Ed_alfa_e->text().toStdString();
        if (const DataTable* t = ctx.GraphForm().Table1()) {
            if (const auto r = RunModelSelection(*t, o, ctx.prompter())) {
                ctx.FormNotaRich().AcrescentaTexto(
                    RenderModelSelection(*r, ctx.DecimalSeparator()));
                ctx.FormNotaRich().Mostra();
            }
        }
    }
    ctx.GraphForm().CloseTableWithPrompt();
}

} // namespace quenda
