// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/descriptive/descriptive_dialogs.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/descriptive/histogram_window.h"
#include "app/dialog_kit.h"
#include "app/report/report_window.h"
#include "app/script/analysis_scripts.h"
#include "core/text.h"
#include "descriptive/typed_sample.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::Check;
using ui::Label;
using ui::Q;
using ui::Radio;
using ui::S;

namespace {

// The radio buttons of the tests on the mean were drawn in a symbol font, in
// which the letter m is the Greek mu: "H1: m <> m0" reads "H1: μ <> μ0".
QString SymbolText(const char* caption) {
    QString s = Q(caption);
    // Each lowercase m becomes μ, so these captions must contain no other lowercase m.
    s.replace(QLatin1Char('m'), QChar(0x03BC));
    return s;
}

} // namespace

// ---------------------------------------------------------------- chooser

TDialogodeanal::TDialogodeanal(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("Dialogodeanal"));
    setWindowTitle(Q("Escolha a forma que vai utilizar"));
    ui::RemoveCloseBox(this);
    Rd_arquivo = Radio(Q("Arquivo pronto"), this, "Rd_arquivo");
    Rd_digitar = Radio(Q("Digitar os dados"), this, "Rd_digitar");
    // The data-table branch is the preselected answer.
    Rd_arquivo->setChecked(true);
    Bt_ok = ui::DefaultButton("Ok", this, "Bt_ok");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Rd_arquivo);
    v->addWidget(Rd_digitar);
    v->addWidget(Bt_ok);
    // Only "Ok" accepts. The empty reject override means Escape does not close the dialog either.
    connect(Bt_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Read by the menu command once exec returns: true sends it to the typing dialog, false to
// TProcDesc.
bool TDialogodeanal::Digitar() const {
    return Rd_digitar->isChecked();
}

// ---------------------------------------------------------------- percentiles

TPct_opt::TPct_opt(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("Pct_opt"));
    setWindowTitle(Q("Opções do método de percentis"));
    ui::RemoveCloseBox(this);
    const char* names[] = {
        "Método 1 - média ponderada X(np)", "Método 2 - Observação mais próxima de X(np)",
        "Método 3 - distribuição empírica", "Método 4 - média ponderada de X((n+1)p)",
        "Método 5 - distribuição empírica com ponderamento"};
    auto* opcoes = new QGroupBox(Q("Opções"), this);
    auto* ov = new QVBoxLayout(opcoes);
    // Object names run from Metodo_1 to Metodo_5, matching the captions' numbering.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Metodo_" + std::to_string(i + 1);
        Metodos.push_back(Radio(Q(names[i]), opcoes, name.c_str()));
        ov->addWidget(Metodos.back());
    }
    // Method 1 and the 5% grid are the defaults until the user picks otherwise.
    Metodos[0]->setChecked(true);
    auto* grade = new QGroupBox(Q("Escolha o número de percentis"), this);
    auto* gv = new QVBoxLayout(grade);
    de5 = Radio(Q("De 5 em 5%"), grade, "de5");
    de25 = Radio(Q("De 2,5 em 2,5%"), grade, "de25");
    de1 = Radio(Q("De 1 em 1%"), grade, "de1");
    de5->setChecked(true);
    gv->addWidget(de5);
    gv->addWidget(de25);
    gv->addWidget(de1);
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* v = new QVBoxLayout(this);
    v->addWidget(opcoes);
    v->addWidget(grade);
    v->addWidget(Bt_finalizar);
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
}

// The radio button at index i maps to method i + 1; for example, a checked "Método 3" gives method
// 3. With auto-exclusive radios, one of them is always checked.
PercentileOptions TPct_opt::Options() const {
    PercentileOptions o;
    for (size_t i = 0; i < Metodos.size(); ++i)
        if (Metodos[i]->isChecked()) o.method = static_cast<PercentileMethod>(i + 1);
    // The point count is 100 divided by the step: 2.5% gives 40, 1% gives 100, and anything else
    // (the 5% default) gives 20.
    o.points = de25->isChecked() ? 40 : (de1->isChecked() ? 100 : 20);
    return o;
}

