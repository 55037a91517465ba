// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inference/inference_dialogs.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/report/report_window.h"
#include "core/text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::Label;
using ui::Q;
using ui::S;

namespace {

// A radio button of the kit, added to its group's layout.
QRadioButton* Radio(const char* caption, QWidget* group, const char* name, bool checked = false) {
    // The group must already have a layout, which Group gives it. Each button is appended below
    // the earlier ones, so the call order sets the on-screen order.
    auto* r = ui::Radio(Q(caption), group, name);
    r->setChecked(checked);
    group->layout()->addWidget(r);
    return r;
}

// Radio appends to the vertical layout set here. With the default empty name, the object name
// stays empty.
QGroupBox* Group(const char* caption, QWidget* parent, const char* name = "") {
    auto* g = new QGroupBox(Q(caption), parent);
    g->setObjectName(Q(name));
    g->setLayout(new QVBoxLayout);
    return g;
}

} // namespace

// ---------------------------------------------------------------- choosers

TForm_Est_Par1::TForm_Est_Par1(AppContext&, QWidget* parent) : QDialog(parent) {
    // Keyboard input and Média start checked. Accepting without a change therefore gives Mean
    // typed by keyboard, and the parameter group starts visible.
    setObjectName(Q("Form_Est_Par1"));
    setWindowTitle(Q("Estimação de parâmetros"));
    auto* layout = new QVBoxLayout(this);
    auto* entrada = Group("Entrada de dados", this);
    Rd_Teclado = Radio("Teclado", entrada, "Rd_Teclado", true);
    Rd_Arq = Radio("Arquivo", entrada, "Rd_Arq");
    GpB_OP_IC = Group("Parâmetro", this, "GpB_OP_IC");
    Rd_Med = Radio("Média", GpB_OP_IC, "Rd_Med", true);
    Rd_P = Radio("Proporções (p)", GpB_OP_IC, "Rd_P");
    Rd_var = Radio("Variância", GpB_OP_IC, "Rd_var");
    Rd_S = Radio("Desvio padrão", GpB_OP_IC, "Rd_S");
    Rd_Cv = Radio("Coeficiente de variação", GpB_OP_IC, "Rd_Cv");
    Rd_difmed = Radio("Diferença de médias", GpB_OP_IC, "Rd_difmed");
    Bt_Ok = ui::DefaultButton("Ok", this, "Bt_Ok");
    layout->addWidget(entrada);
    layout->addWidget(GpB_OP_IC);
    layout->addWidget(Bt_Ok);
    // The parameter matters only for typed values.
    connect(Rd_Arq, &QRadioButton::toggled, this,
            [this](bool file) { GpB_OP_IC->setVisible(!file); });
    // Ok accepts directly with no checks here; RunEstimation or TForm_Est_Par4::Ok check the
    // values later.
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Tests the buttons in a fixed order and falls back to Mean, so Rd_Med needs no test. The result
// is read even while the group is hidden for file input.
EstimationParameter TForm_Est_Par1::Parametro() const {
    if (Rd_P->isChecked()) return EstimationParameter::Proportion;
    if (Rd_var->isChecked()) return EstimationParameter::Variance;
    if (Rd_S->isChecked()) return EstimationParameter::StandardDeviation;
    if (Rd_Cv->isChecked()) return EstimationParameter::CoefficientOfVariation;
    if (Rd_difmed->isChecked()) return EstimationParameter::MeanDifference;
    return EstimationParameter::Mean;
}

// Offers four parameters and no input choice. TForm_Teste_Hipo2 maps them onto the estimation
// labels.
TForm_Teste_Hipo1::TForm_Teste_Hipo1(AppContext&, QWidget* parent) : QDialog(parent) {
    setObjectName(Q("Form_Teste_Hipo1"));
    setWindowTitle(Q("Decisão estatística"));
    auto* layout = new QVBoxLayout(this);
    GpB_OP_IC = Group("Parâmetro", this, "GpB_OP_IC");
    Rd_Med = Radio("Média", GpB_OP_IC, "Rd_Med", true);
    Rd_P = Radio("Proporções (p)", GpB_OP_IC, "Rd_P");
    Rd_var = Radio("Variância", GpB_OP_IC, "Rd_var");
    Rd_difmed = Radio("Diferença de médias", GpB_OP_IC, "Rd_difmed");
    Bt_Ok = ui::DefaultButton("OK", this, "Bt_Ok");
    layout->addWidget(GpB_OP_IC);
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Same fallback as TForm_Est_Par1::Parametro: anything not matched is Mean.
TestParameter TForm_Teste_Hipo1::Parametro() const {
    if (Rd_P->isChecked()) return TestParameter::Proportion;
    if (Rd_var->isChecked()) return TestParameter::Variance;
    if (Rd_difmed->isChecked()) return TestParameter::MeanDifference;
    return TestParameter::Mean;
}

// ---------------------------------------------------------------- summary boxes

SummaryBoxesDialog::SummaryBoxesDialog(AppContext& ctx, QWidget* parent, const char* labelPrefix,
                                       const char* boxPrefix)
    : QDialog(parent), ctx_(ctx) {
    // All seven pairs are built once and hidden, and ShowBoxes reveals as many as a parameter
    // needs. Names are a prefix plus a 1-based index: prefix "Ed_par" gives Ed_par1 to Ed_par7.
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        labels[i] = new QLabel(this);
        labels[i]->setObjectName(Q(labelPrefix) + QString::number(i + 1));
        boxes[i] = new QLineEdit(this);
        boxes[i]->setObjectName(Q(boxPrefix) + QString::number(i + 1));
        labels[i]->setBuddy(boxes[i]);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(boxes[i], i, 1);
        labels[i]->hide();
        boxes[i]->hide();
    }
    // The dialog's vertical layout holds the grid at index 0 and the buttons after it.
    // TForm_Teste_Hipo2 inserts its hypothesis row at index 1 and relies on this order.
    layout->addLayout(grid);
    Bt_Calcular = Button("Calcular", this, "Bt_Calcular");
    Bt_Relatorio = Button("Relatório", this, "Bt_Relatorio");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Bt_Calcular);
    buttons->addWidget(Bt_Relatorio);
    layout->addLayout(buttons);
    connect(Bt_Calcular, &QPushButton::clicked, this, &SummaryBoxesDialog::Calcular);
    connect(Bt_Relatorio, &QPushButton::clicked, this, &SummaryBoxesDialog::Relatorio);
}

