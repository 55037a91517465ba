// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table window's import, export, record and field commands.
//
// The window calls these for its menus "&Importar" and "&Exportar" (commands
// of their own) and to fill its menus "&Registros" and "&Campos". The dialog
// flows and the rules are the Qt-free commands of data/edit_commands.h; this
// layer connects them to the window: the table, its undo stack (every change
// is an undoable command with a readable text), the grid and the prompter.
#pragma once

#include "data/edit_commands.h"

class QMenu;

namespace quenda {

class TGraphForm;

void ImportarCommand(TGraphForm& form);
void ExportarCommand(TGraphForm& form);
void BuildRegistrosMenu(TGraphForm& form, QMenu& menu);
void BuildCamposMenu(TGraphForm& form, QMenu& menu);

// Applies a command's outcome to the window (TGraphForm::ApplyCommandOutcome):
// the edit through the undo stack, the save that follows structural changes
// when the table has a file, then the closing messages.
void ApplyTableOutcome(TGraphForm& form, CommandOutcome outcome);

} // namespace quenda
