// SPDX-License-Identifier: GPL-3.0-or-later
//
// A `ResultChart` (charts_model/result_charts.h) drawn with Qt Charts: the
// chart window of the application and quenda-cli build the same QChart from
// it, so the pictures agree.
//
// The charts stay readable in black and white: bars are hatched, each line
// has its own dash pattern and each series of points its own marker shape;
// error bars are black with caps; the groups of a test stand above each
// bar as text. Numbers on the axes use the decimal separator of the chart.
#pragma once

#include "charts_model/result_charts.h"

#include <QSize>
#include <QString>

#include <string>
#include <vector>

class QChart;
class QGraphicsSimpleTextItem;

namespace quenda {

// Font sizes (points) of the title, the axis titles and the axis labels.
struct ChartFontSizes {
    int title = 13;
    int axisTitles = 11;
    int labels = 10;
};

// A new chart (owned by the caller) drawing `c`.
QChart* CreateResultChart(const ResultChart& c, const ChartFontSizes& fonts = {});

// The text item in the corner of the plot area holding the chart's note;
// nullptr when the chart has none.
QGraphicsSimpleTextItem* ChartNoteItem(QChart& chart);

// The picture formats of the charts: "png", "svg" and "pdf".
bool IsChartPictureFormat(const std::string& format);
inline const QSize kResultChartPictureSize(900, 600);

// Writes `c` to `path` (the format by its extension) without a window.
bool WriteResultChartFile(const ResultChart& c, const QString& path, QString* error = nullptr);

// Writes every chart into `folder` (which must exist) as fileName.format;
// the paths written go to `written`. Stops at the first failure, with the
// reason in `error`.
bool WriteResultChartFiles(const std::vector<ResultChart>& charts, const std::string& folder,
                           const std::string& format, std::vector<std::string>& written,
                           std::string& error);

} // namespace quenda
