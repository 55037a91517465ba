// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_setup.h"

#include "anova/option_registry.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace quenda {

// Starts at 1 for the residual row that closes every table, then adds one per line that
// IsErrorLine accepts; a model "A", "erro=...", "B" gives 2.
int AnovaOptions::NumErros() const {
    int n = 1;
    for (const auto& l : lines)
        if (IsErrorLine(l.text)) ++n;
    return n;
}

// ---- options dialog

void OptionsDialog::Open(const std::vector<std::string>& modelWithoutFim) {
    // Both vectors are rebuilt from scratch, so options from an earlier showing are dropped; lines
    // and kinds stay index-parallel, one entry per model line.
    lines.clear();
    kinds.clear();
    for (const auto& text : modelWithoutFim) {
        lines.push_back({text, {}});
        kinds.push_back(KindOfLine(text));
    }
}

namespace {

const char* const kTooManyOptions = "Limite de opções para essa FV foi ultrapassado!";

} // namespace

// The count is checked before the line kind, so a line that already holds seven options gets the
// limit message even when it is an error line.
const char* NewOptionRefusal(const std::string& line, int optionsSoFar) {
    // The >= test lets counts 0..6 through, so with kMaxOptionsPerLine = 7 the eighth option is
    // the first one refused.
    if (optionsSoFar >= kMaxOptionsPerLine) return kTooManyOptions;
    if (IsErrorLine(line)) return "Essa fonte de variação é erro e não se pode fazer teste!";
    return nullptr;
}

// Reuses the options' limit message: with kMaxTransformations = 5, a response that already has
// five (chosenSoFar = 5) is refused a sixth.
const char* NewTransformationRefusal(int chosenSoFar) {
    return chosenSoFar >= kMaxTransformations ? kTooManyOptions : nullptr;
}

bool OptionsDialog::ClickLine(int line, Prompter& prompter) {
    // An index outside the model is ignored without a message and counts no slot.
    if (line < 0 || line >= static_cast<int>(lines.size())) return false;
    auto& l = lines[static_cast<size_t>(line)];
    if (const char* refusal = NewOptionRefusal(l.text, static_cast<int>(l.options.size()))) {
        prompter.Message(refusal);
        return false;
    }
    // The new slot counts even when the option dialog is closed without "Ok";
    // it then carries no procedure.
    l.options.emplace_back();
    return true;
}

bool OptionDialog::Show(const std::string& line, LineKind kind,
                        const std::vector<std::string>& lineVariables, int numErros,
                        Prompter& prompter) {
    line_ = line;
    kind_ = kind;
    variables_.clear();
    // For a main-effect or error line the split list stays empty and no complex-variance question
    // is asked.
    if (!AsksSplit()) return false;
    variables_ = lineVariables;
    // The question needs two or more error rows, because a complex variance combines two distinct
    // error rows (see CheckComplexVariance).
    if (numErros >= 2)
        return prompter.Message("Voce vai usar variância complexa?", MessageKind::Confirmation,
                                Buttons::YesNo) == Answer::Yes;
    return false;
}

bool OptionDialog::Ok(int selectedVariable, LineOption& option, Prompter& prompter) {
    // An unreadable level does not keep the dialog open: 0.05 is stored, the message is shown and
    // the rest of Ok goes on.
    const auto alpha = ParseReal(alphaText);
    option.alpha = alpha ? *alpha : kDefaultAlpha;
    if (!alpha) prompter.Message("nível de significância errado!\rCorrigido para alpha:=0.05");
    if (AsksSplit()) {
        // Returning false here leaves split and procedure as they were, although alpha has already
        // been written into the option.
        if (selectedVariable < 0 || selectedVariable >= static_cast<int>(variables_.size())) {
            prompter.Message("Você não escolheu nenhuma variável na listagem apresentada!\rEscolha "
                             "uma para ser dedobrada em relação a todos os níveis das demais");
            return false;
        }
        // Stored 1-based, so the first listed variable gives 1 and the default 0 still means no
        // split.
        option.split = selectedVariable + 1;
    }
    option.procedure = procedure;
    return true;
}

bool CheckComplexVariance(long double errorA, long double errorB, long double b, long double k,
                          int numErros, ComplexVariance& cv) {
    // Rounded as the dialog stores them (to the nearest integer, ties to even).
    cv.errorA = std::nearbyint(errorA);
    cv.errorB = std::nearbyint(errorB);
    cv.b = std::nearbyint(b);
    cv.k = std::nearbyint(k);
    // A position below 1 names no error row, and k = 0 would divide the
    // combination by zero: both are refused like the other wrong entries.
    const bool wrong = cv.errorA > numErros || cv.errorB > numErros || cv.errorA < 1 ||
                       cv.errorB < 1 || cv.errorA == cv.errorB || cv.k == 0;
    // On refusal `cv` keeps the rounded values but its `used` flag is left as it was.
    if (wrong) return false;
    cv.used = true;
    return true;
}

