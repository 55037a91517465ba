// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of "&Estatísticas descritivas", offscreen: the whole
// "Arquivo pronto" flow with every option (the report equals the library's
// for the same options), the numbering of its report windows, the method
// dialogs' resets, the typed-sample flow, and every button of the chart
// window. Modal dialogs are driven from timers that wait for them to open;
// messages and file choices come from a ScriptedPrompter.
#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/descriptive/descriptive_commands.h"
#include "app/descriptive/descriptive_dialogs.h"
#include "app/descriptive/histogram_window.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "data/table_file.h"
#include "descriptive/typed_sample.h"
#include "tests/common/modal_wait.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <functional>

using namespace quenda;

namespace {

// Decodes a UTF-8 literal into a QString. Expected titles such as "Relatórios em RTF1" and "Nível"
// contain accented letters, so literals go through fromUtf8 explicitly rather than the
// narrow-string conversion.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Runs `action` once the modal dialog of class T is the active one.
template <class T> void WhenModal(std::function<void(T*)> action) {
    // Each call is made before the click that opens its dialog, because that click does not return
    // while the dialog is modal. The action must therefore end by pressing the button that closes
    // the dialog, as every use below does.
    testing_util::WaitForModalOf<T>(std::move(action));
}

// Builds twelve records with one text field, "Bloco", and two numeric fields. The same table is
// written to the file the dialog opens and is also passed straight to RunDescriptive, so both
// paths see identical data.
DataTable FieldTable() {
    DataTable t({{"Bloco", FieldType::Text, 30},
                 {"Prod", FieldType::Numeric, 0},
                 {"Altura", FieldType::Numeric, 0}});
    const double prod[] = {2760, 3199, 3513, 3240, 2695, 3420, 3350, 3100, 2821, 3275, 3480, 2990};
    const double alt[] = {1.53, 1.49, 1.77, 1.75, 1.62, 1.58, 1.66, 1.71, 1.45, 1.60, 1.69, 1.52};
    for (int r = 0; r < 12; ++r) {
        t.AppendRecord();
        t.SetText(r, 0, r % 3 == 0 ? "I" : (r % 3 == 1 ? "II" : "III"));
        t.SetNumber(r, 1, prod[r]);
        t.SetNumber(r, 2, alt[r]);
    }
    return t;
}

} // namespace

class TestDescriptiveDialogs : public QObject {
    Q_OBJECT

private:
    // Shared by all test functions of this object. It holds ensaio.fdt and the chart's PDF, PNG
    // and SVG outputs, and is removed with the object.
    QTemporaryDir dir_;

