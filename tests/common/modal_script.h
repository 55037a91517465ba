// SPDX-License-Identifier: GPL-3.0-or-later
//
// Drives a chain of modal dialogs in a QtTest: each step waits until the
// dialog with its object name is the active modal window, then acts on it.
// A dialog that does not come fails the test within seconds, naming it
// (modal_wait.h).
#pragma once

#include "tests/common/modal_wait.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

namespace quenda::testing_util {

// Acts on modal dialogs in order: each step waits for the dialog with its
// object name to be the active modal window.
class ModalScript {
public:
    struct Step {
        QString dialog;
        std::function<void(QWidget*)> action;
    };
    explicit ModalScript(std::deque<Step> steps)
        : steps_(std::make_shared<std::deque<Step>>(std::move(steps))) {
        Next(steps_);
    }
    bool Done() const { return steps_->empty(); }

private:
    // Waits for the first step's dialog; once found, the next step's wait
    // starts before the action runs, since the action may open that dialog
    // modally.
    static void Next(std::shared_ptr<std::deque<Step>> steps) {
        if (steps->empty()) return;
        const QString name = steps->front().dialog;
        WaitForModal(
            QStringLiteral("The dialog '") + name + QLatin1Char('\''),
            [name](QWidget* w) { return w->objectName() == name; },
            [steps](QWidget* w) {
                Step step = std::move(steps->front());
                steps->pop_front();
                Next(steps);
                step.action(w);
            });
    }
    std::shared_ptr<std::deque<Step>> steps_;
};

} // namespace quenda::testing_util
