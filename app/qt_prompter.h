// SPDX-License-Identifier: GPL-3.0-or-later
//
// The prompter of the desktop application: real Qt dialogs.
//
// Messages are QMessageBox boxes (icon from the message kind, the requested
// buttons), input boxes are QInputDialog, file choosers are QFileDialog with
// the filter list of the request, its default extension, start folder,
// initial name, selected entry and overwrite confirmation.
#pragma once

#include "core/prompter.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quenda {

// "Tabela Quenda (*.fdt)" + "*.fdt" -> "Tabela Quenda (*.fdt)";
// "Textos" + "*.txt;*.csv" -> "Textos (*.txt *.csv)". Qt reads the patterns
// from the parentheses of each entry.
QStringList QtFilterList(const std::vector<FileFilter>& filters);

class QtPrompter : public Prompter {
public:
    // Dialogs are parented to the application's active window, or to
    // `fallbackParent` when none is active.
    explicit QtPrompter(QWidget* fallbackParent = nullptr) : fallback_(fallbackParent) {}
    void SetFallbackParent(QWidget* parent) { fallback_ = parent; }
    // Where a file dialog without a start folder of its own opens: the
    // folder of the last file chosen, or the user's home.
    QString LastFolder() const { return lastFolder_; }

    Answer Message(const std::string& text, MessageKind kind, Buttons buttons,
                   const std::string& title) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    std::optional<FileChoice> AskOpenFile(const FileRequest& request) override;
    std::optional<FileChoice> AskSaveFile(const FileRequest& request) override;

private:
    QWidget* Parent() const;
    std::optional<FileChoice> AskFile(const FileRequest& request, bool save);
    QWidget* fallback_;
    QString lastFolder_; // of the last file chosen in any file dialog
};

} // namespace quenda
