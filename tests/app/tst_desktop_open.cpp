// SPDX-License-Identifier: GPL-3.0-or-later
//
// Opening files the desktop's way: a file named on the command line, a file
// dropped on the main window or the data window, and the list of recent
// tables in the "Arquivo" menus. Every path opens through the data window's
// one open/import code, which asks before dropping unsaved edits.
#include "app/data/data_grid.h"
#include "app/data/data_table_model.h"
#include "app/data/data_window.h"
#include "app/data/recent_tables.h"
#include "app/shell/main_window.h"
#include "core/prompter.h"
#include "data/table_file.h"
#include "tests/common/data_window_fixtures.h"
#include "tests/common/modal_wait.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quenda;
using testing_util::SampleTable;

namespace {

QString Data(const char* relative) {
    return QStringLiteral(QUENDA_TEST_DATA_DIR "/exchange/") + QString::fromUtf8(relative);
}

// Drags `files` over `target` and drops them there; returns whether the
// window accepted the drag.
bool DropFiles(QWidget& target, const QStringList& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls.push_back(QUrl::fromLocalFile(f));
    mime.setUrls(urls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// The items of the recent list in a menu, in order.
QStringList RecentItems(const QMenu& menu) {
    QStringList items;
    for (QAction* a : menu.actions())
        if (a->objectName().startsWith(QLatin1String("TabelaRecente"))) items << a->text();
    return items;
}

QMenu* MenuOf(QMenuBar* bar, const QString& caption) {
    for (QAction* a : bar->actions())
        if (a->text() == caption) return a->menu();
    return nullptr;
}

} // namespace

class TestDesktopOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void commandLineArguments();
    void commandLineFileOpensIntoTheDataWindow_data();
    void commandLineFileOpensIntoTheDataWindow();
    void dropOnTheMainWindow();
    void dropOnTheDataWindow();
    void recentListKeepsTheLastEight();
    void recentMissingFileIsRemovedWithAMessage();
    void cancelOnUnsavedEditsKeepsEverything();

private:
    QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QString SavedSample(const QString& name) const {
        const QString path = Path(name);
        SaveTableFile(SampleTable(), path.toStdString());
        return path;
    }

    QTemporaryDir dir_;
    QTemporaryDir settings_;
};

void TestDesktopOpen::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(settings_.isValid());
    // The recent list lives in the user's settings: keep the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
}

void TestDesktopOpen::init() {
    RecentTables recent;
    for (const QString& f : recent.Files())
        recent.Remove(f);
}

void TestDesktopOpen::commandLineArguments() {
    const QString file = Path(QStringLiteral("dados.fdt"));
    QCOMPARE(TQuenda1::FileToOpen({QStringLiteral("quenda")}), QString());
    QCOMPARE(TQuenda1::FileToOpen({QStringLiteral("quenda"), file}), file);
    // A desktop that hands over a URL instead of a path (%u).
    QCOMPARE(TQuenda1::FileToOpen({QStringLiteral("quenda"), QUrl::fromLocalFile(file).toString()}),
             file);
    // Options are not files.
    QCOMPARE(
        TQuenda1::FileToOpen({QStringLiteral("quenda"), QStringLiteral("--style=fusion"), file}),
        file);
}

void TestDesktopOpen::commandLineFileOpensIntoTheDataWindow_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("message");
    QTest::newRow("table file") << SavedSample(QStringLiteral("linha.fdt")) << false << QString();
    QTest::newRow("csv") << Data("csv/semicolon_decimal_comma.csv") << true
                         << QStringLiteral("CSV Importado: 2 registros.");
    QTest::newRow("ods") << Data("ods/text_cell_007.ods") << true
                         << QStringLiteral("ODS Importado!");
    QTest::newRow("xlsx") << Data("xlsx/sheet_order.xlsx") << true
                          << QStringLiteral("Importação de Excel concluída: 1 registros.");
    QTest::newRow("xls") << Data("xls/field_book.xls") << true
                         << QStringLiteral("Importação de Excel concluída: 3 registros.");
}

