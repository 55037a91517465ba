// SPDX-License-Identifier: GPL-3.0-or-later
//
// "E&stimação" and "&Testes de hipóteses" offscreen: every keyboard parameter
// and both table flows driven through the real dialogs, with the analysis
// window's text compared byte for byte with the golden reports that
// quenda-cli run prints (tests/fixtures/inference/golden); the messages of
// invalid input; the question about unsaved edits before the table is closed.
#include "app/data/data_window.h"
#include "app/inference/inference_dialogs.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "tests/common/golden_text.h"
#include "tests/common/modal_script.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace quenda;
using testing_util::ModalScript;

namespace {

// Converts a UTF-8 literal to a QString, so accented names such as "Nível de significância" and
// "Estimação" are decoded as UTF-8 and match the widget texts.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A report against its golden text: the text exactly, numbers printed with 17
// or more digits within kLongDoubleGolden.
#define COMPARE_GOLDEN(got, golden)                                                                \
    do {                                                                                           \
        const std::string difference_ =                                                            \
            testing_util::GoldenDifference(got, golden, testing_util::kLongDoubleGolden);          \
        QVERIFY2(difference_.empty(), difference_.c_str());                                        \
    } while (false)

// Reads QUENDA_TEST_DATA_DIR/inference/golden/<name>_report.txt in binary mode, so its \r\n line
// endings reach the comparison unchanged. A file that cannot be opened gives an empty string, and
// the golden comparison then reports a difference.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(QUENDA_TEST_DATA_DIR) + "/inference/golden/" + name +
                         "_report.txt",
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The modal dialogs run inside trigger(), and the script answers each one as it opens. Done() is
// checked only after trigger() returns, so it confirms that every scripted step was used.
void RunUntilDone(const ModalScript& script, QAction* action) {
    action->trigger();
    QVERIFY(script.Done());
}

// Gives an empty string when no analysis report window exists, so a run that never opened one is
// compared as empty text instead of dereferencing null.
std::string ReportText(TQuenda1& w) {
    return w.FormRelAnalise() ? w.FormRelAnalise()->TextoUtf8() : std::string();
}

} // namespace

// dir_ lives as long as the test object, so the .fdt written by tableFlowsMatchTheCommandLine
// stays on disk through both of its passes.
class TestInference : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void keyboardIntervalsMatchTheCommandLine_data();
    void keyboardIntervalsMatchTheCommandLine();
    void testsMatchTheCommandLine_data();
    void testsMatchTheCommandLine();
    void invalidInputShowsTheMessageAndAppendsNothing();
    void tableFlowsMatchTheCommandLine();
    void unsavedEditsAreAskedAboutBeforeTheTableCloses();
};

// Each row holds the objectName of the radio button to check, the texts for boxes[0], boxes[1] and
// so on in order, and the base name passed to Golden.
void TestInference::keyboardIntervalsMatchTheCommandLine_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("golden");
    // The same values as the JSON files of the golden reports.
    QTest::newRow("mean") << Q("Rd_Med") << QStringList{Q("10"), Q("25"), Q("0.05"), Q("4")}
                          << Q("est_mean");
    QTest::newRow("proportion") << Q("Rd_P") << QStringList{Q("1"), Q("20"), Q("0.05")}
                                << Q("est_proportion");
    QTest::newRow("variance") << Q("Rd_var") << QStringList{Q("4"), Q("25"), Q("0.05")}
                              << Q("est_variance");
    QTest::newRow("sd") << Q("Rd_S") << QStringList{Q("2"), Q("25"), Q("0.01")} << Q("est_sd");
    QTest::newRow("cv") << Q("Rd_Cv") << QStringList{Q("0.9"), Q("5"), Q("0.05")} << Q("est_cv");
    QTest::newRow("mean difference")
        << Q("Rd_difmed")
        << QStringList{Q("20"), Q("8"), Q("15"), Q("12"), Q("9"), Q("2.25"), Q("0.05")}
        << Q("est_mean_difference");
}

