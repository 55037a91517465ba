// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/anova/transformation_dialogs.h"

#include "anova/option_registry.h"
#include "app/app_context.h"
#include "app/dialog_kit.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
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

// One radio button per transformation row, with the button id equal to the row's position. The
// first is checked only here; Prepare changes just the label, so a later run starts on the
// previous choice.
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
    codes[0]->setChecked(true);
    layout->addWidget(Bt_Ok);
    connect(Bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm_Op_VA::Prepare(const std::string& variable) {
    Lb_var->setText(Q(variable));
}

int TForm_Op_VA::Chosen() const {
    // checkedId() is -1 when no button is checked, and max maps that to position 0.
    return std::max(0, group_->checkedId());
}

int TForm_Op_VA::Exec(const std::string& variable) {
    Prepare(variable);
    // Returns a registry position when "Ok" was pressed, or -1 when the dialog was closed any
    // other way.
    return exec() == QDialog::Accepted ? Chosen() : -1;
}

// "Finalizar" accepts at once, with no check. "Copiar como script" does nothing until copyScript_
// is set. Mouse tracking and the event filter let the status bar change as the pointer enters or
// leaves the list.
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
    connect(Bt_script, &QPushButton::clicked, this, [this] {
        if (copyScript_) copyScript_();
    });
    layout->addWidget(status);
    connect(Lb_VA, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickVariable(Lb_VA->row(item)); });
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
    Lb_VA->installEventFilter(this);
    // The dialog filters its own events too, but eventFilter acts only on Lb_VA and passes
    // everything on.
    installEventFilter(this);
    // Wide enough for the longer of the status bar's two messages.
    setMinimumWidth(status->fontMetrics().horizontalAdvance(QString::fromUtf8(
                        "Clique em finalizar quando terminar de escolher as opções")) +
                    60);
}

// The choice dialog is the context's shared TForm_Op_VA, so its last checked button carries over
// between variables.
TForm_Sel_Transf::TForm_Sel_Transf(AppContext& ctx, QWidget* parent)
    : TForm_Sel_Transf(ctx.prompter(), ctx.Single<TForm_Op_VA>(), parent) {}

// The logic and the list are filled from the same response names, so list rows index
// logic_.responses.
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

void TForm_Sel_Transf::ClickVariable(int row) {
    // The logic decides whether this row may take a transformation, and may tell the user why not.
    if (!logic_.Click(row, prompter_)) return;
    const int code = choice_.Exec(logic_.responses[static_cast<size_t>(row)].name);
    // Closed without "Ok": the slot stays counted and adds no analysis.
    if (code >= 0) logic_.Choose(row, TransformationRows()[static_cast<size_t>(code)].code);
}

bool TForm_Sel_Transf::eventFilter(QObject* o, QEvent* e) {
    // Entering the list shows the click hint, and leaving it restores the "Finalizar" reminder.
    if (o == Lb_VA && e->type() == QEvent::Enter)
        status->showMessage(QString::fromUtf8("Clique na variável para escolher a transformação!"));
    if (o == Lb_VA && e->type() == QEvent::Leave)
        status->showMessage(
            QString::fromUtf8("Clique em finalizar quando terminar de escolher as opções"));
    return QDialog::eventFilter(o, e);
}

} // namespace quenda
