// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/line_option_dialogs.h"

#include "anova/option_registry.h"
#include "app/app_context.h"
#include "app/dialog_kit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quenda {

using ui::Button;
using ui::FillList;
using ui::Label;
using ui::LiteralAmpersands;
using ui::Q;
using ui::S;

// Four editors hold the terms of VC = [QMEa + b*QMEb] / k. QMEa and QMEb take the order of those
// error mean squares in the ANAVA table.
TForm_Var_Camp::TForm_Var_Camp(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_Var_Camp"));
    setWindowTitle(QString::fromUtf8("Variâncias complexas"));
    Ed_b = new QLineEdit(this);
    Ed_k = new QLineEdit(this);
    Ed_qma = new QLineEdit(this);
    Ed_qmb = new QLineEdit(this);
    Ed_b->setObjectName(QStringLiteral("Ed_b"));
    Ed_k->setObjectName(QStringLiteral("Ed_k"));
    Ed_qma->setObjectName(QStringLiteral("Ed_qma"));
    Ed_qmb->setObjectName(QStringLiteral("Ed_qmb"));
    Ed_qma->setToolTip(QString::fromUtf8("Digite a ordem do QMEa na ANAVA"));
    Ed_qmb->setToolTip(QString::fromUtf8("Digite a ordem do QMEb na ANAVA"));
    Lb_numerros = new QLabel(this);
    Bt_ok = Button("Ok", this, "Bt_ok");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label("Digite os valores correspondentes da variância complexa", this), 0, 0, 1,
                    4);
    grid->addWidget(Label("VC = [QMEa + b*QMEb] / k", this), 1, 0, 1, 4);
    grid->addWidget(Label("QMEa", this), 2, 0);
    grid->addWidget(Ed_qma, 2, 1);
    grid->addWidget(Label("QMEb", this), 2, 2);
    grid->addWidget(Ed_qmb, 2, 3);
    grid->addWidget(Label("b", this), 3, 0);
    grid->addWidget(Ed_b, 3, 1);
    grid->addWidget(Label("k", this), 3, 2);
    grid->addWidget(Ed_k, 3, 3);
    grid->addWidget(Lb_numerros, 4, 0, 1, 3);
    grid->addWidget(Bt_ok, 4, 3);
    connect(Bt_ok, &QPushButton::clicked, this, &TForm_Var_Camp::Ok);
}

TForm_Var_Camp::TForm_Var_Camp(AppContext& ctx, QWidget* parent)
    : TForm_Var_Camp(ctx.prompter(), parent) {}

// Keeps a pointer to cv, which Ok writes into, so cv must outlive the dialog's run. Ok does
// nothing until Prepare has set target_.
void TForm_Var_Camp::Prepare(int numErros, ComplexVariance& cv) {
    numErros_ = numErros;
    target_ = &cv;
    Lb_numerros->setText(QString::fromUtf8("Número de erros da TABELA de ANAVA é: ") +
                         QString::number(numErros));
}

void TForm_Var_Camp::Exec(int numErros, ComplexVariance& cv) {
    Prepare(numErros, cv);
    exec();
}

// ReadComplexVariance checks the four texts against numErros_ and fills *target_. Only a true
// result closes the dialog; on false it stays open for correction.
void TForm_Var_Camp::Ok() {
    if (!target_) return;
    if (ReadComplexVariance(S(Ed_qma->text()), S(Ed_qmb->text()), S(Ed_b->text()), S(Ed_k->text()),
                            numErros_, *target_, prompter_))
        accept();
}

// Keeps a reference to the complex-variance dialog, which Prepare opens when the chosen line needs
// it.
TForm_Opcao::TForm_Opcao(Prompter& prompter, TForm_Var_Camp& complexDialog, QWidget* parent)
    : QDialog(parent), prompter_(prompter), complex_(complexDialog) {
    setObjectName(QStringLiteral("Form_Opcao"));
    setWindowTitle(QString::fromUtf8("Escolha a opção da fonte de variação selecionada"));
    Lb_FV = new QLabel(this);
    Lb_FV->setObjectName(QStringLiteral("Lb_FV"));
    Lb_split = Label("Escolha a variável a ser desdobrada: ", this);
    LB_var = new QListWidget(this);
    LB_var->setObjectName(QStringLiteral("LB_var"));
    Edit_alpha = new QLineEdit(QStringLiteral("0.05"), this);
    Edit_alpha->setObjectName(QStringLiteral("Edit_alpha"));
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    group_ = new QButtonGroup(this);
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    // The buttons' ids are the rows' positions in the registry.
    const auto rows = ProcedureRows();
    // One radio button per registry row. The button id is the row's index, and Ok maps it back
    // through ProcedureRows()[id].code, so the stored procedure is the row's code, not the index.
    for (int code = 0; code < static_cast<int>(rows.size()); ++code) {
        auto* r = new QRadioButton(LiteralAmpersands(rows[static_cast<size_t>(code)].caption), box);
        r->setObjectName(QStringLiteral("Rd_op%1").arg(code));
        group_->addButton(r, code);
        boxLayout->addWidget(r);
        procedures.push_back(r);
    }
    // Checking the first row by default needs the registry to have at least one row, and keeps
    // checkedId non-negative.
    procedures[0]->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lb_FV);
    layout->addWidget(box);
    auto* alphaRow = new QHBoxLayout;
    alphaRow->addWidget(Label("Nível de significância:", this));
    alphaRow->addWidget(Edit_alpha);
    layout->addLayout(alphaRow);
    layout->addWidget(Lb_split);
    layout->addWidget(LB_var);
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &TForm_Opcao::Ok);
}

