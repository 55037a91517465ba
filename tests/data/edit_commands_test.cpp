// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/edit_commands.h"
#include "data/table_file.h"
#include "data/table_io.h"
#include "exchange_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quenda {
namespace {

using testing_util::Dump;
using testing_util::ExchangeData;
using Strings = std::vector<std::string>;

// Three records A, B, C with Rep 1 to 3. Y is a text field holding "1,5", "abc" and "2", so
// converting Y to numeric meets one text that is not a number.
DataTable Small() {
    DataTable t({{"Trat", FieldType::Text, 30},
                 {"Rep", FieldType::Numeric, 0},
                 {"Y", FieldType::Text, 30}});
    const char* y[] = {"1,5", "abc", "2"};
    for (int i = 0; i < 3; ++i) {
        t.AppendRecord();
        t.SetText(i, 0, std::string(1, static_cast<char>('A' + i)));
        t.SetNumber(i, 1, i + 1);
        t.SetText(i, 2, y[i]);
    }
    return t;
}

// A document opened from a table file in a temporary folder.
struct DocumentOnDisk {
    testing_util::TempDir dir;
    TableDocument doc;
    DocumentOnDisk() {
        // The constructor saves the table straight away, so the document starts unmodified and
        // equal to its file. Tests later read that file to tell whether a command saved.
        doc.open = true;
        doc.table = Small();
        doc.fileName = dir.File("dados.fdt");
        SaveTableFile(doc.table, doc.fileName);
    }
};

FileChoice Choose(const std::string& path, int filter) {
    return FileChoice{path, filter};
}

// The plain front end, with save dialogs starting in `dir`.
DocumentFrontEnd StartingIn(const std::string& dir) {
    DocumentFrontEnd frontEnd;
    frontEnd.startDir = dir;
    return frontEnd;
}

// ---------------------------------------------------------- document rules

// When closing asks, and what each answer does. "&Fechar" asks whatever the
// state; every other close asks only when something would be lost.
TEST(CloseDocument, QuestionAndAnswers) {
    // Each row gives the question mode, the modified flag, the scripted answer, and whether the
    // document must end closed and whether its file must end saved.
    const struct {
        CloseQuestion when;
        bool modified;
        std::optional<Answer> answer; // none: nothing is asked
        bool closed;
        bool saved;
    } cases[] = {
        {CloseQuestion::Always, false, Answer::No, true, false},
        {CloseQuestion::Always, false, Answer::Cancel, false, false},
        {CloseQuestion::Always, true, Answer::Yes, true, true},
        {CloseQuestion::WhenModified, false, std::nullopt, true, false},
        {CloseQuestion::WhenModified, true, Answer::No, true, false},
        {CloseQuestion::WhenModified, true, Answer::Cancel, false, false},
        {CloseQuestion::WhenModified, true, Answer::Yes, true, true},
    };
    for (const auto& c : cases) {
        // The row's index, taken by pointer difference, labels any failure with the case it came
        // from.
        SCOPED_TRACE(std::to_string(&c - cases));
        DocumentOnDisk o;
        // The cell is changed in memory in every case, even when modified is false. A file reading
        // 99 afterwards therefore shows a save happened, and 1 shows it did not.
        o.doc.table.SetNumber(0, 1, 99);
        o.doc.modified = c.modified;
        ScriptedPrompter p;
        if (c.answer) p.answers = {*c.answer};
        int replaced = 0;
        DocumentFrontEnd frontEnd;
        // Counts how often the front end hears the table went away. It must be once for a close
        // and never for a cancel.
        frontEnd.tableReplaced = [&] { ++replaced; };
        EXPECT_EQ(CloseDocument(o.doc, p, c.when, frontEnd), c.closed);
        EXPECT_EQ(p.Messages(),
                  c.answer ? Strings{"Deseja salvar as alterações antes de fechar?"} : Strings{});
        if (c.answer) {
            EXPECT_EQ(p.log.at(0).buttons, Buttons::YesNoCancel);
        }
        EXPECT_EQ(o.doc.open, !c.closed);
        // A cancelled close must neither tell the front end nor drop the document.
        EXPECT_EQ(replaced, c.closed ? 1 : 0);
        if (!c.closed) {
            EXPECT_EQ(o.doc.table.Number(0, 1), 99); // the edit is still there
            EXPECT_EQ(o.doc.fileName, o.dir.File("dados.fdt"));
        }
        EXPECT_EQ(LoadTableFile(o.dir.File("dados.fdt")).Number(0, 1), c.saved ? 99 : 1);
    }
}

// Yes on a table without a file asks where to save it; cancelling that
// dialog, or a save that fails, keeps the table open.
TEST(CloseDocument, YesKeepsTheTableWhenNothingWasSaved) {
    testing_util::TempDir dir;
    TableDocument doc{true, Small(), "", true};
    ScriptedPrompter p;
    // One Yes for each of the two closes. The first save dialog is cancelled. The second names
    // "nova", but the failing writer throws.
    p.answers = {Answer::Yes, Answer::Yes};
    p.files = {std::nullopt, Choose(dir.File("nova"), 0)};
    DocumentFrontEnd failing;
    failing.write = [](const DataTable&, const std::string&) {
        throw TableFileError("disco cheio");
    };
    // This close uses the default front end and ends at the cancelled dialog, so nothing is
    // written.
    EXPECT_FALSE(CloseDocument(doc, p, CloseQuestion::WhenModified));
    // The dialog succeeds this time, but the write throws, and the close still refuses.
    EXPECT_FALSE(CloseDocument(doc, p, CloseQuestion::WhenModified, failing));
    EXPECT_TRUE(doc.open);
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(doc.fileName.empty());
    // The writer's exception text is shown after the fixed "Erro ao salvar tabela: " prefix.
    EXPECT_EQ(p.Messages().back(), "Erro ao salvar tabela: disco cheio");
}

// "&Salvar": to the table's file without a question; a table without one
// asks for a name (".fdt" added), keeps it, and saves there from then on.
TEST(SaveDocument, WritesToItsFileOrAsksForOne) {
    testing_util::TempDir dir;
    TableDocument doc{true, Small(), "", true};
    ScriptedPrompter p;
    std::vector<std::string> written;
    DocumentFrontEnd frontEnd = StartingIn(dir.Path().string());
    // The writer records every path it is given. This shows where each save went and that the
    // second save reuses the file.
    frontEnd.write = [&](const DataTable& t, const std::string& path) {
        written.push_back(path);
        SaveTableFile(t, path);
    };
    p.files = {std::nullopt};
    // A cancelled save dialog writes nothing and leaves the table marked modified.
    EXPECT_FALSE(SaveDocument(doc, p, frontEnd));
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(written.empty());
    p.files = {Choose(dir.File("ensaio"), 0)};
    EXPECT_TRUE(SaveDocument(doc, p, frontEnd));
    EXPECT_EQ(p.log.at(0).text, "Salvar tabela");
    // The chosen name "ensaio" gets ".fdt" added and is kept as the document's file.
    EXPECT_EQ(doc.fileName, dir.File("ensaio.fdt"));
    EXPECT_FALSE(doc.modified);
    doc.table.SetNumber(2, 1, 7);
    doc.modified = true;
    // The log size is noted before the second save, so the unchanged size after it proves nothing
    // was asked once the table has a file.
    const size_t asked = p.log.size();
    EXPECT_TRUE(SaveDocument(doc, p, frontEnd));
    EXPECT_EQ(p.log.size(), asked);
    EXPECT_EQ(written, (Strings{dir.File("ensaio.fdt"), dir.File("ensaio.fdt")}));
    EXPECT_EQ(LoadTableFile(doc.fileName), doc.table);

    // The data window's `SaveTable`: only to a file the table has.
    TableDocument unnamed{true, Small(), "", true};
    // WriteDocument refuses a table without a file, and it does not open a dialog either, since
    // the log does not grow.
    EXPECT_FALSE(WriteDocument(unnamed, p, frontEnd));
    EXPECT_EQ(p.log.size(), asked);
    TableDocument closed;
    // A default-constructed document is closed, and saving it refuses.
    EXPECT_FALSE(SaveDocument(closed, p, frontEnd));
}

// An imported table saved under its spreadsheet's name ("dados.csv" picked
// in the save dialog) must not have that file overwritten by a table file:
// the user would lose the spreadsheet. The table file's extension is added.
TEST(SaveDocument, NeverWritesOverASpreadsheetName) {
    testing_util::TempDir dir;
    // The uppercase ".XLS" shows that the spreadsheet check ignores the case of the extension.
    for (const char* name : {"dados.csv", "dados.ods", "dados.xlsx", "dados.XLS"}) {
        SCOPED_TRACE(name);
        const std::string sheet = dir.File(name);
        { std::ofstream(sheet) << "a;b\n1;2\n"; }
        TableDocument doc{true, Small(), "", true};
        ScriptedPrompter p;
        p.files = {Choose(sheet, 0)};
        ASSERT_TRUE(SaveDocument(doc, p, StartingIn(dir.Path().string())));
        // The table file's name is the whole chosen name plus ".fdt". For example, "dados.csv"
        // becomes "dados.csv.fdt".
        EXPECT_EQ(doc.fileName, sheet + ".fdt");
        std::ifstream in(sheet);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "a;b");
        EXPECT_EQ(LoadTableFile(doc.fileName), doc.table);
    }
}

