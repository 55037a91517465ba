// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run "bootstrap": the golden reports of tests/fixtures/bootstrap/golden
// (see the README there) and the exit status of bad input.
#include "cli/commands.h"

#include "common/temp_dir.h"

#include "common/golden_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace quenda {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(BootstrapCli, GoldenReports) {
    const fs::path dir = fs::path(QUENDA_TEST_DATA_DIR) / "bootstrap" / "golden";
    for (const char* name : {"tukey", "snk", "scott-knott", "control"}) {
        SCOPED_TRACE(name);
        std::ostringstream out, err;
        EXPECT_EQ(cli::Run((dir / (std::string(name) + ".json")).string(), '.', out, err), 0)
            << err.str();
        EXPECT_EQ(err.str(), "");
        const std::string expected = ReadAll(dir / (std::string(name) + ".txt"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(
            testing_util::GoldenDifference(out.str(), expected, testing_util::kLongDoubleGolden),
            "");
    }
}

// Copies crd.csv into a fresh temporary folder, beside the b.json written below, which names it by
// its bare file name.
TEST(BootstrapCli, BadInput) {
    testing_util::TempDir dir;
    fs::copy_file(fs::path(QUENDA_TEST_DATA_DIR) / "bootstrap" / "crd.csv", dir.File("crd.csv"));
    struct Case {
        const char* extra; // keys added to a valid Tukey request
        // Expected exit status: 1 only for the case the analysis itself refuses (a control level
        // not in the data), 2 for every other case.
        int status;
        const char* err;
    };
    const Case cases[] = {
        {R"("resamples": 19)", 2, "inteiro de 20 a 1000000"},
        {R"("resamples": 0)", 2, "inteiro de 20 a 1000000"},
        {R"("resamples": 20.5)", 2, "\"resamples\" deve ser um número inteiro"},
        {R"("seed": -3)", 2, "semente"},
        {R"("seed": "x")", 2, "\"seed\" deve ser"},
        {R"("colour": 1)", 2, "chave desconhecida"},
        {R"("control": "Testemunha")", 2, "\"control\" só vale"},
        {R"("procedure": "duncan")", 2, "\"procedure\""},
        {R"("class": "Bloco")", 2, "Bloco"},
        {R"("procedure": "control", "control": "Nenhum")", 1, "\"Nenhum\" não foi encontrado"},
        {R"("procedure": "control")", 2, "chave \"control\" é obrigatória"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        // Later keys replace earlier ones in nlohmann::json's parse.
        const std::string json =
            std::string(R"({"analysis": "bootstrap", "data": "crd.csv", "class": "TRAT",
            "responses": [{"name": "Y"}], "procedure": "tukey", "resamples": 100, "seed": 1, )") +
            c.extra + "}";
        std::ofstream(dir.File("b.json"), std::ios::binary) << json;
        std::ostringstream out, err, messages;
        // The analysis's messages go to the process's standard error.
        auto* old = std::cerr.rdbuf(messages.rdbuf());
        const int status = cli::Run(dir.File("b.json"), '.', out, err);
        std::cerr.rdbuf(old);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out.str(), "");
        // A case's message may come through either stream, so both are searched together.
        const std::string all = err.str() + messages.str();
        EXPECT_NE(all.find(c.err), std::string::npos) << all;
    }
}

} // namespace
} // namespace quenda
