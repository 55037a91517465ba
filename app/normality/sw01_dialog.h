// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Shapiro-Wilk tools of the main menu ("Shapiro &Wilk"):
//   TSW01   "Variáveis a analisar": opens a data table as it is shown and
//           lists its fields for "&Aplicar a uma amostra".
// The reports replace the text of the main report window, which is then
// shown modally.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace quenda {

class AppContext;
class TFormNotaRich;

class TSW01 : public QDialog {
    Q_OBJECT
public:
    TSW01(AppContext& ctx, QWidget* parent);
    // Selected fields, in field order.
    std::vector<int> Selecionados() const;
    // The number of records of the table opened (0 when none).
    int n() const { return n_; }
    QListWidget* SW_LB;
    QPushButton *Bt_finalizar, *Bt_cancelar;

public slots:
    // The activation step: closes the open table, asks for a table file and
    // lists its fields (the list keeps its items when that is cancelled).
    void AbreTabela();

protected:
    void showEvent(QShowEvent* e) override;

private:
    AppContext& ctx_;
    int n_ = 0;
};

// Replaces the text of `window` with `text` and shows it modally (until the
// user closes it).
// `beforeShowing` runs on the window once it holds the text (the analysis
// hands it its script).
void MostraRelatorioModal(TFormNotaRich& window, const std::string& text,
                          const std::function<void(TFormNotaRich&)>& beforeShowing = {});

} // namespace quenda
