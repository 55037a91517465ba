// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table window's "&Importar", "&Exportar", "&Registros" and
// "&Campos": whole flows through scripted dialogs, the two field dialogs
// driven while they are open, and undo of every change.
#include "app/data/data_exchange_actions.h"
#include "app/data/data_grid.h"
#include "app/data/data_table_model.h"
#include "app/data/data_window.h"
#include "app/data/field_dialogs.h"
#include "core/prompter.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "tests/common/modal_wait.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace quenda;

namespace {

DataTable Sample() {
    DataTable t({{"Trat", FieldType::Text, kHandFieldLength}, {"Y", FieldType::Numeric, 0}});
    const char* trat[] = {"A", "B", "C"};
    for (int r = 0; r < 3; ++r) {
        t.AppendRecord();
        t.SetText(r, 0, trat[r]);
        t.SetNumber(r, 1, 1.5 * (r + 1));
    }
    return t;
}

// The reply the scripted prompter gives to one file dialog: the chosen path as std::string and the
// index of the chosen filter.
FileChoice Choose(const QString& path, int filter) {
    return FileChoice{path.toStdString(), filter};
}

// The macro's literal joins the "/exchange/" literal at compile time; Data("csv/bom_crlf.csv")
// gives <data dir>/exchange/csv/bom_crlf.csv.
QString Data(const char* relative) {
    return QStringLiteral(QUENDA_TEST_DATA_DIR "/exchange/") + QString::fromUtf8(relative);
}

// Looks the action up by object name among the form's descendants.
QAction* Action(TGraphForm& form, const char* name) {
    auto* a = form.findChild<QAction*>(QString::fromUtf8(name));
    Q_ASSERT(a);
    return a;
}

// Runs `drive` on the modal dialog of type D as soon as it is shown.
template <class D, class F> void WhenShown(F drive) {
    // `drive` is copied into the lambda because it runs later, once the dialog is up. The tests
    // arm it before triggering the action that opens the dialog.
    testing_util::WaitForModalOf<D>([drive](D* d) { drive(*d); });
}

} // namespace

class TestDataExchange : public QObject {
    Q_OBJECT
private slots:
    void importReplacesTheTableWhichHasNoFile();
    void failedImportLeavesTheTableUntouched();
    void importAsksBeforeDroppingUnsavedEdits();
    void exportWritesTheChosenFormat();
    void deleteSelectedRecordsThenUndo();
    void addFieldsThenUndo();
    void deleteFieldThroughItsDialog();
    void deleteTheOnlyFieldRemovesTheFile();
    void renameThroughFormNomes();
    void changeColumnTypeThenUndo();
    void salvarAsksANameOnlyForATableWithoutFile();

private:
    // One directory shared by every slot of this object; each test uses its own file names, so the
    // files never clash.
    QTemporaryDir dir_;
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // The file and the open table start with the same content, so the table opens unmodified and
    // linked to that path.
    void Open(TGraphForm& form, const char* name) {
        SaveTableFile(Sample(), Path(name).toStdString());
        form.OpenTable(Sample(), Path(name));
    }
};

void TestDataExchange::importReplacesTheTableWhichHasNoFile() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "antes.fdt");
    // Filter 2 is the one these tests use for the CSV files.
    p.files.push_back(Choose(Data("csv/semicolon_decimal_comma.csv"), 2));
    ImportarCommand(form);
    QCOMPARE(p.Messages(), std::vector<std::string>{"CSV Importado: 2 registros."});
    QCOMPARE(form.Table1()->RecordCount(), 2);
    QCOMPARE(form.Table1()->Field(2).name, std::string("Prod"));
    // The third field comes from the CSV, and its decimal comma is read as 1.5.
    QCOMPARE(form.Table1()->Number(0, 2), 1.5);
    QVERIFY(form.FCurrentFileName().isEmpty());
    QVERIFY(form.IsModified());
    // Closing asks; Yes asks for a new name; the old table's file is kept.
    p.answers = {Answer::Yes};
    // The file reply for the save dialog that the Yes answer leads to.
    p.files.push_back(Choose(Path("importada.fdt"), 0));
    form.Fechar();
    QVERIFY(!form.Active());
    // The old file still holds Sample: the import never wrote into it.
    QCOMPARE(LoadTableFile(Path("antes.fdt").toStdString()), Sample());
    QCOMPARE(LoadTableFile(Path("importada.fdt").toStdString()).RecordCount(), 2);
}

