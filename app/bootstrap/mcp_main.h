// SPDX-License-Identifier: GPL-3.0-or-later
//
// TMCPMain, "Comparações múltiplas via bootstrap": the window of the bootstrap
// comparisons. It opens a table, lets the user choose the class and the
// response, the decimals, B, alpha, the seed and the procedure, and runs the
// analysis with a progress dialog that can cancel it. The report replaces
// the text of the main report window, which is then shown modally.
#pragma once

#include "bootstrap/bootstrap.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quenda {

class AppContext;

class TMCPMain : public QDialog {
    Q_OBJECT
public:
    TMCPMain(AppContext& ctx, QWidget* parent);

    QComboBox* VarClass;
    QListWidget* Variaveis;
    QLineEdit *CD, *nsimboot, *Ealpha, *Ed_semente, *Ed_no_co;
    QRadioButton *mcp_cont, *MCP, *rbtukey, *rbduncan, *rbsk;
    QGroupBox* MCP_opt;
    QLabel* Lb_no_co;
    QPushButton *Bt_arquivo, *Bt_analisar, *Bt_script;

    // The report of the last run ("" when nothing was analysed or the run
    // was cancelled).
    const std::string& UltimoRelatorio() const { return report_; }

public slots:
    // "Arquivo": close the open table (asking about unsaved edits), open one
    // and list its fields.
    void AbreArquivo();
    // "&Arquivo" -> "&Alterar": the data table window, modally.
    void Alterar();
    // "A&nalisar".
    void Analisar();

private:
    void MostraOpcoes();
    // The options as the window stands; false after a message.
    bool Opcoes(BootstrapOptions& o);
    AppContext& ctx_;
    std::string report_;
};

} // namespace quenda
