// SPDX-License-Identifier: GPL-3.0-or-later
//
// THistogramaPol: the chart of a frequency distribution.
//
// Three series over the classes: "Histograma" (bars as wide as the classes),
// the frequency polygon through the class midpoints, and optionally the
// fitted normal curve ("Dist. Normal"). The buttons only change the chart's
// look or export it: which series show, colours, a background gradient, the
// legend and its position, titles taken from the edit box, axis and label
// rotations, fonts, the size of the bottom labels, value marks, printing,
// copying to the clipboard and saving as PNG (bitmap) or SVG (vector).
//
// The same window, with a few other captions, shows the chart of a typed
// sample (Form_est_Desc_graf, "Estatística descritiva").
#pragma once

#include "app/charts/chart_controls.h"
#include "core/prompter.h"
#include "descriptive/sample_stats.h"
#include "descriptive/typed_sample.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>
#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QGraphicsSimpleTextItem;
class QLineEdit;
class QLineSeries;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QValueAxis;

namespace quenda {

class AppContext;

// What the chart draws.
struct HistogramData {
    std::string title;              // chart title
    std::vector<ChartPoint> points; // the k + 2 points of bars and polygon
    long double width = 0;          // class width (bar width)
    std::vector<ChartPoint> normal; // fitted normal; empty when not asked for
    int classes = 0;                // k
};

// The histogram and polygon of the descriptive statistics' frequency table:
// the class midpoints with the frequencies in per cent, and the fitted normal
// curve when asked for.
HistogramData HistogramOf(const FrequencyTable& t, const std::string& title, bool normalCurve,
                          long double mean, long double sd);

// The chart of a typed sample: the class counts, with an empty class on
// either side.
HistogramData TypedHistogramOf(const TypedSampleResult& r);

class THistogramaPol : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Classes, TypedSample };

    THistogramaPol(Prompter& prompter, Kind kind = Kind::Classes, QWidget* parent = nullptr);

    // Sets what to draw and prepares the window as each time it is shown
    // (label size 12, legend on top, series rebuilt); Exec also shows it
    // modally.
    void Prepare(const HistogramData& chart);
    int Exec(const HistogramData& chart);

    void SetDialogs(ChartDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // Writes the chart as PNG or SVG (by the extension) through a temporary
    // file, so a failure leaves no half-written picture; false on failure.
    bool SaveChart(const QString& path);

    QChart* Chart() const { return chart_; }
    QChartView* ChartView() const { return view_; }
    QAreaSeries* Histograma() const { return bars_; }
    QLineSeries* Poligono() const { return polygon_; }
    QLineSeries* Normal() const { return normal_; }
    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisY() const { return axisY_; }
    int LegendPosition() const { return legendPosition_; }
    int LeftTitleAngle() const { return leftTitleAngle_; }
    int BottomLabelAngle() const { return bottomLabelAngle_; }
    bool GradientOn() const { return gradient_; }
    QString LeftTitleText() const;

    QLineEdit* Ed_tit;
    QSpinBox* UD_ls; // with its edit box ED_ls
    QCheckBox* Ck_marcas;
    QRadioButton *Rd_portrait, *Rd_landscape;
    QPushButton *Bt_hist, *Bt_polig, *Bt_ambos, *Bt_cor_hist, *Bt_cor_polig, *Bt_cor_fundo,
        *Bt_gradiente, *Bt_legenda, *Bt_pos_legenda, *Bt_titulo, *Bt_tit_x, *Bt_tit_y, *Bt_rot_y,
        *Bt_alterna_y, *Bt_rot_x, *Bt_fonte_titulo, *Bt_fonte_x, *Bt_fonte_y, *Bt_fonte_tit_x,
        *Bt_fonte_tit_y, *Bt_imprimir, *Bt_copiar, *Bt_salvar, *Bt_sair;

public slots:
    void MostraHistograma();
    void MostraPoligono();
    void MostraAmbos();
    void CorHistograma();
    void CorPoligono();
    void CorFundo();
    void Gradiente();
    void AlternaLegenda();
    void PosicaoLegenda();
    void AlteraTitulo();
    void TituloAbcissa();
    void TituloOrdenada();
    void RotacionaY();
    void AlternaY();
    void RotacionaXLabels();
    void FonteTitulo();
    void FonteEixoX();
    void FonteEixoY();
    void FonteTituloX();
    void FonteTituloY();
    void Imprimir();
    void CopiaParaAreaDeTransferencia();
    void Salvar();

private:
    void BuildSeries(bool bars, bool polygon);
    void BuildBottomLabels();
    void PlaceLeftTitle();
    void SetBarMarks(bool on);
    std::optional<QColor> ChooseColor(const QColor& initial, const QString& title);
    std::optional<QFont> ChooseFont(const QFont& initial);

    Prompter& prompter_;
    Kind kind_;
    ChartDialogs dialogs_;
    HistogramData data_;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QAreaSeries* bars_ = nullptr;
    QLineSeries* barsOutline_ = nullptr;
    QLineSeries* polygon_ = nullptr;
    QLineSeries* normal_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QValueAxis* axisTop_ = nullptr;
    QCategoryAxis* labelsX_ = nullptr;
    QGraphicsSimpleTextItem* leftTitle_ = nullptr;
    QColor barColor_;
    QColor polygonColor_;
    QColor normalColor_;
    int legendPosition_ = 1; // 1 top, 2 right, 3 bottom, 4 left
    int leftTitleAngle_ = 90;
    int bottomLabelAngle_ = 0;
    bool gradient_ = false;
    bool showBars_ = true, showPolygon_ = true;
};

// The chart window of a typed sample ("Estatística descritiva").
class TForm_est_Desc_graf : public THistogramaPol {
    Q_OBJECT
public:
    TForm_est_Desc_graf(AppContext& ctx, QWidget* parent);
};

} // namespace quenda
