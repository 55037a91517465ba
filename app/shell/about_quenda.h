// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace quenda {

// The about box "Sobre o Quenda": the product name in large blue letters, the
// version line and an OK button.
class TAboutQuenda1 : public QDialog {
    Q_OBJECT
public:
    static QString VersionLine() { return QStringLiteral("Versão 6.0 (Build 93)"); }
    explicit TAboutQuenda1(QWidget* parent = nullptr);
};

} // namespace quenda
