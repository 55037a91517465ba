// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table window's commands for exchanging and editing the table:
// "&Importar", "&Exportar", "&Registros" and "&Campos".
//
// Each command is a plain function over the window's state (TableDocument)
// and a Prompter, so the whole dialog flow (questions, file choosers, every
// message) runs and is tested without a screen. A command does not change the
// table itself: it returns a CommandOutcome whose edit the window applies
// (through its undo stack in the desktop application, with ApplyOutcome here),
// then shows the outcome's closing messages. Dialogs with lists of their own
// (the field-deletion dialog `Field_Del`, the renaming dialog `Form_nomes`)
// are shown by the window; what the user chose there comes in as data, and
// `Form_nomes` keeps its state in RenameFieldsForm.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"
#include "data/progress.h"
#include "data/table_edits.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// The window's table: open or not, the file "save" writes (empty: no file),
// and whether it holds changes not yet saved.
struct TableDocument {
    bool open = false;
    DataTable table;
    std::string fileName;
    bool modified = false;
};

// The open table of a document, or nullptr: what the commands below take.
inline const DataTable* TableOf(const TableDocument& doc) {
    return doc.open ? &doc.table : nullptr;
}

struct CommandOutcome {
    std::unique_ptr<TableEdit> edit;      // the change, or none
    std::vector<std::string> messages;    // shown after the change
    bool closeTableAndDeleteFile = false; // deleting the only field
};

// Applies an outcome: the edit, the file-name rule of imports, the save that
// follows structural changes (only when the table has a file; an error shows
// "Erro ao salvar tabela: ..."), then the messages. The desktop data window
// takes the same steps in app/data/graph_form.cpp, with the edit pushed on
// its undo stack.
void ApplyOutcome(TableDocument& doc, CommandOutcome outcome, Prompter& prompter);

// Writes the table to its file. With no file name it asks for one (a save
// dialog for table files) first; returns false when cancelled or failed
// ("Erro ao salvar tabela: ..." shown). A save cancelled through `progress`
// shows nothing and leaves the file as it was.
bool SaveDocument(TableDocument& doc, Prompter& prompter, const std::string& startDir,
                  const ProgressFn& progress = {});

// "&Fechar": asks "Deseja salvar as alterações antes de fechar?" (Yes, No,
// Cancel); Yes saves (asking for a name when the table has none, so an
// imported table is never written over the file of the table opened before).
// Returns false when the user cancelled and the table stays open.
bool CloseDocument(TableDocument& doc, Prompter& prompter, const std::string& startDir);

// ---------------------------------------------------------------- exchange

// Filter lists of the two dialogs; the entry chosen picks the reader or
// writer: 0 Excel, 1 ODS, 2 CSV, 3 all files (nothing is done).
std::vector<FileFilter> ImportFilters();
std::vector<FileFilter> ExportFilters();

// "&Importar": reads into a new table, so a failure ("Erro ao importar: "
// + reason) or a cancel through `progress` (no message) leaves the current
// one untouched.
CommandOutcome ImportCommand(Prompter& prompter, const std::string& startDir,
                             const ProgressFn& progress = {});

// "&Exportar" of `table` (nullptr: no table open). Refuses to write over
// `ownFile`, the open table's own file. An export cancelled through
// `progress` shows nothing and leaves any file of that name as it was.
void ExportCommand(const DataTable* table, const std::string& ownFile, Prompter& prompter,
                   const std::string& startDir, const ProgressFn& progress = {});

// ---------------------------------------------------------------- records

// "&Registros" -> "&Deletar": the instructions for the selection mode.
void EnterRecordSelection(Prompter& prompter);
// "D&esativar": deletes the selected records (0-based positions) after
// confirmation; the closing message restores the normal mode.
CommandOutcome DeleteSelectedRecords(const DataTable* table, const std::vector<int>& selected,
                                     Prompter& prompter);

// ------------------------------------------------------------------ fields

// "&Acrescentar" (the window opens a table first when none is open).
CommandOutcome AddFieldsCommand(const DataTable* table, Prompter& prompter);

// Texts of the field-deletion dialog `Field_Del`.
inline constexpr const char* kFieldDelCaption = "Deleção de campos";
inline constexpr const char* kFieldDelLabel1 = "Escolha a variável a ser deletada e";
inline constexpr const char* kFieldDelLabel2 = "clique em Ok!";

// "&Campos" -> "&Deletar" after `Field_Del` closed: `chosen` is the selected
// field on "Ok", nullopt on "Cancelar" or with nothing selected.
CommandOutcome DeleteFieldCommand(const DataTable* table, std::optional<int> chosen,
                                  Prompter& prompter);

// "&Renomear": false (after its message) when no table is open.
bool CanRenameFields(const DataTable* table, Prompter& prompter);

// The state of the renaming dialog `Form_nomes` (caption "Nomes"). Activate
// with nullptr when there is no table object at all.
class RenameFieldsForm {
public:
    static constexpr const char* kCaption = "Nomes";
    static constexpr const char* kListLabel = "Selecione o nome da coluna do arquivo:";
    static constexpr const char* kNameLabel = "Novo nome:";

    // On activation: both lists refilled with the field names, the first
    // selected. With no table at all: "Tabela principal não encontrada.".
    void Activate(const DataTable* table, Prompter& prompter);

    const std::vector<std::string>& Names() const { return names_; } // `LB_nomes`
    const std::vector<bool>& Marked() const { return marked_; }      // `ListBox_sel`
    int Selected() const { return selected_; }                       // -1: none
    void Select(int index);

    // "Trocar" (or Enter in `Edit_nn`) with the text of the name box.
    void Trocar(const std::string& newName, Prompter& prompter);
    // "Efetivar": the renaming to apply (the dialog then closes).
    CommandOutcome Efetivar(const DataTable* table, Prompter& prompter);

private:
    std::vector<std::string> names_;
    std::vector<bool> marked_;
    int selected_ = -1;
};

// "Alterar &Tipo de coluna" for the grid's selected column (nullopt: none).
CommandOutcome ChangeColumnTypeCommand(const DataTable* table, std::optional<int> column,
                                       Prompter& prompter);

} // namespace quenda
