// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quenda {

// Mouse tracking makes mouseMoveEvent arrive with no button held, so the cursor can change to a
// resize arrow while hovering over a mark. The fixed height of 26 matches sizeHint.
Ruler::Ruler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
    setMouseTracking(true);
    setToolTip(QStringLiteral("Arraste as marcas para mudar os recuos do parágrafo"));
}

void Ruler::SetIndents(double firstPt, double leftPt, double rightPt) {
    first_ = firstPt;
    left_ = leftPt;
    right_ = rightPt;
    update();
}

// The Left mark is placed from the margin at first_ + left_, because left_ is stored relative to
// the first line. The Right mark counts back from the text's right edge. Example: origin_ 6,
// first_ 36, left_ -18 gives First at 6 + 48 = 54 and Left at 6 + 24 = 30.
int Ruler::MarkX(Mark mark) const {
    switch (mark) {
    case Mark::First: return origin_ + static_cast<int>(std::lround(first_ * kPixelsPerPoint));
    case Mark::Left: return origin_ + static_cast<int>(std::lround((first_ + left_) * kPixelsPerPoint));
    case Mark::Right: return origin_ + textWidth_ - static_cast<int>(std::lround(right_ * kPixelsPerPoint));
    case Mark::None: break;
    }
    // Mark::None has no position and yields -1.
    return -1;
}

void Ruler::DragMark(Mark mark, int x) {
    const int lo = origin_;
    const int hi = origin_ + textWidth_;
    // Clamping keeps every mark inside the text band. The first and right indents therefore never
    // go below 0, while left_ can still turn negative.
    x = std::clamp(x, lo, hi);
    // pt is the distance from the origin in points. For example, x = origin_ + 48 gives 36 pt.
    const double pt = (x - origin_) / kPixelsPerPoint;
    switch (mark) {
    case Mark::First:
        // The first line moves; the other lines stay where they are.
        left_ = first_ + left_ - pt;
        first_ = pt;
        break;
    case Mark::Left:
        // The absolute position pt minus first_ gives left_, since left_ is relative to the first
        // line.
        left_ = pt - first_;
        break;
    case Mark::Right:
        // The right indent is measured from the right edge, so it uses hi - x.
        right_ = (hi - x) / kPixelsPerPoint;
        break;
    case Mark::None:
        return;
    }
    update();
    emit IndentsChanged(first_, left_, right_);
}

// There is a 5-pixel tolerance. The top half prefers First and the bottom half prefers Left, then
// Right, so marks at the same x are told apart by where they are clicked. The second pass lets any
// mark be grabbed from either half.
Ruler::Mark Ruler::HitTest(const QPoint& p) const {
    const bool top = p.y() < height() / 2;
    auto near = [&p](int x) { return std::abs(p.x() - x) <= 5; };
    if (top && near(MarkX(Mark::First))) return Mark::First;
    if (!top && near(MarkX(Mark::Left))) return Mark::Left;
    if (!top && near(MarkX(Mark::Right))) return Mark::Right;
    if (near(MarkX(Mark::First))) return Mark::First;
    if (near(MarkX(Mark::Left))) return Mark::Left;
    if (near(MarkX(Mark::Right))) return Mark::Right;
    return Mark::None;
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QRect band(origin_, 5, textWidth_, height() - 10);
    p.fillRect(band, Qt::white);
    p.setPen(QColor(150, 150, 160));
    p.drawRect(band.adjusted(0, 0, -1, -1));
    // Ticks every eighth of an inch (12 pixels), numbers every inch.
    QFont f = font();
    f.setPixelSize(8);
    p.setFont(f);
    // At 96 dots per inch, 12 pixels equal 9 points. Example: textWidth_ 600 gives i = 0 to 50,
    // with numbers 1 to 6 at i = 8, 16, ... 48 and longer ticks at half inches.
    for (int i = 0; origin_ + i * 12 <= origin_ + textWidth_; ++i) {
        const int x = origin_ + i * 12;
        // Because i > 0 is required, no 0 is drawn at the origin. At each inch the number takes
        // the place of the tick.
        if (i % 8 == 0 && i > 0) {
            p.setPen(QColor(60, 60, 70));
            p.drawText(QRect(x - 10, band.top(), 20, band.height()), Qt::AlignCenter, QString::number(i / 8));
        } else if (i % 4 == 0) {
            p.setPen(QColor(90, 90, 100));
            p.drawLine(x, band.center().y() - 3, x, band.center().y() + 3);
        } else {
            p.setPen(QColor(150, 150, 160));
            p.drawLine(x, band.center().y() - 1, x, band.center().y() + 1);
        }
    }
    // Each triangle is 10 pixels wide at yBase, with its point 7 pixels away in direction dir.
    auto triangle = [&p](int x, int yBase, int dir) {
        QPainterPath path;
        path.moveTo(x - 5, yBase);
        path.lineTo(x + 5, yBase);
        path.lineTo(x, yBase + dir * 7);
        path.closeSubpath();
        p.setPen(QColor(50, 50, 60));
        p.setBrush(QColor(200, 205, 220));
        p.drawPath(path);
    };
    triangle(MarkX(Mark::First), 1, 1);               // first line: pointing down
    triangle(MarkX(Mark::Left), height() - 1, -1);    // left: pointing up
    triangle(MarkX(Mark::Right), height() - 1, -1);   // right: pointing up
}

void Ruler::mousePressEvent(QMouseEvent* event) {
    // Pressing only picks the mark, or None; the indents change on the next move.
    dragging_ = HitTest(event->position().toPoint());
}

void Ruler::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // While a drag is in progress, the cursor is left as it is.
    if (dragging_ != Mark::None)
        DragMark(dragging_, pos.x());
    else
        setCursor(HitTest(pos) != Mark::None ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void Ruler::mouseReleaseEvent(QMouseEvent*) { dragging_ = Mark::None; }

} // namespace quenda
