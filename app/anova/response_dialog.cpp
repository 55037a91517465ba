// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/response_dialog.h"

#include "app/app_context.h"
#include "app/dialog_kit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace quenda {

using ui::Button;
using ui::FillList;
using ui::Label;
using ui::Q;

// Esc goes through closeEvent like the close box. Clicking a file variable passes its row to
// ClickField.
TForm_VarToAnal::TForm_VarToAnal(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_VarToAnal"));
    setWindowTitle(QString::fromUtf8("Variáveis a serem analisadas"));
    // Esc closes like the close box, through its question.
    ui::SetDialogKeys(this, ui::EscapeKey::ActsAsCloseBox);
    Lb_Var_Arq = new QListWidget(this);
    Lb_Var_Arq->setObjectName(QStringLiteral("Lb_Var_Arq"));
    LB_VToA = new QListWidget(this);
    LB_VToA->setObjectName(QStringLiteral("LB_VToA"));
    Lb_count = new QLabel(this);
    Lb_count->setObjectName(QStringLiteral("Lb_count"));
    Bt_remove = Button("Remover", this, "Bt_remove");
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label("Variáveis do arquivo:", this), 0, 0);
    grid->addWidget(Label("Variáveis escolhidas para analisar:", this), 0, 1);
    grid->addWidget(Lb_Var_Arq, 1, 0);
    grid->addWidget(LB_VToA, 1, 1);
    grid->addWidget(Lb_count, 2, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(Bt_remove);
    row->addWidget(Bt_finalizar);
    grid->addLayout(row, 2, 1);
    connect(Lb_Var_Arq, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickField(Lb_Var_Arq->row(item)); });
    connect(Bt_remove, &QPushButton::clicked, this, &TForm_VarToAnal::Remover);
    connect(Bt_finalizar, &QPushButton::clicked, this, &TForm_VarToAnal::Finalizar);
}

TForm_VarToAnal::TForm_VarToAnal(AppContext& ctx, QWidget* parent)
    : TForm_VarToAnal(ctx.prompter(), parent) {}

// The logic is reset with the fields, and the model is kept for Click. finishing_ is cleared so
// the close box asks again. The file list is filled with the field names in field order.
void TForm_VarToAnal::Prepare(const std::vector<FieldInfo>& fields,
                              const std::vector<std::string>& model) {
    logic_.Open(fields);
    model_ = model;
    finishing_ = false;
    std::vector<std::string> names;
    for (const auto& f : fields)
        names.push_back(f.name);
    FillList(Lb_Var_Arq, names);
    Refresh();
}

int TForm_VarToAnal::Exec(const std::vector<FieldInfo>& fields,
                          const std::vector<std::string>& model) {
    Prepare(fields, model);
    return exec();
}

void TForm_VarToAnal::Refresh() {
    FillList(LB_VToA, logic_.LB_VToA);
    Lb_count->setText(Q(logic_.CounterLabel()));
}

void TForm_VarToAnal::ClickField(int row) {
    // row is used as an index into logic_.fields. Rows outside it, such as -1 from an unknown
    // item, are ignored.
    if (row < 0 || row >= static_cast<int>(logic_.fields.size())) return;
    logic_.Click(logic_.fields[static_cast<size_t>(row)].name, model_, prompter_);
    Refresh();
}

void TForm_VarToAnal::Remover() {
    // The row counts only if it is current and selected; otherwise -1 goes to Remove.
    const int selected =
        LB_VToA->currentItem() && LB_VToA->currentItem()->isSelected() ? LB_VToA->currentRow() : -1;
    logic_.Remove(selected);
    Refresh();
}

void TForm_VarToAnal::Finalizar() {
    // The dialog closes as accepted only when the logic's Finish agrees; otherwise it stays open.
    if (logic_.Finish(prompter_)) {
        finishing_ = true;
        done(QDialog::Accepted);
    }
}

void TForm_VarToAnal::closeEvent(QCloseEvent* e) {
    // After "Finalizar" the close passes. Otherwise the logic's question decides, and a refusal
    // keeps the dialog open.
    if (finishing_ || logic_.CloseQuery(prompter_))
        QDialog::closeEvent(e);
    else
        e->ignore();
}

} // namespace quenda
