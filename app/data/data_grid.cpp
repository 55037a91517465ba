// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/data_grid.h"

#include "app/data/data_table_model.h"
#include "core/prompter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace quenda {

// The view is the delegate's Qt parent, so the delegate is deleted with the view.
DataGridDelegate::DataGridDelegate(QTableView& view, Prompter& prompter)
    : QStyledItemDelegate(&view), view_(view), prompter_(prompter) {}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Every cell in the current cell's column is painted with SelectedColumnColor and black text.
    // DataGrid::currentChanged repaints the viewport when the column changes, so this band follows
    // the cursor.
    if (index.column() == view_.currentIndex().column()) {
        option->backgroundBrush = DataGrid::SelectedColumnColor();
        option->palette.setColor(QPalette::Text, Qt::black);
    }
}

QWidget* DataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // The open editor marks the current cell.
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 2px solid palette(highlight); padding: 0 2px; }"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto* model = qobject_cast<const DataTableModel*>(index.model());
    // For text fields, a positive length limits how many characters can be typed. A length of 0
    // leaves QLineEdit's own limit in place.
    if (model && model->Table() && model->Table()->Field(index.column()).IsText()) {
        const int length = model->Table()->Field(index.column()).length;
        if (length > 0) edit->setMaxLength(length);
    }
    (void)option;
    // The delegate filters its own editors' keys. The const_cast is needed because createEditor is
    // const.
    edit->installEventFilter(const_cast<DataGridDelegate*>(this));
    // editor_ keeps the last editor created. CommitEdit, CancelEdit and CurrentEditor reach it
    // only while the view is in EditingState, since it may point to an editor that is already
    // closed.
    editor_ = edit;
    return edit;
}

void DataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    // The modified flag is reset after the value is loaded. isModified then means the user has
    // typed, which HasUncommittedEdit and the undo rule below depend on.
    edit->setModified(false);
    // All the text is selected, so the first key typed replaces the old value.
    edit->selectAll();
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    auto* m = qobject_cast<DataTableModel*>(model);
    if (!m || !m->Table()) return;
    const QString text = edit->text();
    // ParseInput checks the text for this column before anything is written. On failure, setData
    // is never reached.
    if (!m->ParseInput(index.column(), text)) {
        // The typed text is dropped; the cell keeps its value.
        const std::string message =
            "\"" + text.toStdString() + "\" não é um valor numérico válido.";
        Prompter& prompter = prompter_;
        // The message waits for the event loop, after the editor has closed, instead of opening
        // from inside the commit. The timer is dropped if the view is destroyed first.
        QTimer::singleShot(0, &view_, [&prompter, message] { prompter.Message(message); });
        return;
    }
    m->setData(index, text, Qt::EditRole);
}

