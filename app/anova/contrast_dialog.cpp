// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/contrast_dialog.h"

#include "app/app_context.h"
#include "app/dialog_kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::FillList;
using ui::Label;
using ui::Q;
using ui::S;

// Builds every control with a fixed object name, so tests can find each one by that name. The
// Prompter is kept by reference for the questions that "Novo contraste" and "Finalizar" ask
// through the logic, so it must outlive the dialog.
TCont::TCont(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Cont"));
    setWindowTitle(QString::fromUtf8("Contrastes "));
    // Enter belongs to the coefficient editor; Esc acts as the close box,
    // which finishes the contrasts.
    ui::SetDialogKeys(this, ui::EscapeKey::ActsAsCloseBox, ui::EnterKey::ForEditors);
    Lb1 = new QLabel(this);
    Lb1->setObjectName(QStringLiteral("Lb1"));
    Lb2 = new QLabel(this);
    Lb2->setObjectName(QStringLiteral("Lb2"));
    Lb3 = new QLabel(this);
    Lb3->setObjectName(QStringLiteral("Lb3"));
    Lbl_nivel = new QLabel(this);
    Lbl_nivel->setObjectName(QStringLiteral("Lbl_nivel"));
    LB_Niveis = new QListWidget(this);
    LB_Niveis->setObjectName(QStringLiteral("LB_Niveis"));
    LB_Coef = new QListWidget(this);
    LB_Coef->setObjectName(QStringLiteral("LB_Coef"));
    Ed_coef = new QLineEdit(this);
    Ed_coef->setObjectName(QStringLiteral("Ed_coef"));
    Bt_ac = Button("Acrescentar", this, "Bt_ac");
    Bt_rem = Button("Alterar", this, "Bt_rem");
    bt_limp = Button("Limpar", this, "bt_limp");
    Novo_Cont = Button("Novo contraste", this, "Novo_Cont");
    Finalizar = Button("Finalizar", this, "Finalizar");

    // Layout from top to bottom: the three caption labels, the level list beside the coefficient
    // list, the entry row (level label, coefficient editor, "Acrescentar"), then the row of the
    // other four buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lb1);
    layout->addWidget(Lb2);
    layout->addWidget(Lb3);
    auto* lists = new QGridLayout;
    lists->addWidget(Label("Níveis dos tratamentos:", this), 0, 0);
    lists->addWidget(Label("Coeficientes:", this), 0, 1);
    lists->addWidget(LB_Niveis, 1, 0);
    lists->addWidget(LB_Coef, 1, 1);
    layout->addLayout(lists);
    auto* entry = new QHBoxLayout;
    entry->addWidget(Lbl_nivel);
    entry->addWidget(Ed_coef);
    entry->addWidget(Bt_ac);
    layout->addLayout(entry);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {Bt_rem, bt_limp, Novo_Cont, Finalizar})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Enter in the coefficient editor and the "Acrescentar" button run the same slot, so a
    // coefficient can be typed and added without the mouse.
    connect(Ed_coef, &QLineEdit::returnPressed, this, &TCont::Acrescentar);
    connect(Bt_ac, &QPushButton::clicked, this, &TCont::Acrescentar);
    connect(Bt_rem, &QPushButton::clicked, this, &TCont::Alterar);
    connect(bt_limp, &QPushButton::clicked, this, &TCont::Limpar);
    connect(Novo_Cont, &QPushButton::clicked, this, &TCont::NovoContraste);
    connect(Finalizar, &QPushButton::clicked, this, &TCont::FinalizarContraste);
}

// Takes the Prompter from the context, so both constructors behave the same.
TCont::TCont(AppContext& ctx, QWidget* parent) : TCont(ctx.prompter(), parent) {}

// logic_.Show must run first because every label and list below reads its state. closing_ is reset
// so that the close box finishes this contrast again, and Lb3 is shown only when context.group is
// greater than 0.
void TCont::Prepare(const ContrastContext& context) {
    logic_.Show(context);
    closing_ = false;
    Lb1->setText(Q(logic_.Lb1()));
    Lb2->setText(Q(logic_.Lb2()));
    Lb3->setText(Q(logic_.Lb3()));
    Lb3->setVisible(context.group > 0);
    FillList(LB_Niveis, logic_.LB_Niveis());
    Refresh();
    Ed_coef->setFocus();
}

// Blocks until one of accept's three paths ends the dialog ("Novo contraste", "Finalizar" or the
// close box), then returns whatever entry the logic holds at that point.
ContrastEntry TCont::Exec(const ContrastContext& context) {
    Prepare(context);
    exec();
    return logic_.Entry();
}

// Copies the logic's state into the widgets after each action. The bounds check skips selecting a
// level row that LB_Niveis does not have. The editor is rewritten only when its text differs, so
// text that matches the logic is left alone.
void TCont::Refresh() {
    FillList(LB_Coef, logic_.LB_Coef);
    if (logic_.selectedLevel < LB_Niveis->count()) LB_Niveis->setCurrentRow(logic_.selectedLevel);
    Lbl_nivel->setText(Q(logic_.Lbl_nivel));
    if (S(Ed_coef->text()) != logic_.Ed_coef) Ed_coef->setText(Q(logic_.Ed_coef));
}

void TCont::Acrescentar() {
    // The logic reads its own Ed_coef field, not the widget, so the typed text is copied in before
    // the call.
    logic_.Ed_coef = S(Ed_coef->text());
    logic_.Acrescentar();
    Refresh();
    Ed_coef->setFocus();
}

void TCont::Alterar() {
    // A current row that is not selected counts as no selection, and is passed as -1.
    const int selected =
        LB_Coef->currentItem() && LB_Coef->currentItem()->isSelected() ? LB_Coef->currentRow() : -1;
    logic_.Ed_coef = S(Ed_coef->text());
    logic_.Alterar(selected);
    Refresh();
}

void TCont::Limpar() {
    logic_.Limpar();
    Refresh();
}

void TCont::NovoContraste() {
    // When the logic returns false the dialog stays open. Otherwise closing_ is set so that
    // closeEvent does not also run "Finalizar".
    if (!logic_.NovoContraste(prompter_)) return;
    closing_ = true;
    accept();
}

// The result of Finalizar is not checked, so the dialog is always accepted afterwards.
void TCont::FinalizarContraste() {
    logic_.Finalizar(prompter_);
    closing_ = true;
    accept();
}

void TCont::closeEvent(QCloseEvent* e) {
    // The close box acts as "Finalizar".
    if (!closing_) FinalizarContraste();
    QDialog::closeEvent(e);
}

// The Prompter argument is ignored, because the dialog uses the one it was built with. Every
// setOverrideCursor is paired with the restore after Exec, so the run's cursor comes back.
ContrastEntry DialogContrasts::Next(const ContrastContext& context, Prompter&) {
    // The run shows the hourglass; the dialog wants the ordinary cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const ContrastEntry entry = dialog_.Exec(context);
    QApplication::restoreOverrideCursor();
    return entry;
}

} // namespace quenda
