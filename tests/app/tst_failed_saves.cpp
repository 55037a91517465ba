// SPDX-License-Identifier: GPL-3.0-or-later
//
// Saves and loads that fail in the desktop windows: every path says why in a
// message and loses nothing. The data table window keeps an edited table
// open when its file cannot be written, whichever command wanted to close it
// ("Fechar" answered Yes, "Abrir", "&Criar", "&Deletar", an analysis), and
// "&Criar" over unsaved edits creates nothing until they are dealt with. The
// report window keeps its text and its name after a failed open, save or
// PDF export.
#include "app/data/data_table_model.h"
#include "app/data/data_window.h"
#include "app/report/report_window.h"
#include "core/prompter.h"
#include "data/table_file.h"
#include "tests/common/data_window_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using namespace quenda;

namespace {

using testing_util::SampleTable;

using testing_util::Choose;

bool StartsWith(const std::vector<std::string>& messages, size_t i, const std::string& start) {
    return i < messages.size() && messages[i].rfind(start, 0) == 0;
}

} // namespace

class TestFailedSaves : public QObject {
    Q_OBJECT
private slots:
    void dataWindowKeepsTheEditedTable();
    void reportWindowKeepsItsText();

private:
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
};

void TestFailedSaves::dataWindowKeepsTheEditedTable() {
    const QString created = Path(QStringLiteral("nova.fdt"));
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompter&, TGraphForm&)> act;
        bool saveFails;        // "Erro ao salvar tabela: " is the first message
        bool stillOpen = true; // the edited table is still the open one
    };
    const Case cases[] = {
        {"Salvar", [](ScriptedPrompter&, TGraphForm& f) { QVERIFY(!f.SaveTable()); }, true},
        {"Fechar, Yes",
         [](ScriptedPrompter& p, TGraphForm& f) {
             p.answers = {Answer::Yes};
             f.Fechar();
         },
         true},
        {"Abrir, Yes",
         [](ScriptedPrompter& p, TGraphForm& f) {
             p.answers = {Answer::Yes};
             f.Abrir();
         },
         true},
        {"&Criar, Yes",
         [created](ScriptedPrompter& p, TGraphForm& f) {
             p.files = {Choose(created)};
             p.texts = {std::string("1")};
             p.answers = {Answer::Yes};
             f.Criar();
         },
         true},
        {"&Deletar, Yes",
         [](ScriptedPrompter& p, TGraphForm& f) {
             p.answers = {Answer::Yes};
             f.Deletar();
         },
         true},
        {"closing for an analysis, Yes",
         [](ScriptedPrompter& p, TGraphForm& f) {
             p.answers = {Answer::Yes};
             QVERIFY(!f.CloseTableWithPrompt());
         },
         true},
        // "&Criar" over unsaved edits, cancelled at the question: nothing is
        // created and nothing is saved.
        {"&Criar, Cancel",
         [created](ScriptedPrompter& p, TGraphForm& f) {
             p.files = {Choose(created)};
             p.texts = {std::string("1")};
             p.answers = {Answer::Cancel};
             f.Criar();
         },
         false},
        // ... answered No: the edits are dropped and the new table opens.
        {"&Criar, No",
         [created](ScriptedPrompter& p, TGraphForm& f) {
             p.files = {Choose(created)};
             p.texts = {std::string("1"), std::string("x")};
             p.answers = {Answer::No, Answer::Yes};
             f.Criar();
         },
         false, false},
    };
    for (const Case& c : cases) {
        const QString path = Path(QStringLiteral("tabela.fdt"));
        QFile::remove(created);
        QDir(path).removeRecursively();
        QFile::remove(path);
        SaveTableFile(SampleTable(), path.toStdString());
        ScriptedPrompter p;
        TGraphForm form(p);
        form.OpenTable(LoadTableFile(path.toStdString()), path);
        form.SetEditingMode(true);
        form.Model().setData(form.Model().index(0, 0), QStringLiteral("99"));
        QVERIFY2(form.IsModified(), c.name);
        // The file can no longer be written: a folder now has its name.
        QFile::remove(path);
        QVERIFY(QDir().mkdir(path));

        c.act(p, form);

        const auto messages = p.Messages();
        if (c.saveFails) {
            // The question (if any), then the reason, and no further dialog.
            const size_t at = c.name == std::string("Salvar") ? 0 : 1;
            QVERIFY2(StartsWith(messages, at, "Erro ao salvar tabela: "), c.name);
            QVERIFY2(messages.size() == at + 1, c.name);
        } else {
            for (const auto& m : messages)
                QVERIFY2(m.rfind("Erro", 0) != 0, c.name);
        }
        if (c.stillOpen) {
            QVERIFY2(form.Active(), c.name);
            QVERIFY2(form.IsModified(), c.name);
            QCOMPARE(form.FCurrentFileName(), path);
            QCOMPARE(form.Table1()->Number(0, 0), 99.0);
            QVERIFY2(!QFileInfo::exists(created), c.name);
        } else {
            QVERIFY2(form.Active(), c.name);
            QCOMPARE(form.FCurrentFileName(), created);
            QCOMPARE(form.Table1()->FieldCount(), 1);
            QVERIFY2(QFileInfo::exists(created), c.name);
        }
        QVERIFY2(QFileInfo(path).isDir(), c.name);
        // Nothing half-written beside the table.
        const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("nova.fdt")},
                 qPrintable(left.join(QLatin1Char(' '))));
    }
    QFile::remove(created);
    QDir(Path(QStringLiteral("tabela.fdt"))).removeRecursively();
}

