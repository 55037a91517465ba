// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/regression/regression_dialogs.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/report/report_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::Check;
using ui::Label;
using ui::Named;
using ui::Q;
using ui::S;

// ---- TRL1

TRL1::TRL1(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("RL1"));
    setWindowTitle(Q("Modelo"));
    ui::RemoveCloseBox(this);
    // Left only through its buttons; Enter belongs to the edit boxes.
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored, ui::EnterKey::ForEditors);
    // LsB_V_A supplies names for building terms, and LB_V_A lists the same fields for choosing
    // responses.
    LsB_V_A = Named(new QListWidget(this), "LsB_V_A");
    LB_modelo = Named(new QListWidget(this), "LB_modelo");
    LB_V_A = Named(new QListWidget(this), "LB_V_A");
    // Each click toggles a row, so several responses can be chosen at once.
    LB_V_A->setSelectionMode(QAbstractItemView::MultiSelection);
    Ed_Termo = Named(new QLineEdit(this), "Ed_Termo");
    Bt_arq = Button("Arquivo", this, "Bt_arq");
    Remover = Button("Remover", this, "Remover");
    Limpar = Button("Limpar", this, "Limpar");
    Ajustar = Button("Ajustar", this, "Ajustar");
    Cancelar = Button("Cancelar", this, "Cancelar");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Bt_arq, 0, 0);
    grid->addWidget(Label("Construa seu modelo a partir das variáveis ao lado:", this), 0, 1);
    grid->addWidget(LsB_V_A, 1, 0, 3, 1);
    grid->addWidget(
        Label("Escolha as variáveias à esquerda e ajuste aqui (ex. x^2) e dê enter:", this), 1, 1);
    grid->addWidget(Ed_Termo, 2, 1);
    grid->addWidget(LB_modelo, 3, 1);
    auto* edit = new QHBoxLayout();
    edit->addWidget(Remover);
    edit->addWidget(Limpar);
    grid->addLayout(edit, 4, 1);
    grid->addWidget(Label("Escolha as variáveis respostas para analisar:", this), 5, 0, 1, 2);
    grid->addWidget(LB_V_A, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Ajustar);
    buttons->addWidget(Cancelar);
    grid->addLayout(buttons, 7, 0, 1, 2);

    connect(Bt_arq, &QPushButton::clicked, this, &TRL1::Arquivo);
    // Clicking x and then typing ^2 builds the term "x^2"; a second click appends another name to
    // the same text.
    connect(LsB_V_A, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Names are appended to the term, not inserted at the caret.
        Ed_Termo->setText(Ed_Termo->text() + item->text());
        Ed_Termo->setFocus();
    });
    connect(Ed_Termo, &QLineEdit::returnPressed, this, &TRL1::AdicionaTermo);
    connect(Remover, &QPushButton::clicked, this, [this] {
        const int row = LB_modelo->currentRow();
        // A current row that is not selected is left alone; nterm moves with each removal so that
        // it keeps matching the rows of LB_modelo.
        if (row >= 0 && LB_modelo->currentItem()->isSelected()) {
            delete LB_modelo->takeItem(row);
            --nterm;
        }
        Ed_Termo->setFocus();
    });
    connect(Limpar, &QPushButton::clicked, this, [this] {
        LB_modelo->clear();
        nterm = 0;
    });
    // tem_erro is reset on every click, so a table loaded after an earlier failure lets the dialog
    // pass.
    connect(Ajustar, &QPushButton::clicked, this, [this] {
        tem_erro = false;
        if (!ctx_.GraphForm().Active()) {
            tem_erro = true;
            ctx_.prompter().Message("Arquivo não foi ativado!", MessageKind::Warning);
        }
        accept();
    });
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TRL1::showEvent(QShowEvent* e) {
    // Only shows the program makes, such as exec, clear the model and the lists; a spontaneous
    // show, such as restoring from minimized, keeps what the user built.
    if (!e->spontaneous()) {
        nterm = 0;
        LB_modelo->clear();
        LsB_V_A->clear();
        LB_V_A->clear();
        Ed_Termo->clear();
    }
    QDialog::showEvent(e);
}

void TRL1::Arquivo() {
    TGraphForm& g = ctx_.GraphForm();
    // The user's table is closed first, asking about unsaved edits.
    if (g.Active() && !g.CloseTableWithPrompt()) return;
    g.LoadTable();
    // When no table gets loaded, the lists keep their earlier contents.
    if (!g.Active()) return;
    LsB_V_A->clear();
    LB_V_A->clear();
    std::vector<std::string> names;
    if (const DataTable* t = g.Table1())
        for (int f = 0; f < t->FieldCount(); ++f)
            names.push_back(t->Field(f).name);
    // Both lists are filled in field order, which Responses relies on to turn rows into field
    // indices.
    ui::FillList(LsB_V_A, names);
    ui::FillList(LB_V_A, names);
    // Brings the dialog back to the front after the file dialog closes.
    activateWindow();
}

void TRL1::AdicionaTermo() {
    // Empty text adds no term, but the box is still cleared and focused.
    if (!Ed_Termo->text().isEmpty()) {
        LB_modelo->addItem(Ed_Termo->text());
        ++nterm;
        // Making the new term current lets Remover take it at once, provided the row is also
        // selected.
        LB_modelo->setCurrentRow(LB_modelo->count() - 1);
    }
    Ed_Termo->clear();
    Ed_Termo->setFocus();
}

// Terms are returned as typed, with no parsing here.
std::vector<std::string> TRL1::Terms() const {
    std::vector<std::string> terms;
    for (int i = 0; i < LB_modelo->count(); ++i)
        terms.push_back(S(LB_modelo->item(i)->text()));
    return terms;
}

