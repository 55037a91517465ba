// SPDX-License-Identifier: GPL-3.0-or-later
//
// The prompter with real dialogs: filter lists in Qt's form, and message and
// input boxes driven from a timer (the way a user would answer them).
#include "app/qt_prompter.h"
#include "tests/common/modal_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quenda;

namespace {

// Runs `answer` on the next modal dialog that opens.
template <class F> void WhenModalOpens(F answer) {
    // Must be called before the blocking prompter call. The handler runs once the dialog's own
    // event loop is showing it, and answering there lets the call return.
    testing_util::WaitForAnyModal([answer](QWidget* modal) { answer(modal); });
}

// Matches the exact text, '&' mnemonic included, and returns nullptr when no button has it.
QAbstractButton* ButtonWithText(QWidget* dialog, const QString& text) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

class TestQtPrompter : public QObject {
    Q_OBJECT
private slots:
    void filtersInQtForm_data();
    void filtersInQtForm();
    void messageButtonsArePortuguese();
    void inputBoxGivesTextOrCancel();
    void saveDialogAddsTheChosenEntrysExtension_data();
    void saveDialogAddsTheChosenEntrysExtension();
    void fileDialogsStartInTheFolderUsedLast();
};

// Each row pairs a spec of alternating "description|patterns" parts with the name filters Qt
// expects. Patterns joined by ';' come out separated by spaces, e.g. "*.xlsx;*.xls;*.xlsb" becomes
// "*.xlsx *.xls *.xlsb".
void TestQtPrompter::filtersInQtForm_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("qt");
    QTest::newRow("patterns shown")
        << QStringLiteral("Arquivos MemTable (*.fdt)|*.fdt|Todos os arquivos (*.*)|*.*")
        << QStringList{QStringLiteral("Arquivos MemTable (*.fdt)"),
                       QStringLiteral("Todos os arquivos (*.*)")};
    QTest::newRow("several patterns")
        << QStringLiteral("Arquivo Excel (*.xlsx;*.xls;*.xlsb)|*.xlsx;*.xls;*.xlsb")
        << QStringList{QStringLiteral("Arquivo Excel (*.xlsx *.xls *.xlsb)")};
    QTest::newRow("parentheses in the name")
        << QStringLiteral("Arquivo ODS (LibreOffice) (*.ods)|*.ods")
        << QStringList{QStringLiteral("Arquivo ODS (LibreOffice) (*.ods)")};
    // The description lacks a parenthesized pattern, so " (*.rtf)" is appended. Upper-case
    // patterns in the next row are kept as written.
    QTest::newRow("no pattern in the name")
        << QStringLiteral("Relatórios|*.rtf") << QStringList{QStringLiteral("Relatórios (*.rtf)")};
    QTest::newRow("upper-case patterns")
        << QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT")
        << QStringList{QStringLiteral("Rich Text Files (*.RTF)"),
                       QStringLiteral("Text Files (*.TXT)")};
}

void TestQtPrompter::filtersInQtForm() {
    QFETCH(QString, spec);
    QFETCH(QStringList, qt);
    // Parsing and conversion are checked together, in the order the prompter uses them when it
    // builds its dialogs.
    QCOMPARE(QtFilterList(ParseFileFilters(spec.toStdString())), qt);
}

void TestQtPrompter::messageButtonsArePortuguese() {
    QtPrompter prompter;
    QStringList seen;
    WhenModalOpens([&seen](QWidget* box) {
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            seen << b->text();
        ButtonWithText(box, QStringLiteral("&Não"))->click();
    });
    QCOMPARE(prompter.AskYesNoCancel("Deseja salvar as alterações antes de fechar?"), Answer::No);
    // Sorting makes the check independent of the order the platform style lays out the buttons.
    seen.sort();
    QCOMPARE(seen, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim"),
                                QStringLiteral("Cancelar")}));
    WhenModalOpens([](QWidget* box) { ButtonWithText(box, QStringLiteral("OK"))->click(); });
    // Message is called through the base-class reference, as code holding a Prompter& calls it.
    Prompter& base = prompter;
    QCOMPARE(base.Message("Tabela convertida e salva com sucesso!", MessageKind::Information,
                          Buttons::Ok),
             Answer::Ok);
}

