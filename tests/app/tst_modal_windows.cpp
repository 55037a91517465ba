// SPDX-License-Identifier: GPL-3.0-or-later
//
// No modal window may leave the application blocked. Each case opens one
// modal window or dialog of the application (a menu command, a dialog of an
// analysis, a box of the prompter) and, for every modal window that shows
// while the case runs: minimizes it (with the hide event a window manager
// sends), restores it and closes it. Once the case returns there must be no
// modal window left, and a mouse click on the main window must reach it.
#include "app/anova/anova_commands.h"
#include "app/anova/anova_dialogs.h"
#include "app/bootstrap/bootstrap_commands.h"
#include "app/bootstrap/mcp_main.h"
#include "app/calculators/calculator_commands.h"
#include "app/calculators/calculator_dialogs.h"
#include "app/data/data_window.h"
#include "app/data/field_dialogs.h"
#include "app/descriptive/descriptive_commands.h"
#include "app/descriptive/descriptive_dialogs.h"
#include "app/descriptive/histogram_window.h"
#include "app/inference/inference_commands.h"
#include "app/inference/inference_dialogs.h"
#include "app/kernel/kernel_commands.h"
#include "app/kernel/kernel_windows.h"
#include "app/normality/normality_commands.h"
#include "app/normality/sw01_dialog.h"
#include "app/plans/plan_dialogs.h"
#include "app/plans/plans_commands.h"
#include "app/qt_prompter.h"
#include "app/regression/regression_commands.h"
#include "app/regression/regression_dialogs.h"
#include "app/shell/about_quenda.h"
#include "app/shell/decoration_chart.h"
#include "app/shell/main_window.h"
#include "tests/common/data_window_fixtures.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace quenda;
using quenda::testing_util::SampleTable;

