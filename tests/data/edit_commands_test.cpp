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
struct OpenDocument {
    testing_util::TempDir dir;
    TableDocument doc;
    OpenDocument() {
        doc.open = true;
        doc.table = Small();
        doc.fileName = dir.File("dados.fdt");
        SaveTableFile(doc.table, doc.fileName);
    }
};

FileChoice Choose(const std::string& path, int filter) {
    return FileChoice{path, filter};
}

// ------------------------------------------------------------------ import

TEST(ImportCommand, ReplacesTheTableAndForgetsTheOldFile) {
    OpenDocument o;
    ScriptedPrompter p;
    p.files.push_back(Choose(ExchangeData("csv/semicolon_decimal_comma.csv"), 2));
    ApplyOutcome(o.doc, ImportCommand(p, o.dir.Path().string()), p);
    EXPECT_EQ(p.log.at(0).text, "Importar arquivo");
    EXPECT_EQ(p.Messages(), Strings{"CSV Importado: 2 registros."});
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
    EXPECT_FALSE(CloseDocument(o.doc, close, o.dir.Path().string()));
    EXPECT_TRUE(o.doc.open);
    close.files.push_back(Choose(o.dir.File("importada"), 0));
    EXPECT_TRUE(CloseDocument(o.doc, close, o.dir.Path().string()));
    EXPECT_EQ(close.Messages(), (Strings{"Deseja salvar as alterações antes de fechar?",
                                         "Deseja salvar as alterações antes de fechar?"}));
    EXPECT_FALSE(o.doc.open);
    EXPECT_EQ(Dump(LoadTableFile(o.dir.File("importada.fdt"))),
              "Trat:t Rep:n Prod:n\nA|1|1.5\nB|2|2.25");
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
        OpenDocument o;
        ScriptedPrompter p;
        p.files.push_back(Choose(ExchangeData(c.file), c.filter));
        ApplyOutcome(o.doc, ImportCommand(p, ""), p);
        ASSERT_EQ(p.Messages().size(), 1u) << c.file;
        EXPECT_EQ(p.Messages()[0].rfind(c.start, 0), 0u) << p.Messages()[0];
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
    EXPECT_FALSE(ImportCommand(p, "").edit);
    EXPECT_EQ(p.Messages(), Strings{"Erro ao importar: tipo de arquivo não reconhecido; escolha um "
                                    "arquivo .xlsx, .xls, .ods ou .csv"});
}

TEST(ImportCommand, CancelAndEmptyCsvDoNothing) {
    testing_util::TempDir dir;
    { std::ofstream(dir.File("vazio.csv")); }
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
    OpenDocument o;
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
        EXPECT_EQ(Dump(ReadTableByExtension(o.dir.File(c.written))), Dump(Small()));
    }
    EXPECT_EQ(o.doc.table, Small()); // exporting changes nothing
}

TEST(ExportCommand, RefusalsAndNothingToDo) {
    ScriptedPrompter none;
    ExportCommand(nullptr, "", none, "");
    EXPECT_EQ(none.Messages(), Strings{"Nenhuma tabela aberta para exportar."});

    OpenDocument o;
    ScriptedPrompter own;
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
    OpenDocument o;
    ScriptedPrompter p;
    EnterRecordSelection(p);
    CommandOutcome out = DeleteSelectedRecords(TableOf(o.doc), {2, 0}, p);
    ApplyOutcome(o.doc, std::move(out), p);
    EXPECT_EQ(
        p.Messages(),
        (Strings{"Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
                 "\"Desativar\" para excluir.",
                 "Excluir 2 registro(s) selecionado(s)?", "Modo de edição normal restaurado."}));
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Rep:n Y:t\nB|2|abc");
    EXPECT_EQ(LoadTableFile(o.doc.fileName), o.doc.table); // saved
    EXPECT_FALSE(o.doc.modified);
}

TEST(Records, NothingSelectedOrNoStillRestoresTheMode) {
    OpenDocument o;
    ScriptedPrompter p;
    ApplyOutcome(o.doc, DeleteSelectedRecords(TableOf(o.doc), {}, p), p);
    EXPECT_EQ(p.Messages(), (Strings{"Nenhum registro selecionado para exclusão.",
                                     "Modo de edição normal restaurado."}));
    ScriptedPrompter no;
    no.answers = {Answer::No};
    ApplyOutcome(o.doc, DeleteSelectedRecords(TableOf(o.doc), {1}, no), no);
    EXPECT_EQ(no.Messages().back(), "Modo de edição normal restaurado.");
    EXPECT_EQ(o.doc.table, Small());
}

// ------------------------------------------------------------------ fields

TEST(Fields, AddAsksCountNamesAndTypes) {
    OpenDocument o;
    ScriptedPrompter p;
    p.texts = {std::string("abc"), std::string("0"), std::string("2"), std::nullopt,
               std::string("Obs")};
    p.answers = {Answer::Yes, Answer::No};
    ApplyOutcome(o.doc, AddFieldsCommand(TableOf(o.doc), p), p);
    // A cancelled name prompt gives "Var" + (i + fields already there).
    EXPECT_EQ(p.Messages(), (Strings{"Campo \"Var4\" é numérico?", "Campo \"Obs\" é numérico?"}));
    ASSERT_EQ(o.doc.table.FieldCount(), 5);
    EXPECT_TRUE(o.doc.table.Field(3).IsNumeric());
    EXPECT_EQ(o.doc.table.Field(4).length, kHandFieldLength);
    EXPECT_TRUE(o.doc.table.IsNull(0, 4));
    EXPECT_EQ(LoadTableFile(o.doc.fileName), o.doc.table);
    EXPECT_EQ(p.log[0].text, "Número de novos campos: Digite o número de novos campos:");
    EXPECT_EQ(p.log[3].text, "Novo campo 1: Digite o nome:");
}

