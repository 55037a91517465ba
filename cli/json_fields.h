// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading the fields of a `quenda-cli run` JSON file: one reader for every
// analysis handler, so each kind of value is checked, converted and refused
// with the same message everywhere.
//
// Numbers are read the way the dialogs read the same text: a JSON 0.05
// becomes the extended real nearest to 0.05 (what `ParseReal("0.05")` gives),
// not the double nearest to it widened to long double. The JSON parser keeps
// a double, so the number is rewritten as the shortest decimal text that
// reads back to that double and that text is parsed; for every number
// written with at most 15 significant digits this text is the one the user
// wrote.
//
// `where` names the value in messages ("options[0].alpha", "\"alpha\"").
#pragma once

#include "data/data_table.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda::cli {

// Raised for invalid input; the message names what is wrong. quenda-cli run
// prints it and exits with status 2.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws BadInput when `object` is not an object or has a key outside `allowed`.
void RequireKnownKeys(const nlohmann::json& object, std::initializer_list<const char*> allowed,
                      const std::string& where);

// The value of a key that must be present.
const nlohmann::json& RequiredField(const nlohmann::json& object, const char* key,
                                    const std::string& where);

// A finite number, read as the dialogs read its text.
long double ReadReal(const nlohmann::json& value, const std::string& where);
// A whole number in [low, high] (a JSON integer: 3, not 3.0).
int ReadInt(const nlohmann::json& value, const std::string& where, int low = -2147483647,
            int high = 2147483647);
bool ReadBool(const nlohmann::json& value, const std::string& where);
const std::string& ReadText(const nlohmann::json& value, const std::string& where);
const nlohmann::json& ReadList(const nlohmann::json& value, const std::string& where);

// The value of an optional key, or `fallback` when the key is absent.
bool ReadBool(const nlohmann::json& object, const char* key, bool fallback,
              const std::string& where);

// One accepted text of a closed set of choices and what it stands for.
template <class Value> struct Choice {
    const char* name;
    Value value;
};

// `where` deve ser "a", "b" ou "c", não "x".
std::string ChoiceMessage(const std::string& where, const std::vector<const char*>& names,
                          const std::string& given);

// The row of `rows` whose name (`nameOf(row)`) is the given text, as
// `valueOf(row)`; an unknown text is refused with the list of accepted names.
template <class Rows, class NameOf, class ValueOf>
auto ReadChoiceOf(const nlohmann::json& value, const Rows& rows, NameOf nameOf, ValueOf valueOf,
                  const std::string& where) {
    std::vector<const char*> names;
    for (const auto& row : rows)
        names.push_back(nameOf(row));
    if (!value.is_string()) throw BadInput(ChoiceMessage(where, names, value.dump()));
    const std::string& text = value.get_ref<const std::string&>();
    for (const auto& row : rows)
        if (text == nameOf(row)) return valueOf(row);
    throw BadInput(ChoiceMessage(where, names, "\"" + text + "\""));
}

// The value whose name is the given text.
template <class Value, size_t N>
Value ReadChoice(const nlohmann::json& value, const Choice<Value> (&choices)[N],
                 const std::string& where) {
    return ReadChoiceOf(
        value, choices, [](const Choice<Value>& c) { return c.name; },
        [](const Choice<Value>& c) { return c.value; }, where);
}

// The name of a value in a table of choices ("" when it has none): the
// inverse of ReadChoice, for writing results.
template <class Value, size_t N>
const char* ChoiceName(const Choice<Value> (&choices)[N], Value value) {
    for (const auto& c : choices)
        if (c.value == value) return c.name;
    return "";
}

// The index of the table field named by the text.
int ReadFieldIndex(const DataTable& table, const nlohmann::json& value, const std::string& where);

} // namespace quenda::cli