// Every table read from a file replaces the open one the same way: unsaved
// edits are asked about first, and Cancel changes nothing.
TEST(OpenDocument, AsksBeforeDroppingEdits) {
    DocumentOnDisk o;
    o.doc.table.SetNumber(0, 1, 42);
    o.doc.modified = true;
    const std::string other = o.dir.File("outra.fdt");
    // The incoming table has one numeric field and no records, so it is easy to tell apart from
    // the open one.
    DataTable incoming({{"z", FieldType::Numeric, 0}});
    SaveTableFile(incoming, other);

    ScriptedPrompter cancel;
    cancel.answers = {Answer::Cancel};
    // Cancel at the save question keeps the open table, its edit, its file name and its modified
    // flag.
    EXPECT_FALSE(OpenDocument(o.doc, {incoming, other, false, ""}, cancel));
    EXPECT_EQ(cancel.Messages(), Strings{"Deseja salvar as alterações antes de fechar?"});
    EXPECT_EQ(o.doc.table.Number(0, 1), 42);
    EXPECT_TRUE(o.doc.modified);
    EXPECT_EQ(o.doc.fileName, o.dir.File("dados.fdt"));

    ScriptedPrompter no;
    no.answers = {Answer::No};
    // No drops the edit unsaved and takes the incoming table and its file. The message carried
    // with the table is not among the prompter's messages here.
    EXPECT_TRUE(OpenDocument(o.doc, {incoming, other, false, "não mostrada"}, no));
    EXPECT_EQ(no.Messages(), Strings{"Deseja salvar as alterações antes de fechar?"});
    EXPECT_EQ(o.doc.table, incoming);
    EXPECT_EQ(o.doc.fileName, other);
    EXPECT_FALSE(o.doc.modified);

    // An import has no file and is unsaved; an unchanged table goes silently.
    ScriptedPrompter silent;
    // The previous open left the document unmodified, so no question is asked. Being an import,
    // the table gets no file name and is marked modified.
    EXPECT_TRUE(OpenDocument(o.doc, {Small(), o.dir.File("planilha.csv"), true, ""}, silent));
    EXPECT_TRUE(silent.log.empty());
    EXPECT_TRUE(o.doc.fileName.empty());
    EXPECT_TRUE(o.doc.modified);
}

