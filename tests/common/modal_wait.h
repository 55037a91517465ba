// SPDX-License-Identifier: GPL-3.0-or-later
//
// Waiting for the windows a QtTest drives: a modal dialog, or any condition.
//
// Each wait polls every few milliseconds and gives up after a few seconds:
// the test then fails with the name of what it waited for (and of the modal
// window that is open instead, if any), and every open modal dialog is
// rejected, so that the exec() the test is blocked in returns and the test
// ends at once instead of at the test runner's timeout.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <source_location>

namespace quenda::testing_util {

// How long a window may take to appear: far beyond what an offscreen dialog
// needs, far below the runner's timeout.
inline constexpr int kWindowWaitMs = 5000;

// "ClassName 'objectName' "title"" of a widget, for failure messages.
inline QString DescribeWidget(const QWidget* w) {
    if (!w) return QStringLiteral("none");
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) s += QStringLiteral(" '") + w->objectName() + QLatin1Char('\'');
    if (!w->windowTitle().isEmpty())
        s += QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"');
    return s;
}

// Rejects (or closes) every open modal window, innermost first.
inline void CloseModalWindows() {
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
        w->hide();
    }
}

// Runs `action` once `ready()` holds, checking on every turn of the event loop
// (never by sleeping). After `waitMs` without it: fails the running test
// naming `what`, and closes the open modal windows.
inline void WaitUntil(const QString& what, std::function<bool()> ready,
                      std::function<void()> action, int waitMs = kWindowWaitMs,
                      std::source_location where = std::source_location::current()) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QByteArray test = QTest::currentTestFunction();
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QTest::currentTestFunction() != test) {
            // The test that waited has ended (its locals are gone): say so
            // without failing the next one.
            timer->stop();
            timer->deleteLater();
            qWarning("%s: still waiting for %s when %s ended", where.function_name(),
                     qPrintable(what), test.constData());
            return;
        }
        if (ready()) {
            // The action may open a modal child of its own: this wait is over
            // by then, and the other waits have their own timers.
            timer->stop();
            timer->deleteLater();
            action();
            return;
        }
        if (clock->elapsed() < waitMs) return;
        timer->stop();
        timer->deleteLater();
        const QString message =
            what + QStringLiteral(" did not appear within %1 s (open modal window: %2)")
                       .arg(waitMs / 1000.0)
                       .arg(DescribeWidget(QApplication::activeModalWidget()));
        QTest::qFail(qPrintable(message), where.file_name(), static_cast<int>(where.line()));
        CloseModalWindows();
    });
    timer->start();
}

// Runs `action` on the active modal window once `matches` accepts it.
inline void WaitForModal(const QString& what, std::function<bool(QWidget*)> matches,
                         std::function<void(QWidget*)> action, int waitMs = kWindowWaitMs,
                         std::source_location where = std::source_location::current()) {
    auto found = std::make_shared<QPointer<QWidget>>();
    WaitUntil(
        what,
        [matches, found] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || !matches(w)) return false;
            *found = w;
            return true;
        },
        [action, found] {
            if (*found) action(*found);
        },
        waitMs, where);
}

// The next modal window, whatever it is.
inline void WaitForAnyModal(std::function<void(QWidget*)> action,
                            std::source_location where = std::source_location::current()) {
    WaitForModal(
        QStringLiteral("The expected modal dialog"), [](QWidget*) { return true; },
        std::move(action), kWindowWaitMs, where);
}

// The modal dialog of class T.
template <class T>
void WaitForModalOf(std::function<void(T*)> action,
                    std::source_location where = std::source_location::current()) {
    WaitForModal(
        QStringLiteral("The dialog ") + QString::fromLatin1(T::staticMetaObject.className()),
        [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
        [action](QWidget* w) { action(qobject_cast<T*>(w)); }, kWindowWaitMs, where);
}

} // namespace quenda::testing_util
