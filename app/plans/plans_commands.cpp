// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plans_commands.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/plans/plan_dialogs.h"
#include "app/report/report_window.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "plans/experimental_plans.h"
#include "script/analysis_script.h"

#include <QApplication>
#include <QRadioButton>

#include <filesystem>

namespace quenda {

namespace {

// Restores the cursor however the drawing ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Draws the plan of checked options, saves it to the file the user names
// and writes its field book. The plan lives in memory until it is saved; a
// cancelled file dialog or a kept table changes nothing.
void GeneratePlan(AppContext& ctx, const PlanOptions& options, std::string& script) {
    Prompter& prompter = ctx.prompter();
    FileRequest request;
    request.title = "Salvar plano experimental";
    request.filters = ParseFileFilters(kQuendaTableFilter);
    request.defaultExtension = "fdt";
    request.startDirectory = ctx.GraphForm().FLastOpenDir().toStdString();
    request.confirmOverwrite = true;
    const auto choice = prompter.AskSaveFile(request);
    if (!choice || choice->path.empty()) return;
    std::string path = choice->path;
    if (!std::filesystem::path(path).has_extension()) path += ".fdt";
    // The user's table: asks about unsaved edits; kept open on Cancel.
    if (ctx.GraphForm().Active() && !ctx.GraphForm().CloseTableWithPrompt()) return;

    const bool lattice = options.design == PlanDesign::Lattice;
    WaitCursor wait;
    PlanResult plan = RunPlan(options, prompter);
    try {
        SaveTableFile(plan.table, path);
    } catch (const std::exception& e) {
        prompter.Message(std::string(lattice ? "Erro ao criar estrutura da tabela: "
                                             : "Erro ao criar estrutura: ") +
                             e.what(),
                         MessageKind::Error);
        return;
    }
    ctx.FormNotaRich().AcrescentaTexto(RenderFieldBook(plan, path));
    // The script draws the same plan again from the seed the book prints.
    try {
        script = script::ScriptText(script::PlanScriptJson(options, plan.seed, path));
    } catch (const script::ScriptError&) {
        script.clear(); // a name that is not UTF-8: no script
    }
    ctx.GraphForm().OpenTable(std::move(plan.table), QString::fromStdString(path));
}

} // namespace

void RunPlanosExperimentaisCommand(AppContext& ctx) {
    ctx.FormNotaRich().Limpa();
    ctx.OpenAnalysisReportWindow(ReportFont::Small8);
    auto& chooser = ctx.Single<TForm_Plan_Exp>();
    chooser.exec();
    if (chooser.Fechou) return;

    PlanOptions options;
    if (chooser.Design() == PlanDesign::Lattice) {
        auto& lat = ctx.Single<TForm_LAT>();
        lat.exec();
        if (lat.finalizou) return;
        options = lat.options;
    } else {
        auto& counts = ctx.Single<TForm_Dic>();
        counts.design = chooser.Design();
        counts.exec();
        if (counts.Abandonou) return;
        options = counts.options;
        auto& factors = ctx.Single<TForm_DIC_Var>();
        factors.nfp = counts.nfp;
        factors.nfs = counts.nfs;
        factors.options = &options;
        const int accepted = factors.exec();
        factors.options = nullptr;
        if (accepted != QDialog::Accepted) return;
    }
    std::string script;
    GeneratePlan(ctx, options, script);
    if (!ctx.FormNotaRich().Texto().isEmpty()) {
        ctx.TransfereRelatorio();
        if (TFormNotaRich* report = ctx.FormRelAnalise()) report->SetAnalysisScript(script);
    }
}

} // namespace quenda
