// SPDX-License-Identifier: GPL-3.0-or-later
//
// "&Anava" from the main window, offscreen: the whole chain of dialogs, and
// a report window holding exactly what the analysis renders (the same text
// quenda-cli run writes). Modal dialogs are driven by a small script that
// acts on each dialog when it becomes the active modal window.
#include "anova/anova_run.h"
#include "app/anova/anova_commands.h"
#include "app/anova/anova_dialogs.h"
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "data/data_table.h"

#include "tests/common/anova_dialog_chain.h"
#include "tests/common/modal_script.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

using namespace quenda;
using testing_util::ModalScript;

namespace {} // namespace

// Each slot drives "&Anava" through RunAnavaCommand on a fresh main window and compares the report
// with RunAnova and RenderAnova on the same table and options.
class TestAnovaCommand : public QObject {
    Q_OBJECT
private slots:
    void wholeChainWritesTheAnalysisReport();
    void regressionTermsAndContrastsInTheChain();
    void abandoningTheModelLeavesTheWindowHidden();
    void typeIIIChosenOnTheModelDialog();
};

// The steps come from testing_util::TukeyOnTreatmentsSteps. The expected options built below spell
// out what those steps choose: Tukey on TRAT and Y under a square root.
void TestAnovaCommand::wholeChainWritesTheAnalysisReport() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    // The path only needs to be named, not read: it goes into the report's "Arquivo analisado"
    // header.
    w.GraphForm().OpenTable(testing_util::BlocksTable(), QStringLiteral("/dados/blocos.fdt"));
    prompter.answers = {Answer::Yes}; // "Quer encerrar o quadro de análise de variância?"

    ModalScript script(testing_util::TukeyOnTreatmentsSteps());
    RunAnavaCommand(w.Context());
    QVERIFY(script.Done());

    TFormNotaRich* report = w.FormRelAnalise();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->windowTitle(), QStringLiteral("Relatórios em RTF1"));

    AnovaOptions o;
    o.lines = {{"BLOCO", {}}, {"TRAT", {}}};
    LineOption tukey;
    tukey.procedure = Procedure::Tukey;
    o.lines[1].options.push_back(tukey);
    o.responses = {{"Y", {Transformation::Sqrt}}};
    // The expected run gets its own prompter, so any message it shows stays out of the test's log.
    ScriptedPrompter quiet;
    // The report is the analysed-file header followed by the rendered analysis, using the
    // context's decimal separator. Both must match byte for byte.
    const std::string expected = AnalysedFileText("/dados/blocos.fdt") +
                                 RenderAnova(RunAnova(testing_util::BlocksTable(), o, quiet),
                                             w.Context().DecimalSeparator());
    QCOMPARE(report->TextoUtf8(), expected);
    QVERIFY(expected.find("Teste Tukey para a FV TRAT") != std::string::npos);
    QVERIFY(expected.find("Raiz quadrada - SQRT ( Y )") != std::string::npos);
}

