// SPDX-License-Identifier: GPL-3.0-or-later
//
// TGraphForm: the data table window "Arquivos" and the current data table.
//
// The window holds the one current data table of the application (`Table1`)
// and shows it in its grid. Analyses use it through
//   Active()                 is a table open?
//   Table1()                 the table (nullptr when none is open)
//   LoadTable()              ask for a table file and open it
//   SaveTable()              write the table to FCurrentFileName
//   CloseTableWithPrompt()   close it, first asking to save unsaved edits
//   OpenTable(t, file)       make a table built by an analysis current
//   OpenFile(path)           open a table file or import a spreadsheet
// Edits in the grid go through UndoStack(); IsModified() says whether the
// table differs from its file. Every message and dialog goes through the
// prompter, so whole flows run in tests with a scripted one.
//
// When to save, when closing asks, how an opened table replaces the current
// one: the window runs the document rules of data/edit_commands.h on its
// TableDocument, and adds only its view (the grid, the undo stack, a busy
// cursor). A file opened from the desktop (command line, a drop on this
// window or the main one, the recent list of the "Arquivo" menus) takes the
// same way as "&Abrir" and "&Importar".
#pragma once

#include "data/data_table.h"
#include "data/edit_commands.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class QUndoStack;

namespace quenda {

class DataGrid;
class DataTableModel;
class Prompter;
class RecentTables;

// The first local file among `mime`'s URLs that the data window opens (a
// table file, or a spreadsheet it imports), or empty: what a drop takes.
QString DroppedTableFile(const QMimeData* mime);

class TGraphForm : public QDialog {
    Q_OBJECT
public:
    TGraphForm(Prompter& prompter, QWidget* parent = nullptr);
    ~TGraphForm() override;

    // ---- the current data table
    bool Active() const { return doc_.open; }
    DataTable* Table1() { return doc_.open ? &doc_.table : nullptr; }
    const DataTable* Table1() const { return TableOf(doc_); }
    QString FCurrentFileName() const { return QString::fromStdString(doc_.fileName); }
    void SetCurrentFileName(const QString& name) {
        doc_.fileName = name.toStdString();
        UpdateStatus();
    }
    const QString& FLastOpenDir() const { return lastOpenDir_; }

    // ---- operations used by other parts of the application
    void LoadTable();
    bool SaveTable();
    void AlignFieldsRight();
    void AjustarLarguraColunas();
    void CreateNewTable();
    // Makes `table` the current table (replacing the open one without a
    // question: callers ask first with CloseTableWithPrompt), with the file
    // it belongs to (may be empty). The undo history starts afresh.
    void OpenTable(DataTable table, const QString& fileName);
    // Closes the open table; when it has unsaved changes, first asks
    // "Deseja salvar as alterações antes de fechar?" (Yes saves, No
    // discards, Cancel keeps it open). Returns false when the table stays open.
    bool CloseTableWithPrompt();
    // Closes without asking (the caller has decided).
    void CloseTable();

    // Opens `path` into the window, as "&Abrir" or "&Importar" would after
    // their file dialogs: a table file, or a spreadsheet imported by its
    // extension (data/edit_commands.h). Read errors are shown and change
    // nothing; unsaved edits of the open table are asked about first. The
    // grid is then in editing mode. false when nothing was opened.
    bool OpenFile(const QString& path);
    // An item of the recent list: a file that is gone is taken off the list
    // with a message; otherwise OpenFile.
    bool OpenRecentTable(const QString& path);
    // The last tables opened, listed in the "Arquivo" menus.
    RecentTables& Recent() const { return *recent_; }

    bool IsModified() const;
    // Marks a change made outside the undo stack (an import, a restructuring).
    void SetModified(bool modified);
    QUndoStack* UndoStack() const { return undo_; }
    DataTableModel& Model() const { return *model_; }
    DataGrid& Grid() const { return *grid_; }
    Prompter& prompter() const { return prompter_; }

    // ---- the window's menu commands
    void Abrir();
    void Criar();
    bool Salvar(); // false when nothing was saved (no table, cancelled, failed)
    void SalvarComo();
    void Fechar();
    void Deletar();
    void SetEditingMode(bool editing);

    // "&Manipular": shows the window modally.
    void Manipular();

    // The folder of the running executable, where dialogs start.
    static QString ExecutableFolder();

    // Closing the window (close box, "&Sair", Escape) keeps the table open.
    void reject() override;

    // Applies a command's outcome through the document rules: a table
    // opened (asking first about unsaved edits), or the edit on the undo
    // stack and the save that follows structural changes; then the
    // messages. false when the user kept the open table.
    bool ApplyCommandOutcome(CommandOutcome outcome);

protected:
    // A table file or a spreadsheet dropped on the window opens as OpenFile.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

signals:
    // The current table was opened, replaced, restructured or closed.
    void TableChanged();

private:
    void BuildMenus(QMenuBar* bar);
    void UpdateStatus();
    // What the window adds to the document rules: the folder of its
    // dialogs, a busy cursor while writing, the undo stack, its view.
    DocumentFrontEnd FrontEnd();
    // Runs one document rule on doc_: edits typed in the grid are posted
    // first and the undo stack's state is handed in; a save the rule made
    // marks the stack clean.
    bool RunDocumentRule(const std::function<bool()>& rule);
    // Shows doc_'s table afresh after it was opened, replaced or closed.
    void ShowDocument();
    // Reads `path` and makes it current (the grid's mode is the caller's).
    bool ReadAndOpen(const QString& path);

    Prompter& prompter_;
    TableDocument doc_;
    DataTableModel* model_ = nullptr;
    DataGrid* grid_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QLabel* status_ = nullptr;
    RecentTables* recent_ = nullptr;
    QString lastOpenDir_;
    QString lastTableFile_; // the file of the table closed last
    // Changed outside the undo stack (an import, SetModified).
    bool extraModified_ = false;
};

} // namespace quenda
