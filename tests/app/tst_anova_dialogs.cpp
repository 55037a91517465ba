// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of the analysis of variance, offscreen: every message of their
// rules, the limits of options and transformations, "Fim" with a failed
// check answered No and Yes, the regression terms and the contrast dialog. Modal children are
// driven with QTimer::singleShot, answers to messages through a ScriptedPrompter.
#include "app/anova/anova_dialogs.h"
#include "tests/common/modal_wait.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>

using namespace quenda;

namespace {

// Builds a QString from a UTF-8 literal so captions and messages with accents compare correctly.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}
// Converts a QString to a std::string so it can be joined with other strings and compared with
// std::string values.
std::string S(const QString& s) {
    return s.toStdString();
}

// A button's caption as the user reads it: "&&" is a literal "&", a single
// "&" marks the mnemonic and is not shown.
QString Shown(QString caption) {
    // "&&" is first swapped for a placeholder so removing the mnemonic '&' does not touch it, then
    // restored. For example, "Scott && Knott" becomes "Scott & Knott", and "&Tukey" becomes
    // "Tukey".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Runs `action` on the next modal dialog that opens, once the event loop
// has shown it.
void OnNextModal(std::function<void(QWidget*)> action) {
    testing_util::WaitForAnyModal(std::move(action));
}

} // namespace

// The dialogs are built directly with the shared prompter, without a main window. init resets the
// fields below before each slot, so no slot sees another's answers or table state.
class TestAnovaDialogs : public QObject {
    Q_OBJECT

private:
    ScriptedPrompter prompter;
    // The table's state as the hooks report it: open sets it, close clears it, and active reads
    // it.
    bool tableActive = true;
    // Counts calls to the open hook, to check that "Abrir arquivo" reaches it once.
    int opened = 0;

    // Hooks that answer from this object's fields. The field list is always BLOCO, A, B, Y, and
    // the file name is always /dados/ensaio.fdt, as the report text later shows.
    TableHooks Hooks() {
        TableHooks h;
        h.active = [this] { return tableActive; };
        h.open = [this] {
            ++opened;
            tableActive = true;
        };
        h.close = [this] { tableActive = false; };
        h.fieldNames = [] { return std::vector<std::string>{"BLOCO", "A", "B", "Y"}; };
        h.fileName = [] { return std::string("/dados/ensaio.fdt"); };
        return h;
    }

    // Types the line key by key and adds it with Return, as a user would. Return clears the editor
    // afterwards.
    void TypeLine(TForm_modelo& d, const char* line) {
        d.Edit_FV->setFocus();
        QTest::keyClicks(d.Edit_FV, Q(line));
        QTest::keyClick(d.Edit_FV, Qt::Key_Return);
    }

private slots:
    void init() {
        prompter = ScriptedPrompter();
        tableActive = true;
        opened = 0;
    }

    void modelLinesAndButtons() {
        TForm_modelo d(prompter);
        d.SetTableHooks(Hooks());
        d.Prepare();
        d.show();
        QCOMPARE(d.windowTitle(), Q("TABELA DE ANÁLISE DE VARIÂNCIA"));
        d.Bt_Ab_Arq->click();
        QCOMPARE(opened, 1);
        QCOMPARE(d.ListBox_Variaveis->count(), 4);
        QTest::keyClick(d.Edit_FV, Qt::Key_Return); // an empty line adds nothing
        QCOMPARE(d.Logic().nfv, 0);
        TypeLine(d, "BLOCO");
        // Btn_erro starts an error line. A click on field 0 adds BLOCO, Butt_Ast adds '*', and a
        // click on field 1 adds A, giving "erro=BLOCO*A".
        d.Btn_erro->click();
        QTest::mouseClick(
            d.ListBox_Variaveis->viewport(), Qt::LeftButton, {},
            d.ListBox_Variaveis->visualItemRect(d.ListBox_Variaveis->item(0)).center());
        d.Butt_Ast->click();
        QTest::mouseClick(
            d.ListBox_Variaveis->viewport(), Qt::LeftButton, {},
            d.ListBox_Variaveis->visualItemRect(d.ListBox_Variaveis->item(1)).center());
        QCOMPARE(d.Edit_FV->text(), Q("erro=BLOCO*A"));
        d.Butt_add->click();
        // The table then has two rows and two errors counted. Removing the error row drops the
        // count to 1.
        QCOMPARE(d.LB_Anova->count(), 2);
        QCOMPARE(d.Logic().num_erros, 2);
        QVERIFY(d.Edit_FV->text().isEmpty());
        d.LB_Anova->setCurrentRow(1);
        d.Btn_Remove->click();
        QCOMPARE(d.Logic().num_erros, 1);
        QCOMPARE(d.LB_Anova->count(), 1);
        // Bt_limp empties the table and resets the count of sources of variation.
        d.Bt_limp->click();
        QCOMPARE(d.LB_Anova->count(), 0);
        QCOMPARE(d.Logic().nfv, 0);
        QVERIFY(prompter.log.empty());
        // The status label follows the focus of the field list.
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(d.ListBox_Variaveis, &in);
        QCOMPARE(d.Lb_Doub_Clik->text(), Q("Dê um duplo clique para adicionar FV"));
        QApplication::sendEvent(d.ListBox_Variaveis, &out);
        QCOMPARE(d.Lb_Doub_Clik->text(),
                 Q("Dê preferência aos duplos cliques nas variáveis ao invés de digitá-las"));
    }

