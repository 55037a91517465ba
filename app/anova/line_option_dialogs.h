// SPDX-License-Identifier: GPL-3.0-or-later
//
// Step 2 of "&Anava": the options of each model line. `TForm_Anova1` lists
// the lines (up to seven options each), each option is chosen in `TForm_Opcao`
// (procedure, level, variable to split) and a split option's complex variance
// in `TForm_Var_Camp`; views over the rules in anova/anova_setup.h.
#pragma once

#include "anova/anova_setup.h"
#include "core/prompter.h"

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quenda {

class AppContext;

class TForm_Var_Camp : public QDialog {
    Q_OBJECT
public:
    TForm_Var_Camp(Prompter& prompter, QWidget* parent = nullptr);
    TForm_Var_Camp(AppContext& ctx, QWidget* parent);
    // Shows the dialog modally for a model with `numErros` error rows; the
    // values read fill `cv` (its flag is set when "Ok" accepted them).
    void Exec(int numErros, ComplexVariance& cv);
    void Prepare(int numErros, ComplexVariance& cv);

    QLineEdit *Ed_b, *Ed_k, *Ed_qma, *Ed_qmb;
    QLabel* Lb_numerros;
    QPushButton* Bt_ok;

public slots:
    void Ok();

private:
    Prompter& prompter_;
    int numErros_ = 1;
    ComplexVariance* target_ = nullptr;
};

class TForm_Opcao : public QDialog {
    Q_OBJECT
public:
    TForm_Opcao(Prompter& prompter, TForm_Var_Camp& complexDialog, QWidget* parent = nullptr);
    TForm_Opcao(AppContext& ctx, QWidget* parent);
    // Prepares the dialog for one option of a line (asks the complex-variance
    // question for interactions and nested lines when the model has two or
    // more error rows) and runs it modally; `option` is filled on "Ok".
    int Exec(const std::string& line, LineKind kind, const std::vector<std::string>& variables,
             int numErros, LineOption& option);
    void Prepare(const std::string& line, LineKind kind, const std::vector<std::string>& variables,
                 int numErros, LineOption& option);

    OptionDialog& Logic() { return logic_; }

    QLabel* Lb_FV;
    QLabel* Lb_split;
    QListWidget* LB_var;
    QLineEdit* Edit_alpha;
    std::vector<QRadioButton*> procedures; // in registry order
    QPushButton* Bt_Ok;

public slots:
    void Ok();

private:
    Prompter& prompter_;
    TForm_Var_Camp& complex_;
    OptionDialog logic_;
    LineOption* target_ = nullptr;
    QButtonGroup* group_;
};

class TForm_Anova1 : public QDialog {
    Q_OBJECT
public:
    TForm_Anova1(Prompter& prompter, TForm_Opcao& optionDialog, QWidget* parent = nullptr);
    TForm_Anova1(AppContext& ctx, QWidget* parent);
    // Each time it is shown: the model lines but "Fim", no options.
    void Prepare(const std::vector<std::string>& modelWithoutFim,
                 const std::vector<std::string>& fieldNames, int numErros);
    int Exec(const std::vector<std::string>& modelWithoutFim,
             const std::vector<std::string>& fieldNames, int numErros);

    OptionsDialog& Logic() { return logic_; }

    QListWidget* LstBox_FV1;
    QPushButton *bt_help, *Bt_ok;

public slots:
    void ClickLine(int row);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Prompter& prompter_;
    TForm_Opcao& option_;
    OptionsDialog logic_;
    std::vector<std::string> fields_;
    int numErros_ = 1;
};

} // namespace quenda
