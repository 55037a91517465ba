// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/anova_dialogs.h"

#include "anova/option_registry.h"
#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quenda {

using ui::Button;
using ui::FillList;
using ui::Label;
using ui::LiteralAmpersands;
using ui::Q;
using ui::Radio;
using ui::S;

// ---- model dialog

TForm_modelo::TForm_modelo(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    // Each widget gets an object name equal to its member name, so it can be looked up by name in
    // the dialog's widget tree.
    setObjectName(QStringLiteral("Form_modelo"));
    setWindowTitle(QString::fromUtf8("TABELA DE ANÁLISE DE VARIÂNCIA"));
    // Esc does not close the dialog by itself (in the model editor it asks);
    // Enter belongs to the line editor.
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored, ui::EnterKey::ForEditors);
    // The editor's text is mirrored in logic_.Edit_FV: user edits copy it in, and Refresh copies
    // the logic's text back after a button changes it.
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

    // Grid row 0 holds the line editor column and the file's variables column, row 1 the hint
    // label with Ajuda and Fim across both columns, and row 2 the choice of sums of squares.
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
    // Sequential starts checked. Prepare never touches these buttons, so a later run of the dialog
    // opens with whichever choice was made last.
    Rb_sequenciais->setChecked(true);
    auto* sums = new QHBoxLayout;
    sums->addWidget(Label("Dados desbalanceados: somas de quadrados", this));
    sums->addWidget(Rb_sequenciais);
    sums->addWidget(Rb_tipo3);
    sums->addStretch();
    grid->addLayout(sums, 2, 0, 1, 2);

    // Enter in the line editor adds the line, the same as the Adicionar button.
    connect(Edit_FV, &QLineEdit::returnPressed, this, &TForm_modelo::Adicionar);
    // textEdited fires only for user edits, not for setText, so Refresh writing the logic's text
    // into the editor does not loop back here.
    connect(Edit_FV, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.Edit_FV = S(t); });
    connect(Butt_add, &QPushButton::clicked, this, &TForm_modelo::Adicionar);
    connect(Btn_Remove, &QPushButton::clicked, this, &TForm_modelo::Remover);
    connect(Bt_limp, &QPushButton::clicked, this, &TForm_modelo::Limpar);
    // The logic builds the "erro=" text itself; Refresh then puts the logic's editor text back
    // into the widget.
    connect(Btn_erro, &QPushButton::clicked, this, [this] {
        logic_.ErroButton();
        Refresh();
    });
    // Each symbol button appends its own caption, so the text added is exactly what the button
    // shows.
    for (auto* b : {Butt_Ast, Btt_Par_ab, Butt_p_fechar})
        connect(b, &QPushButton::clicked, this, [this, b] {
            logic_.AppendToEdit(S(b->text()));
            Refresh();
        });
    // A single click appends the variable's name to the line being typed, and focus goes back to
    // the editor so typing can go on.
    connect(ListBox_Variaveis, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        logic_.AppendToEdit(S(item->text()));
        Refresh();
        Edit_FV->setFocus();
    });
    connect(Bt_Ab_Arq, &QPushButton::clicked, this, &TForm_modelo::AbrirArquivo);
    connect(But_fechar, &QPushButton::clicked, this, &TForm_modelo::FecharArquivo);
    // Help does something only when a help hook was set, which the AppContext constructor does
    // through SetTableHooks.
    connect(bt_help, &QPushButton::clicked, this, [this] {
        if (hooks_.help) hooks_.help();
    });
    connect(Bt_fim, &QPushButton::clicked, this, &TForm_modelo::Fim);
    // Both filters are handled in eventFilter: Esc in the editor, and focus changes on the
    // variable list that swap the hint text.
    Edit_FV->installEventFilter(this);
    ListBox_Variaveis->installEventFilter(this);
}

// The hooks capture raw pointers to the graph form and the context, so both must outlive this
// dialog.
TForm_modelo::TForm_modelo(AppContext& ctx, QWidget* parent)
    : TForm_modelo(ctx.prompter(), parent) {
    TableHooks h;
    TGraphForm* graph = &ctx.GraphForm();
    // "Abrir arquivo" closes the table (asking to save unsaved edits) and
    // lets the user open one; when the close is cancelled the open table stays.
    h.close = [graph] { graph->CloseTableWithPrompt(); };
    // The table is loaded only when none is active; if the user cancelled the close, the old table
    // stays and nothing is loaded.
    h.open = [graph] {
        if (!graph->Active()) graph->LoadTable();
    };
    h.active = [graph] { return graph->Active(); };
    h.fieldNames = [graph] {
        std::vector<std::string> names;
        if (const DataTable* t = graph->Table1())
            for (int c = 0; c < t->FieldCount(); ++c)
                names.push_back(t->Field(c).name);
        return names;
    };
    h.fileName = [graph] { return graph->FCurrentFileName().toStdString(); };
    AppContext* context = &ctx;
    h.help = [context] { context->ShowHelp(); };
    SetTableHooks(std::move(h));
}