// ---------------------------------------------------------------- tests on the mean

TTestMu_Mu0::TTestMu_Mu0(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("TestMu_Mu0"));
    setWindowTitle(Q("Teste de hipótese H0: M = m0"));
    Teste_t = Check("Teste t (supondo normalidade)", this, "Teste_t");
    Teste_W = Check("Teste de postos com sinais de Wilcoxon", this, "Teste_W");
    Teste_Sinal = Check("Teste do Sinal (teste binomial)", this, "Teste_Sinal");
    // m0 starts as "0". It is read only when "Finalizar" is pressed.
    MoEd = new QLineEdit(Q("0"), this);
    MoEd->setObjectName(Q("MoEd"));
    Bilateral = Radio(SymbolText("H1: m <> m0"), this, "Bilateral");
    unimaior = Radio(SymbolText("H1: m  >  m0"), this, "unimaior");
    unimenor = Radio(SymbolText("H1: m  < m0"), this, "unimenor");
    Bilateral->setChecked(true);
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Teste_t);
    v->addWidget(Teste_W);
    v->addWidget(Teste_Sinal);
    v->addWidget(Label("H0: M = m0 (escreva o valor de m0):", this));
    v->addWidget(MoEd);
    v->addWidget(Bilateral);
    v->addWidget(unimaior);
    v->addWidget(unimenor);
    v->addWidget(Bt_finalizar);
    // Unlike the other sub-dialogs, this one keeps its close box and default reject. Closing it
    // without "Finalizar" leaves m0_ at its previous value.
    connect(Bt_finalizar, &QPushButton::clicked, this, &TTestMu_Mu0::Finalizar);
}

void TTestMu_Mu0::Finalizar() {
    // m0 is parsed once, here. Options returns this stored value, so later edits to the box count
    // only after the next "Finalizar".
    m0_ = ParseHypothesisedMean(S(MoEd->text()));
    accept();
}

MeanTestOptions TTestMu_Mu0::Options() const {
    MeanTestOptions o;
    o.m0 = m0_;
    o.t = Teste_t->isChecked();
    o.wilcoxon = Teste_W->isChecked();
    o.sign = Teste_Sinal->isChecked();
    // Greater wins over Less, and two-sided is the fallback when neither one-sided radio is
    // checked.
    o.alternative = unimaior->isChecked()   ? Alternative::Greater
                    : unimenor->isChecked() ? Alternative::Less
                                            : Alternative::TwoSided;
    return o;
}

// ---------------------------------------------------------------- frequency method

TDist_Freq::TDist_Freq(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setObjectName(Q("Dist_Freq"));
    setWindowTitle(Q("Distibruição freqüências"));
    ui::RemoveCloseBox(this);
    MEMP = Radio(Q("Método empírico"), this, "MEMP");
    Scott = Radio(Q("Método de Scott (1979) - Biometrics"), this, "Scott");
    K_manual = Radio(Q("Determinar o número de classes manualmente"), this, "K_manual");
    MEMP->setChecked(true);
    auto* plot = new QGroupBox(Q("Plotar a normal"), this);
    Normal = Check("Distribuição Normal", plot, "Normal");
    (new QVBoxLayout(plot))->addWidget(Normal);
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* v = new QVBoxLayout(this);
    v->addWidget(MEMP);
    v->addWidget(Scott);
    v->addWidget(K_manual);
    v->addWidget(plot);
    v->addWidget(Bt_finalizar);
    // Clicking the manual radio asks for k at once, before "Finalizar" can be pressed.
    connect(K_manual, &QRadioButton::clicked, this, &TDist_Freq::AskClasses);
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
}

// Shows the program starts (exec, show) are not spontaneous, so every opening of the dialog resets
// the rule to empirical. Window-system shows, such as restoring the window, keep the current
// choice.
void TDist_Freq::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) MEMP->setChecked(true);
    QDialog::showEvent(e);
}