// Row numbers are returned as field indices: with fields a, b, c and rows b and c selected, the
// result is {1, 2}.
std::vector<int> TRL1::Responses() const {
    std::vector<int> fields;
    for (int i = 0; i < LB_V_A->count(); ++i)
        if (LB_V_A->item(i)->isSelected()) fields.push_back(i);
    return fields;
}

// ---- TRL3

TRL3::TRL3(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("RL3"));
    setWindowTitle(Q("Opções"));
    ui::RemoveCloseBox(this);
    // Left only through its buttons; Enter belongs to the edit boxes.
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored, ui::EnterKey::ForEditors);
    SqpI = Check("Soma de quadrados tipo I", this, "SqpI");
    sqpII = Check("Soma de quadrados tipo II", this, "sqpII");
    R2par = Check("R^2 parciais e semi-parciais", this, "R2par");
    xx = Check("X'X", this, "xx");
    xxi = Check("X'X inversa", this, "xxi");
    PR = Check("Valores preditos e residuais", this, "PR");
    best = Check("Coeficientes padronizados", this, "best");
    Continuar = Button("Continuar", this, "Continuar");
    auto* v = new QVBoxLayout(this);
    for (QCheckBox* c : {SqpI, sqpII, R2par, xx, xxi, PR, best})
        v->addWidget(c);
    v->addWidget(Continuar);
    // Continuar is the only way to accept, since Escape is ignored and the close box is removed.
    connect(Continuar, &QPushButton::clicked, this, &QDialog::accept);
    Bt_script = Button("Copiar como script", this, "Bt_script");
    v->addWidget(Bt_script);
    // Nothing happens while no callback is set, as before a command sets one or after it clears
    // it.
    connect(Bt_script, &QPushButton::clicked, this, [this] {
        if (copyScript_) copyScript_();
    });
}

// Each flag mirrors one check box, and the boxes keep their state between runs because nothing in
// this dialog resets them.
RegressionPrint TRL3::Print() const {
    RegressionPrint p;
    p.type1 = SqpI->isChecked();
    p.type2 = sqpII->isChecked();
    p.partialR2 = R2par->isChecked();
    p.xtx = xx->isChecked();
    p.xtxInverse = xxi->isChecked();
    p.predicted = PR->isChecked();
    p.standardized = best->isChecked();
    return p;
}

// ---- TRL5

TRL5::TRL5(QWidget* parent) : QDialog(parent) {
    setObjectName(Q("RL5"));
    setWindowTitle(Q("Opção de seleção"));
    ui::RemoveCloseBox(this);
    // Left only through its buttons; Enter belongs to the edit boxes.
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored, ui::EnterKey::ForEditors);
    auto* group = new QGroupBox(Q("Opção de seleção de modelo"), this);
    rd_back = ui::Radio(Q("Backward"), group, "rd_back");
    rd_forw = ui::Radio(Q("Forward"), group, "rd_forw");
    Rd_sw = ui::Radio(Q("Stepwise"), group, "Rd_sw");
    auto* gv = new QVBoxLayout(group);
    for (QRadioButton* r : {rd_back, rd_forw, Rd_sw})
        gv->addWidget(r);
    Ed_alfa_p = Named(new QLineEdit(Q("0.05"), this), "Ed_alfa_p");
    Ed_alfa_e = Named(new QLineEdit(Q("0.05"), this), "Ed_alfa_e");
    labelP_ = Label("Nível de significância de permanência:", this);
    labelE_ = Label("Nível de significância de entrada:", this);
    Ok = Button("Ok", this, "Ok");
    auto* grid = new QGridLayout(this);
    grid->addWidget(group, 0, 0, 1, 2);
    grid->addWidget(labelP_, 1, 0);
    grid->addWidget(Ed_alfa_p, 1, 1);
    grid->addWidget(labelE_, 2, 0);
    grid->addWidget(Ed_alfa_e, 2, 1);
    grid->addWidget(Ok, 3, 0, 1, 2);
    Bt_script = Button("Copiar como script", this, "Bt_script");
    grid->addWidget(Bt_script, 4, 0, 1, 2);
    connect(Bt_script, &QPushButton::clicked, this, [this] {
        if (copyScript_) copyScript_();
    });
    // toggled fires for both the radio button turned off and the one turned on, so ShowLevels runs
    // twice per change with the same final result.
    for (QRadioButton* r : {rd_back, rd_forw, Rd_sw})
        connect(r, &QRadioButton::toggled, this, [this] { ShowLevels(); });
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TRL5::showEvent(QShowEvent* e) {
    // Every program show starts again at backward; ShowLevels is also called because setChecked
    // emits nothing when backward is already checked.
    if (!e->spontaneous()) rd_back->setChecked(true);
    ShowLevels();
    QDialog::showEvent(e);
}

// Backward uses only the permanence level, forward only the entry level,
// stepwise both.
void TRL5::ShowLevels() {
    // With forward checked, stay is false and enter is true, so only the entry level shows; with
    // stepwise, both stay and enter are true.
    const bool stay = !rd_forw->isChecked();
    const bool enter = !rd_back->isChecked();
    labelP_->setVisible(stay);
    Ed_alfa_p->setVisible(stay);
    labelE_->setVisible(enter);
    Ed_alfa_e->setVisible(enter);
}

SelectionMethod TRL5::Method() const {
    // With no other button checked, the method falls back to Backward.
    if (rd_forw->isChecked()) return SelectionMethod::Forward;
    if (Rd_sw->isChecked()) return SelectionMethod::Stepwise;
    return SelectionMethod::Backward;
}

} // namespace quenda
