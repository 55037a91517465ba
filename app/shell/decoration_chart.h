// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window's decoration: a pie of six "Prod" slices whose sizes are
// drawn from the process random generator, so every start looks a little
// different. Double-clicking it lets the user pick its background colour.
#pragma once

#include <QChartView>

class QColorDialog;
class QPieSeries;

namespace quenda {

class DecorationChart : public QChartView {
    Q_OBJECT
public:
    explicit DecorationChart(QWidget* parent = nullptr);

    // Clears the pie and adds the six slices (red, green, yellow, purple,
    // aqua, white), each 0.5 + 0.3·u with u uniform on [0, 1).
    void Fill();
    QPieSeries* Series() const { return series_; }
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);

    // The colour dialog `ColorDialog1` (created on first use).
    QColorDialog& ColorDialog1();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPieSeries* series_ = nullptr;
    QColorDialog* colorDialog_ = nullptr;
};

} // namespace quenda
