// SPDX-License-Identifier: GPL-3.0-or-later
//
// Drives a chain of modal dialogs in a QtTest: each step waits until the
// dialog with its object name is the active modal window, then acts on it.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace quenda::testing_util {

// Acts on modal dialogs in order: each step waits for the dialog with its
// object name to be the active modal window.
class ModalScript : public QObject {
public:
    struct Step {
        QString dialog;
        std::function<void(QWidget*)> action;
    };
    explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(5);
    }
    bool Done() const { return steps_.empty(); }

private:
    void Tick() {
        if (steps_.empty()) return;
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != steps_.front().dialog || !w->isVisible()) return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        // The action may open a modal child: it runs from its own timer so
        // that this one keeps ticking inside the child's event loop.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [target, action = std::move(step.action)] {
            if (target) action(target);
        });
    }
    std::deque<Step> steps_;
    QTimer timer_;
};

} // namespace quenda::testing_util
