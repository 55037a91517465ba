// SPDX-License-Identifier: GPL-3.0-or-later
//
// A small JSON Schema checker for tests: the subset the result schemas of
// quenda-cli use (cli/schemas/), enough to check every key, its type and
// which keys must be there.
//
// Keywords: "type" (a name or a list of names: object, array, string,
// number, integer, boolean, null), "properties", "required",
// "additionalProperties" (false or a schema), "items", "enum", "const",
// "minimum", "oneOf", "$ref" to "#/$defs/NAME" and "$defs". Any other keyword
// fails the check, so a schema cannot silently say more than is checked.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace quenda::testing_util {

// Check serialises the value and walks it against the schema. Every `$ref` is resolved against the
// root schema held here, whatever the depth, so `$defs` are shared by the whole tree. Errors carry
// a path such as "$.a[2].b".
class JsonSchemaCheck {
public:
    explicit JsonSchemaCheck(nlohmann::json schema) : root_(std::move(schema)) {}

    // nlohmann::json::parse throws on an unreadable or malformed file, so a bad path fails loudly
    // rather than giving an empty schema.
    static JsonSchemaCheck FromFile(const std::string& path) {
        std::ifstream f(path);
        return JsonSchemaCheck(nlohmann::json::parse(f));
    }

    // The violations found, each "where: what"; empty when the value conforms.
    template <class Json> std::vector<std::string> Check(const Json& value) const {
        std::vector<std::string> errors;
        // The dump-and-reparse lets any JSON type that has dump(), such as an ordered variant, be
        // checked as plain nlohmann::json. "$" names the root in error paths.
        Walk(nlohmann::json::parse(value.dump()), root_, "$", errors);
        return errors;
    }

private:
    // "integer" accepts only values stored as integers, so 3.0 parsed as a float fails it. An
    // unknown type name matches nothing, so every value fails such a schema.
    static bool HasType(const nlohmann::json& v, const std::string& type) {
        if (type == "object") return v.is_object();
        if (type == "array") return v.is_array();
        if (type == "string") return v.is_string();
        if (type == "number") return v.is_number();
        if (type == "integer") return v.is_number_integer();
        if (type == "boolean") return v.is_boolean();
        if (type == "null") return v.is_null();
        return false;
    }

    void Walk(const nlohmann::json& v, const nlohmann::json& schema, const std::string& where,
              std::vector<std::string>& errors) const {
        // The last four names are annotations: they are accepted but never checked.
        static const std::vector<std::string> known = {
            "type",  "properties", "required",   "additionalProperties",
            "items", "enum",       "const",      "minimum",
            "oneOf", "$ref",       "$defs",      "$schema",
            "$id",   "title",      "description"};
        // An unsupported keyword is reported but the walk goes on, so the value's own errors still
        // appear.
        for (const auto& [key, unused] : schema.items()) {
            bool ok = false;
            for (const auto& k : known)
                ok = ok || key == k;
            if (!ok) errors.push_back(where + ": schema keyword not supported: " + key);
        }
        // Only local "#/$defs/NAME" references resolve. rfind with position 0 is a starts-with
        // test. An unresolved reference ends this schema's checks, and any keywords beside a
        // resolved `$ref` are still applied afterwards.
        if (schema.contains("$ref")) {
            const std::string ref = schema["$ref"];
            const std::string prefix = "#/$defs/";
            if (ref.rfind(prefix, 0) != 0 || !root_["$defs"].contains(ref.substr(prefix.size()))) {
                errors.push_back(where + ": unresolved $ref " + ref);
                return;
            }
            Walk(v, root_["$defs"][ref.substr(prefix.size())], where, errors);
        }
        // A list of types means any one of them. On a mismatch the walk returns, so enum,
        // properties and the other checks do not pile further errors onto a value of the wrong
        // type.
        if (schema.contains("type")) {
            bool ok = false;
            if (schema["type"].is_array()) {
                for (const auto& t : schema["type"])
                    ok = ok || HasType(v, t.get<std::string>());
            } else {
                ok = HasType(v, schema["type"].get<std::string>());
            }
            if (!ok) {
                errors.push_back(where + ": " + v.dump() + " is not of type " +
                                 schema["type"].dump());
                return;
            }
        }
        if (schema.contains("enum")) {
            bool ok = false;
            for (const auto& e : schema["enum"])
                ok = ok || e == v;
            if (!ok) errors.push_back(where + ": " + v.dump() + " not in " + schema["enum"].dump());
        }
        if (schema.contains("const") && schema["const"] != v)
            errors.push_back(where + ": " + v.dump() + " is not " + schema["const"].dump());
        // The minimum is inclusive and applies only to numbers: a string under a "minimum" schema
        // passes this check.
        if (schema.contains("minimum") && v.is_number() &&
            v.get<double>() < schema["minimum"].get<double>())
            errors.push_back(where + ": " + v.dump() + " below the minimum");
        // Each alternative is walked into its own vector, so its errors are counted but never
        // reported. Exactly one must pass: if two pass, the report says "matches 2".
        if (schema.contains("oneOf")) {
            int matches = 0;
            for (const auto& alternative : schema["oneOf"]) {
                std::vector<std::string> sub;
                Walk(v, alternative, where, sub);
                if (sub.empty()) ++matches;
            }
            if (matches != 1)
                errors.push_back(where + ": matches " + std::to_string(matches) +
                                 " of the oneOf alternatives, not one");
        }
        // Keys not in "properties" are left unchecked unless "additionalProperties" is given.
        // False rejects them, and a schema checks each of them.
        if (v.is_object()) {
            if (schema.contains("required"))
                for (const auto& key : schema["required"])
                    if (!v.contains(key.get<std::string>()))
                        errors.push_back(where + ": missing key " + key.dump());
            // An empty object stands in when there are no "properties", so props.contains works
            // either way.
            const nlohmann::json none = nlohmann::json::object();
            const auto& props = schema.contains("properties") ? schema["properties"] : none;
            for (const auto& [key, value] : v.items()) {
                const std::string at = where + "." + key;
                if (props.contains(key)) {
                    Walk(value, props[key], at, errors);
                } else if (schema.contains("additionalProperties")) {
                    const auto& extra = schema["additionalProperties"];
                    if (extra.is_boolean()) {
                        if (!extra.get<bool>()) errors.push_back(at + ": key not in the schema");
                    } else {
                        Walk(value, extra, at, errors);
                    }
                }
            }
        }
        // The one "items" schema applies to every element, and the index is added to the path.
        if (v.is_array() && schema.contains("items"))
            for (size_t i = 0; i < v.size(); ++i)
                Walk(v[i], schema["items"], where + "[" + std::to_string(i) + "]", errors);
    }

    // Kept whole so that `$ref` can reach `$defs` from any nested schema.
    nlohmann::json root_;
};

} // namespace quenda::testing_util
