// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of the analysis of variance ("&Anava").
//
// Each dialog is a thin view over the rules in anova/model_dialog_rules.h and
// anova/anova_setup.h: it shows their state and forwards the clicks; every
// message and question goes through the Prompter. The controls keep their
// designed names so tests can reach them (findChild by objectName works too).
//
//   TForm_modelo      the model: lines, "erro=", "*", "(", ")", "Adicionar",
//                     "Remover", "Limpar", "Abrir arquivo", "Fechar arquivo", "Fim"
//   TForm_Anova1      options per model line (up to seven), each chosen in
//   TForm_Opcao       the option dialog (procedure, level, variable to split),
//   TForm_Var_Camp    with the complex variance of a split option
//   TForm_Reg_OP_Fv   the terms of each option's regression on levels
//   TForm_VarToAnal   response variables
//   TForm_Sel_Transf  transformations per response (up to five), each chosen
//   TForm_Op_VA       in the transformation choice
//   TCont             the contrasts of an option, asked while the run goes on
//                     (DialogContrasts passes it to the run)
#pragma once

#include "anova/anova_model.h"
#include "anova/anova_setup.h"
#include "anova/contrasts.h"
#include "anova/level_regression.h"
#include "anova/model_dialog_rules.h"
#include "core/prompter.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace quenda {

class AppContext;

// How the model dialog reaches the current data table.
struct TableHooks {
    std::function<void()> open;   // close the table, then let the user open one
    std::function<void()> close;  // close the table
    std::function<bool()> active; // a table is open
    std::function<std::vector<std::string>()> fieldNames;
    std::function<std::string()> fileName; // full name of the opened file
    std::function<void()> help;            // open the help file
};

class TForm_modelo : public QDialog {
    Q_OBJECT
public:
    TForm_modelo(Prompter& prompter, QWidget* parent = nullptr);
    // The application's instance: the data table window's table and the help.
    TForm_modelo(AppContext& ctx, QWidget* parent);
    void SetTableHooks(TableHooks hooks) { hooks_ = std::move(hooks); }

    // Resets the dialog (as each time it is shown); `Exec` also runs it
    // modally. Text for the report ("Arquivo analisado: ...") is appended to
    // `report` when "Fim" closes the model.
    void Prepare();
    int Exec(std::string& report);

    ModelDialog& Logic() { return logic_; }
    const std::string& ReportText() const { return report_; }
    // Sums of squares of an unbalanced design, as chosen below the model.
    SumsOfSquares SumsChoice() const;

    QLineEdit* Edit_FV;
    QListWidget* LB_Anova;
    QListWidget* ListBox_Variaveis;
    QLabel* Lb_Doub_Clik;
    QPushButton *Butt_add, *Btn_Remove, *Bt_limp, *Btn_erro, *Butt_Ast, *Btt_Par_ab, *Butt_p_fechar,
        *Bt_Ab_Arq, *But_fechar, *bt_help, *Bt_fim;
    QRadioButton *Rb_sequenciais, *Rb_tipo3;

public slots:
    void Adicionar();
    void Remover();
    void Limpar();
    void Fim();
    void AbrirArquivo();
    void FecharArquivo();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Refresh();
    void RefreshFields();

    Prompter& prompter_;
    ModelDialog logic_;
    TableHooks hooks_;
    std::string report_;
    bool closingByFim_ = false;
};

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

// The contrast dialog (caption "Contrastes "): one coefficient per level,
// "Novo contraste" for one more, "Finalizar" (or the close box) to end.
class TCont : public QDialog {
    Q_OBJECT
public:
    TCont(Prompter& prompter, QWidget* parent = nullptr);
    TCont(AppContext& ctx, QWidget* parent);
    // Shows the dialog modally for one contrast of an option.
    ContrastEntry Exec(const ContrastContext& context);
    void Prepare(const ContrastContext& context);

    ContrastDialog& Logic() { return logic_; }

    QLabel *Lb1, *Lb2, *Lb3, *Lbl_nivel;
    QListWidget *LB_Niveis, *LB_Coef;
    QLineEdit* Ed_coef;
    QPushButton *Bt_ac, *Bt_rem, *bt_limp, *Novo_Cont, *Finalizar;

public slots:
    void Acrescentar();
    void Alterar();
    void Limpar();
    void NovoContraste();
    void FinalizarContraste();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Refresh();
    Prompter& prompter_;
    ContrastDialog logic_;
    bool closing_ = false;
};

// The contrasts of the run typed in the contrast dialog.
class DialogContrasts : public ContrastSource {
public:
    explicit DialogContrasts(TCont& dialog) : dialog_(dialog) {}
    ContrastEntry Next(const ContrastContext& context, Prompter& prompter) override;

private:
    TCont& dialog_;
};

// Step 3 of "&Anava": the regression terms of every option whose procedure
// is the regression on levels, in the order of the lines and options.
void AskRegressionTerms(std::vector<ModelLineSetup>& lines, TForm_Reg_OP_Fv& dialog);

class TForm_VarToAnal : public QDialog {
    Q_OBJECT
public:
    TForm_VarToAnal(Prompter& prompter, QWidget* parent = nullptr);
    TForm_VarToAnal(AppContext& ctx, QWidget* parent);
    void Prepare(const std::vector<FieldInfo>& fields, const std::vector<std::string>& model);
    int Exec(const std::vector<FieldInfo>& fields, const std::vector<std::string>& model);

    ResponseDialog& Logic() { return logic_; }

    QListWidget* Lb_Var_Arq;
    QListWidget* LB_VToA;
    QLabel* Lb_count;
    QPushButton *Bt_remove, *Bt_finalizar;

public slots:
    void ClickField(int row);
    void Remover();
    void Finalizar();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Refresh();
    Prompter& prompter_;
    ResponseDialog logic_;
    std::vector<std::string> model_;
    bool finishing_ = false;
};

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

    QListWidget* Lb_VA;
    QStatusBar* status;
    QPushButton* Bt_finalizar;

public slots:
    void ClickVariable(int row);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Prompter& prompter_;
    TForm_Op_VA& choice_;
    TransformDialog logic_;
};

} // namespace quenda
