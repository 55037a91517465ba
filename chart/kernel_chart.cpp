// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/kernel_chart.h"

#include "chart/chart_picture.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quenda {

// Builds the chart with its two axes and two line series. The caller owns the returned chart, and
// the axes (parented to it) and the series go with it. The depth series starts hidden and its
// legend marker is hidden too, so the legend only names "Kernel estimator".
KernelChart KernelChart::Create() {
    KernelChart k;
    k.chart = new QChart();
    k.chart->setTitle(QStringLiteral("densidade kernel"));
    k.axisX = new QValueAxis(k.chart);
    k.axisX->setTitleText(QStringLiteral("X"));
    k.axisX->setLabelFormat(QStringLiteral("%.4f"));
    k.axisY = new QValueAxis(k.chart);
    k.axisY->setTitleText(QStringLiteral("Y"));
    k.chart->addAxis(k.axisX, Qt::AlignBottom);
    k.chart->addAxis(k.axisY, Qt::AlignLeft);
    k.depth = new QLineSeries();
    k.depth->setPen(QPen(QColor(90, 90, 90), 4));
    k.chart->addSeries(k.depth);
    k.depth->attachAxis(k.axisX);
    k.depth->attachAxis(k.axisY);
    k.depth->setVisible(false);
    for (auto* m : k.chart->legend()->markers(k.depth))
        m->setVisible(false);
    k.series = new QLineSeries();
    k.series->setName(QStringLiteral("Kernel estimator"));
    k.series->setPen(QPen(QColor(200, 30, 30), 2));
    k.chart->addSeries(k.series);
    k.series->attachAxis(k.axisX);
    k.series->attachAxis(k.axisY);
    return k;
}

// Expects the points sorted by x, because the x range is taken from the first and last point
// rather than searched. An empty curve gives the range 0 to 1, and a single point widens it by 1.
// A peak that is not positive and finite gives 1. The y axis ends 5% above the peak, e.g. a peak
// of 0.4 gives 0.42.
void KernelChart::SetCurve(const std::vector<KernelPoint>& curve) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.size()));
    double minX = 0, maxX = 1, maxY = 0;
    for (const auto& p : curve)
        points.append(QPointF(static_cast<double>(p.x), static_cast<double>(p.f)));
    if (!curve.empty()) {
        minX = points.front().x();
        maxX = points.back().x();
    }
    for (const auto& p : points)
        maxY = std::max(maxY, p.y());
    if (!(maxX > minX)) maxX = minX + 1;
    if (!(maxY > 0) || !std::isfinite(maxY)) maxY = 1;
    series->replace(points);
    axisX->setRange(minX, maxX);
    axisY->setRange(0, maxY * 1.05);
    ResetYStep();
    // The depth copy still holds the old points, so it is rebuilt while shown.
    if (depth->isVisible()) SetThreeD(true);
}

void KernelChart::SetThreeD(bool on) {
    depth->setVisible(on);
    if (!on) {
        depth->clear();
        return;
    }
    // The shift scales with the axes: x from 0 to 10 and y from 0 to 0.42 give dx 0.08 and dy
    // 0.00504. It is fixed when made, so the axes must be set first.
    const double dx = (axisX->max() - axisX->min()) * 0.008,
                 dy = (axisY->max() - axisY->min()) * 0.012;
    QList<QPointF> shifted = series->points();
    for (auto& p : shifted)
        p += QPointF(dx, dy);
    depth->replace(shifted);
}

bool KernelChart::ThreeD() const {
    return depth->isVisible();
}

double KernelChart::YStep() const {
    if (axisY->tickType() == QValueAxis::TicksDynamic) return axisY->tickInterval();
    const int count = std::max(2, axisY->tickCount());
    // With fixed ticks the step is the span over the gaps, e.g. 0 to 0.42 with 6 ticks gives
    // 0.084; counting at least 2 ticks keeps the divisor above zero.
    return (axisY->max() - axisY->min()) / (count - 1);
}

void KernelChart::SetYStep(double step) {
    axisY->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, so ticks fall on multiples of the step.
    axisY->setTickAnchor(0);
    axisY->setTickInterval(step);
}

void KernelChart::ResetYStep() {
    axisY->setTickType(QValueAxis::TicksFixed);
    axisY->setTickCount(6);
}

bool WriteKernelChartFile(const KernelResult& r, const QString& path, QString* error) {
    EnsureOffscreenApplication();
    KernelChart k = KernelChart::Create();
    // The chart belongs to no window, so it is freed here, after WriteChartPicture has taken it
    // off its scene; the extension picks SVG, PDF or otherwise PNG.
    std::unique_ptr<QChart> owner(k.chart);
    k.SetCurve(r.curve);
    return WriteChartPicture(*k.chart, QSize(900, 600), path, error);
}

} // namespace quenda
