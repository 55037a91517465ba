// SPDX-License-Identifier: GPL-3.0-or-later
//
// Step 6 of "&Anava": the contrasts of an option, asked while the run goes on
// (`TCont`; `DialogContrasts` passes it to the run), a view over
// `ContrastDialog` in anova/contrasts.h.
#pragma once

#include "anova/contrasts.h"
#include "core/prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quenda {

class AppContext;

// The contrast dialog (caption "Contrastes "): one coefficient per level,
// "Novo contraste" for one more, "Finalizar" (or the close box) to end.
class TCont : public QDialog {
    Q_OBJECT
public:
    TCont(Prompter& prompter, QWidget* parent = nullptr);
    TCont(AppContext& ctx, QWidget* parent);
    // Shows the dialog modally for one contrast of an option.
    ContrastEntry Exec(const ContrastContext& context);
    void Prepare(const ContrastContext& context);

    ContrastDialog& Logic() { return logic_; }

    QLabel *Lb1, *Lb2, *Lb3, *Lbl_nivel;
    QListWidget *LB_Niveis, *LB_Coef;
    QLineEdit* Ed_coef;
    QPushButton *Bt_ac, *Bt_rem, *bt_limp, *Novo_Cont, *Finalizar;

public slots:
    void Acrescentar();
    void Alterar();
    void Limpar();
    void NovoContraste();
    void FinalizarContraste();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Refresh();
    Prompter& prompter_;
    ContrastDialog logic_;
    bool closing_ = false;
};

// The contrasts of the run typed in the contrast dialog.
class DialogContrasts : public ContrastSource {
public:
    explicit DialogContrasts(TCont& dialog) : dialog_(dialog) {}
    ContrastEntry Next(const ContrastContext& context, Prompter& prompter) override;

private:
    TCont& dialog_;
};

} // namespace quenda