// Cancelling the prompt, or entering text that ParseManualClasses rejects, falls back to the
// empirical rule and keeps the last accepted k.
void TDist_Freq::AskClasses() {
    const auto text = prompter_.AskText("Número de classes", "k : número de classes");
    const auto k = text ? ParseManualClasses(*text) : std::nullopt;
    if (!k) {
        MEMP->setChecked(true);
        return;
    }
    // k is stored here and read by Options; it stays from one opening of the dialog to the next.
    classes_ = *k;
}

FrequencyOptions TDist_Freq::Options() const {
    FrequencyOptions o;
    // Scott is tested first, then manual, and empirical is the fallback.
    o.rule = Scott->isChecked()
                 ? ClassRule::Scott
                 : (K_manual->isChecked() ? ClassRule::Manual : ClassRule::Empirical);
    // The stored k is passed on whatever rule is chosen, so it may come from an earlier manual
    // choice.
    o.manualClasses = classes_;
    o.normalCurve = Normal->isChecked();
    return o;
}

// ---------------------------------------------------------------- grouping column

TEscolhaVar::TEscolhaVar(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("EscolhaVar"));
    setWindowTitle(Q("Escolha a variável para fazer análise pelos seus níveis"));
    ui::RemoveCloseBox(this);
    ByVar = new QComboBox(this);
    ByVar->setObjectName(Q("ByVar"));
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* v = new QVBoxLayout(this);
    v->addWidget(ByVar);
    v->addWidget(Bt_finalizar);
    connect(Bt_finalizar, &QPushButton::clicked, this, &TEscolhaVar::Finalizar);
}

// The combo is cleared and refilled on each call, so fields from a previously open table do not
// remain.
void TEscolhaVar::Prepare(const std::vector<std::string>& fields) {
    ByVar->clear();
    for (const auto& f : fields)
        ByVar->addItem(Q(f));
    // The first field is selected whenever there is one; an empty list leaves no selection.
    if (ByVar->count() > 0) ByVar->setCurrentIndex(0);
}

void TEscolhaVar::Finalizar() {
    // The index is the field's position in the list given to Prepare. It is -1 when the combo is
    // empty.
    chosen_ = ByVar->currentIndex();
    accept();
}

// ---------------------------------------------------------------- range of observations

TObsSel::TObsSel(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("ObsSel"));
    setWindowTitle(Q("Selecione as observações inicial e final"));
    ui::RemoveCloseBox(this);
    ObsI = new QLineEdit(this);
    ObsI->setObjectName(Q("ObsI"));
    ObsF = new QLineEdit(this);
    ObsF->setObjectName(Q("ObsF"));
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* g = new QGridLayout(this);
    g->addWidget(Label("Observação inicial:", this), 0, 0);
    g->addWidget(ObsI, 0, 1);
    g->addWidget(Label("Observação final:", this), 1, 0);
    g->addWidget(ObsF, 1, 1);
    g->addWidget(Bt_finalizar, 2, 1);
    connect(Bt_finalizar, &QPushButton::clicked, this, &TObsSel::Finalizar);
}

// records_ also decides how Finalizar reads the boxes. For example, 250 records fill the boxes
// with "1" and "250"; with no table (-1), both read "1".
void TObsSel::Prepare(int records) {
    records_ = records;
    ObsI->setText(Q("1"));
    ObsF->setText(records >= 0 ? QString::number(records) : Q("1"));
}

void TObsSel::Finalizar() {
    // With a table, both texts go to ParseObservations together with the record count. Without
    // one, each box is parsed as a number on its own, and unreadable text becomes 1.
    if (records_ >= 0) {
        const ObservationRange r = ParseObservations(S(ObsI->text()), S(ObsF->text()), records_);
        first_ = r.first;
        last_ = r.last;
    } else {
        first_ = ParseReal(S(ObsI->text())).value_or(1);
        last_ = ParseReal(S(ObsF->text())).value_or(1);
    }
    accept();
}

