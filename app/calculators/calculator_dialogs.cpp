// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculators/calculator_dialogs.h"

#include "app/app_context.h"
#include "app/dialog_kit.h"
#include "app/report/report_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenda {

using ui::Q;
using ui::S;

// ---------------------------------------------------------------- common

CalculatorDialog::CalculatorDialog(AppContext& ctx, QWidget* parent, const QString& caption,
                                   const QString& reportCaption, const char* resultName)
    : QDialog(parent), ctx_(ctx) {
    // This builds the shared layout: the input form on top, the choices group, then the read-only
    // result box. Bt_Calcular and Bt_Relatorio are created below but not placed in the layout;
    // AddButtons puts them in a row at the bottom, reached through AddEvents or AddModes.
    setWindowTitle(caption);
    setModal(true);
    layout_ = new QVBoxLayout(this);
    fields_ = new QFormLayout;
    layout_->addLayout(fields_);
    choices_ = new QGroupBox(this);
    choices_->setLayout(new QVBoxLayout);
    layout_->addWidget(choices_);

    auto* resultLabel = new QLabel(Q("Resultados:"), this);
    resultLabel->setObjectName(QStringLiteral("Lb_Resultados"));
    result_ = new QLineEdit(this);
    // resultName names the result box, so each calculator keeps its own name for it (Edt_Res,
    // Edit_resul, Ed_res).
    result_->setObjectName(Q(resultName));
    result_->setReadOnly(true);
    layout_->addWidget(resultLabel);
    layout_->addWidget(result_);

    Bt_Calcular = new QPushButton(Q("Calcular"), this);
    Bt_Calcular->setObjectName(QStringLiteral("Bt_Calcular"));
    Bt_Relatorio = new QPushButton(reportCaption, this);
    Bt_Relatorio->setObjectName(QStringLiteral("Bt_Relatorio"));
    connect(Bt_Calcular, &QPushButton::clicked, this, &CalculatorDialog::Calcular);
    connect(Bt_Relatorio, &QPushButton::clicked, this, &CalculatorDialog::Relatorio);
}

// Rows are appended to the form in call order. The label is named "Lb_" + name (e.g. "Ed_xc" gives
// "Lb_Ed_xc") and is the field's buddy, so its mnemonic focuses the field. Callers that need to
// hide the label with its field get it through label.
QLineEdit* CalculatorDialog::AddField(const char* name, const QString& caption,
                                      const QString& initial, QLabel** label) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QStringLiteral("Lb_") + Q(name));
    auto* e = new QLineEdit(initial, this);
    e->setObjectName(Q(name));
    l->setBuddy(e);
    fields_->addRow(l, e);
    if (label) *label = l;
    return e;
}

// Every choice is a child of the same group box, which makes the radio buttons of one dialog
// mutually exclusive.
QRadioButton* CalculatorDialog::AddChoice(const char* name, const QString& caption, bool checked) {
    auto* b = new QRadioButton(caption, choices_);
    b->setObjectName(Q(name));
    b->setChecked(checked);
    choices_->layout()->addWidget(b);
    return b;
}