void TestQtPrompter::inputBoxGivesTextOrCancel() {
    QtPrompter prompter;
    WhenModalOpens([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), QStringLiteral("Número de campos"));
        // Setting the value and accepting stands in for typing and pressing OK. Cancel below gives
        // an empty optional, not an empty string.
        input->setTextValue(QStringLiteral("3"));
        input->accept();
    });
    QCOMPARE(prompter.AskText("Número de campos", "Digite o número de campos (colunas):", ""),
             std::optional<std::string>("3"));
    WhenModalOpens(
        [](QWidget* dialog) { ButtonWithText(dialog, QStringLiteral("Cancelar"))->click(); });
    QCOMPARE(prompter.AskText("Campo 1", "Nome da variável:", ""), std::optional<std::string>());
}

// entry is the index of the chosen filter. "all files" (index 3) falls back to defaultExtension,
// giving dados.xlsx, and an extension the user typed is kept even when it differs from the entry.
void TestQtPrompter::saveDialogAddsTheChosenEntrysExtension_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // The export dialog: the writer follows the entry, so must the name.
    QTest::newRow("Excel") << 0 << QStringLiteral("dados") << QStringLiteral("dados.xlsx");
    QTest::newRow("ODS") << 1 << QStringLiteral("dados") << QStringLiteral("dados.ods");
    QTest::newRow("CSV") << 2 << QStringLiteral("dados") << QStringLiteral("dados.csv");
    QTest::newRow("all files") << 3 << QStringLiteral("dados") << QStringLiteral("dados.xlsx");
    QTest::newRow("typed extension")
        << 1 << QStringLiteral("dados.txt") << QStringLiteral("dados.txt");
}

void TestQtPrompter::saveDialogAddsTheChosenEntrysExtension() {
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    QtPrompter prompter;
    FileRequest request;
    request.title = "Exportar tabela";
    request.filters =
        ParseFileFilters("Arquivo Excel (*.xlsx)|*.xlsx|Arquivo ODS (LibreOffice) (*.ods)|*.ods|"
                         "Arquivo CSV (*.csv)|*.csv|Todos os arquivos (*.*)|*.*");
    request.defaultExtension = "xlsx";
    request.startDirectory = dir.path().toStdString();
    WhenModalOpens([entry, typed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // Selecting by the text at index entry assumes Qt's filter list keeps the request's order.
        dialog->selectNameFilter(dialog->nameFilters().at(entry));
        dialog->selectFile(typed);
        QMetaObject::invokeMethod(dialog, "accept"); // as the "Salvar" button does
    });
    const auto choice = prompter.AskSaveFile(request);
    QVERIFY(choice);
    // The index comes back as chosen, even for the "all files" entry.
    QCOMPARE(choice->filterIndex, entry);
    QCOMPARE(QString::fromStdString(choice->path), dir.filePath(saved));
}

// A file dialog without a folder of its own opens at home the first time and
// then where the last file was chosen, never in the program's folder.
void TestQtPrompter::fileDialogsStartInTheFolderUsedLast() {
    QTemporaryDir dir;
    // The empty file must exist for the open dialog to accept it. The temporary QFile closes at
    // the end of the statement.
    QFile(dir.filePath(QStringLiteral("dados.csv"))).open(QIODevice::WriteOnly);
    QtPrompter prompter;
    FileRequest request;
    request.filters = ParseFileFilters("Todos os arquivos (*.*)|*.*");
    QString openedIn;
    WhenModalOpens([&openedIn, &dir](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        openedIn = dialog->directory().absolutePath();
        dialog->selectFile(dir.filePath(QStringLiteral("dados.csv")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QVERIFY(prompter.AskOpenFile(request));
    // request has no startDirectory, so the first dialog opens at the home folder.
    QCOMPARE(openedIn, QDir::home().absolutePath());
    QCOMPARE(prompter.LastFolder(), QDir(dir.path()).absolutePath());

    WhenModalOpens([&openedIn](QWidget* modal) {
        openedIn = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        // Rejecting makes AskSaveFile return nothing. Only the folder the dialog opened in is
        // being checked.
        QMetaObject::invokeMethod(modal, "reject");
    });
    QVERIFY(!prompter.AskSaveFile(request));
    QCOMPARE(openedIn, QDir(dir.path()).absolutePath());
}

QTEST_MAIN(TestQtPrompter)
#include "tst_qt_prompter.moc"
