// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_fields.h"

#include "core/text.h"

#include <cmath>

namespace quenda::cli {

// An empty object passes; the first key outside `allowed`, in the object's own order, is the one
// reported.
void RequireKnownKeys(const nlohmann::json& object, std::initializer_list<const char*> allowed,
                      const std::string& where) {
    if (!object.is_object()) throw BadInput(where + ": um objeto JSON era esperado");
    for (const auto& [key, value] : object.items()) {
        bool ok = false;
        for (const char* a : allowed)
            if (key == a) ok = true;
        if (!ok) throw BadInput(where + ": chave desconhecida \"" + key + "\"");
    }
}

const nlohmann::json& RequiredField(const nlohmann::json& object, const char* key,
                                    const std::string& where) {
    // A value that is not an object gets the same message as an object without the key.
    if (!object.is_object() || !object.contains(key))
        throw BadInput(where + ": a chave \"" + key + "\" é obrigatória");
    return object.at(key);
}

long double ReadReal(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number()) throw BadInput(where + " deve ser um número");
    const double d = value.get<double>();
    if (!std::isfinite(d)) throw BadInput(where + " deve ser um número finito");
    // Integers are exact either way; the text detour matters for fractions.
    if (!value.is_number_float()) return static_cast<long double>(d);
    // A JSON 0.05 is held as the double nearest to 0.05; its shortest text is "0.05", which
    // ParseReal turns into the long double nearest to 0.05; if that text is refused, the widened
    // double is kept.
    return ParseReal(ShortestNumberText(d)).value_or(d);
}

int ReadInt(const nlohmann::json& value, const std::string& where, int low, int high) {
    if (!value.is_number_integer()) throw BadInput(where + " deve ser um número inteiro");
    const auto i = value.get<long long>();
    // Compared as long long before the narrowing cast, so 3000000000 is refused with the range
    // message rather than wrapped.
    if (i < low || i > high)
        throw BadInput(where + " deve ser de " + std::to_string(low) + " a " +
                       std::to_string(high));
    return static_cast<int>(i);
}

bool ReadBool(const nlohmann::json& value, const std::string& where) {
    if (!value.is_boolean()) throw BadInput(where + " deve ser true ou false");
    return value.get<bool>();
}

bool ReadBool(const nlohmann::json& object, const char* key, bool fallback,
              const std::string& where) {
    // Only a present key is type-checked, and its messages name it as where: "key".
    if (!object.contains(key)) return fallback;
    return ReadBool(object.at(key), where + ": \"" + key + "\"");
}

const std::string& ReadText(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string()) throw BadInput(where + " deve ser um texto");
    // The reference points into `value` and lives only as long as it.
    return value.get_ref<const std::string&>();
}

const nlohmann::json& ReadList(const nlohmann::json& value, const std::string& where) {
    if (!value.is_array()) throw BadInput(where + " deve ser uma lista");
    return value;
}

std::string ChoiceMessage(const std::string& where, const std::vector<const char*>& names,
                          const std::string& given) {
    std::string text = where + " deve ser ";
    for (size_t i = 0; i < names.size(); ++i) {
        // With names a, b, c the loop puts nothing before "a", ", " before "b" and " ou " before
        // the last, giving "a", "b" ou "c"; a single name gets no separator.
        if (i > 0) text += i + 1 == names.size() ? " ou " : ", ";
        text += std::string("\"") + names[i] + "\"";
    }
    return text + ", não " + given;
}

int ReadFieldIndex(const DataTable& table, const nlohmann::json& value, const std::string& where) {
    if (!value.is_string()) throw BadInput(where + " deve ser o nome de um campo");
    const std::string& name = value.get_ref<const std::string&>();
    const int f = table.FieldIndex(name);
    // A negative FieldIndex means no such field; only a valid index is returned.
    if (f < 0) throw BadInput(where + ": campo \"" + name + "\" não existe nos dados");
    return f;
}

} // namespace quenda::cli
