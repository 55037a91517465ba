// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/regression_terms_dialog.h"

#include "anova/option_registry.h"
#include "app/app_context.h"
#include "app/dialog_kit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::Q;

// One check box per registry term, laid out column by column in 8 rows: the box for code c sits at
// row (c-1)%8, column (c-1)/8. For example, code 11 goes to row 2, column 1, and is stored in
// terms[10].
TForm_Reg_OP_Fv::TForm_Reg_OP_Fv(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_Reg_OP_Fv"));
    setWindowTitle(QString::fromUtf8("Modelos de Regressão"));
    // No close box and no Esc: only "Ok" closes it.
    ui::RemoveCloseBox(this);
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored);
    Lb1 = new QLabel(this);
    Lb1->setObjectName(QStringLiteral("Lb1"));
    Lb2 = new QLabel(this);
    Lb2->setObjectName(QStringLiteral("Lb2"));
    auto* box = new QGroupBox(QString::fromUtf8("Monte seu modelo"), this);
    auto* grid = new QGridLayout(box);
    constexpr int kRows = 8;
    for (const auto& term : RegressionTerms()) {
        auto* c = new QCheckBox(QString::fromUtf8(term.checkBox), box);
        c->setObjectName(QStringLiteral("Ck_termo%1").arg(term.code));
        const int i = term.code - 1;
        grid->addWidget(c, i % kRows, i / kRows);
        terms[static_cast<size_t>(i)] = c;
    }
    Bt_ok = Button("Ok", this, "Bt_ok");
    auto* layout = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    labels->addWidget(Lb1);
    labels->addStretch();
    labels->addWidget(Lb2);
    layout->addLayout(labels);
    layout->addWidget(box);
    layout->addWidget(Bt_ok);
    connect(Bt_ok, &QPushButton::clicked, this, &TForm_Reg_OP_Fv::Ok);
}

TForm_Reg_OP_Fv::TForm_Reg_OP_Fv(AppContext& ctx, QWidget* parent)
    : TForm_Reg_OP_Fv(ctx.prompter(), parent) {}

// Captions come from the logic. Every box is cleared, and accepting_ is reset so close attempts
// are refused until "Ok" passes.
void TForm_Reg_OP_Fv::Prepare(const std::string& line, int option) {
    logic_.Show(line, option);
    Lb1->setText(Q(logic_.Lb1));
    Lb2->setText(Q(logic_.Lb2));
    for (auto* c : terms)
        c->setChecked(false);
    accepting_ = false;
}

std::vector<int> TForm_Reg_OP_Fv::Exec(const std::string& line, int option) {
    Prepare(line, option);
    // The exec result is ignored because only "Ok" ends the dialog; the answer is read back from
    // the boxes.
    exec();
    return Terms();
}

void TForm_Reg_OP_Fv::Sync() {
    // Copies the boxes into the logic's flags before its check, which sees nothing else.
    for (size_t i = 0; i < terms.size(); ++i)
        logic_.ticked[i] = terms[i]->isChecked();
}

std::vector<int> TForm_Reg_OP_Fv::Terms() const {
    std::vector<int> codes;
    // The code is the index plus one, so the codes come out ascending, e.g. boxes 0 and 3 give {1,
    // 4}.
    for (size_t i = 0; i < terms.size(); ++i)
        if (terms[i]->isChecked()) codes.push_back(static_cast<int>(i) + 1);
    return codes;
}

void TForm_Reg_OP_Fv::Ok() {
    Sync();
    // If the logic rejects the choice, the dialog stays open with the boxes as they are.
    if (!logic_.Ok(prompter_)) return;
    accepting_ = true;
    accept();
}

void TForm_Reg_OP_Fv::closeEvent(QCloseEvent* e) {
    // A close only passes once "Ok" has validated the choice; every other attempt is ignored.
    if (accepting_)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void AskRegressionTerms(std::vector<ModelLineSetup>& lines, TForm_Reg_OP_Fv& dialog) {
    // Error lines are skipped. Options are numbered from 1 in the caption, and each regression
    // option's earlier terms are overwritten.
    for (auto& line : lines) {
        if (KindOfLine(line.text) == LineKind::Error) continue;
        for (size_t o = 0; o < line.options.size(); ++o)
            if (line.options[o].procedure == Procedure::Regression)
                line.options[o].regressionTerms = dialog.Exec(line.text, static_cast<int>(o) + 1);
    }
}

} // namespace quenda