// Two modal steps run in order: Form_Est_Par1 picks the estimate by the row's radio button, then
// Form_est_par2 takes the typed values. A row gives only as many texts as its estimate needs, for
// example four for the mean and seven for the mean difference, and the loop fills only that many
// boxes.
void TestInference::keyboardIntervalsMatchTheCommandLine() {
    QFETCH(QString, radio);
    QFETCH(QStringList, texts);
    QFETCH(QString, golden);
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    ModalScript script({
        {Q("Form_Est_Par1"),
         [radio](QWidget* d) {
             auto* p = static_cast<TForm_Est_Par1*>(d);
             QVERIFY(p->GpB_OP_IC->isVisible());
             p->findChild<QRadioButton*>(radio)->setChecked(true);
             p->Bt_Ok->click();
         }},
        {Q("Form_est_par2"),
         [texts, &w](QWidget* d) {
             auto* p = static_cast<TForm_est_par2*>(d);
             for (int i = 0; i < texts.size(); ++i)
                 p->boxes[static_cast<std::size_t>(i)]->setText(texts[i]);
             p->Bt_Calcular->click();
             // Nothing reaches the analysis window before "Relatório".
             QVERIFY(w.FormRelAnalise()->Texto().isEmpty());
             p->Bt_Relatorio->click();
         }},
    });
    // The report must go to the analysis window (FormRelAnalise), not to the general FormNotaRich.
    // The last check confirms that the general window stays empty.
    RunUntilDone(script, w.MenuAction({Q("&Análise"), Q("E&stimação")}));
    QVERIFY(prompter.Messages().empty());
    COMPARE_GOLDEN(ReportText(w), Golden(golden.toStdString()));
    QVERIFY(w.FormNotaRich().Texto().isEmpty());
}

// These are the same columns as the interval rows plus h0, the hypothesised value, which goes into
// Ed_Hip and not into the boxes vector.
void TestInference::testsMatchTheCommandLine_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("h0");
    QTest::addColumn<QString>("golden");
    QTest::newRow("mean") << Q("Rd_Med") << QStringList{Q("10.5"), Q("16"), Q("0.05"), Q("4")}
                          << Q("10") << Q("test_mean");
    QTest::newRow("proportion") << Q("Rd_P") << QStringList{Q("7"), Q("20"), Q("0.05")} << Q("0.5")
                                << Q("test_proportion");
    QTest::newRow("variance") << Q("Rd_var") << QStringList{Q("4"), Q("16"), Q("0.05")} << Q("1.5")
                              << Q("test_variance");
    QTest::newRow("mean difference")
        << Q("Rd_difmed")
        << QStringList{Q("20"), Q("8"), Q("15"), Q("12"), Q("9"), Q("2.25"), Q("0.05")} << Q("1")
        << Q("test_mean_difference");
}

void TestInference::testsMatchTheCommandLine() {
    QFETCH(QString, radio);
    QFETCH(QStringList, texts);
    QFETCH(QString, h0);
    QFETCH(QString, golden);
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    ModalScript script({
        {Q("Form_Teste_Hipo1"),
         [radio](QWidget* d) {
             auto* p = static_cast<TForm_Teste_Hipo1*>(d);
             p->findChild<QRadioButton*>(radio)->setChecked(true);
             p->Bt_Ok->click();
         }},
        {Q("Form_Teste_Hipo2"),
         [texts, h0](QWidget* d) {
             auto* p = static_cast<TForm_Teste_Hipo2*>(d);
             for (int i = 0; i < texts.size(); ++i)
                 p->boxes[static_cast<std::size_t>(i)]->setText(texts[i]);
             // The hypothesis is typed after the other boxes and before Calcular, so the
             // calculation reads all of its inputs together.
             p->Ed_Hip->setText(h0);
             p->Bt_Calcular->click();
             p->Bt_Relatorio->click();
         }},
    });
    RunUntilDone(script, w.MenuAction({Q("&Análise"), Q("&Testes de hipóteses")}));
    QVERIFY(prompter.Messages().empty());
    COMPARE_GOLDEN(ReportText(w), Golden(golden.toStdString()));
}

