// SPDX-License-Identifier: GPL-3.0-or-later
//
// The charts of the results, offscreen: the "Gráficos" action of the
// analysis-of-variance report, the chart window (list, editable titles,
// font sizes, saving), and every kind of chart rendered to SVG with its
// texts (the groups of the test, the axis titles) in it.
#include "anova/anova_run.h"
#include "app/anova/anova_commands.h"
#include "app/anova/anova_dialogs.h"
#include "app/charts/result_charts_window.h"
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "chart/result_chart_view.h"
#include "charts_model/result_charts.h"
#include "data/data_table.h"

#include "tests/common/anova_dialog_chain.h"
#include "tests/common/modal_script.h"

#include <QAbstractAxis>
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace quenda;
using testing_util::ModalScript;

namespace {

// A 2 x 3 factorial in blocks with a numeric factor, for every kind of chart.
DataTable Factorial() {
    // The four numeric columns are the block, the two factors and the response, in that column
    // order.
    DataTable t({{"B", FieldType::Numeric, 0},
                 {"A", FieldType::Numeric, 0},
                 {"N", FieldType::Numeric, 0},
                 {"Y", FieldType::Numeric, 0}});
    const double y[] = {31.2, 35.8, 38.1, 28.4, 36.9, 44.2, 30.5, 34.1, 39.6,
                        27.9, 38.2, 42.8, 33.0, 36.4, 37.2, 29.6, 35.7, 45.9};
    // For 18 rows, B = r/6 + 1 gives three blocks of six rows, A = (r/3)%2 + 1 switches every
    // three rows, and N = 50*(r%3) cycles through 0, 50 and 100. For r = 7 this gives B = 2, A = 1
    // and N = 50, so each block holds every A-N pair once.
    for (int r = 0; r < 18; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, r / 6 + 1);
        t.SetNumber(r, 1, (r / 3) % 2 + 1);
        t.SetNumber(r, 2, 50 * (r % 3));
        t.SetNumber(r, 3, y[r]);
    }
    return t;
}

std::vector<ResultChart> EveryKind(char sep) {
    AnovaOptions o;
    // The model lines are B, A, N and A*N, with no options of their own.
    o.lines = {{"B", {}}, {"A", {}}, {"N", {}}, {"A*N", {}}};
    LineOption tukey;
    tukey.procedure = Procedure::Tukey;
    // Line index 2 is N, which receives a Tukey test and then a regression on terms 1 and 2.
    o.lines[2].options.push_back(tukey);
    LineOption reg;
    reg.procedure = Procedure::Regression;
    reg.regressionTerms = {1, 2};
    o.lines[2].options.push_back(reg);
    o.responses = {{"Y", {}}};
    o.chartData = true;
    // The prompter is only consumed by the runs; its messages are not checked.
    ScriptedPrompter quiet;
    // sep is the decimal separator passed to the chart builders.
    std::vector<ResultChart> charts = AnovaCharts(RunAnova(Factorial(), o, quiet), sep);
    RegressionOptions ro;
    ro.terms = {"N"};
    ro.responses = {3};
    ro.chartData = true;
    const auto r = RunRegression(Factorial(), ro, quiet);
    // The regression charts of Y on N are moved onto the end of the analysis-of-variance charts.
    for (ResultChart& c : RegressionCharts(*r, sep))
        charts.push_back(std::move(c));
    return charts;
}

// Collects the contents of every SVG text element that holds no nested tag. An unreadable file
// gives an empty set.
QSet<QString> SvgTexts(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString svg = QString::fromUtf8(f.readAll());
    QSet<QString> texts;
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    for (auto it = text.globalMatch(svg); it.hasNext();)
        texts.insert(it.next().captured(1).replace(QStringLiteral("&lt;"), QStringLiteral("<")));
    return texts;
}

} // namespace

class TestResultCharts : public QObject {
    Q_OBJECT
private slots:
    void graficosActionOfTheAnovaReport();
    void titlesAndFontsAreEditable();
    void everyKindRendersToSvgWithItsTexts();
    void decimalSeparatorOfTheUser();
    void noChartsDisablesTheAction();
};

