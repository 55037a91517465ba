// SPDX-License-Identifier: GPL-3.0-or-later
//
// The "&Anava" chain the window tests share: a small randomized block design
// and the dialog steps of its usual analysis, Tukey on TRAT for Y and for
// the square root of Y.
#pragma once

#include "app/anova/anova_dialogs.h"
#include "data/data_table.h"

#include "tests/common/modal_script.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <deque>

namespace quenda::testing_util {

// Three treatments in three blocks (BLOCO numeric, TRAT text, Y).
inline DataTable BlocksTable() {
    DataTable t({{"BLOCO", FieldType::Numeric, 0},
                 {"TRAT", FieldType::Text, 30},
                 {"Y", FieldType::Numeric, 0}});
    const char* trat[] = {"Controle", "Dose 1", "Dose 2"};
    const double y[] = {10.2, 12.5, 15.1, 11.0, 12.9, 16.3, 9.8, 13.4, 15.7};
    for (int r = 0; r < 9; ++r) {
        t.AppendRecord();
        t.SetNumber(r, 0, r / 3 + 1);
        t.SetText(r, 1, trat[r % 3]);
        t.SetNumber(r, 2, y[r]);
    }
    return t;
}

// Model BLOCO + TRAT, Tukey at 0.05 on TRAT, response Y without
// transformation and with its square root.
inline std::deque<ModalScript::Step> TukeyOnTreatmentsSteps() {
    return {
        {QStringLiteral("Form_modelo"),
         [](QWidget* d) {
             auto* m = static_cast<TForm_modelo*>(d);
             for (const char* line : {"BLOCO", "TRAT"}) {
                 m->Edit_FV->setText(QString::fromUtf8(line));
                 m->Butt_add->click();
             }
             m->Bt_fim->click();
         }},
        {QStringLiteral("Form_Anova1"),
         [](QWidget* d) { static_cast<TForm_Anova1*>(d)->ClickLine(1); }},
        {QStringLiteral("Form_Opcao"),
         [](QWidget* d) {
             auto* o = static_cast<TForm_Opcao*>(d);
             o->procedures[1]->setChecked(true); // Tukey
             o->Edit_alpha->setText(QStringLiteral("0.05"));
             o->Bt_Ok->click();
         }},
        {QStringLiteral("Form_Anova1"),
         [](QWidget* d) { static_cast<TForm_Anova1*>(d)->Bt_ok->click(); }},
        {QStringLiteral("Form_VarToAnal"),
         [](QWidget* d) {
             auto* r = static_cast<TForm_VarToAnal*>(d);
             r->ClickField(2); // Y
             r->Bt_finalizar->click();
         }},
        {QStringLiteral("Form_Sel_Transf"),
         [](QWidget* d) { static_cast<TForm_Sel_Transf*>(d)->ClickVariable(0); }},
        {QStringLiteral("Form_Op_VA"),
         [](QWidget* d) {
             auto* c = static_cast<TForm_Op_VA*>(d);
             c->codes[1]->setChecked(true); // square root
             c->Bt_Ok->click();
         }},
        {QStringLiteral("Form_Sel_Transf"),
         [](QWidget* d) { static_cast<TForm_Sel_Transf*>(d)->Bt_finalizar->click(); }},
    };
}

} // namespace quenda::testing_util
