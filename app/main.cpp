// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

// Without a display the Qt platform plugin aborts with a terse message; say
// plainly what is needed instead.
bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs("Quenda needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                   "Start it from a desktop session, or use the command line, which needs no\n"
                   "screen:  quenda-cli --help\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // QApplication adopts the user's locale for the C library too; numbers in
    // reports and files are always written and read with ".", so keep the C
    // library's numeric conventions ("C"). The user's decimal separator is
    // passed explicitly where a report asks for it.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quenda"));
    QApplication::setApplicationVersion(QStringLiteral(QUENDA_VERSION));

    // Qt's own texts (dialog buttons, file dialogs) in the user's language
    // when the translations are installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    quenda::TQuenda1 window;
    window.show();
    return QApplication::exec();
}