// Any state other than the type III button being checked gives Sequential.
SumsOfSquares TForm_modelo::SumsChoice() const {
    return Rb_tipo3->isChecked() ? SumsOfSquares::TypeIII : SumsOfSquares::Sequential;
}

// Resets the logic and reads whether a table is open and its file name through the hooks. Clearing
// closingByFim_ makes a close without Fim go through CloseQuery again.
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

// Whatever way the dialog ends, report_ is appended to the caller's string; RunAnavaCommand writes
// it into the report when it is not empty.
int TForm_modelo::Exec(std::string& report) {
    Prepare();
    const int r = exec();
    report += report_;
    return r;
}

void TForm_modelo::Refresh() {
    // The editor is rewritten only when its text differs from the logic's, so an unchanged line is
    // left as the user sees it.
    if (S(Edit_FV->text()) != logic_.Edit_FV) Edit_FV->setText(Q(logic_.Edit_FV));
    FillList(LB_Anova, logic_.LB_Anova);
}

void TForm_modelo::RefreshFields() {
    FillList(ListBox_Variaveis, logic_.ListBox_Variaveis);
}

// The widget's current text is copied into the logic before Add, so the line added is what the
// editor shows right now.
void TForm_modelo::Adicionar() {
    logic_.Edit_FV = S(Edit_FV->text());
    logic_.Add(prompter_);
    Refresh();
    Edit_FV->setFocus();
}

void TForm_modelo::Remover() {
    // -1 means no current item or a current item that is not selected; in that case nothing is
    // removed.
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

// Close comes first, then open. After that the logic is told about a table only if one is active,
// which also covers a cancelled close: the old table's fields are reloaded.
void TForm_modelo::AbrirArquivo() {
    if (hooks_.close) hooks_.close();
    if (hooks_.open) hooks_.open();
    if (hooks_.active && hooks_.active()) {
        logic_.TableOpened(hooks_.fieldNames ? hooks_.fieldNames() : std::vector<std::string>{},
                           hooks_.fileName ? hooks_.fileName() : std::string());
        RefreshFields();
    } else {
        logic_.tableActive = false;
    }
}

// With no table open the user is told it is already closed. The field list is cleared only when no
// table is active afterwards, so a cancelled close keeps the list.
void TForm_modelo::FecharArquivo() {
    const bool active = hooks_.active && hooks_.active();
    if (active) {
        if (hooks_.close) hooks_.close();
    } else {
        ModelDialog::AlreadyClosed(prompter_);
    }
    if (!(hooks_.active && hooks_.active())) {
        logic_.TableClosed();
        RefreshFields();
    }
}

// The table state is read again before Finish, because the file may have been opened or closed
// while the dialog was up. closingByFim_ lets closeEvent skip its question.
void TForm_modelo::Fim() {
    logic_.Edit_FV = S(Edit_FV->text());
    logic_.tableActive = hooks_.active && hooks_.active();
    if (logic_.Finish(prompter_, report_)) {
        Refresh();
        closingByFim_ = true;
        done(QDialog::Accepted);
    }
}

// A close that does not come from Fim, whether from the close box or from Esc through close(), is
// allowed only when the logic's CloseQuery agrees.
void TForm_modelo::closeEvent(QCloseEvent* e) {
    if (closingByFim_ || logic_.CloseQuery(prompter_)) {
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

bool TForm_modelo::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit_FV && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // The Esc key press is always consumed; the dialog closes only when the logic agrees, and
        // that close still passes through closeEvent.
        if (logic_.Escape(prompter_)) close();
        return true;
    }
    // These focus events only change the hint label and are then passed on below.
    if (o == ListBox_Variaveis && e->type() == QEvent::FocusIn)
        Lb_Doub_Clik->setText(QString::fromUtf8("Dê um duplo clique para adicionar FV"));
    if (o == ListBox_Variaveis && e->type() == QEvent::FocusOut)
        Lb_Doub_Clik->setText(QString::fromUtf8(
            "Dê preferência aos duplos cliques nas variáveis ao invés de digitá-las"));
    return QDialog::eventFilter(o, e);
}

// ---- complex variance

TForm_Var_Camp::TForm_Var_Camp(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_Var_Camp"));
    setWindowTitle(QString::fromUtf8("Variâncias complexas"));
    Ed_b = new QLineEdit(this);
    Ed_k = new QLineEdit(this);
    Ed_qma = new QLineEdit(this);
    Ed_qmb = new QLineEdit(this);
    Ed_b->setObjectName(QStringLiteral("Ed_b"));
    Ed_k->setObjectName(QStringLiteral("Ed_k"));
    Ed_qma->setObjectName(QStringLiteral("Ed_qma"));
    Ed_qmb->setObjectName(QStringLiteral("Ed_qmb"));
    Ed_qma->setToolTip(QString::fromUtf8("Digite a ordem do QMEa na ANAVA"));
    Ed_qmb->setToolTip(QString::fromUtf8("Digite a ordem do QMEb na ANAVA"));
    Lb_numerros = new QLabel(this);
    Bt_ok = Button("Ok", this, "Bt_ok");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label("Digite os valores correspondentes da variância complexa", this), 0, 0, 1,
                    4);
    grid->addWidget(Label("VC = [QMEa + b*QMEb] / k", this), 1, 0, 1, 4);
    grid->addWidget(Label("QMEa", this), 2, 0);
    grid->addWidget(Ed_qma, 2, 1);
    grid->addWidget(Label("QMEb", this), 2, 2);
    grid->addWidget(Ed_qmb, 2, 3);
    grid->addWidget(Label("b", this), 3, 0);
    grid->addWidget(Ed_b, 3, 1);
    grid->addWidget(Label("k", this), 3, 2);
    grid->addWidget(Ed_k, 3, 3);
    grid->addWidget(Lb_numerros, 4, 0, 1, 3);
    grid->addWidget(Bt_ok, 4, 3);
    connect(Bt_ok, &QPushButton::clicked, this, &TForm_Var_Camp::Ok);
}