// With an extra button, it goes under its own caption, above the Calcular/Relatório row. The
// continuous calculators pass none and get only the row.
void CalculatorDialog::AddButtons(QPushButton* extra, const QString& extraLabel) {
    if (extra) {
        auto* l = new QLabel(extraLabel, this);
        l->setObjectName(QStringLiteral("Lb_Distribuicao"));
        layout_->addWidget(l);
        layout_->addWidget(extra);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(Bt_Calcular);
    row->addWidget(Bt_Relatorio);
    layout_->addLayout(row);
}

// The number goes to the result box; the report text is only staged in FormNotaRich and reaches
// the analysis report window when Relatorio transfers it.
void CalculatorDialog::Publish(const CalcOutput& out) {
    result_->setText(QString::fromStdString(out.box));
    AppendReport(out.report);
}

void CalculatorDialog::AppendReport(const std::string& text) {
    ctx_.FormNotaRich().AcrescentaTexto(text);
}

// The staged text is moved to the analysis report window, one being opened if none exists. accept
// then ends this calculator's exec, returning to the chooser's Ok.
void CalculatorDialog::Relatorio() {
    ctx_.TransfereRelatorio();
    accept();
}

// ---------------------------------------------------------------- discrete

void DiscreteCalculatorDialog::AddEvents(const QString& equal, const QString& greater,
                                         const QString& atMost) {
    // "Equal" starts checked, and Event also falls back to Equal when neither other choice is
    // checked.
    Rbt_PI = AddChoice("Rbt_PI", equal, true);
    Rbt_PM = AddChoice("Rbt_PM", greater, false);
    Rbt_PMI = AddChoice("Rbt_PMI", atMost, false);
    Bt_Distribuicao = new QPushButton(Q("Distribuição de probabilidade"), this);
    Bt_Distribuicao->setObjectName(QStringLiteral("Bt_Distribuicao"));
    connect(Bt_Distribuicao, &QPushButton::clicked, this,
            &DiscreteCalculatorDialog::DistribuicaoCompleta);
    AddButtons(Bt_Distribuicao, Q("Distribuição de probabilidade completa"));
}

CalcEvent DiscreteCalculatorDialog::Event() const {
    if (Rbt_PM->isChecked()) return CalcEvent::Greater;
    if (Rbt_PMI->isChecked()) return CalcEvent::AtMost;
    return CalcEvent::Equal;
}

// work reports a fraction from 0 to 1 and stops when the callback returns false. The fraction is
// scaled by 999 against a maximum of 1000 (0.5 gives 499, 1.0 gives 999). Progress never reaches
// the maximum, so the dialog's auto-reset there is not triggered; reset() below ends it.
void DiscreteCalculatorDialog::RunComplete(
    const std::function<std::optional<std::string>(const std::function<bool(double)>&)>& work) {
    QProgressDialog progress(Q("Calculando a distribuição de probabilidade..."), Q("Cancelar"), 0,
                             1000, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(700);
    progress.setValue(0);
    // The wait cursor is set on the first progress call, so messages shown by the work before it
    // starts computing appear with the normal cursor. It is restored only if it was set, keeping
    // the override-cursor stack balanced.
    bool busy = false;
    const auto onProgress = [&](double fraction) {
        if (!busy) { // the busy cursor once the questions are answered
            QApplication::setOverrideCursor(Qt::WaitCursor);
            busy = true;
        }
        progress.setValue(static_cast<int>(fraction * 999));
        return !progress.wasCanceled();
    };
    const auto text = work(onProgress);
    if (busy) QApplication::restoreOverrideCursor();
    progress.reset();
    // When work returns no text, nothing is appended. Either way focus moves to the report button.
    if (text) AppendReport(*text);
    Bt_Relatorio->setFocus();
}

TForm_Dist_Bin::TForm_Dist_Bin(AppContext& ctx, QWidget* parent)
    : DiscreteCalculatorDialog(ctx, parent, Q("Distribuição binomial"), Q("Relatório"), "Edt_Res") {
    setObjectName(QStringLiteral("Form_Dist_Bin"));
    Edt_P = AddField("Edt_P", Q("Probabilidade de  sucessos (P):"));
    Edt_n = AddField("Edt_n", Q("Tamanho da amostra (n): "));
    Edt_y = AddField("Edt_y", Q("Número de sucessos (y):"));
    AddEvents(Q("P ( Y = y ) "), Q("P ( Y > y)"), Q("P ( Y <= y )"));
}

// RunBinomial validates the three texts and shows its own messages; on failure nothing is
// published. Only the binomial rendering receives the locale's decimal separator.
void TForm_Dist_Bin::Calcular() {
    const auto r = RunBinomial({S(Edt_P->text()), S(Edt_n->text()), S(Edt_y->text()), Event()},
                               ctx_.prompter());
    if (r) Publish(RenderBinomial(*r, ctx_.DecimalSeparator()));
}

// The complete table needs only P and n; y and the event choice are not read.
void TForm_Dist_Bin::DistribuicaoCompleta() {
    RunComplete([this](const std::function<bool(double)>& progress) -> std::optional<std::string> {
        const auto r =
            RunBinomialTable({S(Edt_P->text()), S(Edt_n->text())}, ctx_.prompter(), progress);
        if (!r) return std::nullopt;
        return RenderBinomialTable(*r);
    });
}

TForm_Dist_Poi::TForm_Dist_Poi(AppContext& ctx, QWidget* parent)
    : DiscreteCalculatorDialog(ctx, parent, Q("Distribuição de Poisson"), Q("Relatório"),
                               "Edit_resul") {
    setObjectName(QStringLiteral("Form_Dist_Poi"));
    Edit_k = AddField("Edit_k", Q("Digite a média de Poisson (k):"));
    Edit_y = AddField("Edit_y", Q("Digite o valor de y:"));
    AddEvents(Q("P ( Y = y )"), Q("P ( Y > y )"), Q("P ( Y <= y )"));
}

void TForm_Dist_Poi::Calcular() {
    const auto r = RunPoisson({S(Edit_k->text()), S(Edit_y->text()), Event()}, ctx_.prompter());
    if (r) Publish(RenderPoisson(*r));
}

void TForm_Dist_Poi::DistribuicaoCompleta() {
    RunComplete([this](const std::function<bool(double)>& progress) -> std::optional<std::string> {
        // The Poisson table is built from the mean k alone; y and the event are not read.
        const auto r = RunPoissonTable(S(Edit_k->text()), ctx_.prompter(), progress);
        if (!r) return std::nullopt;
        return RenderPoissonTable(*r);
    });
}

// ---------------------------------------------------------------- continuous

void ModeCalculatorDialog::AddModes(const QString& probability, const QString& quantile,
                                    QLineEdit* critical, QLabel* criticalLabel, QLineEdit* prob,
                                    QLabel* probLabel) {
    // The two field/label pairs are kept so ShowMode can swap them. Probability mode starts
    // checked.
    critical_ = critical;
    criticalLabel_ = criticalLabel;
    prob_ = prob;
    probLabel_ = probLabel;
    RdBt_C_Prob = AddChoice("RdBt_C_Prob", probability, true);
    Rd_C_Q = AddChoice("Rd_C_Q", quantile, false);
    // Each radio's toggled fires on uncheck too. The if (on) makes one switch run ShowMode once,
    // with clearing.
    connect(RdBt_C_Prob, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ShowMode(true);
    });
    connect(Rd_C_Q, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ShowMode(true);
    });
    AddButtons();
    // At build time nothing is cleared, so the initial texts stay.
    ShowMode(false);
}

