// SPDX-License-Identifier: GPL-3.0-or-later
//
// Analysis scripts: the options of an analysis written as the JSON that
// `quenda-cli run` reads, so an analysis chosen in the dialogs can be run
// again without them ("Copiar como script", "Salvar script da análise").
//
// Each writer is the inverse of its reader in cli/: options -> JSON ->
// reader gives the same options, and the command line prints the report the
// report window shows, byte for byte.
//
//   std::string path = ...;                       // the table's file, absolute
//   if (auto why = ScriptDataRefusal(path, modified)) { show *why; return; }
//   std::string json = AnovaScript(options, FieldNames(table), path);
//
// Numbers: a dialog reads a typed text into the nearest extended real, and
// the command line reads a JSON number through the double nearest to it
// (cli/json_fields.h). A value is therefore written as the shortest decimal
// text that reads back to the same extended real; that text goes through the
// double without loss whenever it has at most 15 significant digits, which
// covers whatever a user types. A value that would not survive the trip is
// refused with ScriptError rather than written as something else.
#pragma once

#include "anova/anova_setup.h"
#include "bootstrap/bootstrap.h"
#include "descriptive/descriptive.h"
#include "plans/experimental_plans.h"
#include "regression/regression.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda::script {

// An option that no script can reproduce; the message is for the user.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why no script can name the table's file: the table has no file (imported
// or new and never saved) or has edits the file does not hold. nullopt when
// `dataPath` is fine.
std::optional<std::string> ScriptDataRefusal(const std::string& dataPath, bool tableModified);

inline constexpr const char* kNoDataFile =
    "A tabela não tem arquivo (foi importada ou ainda não foi salva). Salve-a como arquivo de "
    "tabela para que o script possa lê-la.";
inline constexpr const char* kUnsavedDataFile =
    "A tabela tem alterações não salvas: o script leria o arquivo sem elas. Salve a tabela e "
    "copie o script outra vez.";

// A number as the command line reads it back to exactly `value`: a JSON
// integer for whole numbers, otherwise the shortest decimal. Throws
// ScriptError for a value that has no such form (infinite, or more digits
// than a JSON number carries).
nlohmann::ordered_json ScriptNumber(long double value);

// The JSON text of a script: two-space indentation, a final line end.
std::string ScriptText(const nlohmann::ordered_json& script);

// "analysis": "anova". `fieldNames` are the table's (for the names of split
// variables); `decimalSeparator` of the options is written when it is not
// ".". Options that the run skips (an option of an interaction or nested
// line whose dialog was closed without a variable to split) are left out.
// The contrasts of a "contrasts" option are its `contrasts` (see
// script/typed_contrasts.h for those typed during a run).
nlohmann::ordered_json AnovaScriptJson(const AnovaOptions& options,
                                       const std::vector<std::string>& fieldNames,
                                       const std::string& dataPath);
std::string AnovaScript(const AnovaOptions& options, const std::vector<std::string>& fieldNames,
                        const std::string& dataPath);

// "analysis": "descriptive", for `table` (field names, and the number of
// records that bounds a range of observations).
nlohmann::ordered_json DescriptiveScriptJson(const DescriptiveOptions& options,
                                             const DataTable& table, const std::string& dataPath);
std::string DescriptiveScript(const DescriptiveOptions& options, const DataTable& table,
                              const std::string& dataPath);

// "analysis": "regression" and "model-selection": the terms as typed, the
// responses by name; the report's decimal separator is written when it is
// not ".". The selection's levels are written as typed (the report quotes
// them).
nlohmann::ordered_json RegressionScriptJson(const RegressionOptions& options,
                                            const DataTable& table, const std::string& dataPath,
                                            char decimalSeparator);
nlohmann::ordered_json ModelSelectionScriptJson(const ModelSelectionOptions& options,
                                                const DataTable& table, const std::string& dataPath,
                                                char decimalSeparator);

// "analysis": "bootstrap" for one response (the window analyses the one
// selected). Without a seed every run draws other resamples, so a script
// that repeats a report needs the seed it printed: ScriptError when
// `options.seed` is empty.
nlohmann::ordered_json BootstrapScriptJson(const BootstrapOptions& options, const DataTable& table,
                                           const std::string& dataPath);
inline constexpr const char* kBootstrapScriptNeedsSeed =
    "Sem semente, cada execução sorteia outras reamostragens e o script não repetiria o "
    "relatório. Digite uma semente (ou use o script salvo na janela do relatório, que leva a "
    "semente usada).";

// "analysis": "plan": the plan drawn with `seed` (the one its field book
// printed) and saved as `planPath`, which the script saves again
// ("overwrite": true): the same seed draws the same plan.
nlohmann::ordered_json PlanScriptJson(const PlanOptions& options, std::uint32_t seed,
                                      const std::string& planPath);

} // namespace quenda::script
