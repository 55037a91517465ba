// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small helpers for building the dialogs of the descriptive statistics and
// the Shapiro-Wilk tools.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <string>

namespace quenda::ui {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString U(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Buttons never act as a dialog's default: Enter belongs to the edit boxes.
inline QPushButton* Button(const char* caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(U(caption), parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setObjectName(U(name));
    return b;
}

inline QLabel* Label(const char* text, QWidget* parent) { return new QLabel(U(text), parent); }

// A dialog without a close box: it is left only through its own button.
inline void RemoveCloseBox(QDialog* d) {
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

} // namespace quenda::ui
