// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/main_window.h"

#include "app/anova/anova_commands.h"
#include "app/bootstrap/bootstrap_commands.h"
#include "app/calculators/calculator_commands.h"
#include "app/data/data_window.h"
#include "app/data/recent_tables.h"
#include "app/descriptive/descriptive_commands.h"
#include "app/dialog_kit.h"
#include "app/inference/inference_commands.h"
#include "app/kernel/kernel_commands.h"
#include "app/normality/normality_commands.h"
#include "app/plans/plans_commands.h"
#include "app/qt_prompter.h"
#include "app/regression/regression_commands.h"
#include "app/report/relat_window.h"
#include "app/report/report_window.h"
#include "app/shell/about_quenda.h"
#include "app/shell/decoration_chart.h"
#include "app/shell/help_window.h"
#include "core/command_guard.h"
#include "core/random.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>

namespace quenda {

using ui::Q;
using ui::S;

TQuenda1::TQuenda1(Prompter* prompter) : QMainWindow(nullptr) {
    setObjectName(QStringLiteral("Quenda1"));
    setWindowTitle(QStringLiteral("Quenda"));
    resize(900, 620);
    // Every window, box and dialog shows its title whole.
    ui::FitWindowsToTitles();
    if (!prompter) {
        ownPrompter_ = std::make_unique<QtPrompter>(this);
        prompter = ownPrompter_.get();
    }
    prompter_ = prompter;
    context_ = std::make_unique<AppContext>(*this, *prompter_);
    urlOpener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    // The experimental plans, the bootstrap and the kernel estimator draw
    // from the one process-wide generator, seeded here from the clock.
    ProcessRandom().SeedFromClock();

    chart_ = new DecorationChart(this);
    setCentralWidget(chart_);
    // Files dropped anywhere on the window are the window's to open.
    chart_->setAcceptDrops(false);
    chart_->viewport()->setAcceptDrops(false);
    setAcceptDrops(true);

    // The windows that live for the whole run.
    formNotaRich_ = new TFormNotaRich(*prompter_, this);
    graphForm_ = new TGraphForm(*prompter_, this);
    relat_ = new Trelat(*prompter_, this);

    BuildMenu();
}

TQuenda1::~TQuenda1() {
    // The report windows are destroyed with the main window (destroying a
    // window asks nothing); a later main window of the same process starts
    // afresh.
    TFormNotaRich::SetApplicationEnding(false);
}

QAction* TQuenda1::MenuAction(const QStringList& path) const {
    QList<QAction*> actions = menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == caption) {
                found = a;
                break;
            }
        if (!found) return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

void TQuenda1::BuildMenu() {
    QMenuBar* bar = menuBar();
    AppContext& ctx = *context_;
    auto item = [this](QMenu* menu, const QString& caption, std::function<void()> command) {
        return AddCommand(menu, caption, std::move(command));
    };

    QMenu* arquivo = bar->addMenu(QStringLiteral("Arq&uivo"));
    item(arquivo, QStringLiteral("&Manipular"), [this] { Manipular(); });
    QAction* beforeSair = arquivo->addSeparator();
    item(arquivo, QStringLiteral("&Sair"), [this] { close(); });
    ListRecentTables(*arquivo, beforeSair, graphForm_->Recent(), [this](const QString& path) {
        RunGuarded(*prompter_, [this, path] {
            if (graphForm_->OpenRecentTable(path)) Manipular();
        });
    });

    QMenu* analise = bar->addMenu(QStringLiteral("&Análise"));
    item(analise, QStringLiteral("&Anava"), [&ctx] { RunAnavaCommand(ctx); });
    item(analise, QStringLiteral("&Planos experimentais"),
         [&ctx] { RunPlanosExperimentaisCommand(ctx); });
    item(analise, QStringLiteral("Estimador kernel de &densidades"),
         [&ctx] { RunEstimadorKernelCommand(ctx); });
    item(analise, QStringLiteral("&Estatísticas descritivas"),
         [&ctx] { RunEstatisticasDescritivasCommand(ctx); });
    QMenu* shapiro = analise->addMenu(QStringLiteral("Shapiro &Wilk"));
    item(shapiro, QStringLiteral("&Aplicar a uma amostra"),
         [&ctx] { RunShapiroWilkAmostraCommand(ctx); });
    item(shapiro, QStringLiteral("&Calcular a(i)"),
         [&ctx] { RunShapiroWilkCoeficientesCommand(ctx); });
    item(shapiro, QStringLiteral("Calcular &probabilidade"),
         [&ctx] { RunShapiroWilkProbabilidadeCommand(ctx); });
    item(analise, QStringLiteral("&Cálculo de probabilidade"),
         [&ctx] { RunCalculoProbabilidadeCommand(ctx); });
    item(analise, QStringLiteral("E&stimação"), [&ctx] { RunEstimacaoCommand(ctx); });
    item(analise, QStringLiteral("&Testes de hipóteses"),
         [&ctx] { RunTestesHipotesesCommand(ctx); });
    item(analise, QStringLiteral("&Regressão linear"), [&ctx] { RunRegressaoLinearCommand(ctx); });
    item(analise, QStringLiteral("Se&leção de modelos"), [&ctx] { RunSelecaoModelosCommand(ctx); });
    item(analise, QStringLiteral("Comparações múltiplas (bootstrap)"),
         [&ctx] { RunComparacoesMultiplasCommand(ctx); });

    // A top-level item without a submenu.
    QAction* relatorio = bar->addAction(QStringLiteral("&Relatório"));
    connect(relatorio, &QAction::triggered, this,
            [this] { RunGuarded(*prompter_, [this] { Relatorio(); }); });

    QMenu* auxilio = bar->addMenu(QStringLiteral("Au&xílio"));
    item(auxilio, QStringLiteral("&Conteúdo"), [this] { Conteudo(); });
    item(auxilio, QStringLiteral("&Sobre o Quenda"), [this] { SobreQuenda(); });
}

QAction* TQuenda1::AddCommand(QMenu* menu, const QString& caption, std::function<void()> command) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this,
            [this, command = std::move(command)] { RunGuarded(*prompter_, command); });
    return a;
}

