// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/data_exchange_actions.h"

#include "app/data/data_grid.h"
#include "app/data/data_table_model.h"
#include "app/data/data_window.h"
#include "app/data/field_dialogs.h"
#include "app/dialog_kit.h"
#include "app/qt_prompter.h"

#include <QItemSelectionModel>
#include <QMenu>

namespace quenda {

using ui::Q;
using ui::S;

namespace {

// Empty: the file dialog opens in the folder used last, or at home.
std::string StartDir() {
    // Both ImportarCommand and ExportarCommand pass this as the starting folder of the file
    // dialog.
    return {};
}

} // namespace

// The bool that ApplyCommandOutcome returns is discarded here. Callers needing it, such as
// ImportarCommand, call the form directly.
void ApplyTableOutcome(TGraphForm& form, CommandOutcome outcome) {
    form.ApplyCommandOutcome(std::move(outcome));
}

void ImportarCommand(TGraphForm& form) {
    // The open cell editor is committed first, so a value still being typed is in the table before
    // the command reads or replaces it. Every command here starts this way.
    form.Grid().CommitEdit();
    CommandOutcome outcome;
    {
        // The inner block closes the progress window before ApplyCommandOutcome can show a
        // question or a message.
        ui::ProgressWindow progress(&form, "Importando o arquivo...");
        outcome = ImportCommand(form.prompter(), StartDir(), progress.Callback());
    }
    // A cancelled or failed import leaves the current table as it is.
    if (!outcome.opened) return;
    // The new table was read in full; only now is the current one replaced
    // (asking first when it holds unsaved changes). It has no file: saving
    // asks for a name, so the file of the table open before is never
    // overwritten with it.
    if (!form.ApplyCommandOutcome(std::move(outcome))) return;
    // Editable at once, like a table opened from its file.
    form.SetEditingMode(true);
}

void ExportarCommand(TGraphForm& form) {
    form.Grid().CommitEdit();
    // The progress window lives until the function returns, so it covers the whole export.
    ui::ProgressWindow progress(&form, "Exportando a tabela...");
    ExportCommand(form.Table1(), S(form.FCurrentFileName()), form.prompter(), StartDir(),
                  progress.Callback());
}

void BuildRegistrosMenu(TGraphForm& form, QMenu& menu) {
    // Deleting takes two steps, with only one of these two actions visible at a time. Deletar
    // switches the grid to selecting whole rows and shows Desativar. Desativar deletes the
    // selected rows and puts back single-cell selection.
    QAction* deletar = menu.addAction(QStringLiteral("&Deletar"));
    QAction* desativar = menu.addAction(QStringLiteral("D&esativar"));
    deletar->setObjectName(QStringLiteral("RegistrosDeletar"));
    desativar->setObjectName(QStringLiteral("RegistrosDesativar"));
    desativar->setVisible(false);
    QObject::connect(deletar, &QAction::triggered, &form, [&form, deletar, desativar] {
        // Both steps do nothing while the form is not active.
        if (!form.Active()) return;
        form.Grid().CommitEdit();
        EnterRecordSelection(form.prompter());
        deletar->setVisible(false);
        desativar->setVisible(true);
        form.Grid().setSelectionBehavior(QAbstractItemView::SelectRows);
        form.Grid().setSelectionMode(QAbstractItemView::ExtendedSelection);
    });
    QObject::connect(desativar, &QAction::triggered, &form, [&form, deletar, desativar] {
        if (!form.Active()) return;
        DataGrid& grid = form.Grid();
        grid.CommitEdit();
        std::vector<int> rows;
        // selectedRows gives the rows that are fully selected, in selection order, not sorted.
        // With SelectRows, clicking any cell selects its whole row.
        for (const QModelIndex& i : grid.selectionModel()->selectedRows())
            rows.push_back(i.row());
        CommandOutcome outcome = DeleteSelectedRecords(form.Table1(), rows, form.prompter());
        // The selection is cleared before the outcome is applied. The grid then always ends in
        // editing mode, whatever mode it was in before.
        grid.clearSelection();
        ApplyTableOutcome(form, std::move(outcome));
        deletar->setVisible(true);
        desativar->setVisible(false);
        grid.setSelectionBehavior(QAbstractItemView::SelectItems);
        grid.setSelectionMode(QAbstractItemView::SingleSelection);
        form.SetEditingMode(true);
    });
}

void BuildCamposMenu(TGraphForm& form, QMenu& menu) {
    QAction* acrescentar = menu.addAction(QStringLiteral("&Acrescentar"));
    QAction* deletar = menu.addAction(QStringLiteral("&Deletar"));
    QAction* renomear = menu.addAction(QStringLiteral("&Renomear"));
    QAction* tipo = menu.addAction(QStringLiteral("Alterar &Tipo de coluna"));
    acrescentar->setObjectName(QStringLiteral("CamposAcrescentar"));
    deletar->setObjectName(QStringLiteral("CamposDeletar"));
    renomear->setObjectName(QStringLiteral("CamposRenomear"));
    tipo->setObjectName(QStringLiteral("CamposTipo"));

    QObject::connect(acrescentar, &QAction::triggered, &form, [&form] {
        // Acrescentar and Deletar first try to load the table. If it is still not active, for
        // example because loading failed, they stop.
        if (!form.Active()) form.LoadTable();
        if (!form.Active()) return;
        form.Grid().CommitEdit();
        ApplyTableOutcome(form, AddFieldsCommand(form.Table1(), form.prompter()));
    });
    QObject::connect(deletar, &QAction::triggered, &form, [&form] {
        if (!form.Active()) form.LoadTable();
        if (!form.Active()) return;
        form.Grid().CommitEdit();
        TField_Del dialog(*form.Table1(), &form);
        // The result of exec() is not checked: Chosen() is passed on however the dialog was
        // closed.
        dialog.exec();
        ApplyTableOutcome(form,
                          DeleteFieldCommand(form.Table1(), dialog.Chosen(), form.prompter()));
    });
    QObject::connect(renomear, &QAction::triggered, &form, [&form] {
        // Renaming is checked up front by CanRenameFields. TForm_nomes works on the form itself,
        // so no outcome is applied here.
        if (!CanRenameFields(form.Table1(), form.prompter())) return;
        form.Grid().CommitEdit();
        TForm_nomes dialog(form);
        dialog.exec();
    });
    QObject::connect(tipo, &QAction::triggered, &form, [&form] {
        form.Grid().CommitEdit();
        const QModelIndex current = form.Grid().currentIndex();
        std::optional<int> column;
        // With no current cell, the column stays empty and the choice is left to
        // ChangeColumnTypeCommand.
        if (current.isValid()) column = current.column();
        ApplyTableOutcome(form, ChangeColumnTypeCommand(form.Table1(), column, form.prompter()));
    });
}

} // namespace quenda
