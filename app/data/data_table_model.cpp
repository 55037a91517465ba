// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/data_table_model.h"

#include "app/data/table_commands.h"
#include "core/text.h"

#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace quenda {

// Maps one stored cell to a CellValue: a null cell gives the empty alternative, a cell of a
// numeric field gives its double, and any other cell gives its text. setData uses it to compare
// the old value with the parsed input.
CellValue CellValue::Read(const DataTable& t, int record, int field) {
    if (t.IsNull(record, field)) return {};
    if (t.Field(field).IsNumeric()) return {t.Number(record, field)};
    return {t.Text(record, field)};
}

// The inverse of Read: the empty alternative clears the cell, a double is stored as a number, and
// the remaining alternative, the string, is stored as text.
void CellValue::Write(DataTable& t, int record, int field) const {
    if (IsNull())
        t.SetNull(record, field);
    else if (const double* d = std::get_if<double>(&value))
        t.SetNumber(record, field, *d);
    else
        t.SetText(record, field, std::get<std::string>(value));
}

DataTableModel::DataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The pending row belongs to the table being replaced, so it is dropped inside the reset. Views
// never see the new pointer combined with the old row count.
void DataTableModel::SetTable(DataTable* table) {
    beginResetModel();
    table_ = table;
    pending_ = false;
    endResetModel();
}

// Repaints every cell with empty roles, meaning all of them, because editability is model-wide.
// The guard skips tables with no records or no fields, where index(rowCount() - 1, ...) would be
// invalid.
void DataTableModel::SetEditable(bool editable) {
    editable_ = editable;
    if (table_ && table_->RecordCount() > 0 && table_->FieldCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    // The pending row is one extra row after the records. For example, 3 records plus a pending
    // row give 4 rows, and the pending row is row 3.
    return table_->RecordCount() + (pending_ ? 1 : 0);
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    return table_->FieldCount();
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
    if (!table_ || !index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    // Alignment is answered before the bounds check, so the pending row is right-aligned like the
    // records.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (r >= table_->RecordCount() || c >= table_->FieldCount()) return {}; // the pending row
    // An editor opened on a null cell starts blank because of the empty QString. Display gets an
    // invalid variant, so nothing is drawn.
    if (table_->IsNull(r, c)) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    if (table_->Field(c).IsNumeric()) {
        const double v = table_->Number(r, c);
        if (role == Qt::DisplayRole) {
            // "#,##0.00": two decimals, thousands grouped, whatever the
            // locale's default options say.
            QLocale grouped = locale_;
            // Only the OmitGroupSeparator bit is cleared; the locale's other number options are
            // kept. For example, in a decimal-comma locale 1234.5 displays as "1.234,50".
            grouped.setNumberOptions(locale_.numberOptions() & ~QLocale::OmitGroupSeparator);
            return grouped.toString(v, 'f', 2);
        }
        QLocale plain = locale_;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // The edit text drops grouping and uses the shortest digits that read back to the same
        // double. In a decimal-comma locale, 1234.5 is edited as "1234,5".
        return plain.toString(v, 'g', QLocale::FloatingPointShortest);
    }
    return QString::fromStdString(table_->Text(r, c));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!table_) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= table_->FieldCount()) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(table_->Field(section).name);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole) {
            const FieldDef& f = table_->Field(section);
            return f.IsNumeric() ? QStringLiteral("Numérico")
                                 : QStringLiteral("Texto (%1)").arg(f.length);
        }
        return {};
    }
    // Rows are numbered from 1, so record 0 is headed "1", and the pending row is headed "*".
    if (section < 0 || section >= rowCount()) return {};
    if (role == Qt::DisplayRole)
        return section == PendingRow() ? QStringLiteral("*") : QString::number(section + 1);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable_) f |= Qt::ItemIsEditable;
    return f;
}

