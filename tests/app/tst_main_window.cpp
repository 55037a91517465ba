// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window: its caption and menu, the numbering of the analysis report
// windows, the decoration chart, the about box and the help file.
#include "app/data/data_window.h"
#include "app/report/relat_window.h"
#include "app/report/report_window.h"
#include "app/shell/about_quenda.h"
#include "app/shell/decoration_chart.h"
#include "app/shell/help_window.h"
#include "app/shell/main_window.h"
#include "core/prompter.h"

#include <QAction>
#include <QColorDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

using namespace quenda;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void captionAndMenu();
    void analysisWindowsAreNumberedAcrossCommands();
    void decorationChart();
    void aboutBox();
    void helpOpensTheGuideBesideTheExecutable();
    void helpWithoutADesktopHandlerOpensInItsOwnWindow();
    void contextGivesTheWindows();
    void closingAsksForUnsavedTableEdits();
};

// Closing is tried three times on one window. With the table unchanged it closes and nothing is
// asked. With the table marked modified, Cancel keeps the window open and No lets it close.
void TestMainWindow::closingAsksForUnsavedTableEdits() {
    // Ending the application must not drop edits of the data table silently.
    ScriptedPrompter prompter;
    // The window takes the prompter by pointer, so every question it asks is answered from
    // prompter.answers and recorded in prompter.Messages().
    TQuenda1 w(&prompter);
    DataTable t({{"y", FieldType::Numeric, 0}});
    // One record is appended so the opened table is not empty.
    t.AppendRecord();
    w.GraphForm().OpenTable(t, QString());
    w.show();
    // An unchanged table: nothing to ask.
    QVERIFY(w.close());
    QVERIFY(prompter.Messages().empty());
    w.show();
    // The window is shown again and the same table is reopened, so the second round starts from an
    // open table that is then marked modified.
    w.GraphForm().OpenTable(t, QString());
    w.GraphForm().SetModified(true);
    // The answers are scripted before close() because the question is asked inside close(). Cancel
    // must make close() return false.
    prompter.answers = {Answer::Cancel};
    QVERIFY(!w.close());
    // The exact wording of the question is compared, so changing that text breaks this test.
    QCOMPARE(prompter.Messages(),
             std::vector<std::string>{"Deseja salvar as alterações antes de fechar?"});
    // After Cancel the table must still be open in the data window, not just the main window left
    // on screen.
    QVERIFY(w.GraphForm().Active());
    // No means closing without saving: close() now succeeds and the table is no longer active.
    prompter.answers = {Answer::No};
    QVERIFY(w.close());
    QVERIFY(!w.GraphForm().Active());
}