CalcMode ModeCalculatorDialog::Mode() const {
    return Rd_C_Q->isChecked() ? CalcMode::Quantile : CalcMode::Probability;
}

// Probability mode shows the critical-value input and hides p; quantile mode does the reverse.
// With emptyTheOther, the field that has just become visible is cleared. For example, switching to
// quantiles clears prob_.
void ModeCalculatorDialog::ShowMode(bool emptyTheOther) {
    const bool probability = Mode() == CalcMode::Probability;
    critical_->setVisible(probability);
    criticalLabel_->setVisible(probability);
    prob_->setVisible(!probability);
    probLabel_->setVisible(!probability);
    if (emptyTheOther) (probability ? critical_ : prob_)->clear();
}

TForm_Calc_Prob4::TForm_Calc_Prob4(AppContext& ctx, QWidget* parent)
    : ModeCalculatorDialog(ctx, parent, Q("Distribuição normal"), Q("Sair - Relatório"), "Ed_res") {
    setObjectName(QStringLiteral("Form_Calc_Prob4"));
    // The fields start with the standard normal: mean 0, variance 1.
    Ed_med = AddField("Ed_med", Q("Média:"), QStringLiteral("0"));
    Ed_var = AddField("Ed_var", Q("Variância:"), QStringLiteral("1"));
    QLabel *lxc = nullptr, *lp = nullptr;
    // The xc and p labels are captured so AddModes can hide each with its field.
    Ed_xc = AddField("Ed_xc", Q("Valor de xc (real):"), {}, &lxc);
    Ed_p = AddField("Ed_p", Q("Valor de p, tal que P(X > xc)=p :"), {}, &lp);
    AddModes(Q("Cálculo da probabilidade (p), dado xc => P(X > xc) = p"),
             Q("Cálculo dos quantis (xc), dado p => P(X > xc) = p"), Ed_xc, lxc, Ed_p, lp);
}

