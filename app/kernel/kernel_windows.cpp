// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kernel/kernel_windows.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/report/relat_window.h"
#include "core/random.h"
#include "core/report_format.h"
#include "core/text.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressDialog>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace quenda {

using ui::Button;
using ui::Label;
using ui::Q;
using ui::S;

namespace {

// Asked in Analisar once the chart closes with a result. A yes puts the data in the report and
// shows the editor.
constexpr const char* kReportQuestion =
    "Deseja obter o relatório com os dados originais e as estimativas de Kernel?";

} // namespace

// ---------------------------------------------------------------- TH_K_F

TH_K_F::TH_K_F(AppContext&, QWidget* parent) : QDialog(parent) {
    // Escolhe reads the radio buttons whatever exec returns, and the checked ones carry over
    // between uses of the same dialog.
    setObjectName(Q("H_K_F"));
    setWindowTitle(Q("Escolha o Kernel e o opção de h (smooth parameter)"));
    ui::RemoveCloseBox(this);
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored);
    static const char* kKernels[] = {"K(u)=0.5* I ( |u| <= 1)  - Uniforme",
                                     "K(u)=( 1 - |u| ) * I ( |u| <= 1)  - Triangular",
                                     "K(u)=3*( 1 - u*u )/4 * I ( |u| <= 1)  - Epanechnikov",
                                     "K(u)=15*[( 1 - u^2 )^2]/16 * I ( |u| <= 1)  - Quártica",
                                     "K(u)=1/sqrt(2*Pi)*exp( - u^2 /2) - Gaussiana"};
    // h1 carries the sample's standard deviation S, so that it follows the
    // scale of the data.
    static const char* kRules[] = {"h1=S*(24*sqrt(Pi)/n)^(1/3)", "h2=1,06*S*n^(-1/5)",
                                   "h3=2,62*1,06*S*n^(-1/5)", "h4=0.79*R*n*(-1/5)"};
    auto* kernels = new QGroupBox(Q("Kernel"), this);
    auto* kl = new QVBoxLayout(kernels);
    // Button i becomes static_cast<KernelKind>(i + 1) in Escolhe, so the caption order must follow
    // the enum from 1. The preselected RdKernel[4] gives value 5.
    for (int i = 0; i < 5; ++i) {
        RdKernel[i] = new QRadioButton(Q(kKernels[i]), kernels);
        RdKernel[i]->setObjectName(Q("RdKernel") + QString::number(i + 1));
        kl->addWidget(RdKernel[i]);
    }
    RdKernel[4]->setChecked(true);
    auto* rules = new QGroupBox(Q("Smooth parameter (h)"), this);
    auto* rl = new QVBoxLayout(rules);
    // Rule button i becomes BandwidthRule value i + 1, so RdH[1], preselected below, gives 2.
    for (int i = 0; i < 4; ++i) {
        RdH[i] = new QRadioButton(Q(kRules[i]), rules);
        RdH[i]->setObjectName(Q("RdH") + QString::number(i + 1));
        rl->addWidget(RdH[i]);
    }
    RdH[1]->setChecked(true);
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    Bt_Ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kernels);
    layout->addWidget(rules);
    layout->addWidget(Bt_Ok, 0, Qt::AlignRight);
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Modal. Afterwards the checked buttons overwrite session.kernel and session.rule; one rule button
// is always checked, so a Typed rule set by UsaH is replaced.
void TH_K_F::Escolhe(KernelSession& session) {
    exec();
    for (int i = 0; i < 5; ++i)
        if (RdKernel[i]->isChecked()) session.kernel = static_cast<KernelKind>(i + 1);
    for (int i = 0; i < 4; ++i)
        if (RdH[i]->isChecked()) session.rule = static_cast<BandwidthRule>(i + 1);
}

// ---------------------------------------------------------------- TKern_densit

