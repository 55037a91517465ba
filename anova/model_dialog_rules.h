// SPDX-License-Identifier: GPL-3.0-or-later
//
// The rules of the model dialog, without a screen. `ModelDialog` holds the
// state of the dialog in which a model (anova/anova_model.h) is written and
// performs every button of it, reporting through a Prompter, so the whole
// dialog (its checks, questions and messages) runs and is tested without a
// screen; the Qt dialog is a thin view over it, and quenda-cli checks a model
// with the same `CheckModelLines`.
#pragma once

#include "anova/anova_model.h"
#include "core/prompter.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// The model dialog (`Form_modelo`): its lines, its counters and the effect of
// each of its buttons. The view calls these and shows the state.
class ModelDialog {
public:
    // Model list `LB_Anova`, kept exactly as typed; the last line is "Fim"
    // once the dialog closed with "Fim".
    std::vector<std::string> LB_Anova;
    int nfv = 0;       // number of lines
    int num_erros = 1; // 1 (the residual) + lines containing "erro="
    bool tem_erro = false;
    bool press_fim = false;
    std::string Edit_FV; // the line being written

    // The data table as the dialog sees it.
    std::vector<std::string> ListBox_Variaveis; // field names, column order
    bool tableActive = false;
    std::string fileName; // full name of the opened table file

    // Each time the dialog is shown.
    void Reset();

    // "Adicionar" and Enter: appends Edit_FV when not empty; empties it.
    // Refuses a line that would leave no room for "Fim".
    void Add(Prompter& prompter);
    // "Remover": the selected line (-1 when none).
    void Remove(int selected);
    // "Limpar".
    void Clear();
    // "erro=" replaces the text; "*", "(", ")" and a click on a field name
    // append to it.
    void ErroButton();
    void AppendToEdit(std::string_view text);

    // The table was opened (field names) or closed.
    void TableOpened(const std::vector<std::string>& fieldNames, const std::string& file);
    void TableClosed();
    // "Fechar arquivo" with the table already closed.
    static void AlreadyClosed(Prompter& prompter);

    // Esc in the line editor: true when the dialog is to be closed (the close
    // query still runs then).
    bool Escape(Prompter& prompter);

    // Closing by any means other than "Fim": true when the dialog may close.
    bool CloseQuery(Prompter& prompter);

    // "Fim": validates and, when the user confirms, closes the model with the
    // line "Fim" and appends the analysed file's name to `report`. Returns
    // true when the dialog closes (check the flag `tem_erro` afterwards).
    bool Finish(Prompter& prompter, std::string& report);

    // The checks of "Fim", without the closing question: the syntax check
    // (parentheses, double "*") and, when it passes, the duplicate check.
    // Shows the warnings and returns false on the first failed check.
    static bool CheckModelLines(const std::vector<std::string>& lines, Prompter& prompter);
};

} // namespace quenda
