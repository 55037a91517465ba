// SPDX-License-Identifier: GPL-3.0-or-later
//
// "&Planos experimentais" from the main window, offscreen: the dialogs of
// the block and lattice plans, the plan saved and opened in the data window,
// a report window holding byte for byte what quenda-cli run prints for the
// same plan, and the user's table left alone when the save is cancelled.
#include "app/data/data_window.h"
#include "app/plans/plan_dialogs.h"
#include "app/plans/plans_commands.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "cli/commands.h"
#include "data/table_file.h"

#include "tests/common/modal_script.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace quenda;
using testing_util::ModalScript;

namespace {

// Turns a UTF-8 literal into a QString, so accented Portuguese texts and object names compare
// correctly against the widgets.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Writes the plan as plan.json in the shared temporary folder, runs cli::Run on it and returns
// only what went to standard output. A nonzero status is only logged, and the returned text may
// then be empty, so callers must check the output itself.
std::string RunCli(const QTemporaryDir& dir, const std::string& json) {
    const std::string path = dir.filePath(U("plan.json")).toStdString();
    // Binary mode keeps the JSON bytes unchanged. The temporary stream is flushed and closed at
    // the end of this statement, before cli::Run opens the file.
    std::ofstream(path, std::ios::binary) << json;
    std::ostringstream out, err;
    const int status = cli::Run(path, '.', out, err);
    if (status != 0) qWarning("quenda-cli: %s", err.str().c_str());
    return out.str();
}

// Step for the dialog named Form_Plan_Exp: it checks the radio button whose object name is given
// and presses Bt_ok, which moves on to that design's own dialog.
ModalScript::Step Choose(const char* radio) {
    return {U("Form_Plan_Exp"), [radio](QWidget* d) {
                d->findChild<QRadioButton*>(U(radio))->setChecked(true);
                static_cast<TForm_Plan_Exp*>(d)->Bt_ok->click();
            }};
}

// Step for Form_LAT, filled in the order Ed_nr, Ed_K, Ed_V, Ed_Semente. The second lattice run
// passes "4", "10", "10", "99", matching replicates 4, blocks_per_replicate 10, block_size 10 and
// seed 99 in its JSON.
ModalScript::Step Lattice(const char* r, const char* s, const char* k, const char* seed) {
    // Copying by value captures only the four literal pointers, and they stay valid while the
    // dialog runs.
    return {U("Form_LAT"), [=](QWidget* d) {
                auto* f = static_cast<TForm_LAT*>(d);
                f->Ed_nr->setText(U(r));
                f->Ed_K->setText(U(s));
                f->Ed_V->setText(U(k));
                f->Ed_Semente->setText(U(seed));
                f->Bt_Ok->click();
            }};
}

// Builds the table fresh on each call, so a test can compare the window's table after a command
// against an equal, untouched value.
DataTable UserTable() {
    DataTable t({{"Y", FieldType::Numeric, 0}});
    t.AppendRecord();
    t.SetNumber(0, 0, 1.5);
    return t;
}

} // namespace

