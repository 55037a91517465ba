// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Copiar como script" and "Salvar script da análise", offscreen: an
// analysis of variance with Tukey and a contrast typed during the run, and a
// descriptive analysis, chosen in the dialogs; the JSON taken from the
// clipboard is run by the command line's code and must print the report
// window's text byte for byte. Tables without their file get no script.
#include "app/anova/anova_commands.h"
#include "app/anova/anova_dialogs.h"
#include "app/app_context.h"
#include "app/bootstrap/mcp_main.h"
#include "app/data/data_window.h"
#include "app/descriptive/descriptive_dialogs.h"
#include "app/regression/regression_commands.h"
#include "app/regression/regression_dialogs.h"
#include "app/report/report_window.h"
#include "app/script/analysis_scripts.h"
#include "app/shell/main_window.h"
#include "cli/commands.h"
#include "data/table_file.h"
#include "script/analysis_script.h"

#include "tests/common/modal_script.h"
#include "tests/common/modal_wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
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

// Builds a QString from a UTF-8 literal, so captions and file names with accents such as "Salvar
// script da análise" keep their characters.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A 12-record trial of four blocks with each of the three treatments once per block: BLOCO is r /
// 3 + 1 and TRAT cycles with r % 3. For example, record 5 gets BLOCO 5 / 3 + 1 = 2, TRAT "Dose 2"
// and Y 16.3.
DataTable Trial() {
    DataTable t({{"BLOCO", FieldType::Numeric, 0},
                 {"TRAT", FieldType::Text, 30},
                 {"Y", FieldType::Numeric, 0}});
    const char* trat[] = {"Controle", "Dose 1", "Dose 2"};
    const double y[] = {10.2, 12.5, 15.1, 11.0, 12.9, 16.3, 9.8, 13.4, 15.7, 10.6, 12.1, 15.9};
    for (int r = 0; r < 12; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, r / 3 + 1);
        t.SetText(r, 1, trat[r % 3]);
        t.SetNumber(r, 2, y[r]);
    }
    return t;
}

// Reads the clipboard as UTF-8 bytes so it can be compared byte for byte with the script the
// application attached and with the text the command line printed.
std::string Clipboard() {
    return QGuiApplication::clipboard()->text().toUtf8().toStdString();
}

// What one command-line run left behind: its exit status and everything written to its output and
// error streams.
struct CliOutput {
    int status;
    std::string out, err;
};

// The script run by the command line's own code, from a file in `dir`.
CliOutput RunScript(const QTemporaryDir& dir, const std::string& script) {
    // Each call writes the same script.json in the test's temporary directory, overwriting the
    // previous script. Binary mode keeps the bytes exactly as given.
    const std::string path = dir.filePath(U("script.json")).toStdString();
    std::ofstream(path, std::ios::binary) << script;
    std::ostringstream out, err;
    // The run writes to string streams rather than the console, so its whole output can be
    // compared with the report window's text.
    const int status = cli::Run(path, '.', out, err);
    return {status, out.str(), err.str()};
}

