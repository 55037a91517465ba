// SPDX-License-Identifier: GPL-3.0-or-later
//
// The field reader of quenda-cli run: numbers read as the dialogs read the
// same text, and one refusal message per kind of value.
#include "cli/json_fields.h"

#include "anova/anova_setup.h"
#include "cli/run_anova.h"
#include "core/prompter.h"
#include "core/text.h"

#include <gtest/gtest.h>

namespace quenda::cli {
namespace {

using nlohmann::json;

TEST(JsonFields, RealsAreReadAsTheDialogsReadTheirText) {
    // The JSON text and the same text typed into a dialog box must give the
    // same extended real: 0.05 is not the double nearest 0.05 widened.
    const char* texts[] = {"0.05", "0.01", "0.1", "2.6", "-1.25e-3", "1e10", "123456.789012345",
                           "3",    "-7",   "0"};
    for (const char* text : texts) {
        // The expected value comes from the dialogs' parser on the same text.
        const long double expected = *ParseReal(text);
        EXPECT_EQ(ReadReal(json::parse(text), "x"), expected) << text;
    }
    // Reading the JSON number through double would give the widened double, which must differ from
    // the extended-precision value.
    EXPECT_NE(ReadReal(json::parse("0.05"), "x"), static_cast<long double>(0.05));
}

TEST(JsonFields, WrongValuesAreRefusedWithTheirName) {
    struct Case {
        const char* json;
        // The bounds 1 and 5 are inclusive: 0 and 6 are refused, while 5 is accepted.
        int kind; // 0 real, 1 int in [1, 5], 2 bool, 3 text, 4 list, 5 choice
        const char* message;
    };
    const Case cases[] = {
        {R"("0.05")", 0, "alpha deve ser um número"},
        {"null", 0, "alpha deve ser um número"},
        {"true", 0, "alpha deve ser um número"},
        {"2.5", 1, "alpha deve ser um número inteiro"},
        {"6", 1, "alpha deve ser de 1 a 5"},
        {"0", 1, "alpha deve ser de 1 a 5"},
        {"1", 2, "alpha deve ser true ou false"},
        {"1", 3, "alpha deve ser um texto"},
        {R"({"a": 1})", 4, "alpha deve ser uma lista"},
        {R"("meio")", 5, "alpha deve ser \"um\" ou \"dois\", não \"meio\""},
        {"2", 5, "alpha deve ser \"um\" ou \"dois\", não 2"},
    };
    // Maps choice texts to values. The refusal message lists the texts in quotes and shows a
    // non-text value as JSON, as with the bare 2.
    static const Choice<int> kChoices[] = {{"um", 1}, {"dois", 2}};
    for (const auto& c : cases) {
        const json v = json::parse(c.json);
        try {
            switch (c.kind) {
            case 0:
                ReadReal(v, "alpha");
                break;
            case 1:
                ReadInt(v, "alpha", 1, 5);
                break;
            case 2:
                ReadBool(v, "alpha");
                break;
            case 3:
                ReadText(v, "alpha");
                break;
            case 4:
                ReadList(v, "alpha");
                break;
            default:
                ReadChoice(v, kChoices, "alpha");
                break;
            }
            // Reached only when the reader did not throw, so an accepted bad value fails the test.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const BadInput& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
    EXPECT_EQ(ReadChoice(json("dois"), kChoices, "x"), 2);
    EXPECT_EQ(ReadInt(json(5), "x", 1, 5), 5);
}

TEST(JsonFields, KeysAreCheckedByName) {
    const json o = json::parse(R"({"a": 1, "b": true})");
    // Listed keys that are absent are fine. Only keys present but not listed, or an object that is
    // not an object, are refused.
    EXPECT_NO_THROW(RequireKnownKeys(o, {"a", "b", "c"}, "x"));
    EXPECT_THROW(RequireKnownKeys(o, {"a"}, "x"), BadInput);
    EXPECT_THROW(RequireKnownKeys(json::array(), {"a"}, "x"), BadInput);
    EXPECT_EQ(RequiredField(o, "a", "x"), json(1));
    EXPECT_THROW(RequiredField(o, "c", "x"), BadInput);
    // The default is used only when the key is absent: "b" reads true, and the absent "c" returns
    // the default true.
    EXPECT_TRUE(ReadBool(o, "b", false, "x"));
    EXPECT_TRUE(ReadBool(o, "c", true, "x"));
}

TEST(JsonFields, AnovaAlphaIsTheDialogsAlpha) {
    DataTable table({{"TRAT"}, {"Y"}});
    const double rows[][2] = {{1, 10}, {2, 14}, {1, 12}, {2, 17}};
    for (const auto& r : rows) {
        // Each record is appended first and then filled at the last index.
        table.AppendRecord();
        table.SetNumber(table.RecordCount() - 1, 0, r[0]);
        table.SetNumber(table.RecordCount() - 1, 1, r[1]);
    }
    ScriptedPrompter prompter;
    const AnovaOptions o =
        AnovaOptionsFromJson(json::parse(R"({"model": ["TRAT"], "responses": [{"name": "Y"}],
                        "options": [{"line": "TRAT", "procedure": "tukey", "alpha": 0.01}]})"),
                             table, "ensaio.fdt", prompter);
    ASSERT_EQ(o.lines.at(0).options.size(), 1u);
    // Alpha given in JSON must equal the dialog's parse of "0.01", not a double converted to long
    // double.
    EXPECT_EQ(o.lines[0].options[0].alpha, *ParseReal("0.01"));
}

} // namespace
} // namespace quenda::cli
