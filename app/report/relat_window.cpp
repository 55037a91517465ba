// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/relat_window.h"

#include "app/dialog_kit.h"
#include "app/qt_prompter.h"
#include "app/report/memory_status.h"
#include "app/report/rich_text.h"
#include "app/report/ruler.h"
#include "app/shell/about_quenda.h"
#include "app/ui_icons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace quenda {

using ui::Q;
using ui::S;

namespace {

const QString kUntitled = QStringLiteral("Untitled");
const QString kAppTitle = QStringLiteral("Quenda");

// Returns the first URL that is a local path to an existing regular file. It returns an empty
// string for null data, for data with no URLs, or when every URL is remote or names a directory.
QString DroppedFile(const QMimeData* source) {
    if (!source || !source->hasUrls()) return {};
    for (const QUrl& url : source->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
    return {};
}

} // namespace

// Accepting any drop that carries a local file lets it reach insertFromMimeData even when
// QTextEdit alone would refuse it.
bool RelatEditor::canInsertFromMimeData(const QMimeData* source) const {
    return !DroppedFile(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void RelatEditor::insertFromMimeData(const QMimeData* source) {
    const QString file = DroppedFile(source);
    // A dropped file goes to the window through FileDropped and nothing is inserted into the text;
    // any other data is inserted the normal way.
    if (!file.isEmpty()) {
        emit FileDropped(file);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// The ruler, editor and status labels are created before BuildActions, and the signals are
// connected after it, because SelectionChanged and UpdateStatus use the tool bar actions that
// BuildActions makes.
Trelat::Trelat(Prompter& prompter, QWidget* owner)
    : QMainWindow(owner, Qt::Window), prompter_(prompter) {
    setObjectName(QStringLiteral("relat"));
    setWindowTitle(QStringLiteral("Relatório"));
    resize(820, 600);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ruler_ = new Ruler(central);
    editor_ = new RelatEditor(central);
    editor_->setObjectName(QStringLiteral("Editor"));
    QFont font(QStringLiteral("courier new"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    // Setting the document's default font matters because SelectionChanged resolves the caret's
    // format against it.
    editor_->document()->setDefaultFont(font);
    editor_->setFont(font);
    // Lines are never wrapped, so a wide report line scrolls sideways instead of breaking.
    editor_->setLineWrapMode(QTextEdit::NoWrap);
    layout->addWidget(ruler_);
    // The stretch of 1 gives all extra height to the editor; the ruler keeps its own height.
    layout->addWidget(editor_, 1);
    setCentralWidget(central);

    lineCol_ = new QLabel(this);
    lineCol_->setMinimumWidth(170);
    modified_ = new QLabel(this);
    modified_->setMinimumWidth(80);
    statusBar()->addPermanentWidget(lineCol_);
    statusBar()->addPermanentWidget(modified_);

    BuildActions();

    // Each caret move refreshes the line and column label and sets the ruler to the paragraph the
    // caret is now in.
    connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] {
        UpdateStatus();
        UpdateRuler();
    });
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChanged(); });
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            [this] { UpdateStatus(); });
    connect(editor_, &RelatEditor::FileDropped, this, [this](const QString& path) {
        // The save question runs first; after Cancel or a failed save the dropped file is not
        // opened.
        if (CheckFileSave()) OpenFile(path);
    });
    connect(ruler_, &Ruler::IndentsChanged, this,
            [this](double f, double l, double r) { ApplyIndents(f, l, r); });
    // While this window exists, the hints of every window appear in its
    // status bar.
    qApp->installEventFilter(this);
    // The ruler spans the editor's text area.
    editor_->viewport()->installEventFilter(this);

    // FileNew starts an empty "Untitled" document. SelectionChanged and UpdateRuler then make the
    // tool bar and ruler match it before the first show.
    FileNew();
    SelectionChanged();
    UpdateRuler();
}

Trelat::~Trelat() {
    // Undoes the application-wide filter installed in the constructor, so events stop being routed
    // to a destroyed window.
    qApp->removeEventFilter(this);
}

QString Trelat::Filters() const {
    // The filters are "description|pattern" pairs, parsed by ParseFileFilters for both the open
    // and save dialogs.
    return QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");
}

void Trelat::BuildActions() {
    // Creates an action owned by the window and connects its triggered signal to the given lambda.
    // The auto parameter lets each lambda keep its own type.
    auto act = [this](const QString& text, auto slot) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* newA = act(QStringLiteral("&New"), [this] { FileNew(); });
    QAction* openA = act(QStringLiteral("&Open..."), [this] { FileOpen(); });
    QAction* saveA = act(QStringLiteral("&Save"), [this] { FileSave(); });
    QAction* saveAsA = act(QStringLiteral("Save &As..."), [this] { FileSaveAs(); });
    QAction* printA = act(QStringLiteral("&Print"), [this] { FilePrint(); });
    QAction* exitA = act(QStringLiteral("E&xit"), [this] { close(); });
    QAction* undoA = act(QStringLiteral("&Undo"), [this] { editor_->undo(); });
    QAction* cutA = act(QStringLiteral("Cu&t"), [this] { editor_->cut(); });
    QAction* copyA = act(QStringLiteral("&Copy"), [this] { editor_->copy(); });
    QAction* pasteA = act(QStringLiteral("&Paste"), [this] { editor_->paste(); });
    QAction* fontA = act(QStringLiteral("&Font..."), [this] {
        bool ok = false;
        // The dialog starts from the caret's font. On Cancel nothing changes; otherwise the font
        // applies to the selection, or to text typed next.
        const QFont f = QFontDialog::getFont(&ok, editor_->currentFont(), this);
        if (ok) editor_->setCurrentFont(f);
    });
    newA->setIcon(icons::NewDocument());
    openA->setIcon(icons::OpenDocument());
    saveA->setIcon(icons::SaveDocument());
    printA->setIcon(icons::Print());
    undoA->setIcon(icons::Undo());
    cutA->setIcon(icons::Cut());
    copyA->setIcon(icons::Copy());
    pasteA->setIcon(icons::Paste());
    newA->setShortcut(QKeySequence::New);
    openA->setShortcut(QKeySequence::Open);
    saveA->setShortcut(QKeySequence::Save);
    printA->setShortcut(QKeySequence::Print);
    // The same hint serves as the status tip for menus and the tool tip for tool bar buttons.
    const std::pair<QAction*, const char*> hints[] = {
        {newA, "Create a new file"},          {openA, "Open an existing file"},
        {saveA, "Save the current file"},     {printA, "Print the document"},
        {cutA, "Cut the selection"},          {copyA, "Copy the selection"},
        {pasteA, "Paste from the clipboard"}, {undoA, "Undo the last change"}};
    for (const auto& [a, hint] : hints) {
        a->setStatusTip(QString::fromLatin1(hint));
        a->setToolTip(QString::fromLatin1(hint));
    }

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({newA, openA, saveA, saveAsA});
    file->addSeparator();
    file->addAction(printA);
    file->addSeparator();
    file->addAction(exitA);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(undoA);
    edit->addSeparator();
    edit->addActions({cutA, copyA, pasteA});
    edit->addSeparator();
    edit->addAction(fontA);
    // The language items would load translated resource modules from beside
    // the executable; none is installed, so they do nothing.
    QMenu* language = menuBar()->addMenu(QStringLiteral("&Language"));
    // The group is exclusive, and each item unchecks itself when triggered, so after any click
    // none of the three stays checked.
    auto* languages = new QActionGroup(this);
    for (const char* caption : {"&English", "&French", "&German"}) {
        QAction* a = language->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        a->setStatusTip(QStringLiteral("Language module not installed"));
        languages->addAction(a);
        connect(a, &QAction::triggered, a, [a] { a->setChecked(false); });
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("&About...")), &QAction::triggered, this,
            [this] { ShowAbout(); });

    QToolBar* tools = addToolBar(QStringLiteral("Standard"));
    tools->setObjectName(QStringLiteral("StandardToolBar"));
    tools->setMovable(false);
    tools->setIconSize(QSize(20, 20));
    tools->addActions({newA, openA, saveA, printA});
    tools->addSeparator();
    tools->addActions({cutA, copyA, pasteA, undoA});
    tools->addSeparator();
    fontName_ = new QFontComboBox(tools);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontName_->setToolTip(QStringLiteral("Font name"));
    fontName_->setMaximumWidth(200);
    tools->addWidget(fontName_);
    fontSize_ = new QSpinBox(tools);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    // QSpinBox clamps any value outside 4..144 points, including one set by SelectionChanged.
    fontSize_->setRange(4, 144);
    fontSize_->setToolTip(QStringLiteral("Font size"));
    tools->addWidget(fontSize_);
    tools->addSeparator();
    bold_ = tools->addAction(icons::Letter(QStringLiteral("B"), true, false, false),
                             QStringLiteral("Bold"));
    italic_ = tools->addAction(icons::Letter(QStringLiteral("I"), false, true, false),
                               QStringLiteral("Italic"));
    underline_ = tools->addAction(icons::Letter(QStringLiteral("U"), false, false, true),
                                  QStringLiteral("Underline"));
    for (QAction* a : {bold_, italic_, underline_})
        a->setCheckable(true);
    bold_->setShortcut(QKeySequence::Bold);
    italic_->setShortcut(QKeySequence::Italic);
    underline_->setShortcut(QKeySequence::Underline);
    tools->addSeparator();
    // The exclusive group keeps at most one alignment button checked at a time.
    auto* aligns = new QActionGroup(this);
    alignLeft_ = tools->addAction(icons::Align(Qt::AlignLeft), QStringLiteral("Align left"));
    alignCenter_ = tools->addAction(icons::Align(Qt::AlignHCenter), QStringLiteral("Center"));
    alignRight_ = tools->addAction(icons::Align(Qt::AlignRight), QStringLiteral("Align right"));
    for (QAction* a : {alignLeft_, alignCenter_, alignRight_}) {
        a->setCheckable(true);
        aligns->addAction(a);
    }
    bullets_ = tools->addAction(icons::Bullets(), QStringLiteral("Bullets"));
    bullets_->setCheckable(true);

    connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // SelectionChanged sets these widgets to mirror the caret. Without the updating_ guard,
        // their change signals would merge the shown font back into the text.
        if (updating_) return;
        QTextCharFormat fmt;
        // Only the family is set, so merging keeps the size, weight and other attributes of the
        // text.
        fmt.setFontFamilies(QStringList{f.family()});
        editor_->mergeCurrentCharFormat(fmt);
        editor_->setFocus();
    });
    connect(fontSize_, &QSpinBox::valueChanged, this, [this](int size) {
        if (updating_) return;
        QTextCharFormat fmt;
        fmt.setFontPointSize(size);
        editor_->mergeCurrentCharFormat(fmt);
    });
    connect(bold_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat fmt;
        // triggered passes the button's new checked state: on gives Bold weight and off gives
        // Normal.
        fmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
        editor_->mergeCurrentCharFormat(fmt);
    });
    connect(italic_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontItalic(on);
        editor_->mergeCurrentCharFormat(fmt);
    });
    connect(underline_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontUnderline(on);
        editor_->mergeCurrentCharFormat(fmt);
    });
    connect(alignLeft_, &QAction::triggered, this,
            [this] { editor_->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(alignCenter_, &QAction::triggered, this,
            [this] { editor_->setAlignment(Qt::AlignHCenter); });
    connect(alignRight_, &QAction::triggered, this,
            [this] { editor_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(bullets_, &QAction::triggered, this, [this] { ToggleBullets(); });
}

// ---------------------------------------------------------------- state shown

void Trelat::SelectionChanged() {
    // updating_ stays true while the widgets are set, so their handlers do not write the shown
    // state back to the document.
    updating_ = true;
    // resolve fills in attributes the current format leaves unset from the document's default
    // font, so plain text shows courier new 10.
    const QFont f = editor_->currentCharFormat().font().resolve(editor_->document()->defaultFont());
    fontName_->setCurrentFont(f);
    // pointSize is -1 for a font sized in pixels; pixels are then shown at 0.75 points each, e.g.
    // 16 px shows as 12.
    fontSize_->setValue(f.pointSize() > 0 ? f.pointSize() : qRound(f.pixelSize() * 0.75));
    bold_->setChecked(f.bold());
    italic_->setChecked(f.italic());
    underline_->setChecked(f.underline());
    // Only the horizontal bits count. Left is checked whenever neither center nor right is set,
    // which covers justified text too.
    const Qt::Alignment al = editor_->alignment() & Qt::AlignHorizontal_Mask;
    alignCenter_->setChecked(bool(al & Qt::AlignHCenter));
    alignRight_->setChecked(bool(al & Qt::AlignRight));
    alignLeft_->setChecked(!(al & (Qt::AlignHCenter | Qt::AlignRight)));
    bullets_->setChecked(editor_->textCursor().currentList() != nullptr);
    updating_ = false;
}

QString Trelat::LineColText() const {
    const QTextCursor c = editor_->textCursor();
    // Block number and position are 0-based, so 1 is added; at the document start this reads
    // "Line:   1   Col:   1", with %3d padding each number.
    return QString::asprintf("Line: %3d   Col: %3d", c.blockNumber() + 1, c.positionInBlock() + 1);
}

QString Trelat::ModifiedText() const {
    return editor_->document()->isModified() ? QStringLiteral("Modified") : QString();
}

void Trelat::UpdateStatus() {
    lineCol_->setText(LineColText());
    modified_->setText(ModifiedText());
    // The bullet button is refreshed here too, because moving into or out of a list does not
    // always change the character format.
    bullets_->setChecked(editor_->textCursor().currentList() != nullptr);
}

void Trelat::UpdateRuler() {
    const QTextBlockFormat bf = editor_->textCursor().blockFormat();
    // Block formats are in pixels and the ruler works in points. The first line sits at leftMargin
    // + textIndent, the left indent is -textIndent, and the right indent is rightMargin. E.g.
    // leftMargin 40 and textIndent -20 give 20/k and 20/k.
    const double k = Ruler::kPixelsPerPoint;
    ruler_->SetIndents((bf.leftMargin() + bf.textIndent()) / k, -bf.textIndent() / k,
                       bf.rightMargin() / k);
}

// This is the inverse of UpdateRuler: first 20/k and left 20/k give back leftMargin 40 and
// textIndent -20. Merging into a copy of the caret's cursor changes every block the selection
// touches and keeps their other properties.
void Trelat::ApplyIndents(double firstPt, double leftPt, double rightPt) {
    const double k = Ruler::kPixelsPerPoint;
    QTextBlockFormat bf;
    bf.setLeftMargin((firstPt + leftPt) * k);
    bf.setTextIndent(-leftPt * k);
    bf.setRightMargin(rightPt * k);
    editor_->textCursor().mergeBlockFormat(bf);
}

void Trelat::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The viewport's own Resize, caught in eventFilter, also refits the ruler when only the text
    // area changes, e.g. when a scroll bar appears.
    FitRuler();
}

void Trelat::FitRuler() {
    const int margin = static_cast<int>(editor_->document()->documentMargin());
    // The origin adds the frame and document margin, so the ruler's zero lines up with where the
    // text starts. The width is kept to at least 50 pixels so a very narrow window still has a
    // usable ruler.
    ruler_->SetOrigin(editor_->frameWidth() + margin);
    ruler_->SetTextWidth(std::max(50, editor_->viewport()->width() - 2 * margin));
}

void Trelat::ToggleBullets() {
    QTextCursor cursor = editor_->textCursor();
    if (QTextList* list = cursor.currentList()) {
        // The cursor is a copy, but changing its block edits the document. The indent is reset to
        // 0 so the paragraph returns to the margin once it leaves the list.
        list->remove(cursor.block());
        QTextBlockFormat bf = cursor.blockFormat();
        bf.setIndent(0);
        cursor.setBlockFormat(bf);
    } else {
        cursor.createList(QTextListFormat::ListDisc);
    }
    // Refreshes the bullet button and the other toggles to match the new block.
    SelectionChanged();
}

bool Trelat::eventFilter(QObject* watched, QEvent* event) {
    // This filter only observes and never consumes: every event is passed on to the base class.
    if (watched == editor_->viewport() && event->type() == QEvent::Resize) FitRuler();
    if (event->type() == QEvent::StatusTip) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Tips from widgets in other top-level windows are shown here. This window's own tips are
        // left to QMainWindow's normal handling.
        if (w && w->window() != this)
            statusBar()->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- files

void Trelat::SetFileName(const QString& name) {
    fileName_ = name;
    // Only the bare name goes in the title, e.g. "/tmp/a.rtf" gives "a.rtf - Quenda".
    setWindowTitle(QFileInfo(name).fileName() + QStringLiteral(" - ") + kAppTitle);
}

void Trelat::SetText(const QString& text) {
    QString t = text;
    // Replacing "\r\n" with "\n" keeps stray carriage returns out of the text. Clearing the
    // modified flag means a freshly set report does not prompt for saving.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor_->setPlainText(t);
    editor_->document()->setModified(false);
}

void Trelat::Mostra() {
    show();
    // raise and activateWindow bring an already visible window to the front.
    raise();
    activateWindow();
}

bool Trelat::CheckFileSave() {
    // Returns true when the text may be replaced: it is unmodified, the user answers No, or the
    // user answers Yes and the save succeeds. Cancel returns false.
    if (!editor_->document()->isModified()) return true;
    switch (prompter_.Message("Save changes to " + S(fileName_) + "?", MessageKind::Confirmation,
                              Buttons::YesNoCancel)) {
    case Answer::Yes:
        // Going on when the save did not happen would lose the text.
        return FileSave();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void Trelat::FileNew() {
    // "Untitled" works as the name of a document never saved, and FileSave sends it to Save As.
    SetFileName(kUntitled);
    editor_->clear();
    editor_->document()->setModified(false);
    UpdateStatus();
}

void Trelat::FileOpen() {
    // Cancelling the save question or the open dialog leaves the current document untouched.
    if (!CheckFileSave()) return;
    FileRequest request;
    request.filters = ParseFileFilters(S(Filters()));
    request.mustExist = true;
    const auto choice = prompter_.AskOpenFile(request);
    if (!choice) return;
    OpenFile(Q(choice->path));
}

bool Trelat::OpenFile(const QString& path) {
    QString error;
    if (!LoadDocumentFile(*editor_->document(), path, &error)) {
        prompter_.Message("Cannot open " + S(path) + ": " + S(error), MessageKind::Error,
                          Buttons::Ok);
        return false;
    }
    SetFileName(path);
    // Loading changes the text and so marks the document modified; the flag is cleared here.
    editor_->document()->setModified(false);
    editor_->moveCursor(QTextCursor::Start);
    UpdateStatus();
    return true;
}

bool Trelat::WriteFile(const QString& path) {
    QString error;
    if (!SaveDocumentFile(*editor_->document(), path, &error)) {
        prompter_.Message("Cannot save " + S(path) + ": " + S(error), MessageKind::Error,
                          Buttons::Ok);
        return false;
    }
    // WriteFile leaves fileName_ alone; FileSaveAs renames the window only after a successful
    // write.
    editor_->document()->setModified(false);
    UpdateStatus();
    return true;
}

bool Trelat::FileSave() {
    if (fileName_ == kUntitled) return FileSaveAs();
    return WriteFile(fileName_);
}

bool Trelat::FileSaveAs() {
    FileRequest request;
    request.filters = ParseFileFilters(S(Filters()));
    // An untitled document offers an empty name instead of "Untitled".
    request.fileName = fileName_ == kUntitled ? std::string() : S(fileName_);
    request.defaultExtension = "rtf";
    request.confirmOverwrite = false; // asked below, with this window's words
    const auto choice = prompter_.AskSaveFile(request);
    if (!choice) return false;
    const QString path = Q(choice->path);
    // Only Yes overwrites; No and Cancel both abort with false, so CheckFileSave will not discard
    // the text.
    if (QFileInfo::exists(path) &&
        prompter_.Message("OK to overwrite " + S(path), MessageKind::Confirmation,
                          Buttons::YesNoCancel) != Answer::Yes)
        return false;
    if (!WriteFile(path)) return false;
    // Because the name changes only after the write succeeds, a failed save keeps the old title
    // and path.
    SetFileName(path);
    return true;
}

void Trelat::FilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The job is named after the file only once the dialog is accepted.
    printer.setDocName(fileName_);
    editor_->document()->print(&printer);
}

QString Trelat::MemoryLines() {
    // The result is nullopt when /proc/meminfo cannot be read or lacks MemTotal. The total uses
    // the system locale's digit grouping, and %% gives a literal percent sign, e.g. "75 %".
    const auto status = ReadMemoryStatus();
    if (!status) return QStringLiteral("Memória física: indisponível");
    return QStringLiteral("Memória física disponível ao sistema: %1 KB\nMemória em uso: %2")
        .arg(QLocale::system().toString(static_cast<qulonglong>(status->totalKb)))
        .arg(QString::asprintf("%d %%", status->loadPercent));
}

void Trelat::ShowAbout() {
    // The box lives on the stack; its labels and buttons are children, freed when this method
    // returns after exec.
    QDialog box(this);
    box.setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(&box);
    auto* product = new QLabel(QStringLiteral("Quenda — Relatório"), &box);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);
    layout->addWidget(new QLabel(TAboutQuenda1::VersionLine(), &box));
    layout->addWidget(new QLabel(MemoryLines(), &box));
    layout->addWidget(new QLabel(
        QStringLiteral("Módulos de idioma não instalados: o menu Language não tem efeito."), &box));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void Trelat::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shownOnce_ keeps later shows, e.g. from Mostra, from loading the argument again.
    if (shownOnce_) return;
    shownOnce_ = true;
    // A first command-line argument that names an existing file is loaded
    // when the window is first shown.
    const QStringList args = QCoreApplication::arguments();
    // Argument 0 is the program itself, and the file is opened without a save question.
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile()) OpenFile(args.at(1));
}

void Trelat::closeEvent(QCloseEvent* event) {
    // After SetApplicationEnding(true) the window closes without the save question. Otherwise
    // Cancel or a failed save keeps it open.
    if (!ending_ && !CheckFileSave()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace quenda
