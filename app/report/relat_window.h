// SPDX-License-Identifier: GPL-3.0-or-later
//
// Trelat: the rich-text editor window `relat` ("Relatório").
//
// A second, fuller editor: a tool bar (file and clipboard buttons, font name
// and size boxes, bold, italic and underline toggles that show the
// selection's state, alignment and bullets), a ruler with the current
// paragraph's indents, and a status bar with the caret's line and column and
// "Modified". The kernel density estimator writes its report here
// (SetText, then Mostra). Files are RTF or plain text; dropping a file on
// the window opens it; a first command-line argument naming an existing file
// is loaded when the window is first shown.
#pragma once

#include "core/prompter.h"

#include <QMainWindow>
#include <QTextEdit>

class QAction;
class QFontComboBox;
class QLabel;
class QSpinBox;

namespace quenda {

class Ruler;

// The editor: a QTextEdit that reports files dropped on it instead of
// inserting their names.
class RelatEditor : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

signals:
    void FileDropped(const QString& path);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class Trelat : public QMainWindow {
    Q_OBJECT
public:
    Trelat(Prompter& prompter, QWidget* owner = nullptr);
    ~Trelat() override;

    RelatEditor* Editor() const { return editor_; }
    Ruler* RulerWidget() const { return ruler_; }

    // The kernel estimator's way in: replace the whole text, show the window.
    void SetText(const QString& text);
    void Mostra();

    // ---- file handling ("&File")
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    bool OpenFile(const QString& path); // after the save question
    QString FileName() const { return fileName_; }
    bool CheckFileSave();               // "Save changes to %s?"
    void SetApplicationEnding(bool ending) { ending_ = ending; }

    QString LineColText() const;
    QString ModifiedText() const;
    void ShowAbout();

    // Test hook: the text of the memory lines of the about box.
    static QString MemoryLines();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildActions();
    void SetFileName(const QString& name);
    bool WriteFile(const QString& path);
    void SelectionChanged();
    void UpdateStatus();
    void UpdateRuler();
    void ApplyIndents(double firstPt, double leftPt, double rightPt);
    void ToggleBullets();
    QString Filters() const;

    Prompter& prompter_;
    RelatEditor* editor_ = nullptr;
    Ruler* ruler_ = nullptr;
    QFontComboBox* fontName_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QAction* bold_ = nullptr;
    QAction* italic_ = nullptr;
    QAction* underline_ = nullptr;
    QAction* alignLeft_ = nullptr;
    QAction* alignCenter_ = nullptr;
    QAction* alignRight_ = nullptr;
    QAction* bullets_ = nullptr;
    QLabel* lineCol_ = nullptr;
    QLabel* modified_ = nullptr;
    QString fileName_;
    bool updating_ = false;
    bool shownOnce_ = false;
    bool ending_ = false;
};

} // namespace quenda