namespace {

struct ModalCase {
    const char* name;
    // Opens the window and returns once it has been closed.
    std::function<void(TQuenda1&, ScriptedPrompter&)> open;
};

template <class T> std::function<void(TQuenda1&, ScriptedPrompter&)> ExecSingle() {
    return [](TQuenda1& w, ScriptedPrompter&) { w.Context().Single<T>().exec(); };
}

template <class Command> std::function<void(TQuenda1&, ScriptedPrompter&)> Menu(Command command) {
    return [command](TQuenda1& w, ScriptedPrompter&) { command(w.Context()); };
}

const std::vector<ModalCase>& Cases() {
    static const std::vector<ModalCase> cases = {
        // Menu commands of the main window: their first window and whatever
        // follows it once it is closed.
        {"Anava", Menu(RunAnavaCommand)},
        {"Planos experimentais", Menu(RunPlanosExperimentaisCommand)},
        {"Estimador kernel", Menu(RunEstimadorKernelCommand)},
        {"Estatísticas descritivas", Menu(RunEstatisticasDescritivasCommand)},
        {"Shapiro Wilk amostra", Menu(RunShapiroWilkAmostraCommand)},
        {"Shapiro Wilk a(i) (report)",
         [](TQuenda1& w, ScriptedPrompter& p) {
             p.texts = {std::string("20")};
             RunShapiroWilkCoeficientesCommand(w.Context());
         }},
        {"Shapiro Wilk probabilidade (report)",
         [](TQuenda1& w, ScriptedPrompter& p) {
             p.texts = {std::string("20"), std::string("0.95")};
             RunShapiroWilkProbabilidadeCommand(w.Context());
         }},
        {"Cálculo de probabilidade", Menu(RunCalculoProbabilidadeCommand)},
        {"Estimação", Menu(RunEstimacaoCommand)},
        {"Testes de hipóteses", Menu(RunTestesHipotesesCommand)},
        {"Regressão linear", Menu(RunRegressaoLinearCommand)},
        {"Seleção de modelos", Menu(RunSelecaoModelosCommand)},
        {"Comparações múltiplas", Menu(RunComparacoesMultiplasCommand)},
        {"Manipular (data window)",
         [](TQuenda1& w, ScriptedPrompter&) { w.GraphForm().Manipular(); }},
        {"Sobre o Quenda", ExecSingle<TAboutQuenda1>()},
        {"Decoration colour",
         [](TQuenda1& w, ScriptedPrompter&) { w.Chart1().ColorDialog1().exec(); }},
        // The dialogs the commands open further on.
        {"TForm_modelo", ExecSingle<TForm_modelo>()},
        {"TForm_Var_Camp", ExecSingle<TForm_Var_Camp>()},
        {"TForm_Opcao", ExecSingle<TForm_Opcao>()},
        {"TForm_Anova1", ExecSingle<TForm_Anova1>()},
        {"TForm_Reg_OP_Fv", ExecSingle<TForm_Reg_OP_Fv>()},
        {"TCont", ExecSingle<TCont>()},
        {"TForm_VarToAnal", ExecSingle<TForm_VarToAnal>()},
        {"TForm_Op_VA", ExecSingle<TForm_Op_VA>()},
        {"TForm_Sel_Transf", ExecSingle<TForm_Sel_Transf>()},
        {"TForm_Plan_Exp", ExecSingle<TForm_Plan_Exp>()},
        {"TForm_Dic", ExecSingle<TForm_Dic>()},
        {"TForm_DIC_Var", ExecSingle<TForm_DIC_Var>()},
        {"TForm_LAT", ExecSingle<TForm_LAT>()},
        {"TKern_form1", ExecSingle<TKern_form1>()},
        {"TKern_densit", ExecSingle<TKern_densit>()},
        {"TH_K_F", ExecSingle<TH_K_F>()},
        {"TDialogodeanal", ExecSingle<TDialogodeanal>()},
        {"TProcDesc", ExecSingle<TProcDesc>()},
        {"TPct_opt",
         [](TQuenda1& w, ScriptedPrompter&) { w.Context().Single<TProcDesc>().Pct_opt().exec(); }},
        {"TTestMu_Mu0",
         [](TQuenda1& w, ScriptedPrompter&) {
             w.Context().Single<TProcDesc>().TestMu_Mu0().exec();
         }},
        {"TDist_Freq",
         [](TQuenda1& w, ScriptedPrompter&) {
             w.Context().Single<TProcDesc>().Dist_Freq().exec();
         }},
        {"TEscolhaVar",
         [](TQuenda1& w, ScriptedPrompter&) {
             w.Context().Single<TProcDesc>().EscolhaVar().exec();
         }},
        {"TObsSel",
         [](TQuenda1& w, ScriptedPrompter&) { w.Context().Single<TProcDesc>().ObsSel().exec(); }},
        {"THistogramaPol",
         [](TQuenda1& w, ScriptedPrompter&) {
             w.Context().Single<TProcDesc>().HistogramaPol().exec();
         }},
        {"TForm_Est_Desc", ExecSingle<TForm_Est_Desc>()},
        {"TForm_est_Desc_graf", ExecSingle<TForm_est_Desc_graf>()},
        {"TSW01", ExecSingle<TSW01>()},
        {"TForm_Calc_Prb", ExecSingle<TForm_Calc_Prb>()},
        {"TForm_Dist_Bin", ExecSingle<TForm_Dist_Bin>()},
        {"TForm_Dist_Poi", ExecSingle<TForm_Dist_Poi>()},
        {"TForm_Calc_Prob4", ExecSingle<TForm_Calc_Prob4>()},
        {"TForm_Calc_t", ExecSingle<TForm_Calc_t>()},
        {"TForm_Calc_Qui", ExecSingle<TForm_Calc_Qui>()},
        {"TForm_Calc_F", ExecSingle<TForm_Calc_F>()},
        {"TForm_Est_Par1", ExecSingle<TForm_Est_Par1>()},
        {"TForm_est_par2", ExecSingle<TForm_est_par2>()},
        {"TForm_Est_Par4", ExecSingle<TForm_Est_Par4>()},
        {"TForm_Sel_VarClass", ExecSingle<TForm_Sel_VarClass>()},
        {"TForm_Est_Desc1", ExecSingle<TForm_Est_Desc1>()},
        {"TForm_Teste_Hipo1", ExecSingle<TForm_Teste_Hipo1>()},
        {"TForm_Teste_Hipo2", ExecSingle<TForm_Teste_Hipo2>()},
        {"TRL1", ExecSingle<TRL1>()},
        {"TRL3", ExecSingle<TRL3>()},
        {"TRL5", ExecSingle<TRL5>()},
        {"TMCPMain", ExecSingle<TMCPMain>()},
        {"TField_Del",
         [](TQuenda1& w, ScriptedPrompter&) {
             TField_Del dialog(*w.GraphForm().Table1(), &w);
             dialog.exec();
         }},
        {"TForm_nomes",
         [](TQuenda1& w, ScriptedPrompter&) {
             TForm_nomes dialog(w.GraphForm());
             dialog.exec();
         }},
        // The boxes of the desktop prompter.
        {"QtPrompter message",
         [](TQuenda1& w, ScriptedPrompter&) {
             QtPrompter(&w).Message("Mensagem", MessageKind::Information, Buttons::YesNoCancel, "");
         }},
        {"QtPrompter input box",
         [](TQuenda1& w, ScriptedPrompter&) { QtPrompter(&w).AskText("Título", "Valor:", "1"); }},
        {"QtPrompter file dialog",
         [](TQuenda1& w, ScriptedPrompter&) {
             FileRequest request;
             request.title = "Abrir arquivo";
             QtPrompter(&w).AskOpenFile(request);
         }},
    };
    return cases;
}

// Minimizes, restores and closes every modal window that shows, one after
// the other, until stopped.
class ModalDriver : public QObject {
public:
    ModalDriver() {
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
    }
    std::vector<QString> handled;
    // Windows narrower than their title (the title bar would cut it).
    std::vector<QString> narrowerThanTitle;

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (modal != current_) {
            current_ = modal;
            step_ = 0;
            handled.push_back(DescribeWidget(modal));
            const QFontMetrics metrics(QApplication::font());
            if (modal->width() < metrics.horizontalAdvance(modal->windowTitle()))
                narrowerThanTitle.push_back(DescribeWidget(modal));
        }
        switch (step_++) {
        case 0: {
            modal->showMinimized();
            // A window manager sends the minimized window a hide event while
            // the window stays visible; the offscreen platform does not.
            QHideEvent minimized;
            QCoreApplication::sendEvent(modal, &minimized);
            break;
        }
        case 1:
        case 2:
            break; // a few turns of the event loop while minimized
        case 3:
            modal->showNormal();
            break;
        case 4:
            modal->close();
            break;
        default:
            // A window that refuses the close box is left through Esc or,
            // failing that, rejected as its Cancel button would.
            if (step_ == 8) QTest::keyClick(modal, Qt::Key_Escape);
            if (step_ == 12) {
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            }
            // A dialog left only through its own "Ok" ends as "Ok" would.
            if (step_ == 16) {
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->done(QDialog::Accepted);
                else
                    modal->hide();
            }
            break;
        }
    }