// accept hides the dialog non-spontaneously, so hideEvent then hides every pair.
void SummaryBoxesDialog::Relatorio() {
    ctx_.TransfereRelatorio();
    accept();
}

// Pair i is shown only when i < shown.size(): four entries show pairs 0 to 3 and hide 4 to 6.
// Without reset, typed text survives and a default is written only into an empty box. With reset,
// a box without a default is emptied.
void SummaryBoxesDialog::ShowBoxes(const std::vector<Box>& shown, bool reset) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const bool visible = i < shown.size();
        labels[i]->setVisible(visible);
        boxes[i]->setVisible(visible);
        if (!visible) continue;
        labels[i]->setText(Q(shown[i].label));
        if (reset)
            boxes[i]->setText(shown[i].initial ? Q(shown[i].initial) : QString());
        else if (shown[i].initial && boxes[i]->text().isEmpty())
            boxes[i]->setText(Q(shown[i].initial));
    }
    if (boxes[0]->isVisible()) boxes[0]->setFocus();
}

// Hiding on close means the next show starts with no visible pair, so a parameter with fewer boxes
// never shows the extra ones of the last. A spontaneous hide, such as minimising, leaves them as
// they were.
void SummaryBoxesDialog::hideEvent(QHideEvent* e) {
    if (!e->spontaneous())
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            labels[i]->hide();
            boxes[i]->hide();
        }
    QDialog::hideEvent(e);
}

