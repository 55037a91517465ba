// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/report_window.h"

#include "app/dialog_kit.h"
#include "app/qt_prompter.h"
#include "app/report/rich_text.h"
#include "app/ui_icons.h"
#include "data/atomic_file.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolBar>

#include <stdexcept>

namespace quenda {

using ui::Q;
using ui::S;

namespace {

// Shared by every window in the process: SetApplicationEnding sets it, and FechaComPergunta and
// closeEvent read it to skip the save question once the application is ending.
bool g_applicationEnding = false;

// Strips the mnemonic ampersands from a menu caption, so "&Courier New" compares equal to the
// family name "Courier New".
QString Plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The character format at the cursor with the document's default font filled
// in, so that "is it bold?" and "what size?" have answers.
QFont ResolvedFont(const QTextEdit& editor) {
    return editor.currentCharFormat().font().resolve(editor.document()->defaultFont());
}

// Size in points for the menu check marks; a font set in pixels is converted at 0.75 points per
// pixel, so the default 13-pixel face gives 9.75 points, which matches none of the 10, 14 and 18
// items.
double PointSize(const QFont& f) {
    if (f.pointSizeF() > 0) return f.pointSizeF();
    return f.pixelSize() * 0.75;
}

} // namespace

void TFormNotaRich::SetApplicationEnding(bool ending) {
    g_applicationEnding = ending;
}

// Qt::Window keeps the report a top-level window with its own frame even when an owner widget is
// passed.
TFormNotaRich::TFormNotaRich(Prompter& prompter, QWidget* owner)
    : QMainWindow(owner, Qt::Window), prompter_(prompter) {
    setObjectName(QStringLiteral("FormNotaRich"));
    setWindowTitle(DesignedCaption());
    resize(900, 640);

    // Parented to the window, which owns and deletes it.
    editor_ = new QTextEdit(this);
    Editor()->setObjectName(QStringLiteral("RichEdit1"));
    // Courier New, 13 pixels high, black: the report's columns line up only
    // in a monospaced face (fontconfig substitutes Liberation Mono, which has
    // the same metrics, where Courier New is not installed).
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    Editor()->document()->setDefaultFont(font);
    Editor()->setFont(font);
    // The text colour is fixed to black in the palette, whatever the desktop theme gives.
    QPalette pal = Editor()->palette();
    pal.setColor(QPalette::Text, Qt::black);
    Editor()->setPalette(pal);
    // Both scroll bars stay visible whatever the content, so the viewport does not change size as
    // lines are appended.
    Editor()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Report lines are wider than many windows; they must not wrap.
    Editor()->setLineWrapMode(QTextEdit::NoWrap);
    // Pasted or dropped rich text keeps its formatting.
    Editor()->setAcceptRichText(true);
    // Tab is typed into the text instead of moving focus to the next widget.
    Editor()->setTabChangesFocus(false);
    setCentralWidget(editor_);

    // Any change to the document marks it changed, including text appended by analyses and a file
    // being loaded; CarregaArquivo and GravaArquivo reset the flag afterwards.
    connect(Editor()->document(), &QTextDocument::contentsChanged, this,
            [this] { alterado_ = true; });
    // Both signals refresh the menu check marks; they are connected before BuildMenus runs, which
    // is why UpdateMenuChecks tests fontGroup_ first.
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, [this] { UpdateMenuChecks(); });
    connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] { UpdateMenuChecks(); });

    BuildMenus();
    BuildToolBar();
}

// Matches the full caption, ampersands included ("&Salvar", not "Salvar"), over every action below
// the window, menus and tool bar alike, and returns the first match or nullptr.
QAction* TFormNotaRich::Action(const QString& caption) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

