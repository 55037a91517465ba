// SPDX-License-Identifier: GPL-3.0-or-later
//
// The ruler above the `relat` editor: three draggable marks for the current
// paragraph's first-line indent (top), left indent and right indent (bottom).
// Indents are kept in points, as a word processor states them, and drawn in
// pixels: 1 point = 4/3 pixel at 96 dots per inch.
#pragma once

#include <QWidget>

namespace quenda {

class Ruler : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPixelsPerPoint = 4.0 / 3.0;
    enum class Mark { None, First, Left, Right };

    explicit Ruler(QWidget* parent = nullptr);

    // firstPt: first line, from the margin; leftPt: the other lines, relative
    // to the first line; rightPt: from the right margin.
    void SetIndents(double firstPt, double leftPt, double rightPt);
    double FirstIndent() const { return first_; }
    double LeftIndent() const { return left_; }
    double RightIndent() const { return right_; }
    // Where the text starts (pixels from the ruler's left edge).
    void SetOrigin(int pixels) { origin_ = pixels; update(); }
    void SetTextWidth(int pixels) { textWidth_ = pixels; update(); }

    // Pixel position of a mark.
    int MarkX(Mark mark) const;
    // Moves a mark to pixel x as a drag would, and announces the change.
    void DragMark(Mark mark, int x);

    QSize sizeHint() const override { return {400, 26}; }

signals:
    void IndentsChanged(double firstPt, double leftPt, double rightPt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Mark HitTest(const QPoint& p) const;

    double first_ = 0, left_ = 0, right_ = 0;
    int origin_ = 6;
    int textWidth_ = 600;
    Mark dragging_ = Mark::None;
};

} // namespace quenda
