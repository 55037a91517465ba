// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plan_dialogs.h"

#include "app/app_context.h"
#include "app/dialog_kit.h"
#include "core/random.h"
#include "core/text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::Edit;
using ui::Q;
using ui::S;

namespace {

// Label of the seed row shared by the counts dialog and the lattice dialog, so both ask for the
// seed in the same words.
const char* const kSeedLabel = "Semente (vazia: relógio):";

} // namespace

// ---------------------------------------------------------------- design

TForm_Plan_Exp::TForm_Plan_Exp(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("Form_Plan_Exp"));
    setWindowTitle(Q("Planos experimentais"));
    Rd_DIC = ui::Radio(Q("Delineamento inteiramente casualizado (DIC)"), this, "Rd_DIC");
    Rd_Dbc = ui::Radio(Q("Delineamento em blocos casualizados (DBC)"), this, "Rd_Dbc");
    Rd_Lat = ui::Radio(Q("Delineamentos em látices (PBIB)"), this, "Rd_Lat");
    // Blocks is preselected, and Design also falls back to it, so the dialog always yields a
    // design.
    Rd_Dbc->setChecked(true);
    Bt_ok = ui::DefaultButton("Ok", this, "Bt_ok");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Rd_DIC);
    v->addWidget(Rd_Dbc);
    v->addWidget(Rd_Lat);
    v->addWidget(Bt_ok);
    // Only this button sets ok, so after exec Fechou is true exactly when the window was closed
    // without Ok.
    connect(Bt_ok, &QPushButton::clicked, this, [this] {
        ok = true;
        Fechou = false;
        accept();
    });
}

// DIC and Lattice are tested first; every other state maps to RandomizedBlocks.
PlanDesign TForm_Plan_Exp::Design() const {
    if (Rd_DIC->isChecked()) return PlanDesign::CompletelyRandomized;
    if (Rd_Lat->isChecked()) return PlanDesign::Lattice;
    return PlanDesign::RandomizedBlocks;
}

// Both flags are reset on every show, so an Ok from an earlier run cannot carry into the next one.
void TForm_Plan_Exp::showEvent(QShowEvent* e) {
    ok = false;
    Fechou = false;
    QDialog::showEvent(e);
}

// Runs for accept and reject alike, including Esc and the window's close button.
void TForm_Plan_Exp::done(int r) {
    if (!ok) Fechou = true;
    QDialog::done(r);
}

// ---------------------------------------------------------------- counts

TForm_Dic::TForm_Dic(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("Form_Dic"));
    Ed_nr = Edit("2", this, "Ed_nr");
    Ed_NFP = Edit("1", this, "Ed_NFP");
    Ed_NFS = Edit("0", this, "Ed_NFS");
    Ed_Pn = Edit("1", this, "Ed_Pn");
    Ed_Semente = Edit("", this, "Ed_Semente");
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    Bt_cancel = Button("Cancelar", this, "Bt_cancel");
    Bt_cancel->setToolTip(Q("Abandonar sorteio"));
    auto* form = new QFormLayout(this);
    form->addRow(Q("Número de Repetições:"), Ed_nr);
    form->addRow(Q("Número de Fatores das Parcelas:"), Ed_NFP);
    form->addRow(Q("Número de Fatores das Subparcelas:"), Ed_NFS);
    form->addRow(Q("Número da parcela  inicial:"), Ed_Pn);
    form->addRow(Q(kSeedLabel), Ed_Semente);
    form->addRow(Bt_Ok, Bt_cancel);
    connect(Bt_Ok, &QPushButton::clicked, this, &TForm_Dic::OkClick);
    // Abandonou is set before reject(); done() would set it anyway, since Ok is still false.
    connect(Bt_cancel, &QPushButton::clicked, this, [this] {
        Abandonou = true;
        reject();
    });
}

// design must be set before showing: the title reads it, and any design other than
// CompletelyRandomized gets the DBC title.
void TForm_Dic::showEvent(QShowEvent* e) {
    Ok = false;
    Abandonou = false;
    setWindowTitle(Q(design == PlanDesign::CompletelyRandomized
                         ? "Delineamento Inteiramente Casualizado - DIC"
                         : "Delineamento em Blocos Casualizado - DBC"));
    QDialog::showEvent(e);
}

void TForm_Dic::done(int r) {
    if (!Ok) Abandonou = true;
    QDialog::done(r);
}

