// SPDX-License-Identifier: GPL-3.0-or-later
//
// The regression menu commands offscreen: the model dialog (file, terms
// typed with Enter, responses), the options and the selection dialog; the
// report in the window is byte for byte the golden report that quenda-cli
// gives for the same run (tests/fixtures/regression/golden).
#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/regression/regression_commands.h"
#include "app/regression/regression_dialogs.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "tests/common/golden_text.h"
#include "tests/common/modal_wait.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quenda;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// T must be written at the call, because a lambda cannot deduce T through std::function<void(T*)>.
// The std::function then accepts capturing lambdas.
template <class T> void WhenModal(std::function<void(T*)> action) {
    testing_util::WaitForModalOf<T>(std::move(action));
}

// A report against its golden text: the text exactly, numbers printed with 17
// or more digits within kLongDoubleGolden.
#define COMPARE_GOLDEN(got, golden)                                                                \
    do {                                                                                           \
        const std::string difference_ =                                                            \
            testing_util::GoldenDifference(got, golden, testing_util::kLongDoubleGolden);          \
        QVERIFY2(difference_.empty(), difference_.c_str());                                        \
    } while (false)

// Returns an empty string when the file cannot be opened. That is why a caller checks
// !golden.empty() before comparing.
std::string Golden(const char* name) {
    QFile f(QString::fromUtf8(QUENDA_TEST_DATA_DIR) + U("/regression/golden/") + U(name) +
            U(".txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Opens the file, types the terms with Enter and picks the response.
void FillModel(TRL1* d, const std::string& file, const std::vector<const char*>& terms,
               const char* response, ScriptedPrompter& prompter) {
    // The file is queued before Bt_arq is clicked, and that click takes it from the prompter.
    prompter.files.push_back(FileChoice{file, 0});
    d->Bt_arq->click();
    for (const char* t : terms) {
        d->Ed_Termo->setText(U(t));
        // Each Return adds the edit's text as a term.
        QTest::keyClick(d->Ed_Termo, Qt::Key_Return);
    }
    // An empty edit adds nothing.
    QTest::keyClick(d->Ed_Termo, Qt::Key_Return);
    // After the extra empty Return, nterm must still equal the typed count, e.g. 3 for Girth,
    // Height and Girth^2.
    QCOMPARE(d->nterm, static_cast<int>(terms.size()));
    // Every item whose text equals the response is selected in LB_V_A.
    for (int i = 0; i < d->LB_V_A->count(); ++i)
        if (d->LB_V_A->item(i)->text() == U(response)) d->LB_V_A->item(i)->setSelected(true);
    // Ajustar starts the fit. The options and selection dialogs that follow are answered by the
    // handlers the test registered before running the command.
    d->Ajustar->click();
}

} // namespace

class TestRegression : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // Converts a fixture CSV, read by its extension, into a table file in dir_ and returns that
    // file's path for the model dialog to open.
    std::string SaveAsTable(const char* csv, const char* name) {
        const QString path = dir_.filePath(U(name));
        SaveTableFile(
            ReadTableByExtension(std::string(QUENDA_TEST_DATA_DIR) + "/regression/" + csv),
            path.toStdString());
        return path.toStdString();
    }

private slots:
    // All seven option boxes are checked, so the window report must match the full golden file.
    void regressionWithEveryOptionIsTheCliReport() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        AppContext& ctx = w.Context();
        const std::string file = SaveAsTable("trees.csv", "trees.fdt");
        WhenModal<TRL1>([&](TRL1* d) {
            QCOMPARE(d->windowTitle(), U("Modelo"));
            FillModel(d, file, {"Girth", "Height", "Girth^2"}, "Volume", prompter);
        });
        WhenModal<TRL3>([](TRL3* o) {
            for (QCheckBox* c : {o->SqpI, o->sqpII, o->R2par, o->xx, o->xxi, o->PR, o->best})
                c->setChecked(true);
            o->Continuar->click();
        });
        RunRegressaoLinearCommand(ctx);
        QVERIFY(prompter.Messages().empty());
        const std::string golden = Golden("trees_full");
        QVERIFY(!golden.empty());
        COMPARE_GOLDEN(ctx.FormNotaRich().TextoUtf8(), golden);
        QVERIFY(!ctx.GraphForm().Active()); // the table is closed afterwards
    }

    void selectionMethodsAreTheCliReports() {
        const std::string file = SaveAsTable("stackloss.csv", "stackloss.fdt");
        // Each run pairs a golden file name with the object name of the radio button for that
        // selection method.
        const struct {
            const char* golden;
            const char* radio;
        } runs[] = {{"stackloss_backward", "rd_back"},
                    {"stackloss_forward", "rd_forw"},
                    {"stackloss_stepwise", "Rd_sw"}};
        for (const auto& run : runs) {
            // A new window and prompter per run keep no dialog state or messages from the previous
            // method.
            ScriptedPrompter prompter;
            TQuenda1 w(&prompter);
            AppContext& ctx = w.Context();
            WhenModal<TRL1>([&](TRL1* d) {
                FillModel(d, file, {"air", "water", "acid", "air*water"}, "y", prompter);
            });
            WhenModal<TRL5>([&](TRL5* s) {
                // Backward is selected on every activation; it shows only the
                // permanence level.
                QVERIFY(s->rd_back->isChecked());
                QVERIFY(!s->Ed_alfa_e->isVisibleTo(s));
                s->findChild<QRadioButton*>(U(run.radio))->setChecked(true);
                // Both levels are typed whatever method is chosen, before Ok is clicked.
                s->Ed_alfa_p->setText(U("0.05"));
                s->Ed_alfa_e->setText(U("0.1"));
                s->Ok->click();
            });
            RunSelecaoModelosCommand(ctx);
            QVERIFY(prompter.Messages().empty());
            COMPARE_GOLDEN(ctx.FormNotaRich().TextoUtf8(), Golden(run.golden));
        }
    }

    void refusalsStopTheRun() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        AppContext& ctx = w.Context();
        // "Ajustar" without a table.
        WhenModal<TRL1>([](TRL1* d) { d->Ajustar->click(); });
        RunRegressaoLinearCommand(ctx);
        QCOMPARE(prompter.Messages(), std::vector<std::string>{"Arquivo não foi ativado!"});
        // A term that names no field.
        prompter.log.clear();
        const std::string file = SaveAsTable("trees.csv", "trees2.fdt");
        // Peso names no field of trees.csv. The message repeats the term after a newline, and the
        // report stays empty.
        WhenModal<TRL1>([&](TRL1* d) { FillModel(d, file, {"Girth*Peso"}, "Volume", prompter); });
        WhenModal<TRL3>([](TRL3* o) { o->Continuar->click(); });
        RunRegressaoLinearCommand(ctx);
        QCOMPARE(prompter.Messages(), std::vector<std::string>{"Erro de sintaxe\nGirth*Peso"});
        QVERIFY(ctx.FormNotaRich().TextoUtf8().empty());
    }
};

QTEST_MAIN(TestRegression)
#include "tst_regression.moc"
