// SPDX-License-Identifier: GPL-3.0-or-later
//
// The menu items of analyses this version does not have yet say so and touch
// nothing: the user's unsaved table stays open, no report window is opened (so
// report numbers do not skip), the staging text and the editor window stay as
// they were. When an analysis lands, drop its row from the table below.
#include "app/data/graph_form.h"
#include "app/report/relat_window.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "core/prompter.h"

#include <QAction>
#include <QTest>

using namespace quenda;

class TestUnavailableAnalyses : public QObject {
    Q_OBJECT
private slots:
    void sayTheyAreNotAvailableAndTouchNothing();
};

void TestUnavailableAnalyses::sayTheyAreNotAvailableAndTouchNothing() {
    const QList<QStringList> items = {
        {QStringLiteral("&Análise"), QStringLiteral("Estimador kernel de &densidades")},
    };
    for (const QStringList& path : items) {
        const QByteArray name = path.last().toUtf8();
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        DataTable t({{"y", FieldType::Numeric, 0}});
        t.AppendRecord();
        w.GraphForm().OpenTable(t, QString());
        w.GraphForm().SetModified(true);
        w.OpenAnalysisReportWindow();
        w.FormNotaRich().AcrescentaTexto("texto em preparo\r\n");
        w.Relat().SetText(QStringLiteral("estimativas"));

        QAction* action = w.MenuAction(path);
        QVERIFY2(action, name.constData());
        action->trigger();

        QVERIFY2(
            prompter.Messages() ==
                std::vector<std::string>{"Esta análise ainda não está disponível nesta versão."},
            name.constData());
        QVERIFY2(w.GraphForm().Active() && w.GraphForm().IsModified(), name.constData());
        QCOMPARE(w.GraphForm().Table1()->RecordCount(), 1);
        QCOMPARE(w.Count(), 1);
        QCOMPARE(w.AnalysisWindows().size(), size_t{1});
        QCOMPARE(w.FormNotaRich().Texto(), QStringLiteral("texto em preparo\r\n"));
        QCOMPARE(w.Relat().Editor()->toPlainText(), QStringLiteral("estimativas"));
    }
}

QTEST_MAIN(TestUnavailableAnalyses)
#include "tst_unavailable_analyses.moc"