TFormNotaRich* TQuenda1::OpenAnalysisReportWindow(ReportFont font) {
    ++count_;
    auto* window = new TFormNotaRich(*prompter_, this);
    window->setObjectName(QStringLiteral("FormRelAnalise%1").arg(count_));
    window->setWindowTitle(TFormNotaRich::DesignedCaption() + QString::number(count_));
    window->Limpa();
    if (font == ReportFont::Small8) window->SetEditorFontSize(8);
    window->SetAlterado(false);
    formRelAnalise_ = window;
    analysisWindows_.emplace_back(window);
    return window;
}

TFormNotaRich* TQuenda1::FormRelAnalise() {
    return formRelAnalise_.data();
}

void TQuenda1::Manipular() {
    graphForm_->Manipular();
}

QString TQuenda1::FileToOpen(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;
        const QString path =
            argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
        if (path.isEmpty()) continue;
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return {};
}

void TQuenda1::OpenFileFromDesktop(const QString& path) {
    RunGuarded(*prompter_, [this, path] {
        if (graphForm_->OpenFile(path)) Manipular();
    });
}

void TQuenda1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedTableFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQuenda1::dropEvent(QDropEvent* event) {
    const QString path = DroppedTableFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop is over, so that the program the file came from
    // is not kept waiting by the questions of opening.
    QTimer::singleShot(0, this, [this, path] { OpenFileFromDesktop(path); });
}

void TQuenda1::Relatorio() {
    formNotaRich_->Mostra();
}

QString TQuenda1::HelpFilePath() {
    // Beside the program in a build tree; under share/quenda once installed.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/quenda.html");
    const QString installed = dir + QStringLiteral("/../share/quenda/quenda.html");
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return QFileInfo(installed).canonicalFilePath();
    return beside;
}

void TQuenda1::Conteudo() {
    const QString path = HelpFilePath();
    if (!QFileInfo::exists(path)) {
        prompter_->Message("Arquivo de ajuda não encontrado: " + S(path), MessageKind::Warning,
                           Buttons::Ok);
        return;
    }
    // The desktop's HTML handler first; where there is none (xdg-open fails),
    // the guide opens in a window of our own rather than not at all.
    if (!urlOpener_(QUrl::fromLocalFile(path))) context_->Single<THelpWindow>().ShowGuide(path);
}

void TQuenda1::SobreQuenda() {
    TAboutQuenda1* about = nullptr;
    {
        // The hourglass while the box is prepared.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        about = &context_->Single<TAboutQuenda1>();
        QApplication::restoreOverrideCursor();
    }
    about->exec();
}

void TQuenda1::closeEvent(QCloseEvent* event) {
    // Each open report window with unsaved changes asks first, as closing
    // it would; Cancel keeps the application running. They come before the
    // data table because answering No there closes the table at once.
    std::vector<TFormNotaRich*> reports{formNotaRich_};
    for (const auto& window : analysisWindows_)
        if (window) reports.push_back(window.data());
    for (TFormNotaRich* report : reports) {
        if (!report->isVisible() || !report->Alterado()) continue;
        report->raise();
        if (!report->PerguntaSalvar()) {
            event->ignore();
            return;
        }
    }
    if (relat_->isVisible() && !relat_->CheckFileSave()) {
        event->ignore();
        return;
    }
    // Unsaved edits of the data table are not dropped without a question
    // (Cancel keeps the application running).
    if (!graphForm_->CloseTableWithPrompt()) {
        event->ignore();
        return;
    }
    // Every question has been answered: the report windows close without
    // asking again.
    TFormNotaRich::SetApplicationEnding(true);
    relat_->SetApplicationEnding(true);
    event->accept();
    QCoreApplication::quit();
}

} // namespace quenda
