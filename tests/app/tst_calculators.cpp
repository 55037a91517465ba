// SPDX-License-Identifier: GPL-3.0-or-later
//
// The probability calculators offscreen: the chooser and its title line, the
// report button moving the staged text into the analysis report window, one
// report block per calculator against the golden texts of
// tests/fixtures/calculators, the validation messages, the mode switches and the
// t calculator's warning for huge degrees of freedom. Modal dialogs are
// driven with QTimer::singleShot, messages answered by a ScriptedPrompter.
#include "app/calculators/calculator_dialogs.h"
#include "app/report/report_window.h"
#include "app/shell/main_window.h"
#include "tests/common/golden_text.h"
#include "tests/common/modal_wait.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <sstream>

using namespace quenda;

namespace {

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Hands the next modal widget to `action`. A dialog's event loop blocks the click that opens it,
// so the call must come before that click; the nested calls in the first test queue the chooser
// first and then, inside its handler, the calculator it opens.
void OnNextModal(std::function<void(QWidget*)> action) {
    testing_util::WaitForAnyModal(std::move(action));
}

// The calculators print long double results with 18 or 19 digits, whose last ones differ
// between processors: the text must match, those numbers only within kLongDoubleGolden.
#define COMPARE_GOLDEN(got, golden)                                                                \
    do {                                                                                           \
        const std::string difference_ =                                                            \
            testing_util::GoldenDifference(got, golden, testing_util::kLongDoubleGolden);          \
        QVERIFY2(difference_.empty(), difference_.c_str());                                        \
    } while (false)

// Reads the whole file in binary mode so line ends reach the comparison unchanged. If the file
// cannot be opened, nothing is streamed and the result is empty, so the golden comparison fails
// instead of crashing.
std::string Golden(const char* name) {
    std::ifstream in(std::string(QUENDA_TEST_DATA_DIR) + "/calculators/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The staged text with LF line ends, as the golden files hold it.
std::string StagedLf(TQuenda1& w) {
    std::string s = w.FormNotaRich().TextoUtf8();
    std::string out;
    // Drops every '\r', not only those before '\n', so a lone carriage return inside a line
    // vanishes as well.
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

// Calls setText rather than typing, so textChanged fires but textEdited does not.
void Set(QLineEdit* e, const char* text) {
    e->setText(Q(text));
}

// A prompter that notes what the result box held when each message came.
class WatchingPrompter : public ScriptedPrompter {
public:
    // May stay null; each message then records an empty QString.
    QLineEdit* box = nullptr;
    std::vector<QString> boxAtMessage;
    Answer Message(const std::string& text, MessageKind kind, Buttons buttons,
                   const std::string& title) override {
        // Records the box before forwarding to the scripted answer. A later check can then tell
        // whether the result was written before or after the message was shown.
        boxAtMessage.push_back(box ? box->text() : QString());
        return ScriptedPrompter::Message(text, kind, buttons, title);
    }
};

} // namespace

// Each test builds its own TQuenda1 and prompter, so no dialog state or staged text carries from
// one test to the next.
class TestCalculators : public QObject {
    Q_OBJECT

private slots:
    void chooserWritesTheTitleAndTheReportButtonMovesTheText();
    void chooserCaptions();
    void oneReportBlockPerCalculator();
    void validationMessagesChangeNothing();
    void modeSwitches();
    void hugeDegreesOfFreedomWarnBeforeTheResult();
    void largeBinomialTableAsksFirst();
};

void TestCalculators::chooserWritesTheTitleAndTheReportButtonMovesTheText() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    w.FormNotaRich().AcrescentaTexto("restos de um cálculo anterior\r\n");
    QString boxText;
    bool calculatorSeen = false;
    OnNextModal([&](QWidget* chooser) {
        auto* c = qobject_cast<TForm_Calc_Prb*>(chooser);
        QVERIFY(c);
        c->Rbt_F->setChecked(true);
        OnNextModal([&](QWidget* dialog) {
            auto* f = qobject_cast<TForm_Calc_F*>(dialog);
            QVERIFY(f);
            calculatorSeen = true;
            QCOMPARE(f->windowTitle(), Q("Distribuição F"));
            // The staged text was emptied and holds the title line only.
            QCOMPARE(w.FormNotaRich().Texto(),
                     Q("Cálculo de probabilidade para a distribuição F\r\n"));
            Set(f->Ed_v1, "1");
            Set(f->Ed_v2, "10");
            f->Rd_C_Q->click();
            Set(f->Ed_p, "0.05");
            f->Bt_Calcular->click();
            // The box is read before Bt_Relatorio is pressed, because that button hides the
            // dialog, as the next check confirms.
            boxText = f->Ed_res()->text();
            f->Bt_Relatorio->click();
            QVERIFY(!f->isVisible());
        });
        // The inner OnNextModal was queued above, so it is already waiting when OK opens the F
        // dialog.
        c->BitBtn_OK->click();
    });
    // trigger() returns only after both modal loops have ended, so calculatorSeen and boxText are
    // filled by then.
    w.MenuAction({Q("&Análise"), Q("&Cálculo de probabilidade")})->trigger();
    QVERIFY(calculatorSeen);
    // V1 = 1, V2 = 10, p = 0.05: the square of the 10-df t quantile at 0.975
    // (R: qf(0.95, 1, 10) = 4.9646027; Hill's inverse gives 4.96460688).
    QCOMPARE(boxText, Q("        4.96460688"));
    // FormRelAnalise returns a pointer, so it is checked for null before being dereferenced.
    TFormNotaRich* report = w.FormRelAnalise();
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), Q("Relatórios em RTF1"));
    QVERIFY(report->isVisible());
    QCOMPARE(w.FormNotaRich().Texto(), QString());
    const std::string text = report->TextoUtf8();
    QVERIFY(text.rfind("Cálculo de probabilidade para a distribuição F\r\n", 0) == 0);
    // The report prints the same quantile with six decimals (4.964607), while the box shows eight
    // (4.96460688).
    QVERIFY(text.find("P ( F >=         4.964607 ) =         0.05000000\r\n") != std::string::npos);
    // "restos" came from text staged before the chooser ran; its absence shows the chooser emptied
    // the staged text before writing the title line.
    QVERIFY(text.find("restos") == std::string::npos);
    QVERIFY(prompter.log.empty());
}

