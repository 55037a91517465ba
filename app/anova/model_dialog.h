// SPDX-License-Identifier: GPL-3.0-or-later
//
// Step 1 of "&Anava": the model dialog `TForm_modelo` (lines, "erro=", "*",
// "(", ")", "Adicionar", "Remover", "Limpar", "Abrir arquivo", "Fechar arquivo",
// "Fim"), a view over anova/model_dialog_rules.h.
#pragma once

#include "anova/anova_setup.h"
#include "anova/model_dialog_rules.h"
#include "core/prompter.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quenda {

class AppContext;

// How the model dialog reaches the current data table.
struct TableHooks {
    std::function<void()> open;   // close the table, then let the user open one
    std::function<void()> close;  // close the table
    std::function<bool()> active; // a table is open
    std::function<std::vector<std::string>()> fieldNames;
    std::function<std::string()> fileName; // full name of the opened file
    std::function<void()> help;            // open the help file
};

class TForm_modelo : public QDialog {
    Q_OBJECT
public:
    TForm_modelo(Prompter& prompter, QWidget* parent = nullptr);
    // The application's instance: the data table window's table and the help.
    TForm_modelo(AppContext& ctx, QWidget* parent);
    void SetTableHooks(TableHooks hooks) { hooks_ = std::move(hooks); }

    // Resets the dialog (as each time it is shown); `Exec` also runs it
    // modally. Text for the report ("Arquivo analisado: ...") is appended to
    // `report` when "Fim" closes the model.
    void Prepare();
    int Exec(std::string& report);

    ModelDialog& Logic() { return logic_; }
    const std::string& ReportText() const { return report_; }
    // Sums of squares of an unbalanced design, as chosen below the model.
    SumsOfSquares SumsChoice() const;

    QLineEdit* Edit_FV;
    QListWidget* LB_Anova;
    QListWidget* ListBox_Variaveis;
    QLabel* Lb_Doub_Clik;
    QPushButton *Butt_add, *Btn_Remove, *Bt_limp, *Btn_erro, *Butt_Ast, *Btt_Par_ab, *Butt_p_fechar,
        *Bt_Ab_Arq, *But_fechar, *bt_help, *Bt_fim;
    QRadioButton *Rb_sequenciais, *Rb_tipo3;

public slots:
    void Adicionar();
    void Remover();
    void Limpar();
    void Fim();
    void AbrirArquivo();
    void FecharArquivo();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Refresh();
    void RefreshFields();

    Prompter& prompter_;
    ModelDialog logic_;
    TableHooks hooks_;
    std::string report_;
    bool closingByFim_ = false;
};

} // namespace quenda
