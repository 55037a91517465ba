// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_context.h"

#include "app/report/report_window.h"
#include "app/shell/main_window.h"

#include <QLocale>

namespace quenda {

AppContext::AppContext(TQuenda1& mainWindow, Prompter& prompter)
    : main_(mainWindow), prompter_(prompter) {}

TFormNotaRich& AppContext::FormNotaRich() {
    return main_.FormNotaRich();
}
TFormNotaRich* AppContext::FormRelAnalise() {
    return main_.FormRelAnalise();
}

TFormNotaRich* AppContext::OpenAnalysisReportWindow(ReportFont font) {
    return main_.OpenAnalysisReportWindow(font);
}

// When no analysis report window exists yet (FormRelAnalise is nullptr), one is opened first with
// the default 8-point font, so the transfer always has a target.
void AppContext::TransfereRelatorio() {
    TFormNotaRich* target = main_.FormRelAnalise();
    if (!target) target = main_.OpenAnalysisReportWindow();
    quenda::TransfereRelatorio(main_.FormNotaRich(), *target);
}

TGraphForm& AppContext::GraphForm() {
    return main_.GraphForm();
}
Trelat& AppContext::Relat() {
    return main_.Relat();
}

void AppContext::ShowHelp() {
    main_.Conteudo();
}

// The result is a single char, so only a one-character ASCII decimal point is used as it stands. A
// locale whose point is "," returns ','; any longer or non-ASCII point falls back to '.'.
char AppContext::DecimalSeparator() const {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

QWidget* AppContext::DialogParent() {
    return &main_;
}

} // namespace quenda