// The dialogs come from Single without ever being shown, so these checks cover captions and
// defaults as built. Differences such as the leading space in the t button are part of the
// expected text.
void TestCalculators::chooserCaptions() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    auto& c = w.Context().Single<TForm_Calc_Prb>();
    QCOMPARE(c.windowTitle(), Q("Cálculo de Probabilidades"));
    QVERIFY(c.Rbt_Bin->isChecked());
    QCOMPARE(c.Rbt_Bin->text(), Q("Distribuição Binomial"));
    QCOMPARE(c.Rbt_Poi->text(), Q("Distribuição de Poisson"));
    QCOMPARE(c.Rbt_Norm->text(), Q("Distribuição normal"));
    QCOMPARE(c.Rbt_t->text(), Q("Distribuição de t"));
    QCOMPARE(c.Rbt_X2->text(), Q("Distribuição de qui-quadrado"));
    QCOMPARE(c.Rbt_F->text(), Q("Distribuição de F"));
    QCOMPARE(c.BitBtn_OK->text(), Q("Ok"));
    // The report buttons' captions differ from one calculator to another.
    QCOMPARE(w.Context().Single<TForm_Calc_Prob4>().Bt_Relatorio->text(), Q("Sair - Relatório"));
    QCOMPARE(w.Context().Single<TForm_Calc_F>().Bt_Relatorio->text(), Q("Sair - Relatório"));
    QCOMPARE(w.Context().Single<TForm_Calc_t>().Bt_Relatorio->text(), Q(" Relatório"));
    QCOMPARE(w.Context().Single<TForm_Calc_Qui>().Bt_Relatorio->text(), Q("Relatório"));
    QCOMPARE(w.Context().Single<TForm_Dist_Bin>().Bt_Relatorio->text(), Q("Relatório"));
    auto& poi = w.Context().Single<TForm_Dist_Poi>();
    QCOMPARE(poi.Bt_Relatorio->text(), Q("Relatório"));
    QCOMPARE(poi.Bt_Distribuicao->text(), Q("Distribuição de probabilidade"));
    QCOMPARE(poi.findChild<QLabel*>(QStringLiteral("Lb_Distribuicao"))->text(),
             Q("Distribuição de probabilidade completa"));
    QCOMPARE(poi.findChild<QLabel*>(QStringLiteral("Lb_Edit_k"))->text(),
             Q("Digite a média de Poisson (k):"));
    QVERIFY(poi.Rbt_PI->isChecked());
    auto& normal = w.Context().Single<TForm_Calc_Prob4>();
    QCOMPARE(normal.Ed_med->text(), Q("0"));
    QCOMPARE(normal.Ed_var->text(), Q("1"));
    QVERIFY(normal.RdBt_C_Prob->isChecked());
    QCOMPARE(normal.Rd_C_Q->text(), Q("Cálculo dos quantis (xc), dado p => P(X > xc) = p"));
    QCOMPARE(w.Context().Single<TForm_Calc_t>().lambda->text(), Q("0"));
}