// i is the 0-based box index, in the order of the Box list given to ShowBoxes. The text is read as
// it stands, whether the box is hidden or not.
TypedValue SummaryBoxesDialog::Real(int i) const {
    return ParseReal(S(boxes[static_cast<std::size_t>(i)]->text()));
}

TypedValue SummaryBoxesDialog::Whole(int i) const {
    // A failed integer parse gives an empty value, not zero. A parsed count is stored in the same
    // TypedValue used for reals.
    const auto n = ParseInt(S(boxes[static_cast<std::size_t>(i)]->text()));
    return n ? TypedValue(*n) : std::nullopt;
}

namespace {

// The significance level is the only box with a default text, which ShowBoxes writes into an empty
// box.
constexpr const char* kAlphaLabel = "Nível de significância";
constexpr const char* kAlphaDefault = "0.05";

// Labels come in box order, statistic at index 0 and sample size at 1, which Options reads back.
// The default branch serves CoefficientOfVariation and any other value.
std::vector<const char*> OneSampleLabels(EstimationParameter p) {
    switch (p) {
    case EstimationParameter::Mean:
        return {"Média amostral", "Tamanho da amostra"};
    case EstimationParameter::Proportion:
        return {"Número de sucessos (y)", "Tamanho da amostra (n)"};
    case EstimationParameter::Variance:
        return {"Variância amostral", "Tamanho da amostra"};
    case EstimationParameter::StandardDeviation:
        return {"Desvio padrão amostral", "Tamanho da amostra"};
    default:
        return {"Coeficiente de variação amostral", "Tamanho da amostra"};
    }
}

// Means sit at 0 and 2, sizes at 1 and 3, variances at 4 and 5. Options regroups them as sample1 =
// {0, 1, 4} and sample2 = {2, 3, 5}, and the level follows at 6.
const std::vector<const char*>& TwoSampleLabels() {
    static const std::vector<const char*> l = {"Média da amostra 1",     "Tamanho da amostra 1",
                                               "Média da amostra 2",     "Tamanho da amostra 2",
                                               "Variância da amostra 1", "Variância da amostra 2"};
    return l;
}

} // namespace

// ---------------------------------------------------------------- keyboard intervals

TForm_est_par2::TForm_est_par2(AppContext& ctx, QWidget* parent)
    : SummaryBoxesDialog(ctx, parent, "par", "Ed_par") {
    // The base class names the pairs par1 to par7 and Ed_par1 to Ed_par7.
    setObjectName(Q("Form_est_par2"));
    setWindowTitle(Q("Estimação"));
}

// Only a non-spontaneous show, such as exec from the command, rebuilds the boxes, clears the
// staged text and appends the title. Mean gives statistic, size, level and variance, four boxes;
// MeanDifference gives seven, with the level at 6.
void TForm_est_par2::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        ctx_.FormNotaRich().Limpa();
        std::vector<Box> shown;
        if (parametro_ == EstimationParameter::MeanDifference) {
            for (const char* l : TwoSampleLabels())
                shown.push_back({l, nullptr});
            shown.push_back({kAlphaLabel, kAlphaDefault});
        } else {
            for (const char* l : OneSampleLabels(parametro_))
                shown.push_back({l, nullptr});
            shown.push_back({kAlphaLabel, kAlphaDefault});
            // The mean's variance box comes after the level, so the level stays at index 2 for
            // every one-sample parameter.
            if (parametro_ == EstimationParameter::Mean)
                shown.push_back({"Variância da amostra", nullptr});
        }
        // Typed values stay while the parameter stays; a new parameter starts
        // from empty boxes and the defaults.
        ShowBoxes(shown, !shownBefore_ || lastShown_ != parametro_);
        // shownBefore_ forces a reset on the first show, when lastShown_ still holds its initial
        // Mean.
        shownBefore_ = true;
        lastShown_ = parametro_;
        ctx_.FormNotaRich().AcrescentaTexto(EstimationTitle(parametro_));
    }
    SummaryBoxesDialog::showEvent(e);
}

