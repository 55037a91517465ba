// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/edit_commands.h"

#include "core/text.h"
#include "data/csv.h"
#include "data/ods.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "data/xlsx.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

namespace quenda {

namespace {

void ShowError(Prompter& p, const std::string& text) {
    p.Message(text, MessageKind::Error);
}

// An empty path never matches, so a table with no file name never blocks an export. When
// equivalent reports no match or fails (for example, the target does not exist yet), the weakly
// canonical forms are compared, so "./a.fdt" and "a.fdt" still match.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Field names after applying `renames` must be non-empty and distinct: checked
// before anything changes. Returns the table's own message when not.
std::optional<std::string> CheckNames(std::vector<std::string> names) {
    // Names are compared exactly, so "Idade" and "idade" are distinct. The first empty or repeated
    // name decides the message.
    std::set<std::string> seen;
    for (const auto& n : names) {
        if (n.empty()) return std::string("Nome de campo vazio.");
        if (!seen.insert(n).second) return "Nome de campo duplicado: " + n;
    }
    return std::nullopt;
}

// The current field names, in field order.
std::vector<std::string> FieldNames(const DataTable& t) {
    std::vector<std::string> names;
    for (int c = 0; c < t.FieldCount(); ++c)
        names.push_back(t.Field(c).name);
    return names;
}

} // namespace

// ------------------------------------------------------------ the document

namespace {

const char* const kCloseQuestion = "Deseja salvar as alterações antes de fechar?";

// A writer set by the front end replaces the default table file writer.
void WriteTable(const DocumentFrontEnd& frontEnd, const DataTable& table, const std::string& path) {
    if (frontEnd.write)
        frontEnd.write(table, path);
    else
        SaveTableFile(table, path);
}

void TableReplaced(const DocumentFrontEnd& frontEnd) {
    if (frontEnd.tableReplaced) frontEnd.tableReplaced();
}

// Writes the table to `path`; the error message on failure.
bool WriteTo(TableDocument& doc, const std::string& path, Prompter& prompter,
             const DocumentFrontEnd& frontEnd) {
    // Only a successful write records the path and clears the modified flag. After a failure or a
    // cancel, the document keeps its old file name and still counts as unsaved.
    try {
        WriteTable(frontEnd, doc.table, path);
    } catch (const OperationCancelled&) {
        return false; // the user's own choice: the file is as it was
    } catch (const std::exception& e) {
        ShowError(prompter, std::string("Erro ao salvar tabela: ") + e.what());
        return false;
    }
    doc.fileName = path;
    doc.modified = false;
    return true;
}

// The question before a table is closed; true when it may be closed now
// (answered No, or Yes and saved, or nothing to ask).
bool MayClose(TableDocument& doc, Prompter& prompter, CloseQuestion when,
              const DocumentFrontEnd& frontEnd) {
    // A closed document has nothing to ask about. Under the always rule, an unmodified table is
    // asked about too.
    if (!doc.open) return true;
    if (when == CloseQuestion::WhenModified && !doc.modified) return true;
    switch (prompter.AskYesNoCancel(kCloseQuestion)) {
    case Answer::Yes:
        // A save that is cancelled or fails keeps the table open: nothing
        // is lost.
        return SaveDocument(doc, prompter, frontEnd);
    case Answer::No:
        return true;
    default:
        return false;
    }
}

} // namespace

bool WriteDocument(TableDocument& doc, Prompter& prompter, const DocumentFrontEnd& frontEnd) {
    // Unlike SaveDocument, this never asks for a name: a document with no file name is not written
    // and gives false.
    if (!doc.open || doc.fileName.empty()) return false;
    return WriteTo(doc, doc.fileName, prompter, frontEnd);
}

bool SaveDocument(TableDocument& doc, Prompter& prompter, const DocumentFrontEnd& frontEnd) {
    // A document that has a file name is written there. Otherwise the user picks a name, with
    // overwrite confirmation; cancelling gives false.
    if (!doc.open) return false;
    if (!doc.fileName.empty()) return WriteTo(doc, doc.fileName, prompter, frontEnd);
    FileRequest req;
    req.title = "Salvar tabela";
    req.filters = ParseFileFilters(kQuendaTableFilter);
    req.defaultExtension = "fdt";
    req.startDirectory = frontEnd.startDir;
    req.confirmOverwrite = true;
    auto choice = prompter.AskSaveFile(req);
    if (!choice) return false;
    std::string path = choice->path;
    // The table file is always written, whatever the name. A name of the
    // imported spreadsheet (dados.csv) would have its data replaced by a
    // table file, so such a name gets the table file's own extension added.
    if (std::filesystem::path(path).extension().empty() || IsImportableFile(path)) path += ".fdt";
    // For example, "dados" becomes "dados.fdt", "dados.csv" becomes "dados.csv.fdt", and
    // "dados.fdt" is kept as it is.
    return WriteTo(doc, path, prompter, frontEnd);
}

bool CloseDocument(TableDocument& doc, Prompter& prompter, CloseQuestion when,
                   const DocumentFrontEnd& frontEnd) {
    if (!doc.open) return true;
    if (!MayClose(doc, prompter, when, frontEnd)) return false;
    // The document is reset to a closed, empty one before the front end is told that the table
    // changed.
    doc = TableDocument{};
    TableReplaced(frontEnd);
    return true;
}

bool OpenDocument(TableDocument& doc, OpenedTable opened, Prompter& prompter,
                  const DocumentFrontEnd& frontEnd) {
    // The question is asked only if the current table is modified. An imported table starts with
    // no file name and marked modified, so its first save asks for a name instead of writing over
    // the spreadsheet.
    if (!MayClose(doc, prompter, CloseQuestion::WhenModified, frontEnd)) return false;
    doc.table = std::move(opened.table);
    doc.open = true;
    doc.fileName = opened.imported ? std::string() : std::move(opened.source);
    doc.modified = opened.imported;
    TableReplaced(frontEnd);
    return true;
}

bool ApplyOutcome(TableDocument& doc, CommandOutcome outcome, Prompter& prompter,
                  const DocumentFrontEnd& frontEnd) {
    std::vector<std::string> messages = std::move(outcome.messages);
    // An opened table takes precedence, then closing with file removal, then an edit. false means
    // only that an open was refused at the close question, and the messages are not shown in that
    // case.
    if (outcome.opened) {
        std::string message = std::move(outcome.opened->message);
        if (!OpenDocument(doc, std::move(*outcome.opened), prompter, frontEnd)) return false;
        // The open message comes first, ahead of the outcome's other messages.
        if (!message.empty()) messages.insert(messages.begin(), std::move(message));
    } else if (outcome.closeTableAndDeleteFile) {
        // The name is copied before the reset clears it. A failed removal is only reported,
        // because the table is already closed.
        const std::string file = doc.fileName;
        doc = TableDocument{};
        TableReplaced(frontEnd);
        if (!file.empty()) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
            if (ec) ShowError(prompter, "Erro ao deletar: " + ec.message());
        }
    } else if (outcome.edit && doc.open) {
        // SavesTable is read before the edit is moved to the front end, since the pointer is empty
        // after the move.
        const bool saves = outcome.edit->SavesTable();
        if (frontEnd.applyEdit)
            frontEnd.applyEdit(std::move(outcome.edit));
        else
            outcome.edit->Apply(doc.table);
        doc.modified = true;
        // WriteDocument writes only when the document has a file name, so an imported table stays
        // modified until it is saved under a name.
        if (saves) WriteDocument(doc, prompter, frontEnd);
    }
    for (const auto& m : messages)
        prompter.Inform(m);
    return true;
}