void TFormNotaRich::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Adds a menu item whose triggered signal runs the given lambda with this window as context,
    // and returns the action so callers can add a shortcut or keep it.
    auto add = [this](QMenu* menu, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* arquivo = bar->addMenu(QStringLiteral("&Arquivo"));
    add(arquivo, QStringLiteral("&Novo"), [this] { Novo(); });
    add(arquivo, QStringLiteral("&Abrir..."), [this] { Abrir(); });
    add(arquivo, QStringLiteral("&Salvar"), [this] { Salvar(); });
    add(arquivo, QStringLiteral("Salvar &Como..."), [this] { SalvarComo(); });
    add(arquivo, QStringLiteral("Salvar script da análise"), [this] { SalvarScript(); });
    arquivo->addSeparator();
    add(arquivo, QStringLiteral("&Imprimir"), [this] { Imprimir(); });
    add(arquivo, QStringLiteral("Exportar para &PDF..."), [this] { ExportarPdf(); });
    arquivo->addSeparator();
    add(arquivo, QStringLiteral("Sai&r"), [this] { close(); });

    QMenu* editar = bar->addMenu(QStringLiteral("&Editar"));
    add(editar, QStringLiteral("&Desfazer"), [this] {
        if (Editor()->document()->isUndoAvailable()) Editor()->undo();
    })->setShortcut(QKeySequence::Undo);
    add(editar, QStringLiteral("&Refazer"), [this] {
        if (Editor()->document()->isRedoAvailable()) Editor()->redo();
    })->setShortcut(QKeySequence::Redo);
    add(editar, QStringLiteral("&Recortar"), [this] {
        Editor()->cut();
    })->setShortcut(QKeySequence::Cut);
    add(editar, QStringLiteral("&Copiar"), [this] {
        Editor()->copy();
    })->setShortcut(QKeySequence::Copy);
    add(editar, QStringLiteral("Co&lar"), [this] {
        Editor()->paste();
    })->setShortcut(QKeySequence::Paste);
    // All five edit actions get Qt::WidgetWithChildrenShortcut in place of Qt's window-wide
    // default context.
    for (QAction* a : editar->actions())
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    QMenu* fonte = bar->addMenu(QStringLiteral("&Fonte"));
    fontGroup_ = new QActionGroup(this);
    fontGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The caption without its ampersand is both the family applied to a selection and the name
    // compared in UpdateMenuChecks.
    for (const char* name : {"&Times New Roman", "&Courier New", "&Arial"}) {
        QAction* a = fonte->addAction(QString::fromUtf8(name));
        a->setCheckable(true);
        fontGroup_->addAction(a);
        // Without a selection nothing is formatted; only the check mark moves, and the next cursor
        // move recomputes it.
        connect(a, &QAction::triggered, this, [this, a] {
            if (Editor()->textCursor().hasSelection()) {
                QTextCharFormat f;
                f.setFontFamilies(QStringList{Plain(a->text())});
                ApplyToSelection(f);
            }
            // Under ExclusiveOptional a second click on the checked item unchecks it; checking it
            // again keeps one family marked.
            a->setChecked(true);
        });
    }
    // Times New Roman starts checked until UpdateMenuChecks first runs and marks the editor's
    // actual family.
    fontGroup_->actions().front()->setChecked(true);
    fonte->addSeparator();
    negrito_ = fonte->addAction(QStringLiteral("&Negrito"));
    negrito_->setCheckable(true);
    // triggered passes the new check state, so a checked item applies bold and an unchecked one
    // normal weight, but only to a selection.
    connect(negrito_, &QAction::triggered, this, [this](bool checked) {
        if (Editor()->textCursor().hasSelection()) {
            QTextCharFormat f;
            f.setFontWeight(checked ? QFont::Bold : QFont::Normal);
            ApplyToSelection(f);
        }
    });
    italico_ = fonte->addAction(QStringLiteral("&Itálico"));
    italico_->setCheckable(true);
    connect(italico_, &QAction::triggered, this, [this](bool checked) {
        if (Editor()->textCursor().hasSelection()) {
            QTextCharFormat f;
            f.setFontItalic(checked);
            ApplyToSelection(f);
        }
    });
    fonte->addSeparator();
    sizeGroup_ = new QActionGroup(this);
    sizeGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<const char*, int> sizes[] = {
        {"&Pequena (10)", 10}, {"&Média (14)", 14}, {"&Grande (18)", 18}};
    for (const auto& [caption, points] : sizes) {
        QAction* a = fonte->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        // The size travels in the action's data so UpdateMenuChecks can compare it with the size
        // at the cursor.
        a->setData(points);
        sizeGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, a, pts = points] {
            if (Editor()->textCursor().hasSelection()) {
                QTextCharFormat f;
                f.setFontPointSize(pts);
                ApplyToSelection(f);
            }
            a->setChecked(true);
        });
    }
    // Média (14), at index 1, starts checked.
    sizeGroup_->actions().at(1)->setChecked(true);
    fonte->addSeparator();
    add(fonte, QStringLiteral("Mais &Fontes..."), [this] { MaisFontes(); });

    QMenu* paragrafo = bar->addMenu(QStringLiteral("&Parágrafo"));
    // Kept so InserirMarcas can switch its caption between inserting and removing.
    marcas_ = add(paragrafo, QStringLiteral("&Inserir marcas"), [this] { InserirMarcas(); });
    paragrafo->addSeparator();
    alignGroup_ = new QActionGroup(this);
    alignGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Builds one alignment item; [&] captures paragrafo and this only while BuildMenus runs, while
    // the connected lambda keeps its own copies of this, a and al.
    auto alignItem = [&](const QString& caption, Qt::Alignment al) {
        QAction* a = paragrafo->addAction(caption);
        a->setCheckable(true);
        alignGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, a, al] {
            SetAlignment(al);
            a->setChecked(true);
        });
        return a;
    };
    // Qt::AlignAbsolute keeps left and right literal in right-to-left layouts; centre needs no
    // such flag.
    esquerda_ =
        alignItem(QStringLiteral("Alinhado à &Esquerda"), Qt::AlignLeft | Qt::AlignAbsolute);
    direita_ = alignItem(QStringLiteral("Alinhado à &Direita"), Qt::AlignRight | Qt::AlignAbsolute);
    centralizado_ = alignItem(QStringLiteral("&Centralizado"), Qt::AlignHCenter);
    esquerda_->setChecked(true);

    QMenu* opcoes = bar->addMenu(QStringLiteral("&Opções"));
    add(opcoes, QStringLiteral("Cor de &Fundo..."), [this] { CorDeFundo(); });
    // Kept so SomenteLeitura can mirror the editor's read-only state in the check mark.
    somenteLeitura_ = add(opcoes, QStringLiteral("Somente &Leitura"), [this] { SomenteLeitura(); });
    somenteLeitura_->setCheckable(true);
    add(opcoes, QStringLiteral("&Conta caracteres..."), [this] { ContaCaracteres(); });

    QMenu* ajuda = bar->addMenu(QStringLiteral("Aj&uda"));
    add(ajuda, QStringLiteral("&Sobre o relatório..."), [this] {
        prompter_.Message("Relatório de saída em Rich Text", MessageKind::Information, Buttons::Ok);
    });
}