// The complex-variance dialog comes from ctx.Single<TForm_Var_Camp>().
TForm_Opcao::TForm_Opcao(AppContext& ctx, QWidget* parent)
    : TForm_Opcao(ctx.prompter(), ctx.Single<TForm_Var_Camp>(), parent) {}

// logic_.Show returns whether this line needs a complex variance. When it does, that dialog runs
// modally here, before this one is shown. option.complex.used then follows Show's result whether
// or not the complex dialog was accepted. The split list is shown only when the logic asks for a
// variable.
void TForm_Opcao::Prepare(const std::string& line, LineKind kind,
                          const std::vector<std::string>& variables, int numErros,
                          LineOption& option) {
    target_ = &option;
    Lb_FV->setText(QString::fromUtf8("FV: ") + Q(line));
    LB_var->clear();
    const bool complex = logic_.Show(line, kind, variables, numErros, prompter_);
    Lb_split->setVisible(logic_.AsksSplit());
    LB_var->setVisible(logic_.AsksSplit());
    FillList(LB_var, logic_.SplitChoices());
    if (complex) complex_.Exec(numErros, option.complex);
    option.complex.used = complex;
}

// Returns exec()'s result, QDialog::Accepted only after Ok succeeded.
int TForm_Opcao::Exec(const std::string& line, LineKind kind,
                      const std::vector<std::string>& variables, int numErros, LineOption& option) {
    Prepare(line, kind, variables, numErros, option);
    return exec();
}

void TForm_Opcao::Ok() {
    if (!target_) return;
    // std::max turns a checkedId of -1 (no button checked) into row 0.
    logic_.procedure = ProcedureRows()[static_cast<size_t>(std::max(0, group_->checkedId()))].code;
    logic_.alphaText = S(Edit_alpha->text());
    const int selected =
        LB_var->currentItem() && LB_var->currentItem()->isSelected() ? LB_var->currentRow() : -1;
    // The logic edits a copy, and the copy is written back only on success, so a rejected entry
    // leaves the caller's option unchanged.
    LineOption chosen = *target_;
    if (logic_.Ok(selected, chosen, prompter_)) {
        *target_ = chosen;
        accept();
    }
}

TForm_Anova1::TForm_Anova1(Prompter& prompter, TForm_Opcao& optionDialog, QWidget* parent)
    : QDialog(parent), prompter_(prompter), option_(optionDialog) {
    setObjectName(QStringLiteral("Form_Anova1"));
    setWindowTitle(QString::fromUtf8("Opções do quadro da análise de variância"));
    // No close box and no Esc: only "Ok" closes it.
    ui::RemoveCloseBox(this);
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored);
    LstBox_FV1 = new QListWidget(this);
    LstBox_FV1->setObjectName(QStringLiteral("LstBox_FV1"));
    bt_help = Button("Ajuda", this, "bt_help");
    Bt_ok = Button("Ok", this, "Bt_ok");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Label("Dê um clique na FV para escolher os testes a serem realizados (máximo de 7 por FV):",
              this));
    layout->addWidget(LstBox_FV1);
    auto* row = new QHBoxLayout;
    row->addWidget(bt_help);
    row->addStretch();
    row->addWidget(Bt_ok);
    layout->addLayout(row);
    // A double click starts with a click, which already opens the option.
    connect(LstBox_FV1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickLine(LstBox_FV1->row(item)); });
    // "Ok" accepts without checks. Each line's options were already stored as their dialogs
    // closed.
    connect(Bt_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The help button is connected only in this constructor. ctx is captured by reference, so it must
// outlive the dialog.
TForm_Anova1::TForm_Anova1(AppContext& ctx, QWidget* parent)
    : TForm_Anova1(ctx.prompter(), ctx.Single<TForm_Opcao>(), parent) {
    connect(bt_help, &QPushButton::clicked, this, [&ctx] { ctx.ShowHelp(); });
}

// fields_ and numErros_ are kept for ClickLine, which splits a line into variables and passes on
// the error count.
void TForm_Anova1::Prepare(const std::vector<std::string>& modelWithoutFim,
                           const std::vector<std::string>& fieldNames, int numErros) {
    logic_.Open(modelWithoutFim);
    fields_ = fieldNames;
    numErros_ = numErros;
    FillList(LstBox_FV1, modelWithoutFim);
}

int TForm_Anova1::Exec(const std::vector<std::string>& modelWithoutFim,
                       const std::vector<std::string>& fieldNames, int numErros) {
    Prepare(modelWithoutFim, fieldNames, numErros);
    return exec();
}

// When logic_.ClickLine refuses the click, nothing opens. Otherwise the line's term is split
// against the field names, and the option dialog edits line.options.back(). This relies on the
// line having at least one option once ClickLine returns true.
void TForm_Anova1::ClickLine(int row) {
    if (!logic_.ClickLine(row, prompter_)) return;
    auto& line = logic_.lines[static_cast<size_t>(row)];
    const auto vars = Separa_FV(TermOfLine(line.text), fields_).names;
    option_.Exec(line.text, logic_.kinds[static_cast<size_t>(row)], vars, numErros_,
                 line.options.back());
}

// Every close event is ignored, so the dialog ends only through "Ok", whose accept() hides it
// without a close event.
void TForm_Anova1::closeEvent(QCloseEvent* e) {
    e->ignore();
}

} // namespace quenda
