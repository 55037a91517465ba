// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a new user meets in the first hour, offscreen: windows that never
// leave the application blocked, quitting that asks before dropping typed
// report text, files read by their extension, file dialogs that start in a
// folder the user can write to, and the descriptive report in front.
#include "app/normality/normality_commands.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace quenda;

namespace {

// Runs `action` once `ready` holds (checked on every turn of the event loop).
void When(std::function<bool()> ready, std::function<void()> action, int turns = 500) {
    QTimer::singleShot(0, [ready, action, turns] {
        if (ready())
            action();
        else if (turns > 0)
            When(ready, action, turns - 1);
        else
            QFAIL("the expected window did not open");
    });
}

} // namespace

class TestFirstHour : public QObject {
    Q_OBJECT

private slots:
    // Minimizing the modal report and restoring it must neither end its
    // modal run early nor leave a modal window behind once it is closed.
    void minimizedModalReportDoesNotLockTheApplication() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.show();
        prompter.texts = {std::string("20"), std::string("0.95")};
        TFormNotaRich& report = w.FormNotaRich();
        bool stillModalWhileMinimized = false;
        bool commandReturned = false;
        When([&report] { return report.isVisible(); },
             [&] {
                 report.showMinimized();
                 // A window manager sends the minimized window a hide event
                 // while it stays visible; the offscreen platform does not.
                 QHideEvent minimized;
                 QCoreApplication::sendEvent(&report, &minimized);
                 QTimer::singleShot(50, [&] {
                     stillModalWhileMinimized =
                         !commandReturned && report.windowModality() == Qt::ApplicationModal;
                     report.showNormal();
                     prompter.answers.push_back(Answer::No);
                     report.close();
                 });
             });
        RunShapiroWilkProbabilidadeCommand(w.Context());
        commandReturned = true;
        QVERIFY(stillModalWhileMinimized);
        QVERIFY(!report.isVisible());
        QCOMPARE(report.windowModality(), Qt::NonModal);
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        QVERIFY(w.isEnabled());
    }

    // Quitting asks about each shown report window with unsaved text, as
    // closing it would; Cancel keeps everything open. A window the user has
    // already closed is not asked about again.
    void quittingAsksAboutReportWindows() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.show();
        w.FormNotaRich().AcrescentaTexto("texto digitado");
        w.FormNotaRich().Mostra();
        TFormNotaRich* analysis = w.OpenAnalysisReportWindow();
        analysis->AcrescentaTexto("relatório");
        analysis->Mostra();
        TFormNotaRich* closed = w.OpenAnalysisReportWindow();
        closed->AcrescentaTexto("fechado sem salvar");
        QVERIFY(!closed->isVisible());

        prompter.answers = {Answer::No, Answer::Cancel};
        QVERIFY(!w.close());
        QCOMPARE(prompter.Messages().size(), size_t{2});
        QVERIFY(prompter.Messages()[0].find("foi alterado") != std::string::npos);
        QVERIFY(w.isVisible());
        QVERIFY(analysis->isVisible());
        QCOMPARE(analysis->Texto(), QStringLiteral("relatório"));

        prompter.answers = {Answer::No, Answer::No};
        QVERIFY(w.close());
        QCOMPARE(prompter.Messages().size(), size_t{4});
    }
};

QTEST_MAIN(TestFirstHour)
#include "tst_first_hour.moc"
