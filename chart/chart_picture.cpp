// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_picture.h"

#include <QApplication>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <memory>

namespace quenda {

bool WritePicture(const QString& path, QSize size, const QString& title,
                  const std::function<void(QPainter&)>& paint, QString* error) {
    const QString suffix = QFileInfo(path).suffix();
    const bool svg = suffix.compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    const bool pdf = suffix.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        if (pdf) {
            // One page the size of the picture, a pixel to a point.
            QPdfWriter writer(&file);
            writer.setTitle(title);
            writer.setCreator(QStringLiteral("Quenda"));
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            ok = painter.begin(&writer);
            if (ok) {
                paint(painter);
                painter.end();
            }
        } else if (svg) {
            QSvgGenerator generator;
            generator.setOutputDevice(&file);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(title);
            QPainter painter;
            ok = painter.begin(&generator);
            if (ok) {
                paint(painter);
                painter.end();
            }
        } else {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter;
            ok = painter.begin(&image);
            if (ok) {
                painter.setRenderHint(QPainter::Antialiasing);
                paint(painter);
                painter.end();
                ok = image.save(&file, "PNG");
            }
        }
    }
    if (ok) ok = file.commit();
    if (!ok && error) *error = file.errorString().isEmpty() ? path : file.errorString();
    return ok;
}

bool WriteChartPicture(QChart& chart, QSize size, const QString& path, QString* error) {
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    const bool ok = WritePicture(
        path, size, chart.title(), [&](QPainter& p) { scene.render(&p); }, error);
    scene.removeItem(&chart);
    return ok;
}

void EnsureOffscreenApplication() {
    if (QCoreApplication::instance()) return;
    // Drawing needs a platform; without a screen the offscreen one serves.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Notices of the platform (such as a missing runtime folder) would mix
    // with the command's messages on standard error.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    static int argc = 1;
    static char name[] = "quenda-cli";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process on purpose: destroyed from an exit
    // handler, after the module's other statics, Qt's clean-up routines
    // crash (seen with several charts drawn in one run).
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

} // namespace quenda
