// SPDX-License-Identifier: GPL-3.0-or-later
//
// The progress window of long reading and writing, driven through the data
// table window: "Cancelar" during an import leaves the open table as it was;
// during a save it leaves the previous file, and the table keeps its unsaved
// changes. The window is made to appear at once (it normally waits half a
// second), and the tables are large enough to give it many turns.
#include "app/data/data_exchange_actions.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "core/prompter.h"
#include "data/csv.h"
#include "data/table_file.h"
#include "tests/common/data_window_fixtures.h"
#include "tests/common/modal_wait.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace quenda;

namespace {

DataTable Big() {
    constexpr int kRecords = 300000;
    DataTable t({{"Y", FieldType::Numeric, 0}, {"Trat", FieldType::Text, kHandFieldLength}});
    t.AppendRecords(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        t.SetNumber(r, 0, r * 0.5);
        t.SetText(r, 1, "T" + std::to_string(r % 9));
    }
    return t;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presses "Cancelar" of the progress window as soon as it shows, and
// records what it said.
void CancelWhenShown(QString* label) {
    testing_util::WaitForModalOf<QProgressDialog>([label](QProgressDialog* d) {
        *label = d->labelText();
        d->cancel();
    });
}

} // namespace

class TestProgressCancel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::ProgressWindow::SetShowDelay(std::chrono::milliseconds(0)); }
    void cancelledImportChangesNothing();
    void cancelledSaveKeepsThePreviousFile();

private:
    QTemporaryDir dir_;
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
};

void TestProgressCancel::cancelledImportChangesNothing() {
    WriteCsvFile(Big(), Path("grande.csv").toStdString());
    ScriptedPrompter p;
    TGraphForm form(p);
    SaveTableFile(testing_util::SampleTable(), Path("atual.fdt").toStdString());
    form.OpenTable(testing_util::SampleTable(), Path("atual.fdt"));
    p.files.push_back(testing_util::Choose(Path("grande.csv"), 2));
    QString label;
    CancelWhenShown(&label);
    ImportarCommand(form);
    QVERIFY2(label.contains(QStringLiteral("registros")), qPrintable(label));
    QVERIFY(p.Messages().empty()); // the user's own cancel: no message
    QCOMPARE(*form.Table1(), testing_util::SampleTable());
    QCOMPARE(form.FCurrentFileName(), Path("atual.fdt"));
    QVERIFY(!form.IsModified());
    QVERIFY(!QApplication::activeModalWidget()); // the progress window is gone
}

void TestProgressCancel::cancelledSaveKeepsThePreviousFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tabela.fdt"));
    SaveTableFile(testing_util::SampleTable(), path.toStdString());
    const QByteArray before = Bytes(path);
    ScriptedPrompter p;
    TGraphForm form(p);
    form.OpenTable(Big(), path);
    form.SetModified(true);
    QString label;
    CancelWhenShown(&label);
    QVERIFY(!form.SaveTable());
    QVERIFY(p.Messages().empty());
    QCOMPARE(Bytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("tabela.fdt")}); // no temporary file left
    QVERIFY(form.IsModified());
    QCOMPARE(form.Table1()->RecordCount(), 300000);
    // Saving again without a cancel writes the table.
    QVERIFY(form.SaveTable());
    QCOMPARE(LoadTableFile(path.toStdString()).RecordCount(), 300000);
}

QTEST_MAIN(TestProgressCancel)
#include "tst_progress_cancel.moc"
