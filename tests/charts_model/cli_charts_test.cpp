// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run with "charts": the real program, without any display,
// writing the pictures of an analysis of variance and of a regression.
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quenda {
namespace {

#ifndef QUENDA_CLI_NO_CHARTS

// Runs the built quenda-cli on a JSON request written into a temporary folder, with its display
// environment removed, and collects its exit status, standard output and standard error as a
// Program. The tests write a small CSV and compare the report of a run with charts against one
// without. They check that each chart file exists and is announced on standard error, and read the
// SVG text elements for titles and labels. Other cases cover bad chart settings, and the first
// bytes of PNG and PDF files. All of it is compiled only when QUENDA_CLI_NO_CHARTS is not defined.
struct Program {
    int status;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

Program RunCli(const testing_util::TempDir& dir, const std::string& json) {
    // Each call overwrites a.json, out.txt and err.txt in the same folder, so a Program holds only
    // the latest run.
    std::ofstream(dir.File("a.json"), std::ios::binary) << json;
    // env -u removes DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, so the program must draw its
    // pictures with no display available.
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" QUENDA_CLI_PATH "' run '" +
        dir.File("a.json") + "' > '" + dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
    const int raw = std::system(cmd.c_str());
    // The status is the exit code when the shell exited normally, and -1 otherwise, e.g. when it
    // was ended by a signal.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir.File("out.txt")),
            Slurp(dir.File("err.txt"))};
}

// The texts of an SVG picture.
std::set<std::string> SvgTexts(const std::string& svg) {
    std::set<std::string> texts;
    // Captures the content of each text element that has no nested tag; only "&lt;" is turned back
    // into "<", and other entities stay as written.
    static const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it)
        texts.insert(std::regex_replace((*it)[1].str(), std::regex("&lt;"), "<"));
    return texts;
}

void WriteFactorial(const testing_util::TempDir& dir) {
    // Eighteen rows separated by semicolons: 3 blocks by 2 levels of Adubação by 3 levels of N,
    // with decimal points.
    std::ofstream(dir.File("d.csv"), std::ios::binary)
        << "Bloco;Adubação;N;Produção\n"
           "1;1;0;31.2\n1;1;50;35.8\n1;1;100;38.1\n1;2;0;28.4\n1;2;50;36.9\n1;2;100;44.2\n"
           "2;1;0;30.5\n2;1;50;34.1\n2;1;100;39.6\n2;2;0;27.9\n2;2;50;38.2\n2;2;100;42.8\n"
           "3;1;0;33.0\n3;1;50;36.4\n3;1;100;37.2\n3;2;0;29.6\n3;2;50;35.7\n3;2;100;45.9\n";
}

// The request lacks its closing brace, so each test appends either "}" alone or a charts key
// followed by the brace.
const char* const kAnova = R"({"analysis": "anova", "data": "d.csv",
 "model": ["Bloco", "Adubação", "N", "Adubação*N"],
 "options": [{"line": "N", "procedure": "tukey"},
             {"line": "N", "procedure": "regression", "terms": ["X", "X^2"]}],
 "responses": [{"name": "Produção"}])";