void TForm_Calc_Prob4::Calcular() {
    const auto r =
        RunNormal({S(Ed_med->text()), S(Ed_var->text()), S(Ed_xc->text()), S(Ed_p->text()), Mode()},
                  ctx_.prompter());
    if (r) Publish(RenderNormal(*r));
}

TForm_Calc_t::TForm_Calc_t(AppContext& ctx, QWidget* parent)
    : ModeCalculatorDialog(ctx, parent, Q("Distribuição de t"), Q(" Relatório"), "Ed_res") {
    setObjectName(QStringLiteral("Form_Calc_t"));
    // The noncentrality parameter starts at 0, the central t.
    lambda = AddField("lambda", Q("Parâmetro de não centralidade:"), QStringLiteral("0"));
    Ed_GL = AddField("Ed_GL", Q("Graus de liberdade ( v > 0 ):"));
    QLabel *ltc = nullptr, *lp = nullptr;
    Ed_tc = AddField("Ed_tc", Q("Valor de tc, tal que P( T > tc ) = p:"), {}, &ltc);
    Ed_pr = AddField("Ed_pr", Q("Valor de p, tal que P( T > tc ) = p:"), {}, &lp);
    AddModes(Q("Cálculo da probabilidade (p), dado tc => P( T > tc ) = p"),
             Q("Cálculo dos quantis (tc), dado p => P( T > tc ) = p"), Ed_tc, ltc, Ed_pr, lp);
}

void TForm_Calc_t::Calcular() {
    // A message about huge df comes before the result box is filled.
    const auto r =
        RunT({S(lambda->text()), S(Ed_GL->text()), S(Ed_tc->text()), S(Ed_pr->text()), Mode()},
             ctx_.prompter());
    if (r) Publish(RenderT(*r));
}

TForm_Calc_Qui::TForm_Calc_Qui(AppContext& ctx, QWidget* parent)
    : ModeCalculatorDialog(ctx, parent, Q("Distribuição de qui-quadrado"), Q("Relatório"),
                           "Ed_res") {
    setObjectName(QStringLiteral("Form_Calc_Qui"));
    // Lb_lambda is kept because this calculator's ShowMode hides the noncentrality row.
    lambda =
        AddField("lambda", Q("Parâmetro de não centralidade:"), QStringLiteral("0"), &Lb_lambda);
    Ed_GL = AddField("Ed_GL", Q("Graus de liberdade ( v > 0 ):"));
    QLabel *lx = nullptr, *lp = nullptr;
    Ed_x2c = AddField("Ed_x2c", Q("Valor de x2c, tal que P( X2 > x2c ) = p:"), {}, &lx);
    Ed_pr = AddField("Ed_pr", Q("Valor de p, tal que P( X2 > x2c ) = p:"), {}, &lp);
    AddModes(Q("Cálculo da probabilidade (p), dado x2c => P( X2 > X2c ) = p"),
             Q("Cálculo dos quantis (x2c), dado p => P( X2 > x2c ) = p"), Ed_x2c, lx, Ed_pr, lp);
}

// On top of the base swap, the noncentrality field and its label show only in probability mode.
void TForm_Calc_Qui::ShowMode(bool emptyTheOther) {
    ModeCalculatorDialog::ShowMode(emptyTheOther);
    const bool probability = Mode() == CalcMode::Probability;
    lambda->setVisible(probability);
    Lb_lambda->setVisible(probability);
}

void TForm_Calc_Qui::Calcular() {
    // The noncentrality text is passed in both modes, even when the field is hidden.
    const auto r = RunChiSquare(
        {S(lambda->text()), S(Ed_GL->text()), S(Ed_x2c->text()), S(Ed_pr->text()), Mode()},
        ctx_.prompter());
    if (r) Publish(RenderChiSquare(*r));
}

