// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/model_dialog.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::FillList;
using ui::Label;
using ui::Q;
using ui::Radio;
using ui::S;

// Builds the widgets and wires them to the logic object. With this constructor alone, hooks_ stays
// empty, so every hook is tested before it is called. Without hooks, "Abrir arquivo" reaches no
// table and "Fechar arquivo" only reports that the table is already closed.
TForm_modelo::TForm_modelo(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_modelo"));
    setWindowTitle(QString::fromUtf8("TABELA DE ANÁLISE DE VARIÂNCIA"));
    // Esc does not close the dialog by itself (in the model editor it asks);
    // Enter belongs to the line editor.
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored, ui::EnterKey::ForEditors);
    Edit_FV = new QLineEdit(this);
    Edit_FV->setObjectName(QStringLiteral("Edit_FV"));
    LB_Anova = new QListWidget(this);
    LB_Anova->setObjectName(QStringLiteral("LB_Anova"));
    ListBox_Variaveis = new QListWidget(this);
    ListBox_Variaveis->setObjectName(QStringLiteral("ListBox_Variaveis"));
    Lb_Doub_Clik = new QLabel(this);
    Lb_Doub_Clik->setObjectName(QStringLiteral("Lb_Doub_Clik"));
    Butt_add = Button("Adicionar", this, "Butt_add");
    Btn_Remove = Button("Remover", this, "Btn_Remove");
    Bt_limp = Button("Limpar", this, "Bt_limp");
    Btn_erro = Button("erro=", this, "Btn_erro");
    Butt_Ast = Button("*", this, "Butt_Ast");
    Btt_Par_ab = Button("(", this, "Btt_Par_ab");
    Butt_p_fechar = Button(")", this, "Butt_p_fechar");
    Bt_Ab_Arq = Button("Abrir arquivo", this, "Bt_Ab_Arq");
    But_fechar = Button("Fechar arquivo", this, "But_fechar");
    bt_help = Button("Ajuda", this, "bt_help");
    Bt_fim = Button("Fim", this, "Bt_fim");

    // Grid row 0 holds the line editor column (left) and the file's variables (right), row 1 the
    // hint, help and "Fim", and row 2 the sums-of-squares choice.
    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(Label("Fontes de variação:", this));
    left->addWidget(Edit_FV);
    auto* symbols = new QHBoxLayout;
    for (auto* b : {Btn_erro, Butt_Ast, Btt_Par_ab, Butt_p_fechar})
        symbols->addWidget(b);
    left->addLayout(symbols);
    left->addWidget(LB_Anova);
    auto* edits = new QHBoxLayout;
    for (auto* b : {Butt_add, Btn_Remove, Bt_limp})
        edits->addWidget(b);
    left->addLayout(edits);
    auto* right = new QVBoxLayout;
    right->addWidget(Label("Variáveis do arquivo", this));
    right->addWidget(ListBox_Variaveis);
    auto* files = new QHBoxLayout;
    files->addWidget(Bt_Ab_Arq);
    files->addWidget(But_fechar);
    right->addLayout(files);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Lb_Doub_Clik, 1);
    bottom->addWidget(bt_help);
    bottom->addWidget(Bt_fim);
    grid->addLayout(bottom, 1, 0, 1, 2);
    // How an unbalanced design is summed; kept while the application runs.
    Rb_sequenciais = Radio(Q("sequenciais (tipo I)"), this, "Rb_sequenciais");
    Rb_tipo3 = Radio(Q("parciais (tipo III)"), this, "Rb_tipo3");
    // Sequential is the default only at construction. Prepare never touches these buttons, so
    // SumsChoice returns the user's last choice on later runs.
    Rb_sequenciais->setChecked(true);
    auto* sums = new QHBoxLayout;
    sums->addWidget(Label("Dados desbalanceados: somas de quadrados", this));
    sums->addWidget(Rb_sequenciais);
    sums->addWidget(Rb_tipo3);
    sums->addStretch();
    grid->addLayout(sums, 2, 0, 1, 2);

    // Enter in the line editor adds the line, which is why SetDialogKeys leaves Enter to the
    // editors.
    connect(Edit_FV, &QLineEdit::returnPressed, this, &TForm_modelo::Adicionar);
    // textEdited fires only for user edits, not for setText, so Refresh writing the editor does
    // not feed back into logic_.Edit_FV.
    connect(Edit_FV, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.Edit_FV = S(t); });
    connect(Butt_add, &QPushButton::clicked, this, &TForm_modelo::Adicionar);
    connect(Btn_Remove, &QPushButton::clicked, this, &TForm_modelo::Remover);
    connect(Bt_limp, &QPushButton::clicked, this, &TForm_modelo::Limpar);
    // The logic decides what "erro=" does to the edit text, and Refresh copies the result back
    // into the editor.
    connect(Btn_erro, &QPushButton::clicked, this, [this] {
        logic_.ErroButton();
        Refresh();
    });
    // Each symbol button appends its own caption, so "*", "(" and ")" go into the edit text
    // exactly as shown.
    for (auto* b : {Butt_Ast, Btt_Par_ab, Butt_p_fechar})
        connect(b, &QPushButton::clicked, this, [this, b] {
            logic_.AppendToEdit(S(b->text()));
            Refresh();
        });
    // A single click appends the variable's name. Focus returns to the editor so the user can keep
    // typing the same line.
    connect(ListBox_Variaveis, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        logic_.AppendToEdit(S(item->text()));
        Refresh();
        Edit_FV->setFocus();
    });
    connect(Bt_Ab_Arq, &QPushButton::clicked, this, &TForm_modelo::AbrirArquivo);
    connect(But_fechar, &QPushButton::clicked, this, &TForm_modelo::FecharArquivo);
    connect(bt_help, &QPushButton::clicked, this, [this] {
        if (hooks_.help) hooks_.help();
    });
    connect(Bt_fim, &QPushButton::clicked, this, &TForm_modelo::Fim);
    // Filters: Esc in the editor goes through the logic's question, and focus changes in the
    // variable list swap the hint text.
    Edit_FV->installEventFilter(this);
    ListBox_Variaveis->installEventFilter(this);
}

