// SPDX-License-Identifier: GPL-3.0-or-later
//
// THelpWindow: the user guide in a window of the application's own, for
// desktops where no program opens HTML files.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace quenda {

class THelpWindow : public QWidget {
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Loads the guide (an HTML file) and shows the window in front.
    void ShowGuide(const QString& path);

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

} // namespace quenda
