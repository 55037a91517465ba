// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "anova": the JSON, its errors, and a report
// identical to the one the analysis gives the report window.
#include "test_tables.h"

#include "cli/commands.h"
#include "common/temp_dir.h"
#include "data/table_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quenda {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder holding ensaio.fdt; Run writes the JSON beside it, so
// the JSON names the data file by its bare name, and runs the command in-process with both streams
// captured.
class CliAnova : public ::testing::Test {
protected:
    void SetUp() override {
        // Two blocks by three treatments: NOME is the one text column, used for the non-numeric
        // response case, and Y and Z hold only positive values, so their transforms can run until
        // a test writes a zero.
        table_ = test::MakeTable(
            {test::Num("BLOCO", {1, 1, 1, 2, 2, 2}), test::Num("TRAT", {1, 2, 3, 1, 2, 3}),
             test::Txt("NOME", {"a", "b", "c", "a", "b", "c"}),
             test::Num("Y", {10, 14, 20, 12, 16, 22}), test::Num("Z", {1, 2, 3, 4, 5, 7})});
        // Saved in SetUp so every test starts from this file; a test that edits table_ must save
        // it again for the command to see the change.
        SaveTableFile(table_, dir_.File("ensaio.fdt"));
    }

    int Run(const std::string& json, char sep = '.') {
        const auto path = dir_.Path() / "analise.json";
        // The stream is a temporary destroyed at the end of this statement, so the file is flushed
        // and closed before cli::Run opens it; binary mode writes the text unchanged.
        std::ofstream(path, std::ios::binary) << json;
        // Both streams are cleared so each call's checks see only that call's output, since the
        // case loops call Run many times.
        out_.str("");
        err_.str("");
        // Returns the command's exit code: the tests expect 0 for a finished run, even one with a
        // message, and 2 for rejected input.
        return cli::Run(path.string(), sep, out_, err_);
    }

    testing_util::TempDir dir_;
    DataTable table_;
    std::ostringstream out_, err_;
};

// The command's output must equal, byte for byte, the file name text plus the report that RunAnova
// and RenderAnova give for options built by hand to match the JSON.
TEST_F(CliAnova, ReportIsTheAnalysisReport) {
    const int rc = Run(R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["BLOCO", "TRAT"],
        "options": [{"line": "TRAT", "procedure": "tukey", "alpha": 0.05},
                    {"line": "TRAT", "procedure": "scott-knott"}],
        "responses": [{"name": "Y", "transforms": ["sqrt", "log10"]}, {"name": "Z"}]})",
                       ',');
    EXPECT_EQ(rc, 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    // What the dialogs would have set up, run and rendered in-process.
    AnovaOptions o = test::MakeOptions({"BLOCO", "TRAT"}, "Y", {{"TRAT", 1}, {"TRAT", 5}}, {1, 4});
    // A response with an empty transform list is analysed on the raw variable only.
    o.responses.push_back({"Z", {}});
    ScriptedPrompter p;
    // The expected text uses the canonical path of the data file, which the command must print in
    // the same form for the equality to hold.
    const std::string expected =
        AnalysedFileText(fs::weakly_canonical(dir_.Path() / "ensaio.fdt").string()) +
        RenderAnova(RunAnova(table_, o, p), ',');
    // Any difference in option order, decimal separator or line endings fails here, not just a
    // different number.
    EXPECT_EQ(out_.str(), expected);
    // Checks that the ',' run reached the log10 analysis, so the equality covers a transformed
    // response.
    EXPECT_NE(out_.str().find(" Opção de transformação: Logarítmo base 10 de Y  - Log10 ( Y )\r\n"),
              std::string::npos);
}