std::optional<CellValue> DataTableModel::ParseInput(int field, const QString& text) const {
    const FieldDef& def = table_->Field(field);
    if (def.IsText()) {
        if (text.isEmpty()) return CellValue{};
        // A text field keeps at most its length in characters.
        QString t = text;
        // A length of zero or less sets no limit. With length 10, the text "abcdefghijkl" is
        // stored as "abcdefghij".
        if (def.length > 0 && t.size() > def.length) t.truncate(def.length);
        return CellValue{t.toStdString()};
    }
    const QString trimmed = text.trimmed();
    // For numeric fields surrounding spaces are ignored, and blank input clears the cell.
    if (trimmed.isEmpty()) return CellValue{};
    // An observation is a finite number: the locale's reader also takes
    // "nan" and "inf", and a long double such as 1e400 overflows a double.
    auto finite = [](double v) -> std::optional<CellValue> {
        if (!std::isfinite(v)) return std::nullopt;
        return CellValue{v};
    };
    bool ok = false;
    const double v = locale_.toDouble(trimmed, &ok);
    if (ok) return finite(v);
    // A decimal comma is read as such whatever the locale ("12,5"), by the
    // rule of every number box.
    if (auto parsed = ParseReal(trimmed.toStdString())) return finite(static_cast<double>(*parsed));
    // A numeric field given text that neither reader accepts makes setData return false, and the
    // cell is left unchanged.
    return std::nullopt;
}

bool DataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!table_ || !index.isValid() || role != Qt::EditRole || !editable_) return false;
    const int r = index.row();
    const int c = index.column();
    const auto parsed = ParseInput(c, value.toString());
    if (!parsed) return false;
    if (r == PendingRow()) {
        // Typing into the pending row posts it as a new record.
        if (parsed->IsNull()) return true;
        if (undo_) {
            // Append and set are grouped into one macro, so a single undo removes the whole new
            // record. The append runs first because row r exists as a record only afterwards.
            undo_->beginMacro(QStringLiteral("Inserir registro"));
            undo_->push(new AppendRecordCommand(*this));
            undo_->push(new SetCellCommand(*this, r, c, *parsed));
            undo_->endMacro();
        } else {
            AppendRecord();
            SetCell(r, c, *parsed);
        }
        return true;
    }
    // Without a pending row, any row past the last record is rejected.
    if (r >= table_->RecordCount()) return false;
    // An unchanged value pushes no command, so the undo stack and the window's clean state are not
    // disturbed.
    if (CellValue::Read(*table_, r, c) == *parsed) return true; // nothing changed
    if (undo_)
        undo_->push(new SetCellCommand(*this, r, c, *parsed));
    else
        SetCell(r, c, *parsed);
    return true;
}

void DataTableModel::ShowPendingRow() {
    // Adds nothing for a table without fields, and nothing if the row is already shown, so
    // repeated calls are harmless.
    if (!table_ || pending_ || table_->FieldCount() == 0) return;
    const int row = table_->RecordCount();
    beginInsertRows({}, row, row);
    pending_ = true;
    endInsertRows();
}

void DataTableModel::CancelPendingRow() {
    if (!table_ || !pending_) return;
    // The table has not grown, so RecordCount is still the index of the pending row.
    const int row = table_->RecordCount();
    beginRemoveRows({}, row, row);
    pending_ = false;
    endRemoveRows();
}

void DataTableModel::PostPendingRow() {
    if (!table_ || !pending_) return;
    if (undo_)
        undo_->push(new AppendRecordCommand(*this));
    else
        AppendRecord();
}

void DataTableModel::SetCell(int record, int field, const CellValue& value) {
    value.Write(*table_, record, field);
    const QModelIndex i = index(record, field);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void DataTableModel::AppendRecord() {
    const int row = table_->RecordCount();
    // The row count does not change here. For example, 5 records plus the pending row are 6 rows,
    // and after the append they are 6 records. Only the header ("*" becomes "6") and the row's
    // cells are refreshed.
    if (pending_) {
        // The pending row becomes the record: the row count stays the same.
        pending_ = false;
        table_->AppendRecord();
        emit headerDataChanged(Qt::Vertical, row, row);
        if (table_->FieldCount() > 0)
            emit dataChanged(index(row, 0), index(row, table_->FieldCount() - 1));
        emit PendingRowPosted(row);
        return;
    }
    beginInsertRows({}, row, row);
    table_->AppendRecord();
    endInsertRows();
}

void DataTableModel::InsertRecordAt(int record) {
    // The pending row is removed first so the inserted position refers only to records. It is not
    // shown again afterwards.
    if (pending_) CancelPendingRow();
    beginInsertRows({}, record, record);
    table_->InsertRecord(record);
    endInsertRows();
}

void DataTableModel::RemoveRecordAt(int record) {
    // As with insertion, the pending row is removed before the record, and it is not shown again.
    if (pending_) CancelPendingRow();
    beginRemoveRows({}, record, record);
    table_->RemoveRecord(record);
    endRemoveRows();
}

} // namespace quenda