// The front end's hooks are the ones used: edits go to its undo stack, files
// are written its way, and it hears of a replaced table before any message.
TEST(ApplyOutcome, GoesThroughTheFrontEnd) {
    DocumentOnDisk o;
    std::vector<std::string> events;
    // Records each message in the shared events list before answering it. This lets the order of
    // messages be checked against edits, writes and replacements.
    struct Logging : ScriptedPrompter {
        std::vector<std::string>* events = nullptr;
        Answer Message(const std::string& text, MessageKind kind, Buttons buttons,
                       const std::string& title) override {
            events->push_back("message " + text);
            return ScriptedPrompter::Message(text, kind, buttons, title);
        }
    } logging;
    logging.events = &events;
    DocumentFrontEnd frontEnd;
    // The hook takes ownership of the edit, notes its text and applies it to the document's table.
    frontEnd.applyEdit = [&](std::unique_ptr<TableEdit> edit) {
        events.push_back("edit " + edit->Text());
        edit->Apply(o.doc.table);
    };
    frontEnd.write = [&](const DataTable& t, const std::string& path) {
        events.push_back("write");
        SaveTableFile(t, path);
    };
    frontEnd.tableReplaced = [&] { events.push_back("replaced"); };

    ScriptedPrompter yes;
    // The outcome is built with one prompter and applied with the logging one, so only what
    // happens while applying reaches the events list.
    ApplyOutcome(o.doc, DeleteSelectedRecords(TableOf(o.doc), {0}, yes), logging, frontEnd);
    // The edit goes through the front end first, then the file is written, and only then is the
    // restore-mode message shown. The document ends unmodified.
    EXPECT_EQ(events, (Strings{"edit Excluir registros", "write",
                               "message Modo de edição normal restaurado."}));
    EXPECT_FALSE(o.doc.modified);

    events.clear();
    CommandOutcome opened;
    opened.opened = OpenedTable{Small(), "x.csv", true, "CSV Importado: 3 registros."};
    EXPECT_TRUE(ApplyOutcome(o.doc, std::move(opened), logging, frontEnd));
    // The front end hears of the replaced table before the import's message is shown.
    EXPECT_EQ(events, (Strings{"replaced", "message CSV Importado: 3 registros."}));

    // The only field deleted: the view lets go of the table before anything
    // else happens.
    events.clear();
    // Sets the document's file and keeps a copy of the path, so its deletion can be checked once
    // the document has let go of it.
    const std::string file = o.doc.fileName = o.dir.File("dados.fdt");
    CommandOutcome drop;
    drop.closeTableAndDeleteFile = true;
    ApplyOutcome(o.doc, std::move(drop), logging, frontEnd);
    // Only the replacement is heard. No edit is applied and no message is shown.
    EXPECT_EQ(events, Strings{"replaced"});
    EXPECT_FALSE(o.doc.open);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Files handed over by the desktop are read by their extension, with the
// messages of "&Abrir" and "&Importar".
TEST(ReadDocumentFile, ByExtension) {
    testing_util::TempDir dir;
    // Prepares three files: a valid table file, a plain text file under a table-file extension,
    // and an empty CSV.
    SaveTableFile(Small(), dir.File("tabela.fdt"));
    { std::ofstream(dir.File("texto.txt")) << "a;b\n1;2\n"; }
    { std::ofstream(dir.File("vazio.csv")); }

    auto table = ReadDocumentFile(dir.File("tabela.fdt"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->table, Small());
    EXPECT_FALSE(table->imported);
    EXPECT_EQ(table->source, dir.File("tabela.fdt"));

    const struct {
        const char* file;
        const char* message;
    } imports[] = {
        {"csv/semicolon_decimal_comma.csv", "CSV Importado: 2 registros."},
        {"ods/text_cell_007.ods", "ODS Importado!"},
        {"xlsx/sheet_order.xlsx", "Importação de Excel concluída: 1 registros."},
        {"xls/field_book.xls", "Importação de Excel concluída: 3 registros."},
    };
    for (const auto& c : imports) {
        auto sheet = ReadDocumentFile(ExchangeData(c.file));
        ASSERT_TRUE(sheet) << c.file;
        EXPECT_TRUE(sheet->imported);
        EXPECT_EQ(sheet->message, c.message);
    }
    // An empty CSV yields no table rather than an error.
    EXPECT_FALSE(ReadDocumentFile(dir.File("vazio.csv")));

    const struct {
        std::string file;
        const char* start;
    } failures[] = {
        // A plain text file under a table file's extension is no table file.
        {dir.File("texto.txt"), "Erro ao carregar: "},
        {dir.File("nao_existe.fdt"), "Erro ao carregar: "},
        {ExchangeData("ods/malformed_xml.ods"), "Erro ao importar: "},
        {ExchangeData("xlsx/binary_workbook.xlsb"),
         "Erro ao importar: pastas de trabalho binárias do Excel"},
    };
    for (const auto& c : failures) {
        try {
            // Every failure must throw DocumentReadError. Reaching the next line means nothing was
            // thrown.
            ReadDocumentFile(c.file);
            ADD_FAILURE() << c.file;
        } catch (const DocumentReadError& e) {
            const std::string text = e.what();
            // rfind with position 0 can only match at the start, so this checks that the message
            // begins with the expected prefix.
            EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
            if (std::string(c.start) == "Erro ao carregar: ") {
                // Load errors, but not import errors, carry a second line asking the user to check
                // the file.
                EXPECT_NE(text.find("\nVerifique se o arquivo é válido"), std::string::npos);
            }
        }
    }
}

TEST(ReadDocumentFile, WhatADropTakes) {
    // Extensions are matched whatever their case. ".xlsb", a name without an extension and a
    // ".fdt.bak" file are not taken.
    for (const char* name :
         {"a.fdt", "b.DB", "c.dbf", "d.txt", "e.csv", "f.ODS", "g.xlsx", "h.xls"})
        EXPECT_TRUE(IsDocumentFileName(name)) << name;
    for (const char* name : {"a.png", "b.xlsb", "c", "d.fdt.bak", "e.pdf"})
        EXPECT_FALSE(IsDocumentFileName(name)) << name;
    EXPECT_EQ(KindOfDocumentFile("dados.CSV"), DocumentFileKind::Spreadsheet);
    EXPECT_EQ(KindOfDocumentFile("dados.db"), DocumentFileKind::TableFile);
    // A name without an extension counts as a table file here, although IsDocumentFileName refuses
    // such a name.
    EXPECT_EQ(KindOfDocumentFile("dados"), DocumentFileKind::TableFile);
}

// ------------------------------------------------------------------ import

TEST(ImportCommand, ReplacesTheTableAndForgetsTheOldFile) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    // Filter entry 2 is the CSV reader.
    p.files.push_back(Choose(ExchangeData("csv/semicolon_decimal_comma.csv"), 2));
    EXPECT_TRUE(ApplyOutcome(o.doc, ImportCommand(p, o.dir.Path().string()), p));
    EXPECT_EQ(p.log.at(0).text, "Importar arquivo");
    EXPECT_EQ(p.Messages(), Strings{"CSV Importado: 2 registros."});
    // The dump lists each field as name:type, then each record with cells separated by '|'. The
    // comma decimals of the CSV come out as numbers.
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Rep:n Prod:n\nA|1|1.5\nB|2|2.25");
    // The imported table has no file: it is unsaved, and the file of the table
    // open before is left as it was.
    EXPECT_TRUE(o.doc.fileName.empty());
    EXPECT_TRUE(o.doc.modified);
    EXPECT_EQ(LoadTableFile(o.dir.File("dados.fdt")), Small());

    // Closing asks to save; Yes asks for a name (cancelled: the table stays
    // open), then saves under the new name.
    ScriptedPrompter close;
    close.answers = {Answer::Yes, Answer::Yes};
    const DocumentFrontEnd frontEnd = StartingIn(o.dir.Path().string());
    // No file is scripted yet for this close. Its save dialog gives nothing, so the close refuses
    // and the table stays open.
    EXPECT_FALSE(CloseDocument(o.doc, close, CloseQuestion::WhenModified, frontEnd));
    EXPECT_TRUE(o.doc.open);
    close.files.push_back(Choose(o.dir.File("importada"), 0));
    EXPECT_TRUE(CloseDocument(o.doc, close, CloseQuestion::WhenModified, frontEnd));
    EXPECT_EQ(close.Messages(), (Strings{"Deseja salvar as alterações antes de fechar?",
                                         "Deseja salvar as alterações antes de fechar?"}));
    EXPECT_FALSE(o.doc.open);
    EXPECT_EQ(Dump(LoadTableFile(o.dir.File("importada.fdt"))),
              "Trat:t Rep:n Prod:n\nA|1|1.5\nB|2|2.25");
    // Neither the import nor the later save touched the file of the table opened before.
    EXPECT_EQ(LoadTableFile(o.dir.File("dados.fdt")), Small());
}

TEST(ImportCommand, ReaderFollowsTheFilterEntry) {
    const struct {
        const char* file;
        int filter;
        const char* message;
    } cases[] = {
        {"xlsx/sheet_order.xlsx", 0, "Importação de Excel concluída: 1 registros."},
        {"xls/field_book.xls", 0, "Importação de Excel concluída: 3 registros."},
        {"ods/text_cell_007.ods", 1, "ODS Importado!"},
        {"csv/bom_crlf.csv", 2, "CSV Importado: 2 registros."},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        p.files.push_back(Choose(ExchangeData(c.file), c.filter));
        TableDocument doc;
        // The document starts closed, and the import opens it with the table read.
        ApplyOutcome(doc, ImportCommand(p, ""), p);
        EXPECT_EQ(p.Messages(), Strings{c.message}) << c.file;
        EXPECT_TRUE(doc.open);
    }
}

TEST(ImportCommand, FailureLeavesTheTableUntouched) {
    const struct {
        const char* file;
        int filter;
        const char* start; // of the message
    } cases[] = {
        {"ods/malformed_xml.ods", 1, "Erro ao importar: "},
        // Refused by the entry's reader, then by the extension's: its message.
        {"xls/not_a_workbook.xls", 1,
         "Erro ao importar: o arquivo não é uma pasta de trabalho do Excel"},
        {"xlsx/binary_workbook.xlsb", 0, "Erro ao importar: pastas de trabalho binárias do Excel"},
        {"ods/zip_bomb.ods", 1, "Erro ao importar: o arquivo ODS tem taxa de compressão"},
        {"csv/nao_existe.csv", 2, "Erro ao importar: arquivo não encontrado"},
    };
    for (const auto& c : cases) {
        DocumentOnDisk o;
        ScriptedPrompter p;
        p.files.push_back(Choose(ExchangeData(c.file), c.filter));
        ApplyOutcome(o.doc, ImportCommand(p, ""), p);
        ASSERT_EQ(p.Messages().size(), 1u) << c.file;
        EXPECT_EQ(p.Messages()[0].rfind(c.start, 0), 0u) << p.Messages()[0];
        // A failed import leaves the open table, its file and its unmodified state exactly as they
        // were.
        EXPECT_EQ(o.doc.table, Small());
        EXPECT_EQ(o.doc.fileName, o.dir.File("dados.fdt"));
        EXPECT_FALSE(o.doc.modified);
    }
}

// Under "Todos os arquivos", or when the chosen entry's reader refuses a file
// whose extension belongs to another reader, the extension chooses.
TEST(ImportCommand, ReaderOfTheExtensionWhereTheEntryDoesNotFit) {
    const struct {
        const char* file;
        int filter;
        const char* message;
    } cases[] = {
        {"csv/bom_crlf.csv", 0, "CSV Importado: 2 registros."}, // the default entry is Excel
        {"csv/bom_crlf.csv", 3, "CSV Importado: 2 registros."},
        {"csv/quoted_codes.csv", 1, nullptr},
        {"ods/text_cell_007.ods", 2, "ODS Importado!"},
        {"ods/text_cell_007.ods", 3, "ODS Importado!"},
        {"xlsx/sheet_order.xlsx", 3, "Importação de Excel concluída: 1 registros."},
        {"xls/field_book.xls", 2, "Importação de Excel concluída: 3 registros."},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        p.files.push_back(Choose(ExchangeData(c.file), c.filter));
        TableDocument doc;
        ApplyOutcome(doc, ImportCommand(p, ""), p);
        ASSERT_EQ(p.Messages().size(), 1u) << c.file << " " << c.filter;
        if (c.message)
            EXPECT_EQ(p.Messages()[0], c.message) << c.file;
        else
            EXPECT_EQ(p.Messages()[0].rfind("CSV Importado", 0), 0u) << p.Messages()[0];
        EXPECT_TRUE(doc.open) << c.file << " " << c.filter;
    }
    // An extension no reader owns, under "Todos os arquivos": a clear message.
    testing_util::TempDir dir;
    { std::ofstream(dir.File("dados.txt")) << "a;b\n1;2\n"; }
    ScriptedPrompter p;
    p.files.push_back(Choose(dir.File("dados.txt"), 3));
    // The outcome carries no edit, so there is nothing to apply.
    EXPECT_FALSE(ImportCommand(p, "").edit);
    EXPECT_EQ(p.Messages(), Strings{"Erro ao importar: tipo de arquivo não reconhecido; escolha um "
                                    "arquivo .xlsx, .xls, .ods ou .csv"});
}

TEST(ImportCommand, CancelAndEmptyCsvDoNothing) {
    testing_util::TempDir dir;
    { std::ofstream(dir.File("vazio.csv")); }
    // A cancelled dialog and an empty CSV must both produce no edit and no message.
    for (auto choice : {std::optional<FileChoice>{},
                        std::optional<FileChoice>(Choose(dir.File("vazio.csv"), 2))}) {
        ScriptedPrompter p;
        p.files.push_back(choice);
        CommandOutcome out = ImportCommand(p, "");
        EXPECT_FALSE(out.edit);
        EXPECT_TRUE(p.Messages().empty());
    }
}

// ------------------------------------------------------------------ export

TEST(ExportCommand, WritesByFilterEntryWithItsMessage) {
    DocumentOnDisk o;
    // A name without an extension under the Excel entry is written as "saida.xlsx".
    const struct {
        const char* name;
        int filter;
        const char* message;
        const char* written; // file that must exist afterwards
    } cases[] = {
        {"saida", 0, "Exportação para Excel concluída com sucesso!", "saida.xlsx"},
        {"saida.ods", 1, "Arquivo ODS exportado com sucesso!", "saida.ods"},
        {"saida.csv", 2, "Exportação para CSV concluída com sucesso!", "saida.csv"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        p.files.push_back(Choose(o.dir.File(c.name), c.filter));
        ExportCommand(TableOf(o.doc), o.doc.fileName, p, "");
        EXPECT_EQ(p.Messages(), Strings{c.message});
        // Reading the written file back by its extension gives the same dump as the source table.
        EXPECT_EQ(Dump(ReadTableByExtension(o.dir.File(c.written))), Dump(Small()));
    }
    EXPECT_EQ(o.doc.table, Small()); // exporting changes nothing
}

TEST(ExportCommand, RefusalsAndNothingToDo) {
    ScriptedPrompter none;
    // A null table is refused with a message before any dialog opens.
    ExportCommand(nullptr, "", none, "");
    EXPECT_EQ(none.Messages(), Strings{"Nenhuma tabela aberta para exportar."});

    DocumentOnDisk o;
    ScriptedPrompter own;
    // Exporting over the table's own file is refused, and the file keeps its contents.
    own.files.push_back(Choose(o.doc.fileName, 2)); // over the table's own file
    ExportCommand(TableOf(o.doc), o.doc.fileName, own, "");
    ASSERT_EQ(own.Messages().size(), 1u);
    EXPECT_EQ(own.Messages()[0].rfind("Erro ao exportar: ", 0), 0u);
    EXPECT_EQ(LoadTableFile(o.doc.fileName), Small());

    ScriptedPrompter all;
    all.files.push_back(Choose(o.dir.File("x.txt"), 3));
    ExportCommand(TableOf(o.doc), o.doc.fileName, all, "");
    EXPECT_TRUE(all.Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(o.dir.File("x.txt")));
}

// ----------------------------------------------------------------- records

TEST(Records, DeleteSelectedAfterConfirmationAndSave) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    EnterRecordSelection(p);
    // The selection is given out of order, and the question counts two records.
    CommandOutcome out = DeleteSelectedRecords(TableOf(o.doc), {2, 0}, p);
    ApplyOutcome(o.doc, std::move(out), p);
    EXPECT_EQ(
        p.Messages(),
        (Strings{"Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
                 "\"Desativar\" para excluir.",
                 "Excluir 2 registro(s) selecionado(s)?", "Modo de edição normal restaurado."}));
    // Only B is left, and applying the deletion also wrote the table to its file.
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Rep:n Y:t\nB|2|abc");
    EXPECT_EQ(LoadTableFile(o.doc.fileName), o.doc.table); // saved
    EXPECT_FALSE(o.doc.modified);
}

TEST(Records, NothingSelectedOrNoStillRestoresTheMode) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    // An empty selection asks nothing and says so, but the normal edit mode is restored all the
    // same.
    ApplyOutcome(o.doc, DeleteSelectedRecords(TableOf(o.doc), {}, p), p);
    EXPECT_EQ(p.Messages(), (Strings{"Nenhum registro selecionado para exclusão.",
                                     "Modo de edição normal restaurado."}));
    ScriptedPrompter no;
    no.answers = {Answer::No};
    // Answering No leaves the table as it was, yet the restore-mode message still comes last.
    ApplyOutcome(o.doc, DeleteSelectedRecords(TableOf(o.doc), {1}, no), no);
    EXPECT_EQ(no.Messages().back(), "Modo de edição normal restaurado.");
    EXPECT_EQ(o.doc.table, Small());
}