TForm_Var_Camp::TForm_Var_Camp(AppContext& ctx, QWidget* parent)
    : TForm_Var_Camp(ctx.prompter(), parent) {}

// The target pointer is kept so that Ok can write into the caller's ComplexVariance, which must
// live until the dialog ends.
void TForm_Var_Camp::Prepare(int numErros, ComplexVariance& cv) {
    numErros_ = numErros;
    target_ = &cv;
    Lb_numerros->setText(QString::fromUtf8("Número de erros da TABELA de ANAVA é: ") +
                         QString::number(numErros));
}

// The result reaches the caller only through cv. The dialog closes through Ok only when
// ReadComplexVariance returns true.
void TForm_Var_Camp::Exec(int numErros, ComplexVariance& cv) {
    Prepare(numErros, cv);
    exec();
}

// Without a Prepare there is no target, and Ok does nothing.
void TForm_Var_Camp::Ok() {
    if (!target_) return;
    if (ReadComplexVariance(S(Ed_qma->text()), S(Ed_qmb->text()), S(Ed_b->text()), S(Ed_k->text()),
                            numErros_, *target_, prompter_))
        accept();
}

// ---- option dialog

TForm_Opcao::TForm_Opcao(Prompter& prompter, TForm_Var_Camp& complexDialog, QWidget* parent)
    : QDialog(parent), prompter_(prompter), complex_(complexDialog) {
    setObjectName(QStringLiteral("Form_Opcao"));
    setWindowTitle(QString::fromUtf8("Escolha a opção da fonte de variação selecionada"));
    Lb_FV = new QLabel(this);
    Lb_FV->setObjectName(QStringLiteral("Lb_FV"));
    Lb_split = Label("Escolha a variável a ser desdobrada: ", this);
    LB_var = new QListWidget(this);
    LB_var->setObjectName(QStringLiteral("LB_var"));
    // The level starts as "0.05". Prepare does not reset it, so later options open with the last
    // value typed.
    Edit_alpha = new QLineEdit(QStringLiteral("0.05"), this);
    Edit_alpha->setObjectName(QStringLiteral("Edit_alpha"));
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    group_ = new QButtonGroup(this);
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    // The buttons' ids are the rows' positions in the registry.
    const auto rows = ProcedureRows();
    for (int code = 0; code < static_cast<int>(rows.size()); ++code) {
        auto* r = new QRadioButton(LiteralAmpersands(rows[static_cast<size_t>(code)].caption), box);
        r->setObjectName(QStringLiteral("Rd_op%1").arg(code));
        group_->addButton(r, code);
        boxLayout->addWidget(r);
        procedures.push_back(r);
    }
    // The first registry row starts checked. Prepare does not reset the group, so the next option
    // opens with the previous procedure still checked.
    procedures[0]->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lb_FV);
    layout->addWidget(box);
    auto* alphaRow = new QHBoxLayout;
    alphaRow->addWidget(Label("Nível de significância:", this));
    alphaRow->addWidget(Edit_alpha);
    layout->addLayout(alphaRow);
    layout->addWidget(Lb_split);
    layout->addWidget(LB_var);
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &TForm_Opcao::Ok);
}

TForm_Opcao::TForm_Opcao(AppContext& ctx, QWidget* parent)
    : TForm_Opcao(ctx.prompter(), ctx.Single<TForm_Var_Camp>(), parent) {}

