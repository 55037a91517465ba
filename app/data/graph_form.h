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
// Edits in the grid go through UndoStack(); IsModified() says whether the
// table differs from its file. Every message and dialog goes through the
// prompter, so whole flows run in tests with a scripted one.
#pragma once

#include "data/data_table.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QMenu;
class QMenuBar;
class QUndoStack;

namespace quenda {

class DataGrid;
class DataTableModel;
class Prompter;

class TGraphForm : public QDialog {
    Q_OBJECT
public:
    TGraphForm(Prompter& prompter, QWidget* parent = nullptr);
    ~TGraphForm() override;

    // ---- the current data table
    bool Active() const { return table_ != nullptr; }
    DataTable* Table1() { return table_.get(); }
    const DataTable* Table1() const { return table_.get(); }
    const QString& FCurrentFileName() const { return currentFileName_; }
    void SetCurrentFileName(const QString& name) {
        currentFileName_ = name;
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

signals:
    // The current table was opened, replaced, restructured or closed.
    void TableChanged();

private:
    void BuildMenus(QMenuBar* bar);
    void UpdateStatus();
    bool SaveBeforeClosing();

    Prompter& prompter_;
    std::unique_ptr<DataTable> table_;
    DataTableModel* model_ = nullptr;
    DataGrid* grid_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QLabel* status_ = nullptr;
    QString currentFileName_;
    QString lastOpenDir_;
    QString lastTableFile_; // the file of the table closed last
    bool extraModified_ = false;
};

} // namespace quenda
