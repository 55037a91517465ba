// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data table window's document rules and its commands.
//
// The document rules say when a table is written to its file, when closing
// it asks to save, and how a table read from a file replaces the open one
// (WriteDocument, SaveDocument, CloseDocument, OpenDocument, ApplyOutcome).
// The desktop data window runs them on its own TableDocument, with a
// DocumentFrontEnd for what only it does (its undo stack, its view, a busy
// cursor), so the rules tested here are the ones the application runs.
//
// The commands for exchanging and editing the table ("&Importar",
// "&Exportar", "&Registros" and "&Campos") are plain functions over the
// table and a Prompter, so the whole dialog flow (questions, file choosers,
// every message) runs and is tested without a screen. A command does not
// change the table itself: it returns a CommandOutcome that ApplyOutcome
// applies, then shows the outcome's closing messages. Dialogs with lists of their own
// (the field-deletion dialog `Field_Del`, the renaming dialog `Form_nomes`)
// are shown by the window; what the user chose there comes in as data, and
// `Form_nomes` keeps its state in RenameFieldsForm.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"
#include "data/progress.h"
#include "data/table_edits.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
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

// A table read from a file, about to become the document's table. A table
// file becomes the document's file. An imported spreadsheet does not, so
// that a save asks for a name and never writes over the file it came from;
// it is unsaved.
struct OpenedTable {
    DataTable table;
    std::string source; // the file read
    bool imported = false;
    std::string message; // shown once the table is open ("ODS Importado!")
};

struct CommandOutcome {
    std::unique_ptr<TableEdit> edit;      // the change, or none
    std::optional<OpenedTable> opened;    // a table that replaces the open one
    std::vector<std::string> messages;    // shown after the change
    bool closeTableAndDeleteFile = false; // deleting the only field
};

// What a front end brings to the document rules below; every member may be
// left empty for the plain behaviour.
struct DocumentFrontEnd {
    // The folder where a save dialog starts (empty: the folder used last).
    std::string startDir;
    // Writes a table file; plain: SaveTableFile. The desktop shows that it
    // is busy meanwhile.
    std::function<void(const DataTable&, const std::string&)> write;
    // Applies an edit to the document's table; plain: TableEdit::Apply. The
    // desktop pushes it on its undo stack.
    std::function<void(std::unique_ptr<TableEdit>)> applyEdit;
    // Called as soon as the document's table was replaced or closed, before
    // any further question or message, so that a view of the table never
    // shows one that is gone.
    std::function<void()> tableReplaced;
};

// When closing a table asks "Deseja salvar as alterações antes de fechar?".
enum class CloseQuestion {
    // "&Fechar": the user asked to close this very table; the question is
    // always asked.
    Always,
    // A table closed on the way to something else ("&Abrir", an import, a
    // file dropped or picked from the recent list, an analysis that opens a
    // file, quitting): asked only when there are unsaved changes, the only
    // case in which anything would be lost.
    WhenModified,
};

// Writes the table to its file (the data window's `SaveTable`). Without a
// file or an open table it does nothing and returns false. An error shows
// "Erro ao salvar tabela: ..." and returns false; table and file stay as
// they were.
bool WriteDocument(TableDocument& doc, Prompter& prompter, const DocumentFrontEnd& frontEnd = {});

// "&Salvar" (Ctrl+S): writes the table to its file. A table without one (an
// import) asks for a name first, as "&Criar" does (".fdt" added when the
// name has none), and keeps that file afterwards. false when there is no
// table, or the dialog was cancelled, or the write failed.
bool SaveDocument(TableDocument& doc, Prompter& prompter, const DocumentFrontEnd& frontEnd = {});

// Closes the table, asking first as `when` says (Yes, No, Cancel); Yes saves
// as SaveDocument does. Cancel, or a save that is cancelled or fails, keeps
// the table open and returns false.
bool CloseDocument(TableDocument& doc, Prompter& prompter, CloseQuestion when,
                   const DocumentFrontEnd& frontEnd = {});

// The one way a table read from a file becomes the document's: the open
// table is closed first (CloseQuestion::WhenModified); false when the user
// kept it, and `opened` is dropped. Shows no message of its own: the caller
// shows `opened.message` once its view shows the new table.
bool OpenDocument(TableDocument& doc, OpenedTable opened, Prompter& prompter,
                  const DocumentFrontEnd& frontEnd = {});

// Applies an outcome: a table opened (OpenDocument), or the only field
// deleted (the table closed, its file removed), or the edit followed by the
// save of structural changes (only when the table has a file); then the
// messages. The data window runs every command's outcome through here, and
// every file it opens. false when the user kept the open table instead of
// an opened one (nothing changed, no message).
bool ApplyOutcome(TableDocument& doc, CommandOutcome outcome, Prompter& prompter,
                  const DocumentFrontEnd& frontEnd = {});

// ------------------------------------------------------ files by extension

// How a file handed over by the desktop (command line, drop, recent list) is
// read: a spreadsheet (.csv, .ods, .xlsx, .xls, any case) by the import
// reader of its extension; anything else as a table file, whatever its
// extension, as "&Abrir" reads it.
enum class DocumentFileKind { TableFile, Spreadsheet };
DocumentFileKind KindOfDocumentFile(const std::string& path);

// Whether a file offered by the desktop is worth taking: the table file's
// extensions (.fdt, .db, .dbf, .txt) and the spreadsheets above.
bool IsDocumentFileName(const std::string& path);

// A file that could not be read; what() is the whole message to show:
// "Erro ao carregar: ..." with its advice for a table file, "Erro ao
// importar: ..." for a spreadsheet.
class DocumentReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a file for OpenDocument by its kind. nullopt: an empty CSV, nothing
// to open (as "&Importar" does with it). A cancel through `progress` throws
// OperationCancelled, not DocumentReadError: it is no error to show.
std::optional<OpenedTable> ReadDocumentFile(const std::string& path,
                                            const ProgressFn& progress = {});

// ---------------------------------------------------------------- exchange

// Filter lists of the two dialogs; the entry chosen picks the reader or
// writer: 0 Excel, 1 ODS, 2 CSV, 3 all files (nothing is done).
std::vector<FileFilter> ImportFilters();
std::vector<FileFilter> ExportFilters();

// "&Importar": reads into a new table (the outcome's `opened`), so a failure
// ("Erro ao importar: " + reason) or a cancel through `progress` (no
// message) leaves the current one untouched.
CommandOutcome ImportCommand(Prompter& prompter, const std::string& startDir,
                             const ProgressFn& progress = {});

// Whether a file's extension belongs to one of the import readers (.csv,
// .ods, .xlsx, .xls, case ignored).
bool IsImportableFile(const std::string& path);
// Reads a file as "&Importar" does: with the reader of entry `filterIndex`
// of ImportFilters() where it works, otherwise (and for any other index)
// with the reader of the file's extension. nullopt for an empty CSV;
// `message` gets the importer's report ("CSV Importado: 12 registros.").
// Throws TableFileError (or the reader's error) when nothing can be read.
std::optional<DataTable> ReadImportFile(const std::string& path, int filterIndex,
                                        std::string& message, const ProgressFn& progress = {});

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