TEST(Fields, AddRefusesADuplicateName) {
    OpenDocument o;
    ScriptedPrompter p;
    p.texts = {std::string("1"), std::string("Rep")};
    CommandOutcome out = AddFieldsCommand(TableOf(o.doc), p);
    EXPECT_FALSE(out.edit);
    EXPECT_EQ(p.Messages().back(), "Erro ao adicionar campos: Nome de campo duplicado: Rep");
}

TEST(Fields, DeleteOneOrTheOnlyOne) {
    OpenDocument o;
    ScriptedPrompter p;
    ApplyOutcome(o.doc, DeleteFieldCommand(TableOf(o.doc), std::nullopt, p), p); // "Cancelar"
    EXPECT_EQ(o.doc.table.FieldCount(), 3);
    ApplyOutcome(o.doc, DeleteFieldCommand(TableOf(o.doc), 1, p), p);
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Y:t\nA|1,5\nB|abc\nC|2");
    EXPECT_EQ(LoadTableFile(o.doc.fileName), o.doc.table);

    OpenDocument single;
    single.doc.table = DataTable({{"x", FieldType::Numeric, 0}});
    ScriptedPrompter warn;
    warn.answers = {Answer::Yes};
    const std::string file = single.doc.fileName;
    ApplyOutcome(single.doc, DeleteFieldCommand(TableOf(single.doc), 0, warn), warn);
    EXPECT_EQ(warn.log.at(0).messageKind, MessageKind::Warning);
    EXPECT_EQ(warn.Messages(), Strings{"Deletar o único campo apagará todos os dados. Continuar?"});
    EXPECT_FALSE(single.doc.open);
    EXPECT_TRUE(single.doc.fileName.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Fields, RenameThroughTheForm) {
    OpenDocument o;
    ScriptedPrompter p;
    EXPECT_TRUE(CanRenameFields(TableOf(o.doc), p));
    RenameFieldsForm form;
    form.Activate(TableOf(o.doc), p);
    EXPECT_EQ(form.Names(), (Strings{"Trat", "Rep", "Y"}));
    EXPECT_EQ(form.Selected(), 0);
    form.Trocar("   ", p);   // empty after trimming
    form.Trocar(" Rep ", p); // Trat -> Rep, and
    form.Trocar("Trat", p);  // Rep -> Trat: the two exchange names
    EXPECT_EQ(form.Selected(), 2);
    EXPECT_EQ(form.Marked(), (std::vector<bool>{true, true, false}));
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
    EXPECT_FALSE(CanRenameFields(nullptr, p));
    RenameFieldsForm form;
    form.Activate(nullptr, p);
    OpenDocument o;
    form.Activate(TableOf(o.doc), p);
    ApplyOutcome(o.doc, form.Efetivar(TableOf(o.doc), p), p); // nothing marked
    form.Select(-1);
    form.Trocar("x", p);
    form.Select(2);
    form.Trocar("Rep", p);
    ApplyOutcome(o.doc, form.Efetivar(TableOf(o.doc), p), p); // duplicate
    EXPECT_EQ(
        p.Messages(),
        (Strings{"Nenhuma tabela aberta para renomear campos.", "Tabela principal não encontrada.",
                 "Nenhum campo foi marcado para renomear.", "Nenhum campo foi selecionado!",
                 "Digite o novo nome do campo!",
                 "Erro durante a renomeação: Nome de campo duplicado: Rep"}));
    EXPECT_EQ(o.doc.table, Small());
    ScriptedPrompter closed;
    form.Efetivar(nullptr, closed);
    EXPECT_EQ(closed.Messages(), Strings{"Nenhuma tabela aberta para renomear."});
}

TEST(Fields, ChangeColumnType) {
    OpenDocument o;
    ScriptedPrompter p;
    ApplyOutcome(o.doc, ChangeColumnTypeCommand(TableOf(o.doc), 2, p), p);
    // A text that is not a number becomes an empty cell, never 0.
    EXPECT_EQ(Dump(o.doc.table), "Trat:t Rep:n Y:n\nA|1|1.5\nB|2|∅\nC|3|2");
    ApplyOutcome(o.doc, ChangeColumnTypeCommand(TableOf(o.doc), 1, p), p);
    EXPECT_EQ(o.doc.table.Field(1).length, kConvertedFieldLength);
    EXPECT_EQ(o.doc.table.Text(2, 1), "3");
    EXPECT_EQ(p.Messages(), (Strings{"A coluna \"Y\" é TEXTO.\nDeseja converter para NUMÉRICO?",
                                     "Sucesso! Coluna \"Y\" agora é Numérica",
                                     "A coluna \"Rep\" é NUMÉRICA.\nDeseja converter para TEXTO?",
                                     "Sucesso! Coluna \"Rep\" agora é Texto"}));
    EXPECT_EQ(LoadTableFile(o.doc.fileName), Small()); // not saved by this command

    ScriptedPrompter refusals;
    refusals.answers = {Answer::Ok, Answer::Ok, Answer::No}; // every message takes an answer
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
    edits.push_back(MakeReplaceTableEdit(Small()));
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
        EXPECT_NE(t, before) << e->Text();
        DataTable applied = t;
        e->Revert(t);
        EXPECT_EQ(t, before) << e->Text();
        e->Apply(t); // redo
        EXPECT_EQ(t, applied) << e->Text();
    }
}

} // namespace
} // namespace quenda