void TestResultCharts::graficosActionOfTheAnovaReport() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    // The blocks table is opened in the data window under a path, and the analysis command works
    // on that table.
    w.GraphForm().OpenTable(testing_util::BlocksTable(), QStringLiteral("/dados/blocos.fdt"));
    prompter.answers = {Answer::Yes}; // "Quer encerrar o quadro de análise de variância?"
    // The script answers the modal dialogs that RunAnavaCommand opens, and Done() confirms that
    // every scripted step was used.
    ModalScript script(testing_util::TukeyOnTreatmentsSteps());
    RunAnavaCommand(w.Context());
    QVERIFY(script.Done());
    TFormNotaRich* report = w.FormRelAnalise();
    QVERIFY(report);
    QAction* graficos = report->Action(QStringLiteral("&Gráficos"));
    QVERIFY(graficos);
    QVERIFY(graficos->isEnabled());
    graficos->trigger();
    // The chart window is created as a child of the report window, so findChild locates it.
    auto* window = report->findChild<TResultChartsWindow*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Means, residuals against fitted values, Q-Q and histogram, for Y and sqrt(Y).
    QCOMPARE(window->Count(), 8);
    QCOMPARE(window->Lw_graficos->count(), 8);
    QCOMPARE(window->Current(), 0);

    // The bars are the printed means, in the report's order (ascending):
    // Controle 10.333333, Dose 1 12.933333, Dose 2 15.700000.
    const ResultChart& c = window->CurrentChart();
    QCOMPARE(c.fileName, std::string("Y_sem_transformacao_TRAT_medias"));
    QCOMPARE(c.categories, (std::vector<std::string>{"Controle", "Dose 1", "Dose 2"}));
    // Of the chart's series, the last bar series found is the one kept.
    QBarSeries* bars = nullptr;
    for (QAbstractSeries* s : window->Chart()->series())
        if (auto* b = qobject_cast<QBarSeries*>(s)) bars = b;
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 1);
    QBarSet* set = bars->barSets().first();
    // Six decimals are compared, matching the means as printed in the report.
    QCOMPARE(QString::number(set->at(0), 'f', 6), QStringLiteral("10.333333"));
    QCOMPARE(QString::number(set->at(1), 'f', 6), QStringLiteral("12.933333"));
    QCOMPARE(QString::number(set->at(2), 'f', 6), QStringLiteral("15.700000"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("medias.svg"));
    QVERIFY(window->SaveChart(path));
    const QSet<QString> texts = SvgTexts(path);
    // The saved SVG must contain the group labels of the test, the axis titles, a category and the
    // chart title.
    for (const char* t :
         {"a1", "a2", "a3", "TRAT", "Y", "Controle", "Médias de TRAT (Teste Tukey)"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);

    // The next chart from the list.
    window->Lw_graficos->setCurrentRow(2);
    QCOMPARE(window->Current(), 2);
    QCOMPARE(window->CurrentChart().kind, ResultChartKind::NormalQQ);
    // The Q-Q chart carries a note item whose text starts with the Shapiro-Wilk statistic.
    QVERIFY(ChartNoteItem(*window->Chart()));
    QVERIFY(
        ChartNoteItem(*window->Chart())->text().startsWith(QStringLiteral("Shapiro-Wilk: W = ")));
    window->close();
}

void TestResultCharts::titlesAndFontsAreEditable() {
    ScriptedPrompter prompter;
    // The window is built directly from the charts, with no report or analysis behind it.
    TResultChartsWindow window(prompter, EveryKind('.'));
    QVERIFY(window.Count() > 3);
    // Each edit box updates the displayed chart as soon as its text changes.
    window.Ed_titulo->setText(QStringLiteral("Produção de grãos"));
    window.Ed_tit_x->setText(QStringLiteral("Dose de N (kg/ha)"));
    window.Ed_tit_y->setText(QStringLiteral("Produção (t/ha)"));
    QCOMPARE(window.Chart()->title(), QStringLiteral("Produção de grãos"));
    QCOMPARE(window.Chart()->axes(Qt::Horizontal).first()->titleText(),
             QStringLiteral("Dose de N (kg/ha)"));
    QCOMPARE(window.Chart()->axes(Qt::Vertical).first()->titleText(),
             QStringLiteral("Produção (t/ha)"));
    // Kept while the window is open.
    window.ShowChart(1);
    QVERIFY(window.Chart()->title() != QStringLiteral("Produção de grãos"));
    window.ShowChart(0);
    QCOMPARE(window.Ed_titulo->text(), QStringLiteral("Produção de grãos"));
    QCOMPARE(window.Chart()->title(), QStringLiteral("Produção de grãos"));
    // Font sizes apply to the chart shown.
    window.UD_fonte_titulo->setValue(20);
    window.UD_fonte_eixos->setValue(15);
    window.UD_fonte_rotulos->setValue(9);
    QCOMPARE(window.Chart()->titleFont().pointSize(), 20);
    QCOMPARE(window.Chart()->axes(Qt::Horizontal).first()->titleFont().pointSize(), 15);
    QCOMPARE(window.Chart()->axes(Qt::Vertical).first()->labelsFont().pointSize(), 9);
    QCOMPARE(window.Chart()->title(), QStringLiteral("Produção de grãos"));
    // An unknown picture format is refused with a message.
    QTemporaryDir dir;
    // A .bmp path is refused with a message to the prompter, while a .pdf path is written, as its
    // "%PDF" start shows.
    QVERIFY(!window.SaveChart(dir.filePath(QStringLiteral("x.bmp"))));
    QVERIFY(!prompter.log.empty());
    QVERIFY(window.SaveChart(dir.filePath(QStringLiteral("x.pdf"))));
    QFile pdf(dir.filePath(QStringLiteral("x.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(4), QByteArray("%PDF"));
}

void TestResultCharts::everyKindRendersToSvgWithItsTexts() {
    const std::vector<ResultChart> charts = EveryKind('.');
    QSet<int> kinds;
    QTemporaryDir dir;
    for (const ResultChart& c : charts) {
        kinds.insert(static_cast<int>(c.kind));
        const QString path =
            dir.filePath(QString::fromStdString(c.fileName) + QStringLiteral(".svg"));
        QString error;
        // On failure, WriteResultChartFile fills the error string, which becomes the failure
        // message.
        QVERIFY2(WriteResultChartFile(c, path, &error), qPrintable(error));
        const QSet<QString> texts = SvgTexts(path);
        for (const std::string& t : {c.title, c.xTitle, c.yTitle})
            QVERIFY2(texts.contains(QString::fromStdString(t)), t.c_str());
        if (!c.note.empty())
            QVERIFY2(texts.contains(QString::fromStdString(c.note)), c.note.c_str());
        for (const ChartSeries& s : c.series) {
            for (const std::string& l : s.labels)
                if (!l.empty()) QVERIFY2(texts.contains(QString::fromStdString(l)), l.c_str());
            // Series names are expected only for charts with more than two series that are not
            // means charts.
            if (!s.name.empty() && c.series.size() > 2 && c.kind != ResultChartKind::Means)
                QVERIFY2(texts.contains(QString::fromStdString(s.name)), s.name.c_str());
        }
    }
    // Means, interaction, regression on levels, the three residual charts
    // and the fitted line of the regression.
    QCOMPARE(kinds.size(), 7);
}

void TestResultCharts::decimalSeparatorOfTheUser() {
    ResultChart c;
    c.kind = ResultChartKind::Means;
    c.title = "Médias";
    // The category text "2,5" is ordinary text and is not affected by the separator.
    c.categories = {"2,5", "5"};
    ChartSeries s;
    s.style = SeriesStyle::Bars;
    s.x = {0, 1};
    s.y = {1.25L, 2.5L};
    c.series.push_back(s);
    // A ',' separator makes the chart localize its numbers with a comma decimal point, and 1234.5
    // prints as "1234,5" with no group separator.
    c.decimalSeparator = ',';
    std::unique_ptr<QChart> chart(CreateResultChart(c));
    QVERIFY(chart->localizeNumbers());
    QCOMPARE(chart->locale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(chart->locale().toString(1234.5, 'f', 1), QStringLiteral("1234,5"));
    c.decimalSeparator = '.';
    // Building the chart again with '.' gives a dot as the decimal point.
    chart.reset(CreateResultChart(c));
    QCOMPARE(chart->locale().decimalPoint(), QStringLiteral("."));
}

void TestResultCharts::noChartsDisablesTheAction() {
    ScriptedPrompter prompter;
    TFormNotaRich report(prompter);
    // An empty chart list leaves the "&Gráficos" action present but disabled.
    SetReportCharts(report, prompter, {});
    QAction* a = report.Action(QStringLiteral("&Gráficos"));
    QVERIFY(a);
    QVERIFY(!a->isEnabled());
    // A later analysis in the same window replaces the charts, with one action.
    SetReportCharts(report, prompter, EveryKind(','));
    QVERIFY(a->isEnabled());
    int actions = 0;
    for (QAction* x : report.findChildren<QAction*>())
        if (x->text() == QStringLiteral("&Gráficos")) ++actions;
    QCOMPARE(actions, 1);
    // Cleared for an analysis without charts: the old charts are not offered.
    report.Limpa();
    QVERIFY(!a->isEnabled());
    // After Limpa, a new list of charts enables the same action again.
    SetReportCharts(report, prompter, EveryKind(','));
    QVERIFY(a->isEnabled());
}

// QTEST_MAIN supplies main() with the application object that the windows and charts need.
QTEST_MAIN(TestResultCharts)
#include "tst_result_charts.moc"
