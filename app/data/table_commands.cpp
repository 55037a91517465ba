// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/table_commands.h"

namespace quenda {

// The stack's push runs redo, so the constructor must read the old value before the new one is
// written.
SetCellCommand::SetCellCommand(DataTableModel& model, int record, int field, CellValue value)
    : model_(model), record_(record), field_(field), after_(std::move(value)) {
    const DataTable& t = *model.Table();
    // A record at RecordCount (the pending row) has no old value, so before_ stays a default
    // CellValue; the text numbers records from 1, so record 0 reads "registro 1".
    if (record < t.RecordCount()) before_ = CellValue::Read(t, record, field);
    setText(QStringLiteral("Alterar %1 no registro %2")
                .arg(QString::fromStdString(t.Field(field).name))
                .arg(record + 1));
}

void SetCellCommand::undo() {
    model_.SetCell(record_, field_, before_);
}
void SetCellCommand::redo() {
    model_.SetCell(record_, field_, after_);
}

AppendRecordCommand::AppendRecordCommand(DataTableModel& model) : model_(model) {
    setText(QStringLiteral("Inserir registro"));
}

void AppendRecordCommand::undo() {
    // Removes the last record, which holds only while the stack undoes in order, leaving the
    // appended record last.
    model_.RemoveRecordAt(model_.Table()->RecordCount() - 1);
}
void AppendRecordCommand::redo() {
    model_.AppendRecord();
}

RemoveRecordCommand::RemoveRecordCommand(DataTableModel& model, int record)
    : model_(model), record_(record) {
    const DataTable& t = *model.Table();
    // Copies every field of the record before redo deletes it.
    for (int c = 0; c < t.FieldCount(); ++c)
        cells_.push_back(CellValue::Read(t, record, c));
    setText(QStringLiteral("Excluir registro %1").arg(record + 1));
}

void RemoveRecordCommand::undo() {
    // Puts an empty record back at the same index, then restores its cells field by field.
    model_.InsertRecordAt(record_);
    for (int c = 0; c < static_cast<int>(cells_.size()); ++c)
        model_.SetCell(record_, c, cells_[static_cast<size_t>(c)]);
}

void RemoveRecordCommand::redo() {
    model_.RemoveRecordAt(record_);
}

TableEditCommand::TableEditCommand(DataTableModel& model, std::unique_ptr<TableEdit> edit)
    : model_(model), edit_(std::move(edit)) {
    setText(QString::fromStdString(edit_->Text()));
}

void TableEditCommand::undo() {
    // ChangeStructure tells the grid of the change as a whole rather than cell by cell.
    model_.ChangeStructure([this] { edit_->Revert(*model_.Table()); });
}

void TableEditCommand::redo() {
    model_.ChangeStructure([this] { edit_->Apply(*model_.Table()); });
}

} // namespace quenda
