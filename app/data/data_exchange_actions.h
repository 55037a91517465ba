// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table window's import, export, record and field commands.
//
// The window calls these for its menus "&Importar" and "&Exportar" (commands
// of their own) and to fill its menus "&Registros" and "&Campos". They reach
// the table, its undo stack and the prompter through the window:
//   form.Table1(), form.UndoStack(), form.Model(), form.Grid(),
//   form.prompter(), form.SaveTable(), form.OpenTable(...), form.SetModified()
#pragma once

class QMenu;

namespace quenda {

class TGraphForm;

void ImportarCommand(TGraphForm& form);
void ExportarCommand(TGraphForm& form);
void BuildRegistrosMenu(TGraphForm& form, QMenu& menu);
void BuildCamposMenu(TGraphForm& form, QMenu& menu);

} // namespace quenda