void TestAnovaCommand::regressionTermsAndContrastsInTheChain() {
    // A quantitative factor with a regression and contrasts: the terms are
    // asked right after the options, the contrasts while the run goes on.
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    // Nine records: three blocks, with DOSE cycling through 0, 1 and 3 as a numeric factor. For
    // example, record 7 gets BLOCO 3, DOSE 1 and Y 13.4.
    DataTable t({{"BLOCO", FieldType::Numeric, 0},
                 {"DOSE", FieldType::Numeric, 0},
                 {"Y", FieldType::Numeric, 0}});
    const double y[] = {10.2, 12.5, 15.1, 11.0, 12.9, 16.3, 9.8, 13.4, 15.7};
    const double dose[] = {0, 1, 3};
    for (int r = 0; r < 9; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, r / 3 + 1);
        t.SetNumber(r, 1, dose[r % 3]);
        t.SetNumber(r, 2, y[r]);
    }
    w.GraphForm().OpenTable(t, QStringLiteral("/dados/doses.fdt"));
    prompter.answers = {Answer::Yes}; // "Quer encerrar o quadro de análise de variância?"

    // Unlike the other file's step, this one leaves the level as the dialog has it. Code 7 is
    // regression and 6 is contrasts.
    auto option = [](int code) {
        return [code](QWidget* d) {
            auto* o = static_cast<TForm_Opcao*>(d);
            o->procedures[static_cast<size_t>(code)]->setChecked(true);
            o->Bt_Ok->click();
        };
    };
    // Each contrast step checks that the dialog shows Y and DOSE's three levels, then types the
    // coefficients. Novo_Cont asks for another contrast, and the last step ends with Finalizar.
    auto typeContrast = [](std::vector<const char*> coefficients, bool last) {
        return [coefficients, last](QWidget* d) {
            auto* c = static_cast<TCont*>(d);
            QCOMPARE(c->Lb2->text(), QStringLiteral("Variável Y"));
            QCOMPARE(c->LB_Niveis->count(), 3);
            for (const char* a : coefficients) {
                c->Ed_coef->setText(QString::fromUtf8(a));
                c->Bt_ac->click();
            }
            (last ? c->Finalizar : c->Novo_Cont)->click();
        };
    };
    // The terms dialog opens right after Form_Anova1 is confirmed and before the responses. The
    // contrast dialogs open only after Form_Sel_Transf, while the analysis runs.
    ModalScript script({
        {QStringLiteral("Form_modelo"),
         [](QWidget* d) {
             auto* m = static_cast<TForm_modelo*>(d);
             for (const char* line : {"BLOCO", "DOSE"}) {
                 m->Edit_FV->setText(QString::fromUtf8(line));
                 m->Butt_add->click();
             }
             m->Bt_fim->click();
         }},
        {QStringLiteral("Form_Anova1"),
         [](QWidget* d) { static_cast<TForm_Anova1*>(d)->ClickLine(1); }},
        {QStringLiteral("Form_Opcao"), option(7)},
        {QStringLiteral("Form_Anova1"),
         [](QWidget* d) { static_cast<TForm_Anova1*>(d)->ClickLine(1); }},
        {QStringLiteral("Form_Opcao"), option(6)},
        {QStringLiteral("Form_Anova1"),
         [](QWidget* d) { static_cast<TForm_Anova1*>(d)->Bt_ok->click(); }},
        {QStringLiteral("Form_Reg_OP_Fv"),
         [](QWidget* d) {
             auto* r = static_cast<TForm_Reg_OP_Fv*>(d);
             // Lb2 shows 1 because the regression is DOSE's first option.
             QCOMPARE(r->Lb1->text(), QStringLiteral("DOSE"));
             QCOMPARE(r->Lb2->text(), QStringLiteral("1"));
             // Ticking X^2 before X does not matter: the terms come back as 1-based indices in
             // ascending order, {1, 2}.
             r->terms[1]->setChecked(true); // X^2
             r->terms[0]->setChecked(true); // X
             r->Bt_ok->click();
         }},
        {QStringLiteral("Form_VarToAnal"),
         [](QWidget* d) {
             auto* r = static_cast<TForm_VarToAnal*>(d);
             r->ClickField(2); // Y
             r->Bt_finalizar->click();
         }},
        {QStringLiteral("Form_Sel_Transf"),
         [](QWidget* d) { static_cast<TForm_Sel_Transf*>(d)->Bt_finalizar->click(); }},
        {QStringLiteral("Cont"), typeContrast({"2", "-1", "-1"}, false)},
        {QStringLiteral("Cont"), typeContrast({"0", "1", "-1"}, true)},
    });
    RunAnavaCommand(w.Context());
    QVERIFY(script.Done());

    AnovaOptions o;
    o.lines = {{"BLOCO", {}}, {"DOSE", {}}};
    LineOption reg, con;
    reg.procedure = Procedure::Regression;
    reg.regressionTerms = {1, 2};
    con.procedure = Procedure::Contrasts;
    // The two contrasts in the order they were typed. Each sums to zero: 2 - 1 - 1 and 0 + 1 - 1.
    con.contrasts = {{2, -1, -1}, {0, 1, -1}};
    o.lines[1].options = {reg, con};
    o.responses = {{"Y", {}}};
    ScriptedPrompter quiet;
    const std::string expected = AnalysedFileText("/dados/doses.fdt") +
                                 RenderAnova(RunAnova(t, o, quiet), w.Context().DecimalSeparator());
    QCOMPARE(w.FormRelAnalise()->TextoUtf8(), expected);
    QVERIFY(expected.find("Regressão para a FV DOSE") != std::string::npos);
    QVERIFY(expected.find("CONTRASTE NÚMERO 2") != std::string::npos);
}