// ------------------------------------------------------------------ fields

TEST(Fields, AddAsksCountNamesAndTypes) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    // The count is asked again after "abc" and "0", so the first name prompt is the fourth entry
    // in the log. The first name is cancelled and the second is "Obs".
    p.texts = {std::string("abc"), std::string("0"), std::string("2"), std::nullopt,
               std::string("Obs")};
    // Yes makes Var4 numeric. No makes Obs a text field with the length used for fields added by
    // hand.
    p.answers = {Answer::Yes, Answer::No};
    ApplyOutcome(o.doc, AddFieldsCommand(TableOf(o.doc), p), p);
    // A cancelled name prompt gives "Var" + (i + fields already there).
    EXPECT_EQ(p.Messages(), (Strings{"Campo \"Var4\" é numérico?", "Campo \"Obs\" é numérico?"}));
    ASSERT_EQ(o.doc.table.FieldCount(), 5);
    EXPECT_TRUE(o.doc.table.Field(3).IsNumeric());
    EXPECT_EQ(o.doc.table.Field(4).length, kHandFieldLength);
    EXPECT_TRUE(o.doc.table.IsNull(0, 4));
    // Adding fields saves the table to its file.
    EXPECT_EQ(LoadTableFile(o.doc.fileName), o.doc.table);
    EXPECT_EQ(p.log[0].text, "Número de novos campos: Digite o número de novos campos:");
    EXPECT_EQ(p.log[3].text, "Novo campo 1: Digite o nome:");
}

