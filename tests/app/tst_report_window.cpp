// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report window: appending report text, transfer, the save questions,
// the alternating style buttons, menus that follow the selection, and RTF or
// plain-text files written and read back.
#include "app/report/report_window.h"
#include "core/prompter.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace quenda;

class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    void appendKeepsCrLfLinesSingle();
    void transferMovesTheText();
    void closeWithCancelKeepsTheWindow();
    void closeAsksWithEmptyFileName();
    void saveOnUnchangedDoesNothing();
    void boldButtonAlternates();
    void menuSizeWithoutSelectionOnlyMovesTheCheck();
    void menuChecksFollowTheSelection();
    void rtfSaveAndReloadKeepsBoldAndAccents();
    void plainTextKeepsCrLf();
    void characterCountAndNewDocument();
    void bulletsToggleTheCaption();
};

// Two appends whose text holds four CRLF pairs in all, one of them making an empty line, so the
// editor must end with exactly five blocks.
void TestReportWindow::appendKeepsCrLfLinesSingle() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto(std::string("Linha 1\r\n"));
    w.AcrescentaTexto(std::string("Linha 2\r\n\r\nDepois de uma linha em branco\r\n"));
    // Each CRLF is one line break: four lines and the empty last one, no
    // doubled blank lines.
    QCOMPARE(w.RichEdit1()->document()->blockCount(), 5);
    // Texto() gives block breaks back as CRLF, so the appended bytes return unchanged.
    QCOMPARE(w.Texto(), QStringLiteral("Linha 1\r\nLinha 2\r\n\r\nDepois de uma linha em branco\r\n"));
    QVERIFY(w.Alterado());
    // Appended text takes the editor's font, whatever the caret's format.
    const QTextBlock last = w.RichEdit1()->document()->findBlockByNumber(3);
    // The block's format may leave the family unset, so it is resolved against the document's
    // default font before the family is compared.
    QCOMPARE(last.charFormat().font().resolve(w.RichEdit1()->document()->defaultFont()).family(),
             QStringLiteral("Courier New"));
}

// The staging window's text goes after the target's existing "Antes" line, the staging window is
// left empty, and the target is shown.
void TestReportWindow::transferMovesTheText() {
    ScriptedPrompter prompter;
    TFormNotaRich staging(prompter);
    TFormNotaRich target(prompter);
    target.AcrescentaTexto("Antes\r\n");
    staging.AcrescentaTexto("Resultado\r\n");
    TransfereRelatorio(staging, target);
    QCOMPARE(target.Texto(), QStringLiteral("Antes\r\nResultado\r\n"));
    QCOMPARE(staging.Texto(), QString());
    QVERIFY(target.isVisible());
}

void TestReportWindow::closeWithCancelKeepsTheWindow() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.show();
    w.AcrescentaTexto("relatório\r\n");
    // Cancel is queued for the save question that close() raises because the appended text marked
    // the window as changed.
    prompter.answers = {Answer::Cancel};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // Exactly one question was asked, and it offered Yes, No and Cancel.
    QCOMPARE(prompter.log.size(), size_t(1));
    QCOMPARE(prompter.log[0].buttons, Buttons::YesNoCancel);
    // No: closes (hides) and keeps the text.
    prompter.answers = {Answer::No};
    // With No, close() returns true and the window is hidden without saving.
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(w.Texto(), QStringLiteral("relatório\r\n"));
}

void TestReportWindow::closeAsksWithEmptyFileName() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("x");
    prompter.answers = {Answer::Cancel};
    // PerguntaSalvar returns false when the answer is Cancel.
    QVERIFY(!w.PerguntaSalvar());
    // With NomeArq empty the name leaves two blanks.
    QCOMPARE(QString::fromStdString(prompter.log.at(0).text),
             QStringLiteral("O documento  foi alterado.\n\nVocê quer salvar as alterações?"));
}

void TestReportWindow::saveOnUnchangedDoesNothing() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    QVERIFY(!w.Alterado());
    // Salvar returns true at once when Alterado() is false, so no file dialog is ever opened.
    QVERIFY(w.Salvar());
    QVERIFY(prompter.log.empty()); // no dialog, even though it was never saved
}

