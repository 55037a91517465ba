// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_picture.h"

#include <QApplication>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <memory>

namespace quenda {

bool WritePicture(const QString& path, QSize size, const QString& title,
                  const std::function<void(QPainter&)>& paint, QString* error) {
    const bool svg =
        QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        if (svg) {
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
    static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(argc, argv);
}

} // namespace quenda