TForm_modelo::TForm_modelo(AppContext& ctx, QWidget* parent)
    : TForm_modelo(ctx.prompter(), parent) {
    TableHooks h;
    TGraphForm* graph = &ctx.GraphForm();
    // "Abrir arquivo" closes the table (asking to save unsaved edits) and
    // lets the user open one; when the close is cancelled the open table stays.
    h.close = [graph] { graph->CloseTableWithPrompt(); };
    // It loads only when no table is active. If the user cancelled the prompted close just before,
    // the open table is kept.
    h.open = [graph] {
        if (!graph->Active()) graph->LoadTable();
    };
    h.active = [graph] { return graph->Active(); };
    // Returns an empty list when no table is loaded.
    h.fieldNames = [graph] {
        std::vector<std::string> names;
        if (const DataTable* t = graph->Table1())
            for (int c = 0; c < t->FieldCount(); ++c)
                names.push_back(t->Field(c).name);
        return names;
    };
    h.fileName = [graph] { return graph->FCurrentFileName().toStdString(); };
    // The help hook keeps a pointer to ctx, so the context must outlive this dialog.
    AppContext* context = &ctx;
    h.help = [context] { context->ShowHelp(); };
    SetTableHooks(std::move(h));
}

SumsOfSquares TForm_modelo::SumsChoice() const {
    return Rb_tipo3->isChecked() ? SumsOfSquares::TypeIII : SumsOfSquares::Sequential;
}

// Resets everything a previous run left behind. closingByFim_ goes false again so the close box
// asks its question once more, and report_ is emptied so only this run's text is appended.
void TForm_modelo::Prepare() {
    logic_.Reset();
    logic_.tableActive = hooks_.active && hooks_.active();
    logic_.fileName = hooks_.fileName ? hooks_.fileName() : std::string();
    report_.clear();
    closingByFim_ = false;
    Refresh();
    RefreshFields();
    Edit_FV->setFocus();
}

int TForm_modelo::Exec(std::string& report) {
    Prepare();
    // report_ is appended whatever exec returns. Prepare emptied it, so only what Finish wrote
    // during this run is added.
    const int r = exec();
    report += report_;
    return r;
}