TEST(Fields, AddRefusesADuplicateName) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    // One new field named "Rep", which already exists, so the command gives no edit and reports
    // the duplicate.
    p.texts = {std::string("1"), std::string("Rep")};
    CommandOutcome out = AddFieldsCommand(TableOf(o.doc), p);
    EXPECT_FALSE(out.edit);
    EXPECT_EQ(p.Messages().back(), "Erro ao adicionar campos: Nome de campo duplicado: Rep");
}

TEST(Fields, DeleteOneOrTheOnlyOne) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    ApplyOutcome(o.doc, DeleteFieldCommand(TableOf(o.doc), std::nullopt, p), p); // "Cancelar"
    EXPECT_EQ(o.doc.table.FieldCount(), 3);
    // Removing Rep leaves Trat and Y untouched and saves the table.
    ApplyOutcome(o.doc, DeleteFieldCommand(TableOf(o.doc), 1, p), p);
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Y:t\nA|1,5\nB|abc\nC|2");
    EXPECT_EQ(LoadTableFile(o.doc.fileName), o.doc.table);

    DocumentOnDisk single;
    // The table in memory now has only one field, while its file still holds Small().
    single.doc.table = DataTable({{"x", FieldType::Numeric, 0}});
    ScriptedPrompter warn;
    warn.answers = {Answer::Yes};
    const std::string file = single.doc.fileName;
    // The warning for deleting the only field is answered Yes. The document closes, its file name
    // is cleared and the file is deleted.
    ApplyOutcome(single.doc, DeleteFieldCommand(TableOf(single.doc), 0, warn), warn);
    EXPECT_EQ(warn.log.at(0).messageKind, MessageKind::Warning);
    EXPECT_EQ(warn.Messages(), Strings{"Deletar o único campo apagará todos os dados. Continuar?"});
    EXPECT_FALSE(single.doc.open);
    EXPECT_TRUE(single.doc.fileName.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Fields, RenameThroughTheForm) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    EXPECT_TRUE(CanRenameFields(TableOf(o.doc), p));
    RenameFieldsForm form;
    form.Activate(TableOf(o.doc), p);
    // Activating loads the field names in order and selects the first.
    EXPECT_EQ(form.Names(), (Strings{"Trat", "Rep", "Y"}));
    EXPECT_EQ(form.Selected(), 0);
    form.Trocar("   ", p);   // empty after trimming
    form.Trocar(" Rep ", p); // Trat -> Rep, and
    form.Trocar("Trat", p);  // Rep -> Trat: the two exchange names
    EXPECT_EQ(form.Selected(), 2);
    // Only the fields given a new name are marked, which here are the first two.
    EXPECT_EQ(form.Marked(), (std::vector<bool>{true, true, false}));
    // The new names are applied only when Efetivar's outcome is applied.
    ApplyOutcome(o.doc, form.Efetivar(TableOf(o.doc), p), p);
    EXPECT_EQ(p.Messages(),
              (Strings{"Digite o novo nome do campo!", "Campos renomeados com sucesso!",
                       "Renomeação concluída com sucesso!"}));
    EXPECT_EQ(Dump(o.doc.table), "Rep:t Trat:n Y:t\nA|1|1,5\nB|2|abc\nC|3|2");
    EXPECT_TRUE(o.doc.modified); // renaming does not save
    EXPECT_EQ(LoadTableFile(o.doc.fileName), Small());
}

