// SPDX-License-Identifier: GPL-3.0-or-later
//
// TFormNotaRich: the report window.
//
// Every result of the system is monospaced text in a window of this class: the
// main report window `FormNotaRich` (created once; most analyses stage their
// text in it) and the analysis report windows opened per command
// ("Relatórios em RTF1", "Relatórios em RTF2", ...). A small rich-text editor:
// fonts, bold/italic/underline, sizes, bullets, alignment, background colour,
// read-only, character count, clipboard, undo, open and save as RTF or plain
// text, print and export to PDF.
//
// Analyses add text with AcrescentaTexto: pieces are gathered and inserted
// at the end through a text cursor when the text is next needed, so an append
// costs time in proportion to the piece, not to the report. Report lines end with CRLF; the editor
// shows each CRLF as one line break, and Texto() gives the text back with CRLF line ends.
#pragma once

#include "core/prompter.h"

#include <QMainWindow>
#include <QPointer>

#include <string>

class QAction;
class QActionGroup;
class QTextCharFormat;
class QTextEdit;

namespace quenda {

class TFormNotaRich : public QMainWindow {
    Q_OBJECT
public:
    // The designed caption of every report window.
    static QString DesignedCaption() { return QStringLiteral("Relatórios em RTF"); }

    TFormNotaRich(Prompter& prompter, QWidget* owner = nullptr);

    // ---- text operations used by the analyses
    void AcrescentaTexto(const QString& piece);
    void AcrescentaTexto(const std::string& utf8Piece);
    void AcrescentaTexto(const char* utf8Piece) { AcrescentaTexto(std::string(utf8Piece)); }
    void Limpa();          // empties the text
    QString Texto() const; // the whole text, CRLF line ends
    std::string TextoUtf8() const;
    void Mostra(); // shows the window (not modal), maximised
    void SetEditorFontSize(int points);

    // The editor (with every appended piece in it).
    QTextEdit* RichEdit1() const { return Editor(); }

    // ---- state
    bool Alterado() const { return alterado_; }
    void SetAlterado(bool changed) { alterado_ = changed; }
    QString NomeArq() const { return nomeArq_; }
    bool tbol() const { return tbol_; }
    bool tit() const { return tit_; }
    bool tsub() const { return tsub_; }

    // ---- the commands of the menus and tool buttons
    void Novo();
    void Abrir();
    bool Salvar(); // "&Salvar": saves only when Alterado
    bool SalvarComo();
    bool PerguntaSalvar(); // "O documento ... foi alterado." Yes/No/Cancel
    void Imprimir();
    void ExportarPdf();
    void BotaoNegrito();
    void BotaoItalico();
    void BotaoSublinhado();
    void InserirMarcas();
    void ContaCaracteres();
    void SomenteLeitura();
    void CorDeFundo();
    void MaisFontes();

    // Loads a file (RTF or plain text) / writes NomeArq. On failure the user
    // is told and false returned.
    bool CarregaArquivo(const QString& path);
    bool GravaArquivo();

    // Closing with the query: false when the user cancelled.
    bool FechaComPergunta();
    // Windows are destroyed without questions when the application ends.
    static void SetApplicationEnding(bool ending);

    // ---- the script of the analysis shown ("Salvar script da análise")
    // The `quenda-cli run` JSON that repeats the analysis, or, when none can,
    // the message saying why. Without either the command says the window
    // holds no analysis that a script repeats.
    void SetAnalysisScript(std::string json, std::string refusal = {});
    const std::string& AnalysisScript() const { return script_; }
    bool SalvarScript();

    // The action with this menu caption (for the shell's tests).
    QAction* Action(const QString& caption) const;

signals:
    // Limpa emptied the text: what was attached to it (its charts) is gone.
    void Cleared();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextEdit* Editor() const {
        Flush();
        return editor_;
    }
    void Flush() const;
    void BuildMenus();
    void BuildToolBar();
    void UpdateMenuChecks();
    void ApplyToSelection(const QTextCharFormat& format);
    void ApplyToSelectionOrAll(const QTextCharFormat& format);
    void SetAlignment(Qt::Alignment alignment);
    QString FileFilters() const;

    Prompter& prompter_;
    QTextEdit* editor_ = nullptr;
    mutable QString pending_; // appended text not yet in the editor
    QString nomeArq_;
    std::string script_, scriptRefusal_;
    bool alterado_ = false;
    bool tbol_ = false, tit_ = false, tsub_ = false;

    QActionGroup* fontGroup_ = nullptr;
    QActionGroup* sizeGroup_ = nullptr;
    QActionGroup* alignGroup_ = nullptr;
    QAction* negrito_ = nullptr;
    QAction* italico_ = nullptr;
    QAction* marcas_ = nullptr;
    QAction* esquerda_ = nullptr;
    QAction* direita_ = nullptr;
    QAction* centralizado_ = nullptr;
    QAction* somenteLeitura_ = nullptr;
};

// Appends the whole text of `from` to `to`, empties `from` and shows `to`.
void TransfereRelatorio(TFormNotaRich& from, TFormNotaRich& to);

} // namespace quenda
