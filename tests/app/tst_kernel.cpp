// SPDX-License-Identifier: GPL-3.0-or-later
//
// The kernel density estimator's windows, offscreen: the whole flow from
// "Abrir arquivo" to the report in the `relat` editor (byte for byte the
// report of quenda-cli for the same choices), the refusals of the first
// window, and every control of the chart window. Modal dialogs are driven
// from timers that wait for them to open; messages and files come from a
// ScriptedPrompter.
#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/kernel/kernel_commands.h"
#include "app/kernel/kernel_windows.h"
#include "app/report/relat_window.h"
#include "app/shell/main_window.h"
#include "data/table_file.h"
#include "tests/common/modal_wait.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QValueAxis>

#include <functional>

using namespace quenda;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

template <class T> void WhenModal(std::function<void(T*)> action) {
    testing_util::WaitForModalOf<T>(std::move(action));
}

// Faithful eruptions (first 20 of R's faithful$eruptions), a text field and
// a field with an empty cell.
DataTable Fixture() {
    DataTable t({{"eruptions", FieldType::Numeric, 0},
                 {"nome", FieldType::Text, 10},
                 {"espera", FieldType::Numeric, 0}});
    const double x[] = {3.6,   1.8,   3.333, 2.283, 4.533, 2.883, 4.7,  3.6, 1.95, 4.35,
                        1.833, 3.917, 4.2,   1.75,  4.7,   2.167, 1.75, 4.8, 1.6,  4.25};
    const double w[] = {79, 54, 74, 62, 85, 55, 88, 85, 51, 85,
                        54, 84, 78, 47, 83, 52, 62, 84, 52, 79};
    for (int r = 0; r < 20; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, x[r]);
        t.SetText(r, 1, "a");
        if (r != 5) t.SetNumber(r, 2, w[r]);
    }
    return t;
}

} // namespace

class TestKernel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString SaveFixture() {
        const QString path = dir_.filePath(U("geiser.fdt"));
        SaveTableFile(Fixture(), path.toStdString());
        return path;
    }

    // The chart window prepared with an estimate of the fixture's first field.
    struct Chart {
        ScriptedPrompter prompter;
        TQuenda1 w{&prompter};
        KernelSession session;
        TKern_densit* d = nullptr;
        std::vector<QFont> fontsAsked;
        Chart(const QString& file) {
            AppContext& ctx = w.Context();
            prompter.files.push_back(FileChoice{file.toStdString(), 0});
            ctx.Single<TKern_form1>().AbrirArquivo();
            d = &ctx.Single<TKern_densit>();
            ChartDialogs dialogs;
            dialogs.color = [](const QColor&, const QString& title) -> std::optional<QColor> {
                return title.contains(U("final")) ? QColor(Qt::blue) : QColor(Qt::yellow);
            };
            dialogs.font = [this](const QFont& initial) -> std::optional<QFont> {
                fontsAsked.push_back(initial);
                QFont f(U("Serif"), 19);
                return f;
            };
            d->SetDialogs(dialogs);
            ScriptedPrompter p;
            session.values = {3.6L, 1.8L, 3.333L, 2.283L, 4.533L};
            session.result = RunKernelDensity(session.values, session.Options(), p);
            d->Prepare(session);
        }
    };