void TForm_Opcao::Prepare(const std::string& line, LineKind kind,
                          const std::vector<std::string>& variables, int numErros,
                          LineOption& option) {
    target_ = &option;
    Lb_FV->setText(QString::fromUtf8("FV: ") + Q(line));
    LB_var->clear();
    // Show reports whether this line needs a complex variance. The split-variable list is shown
    // and filled only when the logic asks for a split.
    const bool complex = logic_.Show(line, kind, variables, numErros, prompter_);
    Lb_split->setVisible(logic_.AsksSplit());
    LB_var->setVisible(logic_.AsksSplit());
    FillList(LB_var, logic_.SplitChoices());
    // The complex-variance dialog runs at once, before this dialog appears. The used flag is then
    // set from the logic alone, whether or not that dialog was confirmed.
    if (complex) complex_.Exec(numErros, option.complex);
    option.complex.used = complex;
}

int TForm_Opcao::Exec(const std::string& line, LineKind kind,
                      const std::vector<std::string>& variables, int numErros, LineOption& option) {
    Prepare(line, kind, variables, numErros, option);
    return exec();
}

void TForm_Opcao::Ok() {
    if (!target_) return;
    // With no button checked, checkedId is -1 and is raised to 0, so the first registry row is
    // used. The id is mapped back through the registry to the row's procedure code.
    logic_.procedure = ProcedureRows()[static_cast<size_t>(std::max(0, group_->checkedId()))].code;
    logic_.alphaText = S(Edit_alpha->text());
    const int selected =
        LB_var->currentItem() && LB_var->currentItem()->isSelected() ? LB_var->currentRow() : -1;
    // The logic works on a copy. The caller's option changes only when Ok succeeds, so a rejected
    // Ok leaves it as it was and keeps the dialog open.
    LineOption chosen = *target_;
    if (logic_.Ok(selected, chosen, prompter_)) {
        *target_ = chosen;
        accept();
    }
}

// ---- options dialog

TForm_Anova1::TForm_Anova1(Prompter& prompter, TForm_Opcao& optionDialog, QWidget* parent)
    : QDialog(parent), prompter_(prompter), option_(optionDialog) {
    setObjectName(QStringLiteral("Form_Anova1"));
    setWindowTitle(QString::fromUtf8("Opções do quadro da análise de variância"));
    // No close box and no Esc: only "Ok" closes it.
    ui::RemoveCloseBox(this);
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored);
    LstBox_FV1 = new QListWidget(this);
    LstBox_FV1->setObjectName(QStringLiteral("LstBox_FV1"));
    bt_help = Button("Ajuda", this, "bt_help");
    Bt_ok = Button("Ok", this, "Bt_ok");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Label("Dê um clique na FV para escolher os testes a serem realizados (máximo de 7 por FV):",
              this));
    layout->addWidget(LstBox_FV1);
    auto* row = new QHBoxLayout;
    row->addWidget(bt_help);
    row->addStretch();
    row->addWidget(Bt_ok);
    layout->addLayout(row);
    // A double click starts with a click, which already opens the option.
    connect(LstBox_FV1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickLine(LstBox_FV1->row(item)); });
    // Ok accepts at once, with no check of the lines' options here.
    connect(Bt_ok, &QPushButton::clicked, this, &QDialog::accept);
}

TForm_Anova1::TForm_Anova1(AppContext& ctx, QWidget* parent)
    : TForm_Anova1(ctx.prompter(), ctx.Single<TForm_Opcao>(), parent) {
    // Help is connected only in this constructor; with the prompter-only constructor the button
    // does nothing.
    connect(bt_help, &QPushButton::clicked, this, [&ctx] { ctx.ShowHelp(); });
}

// The field names are kept so that ClickLine can split a line's term into the names of its
// variables.
void TForm_Anova1::Prepare(const std::vector<std::string>& modelWithoutFim,
                           const std::vector<std::string>& fieldNames, int numErros) {
    logic_.Open(modelWithoutFim);
    fields_ = fieldNames;
    numErros_ = numErros;
    FillList(LstBox_FV1, modelWithoutFim);
}

int TForm_Anova1::Exec(const std::vector<std::string>& modelWithoutFim,
                       const std::vector<std::string>& fieldNames, int numErros) {
    Prepare(modelWithoutFim, fieldNames, numErros);
    return exec();
}

// Only when the logic accepts the click does the option dialog edit, in place, the last option of
// that line, with the line's kind and its variables.
void TForm_Anova1::ClickLine(int row) {
    if (!logic_.ClickLine(row, prompter_)) return;
    auto& line = logic_.lines[static_cast<size_t>(row)];
    const auto vars = Separa_FV(TermOfLine(line.text), fields_).names;
    option_.Exec(line.text, logic_.kinds[static_cast<size_t>(row)], vars, numErros_,
                 line.options.back());
}

