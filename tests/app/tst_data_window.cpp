// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table window: creating, opening, closing, saving a typed copy and
// deleting table files through scripted dialogs; the grid model and its undo
// stack; the Enter-key rule; the colour of the selected column.
#include "app/data/data_grid.h"
#include "app/data/data_table_model.h"
#include "app/data/data_window.h"
#include "core/prompter.h"
#include "data/table_file.h"
#include "tests/common/data_window_fixtures.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace quenda;

namespace {

using testing_util::SampleTable;

using testing_util::Choose;

// Keeps the last save request, to see what the dialog was asked to do.
struct RecordingPrompter : ScriptedPrompter {
    FileRequest lastSave;
    std::optional<FileChoice> AskSaveFile(const FileRequest& request) override {
        lastSave = request;
        return ScriptedPrompter::AskSaveFile(request);
    }
};

int CountLog(const ScriptedPrompter& p, const std::string& text) {
    int n = 0;
    for (const auto& e : p.log)
        n += e.text == text;
    return n;
}

} // namespace

class TestDataWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void createWithCancelledNamesGivesVarN();
    void createRefusesOperatorCharacters();
    void createAsksAgainForABadFieldCount();
    void createAsksBeforeReplacingAFile();
    void cancelledCreationKeepsTheOpenTableAndItsFile();
    void loadingPlainTextFails();
    void loadTableOpensAndRemembersTheFolder();
    void fecharCancelKeepsTheTable();
    void fecharYesSavesAndNoDiscards();
    void abrirAsksBeforeDroppingEdits();
    void closeWithPromptOnlyAsksWhenModified();
    void salvarComoTypesFieldsFromTheCurrentRecord();
    void deletarAsksThenDeletes();
    void editsGoThroughTheUndoStack();
    void modelDisplayAndInput_data();
    void modelDisplayAndInput();
    void decimalCommaIsReadInAnyLocale();
    void closingAsksOnlyForTypedText();
    void modelPassesTheTester();
    void enterKeyMovesAndAppends();
    void rowsCanBeTypedOneAfterTheOther();
    void typingInTheCellEditor();
    void ctrlDeleteInTheCellEditorDeletesTheRecord();
    void columnWidthsAndSelectedColumnColour();

private:
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
};

void TestDataWindow::init() {
    QVERIFY(dir_.isValid());
}

void TestDataWindow::createWithCancelledNamesGivesVarN() {
    ScriptedPrompter p;
    TGraphForm form(p);
    const QString file = Path(QStringLiteral("nova"));
    p.files = {Choose(file)};
    p.texts = {std::string("3"), std::nullopt, std::nullopt, std::nullopt};
    p.answers = {Answer::Yes, Answer::Yes, Answer::No};
    form.Criar();
    QVERIFY(form.Active());
    const DataTable& t = *form.Table1();
    QCOMPARE(t.FieldCount(), 3);
    QCOMPARE(t.Field(0).name, std::string("Var1"));
    QCOMPARE(t.Field(1).name, std::string("Var2"));
    QCOMPARE(t.Field(2).name, std::string("Var3"));
    QVERIFY(t.Field(0).IsNumeric() && t.Field(1).IsNumeric());
    QVERIFY(t.Field(2).IsText());
    QCOMPARE(t.Field(2).length, 30);
    QCOMPARE(t.RecordCount(), 0);
    // ".fdt" is added to a name without extension, and the file is written.
    QCOMPARE(form.FCurrentFileName(), file + QStringLiteral(".fdt"));
    QVERIFY(QFile::exists(file + QStringLiteral(".fdt")));
    QVERIFY(!form.IsModified());
    QCOMPARE(p.log.at(0).kind, std::string("save"));
    QCOMPARE(p.log.at(0).text, std::string("Criar nova tabela"));
    QCOMPARE(p.log.at(1).text,
             std::string("Número de campos: Digite o número de campos (colunas):"));
    QCOMPARE(p.log.at(2).text, std::string("Campo 1: Nome da variável:"));
    QCOMPARE(p.log.at(3).text, std::string("O campo \"Var1\" é numérico?"));
    // The grid is now in editing mode and shows the row for a first record.
    QVERIFY(form.Grid().EditingMode());
    QCOMPARE(form.Model().rowCount(), 1);
}

