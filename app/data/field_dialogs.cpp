// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/field_dialogs.h"

#include "app/data/data_exchange_actions.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/qt_prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace quenda {

using ui::Q;
using ui::S;

// Row c of LB_Var is field c, because the list is filled in field order. Chosen() depends on this
// to return a row as a field index. The table is read only here, so later changes to it do not
// reach the list.
TField_Del::TField_Del(const DataTable& table, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Field_Del"));
    setWindowTitle(Q(kFieldDelCaption));
    // No close box: the dialog ends with one of its buttons.
    ui::RemoveCloseBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(kFieldDelLabel1), this));
    layout->addWidget(new QLabel(Q(kFieldDelLabel2), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LB_Var"));
    // A table with no fields gives an empty list, and Chosen() then returns nullopt even after
    // "Ok".
    for (int c = 0; c < table.FieldCount(); ++c)
        list_->addItem(Q(table.Field(c).name));
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Bt_Ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancelar"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel clears both the selection and the current row before rejecting. Chosen() already
    // ignores a rejected dialog, so this also leaves LB_Var showing nothing selected to anyone who
    // reads it afterwards.
    connect(cancel, &QPushButton::clicked, this, [this] {
        list_->clearSelection();
        list_->setCurrentRow(-1);
        reject();
    });
}

// Returns nullopt when the dialog was not accepted, or when "Ok" was pressed with nothing
// selected. Otherwise it returns the row of the first selected item, which is the field index:
// picking the third name gives 2.
std::optional<int> TField_Del::Chosen() const {
    if (result() != QDialog::Accepted) return std::nullopt;
    const auto selected = list_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return list_->row(selected.first());
}

// The data window is the parent, so the dialog stays above it. The lists are filled in showEvent,
// not here, so they reflect whatever table is open when the dialog appears.
TForm_nomes::TForm_nomes(TGraphForm& form) : QDialog(&form), form_(form) {
    setObjectName(QStringLiteral("Form_nomes"));
    setWindowTitle(QString::fromUtf8(RenameFieldsForm::kCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(RenameFieldsForm::kListLabel), this));
    names_ = new QListWidget(this);
    names_->setObjectName(QStringLiteral("LB_nomes"));
    layout->addWidget(names_, 1);
    marks_ = new QListWidget(this);
    marks_->setObjectName(QStringLiteral("ListBox_sel"));
    // ListBox_sel mirrors LB_nomes row for row, with a row selected when RenameFieldsForm marks
    // that name. It is hidden and only carries that state for reading.
    marks_->setSelectionMode(QAbstractItemView::MultiSelection);
    marks_->setVisible(false);
    layout->addWidget(new QLabel(QString::fromUtf8(RenameFieldsForm::kNameLabel), this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit_nn"));
    layout->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    auto* trocar = new QPushButton(QStringLiteral("Trocar"), this);
    trocar->setObjectName(QStringLiteral("Bt_Trocar"));
    auto* efetivar = new QPushButton(QStringLiteral("Efetivar"), this);
    efetivar->setObjectName(QStringLiteral("Bt_Efetivar"));
    auto* abandonar = new QPushButton(QStringLiteral("Abandonar"), this);
    abandonar->setObjectName(QStringLiteral("Bt_Abandonar"));
    // With auto-default off on every button, Enter in Edit_nn does not also press a button. It
    // reaches Trocar only through returnPressed.
    for (auto* b : {trocar, efetivar, abandonar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(trocar, &QPushButton::clicked, this, &TForm_nomes::Trocar);
    connect(edit_, &QLineEdit::returnPressed, this, &TForm_nomes::Trocar);
    connect(efetivar, &QPushButton::clicked, this, &TForm_nomes::Efetivar);
    connect(abandonar, &QPushButton::clicked, this, &QDialog::reject);
    // state_ follows the list's current row. Refresh blocks this signal while it rebuilds, so
    // clearing the list does not push row -1 into state_.
    connect(names_, &QListWidget::currentRowChanged, this, [this](int row) { state_.Select(row); });
}

// Each showing reactivates state_ from the table open at that moment (possibly none) with the
// window's prompter, then fills both lists from it.
void TForm_nomes::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    state_.Activate(form_.Table1(), form_.prompter());
    Refresh();
    edit_->setFocus();
}

void TForm_nomes::Refresh() {
    // Blocks LB_nomes signals so that clear() and addItem do not send currentRowChanged into
    // state_.Select before the selection is restored at the end.
    const QSignalBlocker block(names_);
    names_->clear();
    marks_->clear();
    const auto& names = state_.Names();
    for (size_t i = 0; i < names.size(); ++i) {
        names_->addItem(Q(names[i]));
        marks_->addItem(Q(names[i]));
        // Marked() is indexed by the same i as Names(), so each hidden row carries the mark of the
        // name in the same row.
        marks_->item(static_cast<int>(i))->setSelected(state_.Marked()[i]);
    }
    names_->setCurrentRow(state_.Selected());
}

void TForm_nomes::Trocar() {
    // Syncs the selection from the list just before renaming. Refresh then rebuilds both lists
    // from the updated names and marks, and the edit box is emptied for the next name.
    state_.Select(names_->currentRow());
    state_.Trocar(S(edit_->text()), form_.prompter());
    Refresh();
    edit_->clear();
    edit_->setFocus();
}

void TForm_nomes::Efetivar() {
    const DataTable* table = form_.Table1();
    // stops is taken from the marks before Efetivar runs, so it reflects the state in which the
    // button was pressed: no table, or no name marked as renamed.
    const bool stops = !table || std::find(state_.Marked().begin(), state_.Marked().end(), true) ==
                                     state_.Marked().end();
    CommandOutcome outcome = state_.Efetivar(table, form_.prompter());
    if (stops) return; // the dialog stays open after those two messages
    // Otherwise the outcome goes to the data window and the dialog closes as accepted.
    ApplyTableOutcome(form_, std::move(outcome));
    accept();
}

} // namespace quenda
