// SPDX-License-Identifier: GPL-3.0-or-later
//
// AppContext: what a menu command of the desktop application can reach.
//
// Every analysis's user-interface layer lives in its own folder of app/
// (app/anova/, app/descriptive/, ...) and is entered through a function such
// as `RunAnavaCommand(AppContext&)`. Through the context such a command finds
//   - the main window and the shell's "open a new analysis report window" step,
//   - the main report window `FormNotaRich` (the staging area) and the last
//     analysis report window `FormRelAnalise`,
//   - the data table window `GraphForm` with the current data table,
//   - the rich-text editor window `relat`,
//   - the prompter (every message, question, input box and file chooser),
//   - the user guide (`ShowHelp`, for the dialogs' "Ajuda" buttons),
//   - the decimal separator of the user's locale (for FormatG),
//   - single-instance dialogs: `Single<T>()` creates a dialog the first time
//     it is asked for and returns the same one afterwards, so its controls
//     keep their values from one run to the next.
#pragma once

#include "core/prompter.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace quenda {

class TQuenda1;
class TFormNotaRich;
class TGraphForm;
class Trelat;

// Font of a freshly opened analysis report window: most commands use 8
// points; the descriptive statistics keep the window's designed font.
enum class ReportFont { Small8, Designed };

class AppContext {
public:
    AppContext(TQuenda1& mainWindow, Prompter& prompter);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    TQuenda1& MainWindow() { return main_; }
    Prompter& prompter() { return prompter_; }

    // The main report window (staging area of most analyses).
    TFormNotaRich& FormNotaRich();
    // The analysis report window of the last command that opened one, or
    // nullptr before the first.
    TFormNotaRich* FormRelAnalise();
    // The shell's step: Count + 1, a new hidden analysis report window
    // captioned "Relatórios em RTF" + Count, empty, with the given font. It
    // becomes FormRelAnalise and is returned.
    TFormNotaRich* OpenAnalysisReportWindow(ReportFont font = ReportFont::Small8);
    // Appends the whole text of FormNotaRich to FormRelAnalise, empties
    // FormNotaRich and shows FormRelAnalise.
    void TransfereRelatorio();

    // The data table window and its current table.
    TGraphForm& GraphForm();
    // The rich-text editor window used by the kernel density estimator.
    Trelat& Relat();

    // Opens the user guide, as the main menu's "&Conteúdo" does: the
    // "Ajuda" button of every dialog.
    void ShowHelp();

    // The decimal separator of the user's locale ('.' or ','), for FormatG.
    char DecimalSeparator() const;

    // Parent for the dialogs of a command.
    QWidget* DialogParent();

    // One instance per dialog class for the whole run, created on first use
    // with `new T(*this, DialogParent())` when T accepts the context, or
    // `new T(DialogParent())` otherwise. Owned by the main window.
    template <class T> T& Single() {
        auto it = singles_.find(std::type_index(typeid(T)));
        if (it != singles_.end() && it->second) return *static_cast<T*>(it->second.data());
        T* created = nullptr;
        if constexpr (std::is_constructible_v<T, AppContext&, QWidget*>)
            created = new T(*this, DialogParent());
        else
            created = new T(DialogParent());
        singles_[std::type_index(typeid(T))] = created;
        return *created;
    }

private:
    TQuenda1& main_;
    Prompter& prompter_;
    std::map<std::type_index, QPointer<QObject>> singles_;
};

} // namespace quenda