// One script serves three menu runs. Its steps are used in order: the estimation uses the first
// two, and each of the two test runs uses one Form_Teste_Hipo1 and Form_Teste_Hipo2 pair.
void TestInference::invalidInputShowsTheMessageAndAppendsNothing() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    // Holds FormNotaRich's text as it stands between Calcular and Relatório, showing what the
    // failed calculation left staged.
    QString staged;
    ModalScript script({
        {Q("Form_Est_Par1"),
         [](QWidget* d) {
             auto* p = static_cast<TForm_Est_Par1*>(d);
             p->Rd_difmed->setChecked(true);
             p->Bt_Ok->click();
         }},
        {Q("Form_est_par2"),
         [&staged, &w](QWidget* d) {
             auto* p = static_cast<TForm_est_par2*>(d);
             // Box 6, the seventh, is the level and already holds its default 0.05. That is why
             // the loop below fills only the first six boxes.
             QCOMPARE(p->labels[6]->text(), Q("Nível de significância"));
             QCOMPARE(p->boxes[6]->text(), Q("0.05"));
             // A group of one: the message, and only the title line stays staged.
             const char* texts[] = {"20", "1", "15", "12", "9", "2.25"};
             for (int i = 0; i < 6; ++i)
                 p->boxes[static_cast<std::size_t>(i)]->setText(Q(texts[i]));
             p->Bt_Calcular->click();
             // The text is captured before Relatório so that it shows what Calcular alone left
             // behind.
             staged = w.FormNotaRich().Texto();
             p->Bt_Relatorio->click();
         }},
        {Q("Form_Teste_Hipo1"),
         [](QWidget* d) { static_cast<TForm_Teste_Hipo1*>(d)->Bt_Ok->click(); }},
        {Q("Form_Teste_Hipo2"),
         [](QWidget* d) {
             auto* p = static_cast<TForm_Teste_Hipo2*>(d);
             // An empty hypothesis box is not a number.
             const char* texts[] = {"10", "16", "0.05", "4"};
             for (int i = 0; i < 4; ++i)
                 p->boxes[static_cast<std::size_t>(i)]->setText(Q(texts[i]));
             p->Ed_Hip->clear();
             p->Bt_Calcular->click();
             p->Ed_Hip->setText(Q("10"));
             p->Bt_Relatorio->click();
         }},
        {Q("Form_Teste_Hipo1"),
         [](QWidget* d) { static_cast<TForm_Teste_Hipo1*>(d)->Bt_Ok->click(); }},
        {Q("Form_Teste_Hipo2"),
         [](QWidget* d) {
             auto* p = static_cast<TForm_Teste_Hipo2*>(d);
             // The hypothesis box keeps its text between runs; the other boxes
             // are emptied, the level keeps its default.
             QCOMPARE(p->Ed_Hip->text(), Q("10"));
             QVERIFY(p->boxes[0]->text().isEmpty());
             QCOMPARE(p->boxes[2]->text(), Q("0.05"));
             p->Bt_Relatorio->click();
         }},
    });
    // This trigger uses the first two steps of the script and must end with only the title line
    // staged, ending in \r\n.
    w.MenuAction({Q("&Análise"), Q("E&stimação")})->trigger();
    QCOMPARE(staged, Q("Estimação de diferenças de médias\r\n"));
    // The second trigger repeats the menu so that the last pair of steps can check which values
    // Form_Teste_Hipo2 keeps from the earlier run.
    w.MenuAction({Q("&Análise"), Q("&Testes de hipóteses")})->trigger();
    w.MenuAction({Q("&Análise"), Q("&Testes de hipóteses")})->trigger();
    QVERIFY(script.Done());
    // There must be exactly two messages, in this order. The repeated test run, which clicks only
    // Relatório, adds none.
    QCOMPARE(prompter.Messages(),
             (std::vector<std::string>{kInvalidMeanDifferenceMessage, kInvalidMeanTestMessage}));
}