// Reads a whole file in binary, so the saved script can be compared byte for byte. A file that
// could not be opened reads as an empty string, and the comparison then fails.
std::string ReadFile(const QString& path) {
    std::ifstream f(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace

// Each slot builds its own main window around a ScriptedPrompter. The prompter answers the
// messages, records them, and hands out queued file choices in order.
class TestAnalysisScripts : public QObject {
    Q_OBJECT

private:
    // One temporary directory holds everything the slots write: the saved trial, script.json and
    // analise.json. Later writes overwrite files of the same name.
    QTemporaryDir dir_;

    // Writes the trial to ensaio.fdt and returns that path. A script names the table by its file,
    // so the window and the command line both read this same file.
    QString SaveTrial() {
        const QString path = dir_.filePath(U("ensaio.fdt"));
        SaveTableFile(Trial(), path.toStdString());
        return path;
    }

private slots:
    void anovaWithTukeyAndATypedContrast() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        // The table is opened with the path it was saved to; a table without its file gets no
        // script (see tablesWithoutTheirFileGetNoScript).
        w.GraphForm().OpenTable(Trial(), SaveTrial());
        prompter.answers = {Answer::Yes}; // "Quer encerrar o quadro de análise de variância?"
        // Clearing the clipboard first means whatever is read later can only have been copied by
        // this run.
        QGuiApplication::clipboard()->clear();

        // Makes a step for the option dialog: it checks procedure number `code`, sets the level to
        // 0.05 and confirms. Code 1 is Tukey and code 6 is contrasts, as the steps below say.
        auto option = [](int code) {
            return [code](QWidget* d) {
                auto* o = static_cast<TForm_Opcao*>(d);
                o->procedures[static_cast<size_t>(code)]->setChecked(true);
                o->Edit_alpha->setText(U("0.05"));
                o->Bt_Ok->click();
            };
        };
        ModalScript script({
            {U("Form_modelo"),
             [](QWidget* d) {
                 auto* m = static_cast<TForm_modelo*>(d);
                 for (const char* line : {"BLOCO", "TRAT"}) {
                     m->Edit_FV->setText(U(line));
                     m->Butt_add->click();
                 }
                 m->Bt_fim->click();
             }},
            {U("Form_Anova1"), [](QWidget* d) { static_cast<TForm_Anova1*>(d)->ClickLine(1); }},
            {U("Form_Opcao"), option(1)}, // Tukey
            {U("Form_Anova1"), [](QWidget* d) { static_cast<TForm_Anova1*>(d)->ClickLine(1); }},
            {U("Form_Opcao"), option(6)}, // contrasts
            {U("Form_Anova1"), [](QWidget* d) { static_cast<TForm_Anova1*>(d)->Bt_ok->click(); }},
            {U("Form_VarToAnal"),
             [](QWidget* d) {
                 auto* r = static_cast<TForm_VarToAnal*>(d);
                 r->ClickField(2); // Y
                 r->Bt_finalizar->click();
             }},
            {U("Form_Sel_Transf"),
             [](QWidget* d) {
                 auto* t = static_cast<TForm_Sel_Transf*>(d);
                 // The contrasts are not typed yet: the script comes after the run.
                 t->Bt_script->click();
                 // After Bt_script, finishing moves the run on to the contrast dialog; the copy is
                 // expected to wait until the contrasts are typed.
                 t->Bt_finalizar->click();
             }},
            {U("Cont"),
             [](QWidget* d) {
                 auto* c = static_cast<TCont*>(d);
                 // 2, -1 and -1 sum to zero, so the dialog accepts them as one contrast, and
                 // Finalizar ends the contrast entry.
                 for (const char* a : {"2", "-1", "-1"}) {
                     c->Ed_coef->setText(U(a));
                     c->Bt_ac->click();
                 }
                 c->Finalizar->click();
             }},
        });
        // This returns only once the whole chain of modal dialogs has ended.
        RunAnavaCommand(w.Context());
        // Done checks that every step ran, so a dialog that never opened fails here rather than
        // passing silently.
        QVERIFY(script.Done());
        // The kScriptAfterContrasts message shows that the copy was put off rather than made
        // without the contrasts.
        const auto messages = prompter.Messages();
        QVERIFY(std::find(messages.begin(), messages.end(), kScriptAfterContrasts) !=
                messages.end());

        TFormNotaRich* report = w.FormRelAnalise();
        QVERIFY(report);
        const std::string json = Clipboard();
        // The script on the clipboard holds the contrasts array, so it was copied after the
        // contrasts were typed, and it equals the script attached to the report window.
        QVERIFY(json.find("\"contrasts\": [") != std::string::npos);
        QCOMPARE(report->AnalysisScript(), json);
        // The command line runs the copied script against ensaio.fdt and must print exactly the
        // report window's text, Tukey and contrast sections included.
        const CliOutput run = RunScript(dir_, json);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, report->TextoUtf8());
        QVERIFY(run.out.find("Teste Tukey para a FV TRAT") != std::string::npos);
        QVERIFY(run.out.find("CONTRASTE NÚMERO 1") != std::string::npos);

        // "Salvar script da análise": the same text, in the file chosen.
        const QString saved = dir_.filePath(U("analise.json"));
        // The queued choice answers the save dialog that the action opens. The file then receives
        // the same bytes as the clipboard.
        prompter.files.push_back(FileChoice{saved.toStdString(), 0});
        // The action is looked up by its caption in the report window.
        QAction* save = report->Action(U("Salvar script da análise"));
        QVERIFY(save);
        save->trigger();
        QCOMPARE(ReadFile(saved), json);
        // The last prompter log entry is of kind "save", so the file name came through the
        // prompter's save request.
        QCOMPARE(prompter.log.back().kind, std::string("save"));
    }

    // With no contrasts there is nothing to wait for: Copy writes the script at once and shows no
    // message.
    void anovaScriptWithoutContrastsIsCopiedAtOnce() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        const QString path = SaveTrial();
        w.GraphForm().OpenTable(Trial(), path);
        AnovaOptions o;
        o.fileName = path.toStdString();
        // Lines BLOCO and TRAT, with SNK on TRAT (index 1), and Y analysed after a Log10
        // transformation.
        o.lines = {{"BLOCO", {}}, {"TRAT", {}}};
        LineOption snk;
        snk.procedure = Procedure::Snk;
        o.lines[1].options.push_back(snk);
        o.responses = {{"Y", {Transformation::Log10}}};
        AnovaScriptSession session(w.Context());
        session.Copy(o);
        QVERIFY(prompter.Messages().empty());
        // The clipboard must equal script::AnovaScript built from the same options, the table's
        // field names in order and the saved path.
        QCOMPARE(Clipboard(), script::AnovaScript(o, {"BLOCO", "TRAT", "Y"}, path.toStdString()));
    }

    // Whatever would make the script read another table is refused with a
    // message, and the clipboard keeps what it had.
    void tablesWithoutTheirFileGetNoScript() {
        // One refusal case. withFile says whether the table is opened with its path, and modified
        // marks unsaved edits. message is what the prompter must show.
        struct Case {
            const char* name;
            bool withFile, modified;
            const char* message;
        };
        // An imported table with no file, and a saved table edited since it was saved; each has
        // its own message.
        const Case cases[] = {
            {"imported", false, false, script::kNoDataFile},
            {"unsaved edits", true, true, script::kUnsavedDataFile},
        };
        for (const auto& c : cases) {
            ScriptedPrompter prompter;
            TQuenda1 w(&prompter);
            const QString path = SaveTrial();
            // An empty path opens the table with no file behind it.
            w.GraphForm().OpenTable(Trial(), c.withFile ? path : QString());
            if (c.modified) w.GraphForm().SetModified(true);
            // A known clipboard text ("antes") lets the test see that a refused copy left the
            // clipboard as it was.
            QGuiApplication::clipboard()->setText(U("antes"));
            AnovaOptions o;
            // The options still name the saved file, yet the copy is refused in both cases,
            // because the table open in the window decides.
            o.fileName = path.toStdString();
            o.lines = {{"TRAT", {}}};
            o.responses = {{"Y", {}}};
            AnovaScriptSession session(w.Context());
            session.Copy(o);
            // Exactly one message so far: the refusal.
            QCOMPARE(prompter.Messages(), std::vector<std::string>{c.message});
            QCOMPARE(Clipboard(), std::string("antes"));

            DescriptiveOptions d;
            // Variable 2 is Y, counting the fields BLOCO, TRAT, Y from 0.
            d.variables = {2};
            CopyDescriptiveScript(w.Context(), d);
            // Messages pile up in the prompter, so the descriptive copy's refusal is the last one.
            QCOMPARE(prompter.Messages().back(), std::string(c.message));
            QCOMPARE(Clipboard(), std::string("antes"));

            // The report window says the same when asked to save.
            TFormNotaRich report(prompter);
            // The report window refuses to save the attached descriptive script with the same
            // message and returns false.
            AttachDescriptiveScript(w.Context(), report, d);
            QVERIFY(!report.SalvarScript());
            QCOMPARE(prompter.Messages().back(), std::string(c.message));
        }
    }

    // The descriptive dialog is driven without a modal script: it is shown non-modally and its
    // widgets are set directly.
    void descriptiveCopiedAndRunByTheCommandLine() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        TProcDesc d(w.Context(), &w);
        d.show();
        // AbrArq takes the queued file, which fills LstVarArq with the table's fields in order, so
        // item 2 is Y.
        prompter.files.push_back(FileChoice{SaveTrial().toStdString(), 0});
        d.AbrArq->click();
        d.LstVarArq->item(2)->setSelected(true); // Y
        d.EdAlpha->setText(U("0.1"));
        d.Edit1->setText(U("6"));
        d.TesteNormal->setChecked(true);
        // The variable-choice dialog opens modally when ByVariavel is clicked below. The action is
        // registered before the click, because the click does not return until that dialog closes.
        testing_util::WaitForModalOf<TEscolhaVar>([](TEscolhaVar* e) {
            e->ByVar->setCurrentIndex(1); // TRAT
            e->Bt_finalizar->click();
        });
        d.ByVariavel->click();
        QGuiApplication::clipboard()->clear();
        d.CopiarScript->click();
        const std::string json = Clipboard();
        // The grouping variable chosen in the modal dialog appears in the copied script.
        QVERIFY(json.find("\"by\": \"TRAT\"") != std::string::npos);
        d.Analisar->click();
        // Each analysis opens its own report window; the last one in Janelas belongs to this run.
        TFormNotaRich* report = d.Janelas().back();
        QCOMPARE(report->AnalysisScript(), json);
        const CliOutput run = RunScript(dir_, json);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, report->TextoUtf8());
        // The grouped output names the treatment levels, so "Dose 2" appears only if the
        // by-variable reached the command-line run.
        QVERIFY(run.out.find("Dose 2") != std::string::npos);
    }

    // The regression's last dialogs copy their script; the run prints, in
    // the main report window, what the command line prints for it.
    void regressionAndModelSelectionCopiedAsScripts() {
        // Runs twice: once for the plain regression fit (TRL3) and once for model selection
        // (TRL5). Both start from the same TRL1 dialog.
        for (bool selection : {false, true}) {
            ScriptedPrompter prompter;
            TQuenda1 w(&prompter);
            const std::string file = SaveTrial().toStdString();
            // The actions for TRL1 and then TRL3 or TRL5 are queued before the command runs, since
            // the command opens them one after another as modal dialogs.
            testing_util::WaitForModalOf<TRL1>([&](TRL1* d) {
                prompter.files.push_back(FileChoice{file, 0});
                d->Bt_arq->click();
                // Each term typed and confirmed with Return is added to the model, which gets
                // BLOCO and BLOCO^2.
                for (const char* t : {"BLOCO", "BLOCO^2"}) {
                    d->Ed_Termo->setText(U(t));
                    QTest::keyClick(d->Ed_Termo, Qt::Key_Return);
                }
                // Y is found by its text instead of a fixed row.
                for (int i = 0; i < d->LB_V_A->count(); ++i)
                    if (d->LB_V_A->item(i)->text() == U("Y")) d->LB_V_A->item(i)->setSelected(true);
                d->Ajustar->click();
            });
            QGuiApplication::clipboard()->clear();
            if (selection) {
                testing_util::WaitForModalOf<TRL5>([](TRL5* s) {
                    s->Rd_sw->setChecked(true);
                    s->Ed_alfa_p->setText(U("0.10"));
                    s->Ed_alfa_e->setText(U("0.15"));
                    // The script is copied from the last dialog before Ok or Continuar lets the
                    // run go on.
                    s->Bt_script->click();
                    s->Ok->click();
                });
                RunSelecaoModelosCommand(w.Context());
            } else {
                testing_util::WaitForModalOf<TRL3>([](TRL3* o) {
                    o->SqpI->setChecked(true);
                    o->PR->setChecked(true);
                    o->Bt_script->click();
                    o->Continuar->click();
                });
                RunRegressaoLinearCommand(w.Context());
            }
            // The clipboard must hold a script, and it must equal the one the main report window
            // holds after the run.
            const std::string json = Clipboard();
            QVERIFY(!json.empty());
            QCOMPARE(w.Context().FormNotaRich().AnalysisScript(), json);
            const CliOutput run = RunScript(dir_, json);
            QCOMPARE(run.status, 0);
            QCOMPARE(run.out, w.Context().FormNotaRich().TextoUtf8());
        }
    }

    // Bootstrap: a script repeats a report only with its seed. The copy asks
    // for a typed seed; the report window's script carries the seed used.
    void bootstrapScriptsCarryTheSeed() {
        // The bootstrap dialog is the context's single TMCPMain, driven directly rather than
        // through a modal script.
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        TMCPMain& d = w.Context().Single<TMCPMain>();
        prompter.files.push_back(FileChoice{SaveTrial().toStdString(), 0});
        d.AbreArquivo();
        d.VarClass->setCurrentIndex(1); // TRAT
        d.Variaveis->setCurrentRow(2);  // Y
        d.MCP->setChecked(true);
        d.rbtukey->setChecked(true);
        d.nsimboot->setText(U("199"));
        // With the seed box empty, Bt_script must refuse with kBootstrapScriptNeedsSeed and leave
        // "antes" on the clipboard.
        QGuiApplication::clipboard()->setText(U("antes"));
        d.Ed_semente->setText(QString());
        d.Bt_script->click();
        QCOMPARE(prompter.Messages(), std::vector<std::string>{script::kBootstrapScriptNeedsSeed});
        QCOMPARE(Clipboard(), std::string("antes"));

        // First with a typed seed, which is copied and must match the attached script. Then with
        // the box empty, which copies nothing, while the attached script still carries a "seed"
        // key.
        for (const char* seed : {"20240601", ""}) {
            d.Ed_semente->setText(U(seed));
            if (*seed) d.Bt_script->click();
            std::string text, attached;
            // Once the report window is visible, its text and attached script are captured, an
            // answer is queued for any message the close raises, and the window is closed.
            testing_util::WaitUntil(
                U("The report window"), [&w] { return w.Context().FormNotaRich().isVisible(); },
                [&] {
                    text = w.Context().FormNotaRich().TextoUtf8();
                    attached = w.Context().FormNotaRich().AnalysisScript();
                    prompter.answers.push_back(Answer::No);
                    w.Context().FormNotaRich().close();
                });
            d.Bt_analisar->click(); // returns once the report window is closed
            QVERIFY(!text.empty());
            // Only the typed-seed round put a script on the clipboard to compare with.
            if (*seed) QCOMPARE(attached, Clipboard());
            // Both rounds must run from the attached script to the same text, so the seed the run
            // used has to be recorded in it.
            QVERIFY(attached.find("\"seed\": ") != std::string::npos);
            const CliOutput run = RunScript(dir_, attached);
            QCOMPARE(run.status, 0);
            QCOMPARE(run.out, text);
        }
        // Closes the bootstrap dialog, which stays open after each analysis.
        d.reject();
    }
};

QTEST_MAIN(TestAnalysisScripts)
#include "tst_analysis_scripts.moc"