    void fimWithAFailedCheck() {
        TForm_modelo d(prompter);
        d.SetTableHooks(Hooks());
        d.Prepare();
        d.show();
        // No lines yet.
        prompter.answers = {Answer::Ok, Answer::No};
        d.Bt_fim->click();
        QCOMPARE(prompter.Messages().front(),
                 std::string("Erro: Arquivo não tem FV's' definidas!"));
        // Duplicate lines: one message naming both.
        TypeLine(d, "A");
        TypeLine(d, "A");
        // A fresh prompter, so Messages() holds only what this click shows.
        prompter = ScriptedPrompter();
        prompter.answers = {Answer::Ok, Answer::No};
        d.Bt_fim->click();
        QCOMPARE(prompter.Messages().front(),
                 std::string("Erro: Fontes de variação duplicadas em, \rA\rA!"));
        d.Bt_limp->click();
        prompter = ScriptedPrompter();
        // A missing parenthesis and a double '*' in one line give two messages, in that order,
        // before the quit question.
        TypeLine(d, "A(B**C");
        // Both messages, then No: the dialog stays open and the flag is clear.
        prompter.answers = {Answer::Ok, Answer::Ok, Answer::No};
        d.Bt_fim->click();
        QCOMPARE(prompter.Messages(),
                 (std::vector<std::string>{"Erro: Faltando parênteses em, \rA(B**C!",
                                           "Erro: duplo * em, \rA(B**C!",
                                           "Quer encerrar o quadro de análise de variância?"}));
        QVERIFY(d.isVisible());
        QVERIFY(!d.Logic().tem_erro);
        // Yes: "Fim" appended, the dialog closes with the flag set.
        prompter.answers = {Answer::Ok, Answer::Ok, Answer::Yes};
        d.Bt_fim->click();
        QVERIFY(!d.isVisible());
        QVERIFY(d.Logic().tem_erro);
        QCOMPARE(d.LB_Anova->item(d.LB_Anova->count() - 1)->text(), Q("Fim"));
        // The report text is the "Arquivo analisado" block with the hook's file name and CRLF line
        // ends.
        QCOMPARE(d.ReportText(),
                 std::string("Arquivo analisado:\r\n\r\n/dados/ensaio.fdt\r\n\r\n"));
    }

    void fimModally() {
        TForm_modelo d(prompter);
        d.SetTableHooks(Hooks());
        std::string report = "antes\r\n";
        // The action is queued before Exec, because Exec blocks until the dialog closes.
        OnNextModal([&](QWidget*) {
            TypeLine(d, "TRAT");
            prompter.answers = {Answer::Yes};
            d.Bt_fim->click();
        });
        // Exec appends the analysed-file block to the string passed in and keeps what was already
        // there.
        QCOMPARE(d.Exec(report), int(QDialog::Accepted));
        QVERIFY(!d.Logic().tem_erro);
        QCOMPARE(d.Logic().LB_Anova, (std::vector<std::string>{"TRAT", "Fim"}));
        QCOMPARE(report,
                 std::string("antes\r\nArquivo analisado:\r\n\r\n/dados/ensaio.fdt\r\n\r\n"));
    }

