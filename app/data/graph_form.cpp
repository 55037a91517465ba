// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/graph_form.h"

#include "app/data/data_exchange_actions.h"
#include "app/data/data_grid.h"
#include "app/data/data_table_model.h"
#include "app/data/table_commands.h"
#include "app/dialog_kit.h"
#include "app/qt_prompter.h"
#include "core/text.h"
#include "data/table_file.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace quenda {

using ui::Q;
using ui::S;

namespace {

// Label and pattern alternate, separated by "|", and ParseFileFilters splits them. LoadTable
// preselects index 0, the MemTable pair.
const char* const kLoadFilter = "Arquivos MemTable (*.fdt)|*.fdt|Arquivos Paradox "
                                "(*.db)|*.db|Arquivos dBase/FoxPro (*.dbf)|*.dbf|"
                                "Arquivos Texto (*.txt)|*.txt|Todos os arquivos (*.*)|*.*";
const char* const kCreateFilter = "Arquivos MemTable (*.fdt)|*.fdt|Arquivos Paradox "
                                  "(*.db)|*.db|Arquivos dBase/FoxPro (*.dbf)|*.dbf|"
                                  "Todos os arquivos (*.*)|*.*";
// CloseTableWithPrompt and Fechar both use this Yes/No/Cancel question.
const char* const kCloseQuestion = "Deseja salvar as alterações antes de fechar?";

// The hourglass while a file is read or written.
class WaitCursor {
public:
    // The override cursor is set on construction and restored on destruction, so an exception
    // while reading or writing still restores it. Copying is deleted so that each set is paired
    // with exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The rule of the typed copy: the cell's text with "," read as ".", trimmed,
// must be a whole number text (and a finite double).
std::optional<double> TypedNumber(const std::string& text) {
    return ParseNumberText(text);
}

} // namespace

// The undo stack is created before the model and grid, because the model is given the stack and
// the grid's record deleter pushes onto it. The menus are built after the grid, since their
// actions use grid_ and undo_.
TGraphForm::TGraphForm(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("GraphForm"));
    setWindowTitle(QStringLiteral("Arquivos"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(860, 560);
    // Empty: the file dialogs open in the folder used last, or at home.
    lastOpenDir_.clear();

    undo_ = new QUndoStack(this);
    model_ = new DataTableModel(this);
    model_->SetUndoStack(undo_);
    grid_ = new DataGrid(*model_, prompter_, this);
    // A record deleted from the grid becomes a RemoveRecordCommand on the stack, so it can be
    // undone and counts as a modification.
    grid_->SetRecordDeleter(
        [this](int record) { undo_->push(new RemoveRecordCommand(*model_, record)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(status_);
    BuildMenus(bar);

    // Both signals refresh the status line, so the "alterada" marker follows every edit, undo,
    // redo and save.
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { UpdateStatus(); });
    connect(undo_, &QUndoStack::indexChanged, this, [this] { UpdateStatus(); });
    UpdateStatus();
}

TGraphForm::~TGraphForm() {
    // The undo stack's destructor emits indexChanged, whose handlers use this
    // window's members; destroy it now, while the window is still whole,
    // rather than later among the QObject children.
    undo_->disconnect(this);
    // The model is detached from the stack before the stack is deleted, so the model never holds a
    // pointer to a deleted stack.
    model_->SetUndoStack(nullptr);
    delete undo_;
    undo_ = nullptr;
    // The model must not outlive the table it points into.
    model_->SetTable(nullptr);
}

// Returns applicationDirPath with exactly one trailing '/': "/opt/q" becomes "/opt/q/". Callers
// can then append a file name directly.
QString TGraphForm::ExecutableFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

void TGraphForm::BuildMenus(QMenuBar* bar) {
    QMenu* arquivo = bar->addMenu(QStringLiteral("&Arquivo"));
    connect(arquivo->addAction(QStringLiteral("&Abrir")), &QAction::triggered, this,
            [this] { Abrir(); });
    connect(arquivo->addAction(QStringLiteral("&Criar")), &QAction::triggered, this,
            [this] { Criar(); });
    QAction* salvar = arquivo->addAction(QStringLiteral("&Salvar"));
    salvar->setObjectName(QStringLiteral("ArquivoSalvar"));
    salvar->setShortcut(QKeySequence::Save);
    connect(salvar, &QAction::triggered, this, [this] { Salvar(); });
    connect(arquivo->addAction(QStringLiteral("&Salvar Como")), &QAction::triggered, this,
            [this] { SalvarComo(); });
    connect(arquivo->addAction(QStringLiteral("&Fechar")), &QAction::triggered, this,
            [this] { Fechar(); });
    connect(arquivo->addAction(QStringLiteral("&Deletar")), &QAction::triggered, this,
            [this] { Deletar(); });
    arquivo->addSeparator();
    connect(arquivo->addAction(QStringLiteral("&Sair")), &QAction::triggered, this,
            [this] { close(); });

    // Importar and Exportar are plain actions on the bar, not menus. Their work is done by the
    // data-exchange commands, which receive this window.
    QAction* importar = bar->addAction(QStringLiteral("&Importar"));
    connect(importar, &QAction::triggered, this, [this] { ImportarCommand(*this); });
    QAction* exportar = bar->addAction(QStringLiteral("&Exportar"));
    connect(exportar, &QAction::triggered, this, [this] { ExportarCommand(*this); });
    BuildRegistrosMenu(*this, *bar->addMenu(QStringLiteral("&Registros")));
    BuildCamposMenu(*this, *bar->addMenu(QStringLiteral("&Campos")));

    // Undo and redo of every change made to the table in this window.
    QMenu* editar = bar->addMenu(QStringLiteral("E&ditar"));
    QAction* desfazer = editar->addAction(QStringLiteral("&Desfazer"));
    desfazer->setShortcut(QKeySequence::Undo);
    QAction* refazer = editar->addAction(QStringLiteral("&Refazer"));
    refazer->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* a : {desfazer, refazer}) {
        // Window context, plus adding the actions to the dialog itself, makes the undo and redo
        // shortcuts work anywhere in the window, including while the grid has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // When a step is available, the item names it: "&Desfazer: " followed by the stack's undo
    // text. With nothing to undo, the item is disabled and shows the plain label.
    auto refresh = [this, desfazer, refazer] {
        desfazer->setEnabled(undo_->canUndo());
        refazer->setEnabled(undo_->canRedo());
        desfazer->setText(undo_->canUndo() ? QStringLiteral("&Desfazer: ") + undo_->undoText()
                                           : QStringLiteral("&Desfazer"));
        refazer->setText(undo_->canRedo() ? QStringLiteral("&Refazer: ") + undo_->redoText()
                                          : QStringLiteral("&Refazer"));
    };
    connect(undo_, &QUndoStack::indexChanged, this, refresh);
    connect(undo_, &QUndoStack::cleanChanged, this, refresh);
    refresh();
    // Does nothing with no table. A cell edit in progress is cancelled first, so half-typed text
    // is not posted on top of the restored state. If the step leaves an editing grid with no
    // records, the pending row is shown again so there is still a row to type into.
    auto step = [this](bool forward) {
        if (!Active()) return;
        grid_->CancelEdit();
        if (forward)
            undo_->redo();
        else
            undo_->undo();
        if (grid_->EditingMode() && table_->RecordCount() == 0) model_->ShowPendingRow();
    };
    connect(desfazer, &QAction::triggered, this, [step] { step(false); });
    connect(refazer, &QAction::triggered, this, [step] { step(true); });
}

// The text reads like "dados.fdt  —  3 campos, 1234 registros  —  alterada", with the record count
// grouped by the system locale. The early return covers calls made before the label exists.
void TGraphForm::UpdateStatus() {
    if (!status_) return;
    if (!table_) {
        status_->setText(QStringLiteral("Nenhuma tabela aberta"));
        return;
    }
    QString text =
        currentFileName_.isEmpty() ? QStringLiteral("Tabela sem arquivo") : currentFileName_;
    text += QStringLiteral("  —  %1 campos, %2 registros")
                .arg(table_->FieldCount())
                .arg(QLocale::system().toString(table_->RecordCount()));
    if (IsModified()) text += QStringLiteral("  —  alterada");
    status_->setText(text);
}

// ---------------------------------------------------------------- state

bool TGraphForm::IsModified() const {
    // Modified means a table is open and either a change outside the stack was flagged or the
    // stack has left its clean index. Undoing back to the point of the last save therefore counts
    // as unmodified, unless extraModified_ is set.
    return table_ && (extraModified_ || !undo_->isClean());
}

// Passing false also sets the stack's clean point at the current index, so the present state
// counts as saved. Passing true leaves the stack untouched.
void TGraphForm::SetModified(bool modified) {
    extraModified_ = modified;
    if (!modified) undo_->setClean();
    UpdateStatus();
}

// Order matters here. The grid's edit is cancelled before the model sees the new table, and the
// model is pointed at the new table before the assignment frees the old one. The undo history is
// then cleared, so no earlier command is applied to the new table.
void TGraphForm::OpenTable(DataTable table, const QString& fileName) {
    grid_->CancelEdit();
    auto fresh = std::make_unique<DataTable>(std::move(table));
    model_->SetTable(fresh.get());
    table_ = std::move(fresh);
    undo_->clear();
    extraModified_ = false;
    currentFileName_ = fileName;
    grid_->ResetState();
    AlignFieldsRight();
    // A grid already in editing mode has the mode applied again after ResetState, now for the new
    // table.
    if (grid_->EditingMode()) grid_->SetEditingMode(true);
    UpdateStatus();
    emit TableChanged();
}

// Does nothing when no table is open, so TableChanged fires only on a real close. As in OpenTable,
// the model is detached before the table is freed.
void TGraphForm::CloseTable() {
    if (!table_) return;
    grid_->CancelEdit();
    model_->SetTable(nullptr);
    table_.reset();
    undo_->clear();
    extraModified_ = false;
    currentFileName_.clear();
    UpdateStatus();
    emit TableChanged();
}

// Returns false when the file dialog is cancelled or the write fails. A chosen name becomes the
// table's file before writing, and stays even if the write then fails.
bool TGraphForm::SaveBeforeClosing() {
    if (currentFileName_.isEmpty()) {
        // A table without a file (never saved) asks where to keep it, so
        // that "Yes" never loses the edits.
        FileRequest request;
        request.title = "Salvar tabela";
        request.filters = ParseFileFilters(kCreateFilter);
        request.defaultExtension = "fdt";
        request.startDirectory = S(lastOpenDir_);
        request.confirmOverwrite = true;
        const auto choice = prompter_.AskSaveFile(request);
        if (!choice) return false;
        currentFileName_ = Q(choice->path);
    }
    return SaveTable();
}

// Returns true when nothing is open. A pending cell edit is committed first, so typed text counts
// toward IsModified. An unmodified table closes without a question, and any answer other than Yes
// or No keeps the table.
bool TGraphForm::CloseTableWithPrompt() {
    if (!table_) return true;
    grid_->CommitEdit();
    if (IsModified()) {
        switch (prompter_.AskYesNoCancel(kCloseQuestion)) {
        case Answer::Yes:
            if (!SaveBeforeClosing()) return false;
            break;
        case Answer::No:
            break;
        default:
            return false;
        }
    }
    CloseTable();
    return true;
}

// ---------------------------------------------------------------- operations

void TGraphForm::LoadTable() {
    FileRequest request;
    request.filters = ParseFileFilters(kLoadFilter);
    request.selectedFilter = 0;
    request.defaultExtension = "fdt";
    request.startDirectory = S(lastOpenDir_);
    request.mustExist = true;
    // The file is chosen before the open table is closed, so cancelling the dialog leaves the
    // current table untouched.
    const auto choice = prompter_.AskOpenFile(request);
    if (!choice) return;
    // The open table is closed first; unsaved edits are not dropped without
    // asking.
    if (!CloseTableWithPrompt()) return;
    const QString path = Q(choice->path);
    try {
        DataTable loaded;
        {
            WaitCursor wait;
            ui::ProgressWindow progress(this, "Abrindo a tabela...");
            loaded = LoadTableFile(choice->path, progress.Callback());
        }
        OpenTable(std::move(loaded), path);
        lastOpenDir_ = QFileInfo(path).absolutePath() + QLatin1Char('/');
    } catch (const OperationCancelled&) {
        // Either way the window ends with no table, since the previous one was closed before
        // reading began.
        CloseTable(); // as closed as before the load began; nothing to report
    } catch (const std::exception& e) {
        CloseTable();
        prompter_.Message(std::string("Erro ao carregar: ") + e.what() +
                              "\nVerifique se o arquivo é válido e não contém acentos no caminho.",
                          MessageKind::Error, Buttons::Ok);
    }
}

// Returns false without a file name or a table; it never asks for a name (SaveBeforeClosing does
// that). Only a completed write clears both modified flags. A cancelled or failed write leaves the
// table marked modified.
bool TGraphForm::SaveTable() {
    if (currentFileName_.isEmpty() || !table_) return false;
    grid_->CommitEdit();
    try {
        WaitCursor wait;
        ui::ProgressWindow progress(this, "Salvando a tabela...");
        SaveTableFile(*table_, S(currentFileName_), progress.Callback());
    } catch (const OperationCancelled&) {
        return false; // the file is as it was; the table keeps its changes
    } catch (const std::exception& e) {
        prompter_.Message(std::string("Erro ao salvar tabela: ") + e.what(), MessageKind::Error,
                          Buttons::Ok);
        return false;
    }
    extraModified_ = false;
    undo_->setClean();
    UpdateStatus();
    return true;
}

void TGraphForm::AlignFieldsRight() {
    // Every cell is right-aligned and numbers show as "#,##0.00" by the
    // model itself; what is left is the width of the columns.
    AjustarLarguraColunas();
}

// Each column gets the header text's width plus 20 pixels, but at least 80. A name measuring 30
// pixels gives 80; one measuring 100 gives 120. Cell contents are not measured.
void TGraphForm::AjustarLarguraColunas() {
    if (!table_) return;
    const QFontMetrics fm(grid_->horizontalHeader()->font());
    for (int c = 0; c < table_->FieldCount(); ++c) {
        const int title = fm.horizontalAdvance(QString::fromStdString(table_->Field(c).name)) + 20;
        grid_->setColumnWidth(c, std::max(80, title));
    }
}

// The steps run in order: file name, field count, closing the open table, then each field's name
// and type. Cancelling the name or the count keeps the open table. After the close, a cancelled
// field name no longer aborts the creation.
void TGraphForm::CreateNewTable() {
    FileRequest request;
    request.title = "Criar nova tabela";
    request.filters = ParseFileFilters(kCreateFilter);
    request.selectedFilter = 0;
    request.defaultExtension = "fdt";
    request.startDirectory.clear(); // the folder used last, or home
    // The new table's file is written at once: an existing data file chosen
    // here would be replaced by an empty table, so ask first.
    request.confirmOverwrite = true;
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return;
    QString fileName = Q(choice->path);
    // A name without an extension gets ".fdt", so "ensaio" becomes "ensaio.fdt". A name with any
    // other extension keeps it.
    if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".fdt");

    int fieldCount = 0;
    // Repeats until a positive integer is entered: "0", "-2" or "abc" ask again. Only Cancel
    // leaves.
    for (;;) {
        const auto text =
            prompter_.AskText("Número de campos", "Digite o número de campos (colunas):", "");
        if (!text) return; // the open table, if any, stays open
        const auto n = ParseInt(*text);
        if (n && *n > 0) {
            fieldCount = *n;
            break;
        }
    }
    if (!CloseTableWithPrompt()) return;

    std::vector<FieldDef> fields;
    for (int i = 1; i <= fieldCount; ++i) {
        std::string name;
        for (;;) {
            const auto typed =
                prompter_.AskText("Campo " + std::to_string(i), "Nome da variável:", "");
            // A cancelled prompt gives "Var" plus the field number, for example "Var3". A name
            // containing a forbidden character asks again for the same field.
            name = typed ? *typed : "Var" + std::to_string(i);
            // "*", "(" and ")" are operators of the analysis-of-variance
            // model language: a field name must not contain them.
            if (name.find_first_of("()*") != std::string::npos) {
                prompter_.Message("Caracteres não permitidos: *, ( ou )");
                continue;
            }
            break;
        }
        const Answer numeric = prompter_.AskYesNo("O campo \"" + name + "\" é numérico?");
        // Numeric fields get length 0; text fields get kHandFieldLength.
        if (numeric == Answer::Yes)
            fields.push_back({name, FieldType::Numeric, 0});
        else
            fields.push_back({name, FieldType::Text, kHandFieldLength});
    }
    DataTable table;
    try {
        for (auto& f : fields)
            table.AddField(f);
    } catch (const std::exception& e) {
        prompter_.Message(std::string("Erro ao criar tabela: ") + e.what(), MessageKind::Error,
                          Buttons::Ok);
        return;
    }
    // The file name becomes the table's only now that the table exists, so
    // that a cancelled creation never points the open table at another file.
    OpenTable(std::move(table), fileName);
    AlignFieldsRight();
    // The empty table is written to the chosen file at once. A failed write shows its own message
    // and leaves the table open but unsaved.
    SaveTable();
}

void TGraphForm::SetEditingMode(bool editing) {
    grid_->SetEditingMode(editing);
}

void TGraphForm::Abrir() {
    // Closing first means the question about unsaved edits comes before the file dialog.
    // LoadTable's own close then finds nothing open.
    if (!CloseTableWithPrompt()) return;
    LoadTable();
    if (Active()) SetEditingMode(true);
}

void TGraphForm::Criar() {
    CreateNewTable();
    if (Active()) SetEditingMode(true);
}

// Returns false with no table. Otherwise it returns SaveBeforeClosing's result, which is true only
// when the table was written.
bool TGraphForm::Salvar() {
    if (!table_) return false;
    grid_->CommitEdit();
    // A table with a file is written to it; one without (an import) asks
    // for a name first and keeps that file afterwards.
    return SaveBeforeClosing();
}

// Writes a converted copy to the chosen file. The open table, its file name and its modified state
// are left as they were.
void TGraphForm::SalvarComo() {
    if (!table_) return;
    grid_->CommitEdit();
    FileRequest request;
    request.filters = ParseFileFilters("Tabela Quenda (*.fdt)|*.fdt");
    request.defaultExtension = "fdt";
    request.startDirectory = S(lastOpenDir_);
    request.confirmOverwrite = true;
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return;

    const DataTable& src = *table_;
    // The type of each field is read from the record under the cursor.
    int current = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    if (current >= src.RecordCount()) current = src.RecordCount() - 1;
    try {
        DataTable copy;
        for (int c = 0; c < src.FieldCount(); ++c) {
            const std::string sample = current >= 0 ? src.CellText(current, c) : std::string();
            if (TypedNumber(sample))
                copy.AddField({src.Field(c).name, FieldType::Numeric, 0});
            else
                copy.AddField({src.Field(c).name, FieldType::Text, kConvertedFieldLength});
        }
        copy.Reserve(src.RecordCount());
        for (int r = 0; r < src.RecordCount(); ++r) {
            copy.AppendRecord();
            for (int c = 0; c < src.FieldCount(); ++c) {
                // Null cells stay null in the copy. In a numeric column, text that does not parse
                // is also left null. Text is cut to kConvertedFieldLength counted in QString
                // characters, not in bytes of the std::string.
                if (src.IsNull(r, c)) continue;
                const std::string text = src.CellText(r, c);
                if (copy.Field(c).IsNumeric()) {
                    if (auto v = TypedNumber(text)) copy.SetNumber(r, c, *v);
                } else {
                    QString t = QString::fromStdString(text);
                    if (t.size() > kConvertedFieldLength) t.truncate(kConvertedFieldLength);
                    copy.SetText(r, c, t.toStdString());
                }
            }
        }
        // The cursor and progress window cover only the write, not the conversion above it.
        WaitCursor wait;
        ui::ProgressWindow progress(this, "Salvando a tabela...");
        SaveTableFile(copy, choice->path, progress.Callback());
    } catch (const OperationCancelled&) {
        return;
    } catch (const std::exception& e) {
        prompter_.Message(std::string("Erro ao salvar tabela: ") + e.what(), MessageKind::Error,
                          Buttons::Ok);
        return;
    }
    prompter_.Message("Tabela convertida e salva com sucesso!");
}

void TGraphForm::Fechar() {
    if (!table_) return;
    grid_->CommitEdit();
    // Unlike CloseTableWithPrompt, this asks even when the table has no unsaved changes.
    switch (prompter_.AskYesNoCancel(kCloseQuestion)) {
    case Answer::Yes:
        // A save that fails keeps the table open: closing now would lose it.
        if (!SaveBeforeClosing()) return;
        break;
    case Answer::No:
        break;
    default:
        return;
    }
    CloseTable();
}

void TGraphForm::Deletar() {
    // The open table is closed first, so no file is being shown while one is deleted.
    if (!CloseTableWithPrompt()) return;
    FileRequest request;
    request.title = "Selecione o arquivo para deletar";
    request.filters = ParseFileFilters(kCreateFilter);
    request.selectedFilter = 3;
    request.startDirectory.clear(); // the folder used last, or home
    request.mustExist = true;
    const auto choice = prompter_.AskOpenFile(request);
    if (!choice) return;
    const QString path = Q(choice->path);
    const QString name = QFileInfo(path).fileName();
    if (prompter_.AskYesNo("Tem certeza que deseja deletar o arquivo " + S(name) + "?") !=
        Answer::Yes)
        return;
    QFile file(path);
    // Only a Yes answer reaches this point. A file that is already gone is skipped without a
    // message.
    if (file.exists() && !file.remove())
        prompter_.Message("Erro ao deletar: " + S(file.errorString()), MessageKind::Error,
                          Buttons::Ok);
}

void TGraphForm::Manipular() {
    // The status is refreshed before the modal loop, in case the table changed while the window
    // was hidden.
    UpdateStatus();
    exec();
}

void TGraphForm::reject() {
    // Text typed into a cell and not yet posted: ask. A new record that was
    // never typed into is simply dropped, as a cancelled insert is.
    if (grid_->HasUncommittedEdit()) {
        switch (prompter_.AskYesNoCancel("Salvar alterações antes de sair?")) {
        case Answer::Yes:
            grid_->CommitEdit();
            // When saving fails or is cancelled, the window stays open with the edit now
            // committed.
            if (!SaveBeforeClosing()) return;
            break;
        case Answer::No:
            grid_->CancelEdit();
            break;
        default:
            return;
        }
    } else {
        grid_->CommitEdit();
    }
    // A pending row is cancelled only when the table has records. An empty table keeps its pending
    // row.
    if (table_ && table_->RecordCount() > 0) model_->CancelPendingRow();
    QDialog::reject();
}

} // namespace quenda
