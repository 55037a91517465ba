// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/regression/regression_commands.h"

#include "app/app_context.h"
#include "app/charts/result_charts_window.h"
#include "app/data/data_window.h"
#include "app/regression/regression_dialogs.h"
#include "app/report/report_window.h"
#include "app/script/analysis_scripts.h"
#include "script/analysis_script.h"

#include <QLineEdit>

namespace quenda {

namespace {

// The model dialog; false when the run stops there.
bool AskModel(AppContext& ctx) {
    // The command functions fetch TRL1 again through Single after this returns and read its term
    // and response lists back from it.
    TRL1& rl1 = ctx.Single<TRL1>();
    // Ajustar accepts even when no table is active, so acceptance alone is not enough: tem_erro
    // marks that case, and the run stops as it does on Cancelar.
    return rl1.exec() == QDialog::Accepted && !rl1.tem_erro;
}

} // namespace

void RunRegressaoLinearCommand(AppContext& ctx) {
    if (AskModel(ctx)) {
        TRL1& rl1 = ctx.Single<TRL1>();
        TRL3& rl3 = ctx.Single<TRL3>();
        // Reads the dialogs afresh on each call, so a script copied while TRL3 is open follows the
        // boxes checked at that moment.
        auto chosen = [&] {
            RegressionOptions o;
            o.terms = rl1.Terms();
            o.responses = rl1.Responses();
            o.print = rl3.Print();
            return o;
        };
        // The options are captured by value and the decimal separator is fixed when the writer is
        // built, so the attached script does not follow later changes to the dialogs.
        auto writer = [&ctx](RegressionOptions o) -> ScriptWriter {
            return [o, sep = ctx.DecimalSeparator()](const DataTable& t, const std::string& path) {
                return script::ScriptText(script::RegressionScriptJson(o, t, path, sep));
            };
        };
        // The callback refers to local lambdas by reference, so it is emptied once exec returns
        // and cannot be run after they are gone.
        rl3.SetCopyScript([&] { CopyScript(ctx, writer(chosen())); });
        rl3.exec();
        rl3.SetCopyScript({});
        ctx.FormNotaRich().Limpa();
        const RegressionOptions o = chosen();
        RegressionOptions runOptions = o;
        // Chart data is asked for by the run only; the script is written from o, which does not
        // have it.
        runOptions.chartData = true;
        // With no table, or no result from the run, nothing is shown, but the table is still
        // closed below.
        if (const DataTable* t = ctx.GraphForm().Table1()) {
            if (const auto r = RunRegression(*t, runOptions, ctx.prompter())) {
                ctx.FormNotaRich().AcrescentaTexto(RenderRegression(*r, ctx.DecimalSeparator()));
                AttachScript(ctx, ctx.FormNotaRich(), writer(o));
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
        auto chosen = [&] {
            ModelSelectionOptions o;
            o.terms = rl1.Terms();
            o.responses = rl1.Responses();
            o.method = rl5.Method();
            // The levels are passed as the edit boxes' text, unparsed, even when ShowLevels hides
            // one of them.
            o.alphaStay = rl5.Ed_alfa_p->text().toStdString();
            o.alphaEnter = rl5.Ed_alfa_e->text().toStdString();
            return o;
        };
        auto writer = [&ctx](ModelSelectionOptions o) -> ScriptWriter {
            return [o, sep = ctx.DecimalSeparator()](const DataTable& t, const std::string& path) {
                return script::ScriptText(script::ModelSelectionScriptJson(o, t, path, sep));
            };
        };
        rl5.SetCopyScript([&] { CopyScript(ctx, writer(chosen())); });
        rl5.exec();
        rl5.SetCopyScript({});
        ctx.FormNotaRich().Limpa();
        const ModelSelectionOptions o = chosen();
        if (const DataTable* t = ctx.GraphForm().Table1()) {
            if (const auto r = RunModelSelection(*t, o, ctx.prompter())) {
                ctx.FormNotaRich().AcrescentaTexto(
                    RenderModelSelection(*r, ctx.DecimalSeparator()));
                AttachScript(ctx, ctx.FormNotaRich(), writer(o));
                ctx.FormNotaRich().Mostra();
            }
        }
    }
    // Reached whether or not the model was accepted, as in the linear regression command.
    ctx.GraphForm().CloseTableWithPrompt();
}

} // namespace quenda
