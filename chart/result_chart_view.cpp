// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/result_chart_view.h"

#include "chart/chart_picture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace quenda {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The tag kept in data slot 0 of the note item, by which ChartNoteItem finds it among the chart's
// children.
const char* const kNoteName = "nota";

// Styles that tell series apart without colour.
const Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                Qt::DashDotDotLine};
// Six shapes, with MarkerFill, give twelve distinct point series: 0 to 5 filled, 6 to 11 open,
// then 12 is a filled circle again.
const QScatterSeries::MarkerShape kShapes[] = {
    QScatterSeries::MarkerShapeCircle,   QScatterSeries::MarkerShapeRectangle,
    QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeRotatedRectangle,
    QScatterSeries::MarkerShapeStar,     QScatterSeries::MarkerShapePentagon};
// Alternate filled and open markers double the number of distinct series.
QBrush MarkerFill(size_t index) {
    // E.g. index 7 gives 7 / 6 = 1, odd, so an open rectangle.
    return (index / std::size(kShapes)) % 2 == 0 ? QBrush(Qt::black) : QBrush(Qt::white);
}

// Starts empty (lo above hi); non-finite values are ignored so NaN or infinity never stretch an
// axis.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool Empty() const { return !(lo <= hi); }
};

void HideFromLegend(QChart* chart, QAbstractSeries* s) {
    // Markers exist only once the series is in the chart, so this must follow addSeries.
    for (QLegendMarker* m : chart->legend()->markers(s))
        m->setVisible(false);
}

void Attach(QChart* chart, QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
    // The series must be in the chart before it can be attached to the chart's axes.
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
}

} // namespace

// Returns the note CreateResultChart placed, or nullptr when the chart was made with an empty
// note; only direct children are searched.
QGraphicsSimpleTextItem* ChartNoteItem(QChart& chart) {
    for (QGraphicsItem* item : chart.childItems())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            if (text->data(0).toString() == QLatin1String(kNoteName)) return text;
    return nullptr;
}