    static QString DescribeWidget(const QWidget* w) {
        return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") +
               w->windowTitle() + QLatin1Char('"');
    }

    QTimer timer_;
    QPointer<QWidget> current_;
    int step_ = 0;
};

// Counts the mouse presses that reach the main window or one of its children.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget& root) : root_(root) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && o->isWidgetType() &&
            (o == &root_ || root_.isAncestorOf(static_cast<QWidget*>(o))))
            ++presses;
        return false;
    }

private:
    QWidget& root_;
};

} // namespace

class TestModalWindows : public QObject {
    Q_OBJECT

private slots:
    void minimizeRestoreCloseLeavesNothingBlocked_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].name) << static_cast<int>(i);
    }

    void minimizeRestoreCloseLeavesNothingBlocked() {
        QFETCH(int, index);
        const ModalCase& c = Cases()[static_cast<size_t>(index)];
        ScriptedPrompter prompter;
        // Every question is answered No: close without saving, stop there.
        prompter.defaultAnswer = Answer::No;
        TQuenda1 w(&prompter);
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.GraphForm().OpenTable(SampleTable(), QString());
        {
            ModalDriver driver;
            c.open(w, prompter);
            QVERIFY2(!driver.handled.empty(), "no modal window showed");
            for (const QString& narrow : driver.narrowerThanTitle)
                QFAIL(qPrintable(narrow + QStringLiteral(" is narrower than its title")));
        }
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        QVERIFY(w.isEnabled());

        // The main window takes input: a click through the window system
        // (which drops input for windows blocked by a modal one) reaches it.
        PressCounter counter(w);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                          QPoint(w.width() / 2, w.height() / 2));
        QCOMPARE(counter.presses, 1);
    }
};

QTEST_MAIN(TestModalWindows)
#include "tst_modal_windows.moc"