void TForm_modelo::Refresh() {
    // QLineEdit::setText clears the undo history and moves the cursor to the end, so the text is
    // rewritten only when it really differs.
    if (S(Edit_FV->text()) != logic_.Edit_FV) Edit_FV->setText(Q(logic_.Edit_FV));
    FillList(LB_Anova, logic_.LB_Anova);
}

// The variable list changes only with the table, so it is refilled on Prepare, open and close, not
// on every line edit.
void TForm_modelo::RefreshFields() {
    FillList(ListBox_Variaveis, logic_.ListBox_Variaveis);
}

void TForm_modelo::Adicionar() {
    // The editor's current text is copied first so Add sees exactly what is shown.
    logic_.Edit_FV = S(Edit_FV->text());
    logic_.Add(prompter_);
    Refresh();
    Edit_FV->setFocus();
}

void TForm_modelo::Remover() {
    // The current row can outlive its selection, so a row counts only when it is both current and
    // selected; otherwise nothing is removed.
    const int selected = LB_Anova->currentItem() && LB_Anova->currentItem()->isSelected()
                             ? LB_Anova->currentRow()
                             : -1;
    if (selected < 0) return;
    logic_.Remove(selected);
    Refresh();
    Edit_FV->setFocus();
}

void TForm_modelo::Limpar() {
    logic_.Clear();
    Refresh();
}

void TForm_modelo::AbrirArquivo() {
    // Closing first may ask to save. The open hook then loads a table only if the close went
    // through.
    if (hooks_.close) hooks_.close();
    if (hooks_.open) hooks_.open();
    // The logic learns the new field names and file name only when a table is really active
    // afterwards; otherwise it marks the table inactive.
    if (hooks_.active && hooks_.active()) {
        logic_.TableOpened(hooks_.fieldNames ? hooks_.fieldNames() : std::vector<std::string>{},
                           hooks_.fileName ? hooks_.fileName() : std::string());
        RefreshFields();
    } else {
        logic_.tableActive = false;
    }
}

void TForm_modelo::FecharArquivo() {
    // An active table is closed, possibly after a question the user can cancel. An inactive one
    // only gets the "already closed" message.
    const bool active = hooks_.active && hooks_.active();
    if (active) {
        if (hooks_.close) hooks_.close();
    } else {
        ModelDialog::AlreadyClosed(prompter_);
    }
    // The table state is checked again because the close may have been cancelled; the fields are
    // cleared only when no table remains.
    if (!(hooks_.active && hooks_.active())) {
        logic_.TableClosed();
        RefreshFields();
    }
}

void TForm_modelo::Fim() {
    // Text and table state are refreshed first, since the table may have been opened or closed
    // outside this dialog.
    logic_.Edit_FV = S(Edit_FV->text());
    logic_.tableActive = hooks_.active && hooks_.active();
    if (logic_.Finish(prompter_, report_)) {
        Refresh();
        // Set before done() so that any close event arriving after an accepted "Fim" passes
        // without CloseQuery.
        closingByFim_ = true;
        done(QDialog::Accepted);
    }
}

void TForm_modelo::closeEvent(QCloseEvent* e) {
    // The close box, and close() from Esc, reach this point. The event is ignored, and the dialog
    // stays open, when the logic's question declines.
    if (closingByFim_ || logic_.CloseQuery(prompter_)) {
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

bool TForm_modelo::eventFilter(QObject* o, QEvent* e) {
    // Esc in the editor is always consumed, so it never reaches the dialog. Only when the logic
    // approves does close() run, and that still passes through closeEvent.
    if (o == Edit_FV && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        if (logic_.Escape(prompter_)) close();
        return true;
    }
    // The hint swaps on focus changes. These events are not consumed and go on to QDialog.
    if (o == ListBox_Variaveis && e->type() == QEvent::FocusIn)
        Lb_Doub_Clik->setText(QString::fromUtf8("Dê um duplo clique para adicionar FV"));
    if (o == ListBox_Variaveis && e->type() == QEvent::FocusOut)
        Lb_Doub_Clik->setText(QString::fromUtf8(
            "Dê preferência aos duplos cliques nas variáveis ao invés de digitá-las"));
    return QDialog::eventFilter(o, e);
}

} // namespace quenda
