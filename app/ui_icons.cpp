// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace quenda::icons {

namespace {

// Every painted coordinate below assumes this 24 by 24 pixel canvas.
constexpr int kSize = 24;

// A new QPixmap has undefined contents, so it is filled transparent and only the painted strokes
// show.
QPixmap Blank() {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    return pm;
}

// Round caps soften line ends; most outlines use a width of 1.6 or 2.
QPen Ink(qreal width = 1.6) { return QPen(QColor(40, 40, 48), width, Qt::SolidLine, Qt::RoundCap); }

// A sheet of paper with a folded corner.
void Sheet(QPainter& p) {
    // The top edge stops at x 15 and cuts diagonally to (19.5, 7), leaving the corner missing. The
    // two lines after the path draw the fold's inner edges.
    QPainterPath path;
    path.moveTo(5, 2.5);
    path.lineTo(15, 2.5);
    path.lineTo(19.5, 7);
    path.lineTo(19.5, 21.5);
    path.lineTo(5, 21.5);
    path.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(15, 2.5), QPointF(15, 7));
    p.drawLine(QPointF(15, 7), QPointF(19.5, 7));
}

} // namespace

QIcon Letter(const QString& text, bool bold, bool italic, bool underline) {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(17);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(QColor(30, 30, 40));
    // The text is centred in the whole canvas.
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return QIcon(pm);
}

QIcon Align(Qt::Alignment alignment) {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setPen(Ink(2));
    // The five lines sit at y 4, 8, 12, 16 and 20. Left alignment starts each at x 3. Centred, a
    // 12-pixel line starts at (24 - 12) / 2 = 6. Right, an 18-pixel line starts at 24 - 3 - 18 =
    // 3. Right is tested last, so it wins when both flags are set.
    const int lengths[] = {18, 12, 18, 10, 16};
    for (int i = 0; i < 5; ++i) {
        const int len = lengths[i];
        int x = 3;
        if (alignment & Qt::AlignHCenter) x = (kSize - len) / 2;
        if (alignment & Qt::AlignRight) x = kSize - 3 - len;
        const int y = 4 + i * 4;
        p.drawLine(x, y, x + len, y);
    }
    return QIcon(pm);
}

QIcon Bullets() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Three bullets at y 5, 12 and 19. The pen is cleared so each dot is a filled disc with no
    // outline, then restored for the line beside it.
    for (int i = 0; i < 3; ++i) {
        const int y = 5 + i * 7;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 40));
        p.drawEllipse(QPointF(5, y), 2, 2);
        p.setPen(Ink(2));
        p.drawLine(10, y, 21, y);
    }
    return QIcon(pm);
}

// The style's icon is looked up only when the desktop theme has no icon of that name.
QIcon Themed(const char* name, int standardPixmap) {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    if (!themed.isNull()) return themed;
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardPixmap));
}

// Without a theme icon, the bare sheet is painted instead of a style icon.
QIcon NewDocument() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-new"));
    if (!themed.isNull()) return themed;
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Sheet(p);
    return QIcon(pm);
}

// These two fall back to the style's dialog icons, not to painted ones.
QIcon OpenDocument() { return Themed("document-open", QStyle::SP_DialogOpenButton); }
QIcon SaveDocument() { return Themed("document-save-as", QStyle::SP_DialogSaveButton); }

QIcon Print() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!themed.isNull()) return themed;
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    p.setBrush(Qt::white);
    // The paper in, the printer body and the sheet out are painted in that order, so each later
    // shape covers the one before.
    p.drawRect(QRectF(7, 2.5, 10, 7));
    p.setBrush(QColor(180, 184, 196));
    p.drawRoundedRect(QRectF(2.5, 9, 19, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7.5));
    return QIcon(pm);
}

// This icon never consults the theme. The red label starts left of the sheet, at x 1.5 against 5,
// and covers part of it.
QIcon Pdf() {
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Sheet(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(QRectF(1.5, 11, 17, 8), 1.5, 1.5);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 11, 17, 8), Qt::AlignCenter, QStringLiteral("PDF"));
    return QIcon(pm);
}

QIcon Undo() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-undo"));
    if (!themed.isNull()) return themed;
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Ink(2));
    QPainterPath arc;
    // The curve starts at (6, 10) and bends over to end low at (11, 20). The two short lines from
    // its start form the arrowhead.
    arc.moveTo(6, 10);
    arc.cubicTo(10, 4, 21, 6, 19, 15);
    arc.cubicTo(18, 19, 14, 20, 11, 20);
    p.drawPath(arc);
    p.drawLine(QPointF(6, 10), QPointF(5, 4));
    p.drawLine(QPointF(6, 10), QPointF(12, 10));
    return QIcon(pm);
}

QIcon Cut() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-cut"));
    if (!themed.isNull()) return themed;
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Ink(1.6));
    // The blades cross above the two finger rings.
    p.drawLine(QPointF(7, 3), QPointF(15, 15));
    p.drawLine(QPointF(17, 3), QPointF(9, 15));
    p.drawEllipse(QPointF(7, 18), 3, 3);
    p.drawEllipse(QPointF(17, 18), 3, 3);
    return QIcon(pm);
}

QIcon Copy() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-copy"));
    if (!themed.isNull()) return themed;
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    p.setBrush(Qt::white);
    // The second sheet, offset by (6, 4), is drawn last with a white brush and hides the
    // overlapped part of the first.
    p.drawRect(QRectF(3.5, 3.5, 11, 13));
    p.drawRect(QRectF(9.5, 7.5, 11, 13));
    return QIcon(pm);
}

QIcon Paste() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-paste"));
    if (!themed.isNull()) return themed;
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    // The board, then its clip, then a white sheet laid over the board's lower right.
    p.setBrush(QColor(205, 170, 110));
    p.drawRoundedRect(QRectF(4, 4, 14, 17), 1.5, 1.5);
    p.setBrush(QColor(150, 150, 160));
    p.drawRect(QRectF(8, 2.5, 6, 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 9.5, 11, 12));
    return QIcon(pm);
}

} // namespace quenda::icons