// Every close request is refused, so exec ends only through Ok's accept.
void TForm_Anova1::closeEvent(QCloseEvent* e) {
    e->ignore();
}

// ---- regression terms

TForm_Reg_OP_Fv::TForm_Reg_OP_Fv(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_Reg_OP_Fv"));
    setWindowTitle(QString::fromUtf8("Modelos de Regressão"));
    // No close box and no Esc: only "Ok" closes it.
    ui::RemoveCloseBox(this);
    ui::SetDialogKeys(this, ui::EscapeKey::Ignored);
    Lb1 = new QLabel(this);
    Lb1->setObjectName(QStringLiteral("Lb1"));
    Lb2 = new QLabel(this);
    Lb2->setObjectName(QStringLiteral("Lb2"));
    auto* box = new QGroupBox(QString::fromUtf8("Monte seu modelo"), this);
    auto* grid = new QGridLayout(box);
    // Terms are laid out by columns, eight per column: the term with code c goes to row (c-1)%8
    // and column (c-1)/8. For example, code 10 goes to row 1, column 1. Codes are 1-based and
    // index terms as code-1.
    constexpr int kRows = 8;
    for (const auto& term : RegressionTerms()) {
        auto* c = new QCheckBox(QString::fromUtf8(term.checkBox), box);
        c->setObjectName(QStringLiteral("Ck_termo%1").arg(term.code));
        const int i = term.code - 1;
        grid->addWidget(c, i % kRows, i / kRows);
        terms[static_cast<size_t>(i)] = c;
    }
    Bt_ok = Button("Ok", this, "Bt_ok");
    auto* layout = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    labels->addWidget(Lb1);
    labels->addStretch();
    labels->addWidget(Lb2);
    layout->addLayout(labels);
    layout->addWidget(box);
    layout->addWidget(Bt_ok);
    connect(Bt_ok, &QPushButton::clicked, this, &TForm_Reg_OP_Fv::Ok);
}

TForm_Reg_OP_Fv::TForm_Reg_OP_Fv(AppContext& ctx, QWidget* parent)
    : TForm_Reg_OP_Fv(ctx.prompter(), parent) {}

// All boxes are unticked for each option, so every regression model starts empty. accepting_ is
// cleared so the dialog refuses to close until Ok passes.
void TForm_Reg_OP_Fv::Prepare(const std::string& line, int option) {
    logic_.Show(line, option);
    Lb1->setText(Q(logic_.Lb1));
    Lb2->setText(Q(logic_.Lb2));
    for (auto* c : terms)
        c->setChecked(false);
    accepting_ = false;
}

// Returns the ticked codes however exec ended. Only Ok ends it, since closeEvent refuses other
// closes and Esc is ignored.
std::vector<int> TForm_Reg_OP_Fv::Exec(const std::string& line, int option) {
    Prepare(line, option);
    exec();
    return Terms();
}

// Copies the tick states into logic_.ticked in the same order as terms, so the logic's check in Ok
// sees what the user ticked.
void TForm_Reg_OP_Fv::Sync() {
    for (size_t i = 0; i < terms.size(); ++i)
        logic_.ticked[i] = terms[i]->isChecked();
}

// Position i holds the term with code i+1, so the returned list is in ascending code order. For
// example, ticks at positions 0 and 2 give {1, 3}.
std::vector<int> TForm_Reg_OP_Fv::Terms() const {
    std::vector<int> codes;
    for (size_t i = 0; i < terms.size(); ++i)
        if (terms[i]->isChecked()) codes.push_back(static_cast<int>(i) + 1);
    return codes;
}

void TForm_Reg_OP_Fv::Ok() {
    Sync();
    if (!logic_.Ok(prompter_)) return;
    accepting_ = true;
    accept();
}