private slots:
    void wholeFlowMatchesTheCommandLine() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        AppContext& ctx = w.Context();
        const QString file = SaveFixture();
        prompter.files.push_back(FileChoice{file.toStdString(), 0});
        TKern_form1& f = ctx.Single<TKern_form1>();
        f.show();
        f.Bt_abrir->click();
        QCOMPARE(f.VarArq->count(), 3);
        QCOMPARE(f.Label3->text(), U("Numérica"));
        f.VarArq->setCurrentRow(1);
        QCOMPARE(f.Label3->text(), U("String"));
        QCOMPARE(ctx.Single<TKern_densit>().Variaveis->currentRow(), 1); // the lists move together
        f.VarArq->setCurrentRow(2); // "espera": one empty cell, left out

        int pointsShown = 0;
        QString hShown;
        WhenModal<TH_K_F>([&](TH_K_F* h) {
            QCOMPARE(h->RdH[0]->text(), U("h1=S*(24*sqrt(Pi)/n)^(1/3)"));
            h->RdKernel[2]->click(); // Epanechnikov
            h->RdH[3]->click();      // h4
            WhenModal<TKern_densit>([&](TKern_densit* d) {
                pointsShown = static_cast<int>(d->Chart().series->count());
                hShown = d->hesc->text();
                d->Bt_finalizar->click();
            });
            h->Bt_Ok->click();
        });
        prompter.answers = {Answer::Yes}; // the report question
        f.Bt_analisar->click();
        QCOMPARE(pointsShown, 200); // m after opening a file
        // R: x <- espera[-6]; 0.79 * diff(quantile(x, c(.25, .75), type = 2)) * 19^(-1/5)
        //    = 0.79 * (84 - 54) * 19^(-0.2) = 13.152176422032
        QCOMPARE(hShown, U("13.152176422032"));
        QCOMPARE(
            prompter.Messages().back(),
            std::string(
                "Deseja obter o relatório com os dados originais e as estimativas de Kernel?"));
        Trelat& relat = ctx.Relat();
        QVERIFY(relat.isVisible());
        QVERIFY(relat.Editor()->document()->isModified());

        // The same choices through quenda-cli, byte for byte.
        const QString json = dir_.filePath(U("k.json"));
        QFile j(json);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(R"({"analysis": "kernel", "data": "geiser.fdt", "variables": ["espera"],
                    "kernel": "epanechnikov", "bandwidth": "h4", "points": 200, "report": true})");
        j.close();
        QProcess cli;
        cli.start(U(QUENDA_CLI_PATH), {U("run"), json, U("--decimal-separator"),
                                       QString(QLatin1Char(ctx.DecimalSeparator()))});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QString fromCli = QString::fromUtf8(cli.readAllStandardOutput());
        QVERIFY(fromCli.startsWith(U("   Kernel estimator  \r\nKernel Epanechnikov, h = 13")));
        fromCli.replace(U("\r\n"), U("\n"));
        QCOMPARE(relat.Editor()->toPlainText(), fromCli);

        // A second run asks about the unsaved report first; Cancel stops
        // before any dialog and keeps the text.
        prompter.answers = {Answer::Cancel};
        const size_t asked = prompter.Messages().size();
        f.Bt_analisar->click();
        QCOMPARE(prompter.Messages().size(), asked + 1);
        QVERIFY(prompter.Messages().back().starts_with("Save changes to"));
        QCOMPARE(relat.Editor()->toPlainText(), fromCli);
        f.Bt_finalizar->click();
        QVERIFY(f.Session().values.empty());
    }

    void firstWindowRefusals() {
        ScriptedPrompter prompter;
        TQuenda1 w(&prompter);
        AppContext& ctx = w.Context();
        TKern_form1& f = ctx.Single<TKern_form1>();
        // No table.
        f.Analisar();
        QCOMPARE(prompter.Messages().back(), std::string(kKernelNoTable));
        // A text field stops before the kernel dialog (the timer-free run
        // would block on it).
        prompter.files.push_back(FileChoice{SaveFixture().toStdString(), 0});
        f.AbrirArquivo();
        f.VarArq->setCurrentRow(1);
        f.Analisar();
        QCOMPARE(prompter.Messages().back(), std::string(kKernelTextVariable));
        QVERIFY(f.Session().values.empty());
        // Opening another file with unsaved edits in the table asks first;
        // Cancel keeps the table and its fields.
        ctx.GraphForm().SetModified(true);
        prompter.answers = {Answer::Cancel};
        f.AbrirArquivo();
        QVERIFY(ctx.GraphForm().Active());
        QVERIFY(prompter.Messages().back().find("salvar") != std::string::npos);
        QCOMPARE(f.VarArq->count(), 3);
    }

    void chartControls() {
        Chart c(SaveFixture());
        TKern_densit& d = *c.d;
        ScriptedPrompter& p = c.prompter;
        QCOMPARE(d.Chart().series->count(), 200);
        const QPointF first = d.Chart().series->at(0);

        // "h:": 0 or a negative h is refused and changes nothing.
        for (const char* bad : {"0", "-1", "abc"}) {
            d.hesc->setText(U(bad));
            d.Bt_h->click();
            QCOMPARE(p.Messages().back(), std::string(kKernelBadH));
            QCOMPARE(d.Chart().series->at(0), first);
        }
        d.hesc->setText(U("0,5")); // the user's separator
        d.Bt_h->click();
        QCOMPARE(c.session.rule, BandwidthRule::Typed);
        QCOMPARE(d.Chart().series->at(0).x(), 1.8 - 1.0); // x(1) - 2h

        // "Numero pontos:"
        d.n_pont->setText(U("10"));
        d.Bt_pontos->click();
        QCOMPARE(d.n_pont->text(), U("250"));
        QCOMPARE(p.Messages().back(), std::string(kKernelTooFewPoints));
        d.n_pont->setText(U("100001"));
        d.Bt_pontos->click();
        QCOMPARE(p.Messages().back(), std::string(kKernelTooManyPoints));
        QCOMPARE(d.Chart().series->count(), 200);
        d.n_pont->setText(U("50"));
        d.hesc->setText(U("0.25"));
        p.answers = {Answer::Yes}; // h from the edit box
        d.Bt_pontos->click();
        QCOMPARE(d.Chart().series->count(), 50);
        QCOMPARE(d.Chart().series->at(0).x(), 1.8 - 0.5);
        d.n_pont->setText(U("60"));
        p.answers = {Answer::No}; // choose a rule
        WhenModal<TH_K_F>([](TH_K_F* h) {
            h->RdKernel[0]->click();
            h->RdH[2]->click();
            h->Bt_Ok->click();
        });
        d.Bt_pontos->click();
        QCOMPARE(d.Chart().series->count(), 60);
        QCOMPARE(c.session.kernel, KernelKind::Uniform);
        QCOMPARE(c.session.rule, BandwidthRule::H3);

        // "Escolha de h e do Kernel"
        WhenModal<TH_K_F>([](TH_K_F* h) {
            h->RdKernel[3]->click();
            h->Bt_Ok->click();
        });
        d.Bt_escolha->click();
        QCOMPARE(c.session.kernel, KernelKind::Quartic);

        // "Clique aqui após escolher a variável": a text field is refused,
        // a numeric one is loaded (19 values; the empty cell left out).
        d.Variaveis->setCurrentRow(1);
        d.Bt_variavel->click();
        QCOMPARE(p.Messages().back(), std::string(kKernelTextVariable));
        QCOMPARE(c.session.values.size(), size_t(5));
        d.Variaveis->setCurrentRow(2);
        QCOMPARE(c.w.Context().Single<TKern_form1>().VarArq->currentRow(), 2);
        WhenModal<TH_K_F>([](TH_K_F* h) { h->Bt_Ok->click(); });
        d.Bt_variavel->click();
        QCOMPARE(c.session.values.size(), size_t(19));
        QCOMPARE(c.session.result->stats.n, 19);

        // "Incremento em y": a tenth of the step.
        const double step = d.Chart().YStep();
        d.Bt_incremento->click();
        QCOMPARE(d.Chart().YStep(), step / 10);
        // Finer than a thousand ticks: back to the axis' own six ticks.
        d.Bt_incremento->click();
        d.Bt_incremento->click();
        QCOMPARE(d.Chart().axisY->tickType(), QValueAxis::TicksFixed);
        QCOMPARE(d.Chart().YStep(), step);

        // "Rotacionar X": 45 degrees a press, back to 0 at 360.
        for (int i = 1; i <= 8; ++i) {
            d.Bt_rot_x->click();
            QCOMPARE(d.BottomLabelAngle(), i == 8 ? 0 : 45 * i);
        }
        QCOMPARE(d.Chart().axisX->labelsAngle(), 0);

        // Titles from Ed_tit.
        d.Ed_tit->setText(U("Duração (min)"));
        d.Bt_tit_x->click();
        d.Ed_tit->setText(U("Densidade"));
        d.Bt_tit_y->click();
        d.Ed_tit->setText(U("Erupções"));
        d.Bt_titulo->click();
        QCOMPARE(d.Chart().axisX->titleText(), U("Duração (min)"));
        QCOMPARE(d.Chart().axisY->titleText(), U("Densidade"));
        QCOMPARE(d.Chart().chart->title(), U("Erupções"));

        // Fonts; the title buttons first copy the title into Ed_tit.
        d.Bt_fonte_x->click();
        QCOMPARE(d.Chart().axisX->labelsFont().pointSize(), 19);
        d.Bt_fonte_y->click();
        QCOMPARE(d.Chart().axisY->labelsFont().pointSize(), 19);
        d.Bt_fonte_tit_x->click();
        QCOMPARE(d.Ed_tit->text(), U("Duração (min)"));
        QCOMPARE(d.Chart().axisX->titleFont().pointSize(), 19);
        d.Bt_fonte_tit_y->click();
        QCOMPARE(d.Ed_tit->text(), U("Densidade"));
        QCOMPARE(d.Chart().axisY->titleFont().pointSize(), 19);
        QCOMPARE(c.fontsAsked.size(), size_t(4));

        // Gradient (two messages, two colours), then a plain background.
        const size_t before = p.Messages().size();
        d.Bt_gradiente->click();
        QCOMPARE(p.Messages().size(), before + 2);
        QCOMPARE(p.Messages()[before], std::string("Escolha a cor inicial do gradiente"));
        QCOMPARE(p.Messages()[before + 1], std::string("Escolha a cor final do gradiente"));
        const QGradient* g = d.Chart().chart->backgroundBrush().gradient();
        QVERIFY(g);
        QCOMPARE(g->stops().front().second, QColor(Qt::yellow));
        QCOMPARE(g->stops().back().second, QColor(Qt::blue));
        d.Bt_cor_fundo->click();
        QVERIFY(!d.Chart().chart->backgroundBrush().gradient());
        QCOMPARE(d.Chart().chart->backgroundBrush().color(), QColor(Qt::yellow));

        // 3-D and legend toggle; the label size.
        d.Bt_3d->click();
        QVERIFY(d.Chart().ThreeD());
        QCOMPARE(d.Chart().depth->count(), d.Chart().series->count());
        d.Bt_3d->click();
        QVERIFY(!d.Chart().ThreeD());
        const bool legend = d.Chart().chart->legend()->isVisible();
        d.Bt_legenda->click();
        QCOMPARE(d.Chart().chart->legend()->isVisible(), !legend);
        d.UD_ls->setValue(30);
        QCOMPARE(d.Chart().axisX->labelsFont().pointSize(), 30);

        // Clipboard and "Salvar como" (Yes: PNG, No: SVG).
        d.resize(800, 600);
        d.Bt_copiar->click();
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());
        p.answers = {Answer::Yes};
        p.files.push_back(FileChoice{dir_.filePath(U("curva")).toStdString(), 0});
        d.Bt_salvar->click();
        QImage png(dir_.filePath(U("curva.png")));
        QVERIFY(!png.isNull());
        p.answers = {Answer::No};
        p.files.push_back(FileChoice{dir_.filePath(U("curva.svg")).toStdString(), 0});
        d.Bt_salvar->click();
        QFile svg(dir_.filePath(U("curva.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<title>Erupções</title>"));
        QCOMPARE(p.log.back().kind, std::string("save"));

        // "Finalizar" clears the series.
        d.show();
        d.Bt_finalizar->click();
        QCOMPARE(d.Chart().series->count(), 0);
    }
};

QTEST_MAIN(TestKernel)
#include "tst_kernel.moc"
