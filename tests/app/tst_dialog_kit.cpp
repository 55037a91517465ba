// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialog kit: what Esc and Enter do, the dialog without a close box, and
// the "Ajuda" button reaching the user guide through the context.
#include "app/anova/anova_dialogs.h"
#include "app/descriptive/descriptive_dialogs.h"
#include "app/dialog_kit.h"
#include "app/inference/inference_dialogs.h"
#include "app/plans/plan_dialogs.h"
#include "app/qt_prompter.h"
#include "app/shell/main_window.h"
#include "core/prompter.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QtTest>

using namespace quenda;

namespace {

// Counts how often its close box was used and whether closing was allowed.
class ProbeDialog : public QDialog {
public:
    int closeRequests = 0;
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closeRequests;
        if (allowClose)
            QDialog::closeEvent(e);
        else
            e->ignore();
    }
};

} // namespace

class TestDialogKit : public QObject {
    Q_OBJECT
private slots:
    void escapeAndEnter();
    void closeBoxAndButtons();
    void helpButtonOpensTheGuide();
    void enterPressesTheChoosersOk_data();
    void enterPressesTheChoosersOk();
    void windowsFitTheirTitles();
};

void TestDialogKit::escapeAndEnter() {
    struct Case {
        ui::EscapeKey escape;
        ui::EnterKey enter;
        Qt::Key key;
        bool allowClose;
        int closeRequests; // close box uses the key caused
        bool visible;      // afterwards
    };
    using ui::EnterKey;
    using ui::EscapeKey;
    const Case cases[] = {
        // Ignored: Esc neither rejects nor asks.
        {EscapeKey::Ignored, EnterKey::Default, Qt::Key_Escape, true, 0, true},
        // As the close box: the dialog's closeEvent decides (it may refuse).
        {EscapeKey::ActsAsCloseBox, EnterKey::Default, Qt::Key_Escape, false, 1, true},
        {EscapeKey::ActsAsCloseBox, EnterKey::Default, Qt::Key_Escape, true, 1, false},
        // Enter for the editors: the default button is not pressed.
        {EscapeKey::Ignored, EnterKey::ForEditors, Qt::Key_Return, true, 0, true},
        {EscapeKey::Ignored, EnterKey::Default, Qt::Key_Return, true, 0, false},
    };
    for (const auto& c : cases) {
        ProbeDialog d;
        d.allowClose = c.allowClose;
        auto* edit = new QLineEdit(&d);
        auto* ok = new QPushButton(QStringLiteral("Ok"), &d);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
        ui::SetDialogKeys(&d, c.escape, c.enter);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        edit->setFocus();
        QTest::keyClick(edit, c.key);
        QCOMPARE(d.closeRequests, c.closeRequests);
        QCOMPARE(d.isVisible(), c.visible);
    }
}

void TestDialogKit::closeBoxAndButtons() {
    QDialog d;
    ui::RemoveCloseBox(&d);
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(d.windowFlags() & Qt::WindowTitleHint);
    QPushButton* b = ui::Button("Scott & Knott", &d, "Bt_sk");
    QCOMPARE(b->objectName(), QStringLiteral("Bt_sk"));
    QVERIFY(!b->autoDefault());
    QCOMPARE(ui::LiteralAmpersands("Scott & Knott"), QStringLiteral("Scott && Knott"));
    QCOMPARE(ui::S(ui::Q("Variâncias")), std::string("Variâncias"));
}

void TestDialogKit::helpButtonOpensTheGuide() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    QUrl opened;
    w.SetUrlOpener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    TForm_Anova1& options = w.Context().Single<TForm_Anova1>();
    options.bt_help->click();
    QVERIFY(opened.toLocalFile().endsWith(QStringLiteral("/quenda.html")));
}

// The choosers without edit boxes are finished with Enter, as with their
// "Ok": Enter presses the default button.
void TestDialogKit::enterPressesTheChoosersOk_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* name : {"TDialogodeanal", "TForm_Plan_Exp", "TForm_Est_Par1",
                             "TForm_Teste_Hipo1", "TForm_Sel_VarClass", "TForm_Est_Desc1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDialogKit::enterPressesTheChoosersOk() {
    QFETCH(QString, dialog);
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    AppContext& ctx = w.Context();
    QDialog* d = nullptr;
    if (dialog == QLatin1String("TDialogodeanal")) d = &ctx.Single<TDialogodeanal>();
    if (dialog == QLatin1String("TForm_Plan_Exp")) d = &ctx.Single<TForm_Plan_Exp>();
    if (dialog == QLatin1String("TForm_Est_Par1")) d = &ctx.Single<TForm_Est_Par1>();
    if (dialog == QLatin1String("TForm_Teste_Hipo1")) d = &ctx.Single<TForm_Teste_Hipo1>();
    if (dialog == QLatin1String("TForm_Sel_VarClass")) d = &ctx.Single<TForm_Sel_VarClass>();
    if (dialog == QLatin1String("TForm_Est_Desc1")) d = &ctx.Single<TForm_Est_Desc1>();
    QVERIFY(d);
    QTimer::singleShot(0, d, [d] {
        QVERIFY(d->isVisible());
        QTest::keyClick(d, Qt::Key_Return);
        // A dialog that ignored Enter must not hang the test.
        QTimer::singleShot(200, d, [d] { d->done(-1); });
    });
    QCOMPARE(d->exec(), int(QDialog::Accepted));
}

// Every window is at least as wide as its title bar needs, input boxes and
// the smallest choosers included ("Escolha a forma que vai utilizar" was
// 145 pixels wide, its title cut to "E… ar"; the input boxes of the
// Shapiro-Wilk tools 200).
void TestDialogKit::windowsFitTheirTitles() {
    ScriptedPrompter prompter;
    TQuenda1 w(&prompter);
    const QFontMetrics metrics(QApplication::font());
    auto check = [&](QWidget* window) {
        QVERIFY(window->isVisible());
        const QString title = window->windowTitle();
        QVERIFY2(window->minimumWidth() >= metrics.horizontalAdvance(title), qPrintable(title));
        QVERIFY2(window->width() >= ui::TitleBarWidth(title), qPrintable(title));
        QVERIFY2(window->width() >= window->minimumSizeHint().width(), qPrintable(title));
    };
    TDialogodeanal& chooser = w.Context().Single<TDialogodeanal>();
    chooser.show();
    check(&chooser);
    chooser.hide();

    QtPrompter boxes(&w);
    for (const char* title : {"Tamanho da amostra", "Valor de W"}) {
        QTimer::singleShot(0, &w, [&] {
            auto* box = QApplication::activeModalWidget();
            QVERIFY(box);
            check(box);
            qobject_cast<QDialog*>(box)->reject();
        });
        boxes.AskText(title, "n:", "");
    }
}

QTEST_MAIN(TestDialogKit)
#include "tst_dialog_kit.moc"