// A close is allowed only after Ok has passed the logic's check.
void TForm_Reg_OP_Fv::closeEvent(QCloseEvent* e) {
    if (accepting_)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

// Error lines are skipped. Each option that asks for a regression gets its own dialog, labelled
// with its 1-based position on the line, and its chosen term codes are stored on that option.
void AskRegressionTerms(std::vector<ModelLineSetup>& lines, TForm_Reg_OP_Fv& dialog) {
    for (auto& line : lines) {
        if (KindOfLine(line.text) == LineKind::Error) continue;
        for (size_t o = 0; o < line.options.size(); ++o)
            if (line.options[o].procedure == Procedure::Regression)
                line.options[o].regressionTerms = dialog.Exec(line.text, static_cast<int>(o) + 1);
    }
}

// ---- contrasts

TCont::TCont(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Cont"));
    setWindowTitle(QString::fromUtf8("Contrastes "));
    // Enter belongs to the coefficient editor; Esc acts as the close box,
    // which finishes the contrasts.
    ui::SetDialogKeys(this, ui::EscapeKey::ActsAsCloseBox, ui::EnterKey::ForEditors);
    Lb1 = new QLabel(this);
    Lb1->setObjectName(QStringLiteral("Lb1"));
    Lb2 = new QLabel(this);
    Lb2->setObjectName(QStringLiteral("Lb2"));
    Lb3 = new QLabel(this);
    Lb3->setObjectName(QStringLiteral("Lb3"));
    Lbl_nivel = new QLabel(this);
    Lbl_nivel->setObjectName(QStringLiteral("Lbl_nivel"));
    LB_Niveis = new QListWidget(this);
    LB_Niveis->setObjectName(QStringLiteral("LB_Niveis"));
    LB_Coef = new QListWidget(this);
    LB_Coef->setObjectName(QStringLiteral("LB_Coef"));
    Ed_coef = new QLineEdit(this);
    Ed_coef->setObjectName(QStringLiteral("Ed_coef"));
    Bt_ac = Button("Acrescentar", this, "Bt_ac");
    Bt_rem = Button("Alterar", this, "Bt_rem");
    bt_limp = Button("Limpar", this, "bt_limp");
    Novo_Cont = Button("Novo contraste", this, "Novo_Cont");
    Finalizar = Button("Finalizar", this, "Finalizar");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lb1);
    layout->addWidget(Lb2);
    layout->addWidget(Lb3);
    auto* lists = new QGridLayout;
    lists->addWidget(Label("Níveis dos tratamentos:", this), 0, 0);
    lists->addWidget(Label("Coeficientes:", this), 0, 1);
    lists->addWidget(LB_Niveis, 1, 0);
    lists->addWidget(LB_Coef, 1, 1);
    layout->addLayout(lists);
    auto* entry = new QHBoxLayout;
    entry->addWidget(Lbl_nivel);
    entry->addWidget(Ed_coef);
    entry->addWidget(Bt_ac);
    layout->addLayout(entry);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {Bt_rem, bt_limp, Novo_Cont, Finalizar})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(Ed_coef, &QLineEdit::returnPressed, this, &TCont::Acrescentar);
    connect(Bt_ac, &QPushButton::clicked, this, &TCont::Acrescentar);
    connect(Bt_rem, &QPushButton::clicked, this, &TCont::Alterar);
    connect(bt_limp, &QPushButton::clicked, this, &TCont::Limpar);
    connect(Novo_Cont, &QPushButton::clicked, this, &TCont::NovoContraste);
    connect(Finalizar, &QPushButton::clicked, this, &TCont::FinalizarContraste);
}

TCont::TCont(AppContext& ctx, QWidget* parent) : TCont(ctx.prompter(), parent) {}

// closing_ is cleared so that a close-box close during this session runs Finalizar. The third
// label is shown only for a group number above zero.
void TCont::Prepare(const ContrastContext& context) {
    logic_.Show(context);
    closing_ = false;
    Lb1->setText(Q(logic_.Lb1()));
    Lb2->setText(Q(logic_.Lb2()));
    Lb3->setText(Q(logic_.Lb3()));
    Lb3->setVisible(context.group > 0);
    FillList(LB_Niveis, logic_.LB_Niveis());
    Refresh();
    Ed_coef->setFocus();
}

// Returns the logic's entry after the modal loop, whichever button ended it.
ContrastEntry TCont::Exec(const ContrastContext& context) {
    Prepare(context);
    exec();
    return logic_.Entry();
}

void TCont::Refresh() {
    FillList(LB_Coef, logic_.LB_Coef);
    // A level index past the end of the list is not applied as the current row.
    if (logic_.selectedLevel < LB_Niveis->count()) LB_Niveis->setCurrentRow(logic_.selectedLevel);
    Lbl_nivel->setText(Q(logic_.Lbl_nivel));
    if (S(Ed_coef->text()) != logic_.Ed_coef) Ed_coef->setText(Q(logic_.Ed_coef));
}

void TCont::Acrescentar() {
    logic_.Ed_coef = S(Ed_coef->text());
    logic_.Acrescentar();
    Refresh();
    Ed_coef->setFocus();
}

void TCont::Alterar() {
    // -1 when no coefficient row is current and selected. The editor's text goes to the logic
    // along with that row.
    const int selected =
        LB_Coef->currentItem() && LB_Coef->currentItem()->isSelected() ? LB_Coef->currentRow() : -1;
    logic_.Ed_coef = S(Ed_coef->text());
    logic_.Alterar(selected);
    Refresh();
}

void TCont::Limpar() {
    logic_.Limpar();
    Refresh();
}

// The dialog stays open when the logic refuses a new contrast. Otherwise closing_ is set first, so
// closeEvent does not run Finalizar as well.
void TCont::NovoContraste() {
    if (!logic_.NovoContraste(prompter_)) return;
    closing_ = true;
    accept();
}