// The CSV fixture is first read by its extension and saved as .fdt in dir_. Each pass then opens
// that file through the dialogs.
void TestInference::tableFlowsMatchTheCommandLine() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    const QString path = dir_.filePath(Q("ensaio.fdt"));
    SaveTableFile(ReadTableByExtension(std::string(QUENDA_TEST_DATA_DIR) + "/inference/ensaio.csv"),
                  path.toStdString());
    // This lambda is shared by both passes. It expects the response-selection dialog's title and
    // Lbl_n_t as written, then selects list items 1 and 2 before OK.
    auto selectResponses = [](QWidget* d) {
        auto* p = static_cast<TForm_Est_Desc1*>(d);
        QCOMPARE(p->windowTitle(), Q("Estatísitcas descritivas"));
        QCOMPARE(p->Lbl_n_t->text(), Q("11"));
        p->LstBox_var_name->item(1)->setSelected(true); // Prod
        p->LstBox_var_name->item(2)->setSelected(true); // Altura
        p->Bt_Ok->click();
    };
    // The false pass picks Rd_MCVSa3 and goes straight to the responses. The true pass picks
    // Rd_difmed and adds a Form_Sel_VarClass step, which chooses item 0 as the class variable
    // before the responses.
    for (bool difference : {false, true}) {
        // Each pass queues its own file choice, because each run asks again for the table file.
        prompter.files.push_back(FileChoice{path.toStdString(), 0});
        std::deque<ModalScript::Step> steps = {
            {Q("Form_Est_Par1"),
             [](QWidget* d) {
                 auto* p = static_cast<TForm_Est_Par1*>(d);
                 p->Rd_Arq->setChecked(true);
                 QVERIFY(!p->GpB_OP_IC->isVisible());
                 p->Bt_Ok->click();
             }},
            {Q("Form_Est_Par4"),
             [difference](QWidget* d) {
                 auto* p = static_cast<TForm_Est_Par4*>(d);
                 (difference ? p->Rd_difmed : p->Rd_MCVSa3)->setChecked(true);
                 p->Bt_Ok->click();
             }},
        };
        if (difference)
            steps.push_back({Q("Form_Sel_VarClass"), [](QWidget* d) {
                                 auto* p = static_cast<TForm_Sel_VarClass*>(d);
                                 p->LstBox_var_name->item(0)->setSelected(true); // Trat
                                 p->Bt_Ok->click();
                             }});
        steps.push_back({Q("Form_Est_Desc1"), selectResponses});
        // A new script for each pass means Done() covers only that pass's steps.
        ModalScript script(std::move(steps));
        RunUntilDone(script, w.MenuAction({Q("&Análise"), Q("E&stimação")}));
        COMPARE_GOLDEN(ReportText(w),
                       Golden(difference ? "est_columns_difference" : "est_columns"));
    }
    QVERIFY(prompter.Messages().empty());
    // Single returns the Form_Est_Par1 instance kept by the context, so its radio state outlasts
    // both runs and is read here afterwards.
    QVERIFY(w.Context().Single<TForm_Est_Par1>().Rd_difmed->isChecked());
}

// The table has one numeric field and one empty record. It is opened under a path that is never
// read, because the DataTable is passed directly, and it is then marked modified so that closing
// it raises the save question.
void TestInference::unsavedEditsAreAskedAboutBeforeTheTableCloses() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    DataTable t({{"Y", FieldType::Numeric, 0}});
    t.AppendRecord();
    w.GraphForm().OpenTable(t, Q("/dados/y.fdt"));
    w.GraphForm().SetModified(true);
    prompter.answers = {Answer::Ok, Answer::Cancel}; // the level message, then the save question
    ModalScript script({
        {Q("Form_Est_Par1"),
         [](QWidget* d) {
             auto* p = static_cast<TForm_Est_Par1*>(d);
             p->Rd_Arq->setChecked(true);
             p->Bt_Ok->click();
         }},
        {Q("Form_Est_Par4"),
         [&prompter](QWidget* d) {
             auto* p = static_cast<TForm_Est_Par4*>(d);
             // A level of 1 is refused before any table is touched.
             p->Ed_Alpha->setText(Q("1"));
             p->Bt_Ok->click();
             QVERIFY(p->isVisible());
             QCOMPARE(prompter.Messages(), std::vector<std::string>{kInvalidAlphaMessage});
             p->Ed_Alpha->setText(Q("0.05"));
             p->Bt_Ok->click();
         }},
    });
    // The second OK reaches the save question, which the queued Cancel answers. The run still has
    // to finish for Done() to hold.
    RunUntilDone(script, w.MenuAction({Q("&Análise"), Q("E&stimação")}));
    // Cancel keeps the user's table open and edited.
    QCOMPARE(prompter.log.size(), std::size_t{2});
    QCOMPARE(prompter.log[1].messageKind, MessageKind::Confirmation);
    // The table stays active and still modified, so Cancel neither saved it nor dropped the edits.
    QVERIFY(w.GraphForm().Active());
    QVERIFY(w.GraphForm().IsModified());
}

QTEST_MAIN(TestInference)
#include "tst_inference.moc"