void TestCalculators::oneReportBlockPerCalculator() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    AppContext& ctx = w.Context();

    // The same runs as the library's golden texts, typed into the dialogs.
    w.FormNotaRich().Limpa();
    auto& bin = ctx.Single<TForm_Dist_Bin>();
    bin.show();
    Set(bin.Edt_P, "0.5");
    Set(bin.Edt_n, "5");
    bin.Bt_Distribuicao->click();
    COMPARE_GOLDEN(StagedLf(w), Golden("binomial_table.txt"));
    // "Calcular" with the user's decimal separator in the general format.
    w.FormNotaRich().Limpa();
    Set(bin.Edt_n, "10");
    Set(bin.Edt_y, "10");
    bin.Bt_Calcular->click();
    // The expected binomial result is recomputed through RunBinomial and RenderBinomial with the
    // context's decimal separator. The check therefore holds whatever separator the machine uses.
    const auto r = RunBinomial({"0.5", "10", "10", CalcEvent::Equal}, prompter);
    QCOMPARE(bin.Edt_Res()->text(),
             QString::fromStdString(RenderBinomial(*r, ctx.DecimalSeparator()).box));
    QCOMPARE(w.FormNotaRich().TextoUtf8(), RenderBinomial(*r, ctx.DecimalSeparator()).report);
    bin.hide();

    w.FormNotaRich().Limpa();
    auto& poi = ctx.Single<TForm_Dist_Poi>();
    poi.show();
    Set(poi.Edit_k, "2");
    Set(poi.Edit_y, "0");
    poi.Bt_Calcular->click();
    // k = 2, y = 0: P(Y = 0) = e^-2 ≈ 0.135335, printed with 18 significant digits and a
    // four-digit exponent.
    COMPARE_GOLDEN(poi.Edit_resul()->text().toStdString(), "          1.35335283236612741E-0001");
    Set(poi.Edit_k, "3.5");
    Set(poi.Edit_y, "4");
    poi.Rbt_PM->click();
    poi.Bt_Calcular->click();
    // Nothing was cleared between the two Calcular clicks, so poisson.txt holds both blocks, k = 2
    // and k = 3.5.
    COMPARE_GOLDEN(StagedLf(w), Golden("poisson.txt"));
    w.FormNotaRich().Limpa();
    Set(poi.Edit_k, "2");
    poi.Bt_Distribuicao->click();
    COMPARE_GOLDEN(StagedLf(w), Golden("poisson_table.txt"));
    poi.hide();

    w.FormNotaRich().Limpa();
    auto& normal = ctx.Single<TForm_Calc_Prob4>();
    normal.show();
    Set(normal.Ed_xc, "1.96");
    normal.Bt_Calcular->click();
    // 1.96 with mean 0 and variance 1 gives the upper tail P(X > 1.96) ≈ 0.0249979.
    QCOMPARE(normal.Ed_res()->text(), Q("      0.0249978951"));
    normal.Rd_C_Q->click();
    Set(normal.Ed_med, "10");
    Set(normal.Ed_var, "4");
    Set(normal.Ed_p, "0.05");
    normal.Bt_Calcular->click();
    // Mean 10 and variance 4 give sd 2, so the 5% upper quantile is 10 + 2 × 1.6448536 ≈
    // 13.2897073.
    QCOMPARE(normal.Ed_res()->text(), Q("       13.28970725"));
    COMPARE_GOLDEN(StagedLf(w), Golden("normal.txt"));
    normal.hide();

    w.FormNotaRich().Limpa();
    auto& t = ctx.Single<TForm_Calc_t>();
    t.show();
    Set(t.Ed_GL, "10");
    Set(t.Ed_tc, "2.228");
    t.Bt_Calcular->click();
    t.Rd_C_Q->click();
    Set(t.lambda, "1.5");
    Set(t.Ed_GL, "12");
    Set(t.Ed_pr, "0.05");
    t.Bt_Calcular->click();
    // The noncentral t quantile (λ = 1.5, 12 df, p = 0.05) is printed with 19 digits, hence the
    // tolerant comparison.
    COMPARE_GOLDEN(t.Ed_res()->text().toStdString(), "               3.590017850278388112");
    COMPARE_GOLDEN(StagedLf(w), Golden("t.txt"));
    t.hide();

    w.FormNotaRich().Limpa();
    auto& chi = ctx.Single<TForm_Calc_Qui>();
    chi.show();
    // λ = 2 applies to the probability run only. λ is set back to 0 before the quantile run, where
    // its box is hidden (see modeSwitches).
    Set(chi.lambda, "2");
    Set(chi.Ed_GL, "5");
    Set(chi.Ed_x2c, "11.07");
    chi.Bt_Calcular->click();
    chi.Rd_C_Q->click();
    Set(chi.lambda, "0");
    Set(chi.Ed_pr, "0.05");
    chi.Bt_Calcular->click();
    COMPARE_GOLDEN(StagedLf(w), Golden("chisquare.txt"));
    chi.hide();

    w.FormNotaRich().Limpa();
    auto& f = ctx.Single<TForm_Calc_F>();
    f.show();
    Set(f.Ed_v1, "3");
    Set(f.Ed_v2, "20");
    Set(f.Ed_fc, "3.5");
    f.Bt_Calcular->click();
    // F(3, 20) upper tail at 3.5 ≈ 0.0345.
    QCOMPARE(f.Ed_res()->text(), Q("        0.03449363"));
    f.Rd_C_Q->click();
    Set(f.Ed_v1, "1");
    Set(f.Ed_v2, "10");
    Set(f.Ed_p, "0.05");
    f.Bt_Calcular->click();
    COMPARE_GOLDEN(StagedLf(w), Golden("f.txt"));
    f.hide();

    QVERIFY(prompter.log.empty());
}

