// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of the regression menu commands:
//   TRL1  "Modelo": open the data file, type the model terms (an expression
//         over the fields, added with Enter), choose the responses;
//   TRL3  "Opções": what the regression report prints;
//   TRL5  "Opção de seleção": the selection method and its levels.
// They only fill the options of regression/regression.h; the command runs
// the analysis.
#pragma once

#include "regression/regression.h"

#include <QDialog>

#include <functional>

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QLabel;

namespace quenda {

class AppContext;

class TRL1 : public QDialog {
    Q_OBJECT
public:
    TRL1(AppContext& ctx, QWidget* parent = nullptr);

    int nterm = 0;
    bool tem_erro = false;

    std::vector<std::string> Terms() const;
    // Field indices of the selected responses, in field order.
    std::vector<int> Responses() const;

    QListWidget *LsB_V_A, *LB_modelo, *LB_V_A;
    QLineEdit* Ed_Termo;
    QPushButton *Bt_arq, *Remover, *Limpar, *Ajustar, *Cancelar;

public slots:
    void Arquivo();
    void AdicionaTermo();

protected:
    void showEvent(QShowEvent* e) override;

private:
    AppContext& ctx_;
};

class TRL3 : public QDialog {
    Q_OBJECT
public:
    explicit TRL3(QWidget* parent = nullptr);
    RegressionPrint Print() const;
    // "Copiar como script" (app/script/analysis_scripts.h).
    void SetCopyScript(std::function<void()> copy) { copyScript_ = std::move(copy); }

    QCheckBox *SqpI, *sqpII, *R2par, *xx, *xxi, *PR, *best;
    QPushButton *Continuar, *Bt_script;

private:
    std::function<void()> copyScript_;
};

class TRL5 : public QDialog {
    Q_OBJECT
public:
    explicit TRL5(QWidget* parent = nullptr);
    SelectionMethod Method() const;
    // "Copiar como script" (app/script/analysis_scripts.h).
    void SetCopyScript(std::function<void()> copy) { copyScript_ = std::move(copy); }

    QRadioButton *rd_back, *rd_forw, *Rd_sw;
    QLineEdit *Ed_alfa_p, *Ed_alfa_e;
    QPushButton *Ok, *Bt_script;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowLevels();
    QLabel *labelP_, *labelE_;
    std::function<void()> copyScript_;
};

} // namespace quenda