void TestReportWindow::boldButtonAlternates() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("Tabela da análise\r\n");
    // The whole document is made bold by hand, so the button's first press starts from fully bold
    // text.
    QTextCursor all(w.RichEdit1()->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat([] {
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        return f;
    }());
    // QTextCursor::charFormat reports the character before the cursor, so the cursor goes to pos +
    // 1 to read the character at pos.
    auto boldAt = [&w](int pos) {
        QTextCursor c(w.RichEdit1()->document());
        c.setPosition(pos + 1);
        return c.charFormat().fontWeight() >= QFont::Bold;
    };
    QVERIFY(boldAt(0));
    // tbol is false before any press, which makes the first press remove bold; the press then
    // flips it.
    QVERIFY(!w.tbol());
    // First press (no selection): removes bold from the whole text.
    w.BotaoNegrito();
    QVERIFY(!boldAt(0));
    QVERIFY(!boldAt(10));
    QVERIFY(w.tbol());
    // Second press: bold again.
    w.BotaoNegrito();
    QVERIFY(boldAt(0));
    QVERIFY(boldAt(10));
    // With a selection only the selection changes.
    QTextCursor sel(w.RichEdit1()->document());
    sel.setPosition(0);
    sel.setPosition(6, QTextCursor::KeepAnchor);
    w.RichEdit1()->setTextCursor(sel);
    w.BotaoNegrito(); // tbol was false again: removes
    QVERIFY(!boldAt(2));
    QVERIFY(boldAt(10));
}

// A size item chosen with no selection must change only which menu item is checked, so the
// document's HTML is compared before and after.
void TestReportWindow::menuSizeWithoutSelectionOnlyMovesTheCheck() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("abc\r\n");
    // Actions are looked up by their full caption, including the '&' accelerator marker.
    QAction* pequena = w.Action(QStringLiteral("&Pequena (10)"));
    QAction* media = w.Action(QStringLiteral("&Média (14)"));
    QVERIFY(pequena && media);
    QTextCursor c = w.RichEdit1()->textCursor();
    c.clearSelection();
    w.RichEdit1()->setTextCursor(c);
    const QString before = w.RichEdit1()->document()->toHtml();
    pequena->trigger();
    QVERIFY(pequena->isChecked());
    QVERIFY(!media->isChecked());
    QCOMPARE(w.RichEdit1()->document()->toHtml(), before);
}

void TestReportWindow::menuChecksFollowTheSelection() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    QVERIFY(w.Action(QStringLiteral("&Times New Roman"))->isChecked()); // the designed state
    w.AcrescentaTexto("um dois\r\n");
    QTextCursor c(w.RichEdit1()->document());
    c.setPosition(0);
    // Positions 0 to 3 select "um " (u, m, space), and the font, size and bold items are applied
    // to that selection only.
    c.setPosition(3, QTextCursor::KeepAnchor);
    w.RichEdit1()->setTextCursor(c);
    w.Action(QStringLiteral("&Arial"))->trigger();
    w.Action(QStringLiteral("&Grande (18)"))->trigger();
    w.Action(QStringLiteral("&Negrito"))->trigger();
    // Move away and back: the checks follow what is under the caret.
    c.setPosition(6);
    w.RichEdit1()->setTextCursor(c);
    QVERIFY(w.Action(QStringLiteral("&Courier New"))->isChecked());
    QVERIFY(!w.Action(QStringLiteral("&Negrito"))->isChecked());
    QVERIFY(!w.Action(QStringLiteral("&Grande (18)"))->isChecked());
    c.setPosition(2);
    w.RichEdit1()->setTextCursor(c);
    QVERIFY(w.Action(QStringLiteral("&Arial"))->isChecked());
    QVERIFY(w.Action(QStringLiteral("&Negrito"))->isChecked());
    QVERIFY(w.Action(QStringLiteral("&Grande (18)"))->isChecked());
    // Alignment.
    w.Action(QStringLiteral("&Centralizado"))->trigger();
    // After "&Centralizado" the editor's alignment is centered and the left-alignment item is
    // unchecked.
    QVERIFY(w.RichEdit1()->alignment() & Qt::AlignHCenter);
    QVERIFY(!w.Action(QStringLiteral("Alinhado à &Esquerda"))->isChecked());
}