void TestDesktopOpen::commandLineFileOpensIntoTheDataWindow() {
    QFETCH(QString, file);
    QFETCH(bool, imported);
    QFETCH(QString, message);
    ScriptedPrompter p;
    TQuenda1 w(&p);
    TGraphForm& form = w.GraphForm();
    bool shown = false;
    testing_util::WaitForModalOf<TGraphForm>([&](TGraphForm* f) {
        shown = true;
        f->reject();
    });
    w.OpenFileFromDesktop(TQuenda1::FileToOpen({QStringLiteral("quenda"), file}));
    QVERIFY(shown);
    QVERIFY(form.Active());
    QVERIFY(form.Grid().EditingMode());
    if (imported) {
        // An import has no file of its own: saving asks for a name.
        QVERIFY(form.FCurrentFileName().isEmpty());
        QVERIFY(form.IsModified());
        QCOMPARE(p.Messages(), std::vector<std::string>{message.toStdString()});
    } else {
        QCOMPARE(form.FCurrentFileName(), file);
        QVERIFY(!form.IsModified());
        QVERIFY(*form.Table1() == SampleTable());
        QVERIFY(p.Messages().empty());
    }
    QCOMPARE(form.Recent().Files().value(0), file);
}

void TestDesktopOpen::dropOnTheMainWindow() {
    const QString file = SavedSample(QStringLiteral("arrastada.fdt"));
    ScriptedPrompter p;
    TQuenda1 w(&p);
    // A file of no table or spreadsheet type is not taken.
    QVERIFY(!DropFiles(w, {Path(QStringLiteral("figura.png"))}));
    bool shown = false;
    testing_util::WaitForModalOf<TGraphForm>([&](TGraphForm* f) {
        shown = true;
        f->reject();
    });
    // Of several files, the first that can be opened.
    QVERIFY(DropFiles(w, {Path(QStringLiteral("figura.png")), file}));
    QTRY_VERIFY(shown);
    QCOMPARE(w.GraphForm().FCurrentFileName(), file);
    QVERIFY(*w.GraphForm().Table1() == SampleTable());
}

void TestDesktopOpen::dropOnTheDataWindow() {
    ScriptedPrompter p;
    TGraphForm form(p);
    QVERIFY(form.acceptDrops());
    QVERIFY(DropFiles(form, {Data("csv/semicolon_decimal_comma.csv")}));
    QTRY_VERIFY(form.Active());
    QCOMPARE(form.Table1()->RecordCount(), 2);
    QVERIFY(form.FCurrentFileName().isEmpty());
    QCOMPARE(p.Messages(), std::vector<std::string>{"CSV Importado: 2 registros."});
    // A second drop replaces the table the same way, asking first about the
    // import that was never saved.
    const QString file = SavedSample(QStringLiteral("segunda.fdt"));
    p.answers = {Answer::No};
    QVERIFY(DropFiles(form, {file}));
    QTRY_COMPARE(form.FCurrentFileName(), file);
    QCOMPARE(p.Messages().back(), std::string("Deseja salvar as alterações antes de fechar?"));
}

void TestDesktopOpen::recentListKeepsTheLastEight() {
    ScriptedPrompter p;
    TQuenda1 w(&p);
    TGraphForm& form = w.GraphForm();
    QStringList opened;
    for (int i = 1; i <= 9; ++i) {
        opened << SavedSample(QStringLiteral("t%1.fdt").arg(i));
        QVERIFY(form.OpenFile(opened.back()));
    }
    QVERIFY(form.OpenFile(opened[4])); // again: moves to the top, once
    QStringList expected{opened[4], opened[8], opened[7], opened[6],
                         opened[5], opened[3], opened[2], opened[1]};
    QCOMPARE(form.Recent().Files(), expected);

    // Listed in both "Arquivo" menus, newest first, above "&Sair".
    QMenu* main = MenuOf(w.menuBar(), QStringLiteral("Arq&uivo"));
    QMenu* data = MenuOf(form.findChild<QMenuBar*>(), QStringLiteral("&Arquivo"));
    QVERIFY(main && data);
    for (QMenu* menu : {main, data}) {
        const QStringList items = RecentItems(*menu);
        QCOMPARE(items.size(), 8);
        QCOMPARE(items.front(), QStringLiteral("&1 t5.fdt"));
        QCOMPARE(items.back(), QStringLiteral("&8 t2.fdt"));
        QCOMPARE(menu->actions().back()->text(), QStringLiteral("&Sair"));
    }
    // The list is the user's, kept between runs.
    QCOMPARE(RecentTables().Files(), expected);

    // Picking one opens it.
    form.CloseTable();
    data->findChild<QAction*>(QStringLiteral("TabelaRecente3"))->trigger();
    QCOMPARE(form.FCurrentFileName(), opened[7]);
}

