// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/model_dialog_rules.h"

#include <algorithm>

namespace quenda {

namespace {

bool Contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

} // namespace

void ModelDialog::Reset() {
    nfv = 0;
    // The count of error lines starts at 1 rather than 0; each line accepted by IsErrorLine adds
    // one.
    num_erros = 1;
    tem_erro = false;
    press_fim = false;
    LB_Anova.clear();
    ListBox_Variaveis.clear();
    Edit_FV.clear();
}

// The edit box is cleared in every case, even when the line is empty or rejected because the model
// is full.
void ModelDialog::Add(Prompter& prompter) {
    if (!Edit_FV.empty()) {
        // One place must stay free for the closing "Fim".
        if (nfv >= kMaxModelLines - 1) {
            prompter.Message("O modelo comporta no máximo " + std::to_string(kMaxModelLines - 1) +
                                 " fontes de variação!",
                             MessageKind::Warning);
        } else {
            LB_Anova.push_back(Edit_FV);
            if (IsErrorLine(Edit_FV)) ++num_erros;
            ++nfv;
        }
    }
    Edit_FV.clear();
}

void ModelDialog::Remove(int selected) {
    // An out-of-range selection, including -1 for none, changes nothing.
    if (selected < 0 || selected >= static_cast<int>(LB_Anova.size())) return;
    --nfv;
    // The error count is decreased before the erase, while the selected line can still be read.
    if (IsErrorLine(LB_Anova[static_cast<size_t>(selected)])) --num_erros;
    LB_Anova.erase(LB_Anova.begin() + selected);
}

// Only the list and its counters are reset; the edit box and the flags tem_erro and press_fim are
// left as they are.
void ModelDialog::Clear() {
    LB_Anova.clear();
    nfv = 0;
    num_erros = 1;
}

void ModelDialog::ErroButton() {
    Edit_FV = "erro=";
}

void ModelDialog::AppendToEdit(std::string_view text) {
    Edit_FV += text;
}

void ModelDialog::TableOpened(const std::vector<std::string>& fieldNames, const std::string& file) {
    ListBox_Variaveis = fieldNames;
    tableActive = true;
    fileName = file;
}

void ModelDialog::TableClosed() {
    tableActive = false;
    ListBox_Variaveis.clear();
}

void ModelDialog::AlreadyClosed(Prompter& prompter) {
    prompter.Message("O arquivo já está fechado!");
}

bool ModelDialog::Escape(Prompter& prompter) {
    if (prompter.Message("Deseja realmente abandonar a ANAVA?", MessageKind::Confirmation,
                         Buttons::YesNo) == Answer::Yes) {
        tem_erro = true;
        return true;
    }
    return false;
}

// After Finish has set press_fim, the window closes without asking. Otherwise a confirmation sets
// tem_erro, and the return value is tem_erro, which may already be true from an earlier Escape or
// Finish.
bool ModelDialog::CloseQuery(Prompter& prompter) {
    if (nfv > 0) {
        if (press_fim) return true;
        if (prompter.Message("Abandonar a análise?", MessageKind::Confirmation,
                             Buttons::OkCancel) == Answer::Ok)
            tem_erro = true;
        return tem_erro;
    }
    if (prompter.Message("Abandonar?", MessageKind::Confirmation, Buttons::OkCancel) == Answer::Ok)
        tem_erro = true;
    return tem_erro;
}

bool ModelDialog::CheckModelLines(const std::vector<std::string>& lines, Prompter& prompter) {
    bool ok = true;
    if (lines.empty()) {
        prompter.Message("Erro: Arquivo não tem FV's' definidas!", MessageKind::Warning);
        return false;
    }
    for (const std::string& line : lines) {
        // Only the presence of "(" and ")" is compared, not their count. "a(b" is rejected, while
        // "(a))" passes.
        const bool open = Contains(line, "("), close = Contains(line, ")");
        if (open != close) {
            prompter.Message("Erro: Faltando parênteses em, \r" + line + "!", MessageKind::Warning);
            ok = false;
        }
        if (Contains(line, "**")) {
            prompter.Message("Erro: duplo * em, \r" + line + "!", MessageKind::Warning);
            ok = false;
        }
    }
    // Every line with a syntax error is reported before the check stops. The duplicate check then
    // stops at the first exactly equal pair.
    if (!ok) return false;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (lines[i] == lines[j]) {
                prompter.Message("Erro: Fontes de variação duplicadas em, \r" + lines[i] + "\r" +
                                     lines[j] + "!",
                                 MessageKind::Warning);
                return false;
            }
    return true;
}

bool ModelDialog::Finish(Prompter& prompter, std::string& report) {
    // Only the first nfv lines are checked; std::max keeps the count from going negative.
    std::vector<std::string> lines(LB_Anova.begin(), LB_Anova.begin() + std::max(0, nfv));
    // A failed check marks the error but does not stop the confirmation that follows.
    if (!CheckModelLines(lines, prompter)) tem_erro = true;
    if (!tableActive) prompter.Message("Cuidado arquivo esta desativado!!", MessageKind::Warning);
    if (prompter.Message("Quer encerrar o quadro de análise de variância?",
                         MessageKind::Confirmation, Buttons::YesNo) != Answer::Yes) {
        // Declining clears tem_erro, including an error set by the check just above, and keeps the
        // dialog open.
        tem_erro = false;
        return false;
    }
    // The closing line counts toward nfv. press_fim then lets CloseQuery close the dialog without
    // asking.
    LB_Anova.push_back(kFimLine);
    ++nfv;
    Edit_FV.clear();
    press_fim = true;
    report += AnalysedFileText(fileName);
    return true;
}

} // namespace quenda
