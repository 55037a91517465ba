// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writing a chart as a picture file: PNG (bitmap), SVG or PDF (vector), chosen
// by the file's extension, through QSaveFile so a failure never leaves a
// half-written picture.
#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QChart;
class QPainter;

namespace quenda {

// Paints with `paint` on a canvas of `size` pixels and writes it to `path`.
// On failure returns false and sets *error (when given).
bool WritePicture(const QString& path, QSize size, const QString& title,
                  const std::function<void(QPainter&)>& paint, QString* error = nullptr);

// A chart that is not shown in any window, rendered at `size`.
bool WriteChartPicture(QChart& chart, QSize size, const QString& path, QString* error = nullptr);

// Makes sure a QApplication exists for drawing without a screen: creates one
// on the offscreen platform when the process has none (the command line).
void EnsureOffscreenApplication();

} // namespace quenda