void TForm_Dic::OkClick() {
    FactorialEntries entries{S(Ed_nr->text()), S(Ed_NFP->text()), S(Ed_NFS->text()),
                             S(Ed_Pn->text()), S(Ed_Semente->text())};
    // Starts from a fresh PlanOptions so nothing from an earlier run survives;
    // ReadFactorialEntries fills it and also sets nfp and nfs.
    options = PlanOptions{};
    options.design = design;
    const auto messages = ReadFactorialEntries(entries, options, nfp, nfs);
    ShowPlanMessages(messages, ctx_.prompter());
    // The messages were shown whether or not any is an error; only an error keeps the dialog open
    // for correction.
    if (HasError(messages)) return;
    Ok = true;
    Abandonou = false;
    accept();
}

// ---------------------------------------------------------------- factors

TForm_DIC_Var::TForm_DIC_Var(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("Form_DIC_Var"));
    setWindowTitle(Q("Nome e número de níveis dos fatores"));
    Lb_Fati = new QLabel(this);
    Lb_Fati->setObjectName(Q("Lb_Fati"));
    Ed_Nome = Edit("", this, "Ed_Nome");
    Ed_Nivel = Edit("", this, "Ed_Nivel");
    Bt_Prox_Ok = Button("Próximo", this, "Bt_Prox_Ok");
    Bt_Anter = Button("Anterior", this, "Bt_Anter");
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    auto* form = new QFormLayout(this);
    form->addRow(Lb_Fati);
    form->addRow(Q("Nome do Fator:"), Ed_Nome);
    form->addRow(Q("Número de níveis do fator:"), Ed_Nivel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Bt_Anter);
    buttons->addWidget(Bt_Prox_Ok);
    buttons->addWidget(Bt_Ok);
    form->addRow(buttons);
    form->addRow(new QLabel(Q("  O nome do Fator em questão deve iniciar por uma letra"), this));
    connect(Bt_Prox_Ok, &QPushButton::clicked, this, &TForm_DIC_Var::Proximo);
    connect(Bt_Anter, &QPushButton::clicked, this, &TForm_DIC_Var::Anterior);
    connect(Bt_Ok, &QPushButton::clicked, this, &TForm_DIC_Var::OkClick);
}

// Factors are numbered from 1, so index 0 of Nome_Fat, Nivel_Fat and Ok_Fat is never used; each
// show restarts at factor 1 with nothing accepted.
void TForm_DIC_Var::showEvent(QShowEvent* e) {
    for (int i = 1; i <= kMaxPlanFactors; ++i) {
        Nome_Fat[static_cast<std::size_t>(i)] = "Var1";
        Nivel_Fat[static_cast<std::size_t>(i)] = 1;
        Ok_Fat[static_cast<std::size_t>(i)] = false;
    }
    Conta_Fat = 1;
    Ed_Nome->clear();
    Ed_Nivel->clear();
    // nfp and nfs must already be set, since ShowFactor and the buttons count factors with them.
    ShowFactor();
    Ed_Nome->setFocus();
    QDialog::showEvent(e);
}

// The label of the factor being edited; its stored values when accepted.
void TForm_DIC_Var::ShowFactor() {
    // Factors 1..nfp belong to the whole plot and the rest to the subplot, numbered from 1 again:
    // with nfp = 2 and nfs = 1, c = 3 reads "Fator 1 da subparcela".
    const int c = Conta_Fat;
    Lb_Fati->setText(c <= nfp ? Q("Fator ") + QString::number(c) + Q(" da parcela")
                              : Q("Fator ") + QString::number(c - nfp) + Q(" da subparcela"));
    const auto i = static_cast<std::size_t>(c);
    // An unaccepted factor leaves the edits as they are: cleared after Proximo, but still holding
    // the current text after Anterior.
    if (Ok_Fat[i]) {
        Ed_Nome->setText(Q(Nome_Fat[i]));
        Ed_Nivel->setText(QString::number(Nivel_Fat[i]));
    }
}

// Moving on neither stores nor checks what was typed; only OkClick records a factor.
void TForm_DIC_Var::Proximo() {
    if (Conta_Fat >= nfp + nfs) return;
    ++Conta_Fat;
    Ed_Nome->clear();
    Ed_Nivel->clear();
    ShowFactor();
}

// Unlike Proximo the edits are not cleared, so an accepted factor is refilled by ShowFactor and an
// unaccepted one keeps the current text.
void TForm_DIC_Var::Anterior() {
    if (Conta_Fat <= 1) return;
    --Conta_Fat;
    ShowFactor();
}