// ---------------------------------------------------------------- exchange

std::vector<FileFilter> ImportFilters() {
    // The entry order is 0 Excel, 1 ODS, 2 CSV, 3 all files, which are the ImportReader values
    // that ReadImportFile casts the selected index to.
    return {{"Arquivo Excel (*.xlsx;*.xls)", "*.xlsx;*.xls"},
            {"Arquivo ODS (LibreOffice) (*.ods)", "*.ods"},
            {"Arquivo CSV (*.csv)", "*.csv"},
            {"Todos os arquivos (*.*)", "*.*"}};
}

// The order matches kExtensions in ExportCommand: 0 xlsx, 1 ods, 2 csv.
std::vector<FileFilter> ExportFilters() {
    return {{"Arquivo Excel (*.xlsx)", "*.xlsx"},
            {"Arquivo ODS (LibreOffice) (*.ods)", "*.ods"},
            {"Arquivo CSV (*.csv)", "*.csv"},
            {"Todos os arquivos (*.*)", "*.*"}};
}

namespace {

enum class ImportReader { Excel = 0, Ods = 1, Csv = 2, None = 3 };

// A file's extension in lower case, with its dot (".csv"), or empty.
std::string LowerExtension(const std::string& path) {
    // The extension runs from the last dot of the file name. For example, "a.tar.CSV" gives
    // ".csv", and a name with no dot gives "".
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The reader that owns a file's extension (case ignored), or None.
ImportReader ReaderOfExtension(const std::string& path) {
    const std::string ext = LowerExtension(path);
    // ".xlsb" is sent to the Excel reader even though no import filter lists it.
    if (ext == ".xlsx" || ext == ".xls" || ext == ".xlsb") return ImportReader::Excel;
    if (ext == ".ods") return ImportReader::Ods;
    if (ext == ".csv") return ImportReader::Csv;
    return ImportReader::None;
}

// Reads with one reader; nullopt for an empty CSV (nothing to import).
std::optional<DataTable> ReadWith(ImportReader reader, const std::string& path,
                                  std::string& message, const ProgressFn& progress = {}) {
    switch (reader) {
    case ImportReader::Excel: {
        DataTable t = ReadExcelFile(path, progress);
        message =
            "Importação de Excel concluída: " + std::to_string(t.RecordCount()) + " registros.";
        return t;
    }
    case ImportReader::Ods: {
        DataTable t = ReadOdsFile(path, progress);
        message = "ODS Importado!";
        return t;
    }
    case ImportReader::Csv: {
        auto csv = ReadCsvFile(path, progress);
        // An empty CSV leaves `message` untouched and returns nullopt.
        if (csv) message = "CSV Importado: " + std::to_string(csv->RecordCount()) + " registros.";
        return csv;
    }
    case ImportReader::None:
        break;
    }
    // This is reached only for None, and it is the refusal that ReadImportFile may retry past.
    throw TableFileError(
        "tipo de arquivo não reconhecido; escolha um arquivo .xlsx, .xls, .ods ou .csv");
}

} // namespace

DocumentFileKind KindOfDocumentFile(const std::string& path) {
    // Every extension without a spreadsheet reader, including no extension at all, is read as a
    // table file.
    return ReaderOfExtension(path) == ImportReader::None ? DocumentFileKind::TableFile
                                                         : DocumentFileKind::Spreadsheet;
}

bool IsDocumentFileName(const std::string& path) {
    static const char* const kExtensions[] = {".fdt", ".db",  ".dbf",  ".txt",
                                              ".csv", ".ods", ".xlsx", ".xls"};
    const std::string ext = LowerExtension(path);
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* e) { return ext == e; });
}