void TCont::FinalizarContraste() {
    logic_.Finalizar(prompter_);
    closing_ = true;
    accept();
}

// closing_ tells a close caused by a button, which has already done its work, apart from the close
// box, which still has to finish the contrasts.
void TCont::closeEvent(QCloseEvent* e) {
    // The close box acts as "Finalizar".
    if (!closing_) FinalizarContraste();
    QDialog::closeEvent(e);
}

// The prompter argument is unused. Override cursors form a stack: this pushes an arrow on top of
// the run's wait cursor, and the restore pops only the arrow, so the wait cursor returns for the
// rest of the run.
ContrastEntry DialogContrasts::Next(const ContrastContext& context, Prompter&) {
    // The run shows the hourglass; the dialog wants the ordinary cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const ContrastEntry entry = dialog_.Exec(context);
    QApplication::restoreOverrideCursor();
    return entry;
}

// ---- response variables

TForm_VarToAnal::TForm_VarToAnal(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("Form_VarToAnal"));
    setWindowTitle(QString::fromUtf8("Variáveis a serem analisadas"));
    // Esc closes like the close box, through its question.
    ui::SetDialogKeys(this, ui::EscapeKey::ActsAsCloseBox);
    Lb_Var_Arq = new QListWidget(this);
    Lb_Var_Arq->setObjectName(QStringLiteral("Lb_Var_Arq"));
    LB_VToA = new QListWidget(this);
    LB_VToA->setObjectName(QStringLiteral("LB_VToA"));
    Lb_count = new QLabel(this);
    Lb_count->setObjectName(QStringLiteral("Lb_count"));
    Bt_remove = Button("Remover", this, "Bt_remove");
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label("Variáveis do arquivo:", this), 0, 0);
    grid->addWidget(Label("Variáveis escolhidas para analisar:", this), 0, 1);
    grid->addWidget(Lb_Var_Arq, 1, 0);
    grid->addWidget(LB_VToA, 1, 1);
    grid->addWidget(Lb_count, 2, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(Bt_remove);
    row->addWidget(Bt_finalizar);
    grid->addLayout(row, 2, 1);
    connect(Lb_Var_Arq, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickField(Lb_Var_Arq->row(item)); });
    connect(Bt_remove, &QPushButton::clicked, this, &TForm_VarToAnal::Remover);
    connect(Bt_finalizar, &QPushButton::clicked, this, &TForm_VarToAnal::Finalizar);
}

TForm_VarToAnal::TForm_VarToAnal(AppContext& ctx, QWidget* parent)
    : TForm_VarToAnal(ctx.prompter(), parent) {}

// The model's lines are kept and passed to the logic on each field click. finishing_ is cleared so
// that a close without Finalizar asks CloseQuery.
void TForm_VarToAnal::Prepare(const std::vector<FieldInfo>& fields,
                              const std::vector<std::string>& model) {
    logic_.Open(fields);
    model_ = model;
    finishing_ = false;
    std::vector<std::string> names;
    for (const auto& f : fields)
        names.push_back(f.name);
    FillList(Lb_Var_Arq, names);
    Refresh();
}

int TForm_VarToAnal::Exec(const std::vector<FieldInfo>& fields,
                          const std::vector<std::string>& model) {
    Prepare(fields, model);
    return exec();
}

void TForm_VarToAnal::Refresh() {
    FillList(LB_VToA, logic_.LB_VToA);
    Lb_count->setText(Q(logic_.CounterLabel()));
}

void TForm_VarToAnal::ClickField(int row) {
    // Rows outside the logic's field list are ignored.
    if (row < 0 || row >= static_cast<int>(logic_.fields.size())) return;
    logic_.Click(logic_.fields[static_cast<size_t>(row)].name, model_, prompter_);
    Refresh();
}

void TForm_VarToAnal::Remover() {
    const int selected =
        LB_VToA->currentItem() && LB_VToA->currentItem()->isSelected() ? LB_VToA->currentRow() : -1;
    logic_.Remove(selected);
    Refresh();
}

// done(Accepted) is reached only when the logic's Finish succeeds. finishing_ then lets closeEvent
// skip its question.
void TForm_VarToAnal::Finalizar() {
    if (logic_.Finish(prompter_)) {
        finishing_ = true;
        done(QDialog::Accepted);
    }
}

// A close that does not come from Finalizar, including Esc, goes through the logic's CloseQuery
// and is refused if it says no.
void TForm_VarToAnal::closeEvent(QCloseEvent* e) {
    if (finishing_ || logic_.CloseQuery(prompter_))
        QDialog::closeEvent(e);
    else
        e->ignore();
}

// ---- transformations

