// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bootstrap/mcp_main.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/normality/sw01_dialog.h"
#include "app/report/report_window.h"
#include "app/script/analysis_scripts.h"
#include "script/analysis_script.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenda {

namespace {

// The lambda captures the options by value. The script it writes later reflects the options as
// they were when the writer was made, not the window's later state. It turns the table and path
// into the JSON script text.
ScriptWriter BootstrapWriter(const BootstrapOptions& o) {
    return [o](const DataTable& table, const std::string& path) {
        return script::ScriptText(script::BootstrapScriptJson(o, table, path));
    };
}

} // namespace

using ui::Button;
using ui::Edit;
using ui::Label;
using ui::Q;
using ui::Radio;
using ui::S;

TMCPMain::TMCPMain(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("MCPMain"));
    setWindowTitle(Q("Comparações múltiplas via bootstrap"));

    auto* bar = new QMenuBar(this);
    QMenu* arquivo = bar->addMenu(Q("&Arquivo"));
    QAction* alterar = arquivo->addAction(Q("&Alterar"));
    alterar->setObjectName(Q("Alterar"));
    connect(alterar, &QAction::triggered, this, &TMCPMain::Alterar);
    // "&Sair" leaves this window; the application goes on.
    QAction* sair = arquivo->addAction(Q("&Sair"));
    sair->setObjectName(Q("Sair"));
    connect(sair, &QAction::triggered, this, &QDialog::reject);

    Bt_arquivo = Button("Arquivo", this, "Bt_arquivo");
    VarClass = new QComboBox(this);
    VarClass->setObjectName(Q("VarClass"));
    Variaveis = new QListWidget(this);
    Variaveis->setObjectName(Q("Variaveis"));
    Variaveis->setSelectionMode(QAbstractItemView::SingleSelection);
    CD = Edit("6", this, "CD");
    nsimboot = Edit("2000", this, "nsimboot");
    Ealpha = Edit("0.05", this, "Ealpha");
    // An empty seed goes to ReadBootstrapTexts as empty text. The seed a run actually used comes
    // back in its result.
    Ed_semente = Edit("", this, "Ed_semente");
    Ed_semente->setPlaceholderText(Q("relógio"));

    auto* opcoes = new QGroupBox(Q("Opções"), this);
    mcp_cont = Radio("Comparações com o controle", opcoes, "mcp_cont");
    MCP = Radio("Comparações múltiplas", opcoes, "MCP");
    // Comparisons with the control are the default, and Tukey is preselected for when the user
    // switches to multiple comparisons.
    mcp_cont->setChecked(true);
    auto* ov = new QVBoxLayout(opcoes);
    ov->addWidget(mcp_cont);
    ov->addWidget(MCP);

    MCP_opt = new QGroupBox(Q("Opções das comparações múltiplas"), this);
    MCP_opt->setObjectName(Q("MCP_opt"));
    rbtukey = Radio("Tukey", MCP_opt, "rbtukey");
    rbduncan = Radio("SNK", MCP_opt, "rbduncan");
    rbsk = Radio("Scott - knott", MCP_opt, "rbsk");
    rbtukey->setChecked(true);
    auto* mv = new QVBoxLayout(MCP_opt);
    mv->addWidget(rbtukey);
    mv->addWidget(rbduncan);
    mv->addWidget(rbsk);

    Lb_no_co = Label("Indique o nome  do\ntratamento controle:", this);
    Ed_no_co = Edit("", this, "Ed_no_co");
    Bt_analisar = Button("A&nalisar", this, "Bt_analisar");

    auto* v = new QVBoxLayout(this);
    v->setMenuBar(bar);
    auto* top = new QHBoxLayout();
    top->addWidget(
        Label("Abra o arquivo e selecione as variáveis classificatória e dependentes", this), 1);
    top->addWidget(Bt_arquivo);
    v->addLayout(top);
    auto* lists = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addWidget(VarClass);
    left->addWidget(Variaveis, 1);
    lists->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    auto* form = new QFormLayout();
    form->addRow(Label("Casas decimais: ", this), CD);
    form->addRow(Label("Número de reamostragem de bootstrap:", this), nsimboot);
    form->addRow(Label("Nível nominal de significância: ", this), Ealpha);
    form->addRow(Label("Semente", this), Ed_semente);
    right->addLayout(form);
    right->addWidget(opcoes);
    right->addWidget(MCP_opt);
    right->addWidget(Lb_no_co);
    right->addWidget(Ed_no_co);
    right->addStretch();
    lists->addLayout(right);
    v->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    Bt_script = Button("Copiar como script", this, "Bt_script");
    bottom->addWidget(Bt_script);
    bottom->addWidget(Bt_analisar);
    v->addLayout(bottom);

    connect(Bt_arquivo, &QPushButton::clicked, this, &TMCPMain::AbreArquivo);
    connect(Bt_analisar, &QPushButton::clicked, this, &TMCPMain::Analisar);
    // The table is checked before the options, so a missing table gives only the no-table notice.
    // A script is copied only when Opcoes accepts every text.
    connect(Bt_script, &QPushButton::clicked, this, [this] {
        BootstrapOptions o;
        if (!ctx_.GraphForm().Table1()) return ctx_.prompter().Inform(kBootstrapNoTable);
        if (Opcoes(o)) CopyScript(ctx_, BootstrapWriter(o));
    });
    // toggled fires on both check and uncheck of mcp_cont, so choosing "Comparações múltiplas"
    // also refreshes the visible options.
    connect(mcp_cont, &QRadioButton::toggled, this, &TMCPMain::MostraOpcoes);
    // This is called once here so the first display matches the default, control, choice.
    MostraOpcoes();
}

