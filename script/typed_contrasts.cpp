// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/typed_contrasts.h"

namespace quenda::script {

// Each request goes to inner_ first, so the dialog runs as usual and its entry is returned
// unchanged; the record only watches what passes through.
ContrastEntry RecordingContrastSource::Next(const ContrastContext& context, Prompter& prompter) {
    const ContrastEntry entry = inner_.Next(context, prompter);
    // Each option (and group) asks until a showing finishes it; the showings
    // of one option make one record.
    if (!open_) typed_.push_back({context.line, context.response, context.group, {}});
    open_ = !entry.finished;
    // A list longer than the levels is not kept: with 3 levels, {1, -1, 0, 0} is left out while
    // {1, -1} is stored.
    if (entry.coefficients && entry.coefficients->size() <= context.levels.size())
        typed_.back().contrasts.push_back(*entry.coefficients);
    return entry;
}

std::optional<std::string> ApplyTypedContrasts(const std::vector<TypedContrasts>& typed,
                                               AnovaOptions& options) {
    for (auto& line : options.lines) {
        const std::vector<std::vector<long double>>* first = nullptr;
        for (const auto& t : typed) {
            if (t.line != line.text) continue;
            // The first record of a line sets the reference list; every later record of that line,
            // from another response, transformation or group, must equal it coefficient by
            // coefficient.
            if (!first) {
                first = &t.contrasts;
            } else if (t.contrasts != *first) {
                return "Os contrastes digitados para " + line.text +
                       " mudam de uma variável, transformação ou grupo para outro; o script "
                       "testa os mesmos contrastes em todos e não repetiria esta análise. Para "
                       "ter o script, digite os mesmos contrastes em todos.";
            }
        }
        // This runs only after every record of the line passed the check; a line with no record
        // gets an empty list, which tests nothing.
        for (auto& option : line.options)
            if (option.procedure == Procedure::Contrasts)
                option.contrasts = first ? *first : std::vector<std::vector<long double>>{};
    }
    return std::nullopt;
}

} // namespace quenda::script
