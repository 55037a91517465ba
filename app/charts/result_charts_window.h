// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart window of an analysis's results ("Gráficos"): the list of the
// charts of the analysis just run (charts_model/result_charts.h) and the
// chosen one, drawn as quenda-cli draws it (chart/result_chart_view.h).
// The title and axis titles are edited in place and kept per chart while the
// window is open; the font sizes apply to every chart. The chart is printed,
// copied to the clipboard or saved as PNG, SVG or PDF with the controls the
// other chart windows share (app/charts/chart_controls.h).
//
// A report window gets its "Gráficos" action from SetReportCharts, which
// the command of the analysis calls after writing the report.
#pragma once

#include "app/charts/chart_controls.h"
#include "app/report/report_window.h"
#include "chart/result_chart_view.h"
#include "core/prompter.h"

#include <QDialog>

#include <vector>

class QChart;
class QChartView;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPushButton;
class QSpinBox;

namespace quenda {

class TResultChartsWindow : public QDialog {
    Q_OBJECT
public:
    TResultChartsWindow(Prompter& prompter, std::vector<ResultChart> charts,
                        QWidget* parent = nullptr);

    void SetDialogs(ChartDialogs dialogs) { dialogs_ = std::move(dialogs); }

    int Count() const { return static_cast<int>(charts_.size()); }
    int Current() const { return current_; }
    void ShowChart(int index);
    const ResultChart& CurrentChart() const;

    QChart* Chart() const { return chart_; }
    QChartView* ChartView() const { return view_; }
    // Writes the chart as shown (PNG, SVG or PDF by the extension); false
    // after a message on failure.
    bool SaveChart(const QString& path);

    QListWidget* Lw_graficos;
    QLineEdit *Ed_titulo, *Ed_tit_x, *Ed_tit_y;
    QSpinBox *UD_fonte_titulo, *UD_fonte_eixos, *UD_fonte_rotulos;
    QPushButton *Bt_imprimir, *Bt_copiar, *Bt_salvar, *Bt_sair;

public slots:
    void Imprimir();
    void Copiar();
    void Salvar();

private:
    void Rebuild();
    void EditTexts();

    Prompter& prompter_;
    std::vector<ResultChart> charts_;
    ChartDialogs dialogs_;
    int current_ = -1;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
};

// Gives the report window a "Gráficos" action that opens the chart window
// with `charts` (replacing the charts of an earlier analysis shown in the
// same window); disabled when there are none, and once the window's text is
// cleared for another analysis, so that it never shows charts of a report
// that is gone.
void SetReportCharts(TFormNotaRich& report, Prompter& prompter, std::vector<ResultChart> charts);

} // namespace quenda
