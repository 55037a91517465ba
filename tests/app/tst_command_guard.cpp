// SPDX-License-Identifier: GPL-3.0-or-later
//
// No command ends the program: a menu command and a dialog's button that
// throw end with "Erro inesperado: ..." in a box, and the application, its
// unsaved table and its report windows go on as they were. Runs under the
// application's own QApplication, whose event guard catches what a dialog's
// button throws.
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "app/shell/quenda_application.h"
#include "core/prompter.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

using namespace quenda;

namespace {

// One kind of throw injected into a command: `what` labels a failure inside ExpectUntouched,
// `command` throws, and `message` is the exact text the prompter must then show.
struct Thrower {
    const char* what;
    std::function<void()> command;
    const char* message;
};

// Built once, on the first call, as a function-local static. The three entries cover a
// std::exception subclass, std::bad_alloc, and an int that derives from no exception class, each
// with its own expected text.
const std::vector<Thrower>& Throwers() {
    static const std::vector<Thrower> throwers = {
        {"std::exception", [] { throw std::runtime_error("falha injetada"); },
         "Erro inesperado: falha injetada"},
        {"out of memory", [] { throw std::bad_alloc(); },
         "Erro inesperado: memória insuficiente para concluir o comando"},
        {"anything", [] { throw 7; }, "Erro inesperado: erro desconhecido"},
    };
    return throwers;
}

// A main window with an unsaved table and one analysis report with text.
struct Session {
    // Declared before `w` so that it is constructed first and destroyed after it, because `w`
    // keeps its address.
    ScriptedPrompter prompter;
    TQuenda1 w{&prompter};
    TFormNotaRich* report = nullptr;

    // Two empty records, the modified flag and one line of report text give ExpectUntouched
    // something to compare after the throw.
    Session() {
        DataTable t({{"y", FieldType::Numeric, 0}});
        t.AppendRecord();
        t.AppendRecord();
        w.GraphForm().OpenTable(t, QString());
        w.GraphForm().SetModified(true);
        report = w.OpenAnalysisReportWindow();
        report->AcrescentaTexto("Quadro da análise\r\n");
        w.show();
    }

    // `what` only reaches the QVERIFY2 failures, where it names the thrower; the QCOMPARE lines
    // report without it.
    void ExpectUntouched(const char* what) {
        QVERIFY2(w.isVisible(), what);
        QVERIFY2(w.GraphForm().Active(), what);
        QVERIFY2(w.GraphForm().IsModified(), what);
        QCOMPARE(w.GraphForm().Table1()->RecordCount(), 2);
        QCOMPARE(w.Count(), 1);
        QCOMPARE(report->Texto(), QStringLiteral("Quadro da análise\r\n"));
    }
};

} // namespace

class TestCommandGuard : public QObject {
    Q_OBJECT
private slots:
    void aMenuCommandThatThrowsEndsOnlyItself();
    void aDialogButtonThatThrowsEndsOnlyItself();
};

// A fresh Session per thrower keeps one case's leftovers out of the next.
void TestCommandGuard::aMenuCommandThatThrowsEndsOnlyItself() {
    for (const Thrower& t : Throwers()) {
        Session s;
        QMenu* menu = s.w.menuBar()->addMenu(QStringLiteral("Teste"));
        QAction* a = s.w.AddCommand(menu, QStringLiteral("Falha"), t.command);
        a->trigger();
        QCOMPARE(s.prompter.Messages(), std::vector<std::string>{t.message});
        // log[0] is the single message compared just above.
        QVERIFY(s.prompter.log[0].messageKind == MessageKind::Error);
        s.ExpectUntouched(t.what);
    }
}

// The cast holds because main builds a QuendaApplication. The application reports through the
// session's prompter while it lives, and the pointer is set back to null at the end of each pass,
// before `s` and its prompter are destroyed.
void TestCommandGuard::aDialogButtonThatThrowsEndsOnlyItself() {
    auto* app = static_cast<QuendaApplication*>(QCoreApplication::instance());
    for (const Thrower& t : Throwers()) {
        Session s;
        app->SetPrompter(&s.prompter);
        QDialog dialog(&s.w);
        auto* button = new QPushButton(QStringLiteral("Calcular"), &dialog);
        // Capturing `t` by reference works because it lives in the static vector, which outlives
        // the dialog.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&t] { t.command(); });
        dialog.show();
        // The click is sent only after the dialog is exposed, so it reaches a shown button.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(s.prompter.Messages(), std::vector<std::string>{t.message});
        QVERIFY(dialog.isVisible());
        s.ExpectUntouched(t.what);
        app->SetPrompter(nullptr);
    }
}

// The application is built by hand, not by QTEST_MAIN, so that its own event guard is in place
// when the button's throw crosses the event loop.
int main(int argc, char** argv) {
    QuendaApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCommandGuard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_command_guard.moc"
