// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of "E&stimação" and "&Testes de hipóteses".
//
//   TForm_Est_Par1     input (keyboard or file) and the parameter
//   TForm_est_par2     the summary boxes of the parameter, "Calcular" and
//                      "Relatório" (keyboard intervals)
//   TForm_Est_Par4     table flows: six intervals per column or the
//                      difference of two means; the significance level
//   TForm_Sel_VarClass the class column of the difference of means
//   TForm_Est_Desc1    the response columns (multiple choice)
//   TForm_Teste_Hipo1  the parameter of the test
//   TForm_Teste_Hipo2  the summary boxes, the hypothesised value, "Calcular"
//                      and "Relatório"
//
// The dialogs only read the typed texts into the options of
// inference/inference.h; the rules and the report text live there, so the
// window's report is the one quenda-cli run prints. Controls keep their
// designed names (objectName too) so tests can reach them; dialogs are
// single instances, so typed values stay between uses.
#pragma once

#include "inference/inference.h"

#include <QDialog>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quenda {

class AppContext;

class TForm_Est_Par1 : public QDialog {
    Q_OBJECT
public:
    TForm_Est_Par1(AppContext& ctx, QWidget* parent);
    EstimationParameter Parametro() const;
    QRadioButton *Rd_Teclado, *Rd_Arq;
    QGroupBox* GpB_OP_IC;
    QRadioButton *Rd_Med, *Rd_P, *Rd_var, *Rd_S, *Rd_Cv, *Rd_difmed;
    QPushButton* Bt_Ok;
};

// Seven label/box pairs shown per parameter, "Calcular" and "Relatório".
class SummaryBoxesDialog : public QDialog {
    Q_OBJECT
public:
    SummaryBoxesDialog(AppContext& ctx, QWidget* parent, const char* labelPrefix,
                       const char* boxPrefix);
    std::array<QLabel*, 7> labels{};
    std::array<QLineEdit*, 7> boxes{};
    QPushButton *Bt_Calcular, *Bt_Relatorio;

public slots:
    virtual void Calcular() = 0;
    // The staged text into the analysis report window, then close.
    void Relatorio();

protected:
    struct Box {
        const char* label;
        const char* initial; // default text, or nullptr
    };
    // Shows and labels the first boxes.size() pairs, hides the others; with
    // `reset`, empties them and writes the defaults.
    void ShowBoxes(const std::vector<Box>& shown, bool reset);
    void hideEvent(QHideEvent* e) override;
    TypedValue Real(int i) const;
    TypedValue Whole(int i) const;
    AppContext& ctx_;
};

class TForm_est_par2 : public SummaryBoxesDialog {
    Q_OBJECT
public:
    TForm_est_par2(AppContext& ctx, QWidget* parent);
    void SetParametro(EstimationParameter p) { parametro_ = p; }
    EstimationOptions Options() const;
public slots:
    void Calcular() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    EstimationParameter parametro_ = EstimationParameter::Mean;
    bool shownBefore_ = false;
    EstimationParameter lastShown_ = EstimationParameter::Mean;
};

class TForm_Est_Par4 : public QDialog {
    Q_OBJECT
public:
    TForm_Est_Par4(AppContext& ctx, QWidget* parent);
    TypedValue Alpha() const;
    QRadioButton *Rd_MCVSa3, *Rd_difmed;
    QLineEdit* Ed_Alpha;
    QPushButton* Bt_Ok;

public slots:
    // Refuses a level outside (0, 1) before any table is opened.
    void Ok();

private:
    AppContext& ctx_;
};

// A list of the table's fields: one choice (class column) or several
// (response columns, with the number of records shown).
class TForm_Sel_VarClass : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Sel_VarClass(QWidget* parent);
    void Prepare(const std::vector<std::string>& fields);
    int Escolhida() const; // -1 when none
    QListWidget* LstBox_var_name;
    QPushButton* Bt_Ok;
};

class TForm_Est_Desc1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Est_Desc1(QWidget* parent);
    void Prepare(const std::vector<std::string>& fields, int records);
    std::vector<int> Escolhidas() const;
    QListWidget* LstBox_var_name;
    QLabel* Lbl_n_t;
    QPushButton* Bt_Ok;
};

class TForm_Teste_Hipo1 : public QDialog {
    Q_OBJECT
public:
    TForm_Teste_Hipo1(AppContext& ctx, QWidget* parent);
    TestParameter Parametro() const;
    QGroupBox* GpB_OP_IC;
    QRadioButton *Rd_Med, *Rd_P, *Rd_var, *Rd_difmed;
    QPushButton* Bt_Ok;
};

class TForm_Teste_Hipo2 : public SummaryBoxesDialog {
    Q_OBJECT
public:
    TForm_Teste_Hipo2(AppContext& ctx, QWidget* parent);
    void SetParametro(TestParameter p) { parametro_ = p; }
    HypothesisTestOptions Options() const;
    QLabel* Lb_Hip;
    QLineEdit* Ed_Hip;
public slots:
    void Calcular() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TestParameter parametro_ = TestParameter::Mean;
};

// The table flows of "E&stimação", after TForm_Est_Par4: open a table (asking
// about unsaved edits of the open one), choose the columns, run, and move the
// text of every variable into the analysis report window.
void EstimaDoArquivo(AppContext& ctx, bool meanDifference, TypedValue alpha);

} // namespace quenda