// ---------------------------------------------------------------- the main dialog

TProcDesc::TProcDesc(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("ProcDesc"));
    setWindowTitle(Q("Estatísticas descritivas"));
    // The sub-dialogs are built once and owned by this dialog, so their choices carry over between
    // runs and feed Options.
    pct_ = new TPct_opt(this);
    mu_ = new TTestMu_Mu0(this);
    freq_ = new TDist_Freq(ctx.prompter(), this);
    escolha_ = new TEscolhaVar(this);
    obs_ = new TObsSel(this);

    AbrArq = Button("Abrir arquivo", this, "AbrArq");
    Analisar = Button("Analisar", this, "Analisar");
    CopiarScript = Button("Copiar como script", this, "CopiarScript");
    LstVarArq = new QListWidget(this);
    LstVarArq->setObjectName(Q("LstVarArq"));
    // Extended selection is what allows the Ctrl/Shift multi-selection the label describes.
    LstVarArq->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Defaults: alpha 0.05 and 12 decimals. Options reads both through ParseAlpha and
    // ParseDecimals.
    EdAlpha = new QLineEdit(Q("0.05"), this);
    EdAlpha->setObjectName(Q("EdAlpha"));
    Edit1 = new QLineEdit(Q("12"), this);
    Edit1->setObjectName(Q("Edit1"));
    HistPolig = Check("Histograma e polígono de freqüências", this, "HistPolig");
    TesteNormal = Check("Teste de normalidade", this, "TesteNormal");
    Percentis = Check("Percentis", this, "Percentis");
    TesteMuHo = Check("Teste de hipótese para média", this, "TesteMuHo");
    DistFreq = Check("Distribuição de frequências", this, "DistFreq");
    EstMedBoot = Check("Estimação da média por bootstrap", this, "EstMedBoot");
    // The bootstrap option is hidden, but it still has a grid row. A hidden widget takes no space.
    EstMedBoot->setVisible(false);
    auto* escolha = new QGroupBox(Q("Escolha a opção apropriada (não necessário)"), this);
    ByVariavel =
        Radio(Q("Marque aqui para escolher variável (por variável)"), escolha, "ByVariavel");
    ObsSelecionadas = Radio(Q("Observações selecionadas"), escolha, "ObsSelecionadas");
    auto* ev = new QVBoxLayout(escolha);
    ev->addWidget(ByVariavel);
    ev->addWidget(ObsSelecionadas);

    auto* left = new QVBoxLayout();
    left->addWidget(AbrArq);
    left->addWidget(Label("Utilize o CTRL ou Shift para selecionar as variáveis", this));
    left->addWidget(LstVarArq, 1);
    auto* right = new QGridLayout();
    int row = 0;
    right->addWidget(Label("Alpha:", this), row, 0);
    right->addWidget(EdAlpha, row++, 1);
    right->addWidget(Label("Número de casas decimais do resultado:", this), row, 0);
    right->addWidget(Edit1, row++, 1);
    // Each option gets its own row, spanning both columns below the alpha and decimals rows.
    for (QCheckBox* c : {HistPolig, TesteNormal, Percentis, TesteMuHo, DistFreq, EstMedBoot})
        right->addWidget(c, row++, 0, 1, 2);
    right->addWidget(escolha, row++, 0, 1, 2);
    right->addWidget(Analisar, row++, 0, 1, 2);
    right->addWidget(CopiarScript, row++, 0, 1, 2);
    // Stretching the row after the last control keeps the controls packed at the top.
    right->setRowStretch(row, 1);
    auto* h = new QHBoxLayout(this);
    h->addLayout(left, 1);
    h->addLayout(right);

    connect(AbrArq, &QPushButton::clicked, this, &TProcDesc::AbrirArquivo);
    connect(Analisar, &QPushButton::clicked, this, &TProcDesc::ExecutaAnalise);
    connect(CopiarScript, &QPushButton::clicked, this,
            [this] { CopyDescriptiveScript(ctx_, Options()); });
    // A sub-dialog opens only when its box is checked, not when it is unchecked.
    connect(Percentis, &QCheckBox::clicked, this, [this](bool on) {
        if (on) pct_->exec();
    });
    connect(TesteMuHo, &QCheckBox::clicked, this, [this](bool on) {
        if (on) mu_->exec();
    });
    // The method dialog is asked once for the pair of frequency options.
    connect(DistFreq, &QCheckBox::clicked, this, [this](bool on) {
        // For example, if the histogram box is already checked, checking the frequency table
        // reuses the rule chosen then, and the dialog is not asked again.
        if (on && !HistPolig->isChecked()) freq_->exec();
    });
    connect(HistPolig, &QCheckBox::clicked, this, [this](bool on) {
        if (on && !DistFreq->isChecked()) freq_->exec();
    });
    // With no table open, the grouping dialog receives an empty field list. Both radios sit in one
    // group box and are auto-exclusive, so once one is checked, one of them stays checked.
    connect(ByVariavel, &QRadioButton::clicked, this, [this] {
        std::vector<std::string> names;
        if (const DataTable* t = ctx_.GraphForm().Table1())
            for (int f = 0; f < t->FieldCount(); ++f)
                names.push_back(t->Field(f).name);
        escolha_->Prepare(names);
        escolha_->exec();
    });
    connect(ObsSelecionadas, &QRadioButton::clicked, this, [this] {
        const DataTable* t = ctx_.GraphForm().Table1();
        // -1 tells TObsSel that no table is open.
        obs_->Prepare(t ? t->RecordCount() : -1);
        obs_->exec();
    });
    // The default shower opens non-modal windows. SetChartShower can replace it.
    showChart_ = [this](const HistogramData& chart) { ShowChartBesideReport(chart); };
}