// The indices read here must match the box order built in showEvent; changing one means changing
// the other.
EstimationOptions TForm_est_par2::Options() const {
    EstimationOptions o;
    o.parameter = parametro_;
    if (parametro_ == EstimationParameter::MeanDifference) {
        o.sample1 = {Real(0), Whole(1), Real(4)};
        o.sample2 = {Real(2), Whole(3), Real(5)};
        o.alpha = Real(6);
        return o;
    }
    // A proportion's statistic is a number of successes, so it is read as an integer.
    o.statistic = parametro_ == EstimationParameter::Proportion ? Whole(0) : Real(0);
    o.n = Whole(1);
    o.alpha = Real(2);
    // Box 3 exists only for the mean, so only then is a variance read.
    if (parametro_ == EstimationParameter::Mean) o.variance = Real(3);
    return o;
}

// Checks live in RunEstimation: a non-empty error is shown and nothing is appended. Each
// successful click appends another result to the staged text, which Relatório moves to the report
// window.
void TForm_est_par2::Calcular() {
    const EstimationResult r = RunEstimation(Options());
    if (!r.error.empty()) {
        ctx_.prompter().Message(r.error);
        return;
    }
    ctx_.FormNotaRich().AcrescentaTexto(RenderEstimation(r));
}

// ---------------------------------------------------------------- tests

TForm_Teste_Hipo2::TForm_Teste_Hipo2(AppContext& ctx, QWidget* parent)
    : SummaryBoxesDialog(ctx, parent, "No", "P") {
    setObjectName(Q("Form_Teste_Hipo2"));
    setWindowTitle(Q("Testes de hipóteses"));
    // Box 6 holds the level in the mean-difference layout. showEvent never clears boxes with a
    // default, so a typed level stays.
    boxes[6]->setText(Q(kAlphaDefault));
    Lb_Hip = new QLabel(Q("Ho: Parâmetro igual a: "), this);
    Lb_Hip->setObjectName(Q("Lb_Hip"));
    Ed_Hip = new QLineEdit(this);
    Ed_Hip->setObjectName(Q("Ed_Hip"));
    Lb_Hip->setBuddy(Ed_Hip);
    auto* row = new QHBoxLayout;
    row->addWidget(Lb_Hip);
    row->addWidget(Ed_Hip);
    // layout() is the QVBoxLayout the base constructor set. Index 1 puts the hypothesis row
    // between the box grid and the buttons.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
}

// Unlike the estimation dialog, every non-spontaneous show empties the boxes without a default,
// even when the parameter is unchanged.
void TForm_Teste_Hipo2::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        ctx_.FormNotaRich().Limpa();
        std::vector<Box> shown;
        if (parametro_ == TestParameter::MeanDifference) {
            Lb_Hip->setText(Q("Ho: Diferença de médias igual a: "));
            for (const char* l : TwoSampleLabels())
                shown.push_back({l, nullptr});
            shown.push_back({kAlphaLabel, kAlphaDefault});
        } else {
            Lb_Hip->setText(Q("Ho: Parâmetro igual a: "));
            // Maps the test parameter onto the estimation labels. MeanDifference took the other
            // branch, so Mean is the only value left for the fallback.
            const auto p = parametro_ == TestParameter::Proportion ? EstimationParameter::Proportion
                           : parametro_ == TestParameter::Variance ? EstimationParameter::Variance
                                                                   : EstimationParameter::Mean;
            for (const char* l : OneSampleLabels(p))
                shown.push_back({l, nullptr});
            shown.push_back({kAlphaLabel, kAlphaDefault});
            if (parametro_ == TestParameter::Mean)
                shown.push_back({"Variância da amostra", nullptr});
        }
        // The shown boxes are emptied, except those with a default, which
        // keep their text (or get the default when empty). Ed_Hip is kept.
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (!shown[i].initial) boxes[i]->clear();
        ShowBoxes(shown, false);
        ctx_.FormNotaRich().AcrescentaTexto(HypothesisTestTitle(parametro_));
    }
    SummaryBoxesDialog::showEvent(e);
}