std::optional<OpenedTable> ReadDocumentFile(const std::string& path, const ProgressFn& progress) {
    // Spreadsheets open as imported: no file name, and modified. Cancellation passes through
    // unchanged, and other errors are wrapped in DocumentReadError with a prefix saying which step
    // failed.
    if (KindOfDocumentFile(path) == DocumentFileKind::Spreadsheet) {
        try {
            std::string message;
            auto t = ReadWith(ReaderOfExtension(path), path, message, progress);
            if (!t) return std::nullopt; // an empty file: nothing to import
            return OpenedTable{std::move(*t), path, true, message};
        } catch (const OperationCancelled&) {
            throw;
        } catch (const std::exception& e) {
            throw DocumentReadError(std::string("Erro ao importar: ") + e.what());
        }
    }
    try {
        return OpenedTable{LoadTableFile(path, progress), path, false, std::string()};
    } catch (const OperationCancelled&) {
        throw;
    } catch (const std::exception& e) {
        throw DocumentReadError(std::string("Erro ao carregar: ") + e.what() +
                                "\nVerifique se o arquivo é válido e não contém acentos no "
                                "caminho.");
    }
}

bool IsImportableFile(const std::string& path) {
    return ReaderOfExtension(path) != ImportReader::None;
}

std::optional<DataTable> ReadImportFile(const std::string& path, int filterIndex,
                                        std::string& message, const ProgressFn& progress) {
    // The selected entry's reader is used where it works. Under "Todos os
    // arquivos", or when that reader refuses a file whose extension belongs
    // to another reader, the file's extension chooses.
    const ImportReader byExtension = ReaderOfExtension(path);
    const ImportReader selected =
        filterIndex >= 0 && filterIndex < 3 ? static_cast<ImportReader>(filterIndex) : byExtension;
    // The CSV reader takes any bytes as text and never refuses: a workbook
    // picked under the CSV entry goes to its own reader.
    const bool workbook = byExtension == ImportReader::Excel || byExtension == ImportReader::Ods;
    if (selected == ImportReader::Csv && workbook)
        return ReadWith(byExtension, path, message, progress);
    try {
        return ReadWith(selected, path, message, progress);
    } catch (const OperationCancelled&) {
        throw;
    } catch (const std::exception&) {
        // The first error is rethrown when a retry would use the same reader or no reader at all.
        if (byExtension == selected || byExtension == ImportReader::None) throw;
        return ReadWith(byExtension, path, message, progress);
    }
}