    void closingAndFiles() {
        TForm_modelo d(prompter);
        d.SetTableHooks(Hooks());
        d.Prepare();
        d.show();
        // Close box with no lines: "Abandonar?", Cancel keeps the dialog open.
        prompter.answers = {Answer::Cancel};
        d.close();
        QVERIFY(d.isVisible());
        // Esc in the line editor, Yes: abandoned (the close query cannot keep it).
        prompter.answers = {Answer::Yes, Answer::Cancel};
        d.Edit_FV->setFocus();
        QTest::keyClick(d.Edit_FV, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(d.Logic().tem_erro);
        QCOMPARE(prompter.Messages(),
                 (std::vector<std::string>{"Abandonar?", "Deseja realmente abandonar a ANAVA?",
                                           "Abandonar?"}));
        // "Fechar arquivo" twice: the second says the file is already closed.
        d.Prepare();
        d.show();
        d.Bt_Ab_Arq->click();
        // But_fechar calls the close hook, which empties the field list. A second click only says
        // the file is already closed.
        d.But_fechar->click();
        QCOMPARE(d.ListBox_Variaveis->count(), 0);
        d.But_fechar->click();
        QCOMPARE(prompter.Messages().back(), std::string("O arquivo já está fechado!"));
        // "Fim" with the table closed warns, and goes on to the question.
        TypeLine(d, "A");
        // Ok answers the warning about the closed table, and No answers the quit question, so the
        // warning is the second-to-last message.
        prompter.answers = {Answer::Ok, Answer::No};
        d.Bt_fim->click();
        QCOMPARE(prompter.Messages()[prompter.Messages().size() - 2],
                 std::string("Cuidado arquivo esta desativado!!"));
        // With lines, the close box asks "Abandonar a análise?"; OK abandons.
        prompter.answers = {Answer::Ok};
        d.close();
        QVERIFY(!d.isVisible());
        QCOMPARE(prompter.Messages().back(), std::string("Abandonar a análise?"));
    }

    void optionsLimitsAndLevel() {
        TForm_Var_Camp complex(prompter);
        // The option dialog is built on the complex-variance dialog, and the table dialog on the
        // option dialog, so a click on a line can open both in turn.
        TForm_Opcao option(prompter, complex);
        TForm_Anova1 d(prompter, option);
        d.Prepare({"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"}, {"BLOCO", "A", "B", "Y"}, 2);
        d.show();
        QCOMPARE(d.LstBox_FV1->count(), 5);
        // The procedures' captions as the user reads them.
        const char* const captions[] = {
            "Nenhum teste",  "Teste Tukey",   "Teste SNK",  "Teste de t de Bonferroni",
            "Teste t (LSD)", "Scott & Knott", "Contrastes", "Regressão "};
        for (size_t c = 0; c < std::size(captions); ++c)
            QCOMPARE(Shown(option.procedures[c]->text()), Q(captions[c]));
        // Seven options on 'A', each through the option dialog.
        for (int i = 0; i < 7; ++i) {
            OnNextModal([&, i](QWidget* w) {
                QCOMPARE(w, static_cast<QWidget*>(&option));
                QCOMPARE(option.Lb_FV->text(), Q("FV: A"));
                QVERIFY(!option.LB_var->isVisible());
                option.procedures[static_cast<size_t>(1 + i % 5)]->setChecked(true);
                // The first is no number; "0,01" is 0.01 as "0.01" is.
                option.Edit_alpha->setText(i == 0 ? Q("0;01") : (i == 1 ? Q("0,01") : Q("0.01")));
                option.Bt_Ok->click();
            });
            d.ClickLine(1);
        }
        QCOMPARE(
            prompter.Messages(),
            std::vector<std::string>{"nível de significância errado!\rCorrigido para alpha:=0.05"});
        const auto& opts = d.Logic().lines[1].options;
        QCOMPARE(opts.size(), size_t(7));
        QCOMPARE(opts[0].alpha, 0.05L);
        QCOMPARE(opts[1].alpha, 0.01L);
        QCOMPARE(opts[1].procedure, Procedure::Snk);
        // An eighth option on the same line is refused, so seven is the limit for a line.
        d.ClickLine(1);
        QCOMPARE(prompter.Messages().back(),
                 std::string("Limite de opções para essa FV foi ultrapassado!"));
        d.ClickLine(2);
        QCOMPARE(prompter.Messages().back(),
                 std::string("Essa fonte de variação é erro e não se pode fazer teste!"));
        // The option dialog keeps the last procedure and level.
        QVERIFY(option.procedures[2]->isChecked());
        QCOMPARE(option.Edit_alpha->text(), Q("0.01"));
    }

    void optionOfAnInteraction() {
        TForm_Var_Camp complex(prompter);
        TForm_Opcao option(prompter, complex);
        TForm_Anova1 d(prompter, option);
        d.Prepare({"BLOCO", "A", "erro=BLOCO*A", "B", "A*B"}, {"BLOCO", "A", "B", "Y"}, 2);
        d.show();
        // Two error rows: the complex-variance question; Yes opens its dialog,
        // whose wrong entries keep it open.
        prompter.answers = {Answer::Yes};
        bool sawMessage = false;
        OnNextModal([&](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(&complex));
            QCOMPARE(complex.Lb_numerros->text(), Q("Número de erros da TABELA de ANAVA é: 2"));
            complex.Ed_qma->setText(Q("1"));
            complex.Ed_qmb->setText(Q("3"));
            complex.Ed_b->setText(Q("1"));
            complex.Ed_k->setText(Q("2"));
            complex.Bt_ok->click();
            // The message is recorded here and checked after ClickLine returns.
            sawMessage =
                prompter.Messages().back() == "Favor alterar valores pois esses possuem erros";
            QVERIFY(complex.isVisible());
            complex.Ed_qmb->setText(Q("2"));
            // Then the option dialog itself: no variable chosen keeps it open.
            OnNextModal([&](QWidget* w2) {
                QCOMPARE(w2, static_cast<QWidget*>(&option));
                QVERIFY(option.LB_var->isVisible());
                QCOMPARE(option.LB_var->count(), 2);
                // Ok with no row chosen shows the message checked below and keeps the dialog open.
                // Choosing row 1 is stored as split 2.
                option.Bt_Ok->click();
                QVERIFY(option.isVisible());
                option.LB_var->setCurrentRow(1);
                option.Bt_Ok->click();
            });
            complex.Bt_ok->click();
        });
        d.ClickLine(4);
        QVERIFY(sawMessage);
        QCOMPARE(prompter.Messages().back(),
                 std::string("Você não escolheu nenhuma variável na listagem apresentada!\rEscolha "
                             "uma para ser dedobrada "
                             "em relação a todos os níveis das demais"));
        const auto& opt = d.Logic().lines[4].options.at(0);
        QCOMPARE(opt.split, 2);
        QVERIFY(opt.complex.used);
        QCOMPARE(opt.complex.errorB, 2.0L);
        // The first message logged was the complex-variance question.
        QCOMPARE(prompter.log[0].text, std::string("Voce vai usar variância complexa?"));
    }