void TestDataExchange::failedImportLeavesTheTableUntouched() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "fica.fdt");
    p.files.push_back(Choose(Data("xls/not_a_workbook.xls"), 0));
    ImportarCommand(form);
    QCOMPARE(p.Messages().size(), size_t(1));
    // rfind with position 0 matches only at the start, so this is a prefix test.
    QVERIFY(p.Messages()[0].rfind("Erro ao importar: ", 0) == 0);
    // A failed read leaves the table, its file name and the modified flag as they were.
    QCOMPARE(*form.Table1(), Sample());
    QCOMPARE(form.FCurrentFileName(), Path("fica.fdt"));
    QVERIFY(!form.IsModified());
}

void TestDataExchange::importAsksBeforeDroppingUnsavedEdits() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "editada.fdt");
    form.SetModified(true);
    p.files.push_back(Choose(Data("csv/bom_crlf.csv"), 2));
    // Cancel at the save question stops the import before the CSV replaces anything, so the only
    // message is that question.
    p.answers = {Answer::Cancel};
    ImportarCommand(form);
    QCOMPARE(p.Messages(),
             std::vector<std::string>{"Deseja salvar as alterações antes de fechar?"});
    QCOMPARE(*form.Table1(), Sample()); // cancelled: nothing replaced
}

void TestDataExchange::exportWritesTheChosenFormat() {
    ScriptedPrompter p;
    TGraphForm form(p);
    // Called before any table is open and before a file reply is queued, so it only reports that
    // there is nothing to export.
    ExportarCommand(form);
    Open(form, "exporta.fdt");
    // The path has no extension; with filter 1 the file is written as "saida.ods", the name read
    // back below.
    p.files.push_back(Choose(Path("saida"), 1));
    ExportarCommand(form);
    QCOMPARE(p.Messages(), (std::vector<std::string>{"Nenhuma tabela aberta para exportar.",
                                                     "Arquivo ODS exportado com sucesso!"}));
    DataTable back = ReadTableByExtension(Path("saida.ods").toStdString());
    QCOMPARE(back.RecordCount(), 3);
    QCOMPARE(back.Number(2, 1), 4.5);
}

void TestDataExchange::deleteSelectedRecordsThenUndo() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "registros.fdt");
    form.SetEditingMode(true);
    // In editing mode this action swaps itself for "RegistrosDesativar", which deletes the rows
    // selected in the grid.
    Action(form, "RegistrosDeletar")->trigger();
    QVERIFY(Action(form, "RegistrosDesativar")->isVisible());
    DataGrid& grid = form.Grid();
    grid.selectionModel()->clearSelection();
    grid.selectionModel()->select(form.Model().index(0, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 0 and 2 ("A" and "C") are selected, so only "B" is left.
    grid.selectionModel()->select(form.Model().index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    p.answers = {Answer::Yes};
    Action(form, "RegistrosDesativar")->trigger();
    // The confirmation is the second message, after the one shown when the action was first
    // triggered.
    QCOMPARE(p.Messages()[1], std::string("Excluir 2 registro(s) selecionado(s)?"));
    QCOMPARE(p.Messages().back(), std::string("Modo de edição normal restaurado."));
    QCOMPARE(form.Table1()->RecordCount(), 1);
    QCOMPARE(form.Table1()->Text(0, 0), std::string("B"));
    QVERIFY(Action(form, "RegistrosDeletar")->isVisible());
    QVERIFY(!Action(form, "RegistrosDesativar")->isVisible());
    // Saved to its file, and undoable.
    QCOMPARE(LoadTableFile(Path("registros.fdt").toStdString()).RecordCount(), 1);
    QCOMPARE(form.UndoStack()->undoText(), QStringLiteral("Excluir registros"));
    form.UndoStack()->undo();
    QCOMPARE(*form.Table1(), Sample());
    // Undo brings back the records but not the file, which still has one record, so the table
    // counts as modified.
    QVERIFY(form.IsModified());
}

void TestDataExchange::addFieldsThenUndo() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "campos.fdt");
    // "1" asks for one new field; cancelling its name leaves the default "Var3", since it is the
    // third field. The No answer below makes it a text field.
    p.texts = {std::string("1"), std::nullopt};
    p.answers = {Answer::No};
    Action(form, "CamposAcrescentar")->trigger();
    QCOMPARE(p.Messages(), std::vector<std::string>{"Campo \"Var3\" é numérico?"});
    QCOMPARE(form.Table1()->FieldCount(), 3);
    QVERIFY(form.Table1()->Field(2).IsText());
    QCOMPARE(LoadTableFile(Path("campos.fdt").toStdString()).FieldCount(), 3);
    QCOMPARE(form.Model().columnCount(), 3);
    form.UndoStack()->undo();
    QCOMPARE(*form.Table1(), Sample());
    QCOMPARE(form.Model().columnCount(), 2);
}

