// SPDX-License-Identifier: GPL-3.0-or-later
//
// Step 5 of "&Anava": the transformations of each response (up to five,
// `TForm_Sel_Transf`), each chosen in `TForm_Op_VA`; a view over
// `TransformDialog` in anova/anova_setup.h.
#pragma once

#include "anova/anova_setup.h"
#include "core/prompter.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace quenda {

class AppContext;

class TForm_Op_VA : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Op_VA(QWidget* parent = nullptr);
    // Runs modally for a variable; returns the code chosen on "Ok", or -1
    // when closed otherwise. The radio buttons keep the last choice.
    int Exec(const std::string& variable);
    void Prepare(const std::string& variable);
    int Chosen() const;

    QLabel* Lb_var;
    std::vector<QRadioButton*> codes; // by code
    QPushButton* Bt_Ok;

private:
    QButtonGroup* group_;
};

class TForm_Sel_Transf : public QDialog {
    Q_OBJECT
public:
    TForm_Sel_Transf(Prompter& prompter, TForm_Op_VA& choice, QWidget* parent = nullptr);
    TForm_Sel_Transf(AppContext& ctx, QWidget* parent);
    void Prepare(const std::vector<std::string>& responses);
    int Exec(const std::vector<std::string>& responses);

    TransformDialog& Logic() { return logic_; }
    // "Copiar como script" (app/script/analysis_scripts.h).
    void SetCopyScript(std::function<void()> copy) { copyScript_ = std::move(copy); }

    QListWidget* Lb_VA;
    QStatusBar* status;
    QPushButton *Bt_finalizar, *Bt_script;

public slots:
    void ClickVariable(int row);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Prompter& prompter_;
    TForm_Op_VA& choice_;
    TransformDialog logic_;
    std::function<void()> copyScript_;
};

} // namespace quenda
