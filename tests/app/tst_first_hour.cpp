// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a new user meets in the first hour, offscreen: windows that never
// leave the application blocked, quitting that asks before dropping typed
// report text, files read by their extension, file dialogs that start in a
// folder the user can write to, and the descriptive report in front.
#include "app/anova/anova_commands.h"
#include "app/anova/anova_dialogs.h"
#include "app/data/data_window.h"
#include "app/descriptive/descriptive_commands.h"
#include "app/descriptive/descriptive_dialogs.h"
#include "app/descriptive/histogram_window.h"
#include "app/normality/normality_commands.h"
#include "app/report/relat_window.h"
#include "app/report/report_window.h"
#include "app/shell/about_quenda.h"
#include "app/shell/main_window.h"
#include "data/table_file.h"
#include "tests/common/data_window_fixtures.h"
#include "tests/common/modal_wait.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace quenda;
using quenda::testing_util::Choose;
using quenda::testing_util::SampleTable;

namespace {

// Runs `action` once `ready` holds (checked on every turn of the event loop).
void When(std::function<bool()> ready, std::function<void()> action, int turns = 500) {
    QTimer::singleShot(0, [ready, action, turns] {
        if (ready())
            action();
        else if (turns > 0)
            When(ready, action, turns - 1);
        else
            QFAIL("the expected window did not open");
    });
}

// Keeps the file requests it is shown.
class RecordingPrompter : public ScriptedPrompter {
public:
    std::vector<FileRequest> openRequests, saveRequests;
    std::optional<FileChoice> AskOpenFile(const FileRequest& request) override {
        openRequests.push_back(request);
        return ScriptedPrompter::AskOpenFile(request);
    }
    std::optional<FileChoice> AskSaveFile(const FileRequest& request) override {
        saveRequests.push_back(request);
        return ScriptedPrompter::AskSaveFile(request);
    }
};

// Every text a user reads in `root` and its children: captions, titles,
// tool tips and status tips of widgets and actions. The kernel estimator's
// editor `relat` is left out: its menus are English by design, beside a
// Language menu.
QStringList VisibleTexts(QWidget& root) {
    QStringList out{root.windowTitle(), root.toolTip()};
    auto inRelat = [](QObject* o) {
        for (; o; o = o->parent())
            if (qobject_cast<Trelat*>(o)) return true;
        return false;
    };
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (inRelat(w)) continue;
        out << w->toolTip() << w->statusTip();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
        if (auto* m = qobject_cast<QMenu*>(w)) out << m->title();
    }
    for (QAction* a : root.findChildren<QAction*>())
        if (!inRelat(a)) out << a->text() << a->toolTip() << a->statusTip() << a->iconText();
    return out;
}

} // namespace