TForm_Calc_F::TForm_Calc_F(AppContext& ctx, QWidget* parent)
    : ModeCalculatorDialog(ctx, parent, Q("Distribuição F"), Q("Sair - Relatório"), "Ed_res") {
    setObjectName(QStringLiteral("Form_Calc_F"));
    Ed_v1 = AddField("Ed_v1", Q("Graus de liberdade do numerador (V1): "));
    Ed_v2 = AddField("Ed_v2", Q("Graus de liberdade do denominador (V2): "));
    QLabel *lf = nullptr, *lp = nullptr;
    Ed_fc = AddField("Ed_fc", Q("Valor de fc, tal que P( F > fc ) = p:"), {}, &lf);
    Ed_p = AddField("Ed_p", Q("Valor de (p), tal que P( F > fc ) = p:"), {}, &lp);
    AddModes(Q("Cálculo da probabilidade (p), dado fc => P( F > fc ) = p"),
             Q("Cálculo dos quantis (fc), dado p => P( F > fc ) = p"), Ed_fc, lf, Ed_p, lp);
}

void TForm_Calc_F::Calcular() {
    // The F calculator has no noncentrality field; only V1, V2 and the mode's input are read.
    const auto r =
        RunF({S(Ed_v1->text()), S(Ed_v2->text()), S(Ed_fc->text()), S(Ed_p->text()), Mode()},
             ctx_.prompter());
    if (r) Publish(RenderF(*r));
}

// ---------------------------------------------------------------- chooser

TForm_Calc_Prb::TForm_Calc_Prb(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    // The chooser lists the six distributions as radio buttons, with Binomial checked by default.
    setObjectName(QStringLiteral("Form_Calc_Prb"));
    setWindowTitle(Q("Cálculo de Probabilidades"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* choices = new QVBoxLayout(group);
    const auto radio = [&](const char* name, const char* caption) {
        auto* b = new QRadioButton(Q(caption), group);
        b->setObjectName(Q(name));
        choices->addWidget(b);
        return b;
    };
    Rbt_Bin = radio("Rbt_Bin", "Distribuição Binomial");
    Rbt_Poi = radio("Rbt_Poi", "Distribuição de Poisson");
    Rbt_Norm = radio("Rbt_Norm", "Distribuição normal");
    Rbt_t = radio("Rbt_t", "Distribuição de t");
    Rbt_X2 = radio("Rbt_X2", "Distribuição de qui-quadrado");
    Rbt_F = radio("Rbt_F", "Distribuição de F");
    Rbt_Bin->setChecked(true);
    layout->addWidget(group);
    BitBtn_OK = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
    BitBtn_OK->setDefault(true); // Enter chooses, as the button does
    layout->addWidget(BitBtn_OK);
    connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_Calc_Prb::Ok);
}

// Binomial is the fallback when no other button is checked.
CalcDistribution TForm_Calc_Prb::Selected() const {
    if (Rbt_Poi->isChecked()) return CalcDistribution::Poisson;
    if (Rbt_Norm->isChecked()) return CalcDistribution::Normal;
    if (Rbt_t->isChecked()) return CalcDistribution::StudentT;
    if (Rbt_X2->isChecked()) return CalcDistribution::ChiSquare;
    if (Rbt_F->isChecked()) return CalcDistribution::F;
    return CalcDistribution::Binomial;
}

// The staging area is reset to just the distribution's title line ending in "\r\n". The chosen
// calculator then runs modally as a single instance, so its fields keep their values between runs.
void TForm_Calc_Prb::Ok() {
    const CalcDistribution d = Selected();
    // Whatever an earlier calculator left staged is discarded here.
    ctx_.FormNotaRich().Limpa();
    ctx_.FormNotaRich().AcrescentaTexto(CalculatorTitle(d) + "\r\n");
    switch (d) {
    case CalcDistribution::Binomial:
        ctx_.Single<TForm_Dist_Bin>().exec();
        break;
    case CalcDistribution::Poisson:
        ctx_.Single<TForm_Dist_Poi>().exec();
        break;
    case CalcDistribution::Normal:
        ctx_.Single<TForm_Calc_Prob4>().exec();
        break;
    case CalcDistribution::StudentT:
        ctx_.Single<TForm_Calc_t>().exec();
        break;
    case CalcDistribution::ChiSquare:
        ctx_.Single<TForm_Calc_Qui>().exec();
        break;
    case CalcDistribution::F:
        ctx_.Single<TForm_Calc_F>().exec();
        break;
    }
    // The chooser closes after the calculator, however the calculator was closed.
    accept();
}

} // namespace quenda
