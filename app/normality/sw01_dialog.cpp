// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/normality/sw01_dialog.h"

#include "app/app_context.h"
#include "app/data/data_window.h"
#include "app/dialog_kit.h"
#include "app/report/report_window.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace quenda {

using ui::Button;
using ui::Q;

TSW01::TSW01(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(Q("SW01"));
    setWindowTitle(Q("Variáveis a analisar"));
    SW_LB = new QListWidget(this);
    SW_LB->setObjectName(Q("SW_LB"));
    SW_LB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Bt_finalizar = Button("Finalizar", this, "Bt_finalizar");
    Bt_cancelar = Button("Cancelar", this, "Bt_cancelar");
    auto* v = new QVBoxLayout(this);
    v->addWidget(
        ui::Label("Use o Control ou  o Shift juntamente com o mouse para selecionar:", this));
    v->addWidget(SW_LB, 1);
    auto* h = new QHBoxLayout();
    h->addStretch();
    h->addWidget(Bt_finalizar);
    h->addWidget(Bt_cancelar);
    v->addLayout(h);
    connect(Bt_finalizar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TSW01::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The file dialog opens once the window is up.
    if (!e->spontaneous()) QTimer::singleShot(0, this, &TSW01::AbreTabela);
}

void TSW01::AbreTabela() {
    TGraphForm& g = ctx_.GraphForm();
    if (g.Active() && !g.CloseTableWithPrompt()) return;
    g.LoadTable();
    const DataTable* t = g.Table1();
    if (!t) return;
    SW_LB->clear();
    for (int f = 0; f < t->FieldCount(); ++f)
        SW_LB->addItem(Q(t->Field(f).name));
    n_ = t->RecordCount();
}

std::vector<int> TSW01::Selecionados() const {
    std::vector<int> rows;
    for (int r = 0; r < SW_LB->count(); ++r)
        if (SW_LB->item(r)->isSelected()) rows.push_back(r);
    return rows;
}

namespace {

// Ends an event loop when the watched window is hidden (closing a report
// window only hides it) or destroyed. Minimizing also sends a hide event,
// but a spontaneous one from the window system while the widget stays
// visible: the loop must go on, or the window would be left application
// modal with nobody to restore its modality.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& w, QEventLoop& loop) : loop_(loop) {
        w.installEventFilter(this);
        connect(&w, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && !static_cast<QWidget*>(o)->isVisible()) loop_.quit();
        return QObject::eventFilter(o, e);
    }

private:
    QEventLoop& loop_;
};

} // namespace

void MostraRelatorioModal(TFormNotaRich& window, const std::string& text,
                          const std::function<void(TFormNotaRich&)>& beforeShowing) {
    window.Limpa();
    window.AcrescentaTexto(text);
    if (beforeShowing) beforeShowing(window);
    QPointer<TFormNotaRich> guard(&window);
    const Qt::WindowModality before = window.windowModality();
    if (window.isVisible()) window.hide(); // modality changes only while hidden
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    window.Mostra();
    if (window.isVisible()) loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
}

} // namespace quenda