// Before each click the result box holds "anterior" and the staged text holds "antes". After the
// click both must be unchanged, and the exact list of messages must appear. The dialogs are
// singletons, so fields left by an earlier case persist: the second binomial case still has n = 5
// and y = 7.
void TestCalculators::validationMessagesChangeNothing() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    AppContext& ctx = w.Context();
    struct Case {
        const char* what;
        CalculatorDialog* dialog;
        std::function<void()> fill;
        std::vector<std::string> messages;
    };
    auto& bin = ctx.Single<TForm_Dist_Bin>();
    auto& poi = ctx.Single<TForm_Dist_Poi>();
    auto& normal = ctx.Single<TForm_Calc_Prob4>();
    auto& t = ctx.Single<TForm_Calc_t>();
    auto& chi = ctx.Single<TForm_Calc_Qui>();
    auto& f = ctx.Single<TForm_Calc_F>();
    const std::vector<Case> cases = {
        {"binomial y > n",
         &bin,
         [&] {
             Set(bin.Edt_P, "0.5");
             Set(bin.Edt_n, "5");
             Set(bin.Edt_y, "7");
         },
         {"n deve ser maior que y!"}},
        {"binomial P not a number",
         &bin,
         [&] { Set(bin.Edt_P, "0,5,0"); },
         {"Valores incorretos de n e/ou y!"}},
        {"poisson",
         &poi,
         [&] {
             Set(poi.Edit_k, "0");
             Set(poi.Edit_y, "-1");
         },
         {"Respeite a condição: y > 0 ", "Condição: K > 0"}},
        {"normal",
         &normal,
         [&] { Set(normal.Ed_var, "-1"); },
         {"Valores inválidos de média e variância!"}},
        {"t", &t, [&] { Set(t.Ed_GL, "0"); }, {"Valor inválido dos graus de liberdade (v)!"}},
        {"chi-square",
         &chi,
         [&] {
             Set(chi.Ed_GL, "5");
             Set(chi.Ed_x2c, "abc");
         },
         {"Valor inválido de x2c!"}},
        {"F",
         &f,
         [&] {
             Set(f.Ed_v1, "2.5");
             Set(f.Ed_v2, "10");
         },
         {"Valores inválidos dos Graus de Liberdade!"}},
    };
    w.FormNotaRich().AcrescentaTexto("antes\r\n");
    for (const auto& c : cases) {
        prompter.log.clear();
        c.dialog->ResultBox()->setText(QStringLiteral("anterior"));
        c.fill();
        c.dialog->Bt_Calcular->click();
        // Compares the whole message list, so an extra, missing or reordered message fails; the
        // case name labels the failure.
        QVERIFY2(prompter.Messages() == c.messages, c.what);
        QCOMPARE(c.dialog->ResultBox()->text(), QStringLiteral("anterior"));
        QCOMPARE(w.FormNotaRich().Texto(), QStringLiteral("antes\r\n"));
    }
}