// Closing the model dialog asks "Abandonar?"; Ok ends the command before any analysis.
void TestAnovaCommand::abandoningTheModelLeavesTheWindowHidden() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    prompter.answers = {Answer::Ok}; // "Abandonar?"
    ModalScript script({{QStringLiteral("Form_modelo"), [](QWidget* d) { d->close(); }}});
    RunAnavaCommand(w.Context());
    QVERIFY(script.Done());
    QCOMPARE(prompter.Messages(), std::vector<std::string>{"Abandonar?"});
    QCOMPARE(w.Count(), 1);
    // The report window exists but stays hidden and empty when the model is abandoned.
    QVERIFY(w.FormRelAnalise());
    QVERIFY(!w.FormRelAnalise()->isVisible());
    QVERIFY(w.FormRelAnalise()->TextoUtf8().empty());
}

void TestAnovaCommand::typeIIIChosenOnTheModelDialog() {
    // A lost plot: the table is fitted by least squares with the sums the
    // model dialog chose, and the choice stays for the next run.
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    DataTable lost = testing_util::BlocksTable();
    // Removing Y from record 4 leaves one plot missing, so the design is unbalanced and the choice
    // of sums of squares changes the result.
    lost.SetNull(4, 2);
    w.GraphForm().OpenTable(lost, QStringLiteral("/dados/blocos.fdt"));
    prompter.answers = {Answer::Yes}; // "Quer encerrar o quadro de análise de variância?"
    ModalScript script({
        {QStringLiteral("Form_modelo"),
         [](QWidget* d) {
             auto* m = static_cast<TForm_modelo*>(d);
             // Sequential sums are the default when the model dialog first opens.
             QVERIFY(m->Rb_sequenciais->isChecked());
             for (const char* line : {"BLOCO", "TRAT"}) {
                 m->Edit_FV->setText(QString::fromUtf8(line));
                 m->Butt_add->click();
             }
             m->Rb_tipo3->setChecked(true);
             m->Bt_fim->click();
         }},
        {QStringLiteral("Form_Anova1"),
         [](QWidget* d) { static_cast<TForm_Anova1*>(d)->Bt_ok->click(); }},
        {QStringLiteral("Form_VarToAnal"),
         [](QWidget* d) {
             auto* r = static_cast<TForm_VarToAnal*>(d);
             r->ClickField(2); // Y
             r->Bt_finalizar->click();
         }},
        {QStringLiteral("Form_Sel_Transf"),
         [](QWidget* d) { static_cast<TForm_Sel_Transf*>(d)->Bt_finalizar->click(); }},
    });
    RunAnavaCommand(w.Context());
    QVERIFY(script.Done());
    // The context's single model dialog keeps Rb_tipo3 checked after the run, so the next run
    // starts with type III.
    QVERIFY(w.Context().Single<TForm_modelo>().Rb_tipo3->isChecked());

    AnovaOptions o;
    o.lines = {{"BLOCO", {}}, {"TRAT", {}}};
    o.responses = {{"Y", {}}};
    // Only the sums of squares set here separate these options from a plain block analysis; they
    // must match the radio button chosen.
    o.sumsOfSquares = SumsOfSquares::TypeIII;
    ScriptedPrompter quiet;
    const std::string expected =
        AnalysedFileText("/dados/blocos.fdt") +
        RenderAnova(RunAnova(lost, o, quiet), w.Context().DecimalSeparator());
    QCOMPARE(w.FormRelAnalise()->TextoUtf8(), expected);
    QVERIFY(expected.find("somas de quadrados parciais (tipo III)") != std::string::npos);
}

QTEST_MAIN(TestAnovaCommand)
#include "tst_anova_command.moc"