// Lost plots: the table by type III sums of squares and the tests of means
// and contrasts on least-squares means, the same through the command line.
TEST_F(CliAnova, UnbalancedDesignOnLeastSquaresMeans) {
    // The same lost-plot trial as the adjusted means tests: block 2 lacks treatment 2 and block 3
    // lacks treatment 3, so the design is unbalanced.
    const DataTable lost = test::MakeTable(
        {test::Num("BL", {1, 1, 1, 1, 2, 2, 2, 3, 3, 3}),
         test::Num("T", {1, 2, 3, 4, 1, 3, 4, 1, 2, 4}),
         test::Num("Y", {12.1, 14.3, 13.8, 16, 11.7, 14.6, 16.8, 12.9, 15.2, 17.3})});
    SaveTableFile(lost, dir_.File("perdidas.fdt"));
    const int rc = Run(R"({"analysis": "anova", "data": "perdidas.fdt", "model": ["BL", "T"],
        "sums_of_squares": "type3",
        "options": [{"line": "T", "procedure": "tukey"}, {"line": "T", "procedure": "snk"},
                    {"line": "T", "procedure": "contrasts", "contrasts": [[1, 1, -1, -1]]}],
        "responses": [{"name": "Y"}]})");
    EXPECT_EQ(rc, 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    // Codes 1, 2 and 6 are tukey, snk and contrasts; lines[1] is T because lines follow the model
    // order BL, T, and options[2] is the third option on it.
    AnovaOptions o = test::MakeOptions({"BL", "T"}, "Y", {{"T", 1}, {"T", 2}, {"T", 6}});
    // "type3" in the JSON must reach the options as TypeIII, or the table and the phrase checked
    // below differ.
    o.sumsOfSquares = SumsOfSquares::TypeIII;
    o.lines[1].options[2].contrasts = {{1, 1, -1, -1}};
    ScriptedPrompter p;
    const std::string expected =
        AnalysedFileText(fs::weakly_canonical(dir_.Path() / "perdidas.fdt").string()) +
        RenderAnova(RunAnova(lost, o, p), '.');
    EXPECT_EQ(out_.str(), expected);
    EXPECT_NE(out_.str().find("parciais (tipo III)"), std::string::npos);
    // This heading appears only when the means are adjusted, which the two lost plots bring about
    // here.
    EXPECT_NE(out_.str().find("Médias ajustadas (mínimos quadrados)\r\n"), std::string::npos);
    // R: contrast(emmeans(lm(Y ~ BL + T), "T"), list(c(1, 1, -1, -1) / 2)): SE 0.242670329642685
    EXPECT_NE(out_.str().find("Erro padrão      :          0.24267033\r\n"), std::string::npos);
}

// A transform the data cannot take is reported on the error stream, yet the run still finishes
// with code 0 and prints the untransformed analysis.
TEST_F(CliAnova, MessagesGoToTheErrorStream) {
    // First with the saved data as is: Z has no zero, so ln runs and nothing reaches err_.
    const int rc = Run(R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"],
        "responses": [{"name": "Z", "transforms": ["ln"]}]})");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err_.str(), "");
    // Y has no zero; make one.
    table_.SetNumber(0, 4, 0);
    SaveTableFile(table_, dir_.File("ensaio.fdt"));
    EXPECT_EQ(Run(R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"],
        "responses": [{"name": "Z", "transforms": ["ln"]}]})"),
              0);
    // The message is two lines ended by '\n', not by the report's '\r\n'.
    EXPECT_EQ(
        err_.str(),
        "Operação ilegal na variável resposta\nEscolha uma opção de transformação adequada para os "
        "seus dados\n");
    // The report falls back to the variable without transformation and holds no ln section.
    EXPECT_NE(out_.str().find("Variável sem transformação"), std::string::npos);
    EXPECT_EQ(out_.str().find("Ln( Y )"), std::string::npos);
}