void TestCalculators::modeSwitches() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    auto& normal = w.Context().Single<TForm_Calc_Prob4>();
    // isVisible is true only for shown windows, so the dialog is shown before its boxes are
    // checked.
    normal.show();
    QVERIFY(normal.Ed_xc->isVisible());
    QVERIFY(!normal.Ed_p->isVisible());
    Set(normal.Ed_xc, "1.5");
    Set(normal.Ed_p, "0.3");
    // Quantile mode: the probability box shows, emptied; xc hides.
    normal.Rd_C_Q->click();
    QVERIFY(!normal.Ed_xc->isVisible());
    QVERIFY(!normal.findChild<QLabel*>(QStringLiteral("Lb_Ed_xc"))->isVisible());
    QVERIFY(normal.Ed_p->isVisible());
    QVERIFY(normal.findChild<QLabel*>(QStringLiteral("Lb_Ed_p"))->isVisible());
    // Switching empties only the box that becomes visible. The hidden xc box keeps "1.5".
    QCOMPARE(normal.Ed_p->text(), QString());
    QCOMPARE(normal.Ed_xc->text(), Q("1.5"));
    // Back: xc shows again, emptied.
    Set(normal.Ed_p, "0.3");
    normal.RdBt_C_Prob->click();
    QVERIFY(normal.Ed_xc->isVisible());
    QVERIFY(!normal.Ed_p->isVisible());
    QCOMPARE(normal.Ed_xc->text(), QString());
    QCOMPARE(normal.Ed_p->text(), Q("0.3"));

    // Chi-square: the noncentrality belongs to the probability mode.
    auto& chi = w.Context().Single<TForm_Calc_Qui>();
    chi.show();
    QVERIFY(chi.lambda->isVisible());
    chi.Rd_C_Q->click();
    QVERIFY(!chi.lambda->isVisible());
    QVERIFY(!chi.Lb_lambda->isVisible());
    QVERIFY(chi.Ed_pr->isVisible());
    chi.RdBt_C_Prob->click();
    QVERIFY(chi.lambda->isVisible());

    // t keeps its noncentrality in both modes.
    auto& t = w.Context().Single<TForm_Calc_t>();
    t.show();
    t.Rd_C_Q->click();
    QVERIFY(t.lambda->isVisible());
    QVERIFY(t.Ed_pr->isVisible());
    QVERIFY(!t.Ed_tc->isVisible());
}