TEST(Fields, RenameMessagesAndRefusals) {
    ScriptedPrompter p;
    // With no table, the check refuses and says so, and activating the form says so too.
    EXPECT_FALSE(CanRenameFields(nullptr, p));
    RenameFieldsForm form;
    form.Activate(nullptr, p);
    DocumentOnDisk o;
    form.Activate(TableOf(o.doc), p);
    ApplyOutcome(o.doc, form.Efetivar(TableOf(o.doc), p), p); // nothing marked
    form.Select(-1);
    form.Trocar("x", p);
    form.Select(2);
    form.Trocar("Rep", p);
    // Renaming Y to Rep while Rep keeps its name is refused when applied, and the table stays as
    // it was.
    ApplyOutcome(o.doc, form.Efetivar(TableOf(o.doc), p), p); // duplicate
    EXPECT_EQ(
        p.Messages(),
        (Strings{"Nenhuma tabela aberta para renomear campos.", "Tabela principal não encontrada.",
                 "Nenhum campo foi marcado para renomear.", "Nenhum campo foi selecionado!",
                 "Digite o novo nome do campo!",
                 "Erro durante a renomeação: Nome de campo duplicado: Rep"}));
    EXPECT_EQ(o.doc.table, Small());
    ScriptedPrompter closed;
    // Applying with no table open gives its own message.
    form.Efetivar(nullptr, closed);
    EXPECT_EQ(closed.Messages(), Strings{"Nenhuma tabela aberta para renomear."});
}