// Every rejected input must exit with 2, name its problem somewhere in err_ and print nothing, so
// no partial report is left on out_.
TEST_F(CliAnova, BadInputIsAClearError) {
    struct Case {
        const char* json;
        const char* message; // a part of the error text
    };
    // The cases cover the JSON itself (a trailing comma, unknown keys), the data file, the model
    // lines, the options and the responses; eight options on one line and six transforms on one
    // response both pass their limits. Each message is matched as a part of err_, so only that
    // part is fixed.
    const Case cases[] = {
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],)",
         "JSON inválido"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}], "modelo": 1})",
         "chave desconhecida \"modelo\""},
        {R"({"analysis": "anova", "data": "falta.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}]})",
         "arquivo de dados não encontrado"},
        {R"({"analysis": "anova", "model": ["TRAT"], "responses": [{"name": "Y"}]})",
         "\"data\" é obrigatória"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "responses": [{"name": "Y"}]})",
         "\"model\" é obrigatória"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": "TRAT", "responses": [{"name": "Y"}]})",
         "model deve ser uma lista"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT(BLOCO"], "responses": [{"name": "Y"}]})",
         "Erro: Faltando parênteses em"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT", "TRAT"], "responses": [{"name": "Y"}]})",
         "Fontes de variação duplicadas"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRATAMENTO"], "responses": [{"name": "Y"}]})",
         "Fontes de variação com digitação errada"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "options": [{"line": "TRAT", "procedure": "duncan"}]})",
         "procedure deve ser \"none\", \"tukey\", \"snk\", \"bonferroni\", \"lsd\", "
         "\"scott-knott\", \"contrasts\" ou \"regression\", não \"duncan\""},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "options": [{"line": "TRAT", "procedure": "tukey", "nivel": 0.05}]})",
         "chave desconhecida \"nivel\""},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "options": [{"line": "TRAT", "procedure": "tukey", "alpha": "0.05"}]})",
         "alpha deve ser um número"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "options": [{"line": "BLOCO", "procedure": "tukey"}]})",
         "não é uma linha do modelo"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT", "erro=BLOCO"], "responses": [{"name": "Y"}],
             "options": [{"line": "erro=BLOCO", "procedure": "tukey"}]})",
         "Essa fonte de variação é erro"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["BLOCO", "TRAT", "BLOCO*TRAT"],
             "responses": [{"name": "Y"}], "options": [{"line": "BLOCO*TRAT", "procedure": "tukey"}]})",
         "\"split\" (a variável a desdobrar) é obrigatória"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["BLOCO", "TRAT", "BLOCO*TRAT"],
             "responses": [{"name": "Y"}], "options": [{"line": "BLOCO*TRAT", "procedure": "tukey", "split": "Y"}]})",
         "\"Y\" não é uma variável de \"BLOCO*TRAT\""},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "options": [{"line": "TRAT", "procedure": "tukey", "split": "TRAT"}]})",
         "só se desdobram interações"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "options": [{"line": "TRAT", "procedure": "tukey"}, {"line": "TRAT", "procedure": "snk"},
                         {"line": "TRAT", "procedure": "lsd"}, {"line": "TRAT", "procedure": "bonferroni"},
                         {"line": "TRAT", "procedure": "scott-knott"}, {"line": "TRAT", "procedure": "none"},
                         {"line": "TRAT", "procedure": "tukey"}, {"line": "TRAT", "procedure": "tukey"}]})",
         "Limite de opções para essa FV foi ultrapassado!"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": []})",
         "Nenhuma variável foi selecionada!"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "NOME"}]})",
         "Esta variável não é numérica"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "TRAT"}]})",
         "Esta variável já foi usada como fonte de variação"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}, {"name": "Y"}]})",
         "Esta variável já foi selecionada"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "W"}]})",
         "\"W\" não é um campo da tabela"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y", "transforms": ["log"]}]})",
         "transforms[0] deve ser \"sqrt\", \"sqrt+0.5\", \"sqrt+1\", \"log10\" ou \"ln\", não "
         "\"log\""},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"],
             "responses": [{"name": "Y", "transforms": ["ln", "ln", "ln", "ln", "ln", "ln"]}]})",
         "Limite de opções para essa FV foi ultrapassado!"},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y", "peso": 1}]})",
         "chave desconhecida \"peso\""},
        {R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}],
             "sums_of_squares": "type2"})",
         "sums_of_squares deve ser \"sequential\" ou \"type3\", não \"type2\""},
    };
    // Run clears both streams on each call, so every case is judged on its own output.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.json), 2) << c.json;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.json << "\n" << err_.str();
        EXPECT_EQ(out_.str(), "") << c.json;
    }
}