TKern_densit::TKern_densit(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("Kern_densit"));
    setWindowTitle(Q("Kernel estimator"));
    resize(1000, 700);
    chart_ = KernelChart::Create();
    view_ = new QChartView(chart_.chart, this);
    view_->setObjectName(Q("Kernel_plot"));
    view_->setRenderHint(QPainter::Antialiasing);

    // Defaults are an h of 1, 300 grid points, and an x label size of 12 within 1 to 100.
    hesc = new QLineEdit(Q("1"), this);
    hesc->setObjectName(Q("hesc"));
    n_pont = new QLineEdit(Q("300"), this);
    n_pont->setObjectName(Q("n_pont"));
    Ed_tit = new QLineEdit(this);
    Ed_tit->setObjectName(Q("Ed_tit"));
    Variaveis = new QListWidget(this);
    Variaveis->setObjectName(Q("Variaveis"));
    Variaveis->setMaximumHeight(110);
    UD_ls = new QSpinBox(this);
    UD_ls->setObjectName(Q("UD_ls"));
    UD_ls->setRange(1, 100);
    UD_ls->setValue(12);

    Bt_h = Button("h:", this, "Bt_h");
    Bt_pontos = Button("Numero pontos:", this, "Bt_pontos");
    Bt_escolha = Button("Escolha de h e do Kernel", this, "Bt_escolha");
    Bt_variavel = Button("Clique aqui após escolher a variável", this, "Bt_variavel");
    Bt_incremento = Button("Incremento em y", this, "Bt_incremento");
    Bt_rot_x = Button("Rotacionar X", this, "Bt_rot_x");
    Bt_tit_x = Button("Título eixo x", this, "Bt_tit_x");
    Bt_tit_y = Button("Título Y", this, "Bt_tit_y");
    Bt_titulo = Button("Título gráfico", this, "Bt_titulo");
    Bt_fonte_x = Button("Fonte de X", this, "Bt_fonte_x");
    Bt_fonte_y = Button("Fonte de Y", this, "Bt_fonte_y");
    Bt_fonte_tit_x = Button("Fonte título X", this, "Bt_fonte_tit_x");
    Bt_fonte_tit_y = Button("Fonte título Y", this, "Bt_fonte_tit_y");
    Bt_gradiente = Button("Gradiente cor", this, "Bt_gradiente");
    Bt_cor_fundo = Button("Cor de fundo", this, "Bt_cor_fundo");
    Bt_3d = Button("Ver 3 D", this, "Bt_3d");
    Bt_legenda = Button("Legenda", this, "Bt_legenda");
    Bt_copiar = Button("Copiar área de transferência", this, "Bt_copiar");
    Bt_salvar = Button("Salvar como", this, "Bt_salvar");
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");

    auto* side = new QGridLayout();
    int row = 0;
    // Puts a and, if given, b side by side in the current row and moves to the next. Full-width
    // widgets instead span two columns with row++.
    auto pair = [&](QWidget* a, QWidget* b) {
        side->addWidget(a, row, 0);
        if (b) side->addWidget(b, row, 1);
        ++row;
    };
    pair(Bt_h, hesc);
    pair(Bt_pontos, n_pont);
    side->addWidget(Bt_escolha, row++, 0, 1, 2);
    side->addWidget(Variaveis, row++, 0, 1, 2);
    side->addWidget(Bt_variavel, row++, 0, 1, 2);
    pair(Bt_incremento, Bt_rot_x);
    side->addWidget(Ed_tit, row++, 0, 1, 2);
    pair(Bt_tit_x, Bt_tit_y);
    side->addWidget(Bt_titulo, row++, 0, 1, 2);
    pair(Bt_fonte_x, Bt_fonte_y);
    pair(Bt_fonte_tit_x, Bt_fonte_tit_y);
    pair(Bt_gradiente, Bt_cor_fundo);
    pair(Bt_3d, Bt_legenda);
    auto* size = new QHBoxLayout();
    size->addWidget(Label("Tamanho dos rótulos X:", this));
    size->addWidget(UD_ls);
    side->addLayout(size, row++, 0, 1, 2);
    side->addWidget(Bt_copiar, row++, 0, 1, 2);
    pair(Bt_salvar, Bt_finalizar);
    // The stretch below the last row keeps the controls packed at the top.
    side->setRowStretch(row, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    // The font and color choosers in dialogs_ may be empty; ChooseFont and CorFundo test them
    // before calling.
    dialogs_ = StandardChartDialogs(this);
    connect(Bt_h, &QPushButton::clicked, this, &TKern_densit::UsaH);
    connect(Bt_pontos, &QPushButton::clicked, this, &TKern_densit::NumeroPontos);
    connect(Bt_escolha, &QPushButton::clicked, this, &TKern_densit::EscolheHKernel);
    connect(Bt_variavel, &QPushButton::clicked, this, &TKern_densit::RecarregaVariavel);
    // Forwards the chart list's choice to onVariableChosen, which TKern_form1 installs to keep its
    // own list in step. -1 (no row) is not forwarded.
    connect(Variaveis, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0 && onVariableChosen) onVariableChosen(r);
    });
    connect(Bt_incremento, &QPushButton::clicked, this, &TKern_densit::IncrementoY);
    connect(Bt_rot_x, &QPushButton::clicked, this, &TKern_densit::RotacionaX);
    connect(Bt_tit_x, &QPushButton::clicked, this,
            [this] { chart_.axisX->setTitleText(Ed_tit->text()); });
    connect(Bt_tit_y, &QPushButton::clicked, this,
            [this] { chart_.axisY->setTitleText(Ed_tit->text()); });
    connect(Bt_titulo, &QPushButton::clicked, this,
            [this] { chart_.chart->setTitle(Ed_tit->text()); });
    connect(Bt_fonte_x, &QPushButton::clicked, this, [this] {
        if (auto f = ChooseFont(chart_.axisX->labelsFont())) chart_.axisX->setLabelsFont(*f);
    });
    connect(Bt_fonte_y, &QPushButton::clicked, this, [this] {
        if (auto f = ChooseFont(chart_.axisY->labelsFont())) chart_.axisY->setLabelsFont(*f);
    });
    connect(Bt_fonte_tit_x, &QPushButton::clicked, this, &TKern_densit::FonteTituloX);
    connect(Bt_fonte_tit_y, &QPushButton::clicked, this, &TKern_densit::FonteTituloY);
    connect(Bt_gradiente, &QPushButton::clicked, this, &TKern_densit::Gradiente);
    connect(Bt_cor_fundo, &QPushButton::clicked, this, &TKern_densit::CorFundo);
    connect(Bt_3d, &QPushButton::clicked, this, [this] { chart_.SetThreeD(!chart_.ThreeD()); });
    connect(Bt_legenda, &QPushButton::clicked, this,
            [this] { chart_.chart->legend()->setVisible(!chart_.chart->legend()->isVisible()); });
    // Only the x-axis label size follows the spin box; titles and y labels are set through the
    // font buttons.
    connect(UD_ls, &QSpinBox::valueChanged, this, [this](int points) {
        QFont f = chart_.axisX->labelsFont();
        f.setPointSize(points);
        chart_.axisX->setLabelsFont(f);
    });
    connect(Bt_copiar, &QPushButton::clicked, this, [this] { CopyChartToClipboard(*view_); });
    connect(Bt_salvar, &QPushButton::clicked, this,
            [this] { SaveChartAs(ctx_.prompter(), *view_); });
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
}

