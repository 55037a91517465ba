// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of "&Estatísticas descritivas".
//
//   TDialogodeanal   the chooser "Escolha a forma que vai utilizar": a data
//                    table ("Arquivo pronto") or a typed sample ("Digitar os dados")
//   TProcDesc        the descriptive-statistics dialog: variables, alpha,
//                    decimals, the options and the grouping or range choice;
//                    "Analisar" runs the analysis into a new report window
//   TPct_opt         percentile method and grid
//   TTestMu_Mu0      tests on the mean: which tests, m0, the alternative
//   TDist_Freq       the rule for the number of classes, the normal curve
//   TEscolhaVar      the grouping column
//   TObsSel          the first and last observation
//   TForm_Est_Desc   typing a sample value by value
//
// Each dialog keeps its controls from one run to the next (one instance for
// the whole run) and fills the options of descriptive/descriptive.h; every
// message goes through the prompter.
#pragma once

#include "core/prompter.h"
#include "descriptive/descriptive.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quenda {

class AppContext;
class TFormNotaRich;
class THistogramaPol;
struct HistogramData;

class TDialogodeanal : public QDialog {
    Q_OBJECT
public:
    explicit TDialogodeanal(QWidget* parent = nullptr);
    bool Digitar() const;
    QRadioButton *Rd_arquivo, *Rd_digitar;
    QPushButton* Bt_ok;

protected:
    void reject() override {} // no close box: only "Ok" leaves
};

class TPct_opt : public QDialog {
    Q_OBJECT
public:
    explicit TPct_opt(QWidget* parent = nullptr);
    PercentileOptions Options() const;
    std::vector<QRadioButton*> Metodos; // Metodo_1 ... Metodo_5
    QRadioButton *de5, *de25, *de1;
    QPushButton* Bt_finalizar;

protected:
    void reject() override {}
};

class TTestMu_Mu0 : public QDialog {
    Q_OBJECT
public:
    explicit TTestMu_Mu0(QWidget* parent = nullptr);
    // The tests, m0 (read on "Finalizar") and the alternative.
    MeanTestOptions Options() const;
    QCheckBox *Teste_t, *Teste_W, *Teste_Sinal;
    QLineEdit* MoEd;
    QRadioButton *Bilateral, *unimaior, *unimenor;
    QPushButton* Bt_finalizar;

public slots:
    void Finalizar();

private:
    long double m0_ = 0;
};

class TDist_Freq : public QDialog {
    Q_OBJECT
public:
    TDist_Freq(Prompter& prompter, QWidget* parent = nullptr);
    FrequencyOptions Options() const;
    QRadioButton *MEMP, *Scott, *K_manual;
    QCheckBox* Normal;
    QPushButton* Bt_finalizar;

public slots:
    // "Determinar o número de classes manualmente": asks k at once.
    void AskClasses();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override {}

private:
    Prompter& prompter_;
    long double classes_ = 0;
};

class TEscolhaVar : public QDialog {
    Q_OBJECT
public:
    explicit TEscolhaVar(QWidget* parent = nullptr);
    // Fills the drop-down (as on each activation) with these field names.
    void Prepare(const std::vector<std::string>& fields);
    int Escolhida() const { return chosen_; }
    QComboBox* ByVar;
    QPushButton* Bt_finalizar;

public slots:
    void Finalizar();

protected:
    void reject() override {}

private:
    int chosen_ = 0;
};

class TObsSel : public QDialog {
    Q_OBJECT
public:
    explicit TObsSel(QWidget* parent = nullptr);
    // The boxes as on each activation: 1 and the number of records (or 1
    // when no table is open, records < 0).
    void Prepare(int records);
    long double First() const { return first_; }
    long double Last() const { return last_; }
    QLineEdit *ObsI, *ObsF;
    QPushButton* Bt_finalizar;

public slots:
    void Finalizar();

protected:
    void reject() override {}

private:
    int records_ = -1;
    long double first_ = 1, last_ = 1;
};

class TProcDesc : public QDialog {
    Q_OBJECT
public:
    TProcDesc(AppContext& ctx, QWidget* parent = nullptr);

    // The options as the controls and sub-dialogs stand (decimals and alpha
    // read with their fallbacks).
    DescriptiveOptions Options() const;
    // Runs of "Analisar" since the dialog was last shown.
    int Contador() const { return counter_; }
    // The analysis report window the menu command opened: the first run
    // writes into it while it is still there.
    void SetFirstReportWindow(TFormNotaRich* window);
    const std::vector<QPointer<TFormNotaRich>>& Janelas() const { return windows_; }
    // Shows each chart of a run; the default opens the chart window modally.
    void SetChartShower(std::function<void(const HistogramData&)> shower) {
        showChart_ = std::move(shower);
    }

    QPushButton *AbrArq, *Analisar, *CopiarScript;
    QListWidget* LstVarArq;
    QLineEdit *EdAlpha, *Edit1;
    QCheckBox *HistPolig, *TesteNormal, *Percentis, *TesteMuHo, *DistFreq, *EstMedBoot;
    QRadioButton *ByVariavel, *ObsSelecionadas;

    TPct_opt& Pct_opt() { return *pct_; }
    TTestMu_Mu0& TestMu_Mu0() { return *mu_; }
    TDist_Freq& Dist_Freq() { return *freq_; }
    TEscolhaVar& EscolhaVar() { return *escolha_; }
    TObsSel& ObsSel() { return *obs_; }
    THistogramaPol& HistogramaPol();
    // The chart windows shown beside the report, non-modal; closed ones drop out.
    std::vector<QPointer<THistogramaPol>> ChartWindows() const { return charts_; }

public slots:
    void AbrirArquivo();
    void ExecutaAnalise();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillVariables();
    bool TableOpen() const;

    AppContext& ctx_;
    TPct_opt* pct_;
    TTestMu_Mu0* mu_;
    TDist_Freq* freq_;
    TEscolhaVar* escolha_;
    TObsSel* obs_;
    THistogramaPol* chart_ = nullptr;
    std::vector<QPointer<THistogramaPol>> charts_;
    void ShowChartBesideReport(const HistogramData& chart);
    std::function<void(const HistogramData&)> showChart_;
    int counter_ = 0;
    std::vector<QPointer<TFormNotaRich>> windows_;
    QPointer<TFormNotaRich> firstWindow_;
};

class TForm_Est_Desc : public QDialog {
    Q_OBJECT
public:
    TForm_Est_Desc(Prompter& prompter, QWidget* parent = nullptr);
    TForm_Est_Desc(AppContext& ctx, QWidget* parent);
    // The shell's step before showing it: empty list, edit box and count.
    void Limpa();
    std::vector<std::string> Valores() const;
    QLabel* Label_n;
    QLineEdit* Edit_elmtos;
    QListWidget* ListBox_Amost;
    QPushButton *Bt_acrescentar, *Bt_remover, *Bt_finalizar;

public slots:
    void Acrescentar();
    void Remover();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Adds the edit box's text when it reads as a number, else shows `message`.
    void Add(const char* message);
    void SetCount(int n);

    Prompter& prompter_;
    int count_ = 0;
};

} // namespace quenda