CommandOutcome ImportCommand(Prompter& prompter, const std::string& startDir,
                             const ProgressFn& progress) {
    FileRequest req;
    req.title = "Importar arquivo";
    req.filters = ImportFilters();
    req.selectedFilter = 0;
    req.startDirectory = startDir;
    req.mustExist = true;
    auto choice = prompter.AskOpenFile(req);
    // A cancelled dialog, an empty file or a cancelled read gives an empty outcome. A read error
    // is shown here and is never returned.
    if (!choice) return {};
    CommandOutcome out;
    try {
        std::string message;
        std::optional<DataTable> t =
            ReadImportFile(choice->path, choice->filterIndex, message, progress);
        if (!t) return {}; // an empty file: nothing to import
        out.opened = OpenedTable{std::move(*t), choice->path, true, message};
    } catch (const OperationCancelled&) {
        return {}; // the user's own choice: nothing to say
    } catch (const std::exception& e) {
        ShowError(prompter, std::string("Erro ao importar: ") + e.what());
        return {};
    }
    return out;
}

void ExportCommand(const DataTable* table, const std::string& ownFile, Prompter& prompter,
                   const std::string& startDir, const ProgressFn& progress) {
    // A null table means no table is open.
    if (!table) {
        prompter.Inform("Nenhuma tabela aberta para exportar.");
        return;
    }
    FileRequest req;
    req.title = "Exportar tabela";
    req.filters = ExportFilters();
    req.selectedFilter = 0;
    req.defaultExtension = "xlsx";
    req.startDirectory = startDir;
    req.confirmOverwrite = true;
    auto choice = prompter.AskSaveFile(req);
    if (!choice) return;
    static const char* const kExtensions[] = {".xlsx", ".ods", ".csv"};
    if (choice->filterIndex < 0 || choice->filterIndex > 2) return;
    std::string path = choice->path;
    // An extension is added only when the name has none, so "saida.txt" under the CSV entry is
    // written as CSV under that name.
    if (std::filesystem::path(path).extension().empty()) path += kExtensions[choice->filterIndex];
    try {
        // This check runs after the extension is added, so a name typed without its extension
        // still matches the table's own file.
        if (SameFile(path, ownFile))
            throw TableFileError(
                "o arquivo escolhido é o arquivo da própria tabela; escolha outro nome");
        switch (choice->filterIndex) {
        case 0:
            WriteXlsxFile(*table, path, progress);
            prompter.Inform("Exportação para Excel concluída com sucesso!");
            break;
        case 1:
            WriteOdsFile(*table, path, progress);
            prompter.Inform("Arquivo ODS exportado com sucesso!");
            break;
        default:
            WriteCsvFile(*table, path, progress);
            prompter.Inform("Exportação para CSV concluída com sucesso!");
            break;
        }
    } catch (const OperationCancelled&) {
    } catch (const std::exception& e) {
        ShowError(prompter, std::string("Erro ao exportar: ") + e.what());
    }
}