// Signals are blocked so refilling never calls onVariableChosen. A selected value outside the
// list, such as -1 for no table, leaves no current row.
void TKern_densit::SetVariables(const QStringList& names, int selected) {
    const QSignalBlocker block(Variaveis);
    Variaveis->clear();
    Variaveis->addItems(names);
    if (selected >= 0 && selected < Variaveis->count()) Variaveis->setCurrentRow(selected);
}

// Keeps a pointer to the caller's session, which must outlive its use here, since Reestima and the
// buttons write through it. With no result the curve is emptied; otherwise the h box shows the
// result's h in the user's decimal separator.
void TKern_densit::Prepare(KernelSession& session) {
    session_ = &session;
    chart_.SetCurve(session.result ? session.result->curve : std::vector<KernelPoint>{});
    if (session.result) hesc->setText(Q(FormatG(session.result->h, ctx_.DecimalSeparator())));
}

// Prepare runs before exec, so the window opens on the session's current curve.
int TKern_densit::Exec(KernelSession& session) {
    Prepare(session);
    return exec();
}

// Runs on every close. The next Prepare redraws the curve from the session, with 3D off again.
void TKern_densit::done(int r) {
    // Closing clears the series.
    chart_.series->clear();
    chart_.SetThreeD(false);
    QDialog::done(r);
}