void TestMainWindow::captionAndMenu() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    QCOMPARE(w.windowTitle(), QStringLiteral("Quenda"));
    QStringList top;
    // Captions are compared with their '&' mnemonic markers, because QAction::text() keeps them.
    for (QAction* a : w.menuBar()->actions())
        top << a->text();
    QCOMPARE(top, (QStringList{QStringLiteral("Arq&uivo"), QStringLiteral("&Análise"),
                               QStringLiteral("&Relatório"), QStringLiteral("Au&xílio")}));
    // "&Relatório" is a command of its own, without a submenu.
    QVERIFY(!w.MenuAction({QStringLiteral("&Relatório")})->menu());
    const QList<QStringList> items = {
        {QStringLiteral("Arq&uivo"), QStringLiteral("&Manipular")},
        {QStringLiteral("Arq&uivo"), QStringLiteral("&Sair")},
        {QStringLiteral("&Análise"), QStringLiteral("&Anava")},
        {QStringLiteral("&Análise"), QStringLiteral("&Planos experimentais")},
        {QStringLiteral("&Análise"), QStringLiteral("Estimador kernel de &densidades")},
        {QStringLiteral("&Análise"), QStringLiteral("&Estatísticas descritivas")},
        {QStringLiteral("&Análise"), QStringLiteral("Shapiro &Wilk"),
         QStringLiteral("&Aplicar a uma amostra")},
        {QStringLiteral("&Análise"), QStringLiteral("Shapiro &Wilk"),
         QStringLiteral("&Calcular a(i)")},
        {QStringLiteral("&Análise"), QStringLiteral("Shapiro &Wilk"),
         QStringLiteral("Calcular &probabilidade")},
        {QStringLiteral("&Análise"), QStringLiteral("&Cálculo de probabilidade")},
        {QStringLiteral("&Análise"), QStringLiteral("E&stimação")},
        {QStringLiteral("&Análise"), QStringLiteral("&Testes de hipóteses")},
        {QStringLiteral("&Análise"), QStringLiteral("&Regressão linear")},
        {QStringLiteral("&Análise"), QStringLiteral("Se&leção de modelos")},
        {QStringLiteral("&Análise"), QStringLiteral("Comparações múltiplas (bootstrap)")},
        {QStringLiteral("Au&xílio"), QStringLiteral("&Conteúdo")},
        {QStringLiteral("Au&xílio"), QStringLiteral("&Sobre o Quenda")},
    };
    // QVERIFY2 names the missing path joined with " > ", so a failure shows which item was not
    // found.
    for (const QStringList& path : items)
        QVERIFY2(w.MenuAction(path), qPrintable(path.join(QStringLiteral(" > "))));
    // The order of the analysis menu.
    QStringList analysis;
    for (QAction* a : w.MenuAction({QStringLiteral("&Análise")})->menu()->actions())
        if (!a->isSeparator()) analysis << a->text();
    QCOMPARE(analysis.size(), 11);
    QCOMPARE(analysis.first(), QStringLiteral("&Anava"));
    QCOMPARE(analysis.last(), QStringLiteral("Comparações múltiplas (bootstrap)"));
}

void TestMainWindow::analysisWindowsAreNumberedAcrossCommands() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    // Count() and FormRelAnalise() start at zero and null: no report window exists before the
    // first request.
    QCOMPARE(w.Count(), 0);
    QVERIFY(!w.FormRelAnalise());
    // The counter advances on every request, whatever the font. The first call gives Count 1 and
    // the title "Relatórios em RTF1"; the second gives 2 and "RTF2".
    TFormNotaRich* first = w.OpenAnalysisReportWindow(ReportFont::Small8);
    TFormNotaRich* second = w.OpenAnalysisReportWindow(ReportFont::Designed);
    QCOMPARE(first->windowTitle(), QStringLiteral("Relatórios em RTF1"));
    QCOMPARE(second->windowTitle(), QStringLiteral("Relatórios em RTF2"));
    QCOMPARE(w.Count(), 2);
    // FormRelAnalise() always follows the most recently opened report window. That window is where
    // transfers land.
    QCOMPARE(w.FormRelAnalise(), second);
    // The earlier window stays alive, hidden, empty.
    QVERIFY(!first->isVisible());
    QCOMPARE(first->Texto(), QString());
    QVERIFY(!first->Alterado());
    // 8 points, except for windows that keep the designed font (13 pixels).
    QCOMPARE(first->RichEdit1()->document()->defaultFont().pointSize(), 8);
    QCOMPARE(second->RichEdit1()->document()->defaultFont().pixelSize(), 13);
    QCOMPARE(second->RichEdit1()->document()->defaultFont().family(),
             QStringLiteral("Courier New"));
    // A transfer fills the last window and empties the staging window.
    w.FormNotaRich().AcrescentaTexto("resultado\r\n");
    // TransfereRelatorio moves the text from the staging FormNotaRich into FormRelAnalise(), here
    // the second window. The first window must stay empty.
    w.Context().TransfereRelatorio();
    QCOMPARE(second->Texto(), QStringLiteral("resultado\r\n"));
    QCOMPARE(w.FormNotaRich().Texto(), QString());
    QCOMPARE(first->Texto(), QString());
}