void TProcDesc::ShowChartBesideReport(const HistogramData& chart) {
    // One window per chart, closed by the user whenever convenient.
    auto* window = new THistogramaPol(ctx_.prompter(), THistogramaPol::Kind::Classes, this);
    // The window deletes itself when closed. Its QPointer in charts_ then becomes null, and no
    // other cleanup is needed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->Prepare(chart);
    window->show();
    // Only tracked here. Closed windows stay in the vector as null pointers.
    charts_.emplace_back(window);
}

THistogramaPol& TProcDesc::HistogramaPol() {
    // Created on first use and then reused. It is separate from the per-run windows that
    // ExecutaAnalise opens.
    if (!chart_) chart_ = new THistogramaPol(ctx_.prompter(), THistogramaPol::Kind::Classes, this);
    return *chart_;
}

void TProcDesc::SetFirstReportWindow(TFormNotaRich* window) {
    // Held by QPointer, so if the window is destroyed before the first run, the run opens a new
    // one instead.
    firstWindow_ = window;
}

void TProcDesc::showEvent(QShowEvent* e) {
    // The run counter restarts on each opening the program makes, but not on a spontaneous
    // re-show.
    if (!e->spontaneous()) counter_ = 0;
    QDialog::showEvent(e);
}

bool TProcDesc::TableOpen() const {
    return ctx_.GraphForm().Active();
}

// Rows follow field order, so a row index equals a field index. Options relies on this when it
// passes the selected rows as variables.
void TProcDesc::FillVariables() {
    LstVarArq->clear();
    if (const DataTable* t = ctx_.GraphForm().Table1())
        for (int f = 0; f < t->FieldCount(); ++f)
            LstVarArq->addItem(Q(t->Field(f).name));
}

void TProcDesc::AbrirArquivo() {
    // Staging and the variable list are cleared first, so both stay empty on every early return
    // below.
    ctx_.FormNotaRich().Limpa();
    LstVarArq->clear();
    TGraphForm& g = ctx_.GraphForm();
    // If a table is open and the user declines to close it, nothing more happens.
    if (g.Active() && !g.CloseTableWithPrompt()) return;
    g.LoadTable();
    // A load that did not leave a table active, for example a cancelled file choice, ends here
    // with an empty list.
    if (!g.Active()) return;
    FillVariables();
    // Brings this dialog back in front after loading, with focus on the list so variables can be
    // selected at once.
    activateWindow();
    LstVarArq->setFocus();
}