TEST(ChartsCli, AnovaChartsAreWrittenAndListedAndTheReportIsUnchanged) {
    testing_util::TempDir dir;
    WriteFactorial(dir);
    const Program plain = RunCli(dir, std::string(kAnova) + "}");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Program run = RunCli(dir, std::string(kAnova) +
                                        R"(, "charts": {"folder": "graficos", "format": "svg"}})");
    ASSERT_EQ(run.status, 0) << run.err;
    // Asking for charts must leave the report on standard output byte for byte the same.
    EXPECT_EQ(run.out, plain.out);

    // File names drop the accents of the response name, "Produção" becoming "Producao".
    const std::string base = dir.File("graficos") + "/Producao_sem_transformacao_";
    const char* const names[] = {"N_medias",           "N_regressao", "Adubacao_N_interacao",
                                 "residuos_ajustados", "qq_normal",   "histograma_residuos"};
    for (const char* name : names) {
        const std::string path = base + name + ".svg";
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_NE(run.err.find("Gráfico gravado: " + path), std::string::npos) << run.err;
    }
    // The means: the groups of the report and the axis titles, as text.
    // The report prints N = 0 "a1", 50 "a2", 100 "a3".
    const auto means = SvgTexts(Slurp(base + "N_medias.svg"));
    for (const char* t : {"a1", "a2", "a3", "N", "Produção", "0", "50", "100",
                          "Médias de N (Teste Tukey)", "Barras: ± 1 erro padrão"})
        EXPECT_TRUE(means.count(t)) << t;
    const auto qq = SvgTexts(Slurp(base + "qq_normal.svg"));
    // R: shapiro.test(residuals(lm(y ~ B + A*N))): W = 0.96946, p = 0.78752
    for (const char* t :
         {"Quantis da normal padrão", "Resíduos", "Shapiro-Wilk: W = 0.9695  Pr<W = 0.7875"})
        EXPECT_TRUE(qq.count(t)) << t;
    const auto inter = SvgTexts(Slurp(base + "Adubacao_N_interacao.svg"));
    for (const char* t : {"Adubação", "N = 0", "N = 50", "N = 100"})
        EXPECT_TRUE(inter.count(t)) << t;
    const auto reg = SvgTexts(Slurp(base + "N_regressao.svg"));
    for (const char* t : {"Médias observadas", "Modelo 1: X", "Modelo 2: X + X^2"})
        EXPECT_TRUE(reg.count(t)) << t;
    const auto rf = SvgTexts(Slurp(base + "residuos_ajustados.svg"));
    EXPECT_TRUE(rf.count("Valores ajustados"));
    const auto hist = SvgTexts(Slurp(base + "histograma_residuos.svg"));
    EXPECT_TRUE(hist.count("Freqüência"));
}

TEST(ChartsCli, BadFolderOrFormatKeepsTheReport) {
    testing_util::TempDir dir;
    WriteFactorial(dir);
    const Program plain = RunCli(dir, std::string(kAnova) + "}");
    // A plain file named "arquivo", so no folder can be made with that name or inside it.
    std::ofstream(dir.File("arquivo"), std::ios::binary) << "x";
    struct Case {
        const char* charts;
        const char* message;
    } cases[] = {
        {R"({"folder": "g", "format": "bmp"})", "o formato deve ser"},
        {R"({"folder": "arquivo"})", "não pode ser criada ou não é uma pasta"},
        {R"({"folder": "arquivo/sub"})", "não pode ser criada ou não é uma pasta"},
        {R"({"format": "svg"})", "\"charts\" deve ser um objeto"},
        {R"("graficos")", "\"charts\" deve ser um objeto"},
        {R"({"folder": "g", "cor": 1})", "chave desconhecida \"cor\""},
    };
    for (const auto& c : cases) {
        const Program run = RunCli(dir, std::string(kAnova) + ", \"charts\": " + c.charts + "}");
        // Each bad setting gives exit status 1, yet the same report is still written to standard
        // output.
        EXPECT_EQ(run.status, 1) << c.charts;
        EXPECT_EQ(run.out, plain.out) << c.charts;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.charts << "\n" << run.err;
    }
}

TEST(ChartsCli, RegressionChartsAsPngAndPdf) {
    testing_util::TempDir dir;
    std::ofstream(dir.File("r.csv"), std::ios::binary)
        << "x;y\n1;2.1\n2;3.9\n3;6.2\n4;7.8\n5;10.1\n6;12.2\n7;13.8\n8;16.1\n";
    for (const std::string format : {"png", "pdf"}) {
        const Program run = RunCli(dir, R"({"analysis": "regression", "data": "r.csv",
            "model": ["x"], "responses": [{"name": "y"}],
            "charts": {"folder": "g", "format": ")" +
                                            format + R"("}})");
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* name : {"residuos_ajustados", "qq_normal", "reta_ajustada"}) {
            const std::string bytes = Slurp(dir.File("g/y_regressao_") + name + "." + format);
            // The first four bytes must be the PNG signature or "%PDF", showing each chart was
            // written in the requested format.
            EXPECT_EQ(bytes.substr(0, 4), format == "png" ? "\x89PNG" : "%PDF") << name;
        }
    }
}

#endif

} // namespace
} // namespace quenda
