// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two dialogs of the "&Campos" menu.
//
// TField_Del ("Deleção de campos"): the list `LB_Var` of field names; "Ok"
// closes with the selected field, "Cancelar" clears the selection. It has no
// close box.
// TForm_nomes ("Nomes"): renaming fields. `LB_nomes` lists the names as they
// are being edited, the hidden `ListBox_sel` marks the renamed ones, `Edit_nn`
// takes a new name; "Trocar" (or Enter) replaces the selected name, "Efetivar"
// applies the renaming to the table, "Abandonar" drops it. The rules live in
// RenameFieldsForm; this class only shows them.
#pragma once

#include "data/edit_commands.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;

namespace quenda {

class TGraphForm;

class TField_Del : public QDialog {
    Q_OBJECT
public:
    TField_Del(const DataTable& table, QWidget* parent = nullptr);
    // The field chosen with "Ok", or nullopt.
    std::optional<int> Chosen() const;
    QListWidget* LB_Var() const { return list_; }

private:
    QListWidget* list_;
};

class TForm_nomes : public QDialog {
    Q_OBJECT
public:
    explicit TForm_nomes(TGraphForm& form);

    QListWidget* LB_nomes() const { return names_; }
    QListWidget* ListBox_sel() const { return marks_; }
    QLineEdit* Edit_nn() const { return edit_; }

    void Trocar();
    void Efetivar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();

    TGraphForm& form_;
    RenameFieldsForm state_;
    QListWidget* names_;
    QListWidget* marks_;
    QLineEdit* edit_;
};

} // namespace quenda