void TestReportWindow::rtfSaveAndReloadKeepsBoldAndAccents() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("relatório.rtf"));
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("Análise de variância\r\nCoeficiente de variação (%) = 12,5\r\n");
    QTextCursor c(w.RichEdit1()->document());
    c.setPosition(0);
    // Positions 0 to 7 cover the seven characters of "Análise".
    c.setPosition(7, QTextCursor::KeepAnchor); // "Análise"
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);

    // The queued file choice pairs the path with filter index 0, which the check on the file's
    // first bytes shows to be RTF output.
    prompter.files = {FileChoice{path.toStdString(), 0}};
    // A successful SalvarComo clears the changed flag, stores the path in NomeArq and puts it in
    // the window title.
    QVERIFY(w.SalvarComo());
    QVERIFY(!w.Alterado());
    QCOMPARE(w.NomeArq(), path);
    QCOMPARE(w.windowTitle(), QStringLiteral("NotaRich - ") + path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("{\\rtf1"));

    TFormNotaRich other(prompter);
    prompter.files = {FileChoice{path.toStdString(), 0}};
    // Abrir takes its path from the next file choice queued on the same prompter.
    other.Abrir();
    QCOMPARE(other.Texto(), w.Texto());
    QCOMPARE(other.NomeArq(), path);
    QVERIFY(!other.Alterado());
    QTextCursor r(other.RichEdit1()->document());
    // At position 3 the character read is "á", inside the bold word. At position 12 it is the "v"
    // of "variância", which is not bold.
    r.setPosition(3);
    QVERIFY(r.charFormat().fontWeight() >= QFont::Bold);
    r.setPosition(12);
    QVERIFY(r.charFormat().fontWeight() < QFont::Bold);
}

void TestReportWindow::plainTextKeepsCrLf() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saida.txt"));
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("a\r\n\r\nb\r\n");
    // Filter index 1 writes plain text, and the exact bytes are compared, so every CRLF must be
    // written as it was appended.
    prompter.files = {FileChoice{path.toStdString(), 1}};
    QVERIFY(w.SalvarComo());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("a\r\n\r\nb\r\n"));
    f.close();
    // And it opens back as the same text.
    TFormNotaRich other(prompter);
    // CarregaArquivo opens a given path directly, with no file dialog.
    QVERIFY(other.CarregaArquivo(path));
    QCOMPARE(other.Texto(), QStringLiteral("a\r\n\r\nb\r\n"));
}

void TestReportWindow::characterCountAndNewDocument() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("abc\r\n");
    w.ContaCaracteres();
    // "abc\r\n" counts as 5 characters because the CR and the LF each count as one.
    QCOMPARE(prompter.Messages().back(), std::string("O texto possui 5 caracteres."));
    // "&Novo" on a changed report asks; Cancel keeps the text.
    prompter.answers = {Answer::Cancel};
    // Novo on a changed report asks first, and with Cancel the text stays.
    w.Novo();
    QCOMPARE(w.Texto(), QStringLiteral("abc\r\n"));
    prompter.answers = {Answer::No};
    w.Novo();
    QCOMPARE(w.Texto(), QString());
    QVERIFY(!w.Alterado());
    // After a new document the title shows "[Sem Título]" in place of a file name.
    QCOMPARE(w.windowTitle(), QStringLiteral("NotaRich - [Sem Título]"));
}

void TestReportWindow::bulletsToggleTheCaption() {
    ScriptedPrompter prompter;
    TFormNotaRich w(prompter);
    w.AcrescentaTexto("item");
    QAction* marcas = w.Action(QStringLiteral("&Inserir marcas"));
    QVERIFY(marcas);
    // Each trigger toggles the bullet list at the caret and swaps the action's caption between
    // inserting and removing bullets.
    marcas->trigger();
    QVERIFY(w.RichEdit1()->textCursor().currentList());
    QCOMPARE(marcas->text(), QStringLiteral("&Retirar marcas"));
    marcas->trigger();
    QVERIFY(!w.RichEdit1()->textCursor().currentList());
    QCOMPARE(marcas->text(), QStringLiteral("&Inserir marcas"));
}

// QTEST_MAIN supplies main() with an application object, which the widgets these tests create
// need.
QTEST_MAIN(TestReportWindow)
#include "tst_report_window.moc"
