// SPDX-License-Identifier: GPL-3.0-or-later
//
// Step 3 of "&Anava": the terms of each option's regression on levels
// (`TForm_Reg_OP_Fv`).
#pragma once

#include "anova/anova_setup.h"
#include "anova/level_regression.h"
#include "core/prompter.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quenda {

class AppContext;

// The terms of a regression on levels (caption "Modelos de Regressão"): 24
// check boxes, at most ten ticked. It has no close box: only "Ok", with a
// valid choice, closes it.
class TForm_Reg_OP_Fv : public QDialog {
    Q_OBJECT
public:
    TForm_Reg_OP_Fv(Prompter& prompter, QWidget* parent = nullptr);
    TForm_Reg_OP_Fv(AppContext& ctx, QWidget* parent);
    // For model line `line` and option number `option` (1-based): every box
    // cleared; runs modally and returns the ticked terms' codes in code order.
    std::vector<int> Exec(const std::string& line, int option);
    void Prepare(const std::string& line, int option);
    std::vector<int> Terms() const;

    QLabel *Lb1, *Lb2;
    std::array<QCheckBox*, kRegressionTermCount> terms{}; // by code - 1
    QPushButton* Bt_ok;

public slots:
    void Ok();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Sync();
    Prompter& prompter_;
    RegressionTermsDialog logic_;
    bool accepting_ = false;
};

// Step 3 of "&Anava": the regression terms of every option whose procedure
// is the regression on levels, in the order of the lines and options.
void AskRegressionTerms(std::vector<ModelLineSetup>& lines, TForm_Reg_OP_Fv& dialog);

} // namespace quenda