void TestDataWindow::createRefusesOperatorCharacters() {
    ScriptedPrompter p;
    TGraphForm form(p);
    p.files = {Choose(Path(QStringLiteral("ops.fdt")))};
    p.texts = {std::string("2"), std::string("a*b"), std::string("f(x)"), std::string("peso"),
               std::nullopt};
    form.Criar();
    QVERIFY(form.Active());
    QCOMPARE(form.Table1()->Field(0).name, std::string("peso"));
    QCOMPARE(form.Table1()->Field(1).name, std::string("Var2"));
    QCOMPARE(CountLog(p, "Caracteres não permitidos: *, ( ou )"), 2);
    // The same field number is asked again.
    QCOMPARE(CountLog(p, "Campo 1: Nome da variável:"), 3);
    QCOMPARE(CountLog(p, "Campo 2: Nome da variável:"), 1);
}

void TestDataWindow::createAsksBeforeReplacingAFile() {
    // Creating a table writes its (empty) file at once: choosing the name of
    // an existing data file must not wipe it out without a question.
    RecordingPrompter p;
    TGraphForm form(p);
    form.CreateNewTable(); // cancelled at the dialog
    QCOMPARE(p.lastSave.title, std::string("Criar nova tabela"));
    QVERIFY(p.lastSave.confirmOverwrite);
}

void TestDataWindow::createAsksAgainForABadFieldCount() {
    ScriptedPrompter p;
    TGraphForm form(p);
    p.files = {Choose(Path(QStringLiteral("conta.fdt")))};
    p.texts = {std::string("dois"), std::string("0"), std::string("-1"),
               std::string("1.5"),  std::string("1"), std::string("x")};
    form.Criar();
    QCOMPARE(CountLog(p, "Número de campos: Digite o número de campos (colunas):"), 5);
    QVERIFY(form.Active());
    QCOMPARE(form.Table1()->FieldCount(), 1);
    // A duplicate name is refused by the table itself.
    TGraphForm other(p);
    p.log.clear();
    p.files = {Choose(Path(QStringLiteral("dup.fdt")))};
    p.texts = {std::string("2"), std::string("x"), std::string("x")};
    other.Criar();
    QVERIFY(!other.Active());
    QVERIFY(QString::fromStdString(p.Messages().back())
                .startsWith(QStringLiteral("Erro ao criar tabela: ")));
}

void TestDataWindow::cancelledCreationKeepsTheOpenTableAndItsFile() {
    ScriptedPrompter p;
    TGraphForm form(p);
    const QString old = Path(QStringLiteral("antiga.fdt"));
    SaveTableFile(SampleTable(), old.toStdString());
    form.OpenTable(LoadTableFile(old.toStdString()), old);
    p.files = {Choose(Path(QStringLiteral("outra.fdt")))};
    p.texts = {std::nullopt}; // cancels the number of fields
    form.Criar();
    QVERIFY(form.Active());
    QCOMPARE(form.Table1()->RecordCount(), 3);
    // The open table still saves into its own file.
    QCOMPARE(form.FCurrentFileName(), old);
    QVERIFY(!QFile::exists(Path(QStringLiteral("outra.fdt"))));
}

void TestDataWindow::loadingPlainTextFails() {
    const QString txt = Path(QStringLiteral("dados.txt"));
    QFile f(txt);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("peso;trat\n1;A\n");
    f.close();
    ScriptedPrompter p;
    TGraphForm form(p);
    p.files = {Choose(txt, 3)};
    form.LoadTable();
    QVERIFY(!form.Active());
    const QString message = QString::fromStdString(p.Messages().at(0));
    QVERIFY(message.startsWith(QStringLiteral("Erro ao carregar: ")));
    QVERIFY(message.endsWith(
        QStringLiteral("\nVerifique se o arquivo é válido e não contém acentos no caminho.")));
}