bool ReadComplexVariance(const std::string& qmaText, const std::string& qmbText,
                         const std::string& bText, const std::string& kText, int numErros,
                         ComplexVariance& cv, Prompter& prompter) {
    const auto a = ParseReal(qmaText), b = ParseReal(qmbText), mult = ParseReal(bText),
               div = ParseReal(kText);
    // Each value that reads is stored, even when the entries are refused.
    auto round = [](long double x) { return std::nearbyint(x); };
    if (a) cv.errorA = round(*a);
    if (b) cv.errorB = round(*b);
    if (mult) cv.b = round(*mult);
    if (div) cv.k = round(*div);
    // The check fills a fresh struct, so `used` becomes true only after every text reads and
    // passes; on success `cv` is overwritten with the same rounded values plus the flag.
    ComplexVariance checked;
    if (!a || !b || !mult || !div ||
        !CheckComplexVariance(*a, *b, *mult, *div, numErros, checked)) {
        prompter.Message(kComplexVarianceRefused);
        return false;
    }
    cv = checked;
    return true;
}

// ---- response variables

void ResponseDialog::Open(const std::vector<FieldInfo>& tableFields) {
    // Each showing starts with no chosen responses, a zero counter and both flags cleared.
    fields = tableFields;
    LB_VToA.clear();
    nva = 0;
    tem_erro = false;
    answered = false;
}

void ResponseDialog::Click(const std::string& name, const std::vector<std::string>& model,
                           Prompter& prompter) {
    // A piece of any model line, split at "*", "(" and ")" as written (an
    // error line with its prefix).
    for (const auto& line : model) {
        std::string piece;
        bool used = false;
        // The appended "*" flushes the last piece. Pieces are compared whole, so "B*C(A)" yields
        // "B", "C", "A" and an empty piece, and any of the first three names is refused.
        for (char c : line + "*") {
            if (c == '*' || c == '(' || c == ')') {
                if (piece == name) used = true;
                piece.clear();
            } else {
                piece += c;
            }
        }
        if (used) {
            prompter.Message("Esta variável já foi usada como fonte de variação");
            return;
        }
    }
    // A name already chosen is refused before the field list is searched.
    if (std::find(LB_VToA.begin(), LB_VToA.end(), name) != LB_VToA.end()) {
        prompter.Message("Esta variável já foi selecionada");
        return;
    }
    auto f = std::find_if(fields.begin(), fields.end(),
                          [&](const FieldInfo& fi) { return fi.name == name; });
    // A name that is not a field of the table is ignored without a message.
    if (f == fields.end()) return;
    if (f->text) {
        prompter.Message("Esta variável não é numérica, e \rnão pode ser analisada!");
        return;
    }
    // nva is kept equal to the size of LB_VToA; Remove lowers both together.
    ++nva;
    LB_VToA.push_back(name);
}

void ResponseDialog::Remove(int selected) {
    if (selected < 0 || selected >= static_cast<int>(LB_VToA.size())) return;
    LB_VToA.erase(LB_VToA.begin() + selected);
    --nva;
}

bool ResponseDialog::Finish(Prompter& prompter) {
    if (nva > 0) return true;
    // answered stays true only after a Yes, so a later CloseQuery closes without asking again; on
    // No it goes back to false and the close box asks once more.
    answered = true;
    if (prompter.Message(std::string(kNoResponseChosen) + " Vai finalizar assim mesmo?",
                         MessageKind::Confirmation, Buttons::YesNo) == Answer::Yes) {
        // tem_erro tells the caller that the dialog closed with no response chosen.
        tem_erro = true;
        return true;
    }
    answered = false;
    return false;
}

bool ResponseDialog::CloseQuery(Prompter& prompter) {
    // Unlike Finish, a Yes here sets tem_erro but not answered.
    if (nva > 0 || answered) return true;
    if (prompter.Message(std::string(kNoResponseChosen) + " Vai finalizar assim mesmo?",
                         MessageKind::Confirmation, Buttons::YesNo) == Answer::Yes) {
        tem_erro = true;
        return true;
    }
    return false;
}

// ---- transformations

void TransformDialog::Open(const std::vector<std::string>& names) {
    // Every response starts with an empty transformation list and a zero slot count,
    // index-parallel.
    responses.clear();
    for (const auto& n : names)
        responses.push_back({n, {}});
    counts_.assign(names.size(), 0);
}

// A slot is counted before the choice is made; Choose takes it back on "Nenhuma" or an unknown
// code, so counts_ matches the transformations actually kept.
bool TransformDialog::Click(int v, Prompter& prompter) {
    if (v < 0 || v >= static_cast<int>(responses.size())) return false;
    if (const char* refusal = NewTransformationRefusal(counts_[static_cast<size_t>(v)])) {
        prompter.Message(refusal);
        return false;
    }
    ++counts_[static_cast<size_t>(v)];
    return true;
}

void TransformDialog::Choose(int v, Transformation code) {
    if (v < 0 || v >= static_cast<int>(responses.size())) return;
    // The last code is kept even when it adds nothing.
    lastCode = code;
    // A code that FindTransformation does not find in the registry is handled like "Nenhuma".
    if (code == Transformation::None || !FindTransformation(code)) {
        // "Nenhuma" undoes the slot.
        --counts_[static_cast<size_t>(v)];
        return;
    }
    responses[static_cast<size_t>(v)].transformations.push_back(code);
}

} // namespace quenda