    // Writes the table afresh on every call to the same path and returns that path, ready to be
    // queued as a FileChoice.
    QString SaveFieldTable() {
        const QString path = dir_.filePath(U("ensaio.fdt"));
        SaveTableFile(FieldTable(), path.toStdString());
        return path;
    }

private slots:
    // The report comes out in front and the histogram opens beside it,
    // non-modal: the analysis returns with both on screen.
    void histogramOpensBesideTheReportWithoutBlockingIt() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        TProcDesc& d = w.Context().Single<TProcDesc>();
        d.show();
        // The file choice is queued before AbrArq is clicked, which takes it as the answer to its
        // file prompt.
        prompter.files.push_back(FileChoice{SaveFieldTable().toStdString(), 0});
        d.AbrArq->click();
        // Items follow the field order, so item 1 is Prod.
        d.LstVarArq->item(1)->setSelected(true);
        // HistPolig needs a class rule, so it opens TDist_Freq the first time. Bt_finalizar
        // accepts the defaults.
        WhenModal<TDist_Freq>([](TDist_Freq* f) { f->Bt_finalizar->click(); });
        d.HistPolig->click();
        d.Analisar->click(); // returns: nothing waits modally
        // There is one report window for the one run, and one chart window opened by the histogram
        // option.
        QCOMPARE(d.Janelas().size(), size_t(1));
        QVERIFY(d.Janelas()[0]->isVisible());
        QCOMPARE(d.ChartWindows().size(), size_t(1));
        THistogramaPol* chart = d.ChartWindows()[0];
        QVERIFY(chart && chart->isVisible());
        QVERIFY(!chart->isModal());
        QVERIFY(QApplication::activeModalWidget() != chart);
        chart->close(); // deleted on close
        // Runs the event loop once so the deferred deletion of the closed chart takes place before
        // its entry is checked. The entry turns null while the list keeps its size.
        QTest::qWait(0);
        QVERIFY(d.ChartWindows()[0].isNull());
    }

    void arquivoProntoWithEveryOption() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        AppContext& ctx = w.Context();
        TProcDesc& d = ctx.Single<TProcDesc>();
        std::vector<HistogramData> charts;
        // Replaces the opening of chart windows with a collector, so the charts of a run can be
        // counted and inspected without any windows.
        d.SetChartShower([&](const HistogramData& c) { charts.push_back(c); });
        d.show();

        prompter.files.push_back(FileChoice{SaveFieldTable().toStdString(), 0});
        d.AbrArq->click();
        QCOMPARE(d.LstVarArq->count(), 3);
        // The selection sent to the dialog still includes the text field. The expected options
        // below list it as well, at o.variables = {0, 1, 2}, so both paths skip it in the same
        // way.
        d.LstVarArq->item(0)->setSelected(true); // a text field: skipped
        d.LstVarArq->item(1)->setSelected(true);
        d.LstVarArq->item(2)->setSelected(true);
        // Edit1 holds the number of decimals and EdAlpha the significance level. They correspond
        // to o.decimals = 6 and o.alpha = 0.01 below.
        d.Edit1->setText(U("6"));
        d.EdAlpha->setText(U("0.01"));

        // The expected options below pair Metodos[3] with PercentileMethod::WeightedN1p, and pair
        // de25 with the value 40.
        WhenModal<TPct_opt>([](TPct_opt* p) {
            p->Metodos[3]->click();
            p->de25->click();
            p->Bt_finalizar->click();
        });
        d.Percentis->click();
        WhenModal<TTestMu_Mu0>([](TTestMu_Mu0* m) {
            QCOMPARE(m->Bilateral->text(), QStringLiteral("H1: μ <> μ0"));
            m->Teste_t->setChecked(true);
            m->Teste_W->setChecked(true);
            m->Teste_Sinal->setChecked(true);
            m->MoEd->setText(U("3000"));
            // Together with the three checked tests and μ0 = 3000, this choice matches o.meanTest
            // = {3000, true, true, true, Alternative::Less}.
            m->unimenor->click();
            m->Bt_finalizar->click();
        });
        d.TesteMuHo->click();
        // The answer is queued before the dialog opens, because K_manual prompts the moment it is
        // clicked. The answer "3" becomes manualClasses 3, and each chart has three classes.
        prompter.texts.push_back(std::string("3"));
        WhenModal<TDist_Freq>([](TDist_Freq* f) {
            f->K_manual->click(); // asks k at once: 3
            // Asks for the normal curve. This is the third member of o.frequency, and it gives
            // each chart its normal-curve points.
            f->Normal->setChecked(true);
            f->Bt_finalizar->click();
        });
        d.DistFreq->click();
        d.HistPolig->click(); // the method was asked already: no dialog
        // No modal wait is registered here, so this click is expected to open no dialog.
        d.TesteNormal->click();
        WhenModal<TEscolhaVar>([](TEscolhaVar* e) {
            QCOMPARE(e->ByVar->count(), 3);
            // Index 0 picks Bloco as the grouping field, matching o.groupField = 0 with scope
            // ByVariable.
            e->ByVar->setCurrentIndex(0);
            e->Bt_finalizar->click();
        });
        d.ByVariavel->click();

        d.Analisar->click();
        QCOMPARE(d.Contador(), 1);
        QCOMPARE(d.Janelas().size(), size_t(1));
        TFormNotaRich* report = d.Janelas()[0];
        QCOMPARE(report->windowTitle(), U("Relatórios em RTF1"));
        QVERIFY(report->isVisible());
        // The run writes into the dialog's own report window and leaves the main window's report
        // empty.
        QVERIFY(w.FormNotaRich().Texto().isEmpty());

        DescriptiveOptions o;
        o.variables = {0, 1, 2};
        o.decimals = 6;
        o.alpha = 0.01L;
        o.histogram = o.normality = o.percentiles = o.meanTests = o.frequencyTable = true;
        o.percentile = {PercentileMethod::WeightedN1p, 40};
        o.meanTest = {3000, true, true, true, Alternative::Less};
        o.frequency = {ClassRule::Manual, 3, true};
        o.scope = SampleScope::ByVariable;
        o.groupField = 0;
        // The expected rendering uses the context's decimal separator, as the dialog's run does.
        o.decimalSeparator = ctx.DecimalSeparator();
        // The expected result runs with a separate prompter. Anything it says therefore stays out
        // of the dialog's prompter, whose message list must be empty at the end.
        ScriptedPrompter quiet;
        const DescriptiveResult expected = RunDescriptive(FieldTable(), o, quiet);
        QCOMPARE(report->TextoUtf8(), RenderDescriptive(expected));
        // One chart per sample: two variables by three levels.
        QCOMPARE(charts.size(), size_t(6));
        QCOMPARE(QString::fromStdString(charts[0].title), U("Prod - Nível: I"));
        QCOMPARE(charts[0].classes, 3);
        // The 204 points match the normal-curve count checked in chartWindowButtons.
        QCOMPARE(charts[0].normal.size(), size_t(204));

        // A second run opens window 2; showing the dialog again goes on
        // with the main window's one count of report windows.
        d.Analisar->click();
        // Contador counts runs since the dialog was last shown, while titles take the main
        // window's running count. Trace: run 1 gives RTF1, run 2 gives RTF2, re-showing sets
        // Contador to 0, and the next run gives RTF3 with w.Count() at 3.
        QCOMPARE(d.Janelas().back()->windowTitle(), U("Relatórios em RTF2"));
        d.hide();
        d.show();
        QCOMPARE(d.Contador(), 0);
        d.Analisar->click();
        QCOMPARE(d.Janelas().back()->windowTitle(), U("Relatórios em RTF3"));
        QCOMPARE(w.Count(), 3);
        QVERIFY(prompter.Messages().empty());
    }

    void analisarWithoutATableGivesAnEmptyWindow() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        // A dialog of its own, built directly rather than through Single, with no file opened.
        // Analisar still opens one report window, and its text is empty.
        TProcDesc d(w.Context(), &w);
        d.show();
        d.Analisar->click();
        QCOMPARE(d.Janelas().size(), size_t(1));
        QVERIFY(d.Janelas()[0]->Texto().isEmpty());
    }

    void selectedObservationsFollowTheRangeRules() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        TProcDesc d(w.Context(), &w);
        d.show();
        prompter.files.push_back(FileChoice{SaveFieldTable().toStdString(), 0});
        d.AbrArq->click();
        d.LstVarArq->item(1)->setSelected(true);
        WhenModal<TObsSel>([](TObsSel* s) {
            QCOMPARE(s->ObsI->text(), U("1"));
            QCOMPARE(s->ObsF->text(), U("12"));
            s->ObsI->setText(U("9"));
            // A reversed range of 9 to 4 falls back to the whole table, 1 to 12, as the two
            // comparisons after the click show.
            s->ObsF->setText(U("4")); // reversed: the whole table
            s->Bt_finalizar->click();
        });
        d.ObsSelecionadas->click();
        QCOMPARE(d.Options().firstObservation, 1.0L);
        QCOMPARE(d.Options().lastObservation, 12.0L);
        WhenModal<TObsSel>([](TObsSel* s) {
            s->ObsI->setText(U("3"));
            s->ObsF->setText(U("5"));
            s->Bt_finalizar->click();
        });
        // The range 3 to 5 covers records 3, 4 and 5, so the report's n line reads 3. That line is
        // padded with 58 spaces and ends in CRLF.
        d.ObsSelecionadas->click();
        d.Analisar->click();
        QVERIFY(d.Janelas()[0]->TextoUtf8().find("n:" + std::string(58, ' ') + "3\r\n") !=
                std::string::npos);
    }

    void decimalsAndAlphaFallBack() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        TProcDesc d(w.Context(), &w);
        // Out-of-range entries fall back when Options() reads the edits: 25 decimals gives 12, and
        // alpha 0.7 gives 0.05. The dialog need not be shown for this.
        d.Edit1->setText(U("25"));
        d.EdAlpha->setText(U("0.7"));
        QCOMPARE(d.Options().decimals, 12);
        QCOMPARE(d.Options().alpha, 0.05L);
        // isVisibleTo checks whether the widget would show with the dialog shown. EstMedBoot stays
        // hidden either way.
        QVERIFY(!d.EstMedBoot->isVisibleTo(&d));
    }

    void frequencyMethodDialog() {
        ScriptedPrompter prompter;
        // Every K_manual click takes one queued text from the prompter as the number of classes.
        TDist_Freq f(prompter);
        f.show();
        prompter.texts.push_back(std::string("abc"));
        f.K_manual->click();
        // Both "abc" and "1" are rejected, and the choice returns to MEMP. Only "7" keeps K_manual
        // checked and sets manualClasses to 7.
        QVERIFY(f.MEMP->isChecked()); // not a number: the empirical rule again
        prompter.texts.push_back(std::string("1"));
        f.K_manual->click();
        QVERIFY(f.MEMP->isChecked());
        prompter.texts.push_back(std::string("7"));
        f.K_manual->click();
        QVERIFY(f.K_manual->isChecked());
        QCOMPARE(f.Options().rule, ClassRule::Manual);
        QCOMPARE(f.Options().manualClasses, 7.0L);
        // Showing the dialog again checks the empirical rule.
        f.hide();
        f.show();
        QVERIFY(f.MEMP->isChecked());
        // One prompt is logged per K_manual click, and all three carry the same question text.
        QCOMPARE(prompter.log.size(), size_t(3));
        QCOMPARE(QString::fromStdString(prompter.log[0].text),
                 U("Número de classes: k : número de classes"));
    }

    void typingDialog() {
        ScriptedPrompter prompter;
        // Bt_acrescentar and the Return key both add the edit's text. After an accepted value the
        // edit is cleared, the new row becomes current and Label_n shows the count.
        TForm_Est_Desc t(prompter);
        t.show();
        QTest::keyClicks(t.Edit_elmtos, U("12.5"));
        t.Bt_acrescentar->click();
        QTest::keyClicks(t.Edit_elmtos, U("7"));
        QTest::keyClick(t.Edit_elmtos, Qt::Key_Return);
        QCOMPARE(t.Label_n->text(), U("2"));
        QCOMPARE(t.ListBox_Amost->currentRow(), 1);
        QVERIFY(t.Edit_elmtos->text().isEmpty());
        // "1,2,3" is rejected by both paths, each with its own message, and the count stays at 2.
        QTest::keyClicks(t.Edit_elmtos, U("1,2,3"));
        t.Bt_acrescentar->click();
        QTest::keyClick(t.Edit_elmtos, Qt::Key_Return);
        QCOMPARE(prompter.Messages(),
                 (std::vector<std::string>{kTypedValueInvalid, kTypedValueInvalidEnter}));
        QCOMPARE(t.Label_n->text(), U("2"));
        t.Edit_elmtos->clear();
        QTest::keyClicks(t.Edit_elmtos, U(" 3 "));
        t.Bt_acrescentar->click();
        // The value is accepted yet stored with its spaces, and Valores() returns it the same way.
        QCOMPARE(t.ListBox_Amost->item(2)->text(), U(" 3 ")); // kept as typed
        // Bt_remover removes the current row. Row 1 is "7", which leaves "12.5" and " 3 ".
        t.ListBox_Amost->setCurrentRow(1);
        t.Bt_remover->click();
        QCOMPARE(t.Label_n->text(), U("2"));
        QCOMPARE(t.Valores(), (std::vector<std::string>{"12.5", " 3 "}));
        t.ListBox_Amost->clearSelection();
        t.ListBox_Amost->setCurrentRow(-1);
        // With no current row, the remove button changes nothing.
        t.Bt_remover->click(); // nothing selected: nothing removed
        QCOMPARE(t.ListBox_Amost->count(), 2);
        t.Limpa();
        QCOMPARE(t.ListBox_Amost->count(), 0);
        QCOMPARE(t.Label_n->text(), U("0"));
    }

    void typedSampleCommand() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        AppContext& ctx = w.Context();
        // Left over from an earlier run: the command empties the list.
        ctx.Single<TForm_Est_Desc>().ListBox_Amost->addItem(U("99"));
        bool chartShown = false;
        // The waits are nested because each click blocks until its dialog closes. Each next wait
        // is registered inside the previous action, before the click that opens the next dialog.
        // Bt_ok opens the typing dialog, whose Bt_finalizar opens the chart.
        WhenModal<TDialogodeanal>([&](TDialogodeanal* c) {
            // Reading from a file is the default choice, so the test switches to typed values.
            QVERIFY(c->Rd_arquivo->isChecked());
            c->Rd_digitar->click();
            WhenModal<TForm_Est_Desc>([&](TForm_Est_Desc* t) {
                QCOMPARE(t->ListBox_Amost->count(), 0);
                for (const char* v :
                     {"12.5", "14", "9.5", "11", "16", "13", "10.5", "12", "15.25", "-3"}) {
                    QTest::keyClicks(t->Edit_elmtos, U(v));
                    QTest::keyClick(t->Edit_elmtos, Qt::Key_Return);
                }
                WhenModal<TForm_est_Desc_graf>([&](TForm_est_Desc_graf* g) {
                    chartShown = true;
                    QCOMPARE(g->windowTitle(), U("Estatística descritiva"));
                    QCOMPARE(g->Bt_copiar->text(), U("Copy To Clipboard"));
                    QCOMPARE(g->Ck_marcas->text(), U("Frequências"));
                    QCOMPARE(g->Poligono()->name(), U("Polígono de Frequências"));
                    // With five points and k + 2 = 5, this sample has k = 3 classes.
                    QCOMPARE(g->Poligono()->count(), 5); // k + 2
                    QCOMPARE(g->Poligono()->at(3).y(), 6.0);
                    g->Bt_sair->click();
                });
                t->Bt_finalizar->click();
            });
            c->Bt_ok->click();
        });
        // Returns only after the whole chain of modal dialogs has been closed.
        RunEstatisticasDescritivasCommand(ctx);
        QVERIFY(chartShown);
        TFormNotaRich* report = w.FormRelAnalise();
        QVERIFY(report && report->isVisible());
        // The expected report comes from the same ten strings passed straight to the library. It
        // is compared with the main window's analysis report.
        const auto r = AnalyzeTypedSample(
            {"12.5", "14", "9.5", "11", "16", "13", "10.5", "12", "15.25", "-3"}, prompter);
        QCOMPARE(report->TextoUtf8(), RenderTypedSample(*r));
    }

    void typedSampleWithNothingTyped() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        // An empty sample produces exactly one message, kTypedSampleEmpty.
        AnalisaAmostraDigitada(w.Context(), {});
        QCOMPARE(prompter.Messages(), (std::vector<std::string>{kTypedSampleEmpty}));
    }

    void chartWindowButtons() {
        ScriptedPrompter prompter;
        THistogramaPol g(prompter);
        std::vector<QString> colorTitles;
        // Replaces the colour, font and print dialogs. Colours come back dark green and fonts come
        // back at 20 points, and printing writes a PDF into dir_.
        g.SetDialogs({[&](const QColor&, const QString& title) -> std::optional<QColor> {
                          colorTitles.push_back(title);
                          return QColor(Qt::darkGreen);
                      },
                      [](const QFont& f) -> std::optional<QFont> {
                          QFont bigger = f;
                          bigger.setPointSize(20);
                          return bigger;
                      },
                      [&](QPrinter& printer) {
                          printer.setOutputFormat(QPrinter::PdfFormat);
                          printer.setOutputFileName(dir_.filePath(U("grafico.pdf")));
                          return true;
                      }});
        // Eight ones and a single 100, split into three manual classes.
        std::vector<long double> x(8, 1);
        x.push_back(100);
        FrequencyOptions fo;
        fo.rule = ClassRule::Manual;
        fo.manualClasses = 3;
        const BasicStats b = ComputeBasicStats(x);
        const FrequencyTable t = ComputeFrequencies(x, b, fo);
        // The false argument leaves out the normal curve. UD_ls starts at 12.
        g.Prepare(HistogramOf(t, "Y - Nível: ", false, b.mean, b.sd));
        g.resize(900, 600);
        g.show();
        QCOMPARE(g.Chart()->title(), U("Y - Nível: "));
        QCOMPARE(g.UD_ls->value(), 12);
        QVERIFY(g.Histograma() && g.Poligono());
        QCOMPARE(g.Poligono()->count(), 5);
        QVERIFY(!g.Normal()->isVisible()); // no normal curve asked for

        // Bt_polig shows only the polygon. An accessor returns null while its series is off the
        // chart.
        g.Bt_polig->click();
        QVERIFY(!g.Histograma());
        QVERIFY(g.Poligono());
        // Without the bars the value marks go on the polygon, showing the
        // frequency only (not the "x, y" pair).
        g.Ck_marcas->setChecked(true);
        QVERIFY(g.Poligono()->pointLabelsVisible());
        // In the QtCharts label format, @yPoint prints the point's y value alone.
        QCOMPARE(g.Poligono()->pointLabelsFormat(), U("@yPoint"));
        g.Ck_marcas->setChecked(false);
        g.Bt_hist->click();
        QVERIFY(g.Histograma());
        QVERIFY(!g.Poligono());
        g.Bt_ambos->click();
        QVERIFY(g.Histograma() && g.Poligono());

        // The position starts at 1 and cycles 2, 3, 4 and back to 1. Position 1 puts the legend at
        // the top.
        for (int expected : {2, 3, 4, 1}) {
            g.Bt_pos_legenda->click();
            QCOMPARE(g.LegendPosition(), expected);
        }
        QCOMPARE(g.Chart()->legend()->alignment(), Qt::AlignTop);
        // The legend is toggled from whatever state it starts in.
        const bool legend = g.Chart()->legend()->isVisible();
        g.Bt_legenda->click();
        QCOMPARE(g.Chart()->legend()->isVisible(), !legend);

        // One title edit feeds three buttons: the chart title, the x-axis title and the left
        // title.
        g.Ed_tit->setText(U("Produção"));
        g.Bt_titulo->click();
        QCOMPARE(g.Chart()->title(), U("Produção"));
        g.Ed_tit->setText(U("kg/ha"));
        g.Bt_tit_x->click();
        QCOMPARE(g.AxisX()->titleText(), U("kg/ha"));
        g.Ed_tit->setText(U("%"));
        g.Bt_tit_y->click();
        QCOMPARE(g.LeftTitleText(), U("%"));

        // Each click adds 90 degrees, so starting at 90 the angle goes 180, 270, 0 and back to 90.
        for (int angle : {180, 270, 0, 90}) {
            g.Bt_rot_y->click();
            QCOMPARE(g.LeftTitleAngle(), angle);
        }
        // Each click adds 45 degrees from 0: i = 1 gives 45, i = 4 gives 180 and i = 8 gives 0.
        for (int i = 1; i <= 8; ++i) {
            g.Bt_rot_x->click();
            QCOMPARE(g.BottomLabelAngle(), (45 * i) % 360);
        }
        g.Bt_alterna_y->click();
        QVERIFY(!g.AxisY()->isVisible());
        g.Bt_alterna_y->click();
        QVERIFY(g.AxisY()->isVisible());

        g.Bt_cor_hist->click();
        QCOMPARE(g.Histograma()->color(), QColor(Qt::darkGreen));
        g.Bt_cor_polig->click();
        QCOMPARE(g.Poligono()->pen().color(), QColor(Qt::darkGreen));
        g.Bt_cor_fundo->click();
        QCOMPARE(g.Chart()->backgroundBrush().color(), QColor(Qt::darkGreen));
        // Turning the gradient on asks for a start colour and an end colour, telling the user each
        // step through the prompter. A second click turns it off.
        g.Bt_gradiente->click();
        QVERIFY(g.GradientOn());
        QCOMPARE(prompter.Messages(),
                 (std::vector<std::string>{"Escolha a cor inicial do gradiente",
                                           "Escolha a cor final do gradiente"}));
        g.Bt_gradiente->click();
        QVERIFY(!g.GradientOn());

        g.Bt_fonte_titulo->click();
        QCOMPARE(g.Chart()->titleFont().pointSize(), 20);
        g.Bt_fonte_x->click();
        QCOMPARE(g.AxisX()->labelsFont().pointSize(), 20);
        // Setting the spin box overrides the 20-point x-label font with its own size.
        g.UD_ls->setValue(9);
        QCOMPARE(g.AxisX()->labelsFont().pointSize(), 9);

        g.Ck_marcas->setChecked(true);
        // Printing goes through the replaced dialog, so the PDF must exist and be non-empty
        // afterwards.
        g.Bt_imprimir->click();
        QVERIFY(QFile(dir_.filePath(U("grafico.pdf"))).size() > 0);

        g.Bt_copiar->click();
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());

        const QString png = dir_.filePath(U("grafico.png"));
        // Answering Yes saves a PNG, checked by the PNG file signature. Answering No saves an SVG,
        // appending ".svg" to the name "grafico".
        prompter.answers.push_back(Answer::Yes);
        prompter.files.push_back(FileChoice{png.toStdString(), 0});
        g.Bt_salvar->click();
        QFile pngFile(png);
        QVERIFY(pngFile.open(QIODevice::ReadOnly));
        QVERIFY(pngFile.read(8).startsWith("\x89PNG"));
        const QString svg = dir_.filePath(U("grafico"));
        prompter.answers.push_back(Answer::No);
        prompter.files.push_back(FileChoice{svg.toStdString(), 0});
        g.Bt_salvar->click();
        QFile svgFile(svg + U(".svg"));
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        QVERIFY(svgFile.readAll().contains("<svg"));
        // A folder that does not exist: a message, nothing written.
        prompter.answers.push_back(Answer::Yes);
        prompter.files.push_back(FileChoice{dir_.filePath(U("nada/x.png")).toStdString(), 0});
        g.Bt_salvar->click();
        QVERIFY(prompter.Messages().back().rfind("Erro ao salvar: ", 0) == 0);

        // With the normal curve: 204 points on the chart.
        g.Prepare(HistogramOf(t, "Y", true, b.mean, b.sd));
        QVERIFY(g.Normal()->isVisible());
        QCOMPARE(g.Normal()->count(), 204);
        // Showing another series rebuilds the chart; the curve keeps its colour.
        const QColor normalColour = g.Normal()->pen().color();
        // Showing another series rebuilds the chart, and the check confirms the curve's pen colour
        // survives the rebuild.
        g.Bt_polig->click();
        QCOMPARE(g.Normal()->pen().color(), normalColour);
        // Bt_sair hides the window.
        g.Bt_sair->click();
        QVERIFY(!g.isVisible());
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDescriptiveDialogs)
#include "tst_descriptive_dialogs.moc"