TEST(Fields, ChangeColumnType) {
    DocumentOnDisk o;
    ScriptedPrompter p;
    // Dump shows an empty cell as ∅, so "abc" became empty while "1,5" became 1.5.
    ApplyOutcome(o.doc, ChangeColumnTypeCommand(TableOf(o.doc), 2, p), p);
    // A text that is not a number becomes an empty cell, never 0.
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Rep:n Y:n\nA|1|1.5\nB|2|∅\nC|3|2");
    ApplyOutcome(o.doc, ChangeColumnTypeCommand(TableOf(o.doc), 1, p), p);
    // A numeric field turned into text takes the converted-field length, and its numbers become
    // texts such as "3".
    EXPECT_EQ(o.doc.table.Field(1).length, kConvertedFieldLength);
    EXPECT_EQ(o.doc.table.Text(2, 1), "3");
    EXPECT_EQ(p.Messages(), (Strings{"A coluna \"Y\" é TEXTO.\nDeseja converter para NUMÉRICO?",
                                     "Sucesso! Coluna \"Y\" agora é Numérica",
                                     "A coluna \"Rep\" é NUMÉRICA.\nDeseja converter para TEXTO?",
                                     "Sucesso! Coluna \"Rep\" agora é Texto"}));
    EXPECT_EQ(LoadTableFile(o.doc.fileName), Small()); // not saved by this command

    ScriptedPrompter refusals;
    // The table without records and the missing column each take an Ok. The last answer, No,
    // declines converting Trat.
    refusals.answers = {Answer::Ok, Answer::Ok, Answer::No}; // every message takes an answer
    // An open table with one field and no records.
    TableDocument empty{true, DataTable({{"x", FieldType::Numeric, 0}}), "", false};
    ChangeColumnTypeCommand(TableOf(empty), 0, refusals);
    ChangeColumnTypeCommand(TableOf(o.doc), std::nullopt, refusals);
    EXPECT_FALSE(ChangeColumnTypeCommand(TableOf(o.doc), 0, refusals).edit); // answered No
    EXPECT_EQ(refusals.Messages()[0], "Abra uma tabela com dados primeiro.");
    EXPECT_EQ(refusals.Messages()[1], "Clique em uma coluna do Grid para selecioná-la.");
}