HypothesisTestOptions TForm_Teste_Hipo2::Options() const {
    HypothesisTestOptions o;
    o.parameter = parametro_;
    // Ed_Hip is never cleared on show, so the hypothesised value carries over between tests.
    o.h0 = ParseReal(S(Ed_Hip->text()));
    if (parametro_ == TestParameter::MeanDifference) {
        o.sample1 = {Real(0), Whole(1), Real(4)};
        o.sample2 = {Real(2), Whole(3), Real(5)};
        o.alpha = Real(6);
        return o;
    }
    // Same box order, and the same integer reading for proportions, as TForm_est_par2::Options.
    o.statistic = parametro_ == TestParameter::Proportion ? Whole(0) : Real(0);
    o.n = Whole(1);
    o.alpha = Real(2);
    if (parametro_ == TestParameter::Mean) o.variance = Real(3);
    return o;
}

// Same flow as estimation: an error is shown and nothing is appended, while a result is appended
// to the staged text.
void TForm_Teste_Hipo2::Calcular() {
    const HypothesisTestResult r = RunHypothesisTest(Options());
    if (!r.error.empty()) {
        ctx_.prompter().Message(r.error);
        return;
    }
    ctx_.FormNotaRich().AcrescentaTexto(RenderHypothesisTest(r));
}

// ---------------------------------------------------------------- table flows

TForm_Est_Par4::TForm_Est_Par4(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    // Bt_Ok is wired to Ok, not accept, so the level is checked before the dialog closes. The
    // level box starts at 0.05.
    setObjectName(Q("Form_Est_Par4"));
    setWindowTitle(Q("Estimação de parâmetros"));
    auto* layout = new QVBoxLayout(this);
    auto* opcao = Group("Escolha a opção", this);
    Rd_MCVSa3 = Radio("Médias, variâncias, desvio padrão, coeficiente de variação, etc.", opcao,
                      "Rd_MCVSa3", true);
    Rd_difmed = Radio("Diferênça de 2 médias populacionais", opcao, "Rd_difmed");
    layout->addWidget(opcao);
    auto* row = new QHBoxLayout;
    Ed_Alpha = new QLineEdit(Q("0.05"), this);
    Ed_Alpha->setObjectName(Q("Ed_Alpha"));
    auto* l = Label("Nível de significância:", this);
    l->setBuddy(Ed_Alpha);
    row->addWidget(l);
    row->addWidget(Ed_Alpha);
    layout->addLayout(row);
    Bt_Ok = Button("OK", this, "Bt_Ok");
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &TForm_Est_Par4::Ok);
}

// Reads the level box as typed; Ok has already checked it when exec returned Accepted.
TypedValue TForm_Est_Par4::Alpha() const {
    return ParseReal(S(Ed_Alpha->text()));
}

void TForm_Est_Par4::Ok() {
    const TypedValue a = Alpha();
    // The negated form also rejects NaN, since every comparison with NaN is false. For example,
    // 0.05 passes, while 0 and 1 do not.
    if (!a || !(*a > 0 && *a < 1)) {
        ctx_.prompter().Message(kInvalidAlphaMessage);
        Ed_Alpha->setFocus();
        return;
    }
    accept();
}