DescriptiveOptions TProcDesc::Options() const {
    DescriptiveOptions o;
    // Selected row indices are collected in list order; for example, rows 0 and 2 selected give
    // {0, 2}.
    for (int row = 0; row < LstVarArq->count(); ++row)
        if (LstVarArq->item(row)->isSelected()) o.variables.push_back(row);
    o.decimals = ParseDecimals(S(Edit1->text()));
    o.alpha = ParseAlpha(S(EdAlpha->text()));
    o.histogram = HistPolig->isChecked();
    o.normality = TesteNormal->isChecked();
    o.percentiles = Percentis->isChecked();
    o.meanTests = TesteMuHo->isChecked();
    o.frequencyTable = DistFreq->isChecked();
    o.percentile = pct_->Options();
    o.meanTest = mu_->Options();
    o.frequency = freq_->Options();
    // The scope and its fields are set only when a radio is checked. Otherwise DescriptiveOptions
    // keeps its own defaults.
    if (ByVariavel->isChecked()) {
        o.scope = SampleScope::ByVariable;
        o.groupField = escolha_->Escolhida();
    } else if (ObsSelecionadas->isChecked()) {
        o.scope = SampleScope::SelectedObservations;
        o.firstObservation = obs_->First();
        o.lastObservation = obs_->Last();
    }
    o.decimalSeparator = ctx_.DecimalSeparator();
    return o;
}

void TProcDesc::ExecutaAnalise() {
    const DescriptiveOptions o = Options();
    TFormNotaRich& staging = ctx_.FormNotaRich();
    staging.Limpa();
    const DataTable* table = ctx_.GraphForm().Table1();
    std::vector<HistogramData> charts;
    // With no table or no selected variable, no analysis runs. A report window is still used, the
    // counter still rises, and the empty staging text is transferred.
    if (table && !o.variables.empty()) {
        const DescriptiveResult result = RunDescriptive(*table, o, ctx_.prompter());
        staging.AcrescentaTexto(RenderDescriptive(result));
        // A sample gets a chart only when histograms were asked for and the sample has a frequency
        // table.
        if (result.histogram) {
            for (const SampleAnalysis& s : result.samples) {
                if (!s.frequencies) continue;
                charts.push_back(HistogramOf(*s.frequencies, s.ChartTitle(), result.normalCurve,
                                             s.basic.mean, s.basic.sd));
            }
        }
    }
    ++counter_;
    // Every analysis report window takes the next number of the main
    // window's one count: the first run uses the window the menu command
    // opened for it, each later run opens the next one.
    TFormNotaRich* window =
        firstWindow_ ? firstWindow_.data() : ctx_.OpenAnalysisReportWindow(ReportFont::Designed);
    // Cleared at once, so only the first run can use the command's window.
    firstWindow_ = nullptr;
    windows_.emplace_back(window);
    // Staging is filled and then moved into the window, before the script is attached to the same
    // window.
    TransfereRelatorio(staging, *window);
    AttachDescriptiveScript(ctx_, *window, o);
    // The report comes first and the charts open beside it, without
    // blocking it: a chart that waited modally in front of the report hid
    // the result of the analysis until it was closed.
    if (showChart_)
        for (const HistogramData& chart : charts)
            showChart_(chart);
    // Raised after the charts are shown, so the report ends up in front of the chart windows.
    window->raise();
    window->activateWindow();
}

// ---------------------------------------------------------------- typing a sample

