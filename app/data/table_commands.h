// SPDX-License-Identifier: GPL-3.0-or-later
//
// The undo commands of the data table window.
//
// Every change a user makes to the current data table is one of these
// commands pushed on the window's QUndoStack, so the data editor has undo and
// redo (Ctrl+Z / Ctrl+Shift+Z) and knows when the table differs from its file
// (the stack's clean state). Each command carries a readable Portuguese text
// for the Edit menu. Structural changes (records deleted, fields added,
// removed, renamed or retyped) are the library's TableEdits, each wrapped in
// a TableEditCommand.
#pragma once

#include "app/data/data_table_model.h"
#include "data/table_edits.h"

#include <QUndoCommand>

#include <memory>

namespace quenda {

class SetCellCommand : public QUndoCommand {
public:
    SetCellCommand(DataTableModel& model, int record, int field, CellValue value);
    void undo() override;
    void redo() override;

private:
    DataTableModel& model_;
    int record_, field_;
    CellValue before_, after_;
};

// Appends an empty record (the pending row, when the grid shows one).
class AppendRecordCommand : public QUndoCommand {
public:
    explicit AppendRecordCommand(DataTableModel& model);
    void undo() override;
    void redo() override;

private:
    DataTableModel& model_;
};

// Removes one record, keeping its cells to put it back.
class RemoveRecordCommand : public QUndoCommand {
public:
    RemoveRecordCommand(DataTableModel& model, int record);
    void undo() override;
    void redo() override;

private:
    DataTableModel& model_;
    int record_;
    std::vector<CellValue> cells_;
};

// A TableEdit of the data commands (data/table_edits.h), undone by its
// Revert; the grid is told of the change as a whole.
class TableEditCommand : public QUndoCommand {
public:
    TableEditCommand(DataTableModel& model, std::unique_ptr<TableEdit> edit);
    void undo() override;
    void redo() override;

private:
    DataTableModel& model_;
    std::unique_ptr<TableEdit> edit_;
};

} // namespace quenda