void TestDataExchange::deleteFieldThroughItsDialog() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "deleta.fdt");
    WhenShown<TField_Del>([](TField_Del& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Deleção de campos"));
        QCOMPARE(d.LB_Var()->count(), 2);
        // Row 1 is "Y", so only "Trat" is left.
        d.LB_Var()->setCurrentRow(1);
        d.findChild<QPushButton*>(QStringLiteral("Bt_Ok"))->click();
    });
    Action(form, "CamposDeletar")->trigger();
    QCOMPARE(form.Table1()->FieldCount(), 1);
    QCOMPARE(form.Table1()->Field(0).name, std::string("Trat"));
    QCOMPARE(LoadTableFile(Path("deleta.fdt").toStdString()).FieldCount(), 1);
    // "Cancelar" deletes nothing.
    WhenShown<TField_Del>([](TField_Del& d) {
        d.LB_Var()->setCurrentRow(0);
        d.findChild<QPushButton*>(QStringLiteral("Bt_Cancelar"))->click();
    });
    Action(form, "CamposDeletar")->trigger();
    QCOMPARE(form.Table1()->FieldCount(), 1);
    // One undo restores Sample, so the cancelled dialog pushed nothing onto the stack.
    form.UndoStack()->undo();
    QCOMPARE(*form.Table1(), Sample());
}

void TestDataExchange::deleteTheOnlyFieldRemovesTheFile() {
    ScriptedPrompter p;
    TGraphForm form(p);
    DataTable one({{"x", FieldType::Numeric, 0}});
    SaveTableFile(one, Path("unico.fdt").toStdString());
    form.OpenTable(one, Path("unico.fdt"));
    // The Yes answers the question about deleting the only field; the table then closes and its
    // file is deleted.
    p.answers = {Answer::Yes};
    WhenShown<TField_Del>([](TField_Del& d) {
        d.LB_Var()->setCurrentRow(0);
        d.findChild<QPushButton*>(QStringLiteral("Bt_Ok"))->click();
    });
    Action(form, "CamposDeletar")->trigger();
    QCOMPARE(p.Messages(),
             std::vector<std::string>{"Deletar o único campo apagará todos os dados. Continuar?"});
    QVERIFY(!form.Active());
    QVERIFY(!QFile::exists(Path("unico.fdt")));
}

