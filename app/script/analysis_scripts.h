// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Copiar como script" and the script of an analysis report window: the
// desktop side of script/analysis_script.h.
//
// The last dialog of an analysis puts the `quenda-cli run` JSON of the
// options chosen on the clipboard, naming the table's file by its absolute
// path; the report window of the run keeps the same text for "Salvar script
// da análise". A table without a file (imported, new) or with unsaved edits
// gets no script: the user is told why, since a script naming the file would
// read something other than what was analysed.
//
// The analysis of variance asks for contrasts while it runs, so a script
// with contrasts is complete only after the run: "Copiar como script" then
// says so and the clipboard receives the script when the run ends.
#pragma once

#include "anova/anova_setup.h"
#include "data/data_table.h"
#include "descriptive/descriptive.h"
#include "script/typed_contrasts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

class AppContext;
class TFormNotaRich;
class TGraphForm;

// The absolute path of the current table's file, or the message saying why
// no script can name it.
struct ScriptDataFile {
    std::string path;
    std::string refusal; // empty when `path` may be used
};
ScriptDataFile ScriptDataFileOf(const TGraphForm& graph);

void PutScriptOnClipboard(const std::string& json);

// Writes the script of an analysis for the current table and its file
// (one of script/analysis_script.h's writers); may throw ScriptError.
using ScriptWriter = std::function<std::string(const DataTable& table, const std::string& path)>;
// "Copiar como script": the clipboard gets the script, or the user the
// message saying why there is none.
void CopyScript(AppContext& ctx, const ScriptWriter& writer);
// The report window keeps the script of its run (or why there is none).
void AttachScript(AppContext& ctx, TFormNotaRich& report, const ScriptWriter& writer);

inline constexpr const char* kScriptAfterContrasts =
    "Os contrastes são digitados durante a análise: o script irá para a área de transferência "
    "quando ela terminar.";

// One run of "&Anava".
class AnovaScriptSession {
public:
    explicit AnovaScriptSession(AppContext& ctx) : ctx_(ctx) {}
    // "Copiar como script" with the options as chosen so far.
    void Copy(const AnovaOptions& options);
    // After the run: the options with the contrasts typed; the report
    // window keeps the script (or why there is none) and, when asked
    // before the run, the clipboard gets it.
    void Finish(TFormNotaRich& report, AnovaOptions options,
                const std::vector<script::TypedContrasts>& typed);

private:
    // The script text, or the message for the user in `refusal`.
    std::string Script(const AnovaOptions& options, std::string& refusal);
    AppContext& ctx_;
    bool copyAfterRun_ = false;
};

// "Copiar como script" of "Estatísticas descritivas".
void CopyDescriptiveScript(AppContext& ctx, const DescriptiveOptions& options);
// The script of a descriptive run, kept by its report window.
void AttachDescriptiveScript(AppContext& ctx, TFormNotaRich& report,
                             const DescriptiveOptions& options);

} // namespace quenda
