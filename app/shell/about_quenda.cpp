// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/about_quenda.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenda {

// A vertical layout holds the product name, version line, purpose line and a centred OK button, in
// that order.
TAboutQuenda1::TAboutQuenda1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutQuenda1"));
    setWindowTitle(QStringLiteral("Sobre o Quenda"));
    // This removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 24, 36, 18);
    layout->setSpacing(10);

    auto* product = new QLabel(QStringLiteral("Quenda"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    // Qt substitutes a similar font when Liberation Serif is not installed.
    QFont big(QStringLiteral("Liberation Serif"));
    big.setPointSize(32);
    big.setBold(true);
    big.setItalic(true);
    product->setFont(big);
    QPalette pal = product->palette();
    // A QLabel draws its text in the WindowText colour, so setting that role turns the name blue.
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    product->setPalette(pal);
    product->setAlignment(Qt::AlignCenter);
    layout->addWidget(product);

    auto* version = new QLabel(VersionLine(), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto* purpose = new QLabel(
        QStringLiteral("Análise estatística de experimentos agrícolas e biológicos"), this);
    purpose->setAlignment(Qt::AlignCenter);
    layout->addWidget(purpose);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The text is set explicitly so the button reads "OK" whatever the platform's own button text
    // would be.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // Only accepted is connected; OK closes the dialog through accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addSpacing(6);
    layout->addWidget(buttons, 0, Qt::AlignCenter);
}

} // namespace quenda
