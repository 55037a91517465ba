// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_prompter.h"

#include "app/dialog_kit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quenda {

using ui::Q;
using ui::S;

QStringList QtFilterList(const std::vector<FileFilter>& filters) {
    QStringList out;
    for (const auto& f : filters) {
        QString desc = Q(f.description);
        QString pattern = Q(f.pattern);
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns, separated by blanks, from the last
        // parentheses of the entry. When the description shows the real
        // patterns they are kept there (with blanks for ';'); otherwise the
        // real ones are appended.
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        const qsizetype close = desc.lastIndexOf(QLatin1Char(')'));
        QString shown;
        if (open >= 0 && close > open) shown = desc.mid(open + 1, close - open - 1).simplified();
        shown.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (shown.compare(pattern.simplified(), Qt::CaseInsensitive) == 0)
            out << desc.left(open + 1) + shown + desc.mid(close);
        else
            out << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out;
}

namespace {

// The extension a save dialog gives a name typed without one: the chosen
// entry's own extension ("dados" saved under "Arquivo ODS (*.ods)" becomes
// dados.ods), the request's default when the entry lists it or has none of
// its own ("*.*").
QString SuffixFor(const FileFilter& filter, const QString& defaultSuffix) {
    QStringList extensions;
    for (const QString& pattern : Q(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = pattern.trimmed();
        if (!p.startsWith(QStringLiteral("*."))) continue;
        const QString ext = p.mid(2);
        if (ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
            continue;
        extensions << ext;
    }
    if (extensions.isEmpty() || extensions.contains(defaultSuffix, Qt::CaseInsensitive))
        return defaultSuffix;
    return extensions.front();
}

} // namespace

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
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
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
    // The application speaks Portuguese whatever the desktop's language.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Yes, "&Sim"},
        {QMessageBox::No, "&Não"},
        {QMessageBox::Cancel, "Cancelar"}};
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(caption));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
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
    QInputDialog dialog(Parent());
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(Q(initial));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return S(dialog.textValue());
}

std::optional<FileChoice> QtPrompter::AskFile(const FileRequest& request, bool save) {
    // Without a folder of its own the dialog starts in the folder used last
    // in any file dialog, and in the user's home the first time: never in
    // the program's folder, which the user may not be able to write to.
    QString start = Q(request.startDirectory);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
    QFileDialog dialog(Parent(), Q(request.title), start);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtFilterList(request.filters);
    dialog.setNameFilters(filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[request.selectedFilter]);
    // A save dialog adds the chosen entry's extension below; Qt's own default
    // suffix would add the same one whatever entry is chosen.
    if (!save && !request.defaultExtension.empty())
        dialog.setDefaultSuffix(Q(request.defaultExtension));
    if (!request.fileName.empty()) {
        const QFileInfo info(Q(request.fileName));
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept,
                        save ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // The overwrite question is asked below, in Portuguese.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QString path;
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return std::nullopt;
        path = chosen.front();
        if (save) {
            const int entry = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
            const QString suffix = entry >= 0 && entry < static_cast<int>(request.filters.size())
                                       ? SuffixFor(request.filters[static_cast<size_t>(entry)],
                                                   Q(request.defaultExtension))
                                       : Q(request.defaultExtension);
            if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
                path += QLatin1Char('.') + suffix;
        }
        if (!save || !request.confirmOverwrite || !QFileInfo::exists(path)) break;
        const std::string question =
            "O arquivo " + S(QFileInfo(path).fileName()) + " já existe. Deseja substituí-lo?";
        if (Message(question, MessageKind::Warning, Buttons::YesNo, S(dialog.windowTitle())) ==
            Answer::Yes)
            break;
    }
    lastFolder_ = QFileInfo(path).absolutePath();
    FileChoice choice;
    choice.path = S(path);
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
