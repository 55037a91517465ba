// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/script/analysis_scripts.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/report/report_window.h"
#include "script/analysis_script.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

namespace quenda {

// A missing active form gives the no-data-file refusal. Otherwise the path is made absolute when
// there is a file name, and ScriptDataRefusal judges it with the modified flag. On refusal the
// path is cleared, so callers get either a path or a refusal, never both.
ScriptDataFile ScriptDataFileOf(const TGraphForm& graph) {
    ScriptDataFile file;
    if (!graph.Active()) {
        file.refusal = script::kNoDataFile;
        return file;
    }
    const QString name = graph.FCurrentFileName();
    if (!name.isEmpty()) file.path = ui::S(QFileInfo(name).absoluteFilePath());
    if (auto why = script::ScriptDataRefusal(file.path, graph.IsModified())) {
        file.path.clear();
        file.refusal = *why;
    }
    return file;
}

void PutScriptOnClipboard(const std::string& json) {
    QGuiApplication::clipboard()->setText(ui::Q(json));
}

namespace {

// The names of Table1's fields are returned in field order, or an empty list when there is no
// table.
std::vector<std::string> FieldNamesOf(const TGraphForm& graph) {
    std::vector<std::string> names;
    if (const DataTable* t = graph.Table1())
        for (int f = 0; f < t->FieldCount(); ++f)
            names.push_back(t->Field(f).name);
    return names;
}

// This is true as soon as any option of any line asks for contrasts.
bool HasContrasts(const AnovaOptions& options) {
    for (const auto& line : options.lines)
        for (const auto& option : line.options)
            if (option.procedure == Procedure::Contrasts) return true;
    return false;
}

void Refuse(AppContext& ctx, const std::string& why) {
    ctx.prompter().Message(why, MessageKind::Warning, Buttons::Ok);
}

} // namespace

// A file refusal comes before building anything, and a ScriptError's message becomes the refusal.
// An empty return always comes with a refusal.
std::string AnovaScriptSession::Script(const AnovaOptions& options, std::string& refusal) {
    const ScriptDataFile file = ScriptDataFileOf(ctx_.GraphForm());
    if (!file.refusal.empty()) {
        refusal = file.refusal;
        return {};
    }
    try {
        return script::AnovaScript(options, FieldNamesOf(ctx_.GraphForm()), file.path);
    } catch (const script::ScriptError& e) {
        refusal = e.what();
        return {};
    }
}

void AnovaScriptSession::Copy(const AnovaOptions& options) {
    // Contrasts are typed during the run, so the copy is deferred: the flag tells Finish to fill
    // the clipboard.
    if (HasContrasts(options)) {
        copyAfterRun_ = true;
        ctx_.prompter().Inform(kScriptAfterContrasts);
        return;
    }
    std::string refusal;
    const std::string json = Script(options, refusal);
    if (json.empty()) return Refuse(ctx_, refusal);
    PutScriptOnClipboard(json);
}

// The options are taken by value because ApplyTypedContrasts writes the typed contrasts into them.
// If it reports a reason, no script is built. The report always gets the pair of text and refusal.
void AnovaScriptSession::Finish(TFormNotaRich& report, AnovaOptions options,
                                const std::vector<script::TypedContrasts>& typed) {
    std::string refusal;
    std::string json;
    if (auto why = script::ApplyTypedContrasts(typed, options))
        refusal = *why;
    else
        json = Script(options, refusal);
    report.SetAnalysisScript(json, refusal);
    if (!copyAfterRun_) return;
    // The flag is cleared before copying, so a later Finish does not copy again unless Copy is
    // asked for anew.
    copyAfterRun_ = false;
    if (json.empty()) return Refuse(ctx_, refusal);
    PutScriptOnClipboard(json);
}

namespace {

// This does the same as AnovaScriptSession::Script but through any writer. The writer is reached
// only after the file check has passed.
std::string ScriptOf(AppContext& ctx, const ScriptWriter& writer, std::string& refusal) {
    const TGraphForm& graph = ctx.GraphForm();
    const ScriptDataFile file = ScriptDataFileOf(graph);
    if (!file.refusal.empty()) {
        refusal = file.refusal;
        return {};
    }
    try {
        return writer(*graph.Table1(), file.path);
    } catch (const script::ScriptError& e) {
        refusal = e.what();
        return {};
    }
}

} // namespace

void CopyScript(AppContext& ctx, const ScriptWriter& writer) {
    std::string refusal;
    const std::string json = ScriptOf(ctx, writer, refusal);
    if (json.empty()) return Refuse(ctx, refusal);
    PutScriptOnClipboard(json);
}

void AttachScript(AppContext& ctx, TFormNotaRich& report, const ScriptWriter& writer) {
    std::string refusal;
    std::string json = ScriptOf(ctx, writer, refusal);
    // The report receives either the script or the refusal; the other one is empty.
    report.SetAnalysisScript(std::move(json), std::move(refusal));
}

namespace {

ScriptWriter DescriptiveWriter(const DescriptiveOptions& options) {
    // The options are captured by value, so the writer stays valid after the caller's options are
    // gone.
    return [options](const DataTable& table, const std::string& path) {
        return script::DescriptiveScript(options, table, path);
    };
}

} // namespace

void CopyDescriptiveScript(AppContext& ctx, const DescriptiveOptions& options) {
    CopyScript(ctx, DescriptiveWriter(options));
}

void AttachDescriptiveScript(AppContext& ctx, TFormNotaRich& report,
                             const DescriptiveOptions& options) {
    AttachScript(ctx, report, DescriptiveWriter(options));
}

} // namespace quenda