// Returns false with no session, with fewer than two values, or when RunKernelDensity gives no
// result. Returns true only after the new result is stored and drawn.
bool TKern_densit::Reestima() {
    if (!session_ || session_->values.size() < 2) return false;
    // A large sample on a fine grid takes a while: a progress window (after
    // a moment) that can cancel; a cancelled estimate keeps the old curve.
    QProgressDialog progress(Q("Estimando a densidade..."), Q("Cancelar"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(700);
    progress.setValue(0);
    bool busy = false;
    const auto onProgress = [&](double fraction) {
        if (!busy) { // after any message: the busy cursor for the sums only
            QApplication::setOverrideCursor(Qt::WaitCursor);
            busy = true;
        }
        // A fraction from 0 to 1 maps to 0 to 999, never the maximum 1000, at which
        // QProgressDialog would reset itself by default; 0.5 gives 499. Returning false asks
        // RunKernelDensity to stop.
        progress.setValue(static_cast<int>(fraction * 999));
        return !progress.wasCanceled();
    };
    auto r = RunKernelDensity(session_->values, session_->Options(), ctx_.prompter(), onProgress);
    // The override cursor is restored only if it was set, since override cursors stack.
    if (busy) QApplication::restoreOverrideCursor();
    progress.reset();
    if (!r) return false;
    session_->result = std::move(r);
    // Prepare refreshes the curve and the h box from the new result.
    Prepare(*session_);
    return true;
}

std::optional<long double> TKern_densit::TypedH() const {
    // The h box shows h with the user's decimal separator; either separator
    // is read.
    std::string text = S(hesc->text());
    for (char& c : text)
        if (c == ',') c = '.';
    return ParseReal(text);
}

// A missing, non-positive or infinite h is refused before the session is touched; NaN fails *h > 0
// as well.
void TKern_densit::UsaH() {
    const auto h = TypedH();
    if (!h || !(*h > 0) || !std::isfinite(*h)) {
        ctx_.prompter().Message(kKernelBadH, MessageKind::Error);
        return;
    }
    if (!session_) return;
    // A refused h (one that spreads the grid beyond the reals) leaves the
    // choice and the curve as they were.
    const KernelSession before = *session_;
    session_->rule = BandwidthRule::Typed;
    session_->typedH = *h;
    // Restoring the whole copy undoes rule and typedH together.
    if (!Reestima()) *session_ = before;
}

// Unreadable text, or a count at or below kKernelMinPoints, puts 250 back in the box; above
// kKernelMaxPoints the text stays. h then comes from the box when chosen and valid, falling back
// to rule H2, or else from the chooser.
void TKern_densit::NumeroPontos() {
    const auto a = ParseInt(S(n_pont->text()));
    if (!a || *a <= kKernelMinPoints) {
        n_pont->setText(Q("250"));
        ctx_.prompter().Message(kKernelTooFewPoints);
        return;
    }
    if (*a > kKernelMaxPoints) {
        ctx_.prompter().Message(kKernelTooManyPoints);
        return;
    }
    if (!session_) return;
    if (ctx_.prompter().AskYesNo("Vai utilizar h da janela de edição?") == Answer::Yes) {
        const auto h = TypedH();
        if (h && *h > 0 && std::isfinite(*h)) {
            session_->rule = BandwidthRule::Typed;
            session_->typedH = *h;
        } else {
            session_->rule = BandwidthRule::H2;
        }
    } else {
        ctx_.Single<TH_K_F>().Escolhe(*session_);
    }
    // Points and rule stay as set here even when Reestima returns false.
    session_->points = *a;
    Reestima();
}

// Re-estimates with the kernel and rule just chosen.
void TKern_densit::EscolheHKernel() {
    if (!session_) return;
    ctx_.Single<TH_K_F>().Escolhe(*session_);
    Reestima();
}

// Reads the chart list's current row, or row 0 when none, from the table open now. A failed read
// leaves the session's values unchanged.
void TKern_densit::RecarregaVariavel() {
    if (!session_) return;
    const DataTable* t = ctx_.GraphForm().Table1();
    if (!t) {
        ctx_.prompter().Message(kKernelNoTable);
        return;
    }
    const int row = std::max(0, Variaveis->currentRow());
    auto values = ReadKernelColumn(*t, row, ctx_.prompter());
    if (!values) return;
    session_->values = std::move(*values);
    ctx_.Single<TH_K_F>().Escolhe(*session_);
    Reestima();
}

// Each click divides the tick step by ten, and a step under 1e-10 starts at 0.0005. For a y range
// of 0.4, 0.0005 gives 800 ticks and is set; the next step, 0.00005, gives 8000 and resets the
// axis.
void TKern_densit::IncrementoY() {
    const double step = chart_.YStep();
    const double next = step < 1e-10 ? 0.0005 : step / 10;
    // More ticks than this cannot be read and would only slow the drawing
    // (Qt draws every one): the axis goes back to its own ticks instead.
    const double range = chart_.axisY->max() - chart_.axisY->min();
    if (range / next > 1000)
        chart_.ResetYStep();
    else
        chart_.SetYStep(next);
}

// NextLabelAngle cycles the stored angle, and the axis gets its negative.
void TKern_densit::RotacionaX() {
    bottomLabelAngle_ = NextLabelAngle(bottomLabelAngle_);
    chart_.axisX->setLabelsAngle(-bottomLabelAngle_);
}

// Empty when dialogs_ has no font chooser; callers then keep the current font.
std::optional<QFont> TKern_densit::ChooseFont(const QFont& initial) {
    return dialogs_.font ? dialogs_.font(initial) : std::nullopt;
}

// Copies the current title into Ed_tit so it can be edited and reapplied with Título eixo x.
void TKern_densit::FonteTituloX() {
    Ed_tit->setText(chart_.axisX->titleText());
    if (auto f = ChooseFont(chart_.axisX->titleFont())) chart_.axisX->setTitleFont(*f);
}

void TKern_densit::FonteTituloY() {
    Ed_tit->setText(chart_.axisY->titleText());
    if (auto f = ChooseFont(chart_.axisY->titleFont())) chart_.axisY->setTitleFont(*f);
}

void TKern_densit::Gradiente() {
    chart_.chart->setBackgroundBrush(AskGradientBrush(ctx_.prompter(), dialogs_));
}

// Does nothing without a color chooser, and an empty answer keeps the background.
void TKern_densit::CorFundo() {
    if (!dialogs_.color) return;
    if (auto c = dialogs_.color(chart_.chart->backgroundBrush().color(), Q("Cor de fundo")))
        chart_.chart->setBackgroundBrush(*c);
}

// ---------------------------------------------------------------- TKern_form1

TKern_form1::TKern_form1(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("Kern_form1"));
    setWindowTitle(Q("Kernel estimator"));
    VarArq = new QListWidget(this);
    VarArq->setObjectName(Q("VarArq"));
    Label3 = new QLabel(this);
    Label3->setObjectName(Q("Label3"));
    Bt_abrir = Button("Abrir arquivo", this, "Bt_abrir");
    Bt_analisar = Button("Analisar", this, "Bt_analisar");
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label("Escolha uma variável no arquivo, e tecle em analisar:", this));
    layout->addWidget(Bt_abrir);
    layout->addWidget(VarArq);
    auto* type = new QHBoxLayout();
    type->addWidget(Label("Variável do tipo:", this));
    type->addWidget(Label3, 1);
    layout->addLayout(type);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Bt_analisar);
    buttons->addWidget(Bt_finalizar);
    layout->addLayout(buttons);
    connect(Bt_abrir, &QPushButton::clicked, this, &TKern_form1::AbrirArquivo);
    connect(Bt_analisar, &QPushButton::clicked, this, &TKern_form1::Analisar);
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
    // Shows the type and mirrors the row in the chart's list with its signals blocked, so the
    // mirror does not call back through onVariableChosen.
    connect(VarArq, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r < 0) return;
        ShowType(r);
        auto& chart = ctx_.Single<TKern_densit>();
        const QSignalBlocker block(chart.Variaveis);
        chart.Variaveis->setCurrentRow(r);
    });
}

