// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quenda {

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quenda — Guia do usuário"));
    resize(820, 640);
    browser_ = new QTextBrowser(this);
    // Links inside the guide stay in this window; links to the web go to the
    // desktop's browser, when there is one.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

void THelpWindow::ShowGuide(const QString& path) {
    browser_->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

} // namespace quenda