void TestDesktopOpen::recentMissingFileIsRemovedWithAMessage() {
    ScriptedPrompter p;
    TQuenda1 w(&p);
    TGraphForm& form = w.GraphForm();
    const QString kept = SavedSample(QStringLiteral("fica.fdt"));
    const QString gone = SavedSample(QStringLiteral("some.fdt"));
    QVERIFY(form.OpenFile(kept));
    QVERIFY(form.OpenFile(gone));
    QVERIFY(QFile::remove(gone));
    QMenu* main = MenuOf(w.menuBar(), QStringLiteral("Arq&uivo"));
    main->findChild<QAction*>(QStringLiteral("TabelaRecente1"))->trigger();
    QCOMPARE(p.Messages(), std::vector<std::string>{"O arquivo " + gone.toStdString() +
                                                    " não foi encontrado e foi retirado da "
                                                    "lista de tabelas recentes."});
    QCOMPARE(form.Recent().Files(), QStringList{kept});
    QCOMPARE(RecentItems(*main), QStringList{QStringLiteral("&1 fica.fdt")});
    // The open table is left as it was.
    QCOMPARE(form.FCurrentFileName(), gone);
}

// Cancel on "Deseja salvar as alterações antes de fechar?" keeps the table,
// its edits and its file, whichever path was taken.
void TestDesktopOpen::cancelOnUnsavedEditsKeepsEverything() {
    const QString other = SavedSample(QStringLiteral("outra.fdt"));
    ScriptedPrompter p;
    TQuenda1 w(&p);
    TGraphForm& form = w.GraphForm();
    const QString own = SavedSample(QStringLiteral("propria.fdt"));
    QVERIFY(form.OpenFile(own));
    form.Model().setData(form.Model().index(0, 0), QStringLiteral("77"));
    QVERIFY(form.IsModified());
    form.Recent().Add(other);

    const std::vector<std::pair<const char*, std::function<void()>>> paths{
        {"command line", [&] { w.OpenFileFromDesktop(other); }},
        {"drop on the main window", [&] { QVERIFY(DropFiles(w, {other})); }},
        {"drop on the data window", [&] { QVERIFY(DropFiles(form, {other})); }},
        {"import by the desktop", [&] { w.OpenFileFromDesktop(Data("csv/bom_crlf.csv")); }},
        {"recent list",
         [&] {
             MenuOf(w.menuBar(), QStringLiteral("Arq&uivo"))
                 ->findChild<QAction*>(QStringLiteral("TabelaRecente1"))
                 ->trigger();
         }},
    };
    for (const auto& [name, open] : paths) {
        p.log.clear();
        p.answers = {Answer::Cancel};
        open();
        QTRY_COMPARE(p.log.size(), size_t{1});
        QCOMPARE(p.Messages(),
                 std::vector<std::string>{"Deseja salvar as alterações antes de fechar?"});
        QVERIFY2(form.IsModified(), name);
        QVERIFY2(form.FCurrentFileName() == own, name);
        QVERIFY2(form.Table1()->Number(0, 0) == 77.0, name);
        QVERIFY2(!QApplication::activeModalWidget(), name);
    }
    QVERIFY(LoadTableFile(own.toStdString()) == SampleTable());
}

QTEST_MAIN(TestDesktopOpen)
#include "tst_desktop_open.moc"