// Each non-spontaneous show reseeds the process generator from the clock.
void TKern_form1::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        ProcessRandom().SeedFromClock();
        // The lists follow the table that is open now (another command may
        // have closed or replaced it since the last run).
        FillVariables();
    }
    QDialog::showEvent(e);
}

// Every close clears the session, so the next run starts from an empty one.
void TKern_form1::done(int r) {
    session_.Clear();
    QDialog::done(r);
}

// With no table open, the lists are emptied. VarArq's signals are blocked during the refill, so
// the type label is set explicitly at the end; onVariableChosen is reinstalled each time and
// captures this.
void TKern_form1::FillVariables() {
    QStringList names;
    if (const DataTable* t = ctx_.GraphForm().Table1())
        for (int f = 0; f < t->FieldCount(); ++f)
            names << Q(t->Field(f).name);
    {
        const QSignalBlocker block(VarArq);
        VarArq->clear();
        VarArq->addItems(names);
        if (!names.isEmpty()) VarArq->setCurrentRow(0);
    }
    auto& chart = ctx_.Single<TKern_densit>();
    chart.SetVariables(names, names.isEmpty() ? -1 : 0);
    chart.onVariableChosen = [this](int row) {
        const QSignalBlocker block(VarArq);
        VarArq->setCurrentRow(row);
        ShowType(row);
    };
    if (names.isEmpty())
        Label3->clear();
    else
        ShowType(0);
}

