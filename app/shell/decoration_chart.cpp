// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/decoration_chart.h"

#include "core/random.h"

#include <QChart>
#include <QColorDialog>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadialGradient>

namespace quenda {

// The chart gets a bold title and no legend or animation, holds one pie at 72% of the plot, and is
// filled at once.
DecorationChart::DecorationChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("Chart1"));
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("Quenda"));
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    // A raised, shaded look: a drop shadow under the plot and slices lit
    // from the upper left.
    chart->setDropShadowEnabled(true);
    // The series is parented to the chart, and the view takes the chart over with setChart.
    series_ = new QPieSeries(chart);
    series_->setPieSize(0.72);
    chart->addSeries(series_);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setToolTip(QStringLiteral("Clique duas vezes para mudar a cor de fundo"));
    Fill();
}

// Each value lies in [0.5, 0.8), so the largest slice is always less than 1.6 times the smallest.
// Calling Fill again redraws the sizes.
void DecorationChart::Fill() {
    series_->clear();
    // Red, green, yellow, purple, aqua and white, in that order.
    const QColor colors[] = {QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(255, 255, 0),
                             QColor(128, 0, 128), QColor(0, 255, 255), QColor(255, 255, 255)};
    for (const QColor& color : colors) {
        const double value = 0.5 + 0.3 * static_cast<double>(ProcessRandom().NextReal());
        QPieSlice* slice = series_->append(QStringLiteral("Prod"), value);
        // ObjectBoundingMode makes the centre (0.35, 0.3) and radius 0.9 fractions of each slice's
        // own box. This puts the light spot at its upper left and darkens the edges.
        QRadialGradient shade(QPointF(0.35, 0.3), 0.9);
        shade.setCoordinateMode(QGradient::ObjectBoundingMode);
        shade.setColorAt(0.0, color.lighter(135));
        shade.setColorAt(1.0, color.darker(125));
        slice->setBrush(shade);
        slice->setBorderColor(QColor(60, 60, 60));
        slice->setLabelVisible(true);
        slice->setLabelColor(Qt::black);
    }
}

QColor DecorationChart::BackgroundColor() const { return chart()->backgroundBrush().color(); }

// Both the chart and the view are painted, so the area around the chart matches its background.
void DecorationChart::SetBackgroundColor(const QColor& color) {
    chart()->setBackgroundBrush(color);
    setBackgroundBrush(color);
}

QColorDialog& DecorationChart::ColorDialog1() {
    // The dialog is created once, with this view as parent, and reused on later calls.
    if (!colorDialog_) {
        colorDialog_ = new QColorDialog(this);
        colorDialog_->setObjectName(QStringLiteral("ColorDialog1"));
    }
    return *colorDialog_;
}

void DecorationChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QColorDialog& dialog = ColorDialog1();
    dialog.setCurrentColor(BackgroundColor());
    // Cancelling leaves the background as it was. The event is accepted either way, so it goes no
    // further.
    if (dialog.exec() == QDialog::Accepted) SetBackgroundColor(dialog.selectedColor());
    event->accept();
}

} // namespace quenda
