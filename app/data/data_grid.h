// SPDX-License-Identifier: GPL-3.0-or-later
//
// DataGrid: the table view of the data table window (`DBGrid1`).
//
// Beyond a plain QTableView it follows the data-entry habits of the window:
//   - the column of the selected field is painted RGB(208, 208, 240) with
//     black text;
//   - in editing mode, entering a cell opens its editor at once, so typing
//     replaces the value;
//   - the Enter key moves to the next cell: the next column of the same
//     record, or from the last column to the first column of the next record;
//     past the last record (the "end" state) it appends a new record;
//   - Ctrl+Delete deletes the current record after a confirmation.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace quenda {

class DataTableModel;
class Prompter;

class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DataGridDelegate(QTableView& view, Prompter& prompter);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    QWidget* CurrentEditor() const { return editor_; }
    // Called after Enter in a cell editor has posted the cell.
    void SetEnterHandler(std::function<void()> handler) { onEnter_ = std::move(handler); }
    // Called for Ctrl+Delete in a cell editor (the record deletion).
    void SetDeleteRecordHandler(std::function<void()> handler) {
        onDeleteRecord_ = std::move(handler);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QTableView& view_;
    Prompter& prompter_;
    mutable QPointer<QWidget> editor_;
    std::function<void()> onEnter_;
    std::function<void()> onDeleteRecord_;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    static QColor SelectedColumnColor() { return QColor(208, 208, 240); }

    DataGrid(DataTableModel& model, Prompter& prompter, QWidget* parent = nullptr);

    void SetEditingMode(bool editing);
    bool EditingMode() const { return editing_; }

    // The Enter-key rule.
    void EnterKey();
    // Ctrl+Delete: asks, then deletes the current record through `deleter`.
    void SetRecordDeleter(std::function<void(int)> deleter) { deleter_ = std::move(deleter); }
    void DeleteCurrentRecord();

    // Closes an open cell editor, keeping (commit) or dropping its text.
    void CommitEdit();
    void CancelEdit();
    // The open cell editor (a QLineEdit), or nullptr.
    QWidget* CurrentEditor() const;
    // True while a cell editor holds text that differs from the cell.
    bool HasUncommittedEdit() const;
    // True while the row after the last record is a new record being
    // entered (appended by the Enter key and not yet posted).
    bool HasUnpostedInsert() const;
    // Forgets the Enter-key state (a new table was shown).
    void ResetState();

    DataTableModel& Model() const { return model_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OpenEditorSoon();

    DataTableModel& model_;
    Prompter& prompter_;
    DataGridDelegate* delegate_;
    std::function<void(int)> deleter_;
    bool editing_ = false;
    bool atEnd_ = false;         // the table's end flag: a "next" found no record
    bool pendingInsert_ = false; // the pending row was appended (insert state)
    int insertedRow_ = -1;       // record posted from the pending row in this visit
};

} // namespace quenda