// Text fields show String and every other type shows Numérica. No table, or an out-of-range row,
// leaves the label as it was.
void TKern_form1::ShowType(int row) {
    const DataTable* t = ctx_.GraphForm().Table1();
    if (!t || row < 0 || row >= t->FieldCount()) return;
    Label3->setText(t->Field(row).type == FieldType::Text ? Q("String") : Q("Numérica"));
}

// Both lists are emptied first. Keeping the open table refills them from it and stops; otherwise a
// new table is loaded, and only a loaded one sets 200 grid points.
void TKern_form1::AbrirArquivo() {
    VarArq->clear();
    ctx_.Single<TKern_densit>().SetVariables({}, -1);
    TGraphForm& g = ctx_.GraphForm();
    if (g.Active() && !g.CloseTableWithPrompt()) {
        FillVariables();
        return;
    }
    g.LoadTable();
    FillVariables();
    if (!g.Active()) return;
    session_.points = 200;
}

// Precondition: a table is open, since *t is dereferenced unchecked; Analisar checks before
// calling.
bool TKern_form1::LoadColumn(int field) {
    const DataTable* t = ctx_.GraphForm().Table1();
    auto values = ReadKernelColumn(*t, field, ctx_.prompter());
    if (!values) return false;
    session_.values = std::move(*values);
    return true;
}

void TKern_form1::Analisar() {
    const DataTable* t = ctx_.GraphForm().Table1();
    if (!t) {
        ctx_.prompter().Message(kKernelNoTable);
        return;
    }
    // The report replaces the editor's text: its unsaved text is asked
    // about first, as everywhere else in that editor.
    Trelat& relat = ctx_.Relat();
    // Refusing the unsaved-text prompt ends the run before any column is read.
    if (!relat.CheckFileSave()) return;
    if (!LoadColumn(std::max(0, VarArq->currentRow()))) return;
    // Drops the old result and sets h2 and the Gaussian kernel as starting values; the chooser
    // then overwrites both.
    session_.result.reset();
    session_.rule = BandwidthRule::H2;
    session_.kernel = KernelKind::Gaussian;
    auto& chart = ctx_.Single<TKern_densit>();
    ctx_.Single<TH_K_F>().Escolhe(session_);
    // Prepare must come before Reestima, which works through the session pointer that Prepare
    // sets.
    chart.Prepare(session_);
    chart.Reestima();
    // Blocks until the chart closes. The user may re-estimate in the meantime, so the report uses
    // whatever result is left.
    chart.Exec(session_);
    if (session_.result) {
        const bool withData = ctx_.prompter().AskYesNo(kReportQuestion) == Answer::Yes;
        // The editor's text is replaced on either answer; only with the data is it marked modified
        // and shown.
        relat.SetText(Q(RenderKernelReport(*session_.result, withData, ctx_.DecimalSeparator())));
        if (withData) {
            // A new report is unsaved text: the next run or closing asks.
            relat.Editor()->document()->setModified(true);
            relat.Mostra();
        }
    }
    session_.Clear();
}

} // namespace quenda