// One model with two error rows: TRAT is tested against erro=BLOCO and the residual is error 2,
// which the complex_variance cases refer to by number.
TEST_F(CliAnova, SplitsContrastsRegressionAndComplexVariances) {
    // The keys fill the same options as the dialogs. (TRAT is tested against
    // erro=BLOCO; the residual is the second error.)
    const int rc = Run(R"j({"analysis": "anova", "data": "ensaio.fdt",
        "model": ["TRAT", "erro=BLOCO", "BLOCO*TRAT"],
        "options": [{"line": "TRAT", "procedure": "contrasts", "contrasts": [[1, 1, -2], [1, -1]]},
                    {"line": "TRAT", "procedure": "regression", "terms": ["X^2", "X"]},
                    {"line": "BLOCO*TRAT", "procedure": "lsd", "split": "TRAT",
                     "complex_variance": {"error_a": 1, "error_b": 2, "b": 2.6, "k": 3}}],
        "responses": [{"name": "Y"}]})j");
    EXPECT_EQ(rc, 0) << err_.str();
    // Codes 6, 7 and 4 are contrasts, regression and lsd; in the third spec 0.05L is alpha and 2
    // picks TRAT, the second variable of BLOCO*TRAT, as the one to split.
    AnovaOptions o = test::MakeOptions({"TRAT", "erro=BLOCO", "BLOCO*TRAT"}, "Y",
                                       {{"TRAT", 6}, {"TRAT", 7}, {"BLOCO*TRAT", 4, 0.05L, 2}});
    // The second contrast has two coefficients for three levels and is accepted; only more
    // coefficients than levels is refused, as a case below shows.
    o.lines[0].options[0].contrasts = {{1, 1, -2}, {1, -1}};
    // The JSON lists X^2 before X, yet the terms equal {1, 2} and the report names b2 : X^2, so
    // the terms take the order of the terms list, X first.
    o.lines[0].options[1].regressionTerms = {1, 2};
    o.lines[2].options[0].complex = {true, 1, 2, 3, 3}; // b = 2.6 is stored as 3
    ScriptedPrompter p;
    const std::string expected =
        AnalysedFileText(fs::weakly_canonical(dir_.Path() / "ensaio.fdt").string()) +
        RenderAnova(RunAnova(table_, o, p), '.');
    // Equality checks that every key reached its option; the finds below check that the report
    // really contains the second contrast, the quadratic term and the split.
    EXPECT_EQ(out_.str(), expected);
    EXPECT_NE(expected.find("CONTRASTE NÚMERO 2"), std::string::npos);
    EXPECT_NE(expected.find("b2 : X^2"), std::string::npos);
    EXPECT_NE(expected.find("Análise do desdobramento de TRAT"), std::string::npos);

    struct Case {
        const char* option;
        const char* message;
    };
    // [[1, 1]] and [[0, 0, 0]] are refused as contrasts; the error names the index of the bad
    // list, contrasts[1] for four coefficients on three levels. An empty terms list and eleven
    // terms give the same parameter-count message. In complex_variance, error_b 3 names an error
    // the model lacks, and error_a 0, equal errors and k = 0 are refused too.
    const Case cases[] = {
        {R"j({"line": "TRAT", "procedure": "contrasts"})j", "\"contrasts\" é obrigatória"},
        {R"j({"line": "TRAT", "procedure": "tukey", "contrasts": [[1, -1]]})j",
         "só o procedimento \"contrasts\""},
        {R"j({"line": "TRAT", "procedure": "contrasts", "contrasts": [[1, 1]]})j",
         "contrasts[0]: não é um contraste"},
        {R"j({"line": "TRAT", "procedure": "contrasts", "contrasts": [[0, 0, 0]]})j",
         "não é um contraste"},
        {R"j({"line": "TRAT", "procedure": "contrasts", "contrasts": [[1, -1], [1, -1, 0, 0]]})j",
         "contrasts[1]: mais coeficientes que os 3 níveis"},
        {R"j({"line": "TRAT", "procedure": "contrasts", "contrasts": [[1, "a"]]})j",
         "contrasts[0][1] deve ser um número"},
        {R"j({"line": "TRAT", "procedure": "contrasts", "contrasts": [1, -1]})j",
         "contrasts[0] deve ser uma lista"},
        {R"j({"line": "TRAT", "procedure": "regression"})j", "\"terms\" é obrigatória"},
        {R"j({"line": "TRAT", "procedure": "regression", "terms": []})j",
         "Modelo com mais de 10 parâmetros, ou sem parâmetro!"},
        {R"j({"line": "TRAT", "procedure": "regression", "terms": ["X", "X^2", "X^3", "X^4", "X^5",
             "X^6", "X^0.5", "X^(1/3)", "1/X", "Log10(X)", "Ln(X)"]})j",
         "Modelo com mais de 10 parâmetros, ou sem parâmetro!"},
        {R"j({"line": "TRAT", "procedure": "regression", "terms": ["SQRT(X)"]})j",
         "termo desconhecido \"SQRT(X)\""},
        {R"j({"line": "TRAT", "procedure": "regression", "terms": ["X", "X"]})j",
         "já foi escolhido"},
        {R"j({"line": "TRAT", "procedure": "snk", "terms": ["X"]})j",
         "só o procedimento \"regression\""},
        {R"j({"line": "TRAT", "procedure": "snk",
             "complex_variance": {"error_a": 1, "error_b": 2, "b": 1, "k": 2}})j",
         "só as opções de interações e termos aninhados"},
        {R"j({"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
             "complex_variance": {"error_a": 1, "error_b": 3, "b": 1, "k": 2}})j",
         "Favor alterar valores pois esses possuem erros"},
        {R"j({"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
             "complex_variance": {"error_a": 0, "error_b": 2, "b": 1, "k": 2}})j",
         "Favor alterar valores pois esses possuem erros"},
        {R"j({"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
             "complex_variance": {"error_a": 2, "error_b": 2, "b": 1, "k": 2}})j",
         "Favor alterar valores pois esses possuem erros"},
        {R"j({"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
             "complex_variance": {"error_a": 1, "error_b": 2, "b": 1, "k": 0}})j",
         "Favor alterar valores pois esses possuem erros"},
        {R"j({"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
             "complex_variance": {"error_a": 1, "error_b": 2, "b": 1}})j",
         "\"k\" é obrigatória"},
        {R"j({"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
             "complex_variance": {"error_a": 1, "error_b": 2, "b": 1, "k": 2, "c": 1}})j",
         "chave desconhecida \"c\""},
    };
    for (const auto& c : cases) {
        // Each option is placed in the same two-error model with response Y, so only the option
        // can cause the refusal.
        const std::string json = std::string(R"j({"analysis": "anova", "data": "ensaio.fdt",
            "model": ["TRAT", "erro=BLOCO", "BLOCO*TRAT"], "responses": [{"name": "Y"}],
            "options": [)j") + c.option +
                                 "]}";
        // A rejected option stops the whole command: code 2 and an empty out_.
        EXPECT_EQ(Run(json), 2) << c.option;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.option << "\n" << err_.str();
        EXPECT_EQ(out_.str(), "");
    }
    // One error row: no complex variance.
    EXPECT_EQ(Run(R"j({"analysis": "anova", "data": "ensaio.fdt",
        "model": ["BLOCO", "TRAT", "BLOCO*TRAT"], "responses": [{"name": "Y"}],
        "options": [{"line": "BLOCO*TRAT", "procedure": "snk", "split": "TRAT",
                     "complex_variance": {"error_a": 1, "error_b": 2, "b": 1, "k": 2}}]})j"),
              2);
    // With BLOCO an ordinary line, the model has one error row, and complex variance needs two.
    EXPECT_NE(err_.str().find("o modelo tem um só erro"), std::string::npos);
    // An empty list of contrasts is what "Finalizar" before any contrast
    // gives in the dialog: the option tests nothing and prints nothing.
    EXPECT_EQ(Run(R"j({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"],
        "options": [{"line": "TRAT", "procedure": "contrasts", "contrasts": []}],
        "responses": [{"name": "Y"}]})j"),
              0)
        << err_.str();
    // No "CONTRASTE" anywhere shows the option printed nothing, not even a heading.
    EXPECT_EQ(out_.str().find("CONTRASTE"), std::string::npos);
}