    void responsesAndTransformations() {
        TForm_VarToAnal r(prompter);
        // The true flag marks NOME as not numeric, and BLOCO and A are the model's lines. Clicking
        // A, NOME, Y twice and Z gives three refusals and leaves Y and Z chosen.
        r.Prepare({{"BLOCO", false}, {"A", false}, {"NOME", true}, {"Y", false}, {"Z", false}},
                  {"BLOCO", "A"});
        r.show();
        QCOMPARE(r.Lb_count->text(), Q("N. variáveis: 0"));
        r.ClickField(1);
        r.ClickField(2);
        r.ClickField(3);
        r.ClickField(3);
        r.ClickField(4);
        QCOMPARE(
            prompter.Messages(),
            (std::vector<std::string>{"Esta variável já foi usada como fonte de variação",
                                      "Esta variável não é numérica, e \rnão pode ser analisada!",
                                      "Esta variável já foi selecionada"}));
        QCOMPARE(r.LB_VToA->count(), 2);
        QCOMPARE(r.Lb_count->text(), Q("N. variáveis: 2"));
        r.LB_VToA->setCurrentRow(0);
        r.Bt_remove->click();
        r.LB_VToA->setCurrentRow(0);
        r.Bt_remove->click();
        // None left: the question; No keeps the dialog, Yes abandons.
        prompter.answers = {Answer::No};
        r.Bt_finalizar->click();
        QVERIFY(r.isVisible());
        // Esc is the close box: the same question, not a silent close.
        prompter.answers = {Answer::No};
        QTest::keyClick(&r, Qt::Key_Escape);
        QVERIFY(r.isVisible());
        QCOMPARE(prompter.Messages().back(),
                 std::string("Nenhuma variável foi selecionada! Vai finalizar assim mesmo?"));
        QVERIFY(!r.Logic().tem_erro);
        prompter.answers = {Answer::Yes};
        r.Bt_finalizar->click();
        QVERIFY(!r.isVisible());
        QVERIFY(r.Logic().tem_erro);

        TForm_Op_VA choice;
        TForm_Sel_Transf t(prompter, choice);
        t.Prepare({"Y", "Z"});
        t.show();
        QCOMPARE(t.status->currentMessage(),
                 Q("Clique em finalizar quando terminar de escolher as opções"));
        // Code 0 stores nothing. The other five picks map 4 to Log10, 5 to Ln, 1 to Sqrt and 2 to
        // SqrtHalf. With five stored, the next click on Y is refused.
        const int picks[] = {0, 4, 5, 4, 1, 2};
        for (int code : picks) {
            OnNextModal([&, code](QWidget*) {
                QCOMPARE(choice.Lb_var->text(), Q("Y"));
                choice.codes[static_cast<size_t>(code)]->setChecked(true);
                choice.Bt_Ok->click();
            });
            t.ClickVariable(0);
        }
        t.ClickVariable(0);
        QCOMPARE(prompter.Messages().back(),
                 std::string("Limite de opções para essa FV foi ultrapassado!"));
        using T = Transformation;
        QCOMPARE(t.Logic().responses[0].transformations,
                 (std::vector<T>{T::Log10, T::Ln, T::Log10, T::Sqrt, T::SqrtHalf}));
        QVERIFY(choice.codes[2]->isChecked()); // the last choice stays
    }