// ---------------------------------------------------------------- records

void EnterRecordSelection(Prompter& prompter) {
    prompter.Inform("Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
                    "\"Desativar\" para excluir.");
}

CommandOutcome DeleteSelectedRecords(const DataTable* table, const std::vector<int>& selected,
                                     Prompter& prompter) {
    CommandOutcome out;
    if (!table) return out;
    // Positions out of range are dropped, and the set removes duplicates and sorts the rest before
    // the edit is built.
    std::set<int> rows;
    for (int r : selected)
        if (r >= 0 && r < table->RecordCount()) rows.insert(r);
    if (rows.empty()) {
        prompter.Inform("Nenhum registro selecionado para exclusão.");
    } else {
        const std::string q =
            "Excluir " + std::to_string(rows.size()) + " registro(s) selecionado(s)?";
        if (prompter.Message(q, MessageKind::Confirmation, Buttons::YesNo) == Answer::Yes)
            out.edit = MakeRemoveRecordsEdit(std::vector<int>(rows.begin(), rows.end()));
    }
    // This message is added whatever the user answered, even when nothing was selected.
    out.messages.push_back("Modo de edição normal restaurado.");
    return out;
}

// ------------------------------------------------------------------ fields

CommandOutcome AddFieldsCommand(const DataTable* table, Prompter& prompter) {
    if (!table) return {};
    int count = 0;
    // The question repeats until a positive whole number is typed; cancelling returns an empty
    // outcome.
    for (;;) {
        auto text =
            prompter.AskText("Número de novos campos", "Digite o número de novos campos:", "");
        if (!text) return {};
        auto n = ParseInt(*text);
        if (n && *n > 0) {
            count = *n;
            break;
        }
    }
    std::vector<FieldDef> fields;
    const int existing = table->FieldCount();
    for (int i = 1; i <= count; ++i) {
        auto name = prompter.AskText("Novo campo " + std::to_string(i), "Digite o nome:", "");
        // A cancelled name gets "Var" plus its position after the existing fields. For example,
        // with 3 fields, the second new one is "Var5". A typed empty name is kept and then refused
        // by CheckNames.
        std::string n = name ? *name : "Var" + std::to_string(i + existing);
        const bool numeric = prompter.AskYesNo("Campo \"" + n + "\" é numérico?") == Answer::Yes;
        fields.push_back(numeric ? FieldDef{n, FieldType::Numeric, 0}
                                 : FieldDef{n, FieldType::Text, kHandFieldLength});
    }
    // All new names are checked together with the existing ones before any edit is made, so one
    // clash rejects the whole batch.
    std::vector<std::string> names = FieldNames(*table);
    for (const auto& f : fields)
        names.push_back(f.name);
    if (auto bad = CheckNames(names)) {
        ShowError(prompter, "Erro ao adicionar campos: " + *bad);
        return {};
    }
    CommandOutcome out;
    out.edit = MakeAddFieldsEdit(std::move(fields));
    return out;
}

CommandOutcome DeleteFieldCommand(const DataTable* table, std::optional<int> chosen,
                                  Prompter& prompter) {
    CommandOutcome out;
    if (!table || !chosen || *chosen < 0 || *chosen >= table->FieldCount()) return out;
    // Removing the only field closes the table and deletes its file, if the user agrees, instead
    // of producing an edit.
    if (table->FieldCount() == 1) {
        if (prompter.Message("Deletar o único campo apagará todos os dados. Continuar?",
                             MessageKind::Warning, Buttons::YesNo) == Answer::Yes)
            out.closeTableAndDeleteFile = true;
        return out;
    }
    out.edit = MakeRemoveFieldEdit(*chosen);
    return out;
}

bool CanRenameFields(const DataTable* table, Prompter& prompter) {
    if (table) return true;
    prompter.Inform("Nenhuma tabela aberta para renomear campos.");
    return false;
}

