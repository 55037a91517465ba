// SPDX-License-Identifier: GPL-3.0-or-later
//
// The editor window `relat`: caption, status bar, the save and overwrite
// questions, the ruler's indents, the toggles that follow the selection, and
// the memory figures of its about box.
#include "app/report/memory_status.h"
#include "app/report/relat_window.h"
#include "app/report/ruler.h"
#include "core/prompter.h"

#include <QAction>
#include <QFile>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>

using namespace quenda;

namespace {

// Searches every QAction child, menu and toolbar alike, and returns the first with that exact text
// or nullptr.
QAction* ToolAction(const Trelat& w, const QString& text) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

class TestRelat : public QObject {
    Q_OBJECT
private slots:
    void captionMenusAndStatus();
    void saveQuestionAndOverwrite();
    void droppedFileOpens();
    void rulerSetsTheParagraphIndents();
    void togglesShowTheSelection();
    void memoryFigures();
};

void TestRelat::captionMenusAndStatus() {
    ScriptedPrompter p;
    Trelat w(p);
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled - Quenda"));
    QStringList menus;
    for (QAction* a : w.menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Language"),
                                 QStringLiteral("&Help")}));
    QCOMPARE(w.LineColText(), QStringLiteral("Line:   1   Col:   1"));
    QCOMPARE(w.ModifiedText(), QString());
    w.Editor()->insertPlainText(QStringLiteral("abc\nde"));
    QCOMPARE(w.LineColText(), QStringLiteral("Line:   2   Col:   3"));
    QCOMPARE(w.ModifiedText(), QStringLiteral("Modified"));
    // The estimator's text replaces everything and is not "modified".
    w.SetText(QStringLiteral("Densidade\r\n1\r\n"));
    QCOMPARE(w.Editor()->toPlainText(), QStringLiteral("Densidade\n1\n"));
    QCOMPARE(w.ModifiedText(), QString());
}

void TestRelat::saveQuestionAndOverwrite() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existe.rtf"));
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 velho\\par}");
    f.close();
    ScriptedPrompter p;
    Trelat w(p);
    w.Editor()->insertPlainText(QStringLiteral("novo texto"));
    // Closing asks; Cancel keeps the window and the text.
    w.show();
    // Cancel answers the close question, so close() returns false and the text stays.
    p.answers = {Answer::Cancel};
    QVERIFY(!w.close());
    QCOMPARE(p.Messages().back(), std::string("Save changes to Untitled?"));
    // Save As onto an existing file asks before overwriting; only Yes writes.
    p.files = {FileChoice{existing.toStdString(), 0}};
    // No refuses the overwrite, so FileSaveAs fails and the file still holds "velho".
    p.answers = {Answer::No};
    QVERIFY(!w.FileSaveAs());
    QCOMPARE(QString::fromStdString(p.Messages().back()), QStringLiteral("OK to overwrite ") + existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("velho"));
    f.close();
    p.files = {FileChoice{existing.toStdString(), 0}};
    p.answers = {Answer::Yes};
    // Yes writes the file. The title then takes the file name and the modified mark clears.
    QVERIFY(w.FileSaveAs());
    QCOMPARE(w.windowTitle(), QStringLiteral("existe.rtf - Quenda"));
    QCOMPARE(w.ModifiedText(), QString());
    // "&New" clears without asking.
    w.Editor()->insertPlainText(QStringLiteral("mais"));
    // Clearing the log first lets an empty log prove that FileNew asked nothing.
    p.log.clear();
    w.FileNew();
    QVERIFY(p.log.empty());
    QCOMPARE(w.Editor()->toPlainText(), QString());
    // And the saved file opens again.
    QVERIFY(w.OpenFile(existing));
    QCOMPARE(w.Editor()->toPlainText(), QStringLiteral("novo texto"));
}