class TestFirstHour : public QObject {
    Q_OBJECT

private slots:
    // Minimizing the modal report and restoring it must neither end its
    // modal run early nor leave a modal window behind once it is closed.
    void minimizedModalReportDoesNotLockTheApplication() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.show();
        prompter.texts = {std::string("20"), std::string("0.95")};
        TFormNotaRich& report = w.FormNotaRich();
        bool stillModalWhileMinimized = false;
        bool commandReturned = false;
        When([&report] { return report.isVisible(); },
             [&] {
                 report.showMinimized();
                 // A window manager sends the minimized window a hide event
                 // while it stays visible; the offscreen platform does not.
                 QHideEvent minimized;
                 QCoreApplication::sendEvent(&report, &minimized);
                 QTimer::singleShot(50, [&] {
                     stillModalWhileMinimized =
                         !commandReturned && report.windowModality() == Qt::ApplicationModal;
                     report.showNormal();
                     prompter.answers.push_back(Answer::No);
                     report.close();
                 });
             });
        RunShapiroWilkProbabilidadeCommand(w.Context());
        commandReturned = true;
        QVERIFY(stillModalWhileMinimized);
        QVERIFY(!report.isVisible());
        QCOMPARE(report.windowModality(), Qt::NonModal);
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        QVERIFY(w.isEnabled());
    }

    // Quitting asks about each shown report window with unsaved text, as
    // closing it would; Cancel keeps everything open. A window the user has
    // already closed is not asked about again.
    void quittingAsksAboutReportWindows() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.show();
        w.FormNotaRich().AcrescentaTexto("texto digitado");
        w.FormNotaRich().Mostra();
        TFormNotaRich* analysis = w.OpenAnalysisReportWindow();
        analysis->AcrescentaTexto("relatório");
        analysis->Mostra();
        TFormNotaRich* closed = w.OpenAnalysisReportWindow();
        closed->AcrescentaTexto("fechado sem salvar");
        QVERIFY(!closed->isVisible());

        prompter.answers = {Answer::No, Answer::Cancel};
        QVERIFY(!w.close());
        QCOMPARE(prompter.Messages().size(), size_t{2});
        QVERIFY(prompter.Messages()[0].find("foi alterado") != std::string::npos);
        QVERIFY(w.isVisible());
        QVERIFY(analysis->isVisible());
        QCOMPARE(analysis->Texto(), QStringLiteral("relatório"));

        prompter.answers = {Answer::No, Answer::No};
        QVERIFY(w.close());
        QCOMPARE(prompter.Messages().size(), size_t{4});
    }

    // Every analysis report window takes the next number of the main
    // window's one count: an ANOVA and then a descriptive analysis give
    // "Relatórios em RTF1" and "Relatórios em RTF2", not two RTF1.
    void reportWindowsShareOneCount() {
        using testing_util::WaitForModalOf;
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.GraphForm().OpenTable(SampleTable(), QString());
        WaitForModalOf<TForm_modelo>([](TForm_modelo* d) { d->close(); });
        RunAnavaCommand(w.Context());
        TFormNotaRich* anova = w.FormRelAnalise();
        QVERIFY(anova);
        QCOMPARE(anova->windowTitle(), QString::fromUtf8("Relatórios em RTF1"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ensaio.fdt"));
        SaveTableFile(SampleTable(), path.toStdString());
        prompter.files.push_back(Choose(path));
        WaitForModalOf<TDialogodeanal>([](TDialogodeanal* d) {
            d->Rd_arquivo->setChecked(true);
            WaitForModalOf<TProcDesc>([](TProcDesc* p) {
                p->AbrArq->click();
                QCOMPARE(p->LstVarArq->count(), 2);
                p->LstVarArq->item(0)->setSelected(true);
                p->Analisar->click();
                p->Analisar->click();
                p->close();
            });
            d->Bt_ok->click();
        });
        RunEstatisticasDescritivasCommand(w.Context());
        const auto& windows = w.Context().Single<TProcDesc>().Janelas();
        QCOMPARE(windows.size(), size_t{2});
        QCOMPARE(windows[0]->windowTitle(), QString::fromUtf8("Relatórios em RTF2"));
        QCOMPARE(windows[1]->windowTitle(), QString::fromUtf8("Relatórios em RTF3"));
        QVERIFY(windows[0]->Texto().contains(QStringLiteral("peso")));
        QCOMPARE(w.Count(), 3);
    }

    // The program speaks Portuguese: no English caption, title or tip in the
    // main window, the report window, the data window, the chart window and
    // the about box; the system's own table file has one name everywhere.
    void portugueseEverywhere() {
        RecordingPrompter prompter;
        TQuenda1 w(&prompter);
        THistogramaPol chart(prompter);
        QStringList texts = VisibleTexts(w);
        texts << VisibleTexts(w.FormNotaRich()) << VisibleTexts(w.GraphForm())
              << VisibleTexts(chart) << VisibleTexts(w.Context().Single<TAboutQuenda1>());
        const QRegularExpression english(QStringLiteral(
            "\\b(Undo|Redo|About|Portrait|Landscape|MemTable|Paradox|dBase|FoxPro|Cancel|Open|"
            "Save|Print|Help|File|Edit)\\b"));
        for (const QString& text : texts)
            QVERIFY2(!english.match(QString(text).remove(QLatin1Char('&'))).hasMatch(),
                     qPrintable(text));

        // Abrir (the same dialog as every analysis's "Abrir arquivo"),
        // Criar, Salvar Como and Deletar name the table file alike.
        w.GraphForm().LoadTable();
        w.GraphForm().CreateNewTable();
        w.GraphForm().Deletar();
        w.GraphForm().OpenTable(SampleTable(), QString());
        w.GraphForm().SalvarComo();
        std::vector<FileRequest> requests = prompter.openRequests;
        requests.insert(requests.end(), prompter.saveRequests.begin(), prompter.saveRequests.end());
        QCOMPARE(requests.size(), size_t{4});
        for (const FileRequest& r : requests) {
            QVERIFY(!r.title.empty() || r.filters.size() > 1);
            QCOMPARE(r.filters.front().description, std::string("Tabela Quenda (*.fdt)"));
            for (const FileFilter& f : r.filters) {
                const QString d = QString::fromStdString(f.description);
                QVERIFY2(!english.match(d).hasMatch(), qPrintable(d));
                if (f.pattern == "*.db" || f.pattern == "*.dbf" || f.pattern == "*.txt")
                    QVERIFY2(d.startsWith(QStringLiteral("Tabela Quenda com extensão .")),
                             qPrintable(d));
            }
        }
        QCOMPARE(prompter.saveRequests.back().title, std::string("Salvar tabela como"));
    }

    // An analysis's "Abrir arquivo" reads a CSV as "&Importar" does, and its
    // dialog opens on the file of the table that was open.
    void analysisOpensCsvAndStartsOnTheOpenTable() {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("ensaio.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("trat;prod\r\nA;10,5\r\nB;12,25\r\nC;9\r\n");
        }
        const QString table = dir.filePath(QStringLiteral("tabela.fdt"));
        SaveTableFile(SampleTable(), table.toStdString());

        RecordingPrompter prompter;
        TQuenda1 w(&prompter);
        w.GraphForm().OpenTable(SampleTable(), table);
        TProcDesc& d = w.Context().Single<TProcDesc>();
        d.show();
        prompter.files.push_back(Choose(csv, 0)); // under the first entry: read by its extension
        d.AbrArq->click();
        QCOMPARE(prompter.openRequests.size(), size_t{1});
        QCOMPARE(QString::fromStdString(prompter.openRequests[0].fileName), table);
        bool offersCsv = false;
        for (const FileFilter& f : prompter.openRequests[0].filters)
            offersCsv = offersCsv || f.pattern.find("*.csv") != std::string::npos;
        QVERIFY(offersCsv);
        // Read as "&Importar" reads it, with the same closing message.
        QCOMPARE(prompter.Messages(), std::vector<std::string>{"CSV Importado: 3 registros."});
        QCOMPARE(d.LstVarArq->count(), 2);
        QCOMPARE(d.LstVarArq->item(1)->text(), QStringLiteral("prod"));
        const DataTable* read = w.GraphForm().Table1();
        QVERIFY(read);
        QCOMPARE(read->RecordCount(), 3);
        QCOMPARE(read->Number(1, 1), 12.25);
        // The table read has no file of its own: saving asks for a name.
        QVERIFY(w.GraphForm().FCurrentFileName().isEmpty());
        d.hide();
    }
};

QTEST_MAIN(TestFirstHour)
#include "tst_first_hour.moc"