void RenameFieldsForm::Activate(const DataTable* table, Prompter& prompter) {
    // All form state is reset first, so a failed activation leaves an empty form with no
    // selection.
    names_.clear();
    marked_.clear();
    selected_ = -1;
    if (!table) {
        prompter.Inform("Tabela principal não encontrada.");
        return;
    }
    names_ = FieldNames(*table);
    marked_.assign(names_.size(), false);
    if (!names_.empty()) selected_ = 0;
}

void RenameFieldsForm::Select(int index) {
    // Any index out of range clears the selection.
    selected_ = index >= 0 && index < static_cast<int>(names_.size()) ? index : -1;
}

void RenameFieldsForm::Trocar(const std::string& newName, Prompter& prompter) {
    if (selected_ < 0) prompter.Inform("Nenhum campo foi selecionado!");
    // The typed name is trimmed. Once it is stored, the selection moves to the next field, except
    // on the last one, so names can be typed one after another.
    const std::string name = Trim(newName);
    if (selected_ < 0 || name.empty()) {
        prompter.Inform("Digite o novo nome do campo!");
        return;
    }
    const auto s = static_cast<size_t>(selected_);
    marked_[s] = true;
    names_[s] = name;
    if (selected_ + 1 < static_cast<int>(names_.size())) ++selected_;
}

CommandOutcome RenameFieldsForm::Efetivar(const DataTable* table, Prompter& prompter) {
    if (!table) {
        prompter.Inform("Nenhuma tabela aberta para renomear.");
        return {};
    }
    if (std::find(marked_.begin(), marked_.end(), true) == marked_.end()) {
        prompter.Inform("Nenhum campo foi marcado para renomear.");
        return {};
    }
    std::vector<std::pair<int, std::string>> renames;
    std::vector<std::string> names = FieldNames(*table);
    // Only positions that are marked and still within the table's current fields are considered. A
    // name left unchanged is not renamed.
    for (size_t i = 0; i < marked_.size() && i < names.size(); ++i) {
        if (!marked_[i]) continue;
        const std::string name = Trim(names_[i]);
        if (name.empty() || name == names[i]) continue; // an empty text keeps the name
        renames.emplace_back(static_cast<int>(i), name);
        names[i] = name;
    }
    // The full resulting list is checked. For example, renaming "A" to "B" while another field
    // keeps "B" is refused before any change is made.
    if (auto bad = CheckNames(names)) {
        ShowError(prompter, "Erro durante a renomeação: " + *bad);
        return {};
    }
    CommandOutcome out;
    if (!renames.empty()) out.edit = MakeRenameFieldsEdit(std::move(renames));
    // Both messages are given even when every marked name was left unchanged and there is no edit.
    out.messages = {"Campos renomeados com sucesso!", "Renomeação concluída com sucesso!"};
    return out;
}

CommandOutcome ChangeColumnTypeCommand(const DataTable* table, std::optional<int> column,
                                       Prompter& prompter) {
    // A table with no records is refused, just like no table.
    if (!table || table->RecordCount() == 0) {
        prompter.Inform("Abra uma tabela com dados primeiro.");
        return {};
    }
    if (!column || *column < 0 || *column >= table->FieldCount()) {
        prompter.Inform("Clique em uma coluna do Grid para selecioná-la.");
        return {};
    }
    // The definition is copied, and the question and message describe its current type together
    // with the opposite type it will become.
    const FieldDef f = table->Field(*column);
    const std::string q =
        f.IsNumeric() ? "A coluna \"" + f.name + "\" é NUMÉRICA.\nDeseja converter para TEXTO?"
                      : "A coluna \"" + f.name + "\" é TEXTO.\nDeseja converter para NUMÉRICO?";
    if (prompter.Message(q, MessageKind::Confirmation, Buttons::YesNo) != Answer::Yes) return {};
    CommandOutcome out;
    out.edit = MakeChangeFieldTypeEdit(*column);
    out.messages.push_back("Sucesso! Coluna \"" + f.name + "\" agora é " +
                           (f.IsNumeric() ? "Texto" : "Numérica"));
    return out;
}

} // namespace quenda
