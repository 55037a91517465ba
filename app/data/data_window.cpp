// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/data_window.h"

#include "app/data/data_exchange_actions.h"
#include "app/data/data_grid.h"
#include "app/data/data_table_model.h"
#include "app/data/recent_tables.h"
#include "app/data/table_commands.h"
#include "app/dialog_kit.h"
#include "app/qt_prompter.h"
#include "core/command_guard.h"
#include "core/text.h"
#include "data/edit_commands.h"
#include "data/table_file.h"
#include "data/table_io.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quenda {

using ui::Q;
using ui::S;

namespace {

// Opening a table also reads the files "&Importar" reads.
const std::string kLoadFilter = std::string(kQuendaTableFilter) + "|" +
                                kQuendaTableOtherExtensions + "|" + kQuendaTableTextExtension +
                                "|" + kImportableFilesFilter + "|" + kAllFilesFilter;
const std::string kCreateFilter =
    std::string(kQuendaTableFilter) + "|" + kQuendaTableOtherExtensions + "|" + kAllFilesFilter;
// The hourglass while a file is read or written.
class WaitCursor {
public:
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

QString DroppedTableFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (IsDocumentFileName(S(path)) && !QFileInfo(path).isDir()) return path;
    }
    return {};
}

TGraphForm::TGraphForm(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("GraphForm"));
    setWindowTitle(QStringLiteral("Arquivos"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(860, 560);
    // Empty: the file dialogs open in the folder used last, or at home.
    lastOpenDir_.clear();
    setAcceptDrops(true);
    recent_ = new RecentTables(this);

    undo_ = new QUndoStack(this);
    model_ = new DataTableModel(this);
    model_->SetUndoStack(undo_);
    grid_ = new DataGrid(*model_, prompter_, this);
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

    connect(undo_, &QUndoStack::cleanChanged, this, [this] { UpdateStatus(); });
    connect(undo_, &QUndoStack::indexChanged, this, [this] { UpdateStatus(); });
    UpdateStatus();
}

TGraphForm::~TGraphForm() {
    // The undo stack's destructor emits indexChanged, whose handlers use this
    // window's members; destroy it now, while the window is still whole,
    // rather than later among the QObject children.
    undo_->disconnect(this);
    model_->SetUndoStack(nullptr);
    delete undo_;
    undo_ = nullptr;
    // The model must not outlive the table it points into.
    model_->SetTable(nullptr);
}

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
    QAction* sair = arquivo->addAction(QStringLiteral("&Sair"));
    connect(sair, &QAction::triggered, this, [this] { close(); });
    ListRecentTables(*arquivo, sair, *recent_, [this](const QString& path) {
        RunGuarded(prompter_, [this, path] { OpenRecentTable(path); });
    });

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
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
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
    auto step = [this](bool forward) {
        if (!Active()) return;
        grid_->CancelEdit();
        if (forward)
            undo_->redo();
        else
            undo_->undo();
        if (grid_->EditingMode() && doc_.table.RecordCount() == 0) model_->ShowPendingRow();
    };
    connect(desfazer, &QAction::triggered, this, [step] { step(false); });
    connect(refazer, &QAction::triggered, this, [step] { step(true); });
}

void TGraphForm::UpdateStatus() {
    if (!status_) return;
    if (!doc_.open) {
        status_->setText(QStringLiteral("Nenhuma tabela aberta"));
        return;
    }
    QString text = doc_.fileName.empty() ? QStringLiteral("Tabela sem arquivo") : Q(doc_.fileName);
    text += QStringLiteral("  —  %1 campos, %2 registros")
                .arg(doc_.table.FieldCount())
                .arg(QLocale::system().toString(doc_.table.RecordCount()));
    if (IsModified()) text += QStringLiteral("  —  alterada");
    status_->setText(text);
}

// ---------------------------------------------------------------- state

bool TGraphForm::IsModified() const {
    return doc_.open && (extraModified_ || !undo_->isClean());
}

void TGraphForm::SetModified(bool modified) {
    extraModified_ = modified;
    if (!modified) undo_->setClean();
    UpdateStatus();
}