void TestDataExchange::renameThroughFormNomes() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "renomeia.fdt");
    WhenShown<TForm_nomes>([](TForm_nomes& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Nomes"));
        QCOMPARE(d.LB_nomes()->count(), 2);
        QCOMPARE(d.LB_nomes()->currentRow(), 0);
        QVERIFY(!d.ListBox_sel()->isVisible());
        // The surrounding spaces are trimmed, as the comparison with "Tratamento" shows.
        d.Edit_nn()->setText(QStringLiteral(" Tratamento "));
        QTest::keyClick(d.Edit_nn(), Qt::Key_Return); // Enter is "Trocar"
        QCOMPARE(d.LB_nomes()->item(0)->text(), QStringLiteral("Tratamento"));
        QVERIFY(d.ListBox_sel()->item(0)->isSelected());
        // After a swap the current row moves to the next name.
        QCOMPARE(d.LB_nomes()->currentRow(), 1);
        d.findChild<QPushButton*>(QStringLiteral("Bt_Efetivar"))->click();
    });
    Action(form, "CamposRenomear")->trigger();
    QCOMPARE(form.Table1()->Field(0).name, std::string("Tratamento"));
    QCOMPARE(p.Messages(), (std::vector<std::string>{"Campos renomeados com sucesso!",
                                                     "Renomeação concluída com sucesso!"}));
    QCOMPARE(form.Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tratamento"));
    // Not saved by this command; undoable.
    QCOMPARE(LoadTableFile(Path("renomeia.fdt").toStdString()), Sample());
    QCOMPARE(form.UndoStack()->undoText(), QStringLiteral("Renomear campos"));
    form.UndoStack()->undo();
    QCOMPARE(form.Table1()->Field(0).name, std::string("Trat"));
}

void TestDataExchange::changeColumnTypeThenUndo() {
    ScriptedPrompter p;
    TGraphForm form(p);
    Open(form, "tipo.fdt");
    // The current cell's column picks the field to convert; its row plays no part.
    form.Grid().setCurrentIndex(form.Model().index(1, 1));
    p.answers = {Answer::Yes};
    Action(form, "CamposTipo")->trigger();
    QCOMPARE(p.Messages(),
             (std::vector<std::string>{"A coluna \"Y\" é NUMÉRICA.\nDeseja converter para TEXTO?",
                                       "Sucesso! Coluna \"Y\" agora é Texto"}));
    QVERIFY(form.Table1()->Field(1).IsText());
    QCOMPARE(form.Table1()->Field(1).length, kConvertedFieldLength);
    // The number 4.5 becomes the text "4.5", written with a decimal point.
    QCOMPARE(form.Table1()->Text(2, 1), std::string("4.5"));
    form.UndoStack()->undo();
    QCOMPARE(*form.Table1(), Sample());
}

// "&Salvar" (Ctrl+S): an imported table, editable at once, asks for a name
// and keeps that file; later saves write to it without asking.
void TestDataExchange::salvarAsksANameOnlyForATableWithoutFile() {
    ScriptedPrompter p;
    TGraphForm form(p);
    QAction* salvar = Action(form, "ArquivoSalvar");
    QCOMPARE(salvar->shortcut(), QKeySequence(QKeySequence::Save));
    p.files.push_back(Choose(Data("csv/semicolon_decimal_comma.csv"), 2));
    ImportarCommand(form);
    // An imported table opens straight into editing mode.
    QVERIFY(form.Grid().EditingMode());

    p.files.push_back(std::nullopt); // cancelled: nothing written, still unsaved
    salvar->trigger();
    QVERIFY(form.IsModified());
    QVERIFY(form.FCurrentFileName().isEmpty());

    p.files.push_back(Choose(Path("salva.fdt"), 0));
    salvar->trigger();
    QCOMPARE(form.FCurrentFileName(), Path("salva.fdt"));
    QVERIFY(!form.IsModified());
    QCOMPARE(LoadTableFile(Path("salva.fdt").toStdString()).RecordCount(), 2);

    // The cell is changed on the table itself, and the modified flag is set by hand next to it.
    form.Table1()->SetNumber(0, 2, 9.25);
    form.SetModified(true);
    const size_t asked = p.log.size();
    salvar->trigger();
    // The log has not grown, so no dialog was opened: the save went to the file that is already
    // known.
    QCOMPARE(p.log.size(), asked); // no dialog
    QVERIFY(!form.IsModified());
    QCOMPARE(LoadTableFile(Path("salva.fdt").toStdString()).Number(0, 2), 9.25);
}

// QTEST_MAIN creates the QApplication that these widget tests need and runs every private slot in
// turn.
QTEST_MAIN(TestDataExchange)
#include "tst_data_exchange.moc"