// The list keeps QListWidget's default single selection, so at most one field is chosen.
TForm_Sel_VarClass::TForm_Sel_VarClass(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("Form_Sel_VarClass"));
    setWindowTitle(Q("Estimação de diferenças de médias"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label("Selecione  a variável classificatória (2 níveis): ", this));
    LstBox_var_name = new QListWidget(this);
    LstBox_var_name->setObjectName(Q("LstBox_var_name"));
    layout->addWidget(LstBox_var_name);
    Bt_Ok = ui::DefaultButton("OK", this, "Bt_Ok");
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm_Sel_VarClass::Prepare(const std::vector<std::string>& fields) {
    ui::FillList(LstBox_var_name, fields);
}

// Returns -1 when nothing is selected, which EstimaDoArquivo treats as the end of the flow.
int TForm_Sel_VarClass::Escolhida() const {
    const auto selected = LstBox_var_name->selectedItems();
    return selected.isEmpty() ? -1 : LstBox_var_name->row(selected.back());
}

TForm_Est_Desc1::TForm_Est_Desc1(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("Form_Est_Desc1"));
    setWindowTitle(Q("Estatísitcas descritivas"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(Label("Tamanho da amostra: ", this));
    Lbl_n_t = new QLabel(this);
    Lbl_n_t->setObjectName(Q("Lbl_n_t"));
    row->addWidget(Lbl_n_t);
    row->addStretch();
    layout->addLayout(row);
    LstBox_var_name = new QListWidget(this);
    LstBox_var_name->setObjectName(Q("LstBox_var_name"));
    // MultiSelection toggles an item on each click, so several response columns can be chosen
    // without modifier keys.
    LstBox_var_name->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(LstBox_var_name);
    Bt_Ok = ui::DefaultButton("OK", this, "Bt_Ok");
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm_Est_Desc1::Prepare(const std::vector<std::string>& fields, int records) {
    ui::FillList(LstBox_var_name, fields);
    Lbl_n_t->setText(QString::number(records));
}

// Rows come in ascending list order, whatever order they were clicked in.
std::vector<int> TForm_Est_Desc1::Escolhidas() const {
    std::vector<int> rows;
    for (int r = 0; r < LstBox_var_name->count(); ++r)
        if (LstBox_var_name->item(r)->isSelected()) rows.push_back(r);
    return rows;
}

// An open table is closed first, and refusing the close prompt ends the flow. LoadTable can leave
// no table open, so Active is checked again.
void EstimaDoArquivo(AppContext& ctx, bool meanDifference, TypedValue alpha) {
    TGraphForm& g = ctx.GraphForm();
    if (g.Active() && !g.CloseTableWithPrompt()) return;
    g.LoadTable();
    if (!g.Active()) return;
    const DataTable& table = *g.Table1();
    std::vector<std::string> fields;
    for (int f = 0; f < table.FieldCount(); ++f)
        fields.push_back(table.Field(f).name);

    ColumnEstimationOptions o;
    o.meanDifference = meanDifference;
    o.alpha = alpha;
    o.decimalSeparator = ctx.DecimalSeparator();
    if (meanDifference) {
        auto& cls = ctx.Single<TForm_Sel_VarClass>();
        cls.Prepare(fields);
        // The selection alone decides whether to go on; -1 stops here.
        cls.exec();
        o.classField = cls.Escolhida();
        if (o.classField < 0) return;
        ctx.Single<TForm_Est_Par1>().Rd_difmed->setChecked(true);
    }
    auto& vars = ctx.Single<TForm_Est_Desc1>();
    vars.Prepare(fields, table.RecordCount());
    vars.exec();
    o.variables = vars.Escolhidas();
    if (o.variables.empty()) return;

    // RunColumnEstimation gets the prompter for its messages. Each variable's text is then
    // appended and transferred at once, so every transfer carries one variable's block.
    const ColumnEstimationResult r = RunColumnEstimation(table, o, ctx.prompter());
    for (std::size_t i = 0; i < r.variables.size(); ++i) {
        ctx.FormNotaRich().AcrescentaTexto(RenderColumnEstimation(r, i));
        ctx.TransfereRelatorio();
    }
}

} // namespace quenda