void TestFailedSaves::reportWindowKeepsItsText() {
    const QString saved = Path(QStringLiteral("relatorio.rtf"));
    const QString missingFolder = Path(QStringLiteral("nada/relatorio.rtf"));
    const QString folder = Path(QStringLiteral("pasta.pdf"));
    QVERIFY(QDir().mkpath(folder));
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompter&, TFormNotaRich&)> act;
        const char* message; // the start of the only message
    };
    const Case cases[] = {
        {"open a missing file",
         [this](ScriptedPrompter& p, TFormNotaRich& w) {
             p.files = {Choose(Path(QStringLiteral("nada.rtf")))};
             w.SetAlterado(false);
             w.Abrir();
         },
         "Erro ao abrir o arquivo: "},
        {"open a folder",
         [folder](ScriptedPrompter& p, TFormNotaRich& w) {
             p.files = {Choose(folder)};
             w.SetAlterado(false);
             w.Abrir();
         },
         "Erro ao abrir o arquivo: "},
        {"save as into a missing folder",
         [missingFolder](ScriptedPrompter& p, TFormNotaRich& w) {
             p.files = {Choose(missingFolder)};
             QVERIFY(!w.SalvarComo());
         },
         "Erro ao salvar o arquivo: "},
        {"close, Yes, the save fails",
         [saved](ScriptedPrompter& p, TFormNotaRich& w) {
             // The report's file can no longer be written: a folder has its name.
             QFile::remove(saved);
             QVERIFY(QDir().mkdir(saved));
             p.answers = {Answer::Yes};
             QVERIFY(!w.close());
             QDir(saved).removeRecursively();
         },
         "O documento "},
        {"PDF into a missing folder",
         [this](ScriptedPrompter& p, TFormNotaRich& w) {
             p.files = {Choose(Path(QStringLiteral("nada/relatorio.pdf")))};
             w.ExportarPdf();
         },
         "Erro ao exportar para PDF: não foi possível gravar "},
        {"PDF over a folder",
         [folder](ScriptedPrompter& p, TFormNotaRich& w) {
             p.files = {Choose(folder)};
             w.ExportarPdf();
         },
         "Erro ao exportar para PDF: não foi possível gravar "},
    };
    for (const Case& c : cases) {
        ScriptedPrompter p;
        TFormNotaRich w(p);
        w.show();
        // A report with a name, then edited.
        w.AcrescentaTexto("Quadro da análise\r\n");
        p.files = {Choose(saved)};
        QVERIFY2(w.SalvarComo(), c.name);
        w.AcrescentaTexto("linha nova\r\n");
        QVERIFY(w.Alterado());
        p.log.clear();

        c.act(p, w);

        const auto messages = p.Messages();
        QVERIFY2(StartsWith(messages, 0, c.message), c.name);
        if (std::string(c.message) == "O documento ") {
            // The question, then the reason the save failed.
            QVERIFY2(StartsWith(messages, 1, "Erro ao salvar o arquivo: "), c.name);
            QCOMPARE(messages.size(), size_t(2));
            QVERIFY2(w.isVisible(), c.name);
        } else {
            QCOMPARE(messages.size(), size_t(1));
        }
        QCOMPARE(w.Texto(), QStringLiteral("Quadro da análise\r\nlinha nova\r\n"));
        QCOMPARE(w.NomeArq(), saved);
        QVERIFY2(!QFileInfo::exists(missingFolder), c.name);
        QVERIFY2(QFileInfo(folder).isDir(), c.name);
        QVERIFY2(QDir(folder).isEmpty(), c.name);
        // No temporary file left beside the targets.
        const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& name : left)
            QVERIFY2(name == QStringLiteral("relatorio.rtf"), qPrintable(name));
        w.SetAlterado(false);
    }
}

QTEST_MAIN(TestFailedSaves)
#include "tst_failed_saves.moc"