DocumentFrontEnd TGraphForm::FrontEnd() {
    DocumentFrontEnd frontEnd;
    frontEnd.startDir = S(lastOpenDir_);
    frontEnd.write = [this](const DataTable& table, const std::string& path) {
        WaitCursor wait;
        // "Cancelar" throws OperationCancelled: the rules leave the old file
        // and the table's changes as they were.
        ui::ProgressWindow progress(this, "Salvando a tabela...");
        SaveTableFile(table, path, progress.Callback());
    };
    frontEnd.applyEdit = [this](std::unique_ptr<TableEdit> edit) {
        grid_->CancelEdit();
        undo_->push(new TableEditCommand(*model_, std::move(edit)));
        AlignFieldsRight();
        emit TableChanged();
    };
    frontEnd.tableReplaced = [this] { ShowDocument(); };
    return frontEnd;
}

bool TGraphForm::RunDocumentRule(const std::function<bool()>& rule) {
    grid_->CommitEdit();
    const std::string fileBefore = doc_.fileName;
    doc_.modified = IsModified();
    const bool result = rule();
    // A rule that saved the table leaves it unmodified: so is the stack.
    if (doc_.open && !doc_.modified && IsModified()) {
        extraModified_ = false;
        undo_->setClean();
    }
    // A table saved under a new name is one of the tables opened last.
    if (doc_.open && !doc_.fileName.empty() && doc_.fileName != fileBefore)
        recent_->Add(Q(doc_.fileName));
    UpdateStatus();
    return result;
}

void TGraphForm::ShowDocument() {
    // Remembered past its closing: the analyses close the table before
    // their file dialog, which then opens on it.
    if (!doc_.fileName.empty()) lastTableFile_ = Q(doc_.fileName);
    grid_->CancelEdit();
    model_->SetTable(doc_.open ? &doc_.table : nullptr);
    undo_->clear();
    extraModified_ = doc_.open && doc_.modified;
    grid_->ResetState();
    if (doc_.open) {
        AlignFieldsRight();
        if (grid_->EditingMode()) grid_->SetEditingMode(true);
    }
    UpdateStatus();
    emit TableChanged();
}

void TGraphForm::OpenTable(DataTable table, const QString& fileName) {
    grid_->CancelEdit();
    // The view lets go of the old table before it is replaced.
    model_->SetTable(nullptr);
    doc_ = TableDocument{true, std::move(table), S(fileName), false};
    ShowDocument();
}

void TGraphForm::CloseTable() {
    if (!doc_.open) return;
    grid_->CancelEdit();
    model_->SetTable(nullptr);
    doc_ = TableDocument{};
    ShowDocument();
}

bool TGraphForm::CloseTableWithPrompt() {
    if (!doc_.open) return true;
    return RunDocumentRule(
        [this] { return CloseDocument(doc_, prompter_, CloseQuestion::WhenModified, FrontEnd()); });
}

bool TGraphForm::ApplyCommandOutcome(CommandOutcome outcome) {
    const QString source = outcome.opened ? Q(outcome.opened->source) : QString();
    const bool applied = RunDocumentRule(
        [&] { return ApplyOutcome(doc_, std::move(outcome), prompter_, FrontEnd()); });
    if (applied && !source.isEmpty()) {
        // Later file dialogs start beside it, and it heads the recent list.
        lastOpenDir_ = QFileInfo(source).absolutePath() + QLatin1Char('/');
        recent_->Add(source);
    }
    return applied;
}

// ---------------------------------------------------------------- opening

bool TGraphForm::ReadAndOpen(const QString& path) {
    grid_->CommitEdit();
    // Read in full first: a file that cannot be read changes nothing.
    CommandOutcome outcome;
    try {
        WaitCursor wait;
        ui::ProgressWindow progress(this, "Abrindo a tabela...");
        outcome.opened = ReadDocumentFile(S(path), progress.Callback());
    } catch (const OperationCancelled&) {
        return false; // the user's own choice: nothing changed, nothing to say
    } catch (const std::exception& e) {
        prompter_.Message(e.what(), MessageKind::Error, Buttons::Ok);
        return false;
    }
    if (!outcome.opened) return false; // an empty CSV: nothing to open
    return ApplyCommandOutcome(std::move(outcome));
}

bool TGraphForm::OpenFile(const QString& path) {
    if (!ReadAndOpen(path)) return false;
    SetEditingMode(true);
    return true;
}

bool TGraphForm::OpenRecentTable(const QString& path) {
    if (!QFileInfo::exists(path)) {
        recent_->Remove(path);
        prompter_.Message("O arquivo " + S(QDir::toNativeSeparators(path)) +
                              " não foi encontrado e foi retirado da lista de tabelas recentes.",
                          MessageKind::Warning, Buttons::Ok);
        return false;
    }
    return OpenFile(path);
}

void TGraphForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedTableFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGraphForm::dropEvent(QDropEvent* event) {
    const QString path = DroppedTableFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop is over: the questions and messages of opening
    // must not keep the program the file came from waiting.
    QTimer::singleShot(0, this,
                       [this, path] { RunGuarded(prompter_, [this, path] { OpenFile(path); }); });
}

// ---------------------------------------------------------------- operations

void TGraphForm::LoadTable() {
    FileRequest request;
    request.filters = ParseFileFilters(kLoadFilter);
    request.selectedFilter = 0;
    request.defaultExtension = "fdt";
    request.startDirectory = S(lastOpenDir_);
    // The dialog opens on the table open in this window, or on the one
    // closed last (an analysis closes the table before asking for one).
    const QString onTable = !doc_.fileName.empty() ? Q(doc_.fileName) : lastTableFile_;
    if (!onTable.isEmpty() && QFileInfo::exists(onTable)) request.fileName = S(onTable);
    request.mustExist = true;
    const auto choice = prompter_.AskOpenFile(request);
    if (!choice) return;
    // The open table is closed first; unsaved edits are not dropped without
    // asking. A file that then fails to load leaves no table open.
    if (!CloseTableWithPrompt()) return;
    ReadAndOpen(Q(choice->path));
}

bool TGraphForm::SaveTable() {
    if (!doc_.open) return false;
    return RunDocumentRule([this] { return WriteDocument(doc_, prompter_, FrontEnd()); });
}

void TGraphForm::AlignFieldsRight() {
    // Every cell is right-aligned and numbers show as "#,##0.00" by the
    // model itself; what is left is the width of the columns.
    AjustarLarguraColunas();
}

void TGraphForm::AjustarLarguraColunas() {
    if (!doc_.open) return;
    const QFontMetrics fm(grid_->horizontalHeader()->font());
    for (int c = 0; c < doc_.table.FieldCount(); ++c) {
        const int title =
            fm.horizontalAdvance(QString::fromStdString(doc_.table.Field(c).name)) + 20;
        grid_->setColumnWidth(c, std::max(80, title));
    }
}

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
    if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".fdt");

    int fieldCount = 0;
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
    if (SaveTable()) recent_->Add(fileName);
}

void TGraphForm::SetEditingMode(bool editing) {
    grid_->SetEditingMode(editing);
}

void TGraphForm::Abrir() {
    if (!CloseTableWithPrompt()) return;
    LoadTable();
    if (Active()) SetEditingMode(true);
}

void TGraphForm::Criar() {
    CreateNewTable();
    if (Active()) SetEditingMode(true);
}

bool TGraphForm::Salvar() {
    if (!doc_.open) return false;
    // A table with a file is written to it; one without (an import) asks
    // for a name first and keeps that file afterwards.
    return RunDocumentRule([this] { return SaveDocument(doc_, prompter_, FrontEnd()); });
}

void TGraphForm::SalvarComo() {
    if (!doc_.open) return;
    grid_->CommitEdit();
    FileRequest request;
    request.title = "Salvar tabela como";
    request.filters = ParseFileFilters(kQuendaTableFilter);
    request.defaultExtension = "fdt";
    request.startDirectory = S(lastOpenDir_);
    request.confirmOverwrite = true;
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return;

    const DataTable& src = doc_.table;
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
    if (!doc_.open) return;
    // The user asked to close this table: the question comes even without
    // changes. A save that fails keeps the table open.
    RunDocumentRule(
        [this] { return CloseDocument(doc_, prompter_, CloseQuestion::Always, FrontEnd()); });
}

void TGraphForm::Deletar() {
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
    if (file.exists() && !file.remove())
        prompter_.Message("Erro ao deletar: " + S(file.errorString()), MessageKind::Error,
                          Buttons::Ok);
}

void TGraphForm::Manipular() {
    UpdateStatus();
    exec();
}

void TGraphForm::reject() {
    // Text typed into a cell and not yet posted: ask. A new record that was
    // never typed into is simply dropped, as a cancelled insert is.
    if (grid_->HasUncommittedEdit()) {
        switch (prompter_.AskYesNoCancel("Salvar alterações antes de sair?")) {
        case Answer::Yes:
            if (!RunDocumentRule([this] { return SaveDocument(doc_, prompter_, FrontEnd()); }))
                return;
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
    if (doc_.open && doc_.table.RecordCount() > 0) model_->CancelPendingRow();
    QDialog::reject();
}

} // namespace quenda
