// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart of a kernel density estimate: title "densidade kernel", axis
// titles "X" and "Y", one line series "Kernel estimator". The chart window
// and quenda-cli draw it with the same code, so the pictures agree.
#pragma once

#include "kernel/kernel_density.h"

#include <QString>

#include <vector>

class QChart;
class QLineSeries;
class QValueAxis;

namespace quenda {

struct KernelChart {
    QChart* chart = nullptr; // owned by whoever shows or renders it
    QLineSeries* series = nullptr;
    QLineSeries* depth = nullptr; // the shifted copy that gives the 3-D look
    QValueAxis* axisX = nullptr;
    QValueAxis* axisY = nullptr;

    // A new chart without points.
    static KernelChart Create();

    // Replaces the curve and fits the axes to it.
    void SetCurve(const std::vector<KernelPoint>& curve);
    // The 3-D look: a darker copy of the curve, shifted right and up.
    void SetThreeD(bool on);
    bool ThreeD() const;
    // The step of the left axis' ticks.
    double YStep() const;
    void SetYStep(double step);
    // Back to the axis' own ticks (as after SetCurve).
    void ResetYStep();
};

// Writes the chart of `r` (PNG or SVG by the extension) without a window.
bool WriteKernelChartFile(const KernelResult& r, const QString& path, QString* error);

} // namespace quenda