// The caller owns the returned chart; the axes, series and note belong to it.
QChart* CreateResultChart(const ResultChart& c, const ChartFontSizes& fonts) {
    auto* chart = new QChart();
    chart->setTitle(Q(c.title));
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(fonts.title);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setBackgroundBrush(Qt::white);
    chart->setLocalizeNumbers(true);
    QLocale locale =
        c.decimalSeparator == ',' ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(locale);

    // Categories give a category axis, whose positions are in category units rather than the x
    // values' scale.
    const bool categorical = !c.categories.empty();
    QAbstractAxis* axisX = nullptr;
    QValueAxis* valueX = nullptr;
    if (categorical) {
        auto* a = new QBarCategoryAxis();
        QStringList labels;
        for (const auto& s : c.categories) {
            QString label = Q(s);
            // Category labels must be distinct: equal texts get a zero-width space.
            while (labels.contains(label))
                label += QChar(0x200B);
            // E.g. "A", "A", "A" become "A", "A" plus one zero-width space, "A" plus two, since
            // the axis does not append an existing category.
            labels << label;
        }
        a->append(labels);
        axisX = a;
    } else {
        axisX = valueX = new QValueAxis();
    }
    auto* axisY = new QValueAxis();
    for (QAbstractAxis* a : {axisX, static_cast<QAbstractAxis*>(axisY)}) {
        QFont f = a->titleFont();
        f.setPointSize(fonts.axisTitles);
        f.setBold(false);
        a->setTitleFont(f);
        QFont l = a->labelsFont();
        l.setPointSize(fonts.labels);
        a->setLabelsFont(l);
        a->setLinePen(QPen(Qt::black));
        a->setLabelsColor(Qt::black);
        a->setTitleBrush(Qt::black);
        a->setGridLinePen(QPen(QColor(215, 215, 215)));
    }
    axisX->setTitleText(Q(c.xTitle));
    axisY->setTitleText(Q(c.yTitle));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    // Spans over every series: y is widened by ± its error so error bars fit, a missing error
    // counts as 0, and x only counts points that also have a y.
    Range xr, yr;
    bool bars = false;
    for (const auto& s : c.series) {
        bars = bars || s.style == SeriesStyle::Bars;
        for (size_t i = 0; i < s.y.size(); ++i) {
            const double y = static_cast<double>(s.y[i]);
            const double e = i < s.errors.size() ? static_cast<double>(s.errors[i]) : 0;
            yr.Add(y);
            if (std::isfinite(e)) {
                yr.Add(y - e);
                yr.Add(y + e);
            }
            if (i < s.x.size()) xr.Add(static_cast<double>(s.x[i]));
        }
    }
    // Bars rise from zero, so zero must be inside the y range.
    if (bars) yr.Add(0);
    if (yr.Empty()) yr = {0, 1};
    if (xr.Empty()) xr = {0, 1};
    // The x span sizes the error bar caps; it is kept positive when all x are equal.
    const double width = categorical ? 1.0 : std::max(xr.hi - xr.lo, 1e-300);

    // lineIndex advances only for non-dashed lines and pointIndex only for point series, so each
    // cycles its own styles; namedSeries decides the legend.
    size_t lineIndex = 0, pointIndex = 0, namedSeries = 0;
    bool anyLabels = false;
    for (const auto& s : c.series) {
        if (!s.name.empty()) ++namedSeries;
        anyLabels = anyLabels || !s.labels.empty();
        QXYSeries* named = nullptr;
        if (s.style == SeriesStyle::Bars) {
            auto* set = new QBarSet(Q(s.name));
            for (long double y : s.y)
                set->append(static_cast<double>(y));
            set->setBrush(QBrush(QColor(60, 60, 60), Qt::BDiagPattern));
            set->setPen(QPen(Qt::black, 1.2));
            auto* series = new QBarSeries();
            series->append(set);
            // A residual histogram's bars touch (width 1.0); other bars leave gaps (0.6).
            series->setBarWidth(c.kind == ResultChartKind::ResidualHistogram ? 1.0 : 0.6);
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
            if (s.name.empty()) HideFromLegend(chart, series);
        } else {
            // Points draws markers only, LineAndPoints both, and every other style a line.
            const bool line = s.style != SeriesStyle::Points;
            const bool points =
                s.style == SeriesStyle::Points || s.style == SeriesStyle::LineAndPoints;
            QLineSeries* ls = nullptr;
            if (line) {
                ls = new QLineSeries();
                ls->setName(Q(s.name));
                QPen pen(Qt::black);
                if (s.style == SeriesStyle::Dashed) {
                    pen.setStyle(Qt::DashLine);
                    pen.setWidthF(1.2);
                } else {
                    // E.g. the third non-dashed line gets DotLine and the sixth wraps back to
                    // solid.
                    pen.setStyle(kDashes[lineIndex++ % std::size(kDashes)]);
                    pen.setWidthF(2);
                }
                ls->setPen(pen);
                // Pairs only up to the shorter of x and y.
                for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i)
                    ls->append(static_cast<double>(s.x[i]), static_cast<double>(s.y[i]));
                Attach(chart, ls, axisX, axisY);
                named = ls;
            }
            if (points) {
                auto* sc = new QScatterSeries();
                sc->setName(Q(s.name));
                const size_t k = pointIndex++;
                sc->setMarkerShape(kShapes[k % std::size(kShapes)]);
                sc->setMarkerSize(10);
                sc->setBrush(MarkerFill(k));
                sc->setPen(QPen(Qt::black, 1.2));
                for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i)
                    sc->append(static_cast<double>(s.x[i]), static_cast<double>(s.y[i]));
                Attach(chart, sc, axisX, axisY);
                // The marker's shape names the series in the legend.
                if (ls) HideFromLegend(chart, ls);
                named = sc;
            }
            // Unnamed series stay out of the legend whichever part carries the name.
            if (named && s.name.empty()) HideFromLegend(chart, named);
        }
        // Error bars: a black segment with caps for each point.
        const double cap = categorical ? 0.07 : 0.012 * width;
        for (size_t i = 0; i < s.errors.size() && i < s.y.size() && i < s.x.size(); ++i) {
            const double e = static_cast<double>(s.errors[i]);
            // Only positive finite errors are drawn.
            if (!std::isfinite(e) || e <= 0) continue;
            const double x = static_cast<double>(s.x[i]), y = static_cast<double>(s.y[i]);
            auto* bar = new QLineSeries();
            bar->setPen(QPen(Qt::black, 1.3));
            // One polyline draws the whole bar: the lower cap left to right, back to the centre,
            // up to the top, then the upper cap.
            bar->append({QPointF(x - cap, y - e), QPointF(x + cap, y - e), QPointF(x, y - e),
                         QPointF(x, y + e), QPointF(x - cap, y + e), QPointF(x + cap, y + e)});
            Attach(chart, bar, axisX, axisY);
            HideFromLegend(chart, bar);
        }
        // The groups of a test above each bar (or its error bar).
        for (size_t i = 0; i < s.labels.size() && i < s.y.size() && i < s.x.size(); ++i) {
            if (s.labels[i].empty()) continue;
            const double e = i < s.errors.size() ? static_cast<double>(s.errors[i]) : 0;
            // The label sits at the top of the error bar; a non-finite error is ignored.
            const double y = static_cast<double>(s.y[i]) + (std::isfinite(e) ? e : 0);
            // An invisible one-point series whose point label carries the text.
            auto* text = new QScatterSeries();
            text->append(static_cast<double>(s.x[i]), y);
            text->setMarkerSize(1);
            text->setPen(Qt::NoPen);
            text->setBrush(Qt::NoBrush);
            // A label format without "@" placeholders is shown as it is.
            QString label = Q(s.labels[i]);
            // E.g. "a@b" becomes "a b", so no text is read as an "@" placeholder.
            label.replace(QLatin1Char('@'), QStringLiteral(" "));
            text->setPointLabelsFormat(label);
            text->setPointLabelsVisible(true);
            // Unclipped, so a label above the plot's top edge still shows.
            text->setPointLabelsClipping(false);
            QFont f = text->pointLabelsFont();
            f.setPointSize(fonts.labels + 1);
            f.setBold(true);
            text->setPointLabelsFont(f);
            text->setPointLabelsColor(Qt::black);
            Attach(chart, text, axisX, axisY);
            HideFromLegend(chart, text);
        }
    }

    // Room above the highest point for the groups' texts.
    const double span = yr.hi > yr.lo ? yr.hi - yr.lo : std::max(std::fabs(yr.hi), 1.0);
    // Labels get 15% headroom, otherwise 5%, e.g. y from 0 to 10 with labels reaches 11.5; equal y
    // values use their size or 1 as the span, e.g. all 3 gives span 3.
    const double top = yr.hi + span * (anyLabels ? 0.15 : 0.05);
    // Non-negative bars start at 0; anything else starts 5% of the span below the lowest value.
    const double bottom = bars && yr.lo >= 0 ? 0 : yr.lo - span * 0.05;
    axisY->setRange(bottom, top);
    axisY->applyNiceNumbers();
    // applyNiceNumbers can move the minimum below zero, so bars are set back to 0.
    if (bars && yr.lo >= 0) axisY->setMin(0);
    if (valueX) {
        // Only a value axis is padded, 4% each side, e.g. 0 to 50 gives -2 to 52 before rounding;
        // a single x value gets ±1.
        const double pad = xr.hi > xr.lo ? 0.04 * (xr.hi - xr.lo) : 1;
        valueX->setRange(xr.lo - pad, xr.hi + pad);
        valueX->applyNiceNumbers();
    }

    // A legend appears only with at least two named series.
    chart->legend()->setVisible(namedSeries > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    if (!c.note.empty()) {
        auto* note = new QGraphicsSimpleTextItem(Q(c.note), chart);
        note->setData(0, QLatin1String(kNoteName));
        QFont f = note->font();
        f.setPointSize(fonts.labels);
        note->setFont(f);
        // Drawn above the series, 8 and 6 pixels inside the plot area's top-left corner.
        note->setZValue(10);
        const auto place = [chart, note] {
            const QRectF area = chart->plotArea();
            note->setPos(area.left() + 8, area.top() + 6);
        };
        // The plot area moves when the chart is resized (as WriteChartPicture does), so the note
        // is placed again each time; the chart as context ends the connection with it.
        QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
        place();
    }
    return chart;
}

