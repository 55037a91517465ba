// SPDX-License-Identifier: GPL-3.0-or-later
//
// Step 4 of "&Anava": the response variables (`TForm_VarToAnal`), a view over
// `ResponseDialog` in anova/anova_setup.h.
#pragma once

#include "anova/anova_setup.h"
#include "core/prompter.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace quenda {

class AppContext;

// The user picks response variables from the open file's fields, with the chosen list and a
// counter kept by ResponseDialog.
class TForm_VarToAnal : public QDialog {
    Q_OBJECT
public:
    TForm_VarToAnal(Prompter& prompter, QWidget* parent = nullptr);
    TForm_VarToAnal(AppContext& ctx, QWidget* parent);
    // Call before each showing: it resets the logic with `fields` and keeps `model` for the checks
    // made on each click.
    void Prepare(const std::vector<FieldInfo>& fields, const std::vector<std::string>& model);
    int Exec(const std::vector<FieldInfo>& fields, const std::vector<std::string>& model);

    ResponseDialog& Logic() { return logic_; }

    QListWidget* Lb_Var_Arq;
    QListWidget* LB_VToA;
    QLabel* Lb_count;
    QPushButton *Bt_remove, *Bt_finalizar;

public slots:
    // row is a position in the file's variable list.
    void ClickField(int row);
    void Remover();
    void Finalizar();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Refresh();
    Prompter& prompter_;
    ResponseDialog logic_;
    // The model lines passed to Prepare, handed to the logic on every click.
    std::vector<std::string> model_;
    // Set only by an accepted "Finalizar", so the following close skips the question.
    bool finishing_ = false;
};

} // namespace quenda
