// SPDX-License-Identifier: GPL-3.0-or-later
//
// Import, export and the editing of records and fields: not built yet. The
// menus exist; their commands do nothing.
#include "app/data/data_exchange_actions.h"

#include "app/data/graph_form.h"

#include <QMenu>

namespace quenda {

void ImportarCommand(TGraphForm& form) { (void)form; }

void ExportarCommand(TGraphForm& form) { (void)form; }

void BuildRegistrosMenu(TGraphForm& form, QMenu& menu) {
    (void)form;
    menu.addAction(QStringLiteral("&Deletar"));
}

void BuildCamposMenu(TGraphForm& form, QMenu& menu) {
    (void)form;
    menu.addAction(QStringLiteral("&Acrescentar"));
    menu.addAction(QStringLiteral("&Deletar"));
    menu.addAction(QStringLiteral("&Renomear"));
    menu.addAction(QStringLiteral("Alterar &Tipo de coluna"));
}

} // namespace quenda