// Runs the built program through the shell and compares its standard output with cli::Run's
// in-process output, byte for byte.
TEST_F(CliAnova, TheProgramWritesTheReportUnchanged) {
    const auto json = dir_.Path() / "analise.json";
    std::ofstream(json, std::ios::binary)
        << R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}]})";
    // The 2>/dev/null redirection sends stderr away, so got holds only the report; this needs a
    // POSIX shell, as popen does.
    const std::string cmd = std::string(QUENDA_CLI_PATH) + " run " + json.string() + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string got;
    char buf[4096];
    size_t n;
    // Reads in 4096-byte pieces until fread returns 0, so output of any length is gathered.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        got.append(buf, n);
    // pclose gives the program's exit status; 0 means the run finished.
    EXPECT_EQ(pclose(pipe), 0);
    // Run writes the same JSON again and runs it in-process for the reference text.
    ASSERT_EQ(
        Run(R"({"analysis": "anova", "data": "ensaio.fdt", "model": ["TRAT"], "responses": [{"name": "Y"}]})"),
        0);
    EXPECT_EQ(got, out_.str());
    // A '\r\n' in the pipe's text shows the report's line endings survive being written to
    // standard output.
    EXPECT_NE(got.find("\r\n"), std::string::npos);
}

} // namespace
} // namespace quenda