    void regressionTerms() {
        TForm_Reg_OP_Fv d(prompter);
        QCOMPARE(d.windowTitle(), Q("Modelos de Regressão"));
        QCOMPARE(d.terms[0]->text(), Q("X"));
        QCOMPARE(d.terms[6]->text(), Q("SQRT(X)"));
        QCOMPARE(d.terms[23]->text(), Q("Exp (X) * SenH (X)"));
        d.terms[5]->setChecked(true);
        // Prepare and show clear any term left checked, such as terms[5] here.
        d.Prepare("DOSE", 2);
        d.show();
        QCOMPARE(d.Lb1->text(), Q("DOSE"));
        QCOMPARE(d.Lb2->text(), Q("2"));
        QVERIFY(!d.terms[5]->isChecked()); // cleared each time it is shown
        // None, or more than ten: the message, and the dialog stays open.
        d.Bt_ok->click();
        QVERIFY(d.isVisible());
        for (int i = 0; i < 11; ++i)
            d.terms[static_cast<size_t>(i)]->setChecked(true);
        d.Bt_ok->click();
        QVERIFY(d.isVisible());
        QCOMPARE(
            prompter.Messages(),
            std::vector<std::string>(2, "Modelo com mais de 10 parâmetros, ou sem parâmetro!"));
        // No close box: closing does nothing.
        d.close();
        QVERIFY(d.isVisible());
        // Only terms 0 and 1 stay checked, and Terms() returns them 1-based: {1, 2}.
        for (int i = 0; i < 11; ++i)
            d.terms[static_cast<size_t>(i)]->setChecked(i == 1 || i == 0);
        d.Bt_ok->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.Terms(), (std::vector<int>{1, 2}));
    }