bool IsChartPictureFormat(const std::string& format) {
    // Lower case only, so "PNG" is not accepted.
    return format == "png" || format == "svg" || format == "pdf";
}

bool WriteResultChartFile(const ResultChart& c, const QString& path, QString* error) {
    EnsureOffscreenApplication();
    // Uses the default font sizes; the chart is freed after WriteChartPicture has taken it off its
    // scene.
    std::unique_ptr<QChart> chart(CreateResultChart(c));
    return WriteChartPicture(*chart, kResultChartPictureSize, path, error);
}

// Writes each chart to folder/fileName.format, stopping at the first failure with its message in
// `error`. Files already written stay and are listed in `written`, which is appended to, not
// cleared. No charts write nothing and return true.
bool WriteResultChartFiles(const std::vector<ResultChart>& charts, const std::string& folder,
                           const std::string& format, std::vector<std::string>& written,
                           std::string& error) {
    const QDir dir(Q(folder));
    for (const ResultChart& c : charts) {
        const QString path = dir.filePath(Q(c.fileName) + QLatin1Char('.') + Q(format));
        QString why;
        if (!WriteResultChartFile(c, path, &why)) {
            error = why.toStdString();
            return false;
        }
        written.push_back(path.toStdString());
    }
    return true;
}

} // namespace quenda