bool DataGridDelegate::eventFilter(QObject* object, QEvent* event) {
    // Enter posts the cell and then follows the grid's Enter-key rule.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* editor = qobject_cast<QWidget*>(object);
        // Only Enter with no Ctrl, Alt or Shift is taken. Enter with a modifier falls through to
        // the default handling.
        if (editor && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            // Commit first, then close with NoHint so the view does not move by itself. onEnter_
            // (DataGrid::EnterKey) then chooses the next cell.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (onEnter_) onEnter_();
            return true;
        }
        // Ctrl+Delete deletes the record, as it does in the grid itself; the
        // line editor would otherwise take it to erase a word.
        if (editor && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier) &&
            onDeleteRecord_) {
            // RevertModelCache throws away the typed text before the record is deleted.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            onDeleteRecord_();
            return true;
        }
    }
    // Undo and redo belong to the table while the cell editor has no typing
    // of its own to undo.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QLineEdit*>(object);
        // While the editor has no typing of its own, the shortcut is ignored and not claimed, so
        // the table's undo and redo receive it. Ctrl+Shift+Z is matched explicitly next to
        // QKeySequence::Redo. Once the user has typed, the line edit keeps its own undo.
        if (edit && !edit->isModified() &&
            (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
             key->keyCombination() ==
                 QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z))) {
            event->ignore();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

DataGrid::DataGrid(DataTableModel& model, Prompter& prompter, QWidget* parent)
    : QTableView(parent), model_(model), prompter_(prompter) {
    setObjectName(QStringLiteral("DBGrid1"));
    // The model is held by reference and is not owned by the grid.
    setModel(&model);
    delegate_ = new DataGridDelegate(*this, prompter);
    delegate_->SetEnterHandler([this] { EnterKey(); });
    // Ctrl+Delete inside an open editor deletes only in editing mode, the same rule keyPressEvent
    // applies.
    delegate_->SetDeleteRecordHandler([this] {
        if (editing_) DeleteCurrentRecord();
    });
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid starts read-only until SetEditingMode(true).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setTabKeyNavigation(true);
    // Fixed row heights keep a table of a million records as fast as a small
    // one: the view never measures rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is 8 pixels taller than the font. For example, a 16-pixel font gives 24-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);

    // A model reset invalidates the row numbers and the end state, so all of them are cleared.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { ResetState(); });
    // insertedRow_ remembers the row of a record just posted. Enter on that row's last column then
    // counts as the end of the table.
    connect(&model, &DataTableModel::PendingRowPosted, this,
            [this](int row) { insertedRow_ = row; });
}

void DataGrid::SetEditingMode(bool editing) {
    editing_ = editing;
    // The model's editable flag and the view's edit triggers are always switched together.
    model_.SetEditable(editing);
    setEditTriggers(editing ? QAbstractItemView::AllEditTriggers
                            : QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(true);
    horizontalHeader()->setVisible(true);
    setShowGrid(true);
    // An empty table in editing mode shows a pending row, so there is a cell to type into.
    if (editing && model_.Table() && model_.Table()->RecordCount() == 0) model_.ShowPendingRow();
    if (editing && !currentIndex().isValid() && model_.rowCount() > 0 && model_.columnCount() > 0)
        setCurrentIndex(model_.index(0, 0));
    if (editing) OpenEditorSoon();
}

void DataGrid::ResetState() {
    atEnd_ = false;
    pendingInsert_ = false;
    insertedRow_ = -1;
}

QWidget* DataGrid::CurrentEditor() const {
    return state() == EditingState ? delegate_->CurrentEditor() : nullptr;
}

bool DataGrid::HasUncommittedEdit() const {
    auto* edit = qobject_cast<QLineEdit*>(delegate_->CurrentEditor());
    // True only when an editor is open and its text has changed since setEditorData loaded it.
    return edit && state() == EditingState && edit->isModified();
}

bool DataGrid::HasUnpostedInsert() const {
    // A pending row can be shown without being an insert. The pending row of an empty table has
    // pendingInsert_ false until Enter reaches the end.
    return model_.HasPendingRow() && pendingInsert_;
}

void DataGrid::CommitEdit() {
    QWidget* editor = delegate_->CurrentEditor();
    if (!editor || state() != EditingState) return;
    // commitData is QAbstractItemView's slot, which makes the delegate run setModelData. The
    // editor is then closed without moving the cursor.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::CancelEdit() {
    QWidget* editor = delegate_->CurrentEditor();
    if (!editor || state() != EditingState) return;
    // The editor is closed and its typed text is discarded.
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::OpenEditorSoon() {
    if (!editing_) return;
    // Opening waits for the next pass of the event loop, so every condition is checked again at
    // that point: editing may be off, there may be no current cell, an editor may already be open,
    // or the grid may be hidden.
    QTimer::singleShot(0, this, [this] {
        const QModelIndex i = currentIndex();
        if (editing_ && i.isValid() && state() != EditingState && isVisible()) edit(i);
    });
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Moving between columns in the same row keeps the end and insert state.
    if (current.row() != previous.row()) {
        // Moving to another record clears the end state and cancels a new
        // record that was never typed into.
        atEnd_ = false;
        // insertedRow_ holds only while the cursor stays on that row.
        if (current.row() != insertedRow_) insertedRow_ = -1;
        const int pending = model_.PendingRow();
        const bool emptyTable = model_.Table() && model_.Table()->RecordCount() == 0;
        // Leaving the pending row of a table that has records cancels the row, but only on a later
        // pass of the event loop. If the cursor is back on the row by then, it is kept. The
        // pending row of an empty table is never cancelled here.
        if (pending >= 0 && current.row() != pending && !emptyTable) {
            pendingInsert_ = false;
            QTimer::singleShot(0, this, [this] {
                const int p = model_.PendingRow();
                if (p >= 0 && currentIndex().row() != p) model_.CancelPendingRow();
            });
        }
    }
    // Repaints so that the column band from initStyleOption moves to the new column.
    if (current.column() != previous.column()) viewport()->update();
    if (current.isValid()) OpenEditorSoon();
}

void DataGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    OpenEditorSoon();
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    OpenEditorSoon();
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // Enter with no editor open goes to EnterKey. With an editor open, the delegate's filter
    // handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        EnterKey();
        event->accept();
        return;
    }
    if (editing_ && event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        DeleteCurrentRecord();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::DeleteCurrentRecord() {
    const QModelIndex i = currentIndex();
    // Deleting needs a current cell on a stored record, not the pending row, a deleter_, and a Yes
    // answer. The editor is reopened whatever the outcome.
    if (i.isValid() && model_.Table() && i.row() < model_.Table()->RecordCount() && deleter_ &&
        prompter_.AskYesNo("Excluir o registro?") == Answer::Yes)
        deleter_(i.row());
    OpenEditorSoon();
}

void DataGrid::EnterKey() {
    // With no table or no columns, Enter does nothing.
    if (!model_.Table() || model_.columnCount() == 0) return;
    QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        // With no current cell, Enter only moves to the first cell.
        if (model_.rowCount() > 0) setCurrentIndex(model_.index(0, 0));
        return;
    }
    const int lastColumn = model_.columnCount() - 1;
    // Enter moves right along the record. For example, with 3 columns, column 1 goes to column 2;
    // only the last column moves to another record.
    if (cur.column() < lastColumn) {
        setCurrentIndex(model_.index(cur.row(), cur.column() + 1));
        return;
    }
    const int row = cur.row();
    const int records = model_.Table()->RecordCount();
    // Post the record being inserted. A record just appended at the end
    // leaves the table at its end, so the next Enter on its last column
    // appends another one: rows can be typed one after the other.
    if (row == model_.PendingRow()) {
        if (pendingInsert_) model_.PostPendingRow(); // an empty record is a record once posted
        atEnd_ = true; // an empty table, or a record appended at the end
    } else if (row == insertedRow_) {
        atEnd_ = true;
    }
    // A read-only grid goes back to column 0 of the same row.
    if (atEnd_ && !editing_) {
        // A grid that is not editing appends nothing.
        setCurrentIndex(model_.index(row, 0));
        return;
    }
    // The end state is used up here: a pending row is shown if there is none, marked as an insert,
    // and the cursor moves to its first column. For example, on the last of 5 records (row 4), the
    // first Enter on the last column only goes back to row 4, column 0. Reaching the last column
    // again and pressing Enter appends the row.
    if (atEnd_) {
        atEnd_ = false;
        if (!model_.HasPendingRow()) model_.ShowPendingRow();
        pendingInsert_ = true;
        insertedRow_ = -1;
        setCurrentIndex(model_.index(model_.PendingRow(), 0));
        return;
    }
    // In any other row, the cursor moves to the first column of the next record.
    if (row + 1 < records) {
        setCurrentIndex(model_.index(row + 1, 0));
        return;
    }
    // The last record: "next" finds nothing and sets the end state.
    atEnd_ = true;
    setCurrentIndex(model_.index(row, 0));
}

} // namespace quenda