void TestDataWindow::loadTableOpensAndRemembersTheFolder() {
    const QString path = Path(QStringLiteral("amostra.fdt"));
    SaveTableFile(SampleTable(), path.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    QVERIFY(form.FLastOpenDir().isEmpty()); // the dialog then opens in the folder used last
    p.files = {Choose(path)};
    form.Abrir();
    QVERIFY(form.Active());
    QVERIFY(*form.Table1() == SampleTable());
    QCOMPARE(form.FCurrentFileName(), path);
    QCOMPARE(form.FLastOpenDir(), dir_.path() + QLatin1Char('/'));
    QVERIFY(form.Grid().EditingMode());
    QVERIFY(p.Messages().empty());
}

void TestDataWindow::fecharCancelKeepsTheTable() {
    const QString path = Path(QStringLiteral("fechar.fdt"));
    SaveTableFile(SampleTable(), path.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(LoadTableFile(path.toStdString()), path);
    p.answers = {Answer::Cancel};
    form.Fechar();
    QVERIFY(form.Active());
    QCOMPARE(form.FCurrentFileName(), path);
    QCOMPARE(p.Messages(),
             std::vector<std::string>{"Deseja salvar as alterações antes de fechar?"});
    QCOMPARE(p.log.at(0).buttons, Buttons::YesNoCancel);
}

void TestDataWindow::fecharYesSavesAndNoDiscards() {
    const QString path = Path(QStringLiteral("salvar.fdt"));
    SaveTableFile(SampleTable(), path.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(LoadTableFile(path.toStdString()), path);
    form.SetEditingMode(true);
    form.Model().setData(form.Model().index(0, 0), QStringLiteral("99"));
    p.answers = {Answer::Yes};
    form.Fechar();
    QVERIFY(!form.Active());
    QVERIFY(form.FCurrentFileName().isEmpty());
    QCOMPARE(LoadTableFile(path.toStdString()).Number(0, 0), 99.0);

    form.OpenTable(LoadTableFile(path.toStdString()), path);
    form.Model().setData(form.Model().index(0, 0), QStringLiteral("7"));
    p.answers = {Answer::No};
    form.Fechar();
    QVERIFY(!form.Active());
    QCOMPARE(LoadTableFile(path.toStdString()).Number(0, 0), 99.0);
}

void TestDataWindow::abrirAsksBeforeDroppingEdits() {
    const QString path = Path(QStringLiteral("abrir.fdt"));
    SaveTableFile(SampleTable(), path.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(LoadTableFile(path.toStdString()), path);
    form.SetEditingMode(true);
    form.Model().setData(form.Model().index(1, 1), QStringLiteral("novo"));
    p.answers = {Answer::Cancel};
    form.Abrir();
    QVERIFY(form.Active());
    QVERIFY(form.IsModified());
    QCOMPARE(form.Table1()->Text(1, 1), std::string("novo"));
    QCOMPARE(p.Messages(),
             std::vector<std::string>{"Deseja salvar as alterações antes de fechar?"});
    QVERIFY(p.log.size() == 1); // no open dialog after Cancel
    // "&Deletar" asks the same way.
    p.log.clear();
    p.answers = {Answer::Cancel};
    form.Deletar();
    QVERIFY(form.Active());
    QCOMPARE(p.log.size(), size_t(1));
}

void TestDataWindow::closeWithPromptOnlyAsksWhenModified() {
    const QString path = Path(QStringLiteral("analise.fdt"));
    SaveTableFile(SampleTable(), path.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(LoadTableFile(path.toStdString()), path);
    QVERIFY(form.CloseTableWithPrompt());
    QVERIFY(p.log.empty());
    QVERIFY(!form.Active());

    // With an unsaved edit: Cancel keeps it, Yes saves it first.
    form.OpenTable(LoadTableFile(path.toStdString()), path);
    form.SetEditingMode(true);
    form.Model().setData(form.Model().index(2, 0), QStringLiteral("42"));
    p.answers = {Answer::Cancel};
    QVERIFY(!form.CloseTableWithPrompt());
    QVERIFY(form.Active());
    p.answers = {Answer::Yes};
    QVERIFY(form.CloseTableWithPrompt());
    QCOMPARE(LoadTableFile(path.toStdString()).Number(2, 0), 42.0);

    // A table without a file asks where to save it on Yes.
    form.OpenTable(SampleTable(), QString());
    form.SetModified(true);
    const QString fresh = Path(QStringLiteral("sem_nome.fdt"));
    p.answers = {Answer::Yes};
    p.files = {Choose(fresh)};
    QVERIFY(form.CloseTableWithPrompt());
    QVERIFY(LoadTableFile(fresh.toStdString()) == SampleTable());
}

void TestDataWindow::salvarComoTypesFieldsFromTheCurrentRecord() {
    DataTable t({{"n", FieldType::Numeric, 0}, {"t", FieldType::Text, 30}});
    t.AppendRecord();
    t.SetNumber(0, 0, 1.5);
    t.SetText(0, 1, " 2,5 ");
    t.AppendRecord();
    t.SetText(1, 1, "x");
    RecordingPrompter p;
    TGraphForm form(p);
    form.OpenTable(t, Path(QStringLiteral("origem.fdt")));
    form.SetEditingMode(true);

    // On record 1 both cells read as numbers ("2,5" with its comma).
    form.Grid().setCurrentIndex(form.Model().index(0, 0));
    const QString copy1 = Path(QStringLiteral("copia1.fdt"));
    p.files = {Choose(copy1)};
    form.SalvarComo();
    QCOMPARE(p.Messages().back(), std::string("Tabela convertida e salva com sucesso!"));
    // The file is the program's own table format, named as such.
    QCOMPARE(p.lastSave.filters.size(), size_t{1});
    QCOMPARE(p.lastSave.filters[0].description, std::string("Tabela Quenda (*.fdt)"));
    DataTable c1 = LoadTableFile(copy1.toStdString());
    QVERIFY(c1.Field(0).IsNumeric() && c1.Field(1).IsNumeric());
    QCOMPARE(c1.Number(0, 1), 2.5);
    QVERIFY(c1.IsNull(1, 0));
    QVERIFY(c1.IsNull(1, 1)); // "x" is not a number: the cell stays empty

    // On record 2 the numeric cell is empty: that column is saved as text.
    form.Grid().setCurrentIndex(form.Model().index(1, 0));
    const QString copy2 = Path(QStringLiteral("copia2.fdt"));
    p.files = {Choose(copy2)};
    form.SalvarComo();
    DataTable c2 = LoadTableFile(copy2.toStdString());
    QVERIFY(c2.Field(0).IsText() && c2.Field(1).IsText());
    QCOMPARE(c2.Field(0).length, 100);
    QCOMPARE(c2.Text(0, 0), std::string("1.5"));
    QCOMPARE(c2.Text(1, 1), std::string("x"));
    // The open table and its file name are untouched.
    QCOMPARE(form.FCurrentFileName(), Path(QStringLiteral("origem.fdt")));
    QVERIFY(*form.Table1() == t);
}

void TestDataWindow::deletarAsksThenDeletes() {
    const QString victim = Path(QStringLiteral("apagar.fdt"));
    SaveTableFile(SampleTable(), victim.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    p.files = {Choose(victim, 3)};
    p.answers = {Answer::No};
    form.Deletar();
    QVERIFY(QFile::exists(victim));
    QCOMPARE(p.Messages().back(),
             std::string("Tem certeza que deseja deletar o arquivo apagar.fdt?"));
    QCOMPARE(p.log.at(0).text, std::string("Selecione o arquivo para deletar"));
    p.files = {Choose(victim, 3)};
    p.answers = {Answer::Yes};
    form.Deletar();
    QVERIFY(!QFile::exists(victim));
}

void TestDataWindow::editsGoThroughTheUndoStack() {
    const QString path = Path(QStringLiteral("undo.fdt"));
    SaveTableFile(SampleTable(), path.toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(LoadTableFile(path.toStdString()), path);
    form.SetEditingMode(true);
    QVERIFY(!form.IsModified());
    // Committing an unchanged value is not a change.
    form.Model().setData(form.Model().index(0, 1), QStringLiteral("T1"));
    QVERIFY(!form.IsModified());
    form.Model().setData(form.Model().index(0, 1), QStringLiteral("Tratamento"));
    QVERIFY(form.IsModified());
    QCOMPARE(form.UndoStack()->undoText(), QStringLiteral("Alterar trat no registro 1"));
    form.UndoStack()->undo();
    QCOMPARE(form.Table1()->Text(0, 1), std::string("T1"));
    QVERIFY(!form.IsModified());
    form.UndoStack()->redo();
    QCOMPARE(form.Table1()->Text(0, 1), std::string("Tratamento"));
    QVERIFY(form.SaveTable());
    QVERIFY(!form.IsModified());
    // Emptying a cell and deleting a record are undoable too.
    form.Model().setData(form.Model().index(1, 0), QString());
    QVERIFY(form.Table1()->IsNull(1, 0));
    form.UndoStack()->undo();
    QCOMPARE(form.Table1()->Number(1, 0), 11.5);
}

void TestDataWindow::modelDisplayAndInput_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    // Locale pt_BR: "," decimal, "." grouping; "." alone is also read as the
    // decimal point, the way numbers are typed everywhere else.
    QTest::newRow("locale decimal")
        << QStringLiteral("2,25") << true << false << 2.25 << QStringLiteral("2,25");
    QTest::newRow("point decimal")
        << QStringLiteral("3.5") << true << false << 3.5 << QStringLiteral("3,50");
    QTest::newRow("grouped") << QStringLiteral("1.234,5") << true << false << 1234.5
                             << QStringLiteral("1.234,50");
    QTest::newRow("rounded display")
        << QStringLiteral("0,125") << true << false << 0.125 << QStringLiteral("0,13");
    QTest::newRow("negative") << QStringLiteral("-7") << true << false << -7.0
                              << QStringLiteral("-7,00");
    QTest::newRow("blank is empty") << QStringLiteral("  ") << true << true << 0.0 << QString();
    QTest::newRow("not a number") << QStringLiteral("abc") << false << false << 10.5
                                  << QStringLiteral("10,50");
    // Not observations: the locale's reader takes "nan" and "inf", and
    // 1e400 is beyond a double.
    for (const char* text : {"nan", "inf", "-inf", "1e400", "-1e400"})
        QTest::newRow(text) << QString::fromLatin1(text) << false << false << 10.5
                            << QStringLiteral("10,50");
}

void TestDataWindow::modelDisplayAndInput() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(bool, empty);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    DataTable t = SampleTable();
    QUndoStack undo;
    DataTableModel m;
    m.SetLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m.SetUndoStack(&undo);
    m.SetTable(&t);
    m.SetEditable(true);
    const QModelIndex cell = m.index(0, 0);
    QCOMPARE(m.setData(cell, typed), accepted);
    QCOMPARE(t.IsNull(0, 0), empty);
    if (!empty) QCOMPARE(t.Number(0, 0), stored);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignHCenter | Qt::AlignVCenter);
}

void TestDataWindow::decimalCommaIsReadInAnyLocale() {
    DataTable t = SampleTable();
    DataTableModel m;
    m.SetLocale(QLocale::c());
    m.SetTable(&t);
    m.SetEditable(true);
    QVERIFY(m.setData(m.index(0, 0), QStringLiteral("12,5")));
    QCOMPARE(t.Number(0, 0), 12.5);
    QVERIFY(m.setData(m.index(0, 0), QStringLiteral("1,234.5"))); // grouped in this locale
    QCOMPARE(t.Number(0, 0), 1234.5);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("1,234.50"));
}

void TestDataWindow::closingAsksOnlyForTypedText() {
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(SampleTable(), Path(QStringLiteral("fechar_janela.fdt")));
    form.SetEditingMode(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DataGrid& g = form.Grid();
    // A new record left untouched: the window closes without a question and
    // the record is dropped.
    g.setCurrentIndex(form.Model().index(2, 1));
    g.EnterKey();
    g.setCurrentIndex(form.Model().index(2, 1));
    g.EnterKey();
    QCOMPARE(form.Model().rowCount(), 4);
    form.reject();
    QVERIFY(p.log.empty());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Model().rowCount(), 3);
    QCOMPARE(form.Table1()->RecordCount(), 3);
    // Text typed into a cell and not posted: asked; Cancel keeps the window.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    g.setCurrentIndex(form.Model().index(0, 1));
    g.edit(g.currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(g.CurrentEditor());
    QVERIFY(editor);
    editor->setText(QStringLiteral("digitado"));
    editor->setModified(true);
    p.answers = {Answer::Cancel};
    form.reject();
    QVERIFY(form.isVisible());
    QCOMPARE(p.Messages().back(), std::string("Salvar alterações antes de sair?"));
    p.answers = {Answer::Yes};
    form.reject();
    QVERIFY(!form.isVisible());
    QCOMPARE(LoadTableFile(Path(QStringLiteral("fechar_janela.fdt")).toStdString()).Text(0, 1),
             std::string("digitado"));
}

void TestDataWindow::modelPassesTheTester() {
    DataTable t = SampleTable();
    t.SetNull(1, 0);
    QUndoStack undo;
    DataTableModel m;
    m.SetUndoStack(&undo);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.SetTable(&t);
    m.SetEditable(true);
    // Full precision when editing, empty text for an empty cell.
    QCOMPARE(m.index(0, 0).data(Qt::EditRole).toString(),
             QLocale::system().toString(10.5, 'g', QLocale::FloatingPointShortest));
    QCOMPARE(m.index(1, 0).data(Qt::EditRole).toString(), QString());
    QVERIFY(!m.index(1, 0).data(Qt::DisplayRole).isValid());
    m.setData(m.index(2, 1), QStringLiteral("Z"));
    m.ShowPendingRow();
    QCOMPARE(m.rowCount(), 4);
    m.setData(m.index(3, 0), QStringLiteral("5")); // posts the pending row
    QCOMPARE(t.RecordCount(), 4);
    QCOMPARE(m.rowCount(), 4);
    undo.undo(); // the whole insertion
    QCOMPARE(t.RecordCount(), 3);
    m.ShowPendingRow();
    m.CancelPendingRow();
    m.InsertRecordAt(0);
    m.RemoveRecordAt(0);
    m.ChangeStructure([&t] { t.AddField({"novo", FieldType::Numeric, 0}); });
    QCOMPARE(m.columnCount(), 3);
    m.SetTable(nullptr);
    QCOMPARE(m.rowCount(), 0);
}

void TestDataWindow::enterKeyMovesAndAppends() {
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(SampleTable(), QString());
    form.SetEditingMode(true);
    DataGrid& g = form.Grid();
    DataTableModel& m = form.Model();
    g.setCurrentIndex(m.index(1, 0));
    g.EnterKey();
    QCOMPARE(g.currentIndex(), m.index(1, 1)); // next column of the same record
    g.EnterKey();
    QCOMPARE(g.currentIndex(), m.index(2, 0)); // last column: first column of the next record
    g.setCurrentIndex(m.index(2, 1));
    g.EnterKey();
    // On the last record "next" finds nothing: the end state, first column.
    QCOMPARE(g.currentIndex(), m.index(2, 0));
    QCOMPARE(m.rowCount(), 3);
    g.setCurrentIndex(m.index(2, 1));
    g.EnterKey();
    // Pressed again on the last column: a new record after the last one.
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(g.currentIndex(), m.index(3, 0));
    QVERIFY(g.HasUnpostedInsert());
    m.setData(g.currentIndex(), QStringLiteral("20"));
    QCOMPARE(form.Table1()->RecordCount(), 4);
    QCOMPARE(form.Table1()->Number(3, 0), 20.0);
    // The Enter key itself, sent to the grid.
    g.setCurrentIndex(m.index(0, 0));
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(g.currentIndex(), m.index(0, 1));
}

void TestDataWindow::rowsCanBeTypedOneAfterTheOther() {
    // A new table: the first row is ready for typing; after the last column
    // of a new record, Enter goes straight to the next new record.
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(DataTable({{"a", FieldType::Numeric, 0}, {"b", FieldType::Numeric, 0}}),
                   QString());
    form.SetEditingMode(true);
    DataGrid& g = form.Grid();
    DataTableModel& m = form.Model();
    QCOMPARE(m.rowCount(), 1);
    g.setCurrentIndex(m.index(0, 0));
    for (int row = 0; row < 3; ++row) {
        m.setData(g.currentIndex(), QString::number(row * 10 + 1));
        g.EnterKey();
        m.setData(g.currentIndex(), QString::number(row * 10 + 2));
        g.EnterKey();
        QCOMPARE(g.currentIndex(), m.index(row + 1, 0));
    }
    QCOMPARE(form.Table1()->RecordCount(), 3);
    QCOMPARE(form.Table1()->Number(2, 1), 22.0);
    QVERIFY(form.IsModified());
    // Leaving the new row untouched cancels it.
    g.setCurrentIndex(m.index(0, 0));
    QTRY_COMPARE(m.rowCount(), 3);
    QCOMPARE(form.Table1()->RecordCount(), 3);
}

void TestDataWindow::typingInTheCellEditor() {
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(SampleTable(), QString());
    form.SetEditingMode(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DataGrid& g = form.Grid();
    DataTableModel& m = form.Model();
    g.setFocus();
    g.setCurrentIndex(m.index(0, 0));
    // Entering a cell opens its editor with the value selected: typing
    // replaces it, Enter posts it and moves on.
    QTRY_VERIFY(g.CurrentEditor());
    auto* editor = qobject_cast<QLineEdit*>(g.CurrentEditor());
    QCOMPARE(editor->selectedText(), editor->text());
    QTest::keyClicks(editor, QStringLiteral("5,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(form.Table1()->Number(0, 0), 5.5);
    QCOMPARE(g.currentIndex(), m.index(0, 1));
    // Moving to another record with an editor open posts the cell and goes
    // exactly where asked.
    QTRY_VERIFY(g.CurrentEditor());
    g.setCurrentIndex(m.index(2, 0));
    QCOMPARE(g.currentIndex(), m.index(2, 0));
    // Ctrl+Z undoes the last change when the editor has no typing of its own.
    QTRY_VERIFY(g.CurrentEditor());
    QTest::keyClick(g.CurrentEditor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.Table1()->Number(0, 0), 10.5);
}

void TestDataWindow::ctrlDeleteInTheCellEditorDeletesTheRecord() {
    // In editing mode a cell editor is nearly always open: the keyboard's
    // record deletion must work from it, asking first.
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(SampleTable(), QString());
    form.SetEditingMode(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DataGrid& g = form.Grid();
    g.setFocus();
    g.setCurrentIndex(form.Model().index(1, 1));
    QTRY_VERIFY(g.CurrentEditor());
    p.answers = {Answer::No};
    QTest::keyClick(g.CurrentEditor(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Messages(), std::vector<std::string>{"Excluir o registro?"});
    QCOMPARE(form.Table1()->RecordCount(), 3);
    QCOMPARE(form.Table1()->Text(1, 1), std::string("T2"));
    QTRY_VERIFY(g.CurrentEditor());
    p.answers = {Answer::Yes};
    QTest::keyClick(g.CurrentEditor(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(form.Table1()->RecordCount(), 2);
    QCOMPARE(form.Table1()->Text(0, 1), std::string("T1"));
    QCOMPARE(form.Table1()->Text(1, 1), std::string("T3"));
    form.UndoStack()->undo();
    QCOMPARE(form.Table1()->Text(1, 1), std::string("T2"));
}

void TestDataWindow::columnWidthsAndSelectedColumnColour() {
    ScriptedPrompter p;
    TGraphForm form(p);
    DataTable t({{"x", FieldType::Numeric, 0},
                 {"um nome de campo bem comprido", FieldType::Numeric, 0},
                 {"y", FieldType::Numeric, 0}});
    t.AppendRecord();
    t.AppendRecord();
    form.OpenTable(t, QString());
    DataGrid& g = form.Grid();
    QCOMPARE(g.columnWidth(0), 80);
    const QFontMetrics fm(g.horizontalHeader()->font());
    QCOMPARE(g.columnWidth(1),
             fm.horizontalAdvance(QStringLiteral("um nome de campo bem comprido")) + 20);
    form.resize(700, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    g.setCurrentIndex(form.Model().index(0, 2));
    const QImage shot = g.viewport()->grab().toImage();
    // A cell of the selected column that is not the current cell.
    const QRect cell = g.visualRect(form.Model().index(1, 2));
    QCOMPARE(QColor(shot.pixel(cell.left() + 3, cell.center().y())),
             DataGrid::SelectedColumnColor());
    const QRect other = g.visualRect(form.Model().index(1, 0));
    QVERIFY(QColor(shot.pixel(other.left() + 3, other.center().y())) !=
            DataGrid::SelectedColumnColor());
}

QTEST_MAIN(TestDataWindow)
#include "tst_data_window.moc"