void TestMainWindow::decorationChart() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    QPieSeries* series = w.Chart1().Series();
    // Six slices, each labelled "Prod". Their values are random within the range below, so the
    // test checks bounds and not exact numbers.
    QCOMPARE(series->count(), 6);
    for (QPieSlice* s : series->slices()) {
        QCOMPARE(s->label(), QStringLiteral("Prod"));
        // 0.5 + 0.3·u with u in [0, 1).
        QVERIFY(s->value() >= 0.5 && s->value() < 0.8);
    }
    QCOMPARE(w.Chart1().chart()->title(), QStringLiteral("Quenda"));
    // The chart is decorative: only its title shows, with no legend.
    QVERIFY(!w.Chart1().chart()->legend()->isVisible());
    // Double-clicking the chart opens the colour dialog; OK gives the chart
    // the chosen background.
    QTimer::singleShot(0, &w, [&w] {
        QColorDialog& dialog = w.Chart1().ColorDialog1();
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.accept();
    });
    // The zero-delay timer was queued before the double click, so it runs inside the colour
    // dialog's own event loop. Its accept() lets the double click return.
    QTest::mouseDClick(w.Chart1().viewport(), Qt::LeftButton);
    QCOMPARE(w.Chart1().BackgroundColor(), QColor(10, 20, 30));
}

void TestMainWindow::aboutBox() {
    // The about box needs no prompter or main window and is built on its own.
    TAboutQuenda1 box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Sobre o Quenda"));
    QStringList texts;
    // The label texts are collected from all QLabel children. Only their presence is checked, not
    // their order or layout.
    for (QLabel* l : box.findChildren<QLabel*>())
        texts << l->text();
    QVERIFY(texts.contains(QStringLiteral("Quenda")));
    QVERIFY(texts.contains(QStringLiteral("Versão 6.0 (Build 93)")));
}

void TestMainWindow::helpOpensTheGuideBesideTheExecutable() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    QUrl opened;
    // SetUrlOpener replaces the desktop opener. The lambda records the URL and reports success by
    // returning true.
    w.SetUrlOpener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    w.MenuAction({QStringLiteral("Au&xílio"), QStringLiteral("&Conteúdo")})->trigger();
    // An empty prompter log means no error box was shown, so the guide file was found.
    QVERIFY2(prompter.log.empty(), "the guide is copied beside the executables at build time");
    QVERIFY(opened.isLocalFile());
    QVERIFY(opened.toLocalFile().endsWith(QStringLiteral("/quenda.html")));
}

void TestMainWindow::helpWithoutADesktopHandlerOpensInItsOwnWindow() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    // Returning false makes the help command fall back to its own THelpWindow instead of the
    // desktop.
    w.SetUrlOpener([](const QUrl&) { return false; }); // xdg-open found no HTML handler
    w.MenuAction({QStringLiteral("Au&xílio"), QStringLiteral("&Conteúdo")})->trigger();
    QVERIFY(prompter.log.empty());
    // Single<THelpWindow>() returns the instance the help command showed. Its browser must have
    // loaded the same quenda.html and rendered it.
    THelpWindow& help = w.Context().Single<THelpWindow>();
    QVERIFY(help.isVisible());
    QVERIFY(help.Browser()->source().toLocalFile().endsWith(QStringLiteral("/quenda.html")));
    QVERIFY(help.Browser()->toPlainText().contains(QStringLiteral("Quenda")));
}

void TestMainWindow::contextGivesTheWindows() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    AppContext& ctx = w.Context();
    // The context hands out the very objects the main window owns, which is why addresses are
    // compared rather than contents.
    QCOMPARE(&ctx.FormNotaRich(), &w.FormNotaRich());
    QCOMPARE(&ctx.GraphForm(), &w.GraphForm());
    QCOMPARE(&ctx.prompter(), static_cast<Prompter*>(&prompter));
    QCOMPARE(ctx.GraphForm().windowTitle(), QStringLiteral("Arquivos"));
    QCOMPARE(ctx.Relat().objectName(), QStringLiteral("relat"));
    // The separator comes from the environment, so either '.' or ',' is accepted.
    QVERIFY(ctx.DecimalSeparator() == '.' || ctx.DecimalSeparator() == ',');
    // Single instances keep their identity (and so their state).
    TAboutQuenda1& a = ctx.Single<TAboutQuenda1>();
    // A second Single<T>() call returns the same object, so state set on it by one command is seen
    // by the next.
    QCOMPARE(&ctx.Single<TAboutQuenda1>(), &a);
}

// QTEST_MAIN supplies main() with the application object. The .moc include is required because
// TestMainWindow declares Q_OBJECT inside a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