// Each slot builds its own window and prompter. dir_ is shared, so plan.json is rewritten by every
// RunCli call.
class TestPlansCommand : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // 4 replicates × 3 dose levels × 2 EPOCA levels gives the 24 records checked below.
    void splitPlotBlocksAsTheCommandLine() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        const std::string path = dir_.filePath(U("dbc.fdt")).toStdString();
        // The file answer is queued before the command, and the save box of the command takes it.
        prompter.files.push_back(FileChoice{path, 0});
        // The same Form_DIC_Var stays open for both factors, so its label is read after the first
        // Ok and checked after the command returns.
        QString secondLabel;
        ModalScript script({
            Choose("Rd_Dbc"),
            {U("Form_Dic"),
             [](QWidget* d) {
                 auto* f = static_cast<TForm_Dic*>(d);
                 QCOMPARE(f->windowTitle(), U("Delineamento em Blocos Casualizado - DBC"));
                 // The values 4, 101 and 12345 are the replicates, first_plot and seed passed to
                 // the command line below. Setting NFP and NFS to 1 asks for exactly the one
                 // factor of each kind that the next dialog receives.
                 f->Ed_nr->setText(U("4"));
                 f->Ed_NFP->setText(U("1"));
                 f->Ed_NFS->setText(U("1"));
                 f->Ed_Pn->setText(U("101"));
                 f->Ed_Semente->setText(U("12345"));
                 f->Bt_Ok->click();
             }},
            {U("Form_DIC_Var"),
             [&secondLabel](QWidget* d) {
                 auto* f = static_cast<TForm_DIC_Var*>(d);
                 QCOMPARE(f->Lb_Fati->text(), U("Fator 1 da parcela"));
                 // The name is typed in lower case, but the saved field is "DOSE" (checked at
                 // field 2). The JSON also says "dose", so both paths give the same table.
                 f->Ed_Nome->setText(U("dose"));
                 f->Ed_Nivel->setText(U("3"));
                 f->Bt_Ok->click();
                 secondLabel = f->Lb_Fati->text();
                 f->Ed_Nome->setText(U("EPOCA"));
                 f->Ed_Nivel->setText(U("2"));
                 f->Bt_Ok->click(); // the question gets the default Yes
             }},
        });
        RunPlanosExperimentaisCommand(w.Context());
        QVERIFY(script.Done());
        QCOMPARE(secondLabel, U("Fator 1 da subparcela"));
        QCOMPARE(prompter.Messages(),
                 std::vector<std::string>{"Esta tudo certo com as definições dos fatores?"});

        // The plan is the current table of the data window and its file.
        QVERIFY(w.GraphForm().Active());
        QCOMPARE(w.GraphForm().FCurrentFileName(), QString::fromStdString(path));
        // The file as the window saved it becomes the reference for the command line's rewrites of
        // the same path.
        const DataTable saved = LoadTableFile(path);
        QVERIFY(*w.GraphForm().Table1() == saved);
        QCOMPARE(saved.RecordCount(), 24);
        QCOMPARE(saved.Field(2).name, std::string("DOSE"));

        // "output" is the GUI's own file with overwrite true. After the run, the table on disk
        // still equal to saved shows that both paths write identical tables.
        const std::string cli = RunCli(
            dir_, R"({"analysis": "plan", "design": "randomized-blocks", "output": ")" + path +
                      R"(", "overwrite": true, "replicates": 4, "first_plot": 101, "seed": 12345,
                      "whole_plot_factors": [{"name": "dose", "levels": 3}],
                      "subplot_factors": [{"name": "EPOCA", "levels": 2}]})");
        QVERIFY(!cli.empty());
        QVERIFY(w.FormRelAnalise()->isVisible());
        QCOMPARE(w.FormRelAnalise()->TextoUtf8(), cli);
        QVERIFY(LoadTableFile(path) == saved);
        // "Salvar script da análise" holds the same plan as a script.
        QCOMPARE(RunCli(dir_, w.FormRelAnalise()->AnalysisScript()), cli);
        QVERIFY(LoadTableFile(path) == saved);
    }

    void latticeKeepsTheUserTableWhenTheSaveIsCancelled() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        // SetModified makes the second run ask about unsaved edits before replacing this table.
        w.GraphForm().OpenTable(UserTable(), dir_.filePath(U("meu.fdt")));
        w.GraphForm().SetModified(true);
        {
            ModalScript script({Choose("Rd_Lat"), Lattice("2", "3", "3", "")});
            // No file is queued, so the save box returns nothing and the command stops before the
            // data window or the report change.
            RunPlanosExperimentaisCommand(w.Context()); // no file chosen
            QVERIFY(script.Done());
        }
        // Unlike Messages, log also records file boxes. That is why the single entry here is the
        // save box.
        QCOMPARE(prompter.log.size(), std::size_t{1}); // only the save box was shown
        QCOMPARE(prompter.log[0].kind, std::string("save"));
        QVERIFY(w.GraphForm().Active());
        QVERIFY(w.GraphForm().IsModified());
        QVERIFY(*w.GraphForm().Table1() == UserTable());
        QVERIFY(!w.FormRelAnalise()->isVisible());

        // Chosen file, edits discarded: the 10 x 10 lattice with 4 replicates
        // warns, is saved and reported as the command line reports it.
        const std::string path = dir_.filePath(U("latice.fdt")).toStdString();
        // No answers the unsaved-edits question, so the user's table is dropped without saving and
        // the plan replaces it.
        prompter.files.push_back(FileChoice{path, 0});
        prompter.answers.push_back(Answer::No);
        {
            ModalScript script({Choose("Rd_Lat"), Lattice("4", "10", "10", "99")});
            RunPlanosExperimentaisCommand(w.Context());
            QVERIFY(script.Done());
        }
        // Index 0 is the first run's save box, so this run adds entries 1 to 3.
        QCOMPARE(prompter.log.size(), std::size_t{4}); // save box, unsaved edits, W2
        QCOMPARE(prompter.log[1].kind, std::string("save"));
        QCOMPARE(prompter.log[2].text, std::string("Deseja salvar as alterações antes de fechar?"));
        QVERIFY(prompter.log[3].text.find("látice 10x10") != std::string::npos);
        QVERIFY(*w.GraphForm().Table1() == LoadTableFile(path));
        // 4 replicates × 10 blocks × 10 plots per block = 400 records.
        QCOMPARE(w.GraphForm().Table1()->RecordCount(), 400);
        const std::string cli =
            RunCli(dir_, R"({"analysis": "plan", "design": "lattice", "output": ")" + path +
                             R"(", "overwrite": true, "replicates": 4,
                                                 "blocks_per_replicate": 10, "block_size": 10, "seed": 99})");
        QCOMPARE(w.FormRelAnalise()->TextoUtf8(), cli);
    }

    void invalidEntriesKeepTheDialogsOpen() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        bool stillOpen = false;
        ModalScript script({
            Choose("Rd_DIC"),
            {U("Form_Dic"),
             [&stillOpen](QWidget* d) {
                 auto* f = static_cast<TForm_Dic*>(d);
                 // Only the subplot error is recorded for this click, and the dialog stays
                 // visible. The second attempt with 2 and 0 is accepted and leads to two
                 // whole-plot factor entries.
                 f->Ed_NFP->setText(U("8"));
                 f->Ed_NFS->setText(U("-1"));
                 f->Bt_Ok->click();
                 stillOpen = f->isVisible();
                 f->Ed_NFP->setText(U("2"));
                 f->Ed_NFS->setText(U("0"));
                 f->Bt_Ok->click();
             }},
            {U("Form_DIC_Var"),
             [](QWidget* d) {
                 auto* f = static_cast<TForm_DIC_Var*>(d);
                 f->Ed_Nome->setText(U("dose"));
                 f->Ed_Nivel->setText(U("3"));
                 f->Bt_Ok->click();
                 // "DOSE" repeats "dose" with different case. It is still refused as a repeated
                 // name, and the dialog stays open.
                 f->Ed_Nome->setText(U("DOSE"));
                 f->Ed_Nivel->setText(U("2"));
                 f->Bt_Ok->click();
                 QVERIFY(f->isVisible());
                 f->close(); // abandons the plan
             }},
        });
        RunPlanosExperimentaisCommand(w.Context());
        QVERIFY(script.Done());
        QVERIFY(stillOpen);
        QCOMPARE(prompter.Messages(),
                 (std::vector<std::string>{"Erro: Número de fatores da subparcela menor que 0",
                                           "Nomes repetidos dos fatores"}));
        QVERIFY(prompter.files.empty());
        QVERIFY(!w.GraphForm().Active());
        QVERIFY(!w.FormRelAnalise()->isVisible());
    }

    void aFailedSaveStopsThePlan() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        // The folder sem-pasta does not exist in the temporary folder, so creating the table file
        // fails.
        prompter.files.push_back(FileChoice{dir_.filePath(U("sem-pasta/x.fdt")).toStdString(), 0});
        ModalScript script({Choose("Rd_Lat"), Lattice("2", "3", "3", "")});
        RunPlanosExperimentaisCommand(w.Context());
        QVERIFY(script.Done());
        QCOMPARE(prompter.Messages().size(), std::size_t{1});
        // rfind from position 0 is a prefix test. The rest of the message varies, so only its
        // start is fixed.
        QCOMPARE(prompter.Messages()[0].rfind("Erro ao criar estrutura da tabela: ", 0),
                 std::size_t{0});
        QVERIFY(!w.GraphForm().Active());
        QVERIFY(!w.FormRelAnalise()->isVisible());
        // A failed save leaves no data window, no report and no note text.
        QVERIFY(w.FormNotaRich().Texto().isEmpty());
    }
};

QTEST_MAIN(TestPlansCommand)
#include "tst_plans_command.moc"