// Every edit, undone, gives back exactly the table it was applied to.
TEST(TableEdits, RevertRestoresTheTable) {
    const DataTable before = testing_util::HazardTable();
    std::vector<std::unique_ptr<TableEdit>> edits;
    // Unordered indices with a repeat exercise the same removal rules as DataTable::RemoveRecords.
    edits.push_back(MakeRemoveRecordsEdit({5, 0, 3, 0}));
    edits.push_back(
        MakeAddFieldsEdit({{"n1", FieldType::Numeric, 0}, {"t1", FieldType::Text, 30}}));
    edits.push_back(MakeRemoveFieldEdit(2));
    edits.push_back(MakeRenameFieldsEdit({{0, "Bloco"}, {1, "Trat"}}));
    edits.push_back(MakeChangeFieldTypeEdit(3)); // text codes to numbers and back
    edits.push_back(MakeChangeFieldTypeEdit(2));
    for (auto& e : edits) {
        DataTable t = before;
        e->Apply(t);
        // Every edit must actually change the table. Otherwise the undo check after it would prove
        // nothing.
        EXPECT_NE(t, before) << e->Text();
        DataTable applied = t;
        e->Revert(t);
        EXPECT_EQ(t, before) << e->Text();
        // Applying again after the revert must give the same table as the first application, so
        // redo matches do.
        e->Apply(t); // redo
        EXPECT_EQ(t, applied) << e->Text();
    }
}

} // namespace
} // namespace quenda
