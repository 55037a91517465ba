// SPDX-License-Identifier: GPL-3.0-or-later
//
// The probability calculators ("&Cálculo de probabilidade").
//
//   TForm_Calc_Prb     the chooser: one radio button per distribution and
//                      "Ok", which empties the staged report, writes the
//                      distribution's title line and shows its calculator
//   TForm_Dist_Bin     binomial             (event P(Y = y), P(Y > y), P(Y <= y))
//   TForm_Dist_Poi     Poisson              (the same events)
//   TForm_Calc_Prob4   normal               (probability or quantile mode)
//   TForm_Calc_t       t, noncentral        (probability or quantile mode)
//   TForm_Calc_Qui     chi-square           (probability or quantile mode)
//   TForm_Calc_F       F                    (probability or quantile mode)
//
// Each calculator is a thin view over calculators/probability_calculators.h:
// "Calcular" hands the typed texts to its Run function (messages go through
// the Prompter), shows the answer in the result box and appends the report
// block to the staging window FormNotaRich; the report button moves the
// staged text into the analysis report window and closes the dialog. The
// controls keep their designed names (objectName too) so tests can reach
// them. Dialogs are single instances: typed values stay between uses.
#pragma once

#include "calculators/probability_calculators.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace quenda {

class AppContext;

// What every calculator shares: the result box under "Resultados:",
// "Calcular" and the report button.
class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    CalculatorDialog(AppContext& ctx, QWidget* parent, const QString& caption,
                     const QString& reportCaption, const char* resultName);

    QLineEdit* ResultBox() const { return result_; }
    QPushButton* Bt_Calcular = nullptr;
    QPushButton* Bt_Relatorio = nullptr;

public slots:
    virtual void Calcular() = 0;
    // Staged text into the analysis report window, then close.
    void Relatorio();

protected:
    // Shows the answer and appends the block to FormNotaRich.
    void Publish(const CalcOutput& out);
    void AppendReport(const std::string& text);
    QLineEdit* AddField(const char* name, const QString& caption, const QString& initial = {},
                        QLabel** label = nullptr);
    QRadioButton* AddChoice(const char* name, const QString& caption, bool checked);
    void AddButtons(QPushButton* extra = nullptr, const QString& extraLabel = {});

    AppContext& ctx_;
    QVBoxLayout* layout_ = nullptr;
    QFormLayout* fields_ = nullptr;
    QGroupBox* choices_ = nullptr;
    QLineEdit* result_ = nullptr;
};

// The binomial and Poisson calculators: an event and the complete
// distribution.
class DiscreteCalculatorDialog : public CalculatorDialog {
    Q_OBJECT
public:
    using CalculatorDialog::CalculatorDialog;
    QRadioButton* Rbt_PI = nullptr;  // P ( Y = y )
    QRadioButton* Rbt_PM = nullptr;  // P ( Y > y )
    QRadioButton* Rbt_PMI = nullptr; // P ( Y <= y )
    QPushButton* Bt_Distribuicao = nullptr;

public slots:
    virtual void DistribuicaoCompleta() = 0;

protected:
    void AddEvents(const QString& equal, const QString& greater, const QString& atMost);
    CalcEvent Event() const;
    // Runs a complete distribution with the busy cursor and a cancellable
    // progress window; the focus then moves to the report button.
    void RunComplete(
        const std::function<std::optional<std::string>(const std::function<bool(double)>&)>& work);
};

class TForm_Dist_Bin : public DiscreteCalculatorDialog {
    Q_OBJECT
public:
    TForm_Dist_Bin(AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit *Edt_P, *Edt_n, *Edt_y;
    QLineEdit* Edt_Res() const { return ResultBox(); }
public slots:
    void Calcular() override;
    void DistribuicaoCompleta() override;
};

class TForm_Dist_Poi : public DiscreteCalculatorDialog {
    Q_OBJECT
public:
    TForm_Dist_Poi(AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit *Edit_k, *Edit_y;
    QLineEdit* Edit_resul() const { return ResultBox(); }
public slots:
    void Calcular() override;
    void DistribuicaoCompleta() override;
};

// The continuous calculators: a probability mode (critical value given) and
// a quantile mode (probability given).
class ModeCalculatorDialog : public CalculatorDialog {
    Q_OBJECT
public:
    using CalculatorDialog::CalculatorDialog;
    QRadioButton* RdBt_C_Prob = nullptr;
    QRadioButton* Rd_C_Q = nullptr;
    CalcMode Mode() const;
    QLineEdit* Ed_res() const { return ResultBox(); }

protected:
    // The critical-value and probability boxes with their labels.
    void AddModes(const QString& probability, const QString& quantile, QLineEdit* critical,
                  QLabel* criticalLabel, QLineEdit* prob, QLabel* probLabel);
    // Shows the boxes of the current mode (and what a subclass adds to it).
    virtual void ShowMode(bool emptyTheOther);

    QLineEdit *critical_ = nullptr, *prob_ = nullptr;
    QLabel *criticalLabel_ = nullptr, *probLabel_ = nullptr;
};

class TForm_Calc_Prob4 : public ModeCalculatorDialog {
    Q_OBJECT
public:
    TForm_Calc_Prob4(AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit *Ed_med, *Ed_var, *Ed_xc, *Ed_p;
public slots:
    void Calcular() override;
};

class TForm_Calc_t : public ModeCalculatorDialog {
    Q_OBJECT
public:
    TForm_Calc_t(AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit *lambda, *Ed_GL, *Ed_tc, *Ed_pr;
public slots:
    void Calcular() override;
};

class TForm_Calc_Qui : public ModeCalculatorDialog {
    Q_OBJECT
public:
    TForm_Calc_Qui(AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit *lambda, *Ed_GL, *Ed_x2c, *Ed_pr;
    QLabel* Lb_lambda = nullptr;
public slots:
    void Calcular() override;

protected:
    // The noncentrality belongs to the probability mode only.
    void ShowMode(bool emptyTheOther) override;
};

class TForm_Calc_F : public ModeCalculatorDialog {
    Q_OBJECT
public:
    TForm_Calc_F(AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit *Ed_v1, *Ed_v2, *Ed_fc, *Ed_p;
public slots:
    void Calcular() override;
};

// The chooser "Cálculo de Probabilidades".
class TForm_Calc_Prb : public QDialog {
    Q_OBJECT
public:
    TForm_Calc_Prb(AppContext& ctx, QWidget* parent = nullptr);
    QRadioButton *Rbt_Bin, *Rbt_Poi, *Rbt_Norm, *Rbt_t, *Rbt_X2, *Rbt_F;
    QPushButton* BitBtn_OK;
    CalcDistribution Selected() const;

public slots:
    void Ok();

private:
    AppContext& ctx_;
};

} // namespace quenda
