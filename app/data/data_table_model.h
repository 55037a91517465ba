// SPDX-License-Identifier: GPL-3.0-or-later
//
// DataTableModel: the grid's view of the current data table.
//
// A thin QAbstractTableModel over the window's DataTable: it holds a pointer,
// never a copy, so a table of a million records shows at once and scrolls
// smoothly (the view asks only for the visible cells).
//
// Display: every cell right-aligned; numeric cells as "#,##0.00" in the
// user's locale (two decimals, thousands grouped); the full value when
// editing; centred titles. Edits made in the grid are not applied here
// directly: setData pushes an undo command on the window's QUndoStack, which
// then calls the mutators below. The mutators are the only way the table
// changes while it is shown, and they tell the view exactly what changed.
//
// The pending row: a database grid lets the user type into a new, not yet
// posted record at the end (always when the table is empty). The model shows
// it as one extra row; typing into it appends the record for real, leaving it
// cancels it.
#pragma once

#include "data/data_table.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <optional>
#include <string>
#include <variant>

class QUndoStack;

namespace quenda {

// One cell's content: empty, a number or a text.
struct CellValue {
    std::variant<std::monostate, double, std::string> value;

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    bool operator==(const CellValue&) const = default;

    static CellValue Read(const DataTable& t, int record, int field);
    void Write(DataTable& t, int record, int field) const;
};

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataTableModel(QObject* parent = nullptr);

    // The table shown (nullptr: no table open). The model does not own it.
    void SetTable(DataTable* table);
    DataTable* Table() const { return table_; }
    void SetUndoStack(QUndoStack* stack) { undo_ = stack; }
    QUndoStack* UndoStack() const { return undo_; }
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }
    void SetLocale(const QLocale& locale) { locale_ = locale; }
    const QLocale& Locale() const { return locale_; }

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Reads the text typed into a cell of `field`: empty text is an empty
    // cell; numbers in the user's locale or with "." as decimal point.
    // nullopt when a numeric field gets a text that is not a number.
    std::optional<CellValue> ParseInput(int field, const QString& text) const;

    // ---- the pending (unposted) row at the end
    bool HasPendingRow() const { return pending_; }
    int PendingRow() const { return pending_ && table_ ? table_->RecordCount() : -1; }
    void ShowPendingRow();
    void CancelPendingRow();
    // Posts the pending row as an empty record (through the undo stack).
    void PostPendingRow();

    // ---- mutators used by the undo commands
    void SetCell(int record, int field, const CellValue& value);
    // Appends an empty record (taking the place of the pending row if any).
    void AppendRecord();
    void InsertRecordAt(int record);
    void RemoveRecordAt(int record);
    // Any other change: `change` runs between a model reset's begin and end.
    template <class F> void ChangeStructure(F&& change) {
        beginResetModel();
        pending_ = false;
        change();
        endResetModel();
    }

signals:
    // The pending row became the record `row`.
    void PendingRowPosted(int row);

private:
    DataTable* table_ = nullptr;
    QUndoStack* undo_ = nullptr;
    bool editable_ = false;
    bool pending_ = false;
    QLocale locale_ = QLocale::system();
};

} // namespace quenda