// In control mode, the field for the control treatment's name shows and the procedure group hides.
// In multiple-comparison mode it is the reverse.
void TMCPMain::MostraOpcoes() {
    const bool control = mcp_cont->isChecked();
    MCP_opt->setVisible(!control);
    Lb_no_co->setVisible(control);
    Ed_no_co->setVisible(control);
}

// Both lists are emptied first. If the user declines to close a modified table, or no table loads,
// they stay empty.
void TMCPMain::AbreArquivo() {
    VarClass->clear();
    Variaveis->clear();
    TGraphForm& g = ctx_.GraphForm();
    if (g.Active() && !g.CloseTableWithPrompt()) return;
    g.LoadTable();
    const DataTable* t = g.Table1();
    if (!t) return;
    // Each field is added in table order to both lists, so a list index equals a field index,
    // which Opcoes relies on.
    for (int f = 0; f < t->FieldCount(); ++f) {
        VarClass->addItem(Q(t->Field(f).name));
        Variaveis->addItem(Q(t->Field(f).name));
    }
    if (t->FieldCount() > 0) {
        VarClass->setCurrentIndex(0);
        Variaveis->setCurrentRow(0);
    }
}

void TMCPMain::Alterar() {
    ctx_.GraphForm().Manipular();
}

// ReadBootstrapTexts validates decimals, resamples, alpha and seed and shows its own message on
// failure. The max(0, ...) turns "nothing selected" (-1) into field 0.
bool TMCPMain::Opcoes(BootstrapOptions& o) {
    const BootstrapTexts texts{S(CD->text()), S(nsimboot->text()), S(Ealpha->text()),
                               S(Ed_semente->text())};
    if (!ReadBootstrapTexts(texts, o, ctx_.prompter())) return false;
    o.classField = std::max(0, VarClass->currentIndex());
    o.responseField = std::max(0, Variaveis->currentRow());
    // The control choice wins over the procedure group. With control unchecked, Tukey is the
    // fallback when neither SNK nor Scott-Knott is checked.
    if (mcp_cont->isChecked())
        o.procedure = BootstrapProcedure::Control;
    else if (rbduncan->isChecked())
        o.procedure = BootstrapProcedure::Snk;
    else if (rbsk->isChecked())
        o.procedure = BootstrapProcedure::ScottKnott;
    else
        o.procedure = BootstrapProcedure::Tukey;
    // The control name is copied whatever the procedure, and may be empty.
    o.control = S(Ed_no_co->text());
    return true;
}

void TMCPMain::Analisar() {
    // Cleared first, so UltimoRelatorio is "" after a missing table, invalid options or a
    // cancelled run.
    report_.clear();
    Prompter& prompter = ctx_.prompter();
    const DataTable* t = ctx_.GraphForm().Table1();
    if (!t) {
        prompter.Message(kBootstrapNoTable);
        return;
    }
    BootstrapOptions o;
    if (!Opcoes(o)) return;

    // The range runs from 0 to the number of resamples, and the callback sets the count done. With
    // autoReset off, reaching the maximum does not reset the dialog; it is closed explicitly after
    // the run. It appears only if the run is expected to take over 400 ms.
    QProgressDialog progress(Q("Reamostragens de bootstrap..."), Q("Cancelar"), 0, o.resamples,
                             this);
    progress.setObjectName(Q("Progresso"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    // processEvents lets a click on "Cancelar" register mid-run. Returning false asks RunBootstrap
    // to stop.
    const auto r = RunBootstrap(*t, o, prompter, [&progress](int done, int) {
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    if (!r) return; // a message was shown, or the user cancelled
    report_ = RenderBootstrap(*r);
    // The script of the run carries the seed it used, typed or drawn.
    o.seed = r->seed;
    // BootstrapWriter copies o, seed included, so the script attached to the report window keeps
    // this run's seed after Analisar returns.
    MostraRelatorioModal(ctx_.FormNotaRich(), report_, [this, &o](TFormNotaRich& window) {
        AttachScript(ctx_, window, BootstrapWriter(o));
    });
}

} // namespace quenda
