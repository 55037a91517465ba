// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of "&Planos experimentais":
//   TForm_Plan_Exp  "Planos experimentais": chooses the design;
//   TForm_Dic       replicates, factors of whole plots and subplots, first
//                   plot and seed of a completely randomized or block plan;
//   TForm_DIC_Var   "Nome e número de níveis dos fatores", factor by factor;
//   TForm_LAT       "Delineamento em látices": replicates, blocks, block size,
//                   first plot and seed.
// The dialogs only fill a PlanOptions; the checks and their messages are the
// library's (plans/experimental_plans.h).
#pragma once

#include "plans/experimental_plans.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quenda {

class AppContext;

class TForm_Plan_Exp : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Plan_Exp(QWidget* parent);
    QRadioButton *Rd_DIC, *Rd_Dbc, *Rd_Lat;
    QPushButton* Bt_ok;
    bool ok = false;
    bool Fechou = false;
    PlanDesign Design() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};

class TForm_Dic : public QDialog {
    Q_OBJECT
public:
    TForm_Dic(AppContext& ctx, QWidget* parent);
    QLineEdit *Ed_nr, *Ed_NFP, *Ed_NFS, *Ed_Pn, *Ed_Semente;
    QPushButton *Bt_Ok, *Bt_cancel;
    bool Ok = false;
    bool Abandonou = false;
    int nfp = 1, nfs = 0;
    // Set before the dialog is shown: the design decides the caption.
    PlanDesign design = PlanDesign::RandomizedBlocks;
    // Filled by "Ok": design, replicates, first plot and seed.
    PlanOptions options;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void OkClick();
    AppContext& ctx_;
};

class TForm_DIC_Var : public QDialog {
    Q_OBJECT
public:
    TForm_DIC_Var(AppContext& ctx, QWidget* parent);
    QLineEdit *Ed_Nome, *Ed_Nivel;
    QLabel* Lb_Fati;
    QPushButton *Bt_Prox_Ok, *Bt_Anter, *Bt_Ok;
    // Factors 1 ... 7 (index 0 unused), as the dialog keeps them.
    std::array<std::string, kMaxPlanFactors + 1> Nome_Fat;
    std::array<int, kMaxPlanFactors + 1> Nivel_Fat{};
    std::array<bool, kMaxPlanFactors + 1> Ok_Fat{};
    int Conta_Fat = 1;
    // Set before the dialog is shown; on acceptance the factors are stored
    // in it, names in upper case.
    PlanOptions* options = nullptr;
    int nfp = 1, nfs = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowFactor();
    void Proximo();
    void Anterior();
    void OkClick();
    AppContext& ctx_;
};

class TForm_LAT : public QDialog {
    Q_OBJECT
public:
    TForm_LAT(AppContext& ctx, QWidget* parent);
    QLineEdit *Ed_nr, *Ed_K, *Ed_V, *Ed_Pn, *Ed_Semente;
    QPushButton* Bt_Ok;
    bool ok = false;
    bool finalizou = false;
    PlanOptions options;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void OkClick();
    AppContext& ctx_;
};

} // namespace quenda
