// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Comparações múltiplas (bootstrap)", offscreen: the MCPMain window opens a
// CSV table, runs each procedure, shows the report modally (byte-identical to
// quenda-cli's for the same settings), repeats a clock-seeded run from the
// printed seed, refuses bad settings and can be cancelled from its progress
// dialog.
#include "app/bootstrap/bootstrap_commands.h"
#include "app/bootstrap/mcp_main.h"
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "tests/common/golden_text.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "data/table_file.h"
#include "data/table_io.h"
#include "tests/common/modal_wait.h"

#include <functional>

using namespace quenda;

namespace {

// A report against its golden text: the text exactly, numbers printed with 17
// or more digits within kLongDoubleGolden.
#define COMPARE_GOLDEN(got, golden)                                                                \
    do {                                                                                           \
        const std::string difference_ =                                                            \
            testing_util::GoldenDifference(got, golden, testing_util::kLongDoubleGolden);          \
        QVERIFY2(difference_.empty(), difference_.c_str());                                        \
    } while (false)

QString U(const char* s) {
    return QString::fromUtf8(s);
}

const std::string kDir = std::string(QUENDA_TEST_DATA_DIR) + "/bootstrap/";

// Runs `action` once `ready` holds; fails within seconds when it never does.
void When(std::function<bool()> ready, std::function<void()> action,
          std::source_location where = std::source_location::current()) {
    testing_util::WaitUntil(QStringLiteral("The expected window"), std::move(ready),
                            std::move(action), testing_util::kWindowWaitMs, where);
}

std::string ReadFile(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Presses "A&nalisar" and, when the report window comes up modally, keeps its
// text and closes it.
std::string Analyse(TQuenda1& w, TMCPMain& d, ScriptedPrompter& prompter) {
    std::string text;
    When([&w] { return w.FormNotaRich().isVisible(); },
         [&w, &prompter, &text] {
             QCOMPARE(w.FormNotaRich().windowModality(), Qt::ApplicationModal);
             text = w.FormNotaRich().TextoUtf8();
             prompter.answers.push_back(Answer::No);
             w.FormNotaRich().close();
         });
    d.Bt_analisar->click(); // returns once the report window is closed
    if (w.FormNotaRich().isVisible() || d.UltimoRelatorio() != text)
        return "(report window not closed)";
    return text;
}

} // namespace

class TestBootstrapWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The example as a table file, as the window opens tables.
    std::string TableFile() {
        const std::string path = dir_.filePath(U("crd.fdt")).toStdString();
        if (!QFile::exists(QString::fromStdString(path)))
            SaveTableFile(ReadTableByExtension(kDir + "crd.csv"), path);
        return path;
    }

private slots:
    void runsEveryProcedureLikeTheCommandLine() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        const std::string table = TableFile();
        When([&w] { return w.Context().Single<TMCPMain>().isVisible(); },
             [&w, &prompter, table] {
                 TMCPMain& d = w.Context().Single<TMCPMain>();
                 // A failed check returns from here: the window closes all the same.
                 struct Closer {
                     TMCPMain& d;
                     ~Closer() { d.reject(); }
                 } closer{d};
                 // Nothing open yet.
                 d.Bt_analisar->click();
                 QCOMPARE(prompter.Messages().back(), std::string(kBootstrapNoTable));
                 QVERIFY(!w.FormNotaRich().isVisible());

                 prompter.files.push_back(FileChoice{table, 0});
                 d.Bt_arquivo->click();
                 QCOMPARE(d.VarClass->count(), 2);
                 QCOMPARE(d.Variaveis->count(), 2);
                 d.Variaveis->setCurrentRow(1);
                 // The control box shows only with the control procedure.
                 QVERIFY(d.Ed_no_co->isVisibleTo(&d));
                 QVERIFY(!d.MCP_opt->isVisibleTo(&d));
                 d.Ed_semente->setText(U("20240601"));
                 d.Ed_no_co->setText(U("Testemunha"));
                 COMPARE_GOLDEN(Analyse(w, d, prompter), ReadFile(kDir + "golden/control.txt"));

                 d.MCP->setChecked(true);
                 QVERIFY(!d.Ed_no_co->isVisibleTo(&d));
                 QVERIFY(d.MCP_opt->isVisibleTo(&d));
                 const std::pair<QRadioButton*, const char*> procedures[] = {
                     {d.rbtukey, "tukey"}, {d.rbduncan, "snk"}, {d.rbsk, "scott-knott"}};
                 for (const auto& [radio, name] : procedures) {
                     radio->setChecked(true);
                     COMPARE_GOLDEN(Analyse(w, d, prompter),
                                    ReadFile(kDir + "golden/" + name + ".txt"));
                 }

                 // An empty seed: the clock seeds, the report says with what, and
                 // that seed repeats the run.
                 d.Ed_semente->clear();
                 const std::string first = Analyse(w, d, prompter);
                 const std::string label = "Semente do gerador aleatório: ";
                 const auto at = first.find(label);
                 QVERIFY(at != std::string::npos);
                 const std::string seed =
                     first.substr(at + label.size(), first.find('\r', at) - at - label.size());
                 d.Ed_semente->setText(QString::fromStdString(seed));
                 QCOMPARE(Analyse(w, d, prompter), first);

                 // A refused B: the message, no report.
                 d.nsimboot->setText(U("10"));
                 const size_t before = prompter.Messages().size();
                 d.Bt_analisar->click();
                 QCOMPARE(prompter.Messages().size(), before + 1);
                 QVERIFY(prompter.Messages().back().find("inteiro de 20 a 1000000") !=
                         std::string::npos);
                 QVERIFY(d.UltimoRelatorio().empty());
                 QVERIFY(!w.FormNotaRich().isVisible());
                 d.nsimboot->setText(U("2000"));
             });
        RunComparacoesMultiplasCommand(w.Context());
        QVERIFY(!w.GraphForm().Active()); // the shell closes the table afterwards
    }

    void cancelLeavesTheReportAlone() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.FormNotaRich().AcrescentaTexto("texto anterior\r\n");
        TMCPMain& d = w.Context().Single<TMCPMain>();
        prompter.files.push_back(FileChoice{TableFile(), 0});
        d.AbreArquivo();
        d.Variaveis->setCurrentRow(1);
        // "&Arquivo" -> "&Alterar" shows the data window modally.
        bool shown = false;
        When([&w] { return w.GraphForm().isVisible(); },
             [&w, &shown] {
                 shown = w.GraphForm().isModal() || w.GraphForm().windowModality() != Qt::NonModal;
                 w.GraphForm().reject();
             });
        d.findChild<QAction*>(U("Alterar"))->trigger();
        QVERIFY(shown);
        QVERIFY(w.GraphForm().Active());
        d.MCP->setChecked(true);
        d.nsimboot->setText(U("1000000"));
        // The progress window shows itself only when the run looks longer
        // than 400 ms, which depends on the machine; its Cancel works the same
        // before it is shown, so the test cancels as soon as the run has one.
        When([&d] { return d.findChild<QProgressDialog*>(U("Progresso")) != nullptr; },
             [&d] { d.findChild<QProgressDialog*>(U("Progresso"))->cancel(); });
        d.Analisar();
        QVERIFY(d.UltimoRelatorio().empty());
        QVERIFY(!w.FormNotaRich().isVisible());
        QCOMPARE(w.FormNotaRich().TextoUtf8(), std::string("texto anterior\r\n"));
        QCOMPARE(prompter.Messages().size(), size_t{0});
    }
};

QTEST_MAIN(TestBootstrapWindow)
#include "tst_bootstrap_window.moc"