TForm_Est_Desc::TForm_Est_Desc(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(Q("Form_Est_Desc"));
    setWindowTitle(Q("Estatísticas Descritivas"));
    Label_n = new QLabel(Q("0"), this);
    Label_n->setObjectName(Q("Label_n"));
    Edit_elmtos = new QLineEdit(this);
    Edit_elmtos->setObjectName(Q("Edit_elmtos"));
    // The filter catches Return/Enter in the edit box so that it adds the value instead of
    // reaching the dialog.
    Edit_elmtos->installEventFilter(this);
    ListBox_Amost = new QListWidget(this);
    ListBox_Amost->setObjectName(Q("ListBox_Amost"));
    Bt_acrescentar = Button("Acrescentar", this, "Bt_acrescentar");
    Bt_remover = Button("Remover", this, "Bt_remover");
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* g = new QGridLayout(this);
    auto* count = new QHBoxLayout();
    count->addWidget(Label("Tamanho da amostra: ", this));
    count->addWidget(Label_n);
    count->addStretch();
    g->addLayout(count, 0, 0, 1, 2);
    g->addWidget(Label("Digite o próximo elemento amostral: ", this), 1, 0, 1, 2);
    g->addWidget(Edit_elmtos, 2, 0);
    g->addWidget(Bt_acrescentar, 2, 1);
    g->addWidget(ListBox_Amost, 3, 0, 3, 1);
    g->addWidget(Bt_remover, 3, 1);
    g->addWidget(Bt_finalizar, 4, 1);
    connect(Bt_acrescentar, &QPushButton::clicked, this, &TForm_Est_Desc::Acrescentar);
    connect(Bt_remover, &QPushButton::clicked, this, &TForm_Est_Desc::Remover);
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
}

// Lets the context construct the dialog by using its prompter.
TForm_Est_Desc::TForm_Est_Desc(AppContext& ctx, QWidget* parent)
    : TForm_Est_Desc(ctx.prompter(), parent) {}

void TForm_Est_Desc::Limpa() {
    ListBox_Amost->clear();
    Edit_elmtos->clear();
    SetCount(0);
}

// count_ and the label change together. Add and Remover track the list size through this call
// alone.
void TForm_Est_Desc::SetCount(int n) {
    count_ = n;
    Label_n->setText(QString::number(n));
}

// Values are returned as typed, in list order. Only Add has checked that ParseReal reads them.
std::vector<std::string> TForm_Est_Desc::Valores() const {
    std::vector<std::string> v;
    for (int i = 0; i < ListBox_Amost->count(); ++i)
        v.push_back(S(ListBox_Amost->item(i)->text()));
    return v;
}

void TForm_Est_Desc::Add(const char* message) {
    const QString text = Edit_elmtos->text();
    // Rejected text stays in the box with focus on it, so the user can correct it after the
    // warning.
    if (!ParseReal(S(text))) {
        prompter_.Message(message, MessageKind::Warning);
        Edit_elmtos->setFocus();
        return;
    }
    // The text is stored as typed, not as the parsed number.
    ListBox_Amost->addItem(text);
    // The new row becomes current and selected, so "Remover" right after an add removes that
    // value.
    ListBox_Amost->setCurrentRow(ListBox_Amost->count() - 1);
    Edit_elmtos->clear();
    Edit_elmtos->setFocus();
    SetCount(count_ + 1);
}

void TForm_Est_Desc::Acrescentar() {
    Add(kTypedValueInvalid);
}

void TForm_Est_Desc::Remover() {
    const int row = ListBox_Amost->currentRow();
    // A row is removed only if it is both current and selected. For example, after three adds, row
    // 2 is removed and the count goes from 3 to 2.
    if (row < 0 || !ListBox_Amost->item(row)->isSelected()) return;
    // takeItem gives ownership back, so the item is deleted here.
    delete ListBox_Amost->takeItem(row);
    SetCount(count_ - 1);
}

bool TForm_Est_Desc::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit_elmtos && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The Enter path warns with its own message. Returning true consumes the key, so the
            // dialog never sees it.
            Add(kTypedValueInvalidEnter);
            return true;
        }
    }
    // Other events and other objects go through the normal handling.
    return QDialog::eventFilter(o, e);
}

} // namespace quenda