TForm_Op_VA::TForm_Op_VA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Op_VA"));
    setWindowTitle(QString::fromUtf8("Opções de transformação"));
    Lb_var = new QLabel(this);
    Lb_var->setObjectName(QStringLiteral("Lb_var"));
    Bt_Ok = Button("Ok", this, "Bt_Ok");
    group_ = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lb_var);
    // The buttons' ids are the rows' positions in the registry.
    const auto rows = TransformationRows();
    for (int code = 0; code < static_cast<int>(rows.size()); ++code) {
        auto* r =
            new QRadioButton(LiteralAmpersands(rows[static_cast<size_t>(code)].caption), this);
        r->setObjectName(QStringLiteral("Rd_tr%1").arg(code));
        group_->addButton(r, code);
        layout->addWidget(r);
        codes.push_back(r);
    }
    // The first transformation row starts checked. The group is not reset between variables, so
    // the next variable opens with the previous choice checked.
    codes[0]->setChecked(true);
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm_Op_VA::Prepare(const std::string& variable) {
    Lb_var->setText(Q(variable));
}

// A group with no button checked gives position 0, the first registry row.
int TForm_Op_VA::Chosen() const {
    return std::max(0, group_->checkedId());
}

int TForm_Op_VA::Exec(const std::string& variable) {
    Prepare(variable);
    // Returns the registry position of the checked button on Ok. Any other ending, such as Esc or
    // the close box, gives -1.
    return exec() == QDialog::Accepted ? Chosen() : -1;
}

TForm_Sel_Transf::TForm_Sel_Transf(Prompter& prompter, TForm_Op_VA& choice, QWidget* parent)
    : QDialog(parent), prompter_(prompter), choice_(choice) {
    setObjectName(QStringLiteral("Form_Sel_Transf"));
    setWindowTitle(QString::fromUtf8("Se desejar, escolha a transformação que lhe convier"));
    Lb_VA = new QListWidget(this);
    Lb_VA->setObjectName(QStringLiteral("Lb_VA"));
    Lb_VA->setMouseTracking(true);
    status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    Bt_script = Button("Copiar como script", this, "Bt_script");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label("Escolha as opções de transformações:", this));
    layout->addWidget(Lb_VA);
    layout->addWidget(Bt_finalizar);
    layout->addWidget(Bt_script);
    // Copying a script does something only while a callback is set; RunAnavaCommand sets it for
    // the length of Exec and clears it afterwards.
    connect(Bt_script, &QPushButton::clicked, this, [this] {
        if (copyScript_) copyScript_();
    });
    layout->addWidget(status);
    connect(Lb_VA, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickVariable(Lb_VA->row(item)); });
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
    Lb_VA->installEventFilter(this);
    installEventFilter(this);
    // Wide enough for the longer of the status bar's two messages.
    setMinimumWidth(status->fontMetrics().horizontalAdvance(QString::fromUtf8(
                        "Clique em finalizar quando terminar de escolher as opções")) +
                    60);
}

TForm_Sel_Transf::TForm_Sel_Transf(AppContext& ctx, QWidget* parent)
    : TForm_Sel_Transf(ctx.prompter(), ctx.Single<TForm_Op_VA>(), parent) {}

// The logic and the list are refilled from the same responses, so list rows and the logic's
// responses share indices.
void TForm_Sel_Transf::Prepare(const std::vector<std::string>& responses) {
    logic_.Open(responses);
    FillList(Lb_VA, responses);
    status->showMessage(
        QString::fromUtf8("Clique em finalizar quando terminar de escolher as opções"));
}

int TForm_Sel_Transf::Exec(const std::vector<std::string>& responses) {
    Prepare(responses);
    return exec();
}

// The logic decides whether this row may take a transformation. Only then does the choice dialog
// open, titled with that response's name.
void TForm_Sel_Transf::ClickVariable(int row) {
    if (!logic_.Click(row, prompter_)) return;
    // A code of -1 means the choice dialog was closed without Ok; any other value is a registry
    // position, mapped here to that row's code.
    const int code = choice_.Exec(logic_.responses[static_cast<size_t>(row)].name);
    // Closed without "Ok": the slot stays counted and adds no analysis.
    if (code >= 0) logic_.Choose(row, TransformationRows()[static_cast<size_t>(code)].code);
}

// Moving the mouse into the variable list shows the click hint, and leaving it restores the
// Finalizar hint. The events are still passed on.
bool TForm_Sel_Transf::eventFilter(QObject* o, QEvent* e) {
    if (o == Lb_VA && e->type() == QEvent::Enter)
        status->showMessage(QString::fromUtf8("Clique na variável para escolher a transformação!"));
    if (o == Lb_VA && e->type() == QEvent::Leave)
        status->showMessage(
            QString::fromUtf8("Clique em finalizar quando terminar de escolher as opções"));
    return QDialog::eventFilter(o, e);
}

} // namespace quenda
