// SPDX-License-Identifier: GPL-3.0-or-later
//
// The kernel density estimator's three windows:
//   TKern_form1   "Kernel estimator": open a file, choose a variable, analyse;
//   TH_K_F        the choice of kernel and bandwidth rule;
//   TKern_densit  the chart of the estimate, where h, the kernel, the number
//                 of points and the variable can be changed and redrawn.
// They share one KernelSession: the data column, the choices and the last
// estimate. The computation and the report are the kernel library's; the
// report goes to the `relat` editor.
#pragma once

#include "app/charts/chart_controls.h"
#include "chart/kernel_chart.h"
#include "kernel/kernel_density.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QChartView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace quenda {

class AppContext;

struct KernelSession {
    std::vector<long double> values; // the data column
    KernelKind kernel = KernelKind::Gaussian;
    BandwidthRule rule = BandwidthRule::H2;
    long double typedH = 0;
    int points = 200; // m
    std::optional<KernelResult> result;

    KernelOptions Options() const { return {kernel, rule, typedH, points}; }
    void Clear() {
        values.clear();
        result.reset();
    }
};

class TH_K_F : public QDialog {
    Q_OBJECT
public:
    TH_K_F(AppContext& ctx, QWidget* parent);
    // Shows the dialog modally; "Ok" copies the choices into the session.
    void Escolhe(KernelSession& session);

    QRadioButton* RdKernel[5]; // uniform ... Gaussian
    QRadioButton* RdH[4];      // h1 ... h4
    QPushButton* Bt_Ok;
};

class TKern_densit : public QDialog {
    Q_OBJECT
public:
    TKern_densit(AppContext& ctx, QWidget* parent);

    // Shows the chart of the session's estimate (empty when there is none)
    // modally; `chooseVariable` is called with the row chosen in Variaveis.
    int Exec(KernelSession& session);
    // The same without showing, for tests.
    void Prepare(KernelSession& session);

    void SetDialogs(ChartDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Fills the variable list (the field names of the open table).
    void SetVariables(const QStringList& names, int selected);
    std::function<void(int row)> onVariableChosen;

    KernelChart& Chart() { return chart_; }
    QChartView* ChartView() const { return view_; }
    int BottomLabelAngle() const { return bottomLabelAngle_; }

    QLineEdit *hesc, *n_pont, *Ed_tit;
    QListWidget* Variaveis;
    QSpinBox* UD_ls;
    QPushButton *Bt_h, *Bt_pontos, *Bt_escolha, *Bt_variavel, *Bt_incremento, *Bt_rot_x, *Bt_tit_x,
        *Bt_tit_y, *Bt_titulo, *Bt_fonte_x, *Bt_fonte_y, *Bt_fonte_tit_x, *Bt_fonte_tit_y,
        *Bt_gradiente, *Bt_cor_fundo, *Bt_3d, *Bt_legenda, *Bt_copiar, *Bt_salvar, *Bt_finalizar;

public slots:
    void UsaH();
    void NumeroPontos();
    void EscolheHKernel();
    void RecarregaVariavel();
    void IncrementoY();
    void RotacionaX();
    void FonteTituloX();
    void FonteTituloY();
    void Gradiente();
    void CorFundo();

    // Re-estimates with the session's choices and redraws; on a refused h the
    // message is shown and the curve stays as it was.
    bool Reestima();

protected:
    void done(int r) override;

private:
    std::optional<QFont> ChooseFont(const QFont& initial);
    std::optional<long double> TypedH() const;

    AppContext& ctx_;
    KernelSession* session_ = nullptr;
    KernelChart chart_;
    QChartView* view_ = nullptr;
    ChartDialogs dialogs_;
    int bottomLabelAngle_ = 0;
};

class TKern_form1 : public QDialog {
    Q_OBJECT
public:
    TKern_form1(AppContext& ctx, QWidget* parent);

    KernelSession& Session() { return session_; }

    QListWidget* VarArq;
    QLabel* Label3;
    QPushButton *Bt_abrir, *Bt_analisar, *Bt_finalizar;

public slots:
    void AbrirArquivo();
    void Analisar();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void FillVariables();
    void ShowType(int row);
    // Loads the column of `field` into the session; false (after the
    // message) when it cannot serve.
    bool LoadColumn(int field);

    AppContext& ctx_;
    KernelSession session_;
};

} // namespace quenda
