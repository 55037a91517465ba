// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pieces shared by the chart windows (the histogram and the kernel density
// chart): the colour, font and printer dialogs they open (replaceable in
// tests), the two-colour background gradient, the turn of the bottom labels,
// copying the chart to the clipboard and saving it as PNG (bitmap) or SVG
// (vector).
#pragma once

#include "core/prompter.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <optional>

class QChartView;
class QPrinter;
class QWidget;

namespace quenda {

// The modal dialogs a chart window opens; tests replace them.
struct ChartDialogs {
    std::function<std::optional<QColor>(const QColor& initial, const QString& title)> color;
    std::function<std::optional<QFont>(const QFont& initial)> font;
    // Prepares the printer (the print dialog); false cancels the printing.
    std::function<bool(QPrinter& printer)> printer;
};

// The real Qt dialogs, parented to `parent`.
ChartDialogs StandardChartDialogs(QWidget* parent);

// Asks for the two colours of a vertical background gradient, each after its
// message ("Escolha a cor inicial do gradiente", "... final ..."); a cancelled
// colour keeps the default (white, light grey).
QBrush AskGradientBrush(Prompter& prompter, const ChartDialogs& dialogs);

// The bottom labels turn by 45 degrees a press, back to 0 at 360.
int NextLabelAngle(int angle);

void CopyChartToClipboard(QChartView& view);

// "Imprimir": the print dialog (`dialogs.printer`), then the chart as shown,
// on one page in the given orientation.
void PrintChart(Prompter& prompter, const ChartDialogs& dialogs, QChartView& view,
                QPageLayout::Orientation orientation);

// "Salvar como": asks bitmap (PNG) or metafile (SVG), offers the save dialog
// and writes the chart as shown.
void SaveChartAs(Prompter& prompter, QChartView& view);
// Writes the chart as shown, PNG or SVG by the extension; on failure shows
// "Erro ao salvar: ..." and returns false.
bool SaveChartView(Prompter& prompter, QChartView& view, const QString& path);

} // namespace quenda
