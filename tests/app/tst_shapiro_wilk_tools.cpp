// SPDX-License-Identifier: GPL-3.0-or-later
//
// The "Shapiro &Wilk" menu commands, offscreen: the test of chosen columns
// (the dialog opens a table as it is shown), the coefficient table and the
// probability of a W, each shown in the main report window modally.
#include "app/data/data_window.h"
#include "app/normality/normality_commands.h"
#include "app/normality/sw01_dialog.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "data/table_file.h"
#include "normality/swilk_tools.h"
#include "tests/common/modal_wait.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quenda;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Runs `action` once `ready` holds (checked on every turn of the event loop).
void When(const QString& what, std::function<bool()> ready, std::function<void()> action) {
    testing_util::WaitUntil(what, std::move(ready), std::move(action));
}

// Closes the main report window once it is shown modally, keeping its text
// (and answering No when asked whether to save it).
void ReadReportWhenShown(TQuenda1& w, ScriptedPrompter& prompter, std::string& text) {
    When(
        QStringLiteral("The main report window"), [&w] { return w.FormNotaRich().isVisible(); },
        [&w, &prompter, &text] {
            QCOMPARE(w.FormNotaRich().windowModality(), Qt::ApplicationModal);
            text = w.FormNotaRich().TextoUtf8();
            prompter.answers.push_back(Answer::No);
            w.FormNotaRich().close();
        });
}

} // namespace

class TestShapiroWilkTools : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void coefficients() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        w.FormNotaRich().AcrescentaTexto("texto anterior");
        prompter.texts.push_back(std::string("3"));
        std::string text;
        ReadReportWhenShown(w, prompter, text);
        RunShapiroWilkCoeficientesCommand(w.Context());
        ScriptedPrompter quiet;
        quiet.texts.push_back(std::string("3"));
        QCOMPARE(text, *SwilkCoefficientsCommand(quiet));
        QVERIFY(!w.FormNotaRich().isVisible());
        QCOMPARE(w.FormNotaRich().windowModality(), Qt::NonModal);
    }

    void probability() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        prompter.texts = {std::string("50"), std::string("0.97721097881118968")};
        std::string text;
        ReadReportWhenShown(w, prompter, text);
        RunShapiroWilkProbabilidadeCommand(w.Context());
        // R 4.2.2: shapiro.test on swilk_n50.txt gives p = 0.44125696318775148.
        QVERIFY(text.find("       50 0.9772109788112 0.4412570\r\n") != std::string::npos);

        // W out of range: the message, and the window is not shown.
        prompter.texts = {std::string("10"), std::string("1.5")};
        RunShapiroWilkProbabilidadeCommand(w.Context());
        QCOMPARE(prompter.Messages().back(), std::string(kSwilkWOutOfRange));
        QVERIFY(!w.FormNotaRich().isVisible());
        // Cancel: nothing.
        prompter.texts.clear();
        RunShapiroWilkProbabilidadeCommand(w.Context());
        QVERIFY(!w.FormNotaRich().isVisible());
    }

    void applyToColumns() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        DataTable t({{"Nome", FieldType::Text, 30},
                     {"Peso", FieldType::Numeric, 0},
                     {"Dois", FieldType::Numeric, 0}});
        const double peso[] = {10.2, 11.5, 9.8, 12.1, 10.9, 11.1, 9.4, 13.0};
        for (int r = 0; r < 8; ++r) {
            t.AppendRecord();
            t.SetText(r, 0, "x");
            t.SetNumber(r, 1, peso[r]);
            if (r < 2) t.SetNumber(r, 2, r);
        }
        const QString path = dir_.filePath(U("pesos.fdt"));
        SaveTableFile(t, path.toStdString());
        prompter.files.push_back(FileChoice{path.toStdString(), 0});
        When(
            QStringLiteral("The Shapiro-Wilk dialog with three variables"),
            [&w] { return w.Context().Single<TSW01>().SW_LB->count() == 3; },
            [&w] {
                TSW01& d = w.Context().Single<TSW01>();
                QCOMPARE(d.n(), 8);
                for (int r = 0; r < 3; ++r)
                    d.SW_LB->item(r)->setSelected(true);
                d.Bt_finalizar->click();
            });
        std::string text;
        ReadReportWhenShown(w, prompter, text);
        RunShapiroWilkAmostraCommand(w.Context());
        ScriptedPrompter quiet;
        QCOMPARE(text, RenderSwilkSample(RunSwilkSample(t, {{0, 1, 2}}, quiet)));
        QVERIFY(
            text.find("Dois                                   2 1.0000000000000 1.0000000\r\n") !=
            std::string::npos);
        QVERIFY(!w.GraphForm().Active()); // the table is closed afterwards

        // Cancel: no report. The list keeps its items when the file dialog is cancelled.
        When(
            QStringLiteral("The Shapiro-Wilk dialog"),
            [&w] { return w.Context().Single<TSW01>().isVisible(); },
            [&w] {
                TSW01& d = w.Context().Single<TSW01>();
                QTimer::singleShot(0, [&d] {
                    QCOMPARE(d.SW_LB->count(), 3);
                    d.Bt_cancelar->click();
                });
            });
        w.FormNotaRich().Limpa();
        RunShapiroWilkAmostraCommand(w.Context());
        QVERIFY(w.FormNotaRich().Texto().isEmpty());
    }
};

QTEST_MAIN(TestShapiroWilkTools)
#include "tst_shapiro_wilk_tools.moc"
