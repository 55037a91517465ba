// SPDX-License-Identifier: GPL-3.0-or-later
//
// TQuenda1: the main window.
//
// It owns the main menu from which every analysis starts, the decoration
// chart, and the windows that live for the whole run: the main report window
// `FormNotaRich`, the data table window `GraphForm`, the editor window `relat`
// and every analysis report window opened by a command (`Count` of them so
// far). The menu commands of the analyses are functions of their own folders
// (app/anova/, app/descriptive/, ...), called with the AppContext.
#pragma once

#include "app/app_context.h"

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace quenda {

class DecorationChart;
class QtPrompter;

class TQuenda1 : public QMainWindow {
    Q_OBJECT
public:
    // With no prompter given, the window uses real Qt dialogs.
    explicit TQuenda1(Prompter* prompter = nullptr);
    ~TQuenda1() override;

    AppContext& Context() { return *context_; }
    Prompter& prompter() { return *prompter_; }

    // ---- the windows of the run
    TFormNotaRich& FormNotaRich() { return *formNotaRich_; }
    TFormNotaRich* FormRelAnalise();
    TGraphForm& GraphForm() { return *graphForm_; }
    Trelat& Relat() { return *relat_; }
    DecorationChart& Chart1() { return *chart_; }

    // Number of analysis report windows created so far in this run.
    int Count() const { return count_; }
    const std::vector<QPointer<TFormNotaRich>>& AnalysisWindows() const { return analysisWindows_; }
    // The shell's "open a new analysis report window" step.
    TFormNotaRich* OpenAnalysisReportWindow(ReportFont font = ReportFont::Small8);

    // ---- menu commands of the shell itself
    void Manipular();
    void Relatorio();
    void Conteudo();
    void SobreQuenda();

    // The help file shipped beside the executable.
    static QString HelpFilePath();
    // How "&Conteúdo" hands a file to the desktop (tests replace it).
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener_ = std::move(opener); }

    // Adds a command to a menu of the main window. It runs inside the command
    // guard: whatever it throws ends the command with "Erro inesperado: ..."
    // in a box, and the application, its table and its reports go on.
    QAction* AddCommand(QMenu* menu, const QString& caption, std::function<void()> command);

    // The file named on the command line ("quenda FILE", or a file:// URL
    // from the desktop) as an absolute path; empty when none is named.
    static QString FileToOpen(const QStringList& arguments);
    // Opens a file handed over by the desktop (the command line, a drop, the
    // recent list) into the data window as its "&Abrir" would, and shows
    // that window when it opened.
    void OpenFileFromDesktop(const QString& path);

    // The action of the main menu with this caption path, such as
    // {"&Análise", "Shapiro &Wilk", "&Calcular a(i)"}; nullptr when absent.
    QAction* MenuAction(const QStringList& path) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A table file or spreadsheet dropped on the window: OpenFileFromDesktop.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu();

    std::unique_ptr<QtPrompter> ownPrompter_;
    Prompter* prompter_ = nullptr;
    std::unique_ptr<AppContext> context_;
    DecorationChart* chart_ = nullptr;
    TFormNotaRich* formNotaRich_ = nullptr;
    QPointer<TFormNotaRich> formRelAnalise_;
    std::vector<QPointer<TFormNotaRich>> analysisWindows_;
    TGraphForm* graphForm_ = nullptr;
    Trelat* relat_ = nullptr;
    int count_ = 0;
    std::function<bool(const QUrl&)> urlOpener_;
};

} // namespace quenda