    void regressionTermsOfEveryOption() {
        // Asked after the options, for every option of code 7, in order.
        TForm_Reg_OP_Fv d(prompter);
        std::vector<ModelLineSetup> lines = {{"BLOCO", {}}, {"DOSE", {}}, {"A*DOSE", {}}};
        LineOption reg, tukey;
        reg.procedure = Procedure::Regression;
        tukey.procedure = Procedure::Tukey;
        lines[1].options = {tukey, reg};
        lines[2].options = {reg};
        std::vector<std::string> asked;
        // The first answer queues itself again for the second dialog and checks term index 2,
        // stored as {3}. The second answer checks index 0, stored as {1}. Lb2 shows the option's
        // position: DOSE's regression is its second option, A*DOSE's its first.
        std::function<void(QWidget*)> answer = [&](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(&d));
            asked.push_back(S(d.Lb1->text()) + " " + S(d.Lb2->text()));
            d.terms[asked.size() == 1 ? 2 : 0]->setChecked(true);
            if (asked.size() == 1) OnNextModal(answer);
            d.Bt_ok->click();
        };
        OnNextModal(answer);
        AskRegressionTerms(lines, d);
        QCOMPARE(asked, (std::vector<std::string>{"DOSE 2", "A*DOSE 1"}));
        QCOMPARE(lines[1].options[1].regressionTerms, std::vector<int>{3});
        QCOMPARE(lines[2].options[0].regressionTerms, std::vector<int>{1});
        QVERIFY(lines[1].options[0].regressionTerms.empty());
    }

    void contrastTyping() {
        TCont d(prompter);
        QCOMPARE(d.windowTitle(), Q("Contrastes "));
        // A*B is the line, PROD the variable, 2 the coding shown in Lb3, and the last values are
        // the levels listed in LB_Niveis.
        d.Prepare({"A*B", "PROD", 2, {"1", "2", "3"}});
        d.show();
        QCOMPARE(d.Lb1->text(), Q("A*B"));
        QCOMPARE(d.Lb2->text(), Q("Variável PROD"));
        QCOMPARE(d.Lb3->text(), Q("codificação 2"));
        QCOMPARE(d.LB_Niveis->count(), 3);
        QCOMPARE(d.Lbl_nivel->text(), Q("1"));
        // Each Return adds a coefficient and moves on to the next level. After three entries the
        // label shows "3" and row 2 is current.
        for (const char* a : {"1", "1", "-2"}) {
            d.Ed_coef->setFocus();
            QTest::keyClicks(d.Ed_coef, Q(a));
            QTest::keyClick(d.Ed_coef, Qt::Key_Return);
        }
        QCOMPARE(d.LB_Coef->count(), 3);
        QCOMPARE(d.Lbl_nivel->text(), Q("3"));
        QCOMPARE(d.LB_Niveis->currentRow(), 2);
        QVERIFY(d.Ed_coef->text().isEmpty());
        // "Alterar" replaces the selected coefficient.
        d.LB_Coef->setCurrentRow(2);
        d.Ed_coef->setText(Q("-3"));
        d.Bt_rem->click();
        QCOMPARE(d.LB_Coef->item(2)->text(), Q("-3"));
        // Not a contrast: the messages, and the dialog stays open.
        d.Novo_Cont->click();
        QVERIFY(d.isVisible());
        QCOMPARE(prompter.Messages(),
                 (std::vector<std::string>{"Esse não é um contraste, pois não soma zero!",
                                           "Erros foram encontrados!"}));
        // Clearing removes every coefficient and returns to level 1.
        d.bt_limp->click();
        QCOMPARE(d.LB_Coef->count(), 0);
        QCOMPARE(d.Lbl_nivel->text(), Q("1"));
        // 1 and -1 sum to zero, and Novo_Cont accepts them. It closes the dialog with coefficients
        // set but not finished, so another contrast is expected.
        for (const char* a : {"1", "-1"}) {
            d.Ed_coef->setText(Q(a));
            d.Bt_ac->click();
        }
        d.Novo_Cont->click();
        QVERIFY(!d.isVisible());
        QVERIFY(d.Logic().Entry().coefficients.has_value());
        QVERIFY(!d.Logic().Entry().finished);
    }

    void contrastCloseBoxActsAsFinalizar() {
        TCont d(prompter);
        // Modally: a valid contrast closed by the close box is computed and ends.
        OnNextModal([&](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(&d));
            // With the coding 0 passed to Exec, Lb3 is not shown.
            QVERIFY(!d.Lb3->isVisible());
            d.Ed_coef->setText(Q("1"));
            d.Bt_ac->click();
            d.Ed_coef->setText(Q("-1"));
            d.Bt_ac->click();
            d.close();
        });
        ContrastEntry e = d.Exec({"TRAT", "Y", 0, {"a", "b"}});
        QVERIFY(e.finished);
        QVERIFY(e.coefficients.has_value());
        QVERIFY(prompter.log.empty());
        // An incomplete one: the "Finalizar" warning, nothing computed, and the end.
        OnNextModal([&](QWidget*) { d.close(); });
        e = d.Exec({"TRAT", "Y", 0, {"a", "b"}});
        QVERIFY(e.finished);
        QVERIFY(!e.coefficients.has_value());
        QCOMPARE(prompter.Messages(),
                 std::vector<std::string>{
                     "Aviso: ERROS foram encontrados!\rNada foi feito para esse contraste!"});
        // "Finalizar" itself.
        OnNextModal([&](QWidget*) { d.Finalizar->click(); });
        e = d.Exec({"TRAT", "Y", 0, {"a", "b"}});
        QVERIFY(e.finished && !e.coefficients);
    }
};

QTEST_MAIN(TestAnovaDialogs)
#include "tst_anova_dialogs.moc"
