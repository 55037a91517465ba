// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quenda {

QStringList QtFilterList(const std::vector<FileFilter>& filters) {
    QStringList out;
    for (const auto& f : filters) {
        QString desc = Q(f.description);
        QString pattern = Q(f.pattern);
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of the entry; when
        // the description shows other patterns than the real ones (or none),
        // the real ones are appended.
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        const qsizetype close = desc.lastIndexOf(QLatin1Char(')'));
        QString shown;
        if (open >= 0 && close > open) shown = desc.mid(open + 1, close - open - 1).simplified();
        shown.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (shown.compare(pattern.simplified(), Qt::CaseInsensitive) == 0)
            out << desc;
        else
            out << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out;
}

QWidget* QtPrompter::Parent() const {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    return fallback_;
}

Answer QtPrompter::Message(const std::string& text, MessageKind kind, Buttons buttons,
                           const std::string& title) {
    QMessageBox box(Parent());
    box.setWindowTitle(title.empty() ? QApplication::applicationName() : Q(title));
    // Messages break lines with "\r\n", "\n" or a lone "\r"; a plain-text
    // box only breaks on "\n".
    QString shown = Q(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    switch (kind) {
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default:
        // Escape or the close box: Cancel where offered, otherwise the
        // answer that changes nothing.
        if (buttons == Buttons::YesNo) return Answer::No;
        if (buttons == Buttons::Ok) return Answer::Ok;
        return Answer::Cancel;
    }
}

std::optional<std::string> QtPrompter::AskText(const std::string& title, const std::string& prompt,
                                               const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(Parent(), Q(title), Q(prompt), QLineEdit::Normal,
                                               Q(initial), &ok);
    if (!ok) return std::nullopt;
    return S(text);
}

std::optional<FileChoice> QtPrompter::AskFile(const FileRequest& request, bool save) {
    QFileDialog dialog(Parent(), Q(request.title), Q(request.startDirectory));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtFilterList(request.filters);
    dialog.setNameFilters(filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[request.selectedFilter]);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(Q(request.defaultExtension));
    if (!request.fileName.empty()) {
        const QFileInfo info(Q(request.fileName));
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (save && !request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    FileChoice choice;
    choice.path = S(chosen.front());
    choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (choice.filterIndex < 0) choice.filterIndex = 0;
    return choice;
}

std::optional<FileChoice> QtPrompter::AskOpenFile(const FileRequest& request) {
    return AskFile(request, false);
}

std::optional<FileChoice> QtPrompter::AskSaveFile(const FileRequest& request) {
    return AskFile(request, true);
}

} // namespace quenda
