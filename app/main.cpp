// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/main_window.h"
#include "app/shell/quenda_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Without a display the Qt platform plugin aborts with a terse message; say
// plainly what is needed instead.
bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("QT_QPA_PLATFORM");
}

// A local X display (":N" or ":N.S") is served through the socket
// /tmp/.X11-unix/XN; when that socket is missing no X server is running and
// the platform plugin would abort. Remote and Wayland displays are left to Qt.
bool LocalXDisplayMissing() {
    if (std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM")) return false;
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':') return false;
    std::string number;
    for (const char* p = display + 1; *p >= '0' && *p <= '9'; ++p)
        number += *p;
    if (number.empty()) return false;
    struct stat st {};
    return ::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) != 0;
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
    if (LocalXDisplayMissing()) {
        std::fprintf(stderr,
                     "Quenda needs a graphical session: no X server answers on DISPLAY=%s.\n"
                     "Start it from a desktop session, or use the command line, which needs no\n"
                     "screen:  quenda-cli --help\n",
                     std::getenv("DISPLAY"));
        return 1;
    }
    quenda::QuendaApplication app(argc, argv);
    // QApplication adopts the user's locale for the C library too; numbers in
    // reports and files are always written and read with ".", so keep the C
    // library's numeric conventions ("C"). The user's decimal separator is
    // passed explicitly where a report asks for it.
    std::setlocale(LC_NUMERIC, "C");
    // The application's name only: a display name would be appended by Qt to
    // every window's caption ("Arquivos — Quenda"), and the captions are the
    // windows' own.
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    QApplication::setApplicationVersion(QStringLiteral(QUENDA_VERSION));

    // The application speaks Portuguese: Qt's own texts (context menus,
    // file dialogs) too, when Qt's translations are installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    quenda::TQuenda1 window;
    // From here on an error in any action ends that action with a box, not the program.
    app.SetPrompter(&window.prompter());
    window.show();
    // "quenda FILE", as the desktop starts it for a table file or a
    // spreadsheet: opened into the data window once the window is up.
    const QString file = quenda::TQuenda1::FileToOpen(QCoreApplication::arguments());
    if (!file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file] { window.OpenFileFromDesktop(file); });
    return QApplication::exec();
}
