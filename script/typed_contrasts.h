// SPDX-License-Identifier: GPL-3.0-or-later
//
// Contrasts typed while an analysis of variance runs, kept for its script.
//
// The desktop application asks for the contrasts of a "contrasts" option as
// the run reaches it: once for each response and transformation, and in a
// split analysis once for each group. `RecordingContrastSource` sits between
// the run and the contrast dialog and keeps what each showing gave;
// `ApplyTypedContrasts` then writes them into the options, so that the
// script (and `quenda-cli run`) tests the same contrasts.
//
// The command line tests an option's list of contrasts in every analysis and
// group, so a script reproduces the run when, for each model line, every
// showing of the dialog gave the same list. When they differ, no script can
// repeat the run and the user is told why instead.
#pragma once

#include "anova/anova_setup.h"
#include "anova/contrasts.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda::script {

// What one option's contrast dialog gave in one analysis (and group).
struct TypedContrasts {
    std::string line;     // the model line
    std::string response; // the response's name
    int group = 0;        // split analyses: the group's number; 0 otherwise
    // The contrasts the procedure estimated, as typed. A contrast with more
    // coefficients than the levels it was typed for is left out: the run
    // refused it with a message and printed nothing for it.
    std::vector<std::vector<long double>> contrasts;
};

class RecordingContrastSource : public ContrastSource {
public:
    explicit RecordingContrastSource(ContrastSource& inner) : inner_(inner) {}
    ContrastEntry Next(const ContrastContext& context, Prompter& prompter) override;
    const std::vector<TypedContrasts>& Typed() const { return typed_; }

private:
    ContrastSource& inner_;
    std::vector<TypedContrasts> typed_;
    bool open_ = false; // the last showing did not finish its option
};

// Fills the `contrasts` of every "contrasts" option from what was typed.
// A line whose showings all gave the same list gets that list in each of
// its "contrasts" options (a line never reached gets none). Returns the
// message for the user when some line's showings differ; nullopt on success.
std::optional<std::string> ApplyTypedContrasts(const std::vector<TypedContrasts>& typed,
                                               AnovaOptions& options);

} // namespace quenda::script