void TestCalculators::hugeDegreesOfFreedomWarnBeforeTheResult() {
    WatchingPrompter prompter;
    TQuenda1 w(&prompter);
    auto& t = w.Context().Single<TForm_Calc_t>();
    // The box is attached before the click, so the prompter sees its contents at the moment the
    // warning appears.
    prompter.box = t.Ed_res();
    t.show();
    Set(t.lambda, "2");
    // 1e16 degrees of freedom triggers the fallback to the central t distribution.
    Set(t.Ed_GL, "1e16");
    Set(t.Ed_tc, "1.96");
    t.Bt_Calcular->click();
    QCOMPARE(
        prompter.Messages(),
        (std::vector<std::string>{"Importante: devido ao alto valor dos graus de liberdade\rapenas "
                                  "a probabilidade do t central foi obtida!"}));
    // The box was still empty when the warning came, so the result is written only after the
    // message is answered.
    QCOMPARE(prompter.boxAtMessage, (std::vector<QString>{QString()}));
    // The central (normal) probability, the noncentrality ignored
    // (R: pnorm(1.96, lower = FALSE) = 0.0249978951482204).
    COMPARE_GOLDEN(t.Ed_res()->text().toStdString(), "          2.49978951482204562E-0002");
}

void TestCalculators::largeBinomialTableAsksFirst() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    auto& bin = w.Context().Single<TForm_Dist_Bin>();
    bin.show();
    bin.activateWindow();
    // hasFocus holds only in the active window, so the test waits for activation before the focus
    // checks further down.
    QVERIFY(QTest::qWaitForWindowActive(&bin));
    Set(bin.Edt_P, "0.5");
    Set(bin.Edt_n, "2000");
    bin.Edt_n->setFocus();
    // A "No" answer to the size question must leave the staged text empty.
    prompter.answers = {Answer::No};
    bin.Bt_Distribuicao->click();
    QCOMPARE(prompter.Messages(),
             (std::vector<std::string>{"Tamanho de amostra muito grande. Continua assim mesmo?"}));
    QCOMPARE(w.FormNotaRich().Texto(), QString());
    // The focus moves to the report button in every case.
    QVERIFY(bin.Bt_Relatorio->hasFocus());
    prompter.answers = {Answer::Yes};
    bin.Bt_Distribuicao->click();
    const std::string text = w.FormNotaRich().TextoUtf8();
    // With n = 2000 and p = 0.5, the most probable value is y = 1000; its row is searched by its
    // padded text.
    QVERIFY(text.find("                 1000 ") != std::string::npos); // the mode's row
    QVERIFY(text.find("Obs Se alguns valores de Y forem omitidos") != std::string::npos);
    // After the long table no override cursor may remain set.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// QTEST_MAIN creates the QApplication and runs the private slots in the order they are declared.
QTEST_MAIN(TestCalculators)
#include "tst_calculators.moc"