void TestRelat::droppedFileOpens() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("linha 1\r\nlinha 2\r\n");
    f.close();
    ScriptedPrompter p;
    Trelat w(p);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    w.show();
    // The drag-enter is sent before the drop, to the viewport, where QTextEdit receives
    // drag-and-drop events.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Editor()->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Editor()->viewport(), &drop);
    // The dropped file is read with CRLF turned into LF, and the title takes its name.
    QCOMPARE(w.Editor()->toPlainText(), QStringLiteral("linha 1\nlinha 2\n"));
    QCOMPARE(w.windowTitle(), QStringLiteral("dados.txt - Quenda"));
}

void TestRelat::rulerSetsTheParagraphIndents() {
    ScriptedPrompter p;
    Trelat w(p);
    w.Editor()->setPlainText(QStringLiteral("um parágrafo\noutro"));
    // A cursor at the start of the document makes the ruler edit only the first paragraph.
    QTextCursor c(w.Editor()->document());
    w.Editor()->setTextCursor(c);
    Ruler* ruler = w.RulerWidget();
    // The First mark's x at zero indent is the origin for both drags.
    const int origin = ruler->MarkX(Ruler::Mark::First);
    // Left indent 48 px = 36 pt, the first line stays at the margin.
    ruler->DragMark(Ruler::Mark::Left, origin + 48);
    QTextBlockFormat bf = w.Editor()->document()->firstBlock().blockFormat();
    QCOMPARE(bf.leftMargin(), 48.0);
    QCOMPARE(bf.textIndent(), -48.0);
    // First line at 24 px = 18 pt: the other lines stay at 48 px.
    ruler->DragMark(Ruler::Mark::First, origin + 24);
    bf = w.Editor()->document()->firstBlock().blockFormat();
    QCOMPARE(bf.leftMargin(), 48.0);
    QCOMPARE(bf.textIndent(), -24.0);
    QCOMPARE(ruler->FirstIndent(), 18.0);
    QCOMPARE(ruler->LeftIndent(), 18.0);
    // The other paragraph is untouched.
    QCOMPARE(w.Editor()->document()->lastBlock().blockFormat().leftMargin(), 0.0);
}

void TestRelat::togglesShowTheSelection() {
    ScriptedPrompter p;
    Trelat w(p);
    w.Editor()->setPlainText(QStringLiteral("negrito normal"));
    QTextCursor c(w.Editor()->document());
    c.setPosition(0);
    // Selects positions 0 to 7, the word "negrito", before Bold is triggered.
    c.setPosition(7, QTextCursor::KeepAnchor);
    w.Editor()->setTextCursor(c);
    QAction* bold = ToolAction(w, QStringLiteral("Bold"));
    QVERIFY(bold && !bold->isChecked());
    bold->trigger();
    QVERIFY(bold->isChecked());
    // Position 10 falls inside "normal", so the toggle clears. Position 3 is inside the bold word,
    // so it checks again.
    c.setPosition(10);
    w.Editor()->setTextCursor(c);
    QVERIFY(!bold->isChecked());
    c.setPosition(3);
    w.Editor()->setTextCursor(c);
    QVERIFY(bold->isChecked());
}

void TestRelat::memoryFigures() {
    // Only MemTotal and MemAvailable count: MemFree's 1000000 would give 93.75 instead of 75. Text
    // without these lines gives no result.
    const auto s = ParseMemInfo("MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                                "MemAvailable:    4000000 kB\n");
    QVERIFY(s);
    QCOMPARE(s->totalKb, quint64(16000000));
    QCOMPARE(s->loadPercent, 75); // (16e6 - 4e6) / 16e6
    QVERIFY(!ParseMemInfo("nada"));
    // MemoryLines reads the running machine, so only the units are checked, not the figures.
    QVERIFY(Trelat::MemoryLines().contains(QStringLiteral(" KB")));
    QVERIFY(Trelat::MemoryLines().contains(QStringLiteral(" %")));
}

QTEST_MAIN(TestRelat)
#include "tst_relat.moc"