void TForm_DIC_Var::OkClick() {
    const int k = nfp + nfs;
    const auto i = static_cast<std::size_t>(Conta_Fat);
    const std::string name = Trim(S(Ed_Nome->text()));
    // An empty name keeps the stored one ("Var1" or an earlier name) but leaves the factor
    // unaccepted.
    if (!name.empty()) Nome_Fat[i] = name;
    const auto levels = ParseInt(S(Ed_Nivel->text()));
    // Unparsable levels are stored as 0; a factor is accepted only with a name and more than one
    // level, e.g. "3" passes while "1" or "x" do not.
    Nivel_Fat[i] = levels.value_or(0);
    Ok_Fat[i] = !name.empty() && levels && *levels > 1;
    if (Ok_Fat[i]) {
        Ed_Nome->clear();
        Ed_Nivel->clear();
        // The last factor stays current after acceptance, which the check below requires before
        // building the options.
        if (Conta_Fat < k) {
            ++Conta_Fat;
            ShowFactor();
        }
    }
    // Any unaccepted factor, including one skipped with Próximo, stops here without a message.
    for (int c = 1; c <= k; ++c)
        if (!Ok_Fat[static_cast<std::size_t>(c)]) return;
    // options points to the caller's PlanOptions; without it nothing is built.
    if (Conta_Fat != k || options == nullptr) return;

    // Rebuilt from scratch in factor order: with nfp = 2 and nfs = 1, factors 1 and 2 become
    // whole-plot entries 0 and 1, factor 3 subplot entry 0.
    options->wholePlotFactors.clear();
    options->subplotFactors.clear();
    for (int c = 1; c <= k; ++c) {
        const PlanFactor f{Nome_Fat[static_cast<std::size_t>(c)],
                           Nivel_Fat[static_cast<std::size_t>(c)]};
        (c <= nfp ? options->wholePlotFactors : options->subplotFactors).push_back(f);
    }
    const auto messages = CheckFactors(*options);
    // Names are read back after CheckFactors, so any name it adjusted in options is what the
    // dialog keeps and shows.
    for (int c = 1; c <= k; ++c)
        Nome_Fat[static_cast<std::size_t>(c)] =
            c <= nfp ? options->wholePlotFactors[static_cast<std::size_t>(c - 1)].name
                     : options->subplotFactors[static_cast<std::size_t>(c - 1 - nfp)].name;
    // On an error the dialog stays open and every factor stays accepted.
    if (HasError(messages)) {
        ShowPlanMessages(messages, ctx_.prompter());
        return;
    }
    if (ctx_.prompter().AskYesNo("Esta tudo certo com as definições dos fatores?") == Answer::Yes) {
        accept();
        return;
    }
    // On "No" the current factor's stored values return to the edits, to be changed and confirmed
    // with Ok again.
    const auto current = static_cast<std::size_t>(Conta_Fat);
    Ed_Nome->setText(Q(Nome_Fat[current]));
    Ed_Nivel->setText(QString::number(Nivel_Fat[current]));
}

// ---------------------------------------------------------------- lattices

TForm_LAT::TForm_LAT(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("Form_LAT"));
    setWindowTitle(Q("Delineamento em látices"));
    Ed_nr = Edit("2", this, "Ed_nr");
    Ed_K = Edit("", this, "Ed_K");
    Ed_V = Edit("", this, "Ed_V");
    Ed_Pn = Edit("1", this, "Ed_Pn");
    Ed_Semente = Edit("", this, "Ed_Semente");
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    auto* form = new QFormLayout(this);
    form->addRow(Q("Número de Repetições (r):"), Ed_nr);
    form->addRow(Q("Número de blocos (s):"), Ed_K);
    form->addRow(Q("Tamanho dos blocos k (k=s para os látices):"), Ed_V);
    form->addRow(Q("Número da parcela  inicial:"), Ed_Pn);
    form->addRow(Q(kSeedLabel), Ed_Semente);
    form->addRow(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &TForm_LAT::OkClick);
}

void TForm_LAT::showEvent(QShowEvent* e) {
    // The process generator is reseeded from the clock on every show of this dialog.
    ProcessRandom().SeedFromClock();
    ok = false;
    finalizou = false;
    QDialog::showEvent(e);
}

// Any close without a successful Ok sets finalizou, as in the other plan dialogs.
void TForm_LAT::done(int r) {
    if (!ok) finalizou = true;
    QDialog::done(r);
}

void TForm_LAT::OkClick() {
    LatticeEntries entries{S(Ed_nr->text()), S(Ed_K->text()), S(Ed_V->text()), S(Ed_Pn->text()),
                           S(Ed_Semente->text())};
    // Fresh options with the design fixed to Lattice; ReadLatticeEntries fills the rest from the
    // texts.
    options = PlanOptions{};
    options.design = PlanDesign::Lattice;
    const auto messages = ReadLatticeEntries(entries, options);
    ShowPlanMessages(messages, ctx_.prompter());
    // The messages were already shown; only an error keeps the dialog open.
    if (HasError(messages)) return;
    ok = true;
    finalizou = false;
    accept();
}

} // namespace quenda