void TFormNotaRich::BuildToolBar() {
    QToolBar* tools = addToolBar(QStringLiteral("Relatório"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    tools->setIconSize(QSize(22, 22));
    // Tool buttons carry the hint as text, tooltip and status tip; that text is what Action
    // matches for them.
    auto button = [this, tools](const QIcon& icon, const QString& hint, auto slot) {
        QAction* a = tools->addAction(icon, hint);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    button(icons::OpenDocument(), QStringLiteral("Abrir novo arquivo"), [this] { Abrir(); });
    button(icons::SaveDocument(), QStringLiteral("Salvar como"), [this] { SalvarComo(); });
    button(icons::Print(), QStringLiteral("Imprimir o documento"), [this] { Imprimir(); });
    button(icons::Pdf(), QStringLiteral("Exportar para PDF"), [this] { ExportarPdf(); });
    tools->addSeparator();
    button(icons::Undo(), QStringLiteral("Desfazer a última alteração"), [this] {
        if (Editor()->document()->isUndoAvailable()) Editor()->undo();
    });
    button(icons::Cut(), QStringLiteral("Cortar texto selecionado"), [this] { Editor()->cut(); });
    button(icons::Copy(), QStringLiteral("Copiar texto selecionado"), [this] { Editor()->copy(); });
    button(icons::Paste(), QStringLiteral("Colar"), [this] { Editor()->paste(); });
    tools->addSeparator();
    // The style buttons go through the alternating Botao commands and format the whole text when
    // nothing is selected, unlike the Fonte menu items, which format only a selection.
    button(icons::Letter(QStringLiteral("N"), true, false, false),
           QStringLiteral("Negrito no texto selecionado ou no texto todo"),
           [this] { BotaoNegrito(); });
    button(icons::Letter(QStringLiteral("I"), false, true, false),
           QStringLiteral("Itálico no texto selecionado ou no texto todo"),
           [this] { BotaoItalico(); });
    button(icons::Letter(QStringLiteral("S"), false, false, true),
           QStringLiteral("Sublinhar o texto selecionado ou no texto todo"),
           [this] { BotaoSublinhado(); });
    tools->addSeparator();
    button(icons::Align(Qt::AlignLeft), QStringLiteral("Alinhar parágrafo à esquerda"),
           [this] { SetAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    button(icons::Align(Qt::AlignHCenter), QStringLiteral("Centralizar parágrafo"),
           [this] { SetAlignment(Qt::AlignHCenter); });
    button(icons::Align(Qt::AlignRight), QStringLiteral("Alinhar à direita"),
           [this] { SetAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    button(icons::Bullets(), QStringLiteral("Inserir/retirar marcas do parágrafo"),
           [this] { InserirMarcas(); });
}

// ---------------------------------------------------------------- text

void TFormNotaRich::AcrescentaTexto(const QString& piece) {
    // An empty piece neither schedules a flush nor marks the report changed.
    if (piece.isEmpty()) return;
    // Pieces are gathered and inserted together when the text is next
    // needed (or when the event loop runs): an analysis that writes its
    // report line by line then pays for one insertion and one layout, and
    // each append costs time in proportion to the piece only.
    if (pending_.isEmpty()) QTimer::singleShot(0, this, [this] { Flush(); });
    // Only the first piece of a batch schedules the zero-delay flush; later pieces join the same
    // buffer, and a flush already done through Editor() leaves the timer nothing to insert.
    pending_ += piece;
    // The flag is set here as well, because contentsChanged fires only when the pieces reach the
    // document.
    alterado_ = true;
}

// Uses editor_ directly: Editor() calls Flush, so going through it here would recurse. It is const
// so that the const accessor Editor() can call it, which is why pending_ is mutable.
void TFormNotaRich::Flush() const {
    if (pending_.isEmpty()) return;
    // The buffer is emptied before the insertion, so any handler that reaches Editor() while the
    // text goes in finds nothing pending and cannot insert it twice.
    const QString piece = std::move(pending_);
    pending_.clear();
    // Inserted at the end through a cursor: the text already in the window
    // is neither read nor rewritten. The piece takes the editor's default
    // attributes, as report text does.
    // Report text set by an analysis is not an edit the user can undo (the
    // editor's undo history starts again, as when a text is set).
    QTextDocument* doc = editor_->document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    // A cursor of its own puts the piece at the end whatever the user's cursor or selection is.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(piece, QTextCharFormat());
    doc->setUndoRedoEnabled(true);
}

// The byte count is passed explicitly, so the string need not be null-terminated and embedded zero
// bytes are decoded too.
void TFormNotaRich::AcrescentaTexto(const std::string& utf8Piece) {
    AcrescentaTexto(QString::fromUtf8(utf8Piece.data(), static_cast<qsizetype>(utf8Piece.size())));
}

void TFormNotaRich::Limpa() {
    // Queued pieces are discarded without ever reaching the editor.
    pending_.clear();
    // The script belongs to the text it repeats.
    script_.clear();
    // The refusal goes with the script, so SalvarScript falls back to its generic warning.
    scriptRefusal_.clear();
    // Emitted on every call, even when the window was already empty.
    emit Cleared();
    // An editor that is already empty is left alone; QTextEdit::clear would also drop its undo
    // history.
    if (Editor()->document()->isEmpty()) return;
    Editor()->clear();
}

QString TFormNotaRich::Texto() const {
    // Goes through Editor(), so queued pieces are included.
    return TextWithCrLf(*Editor()->document());
}

std::string TFormNotaRich::TextoUtf8() const {
    // QString::toStdString yields UTF-8.
    return Texto().toStdString();
}

void TFormNotaRich::Mostra() {
    // Pending pieces go in before the window appears, so it opens with the complete text.
    Flush();
    showMaximized();
    raise();
    activateWindow();
}

void TFormNotaRich::SetEditorFontSize(int points) {
    QFont f = Editor()->document()->defaultFont();
    // setPointSize replaces the 13-pixel size set in the constructor; family and style are kept.
    f.setPointSize(points);
    Editor()->document()->setDefaultFont(f);
    Editor()->setFont(f);
}

// ---------------------------------------------------------------- files

QString TFormNotaRich::FileFilters() const {
    // Description and pattern pairs separated by '|': RTF first, then all files.
    return QStringLiteral("Arquivo Rich Text (*.rtf)|*.rtf|Todos os arquivos (*.*)|*.*");
}

void TFormNotaRich::Novo() {
    // PerguntaSalvar returns false on Cancel or on a failed save, and then the current text is
    // kept.
    if (alterado_ && !PerguntaSalvar()) return;
    Editor()->clear();
    alterado_ = false;
    nomeArq_.clear();
    setWindowTitle(QStringLiteral("NotaRich - [Sem Título]"));
}

void TFormNotaRich::Abrir() {
    if (alterado_ && !PerguntaSalvar()) return;
    FileRequest request;
    request.filters = ParseFileFilters(S(FileFilters()));
    request.defaultExtension = "rtf";
    request.mustExist = true;
    const auto choice = prompter_.AskOpenFile(request);
    if (!choice) return;
    // CarregaArquivo tells the user about its own failure, so its result is not needed here.
    CarregaArquivo(Q(choice->path));
}

bool TFormNotaRich::CarregaArquivo(const QString& path) {
    QString error;
    // On failure nomeArq_, the title and the changed flag stay as they were.
    if (!LoadDocumentFile(*Editor()->document(), path, &error)) {
        prompter_.Message("Erro ao abrir o arquivo: " + S(error), MessageKind::Error, Buttons::Ok);
        return false;
    }
    nomeArq_ = path;
    // Loading fired contentsChanged, which set the flag; the freshly loaded text counts as
    // unchanged.
    alterado_ = false;
    setWindowTitle(QStringLiteral("NotaRich - ") + path);
    return true;
}

bool TFormNotaRich::GravaArquivo() {
    QString error;
    // Salvar and PerguntaSalvar send an unnamed report to SalvarComo instead of here. A .txt name
    // is written as plain text, any other as RTF.
    if (!SaveDocumentFile(*Editor()->document(), nomeArq_, &error)) {
        prompter_.Message("Erro ao salvar o arquivo: " + S(error), MessageKind::Error, Buttons::Ok);
        return false;
    }
    // The title is not touched here; SalvarComo sets it after a successful write.
    alterado_ = false;
    return true;
}

bool TFormNotaRich::Salvar() {
    // Nothing changed: reported as saved without writing.
    if (!alterado_) return true;
    if (nomeArq_.isEmpty()) return SalvarComo();
    return GravaArquivo();
}

bool TFormNotaRich::SalvarComo() {
    FileRequest request;
    request.filters = ParseFileFilters(S(FileFilters()));
    request.defaultExtension = "rtf";
    request.fileName = S(nomeArq_);
    request.confirmOverwrite = true;
    const auto choice = prompter_.AskSaveFile(request);
    // A cancelled dialog leaves name and title unchanged and counts as not saved.
    if (!choice) return false;
    // A failed save keeps the name the report had: the next "Salvar" must not
    // silently aim at the file that could not be written.
    const QString previous = nomeArq_;
    nomeArq_ = Q(choice->path);
    if (!GravaArquivo()) {
        nomeArq_ = previous;
        return false;
    }
    setWindowTitle(QStringLiteral("NotaRich - ") + nomeArq_);
    return true;
}

bool TFormNotaRich::PerguntaSalvar() {
    const std::string text =
        "O documento " + S(nomeArq_) + " foi alterado.\n\nVocê quer salvar as alterações?";
    // Yes saves, through SalvarComo when the report has no name yet, and succeeds only if the save
    // does; No discards; Cancel or any other answer stops the caller.
    switch (prompter_.Message(text, MessageKind::Confirmation, Buttons::YesNoCancel)) {
    case Answer::Yes:
        if (nomeArq_.isEmpty()) return SalvarComo();
        return GravaArquivo();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void TFormNotaRich::SetAnalysisScript(std::string json, std::string refusal) {
    script_ = std::move(json);
    scriptRefusal_ = std::move(refusal);
}

bool TFormNotaRich::SalvarScript() {
    // Without a script, the stored refusal is shown if there is one, otherwise the generic
    // message.
    if (script_.empty()) {
        prompter_.Message(scriptRefusal_.empty()
                              ? std::string("Esta janela não tem análise que um script repita.")
                              : scriptRefusal_,
                          MessageKind::Warning, Buttons::Ok);
        return false;
    }
    FileRequest request;
    request.title = "Salvar script da análise";
    request.filters = ParseFileFilters("Script de análise (*.json)|*.json");
    request.defaultExtension = "json";
    request.confirmOverwrite = true;
    // No folder of its own: the dialog starts in the folder used last.
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return false;
    // Any std::exception from opening, writing or committing the file becomes one error message
    // naming the path.
    try {
        AtomicFile file(choice->path);
        file.Write(script_);
        file.Commit();
    } catch (const std::exception&) {
        prompter_.Message("Erro ao salvar o script: não foi possível gravar " + choice->path,
                          MessageKind::Error, Buttons::Ok);
        return false;
    }
    return true;
}

void TFormNotaRich::Imprimir() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Nothing is printed unless the print dialog is accepted.
    if (dialog.exec() != QDialog::Accepted) return;
    // The file name, possibly empty, becomes the print job's name.
    printer.setDocName(nomeArq_);
    Editor()->document()->print(&printer);
}

void TFormNotaRich::ExportarPdf() {
    FileRequest request;
    request.title = "Exportar para PDF";
    request.filters = ParseFileFilters("Arquivo PDF (*.pdf)|*.pdf");
    request.defaultExtension = "pdf";
    // A named report suggests its own folder and base name with .pdf: dir/rel.2.rtf gives
    // dir/rel.2.pdf, since completeBaseName keeps every dot but the last.
    if (!nomeArq_.isEmpty()) {
        const QFileInfo info(nomeArq_);
        request.fileName = S(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                             QStringLiteral(".pdf"));
    }
    request.confirmOverwrite = true;
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return;
    // Mended fault: the PDF used to be printed straight to the chosen name and
    // checked only for existing afterwards, so a file that was already there
    // (read-only, or a folder of that name) was reported as exported and a
    // failed export could leave half a file. It is printed beside the target
    // and renamed over it once complete, as every other save.
    try {
        AtomicFile file(choice->path);
        // The PDF goes to the AtomicFile's temporary path, not to the chosen name.
        const QString temp = Q(file.TempPath());
        {
            // The printer lives in its own block, so it is destroyed before the file is measured
            // and committed.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temp);
            // An unnamed report uses the window title as the PDF document name.
            printer.setDocName(nomeArq_.isEmpty() ? windowTitle() : nomeArq_);
            Editor()->document()->print(&printer);
        }
        // An empty or absent temporary file reads as size 0 and counts as a failed export, which
        // the catch below reports.
        if (QFileInfo(temp).size() == 0) throw std::runtime_error("nothing was printed");
        file.Commit();
    } catch (const std::exception&) {
        prompter_.Message("Erro ao exportar para PDF: não foi possível gravar " + choice->path,
                          MessageKind::Error, Buttons::Ok);
    }
}

// ---------------------------------------------------------------- formatting

void TFormNotaRich::ApplyToSelection(const QTextCharFormat& format) {
    // Does nothing without a selection. The format goes into the selection and into the editor's
    // current format, so the check marks and the text typed next follow it.
    QTextCursor cursor = Editor()->textCursor();
    if (!cursor.hasSelection()) return;
    cursor.mergeCharFormat(format);
    Editor()->mergeCurrentCharFormat(format);
}

void TFormNotaRich::ApplyToSelectionOrAll(const QTextCharFormat& format) {
    // With a selection only that range changes; otherwise the whole document does.
    QTextCursor cursor = Editor()->textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(format);
    } else {
        // No selection: the whole text and what is typed next.
        QTextCursor all(Editor()->document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
    }
    // In both cases the current format is merged too, so typing continues in the new style.
    Editor()->mergeCurrentCharFormat(format);
}

// The three style buttons alternate: with the flag false they remove the
// style, with it true they add it; then the flag flips. The first press on a
// new window therefore removes the style.
void TFormNotaRich::BotaoNegrito() {
    QTextCharFormat f;
    // tbol_ starts false, so the first press sets normal weight; the flag flips after each press,
    // whatever the text already looked like.
    f.setFontWeight(tbol_ ? QFont::Bold : QFont::Normal);
    ApplyToSelectionOrAll(f);
    tbol_ = !tbol_;
}

void TFormNotaRich::BotaoItalico() {
    QTextCharFormat f;
    f.setFontItalic(tit_);
    ApplyToSelectionOrAll(f);
    tit_ = !tit_;
}

void TFormNotaRich::BotaoSublinhado() {
    QTextCharFormat f;
    f.setFontUnderline(tsub_);
    ApplyToSelectionOrAll(f);
    tsub_ = !tsub_;
}

void TFormNotaRich::SetAlignment(Qt::Alignment alignment) {
    Editor()->setAlignment(alignment);
    // Alignment lives in the paragraph format, not the character format, so the check marks are
    // refreshed here explicitly.
    UpdateMenuChecks();
}

void TFormNotaRich::InserirMarcas() {
    QTextCursor cursor = Editor()->textCursor();
    // One edit block makes adding or removing bullets a single undo step.
    cursor.beginEditBlock();
    if (QTextList* list = cursor.currentList()) {
        // Block numbers of the selection's first and last paragraphs; with no selection both are
        // the cursor's paragraph. A selection from paragraph 3 into paragraph 5 visits 3, 4 and 5.
        const int first = cursor.document()->findBlock(cursor.selectionStart()).blockNumber();
        const int last = cursor.document()->findBlock(cursor.selectionEnd()).blockNumber();
        for (QTextBlock b = cursor.document()->findBlockByNumber(first);
             b.isValid() && b.blockNumber() <= last; b = b.next()) {
            // Only paragraphs of the list the cursor is in are taken out; paragraphs of another
            // list in the range are skipped.
            if (b.textList() != list) continue;
            list->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat bf = b.blockFormat();
            // The indent is reset to zero so the paragraph taken out of the list goes back to the
            // left margin.
            bf.setIndent(0);
            bc.setBlockFormat(bf);
        }
        marcas_->setText(QStringLiteral("&Inserir marcas"));
    } else {
        // No list at the cursor: a disc-bulleted list is created, starting at the cursor's
        // paragraph.
        cursor.createList(QTextListFormat::ListDisc);
        marcas_->setText(QStringLiteral("&Retirar marcas"));
    }
    cursor.endEditBlock();
}

void TFormNotaRich::ContaCaracteres() {
    // Counts UTF-16 units of the CRLF text, so every line break adds two: lines "ab" and "cd" give
    // 6.
    const std::string text = "O texto possui " + std::to_string(Texto().size()) + " caracteres.";
    prompter_.Message(text, MessageKind::Information, Buttons::Ok);
}

void TFormNotaRich::SomenteLeitura() {
    // Toggles, then mirrors the editor's actual state in the check mark.
    Editor()->setReadOnly(!Editor()->isReadOnly());
    somenteLeitura_->setChecked(Editor()->isReadOnly());
}

void TFormNotaRich::CorDeFundo() {
    // The Base palette role is the editor's background; the dialog returns an invalid colour when
    // cancelled.
    const QColor current = Editor()->palette().color(QPalette::Base);
    const QColor chosen = QColorDialog::getColor(current, this);
    if (!chosen.isValid()) return;
    QPalette pal = Editor()->palette();
    pal.setColor(QPalette::Base, chosen);
    Editor()->setPalette(pal);
}

void TFormNotaRich::MaisFontes() {
    bool ok = false;
    // The dialog opens on the font at the cursor, with the document defaults filled in.
    const QFont chosen = QFontDialog::getFont(&ok, ResolvedFont(*Editor()), this);
    if (!ok) return;
    // setCurrentFont applies to the selection, or to what is typed next when there is none.
    Editor()->setCurrentFont(chosen);
    UpdateMenuChecks();
}

// The menu's check marks follow the selection: font name, bold, italic,
// size and the paragraph's alignment.
void TFormNotaRich::UpdateMenuChecks() {
    // The editor's signals can fire before BuildMenus has created the actions.
    if (!fontGroup_) return;
    const QFont f = ResolvedFont(*Editor());
    // A family set on the text wins; otherwise the resolved font's family is used.
    const QStringList families = Editor()->currentCharFormat().fontFamilies().toStringList();
    const QString family = families.isEmpty() ? f.family() : families.front();
    for (QAction* a : fontGroup_->actions())
        a->setChecked(Plain(a->text()) == family);
    negrito_->setChecked(f.bold());
    italico_->setChecked(f.italic());
    const double size = PointSize(f);
    for (QAction* a : sizeGroup_->actions())
        a->setChecked(qFuzzyCompare(a->data().toDouble(), size));
    const Qt::Alignment al = Editor()->alignment() & Qt::AlignHorizontal_Mask;
    // Left is checked when no other horizontal flag is set, so a justified paragraph checks none
    // of the three.
    esquerda_->setChecked(!(al & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)));
    direita_->setChecked(bool(al & Qt::AlignRight));
    centralizado_->setChecked(bool(al & Qt::AlignHCenter));
}

// ---------------------------------------------------------------- closing

bool TFormNotaRich::FechaComPergunta() {
    // When the application is ending, or nothing changed, the window hides without asking; Cancel
    // keeps it visible and returns false.
    if (alterado_ && !g_applicationEnding && !PerguntaSalvar()) return false;
    hide();
    return true;
}

void TFormNotaRich::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; it keeps its text and can be shown again.
    if (alterado_ && !g_applicationEnding && !PerguntaSalvar()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TransfereRelatorio(TFormNotaRich& from, TFormNotaRich& to) {
    // The text is read before Limpa empties it, and only as plain CRLF text, so formatting is not
    // carried over; Limpa also emits Cleared on from.
    to.AcrescentaTexto(from.Texto());
    from.Limpa();
    to.Mostra();
}

} // namespace quenda
