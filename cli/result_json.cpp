// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/result_json.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace quenda::cli {

namespace {

// The double a long double result is written as; nothing when it is NaN,
// infinite or beyond the range of a double.
std::optional<double> AsDouble(long double v) {
    // Values beyond DBL_MAX would turn into infinities when narrowed, so they count as undefined
    // like NaN; finite ones lose the extra long double precision.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<long double>(DBL_MAX)) return std::nullopt;
    return static_cast<double>(v);
}

void AddReason(Json& object, const char* key, const std::string& reason) {
    // The first reason creates "undefined" as an object; each further key adds one entry beside
    // its null value.
    object["undefined"][key] = reason;
}

bool IsPlain(const Json& v) {
    return !v.is_object() && !v.is_array();
}

// Small objects of plain values ({"label": "a1", "first": 1, "last": 2})
// stay on one line.
bool IsShortObject(const Json& v) {
    // Empty objects never get here; up to four plain members are written as {"a": 1, "b": 2} on
    // one line.
    if (v.size() > 4) return false;
    for (const auto& [key, value] : v.items())
        if (!IsPlain(value)) return false;
    return true;
}

std::string StringText(const Json& v) {
    // Field names come from the user's files: bytes that are not UTF-8 are
    // replaced rather than refused.
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Write(std::string& s, const Json& v, int depth) {
    // At depth 0 members get two spaces and the closing brace none; each level adds two to both.
    const std::string indent(static_cast<size_t>(2 * depth + 2), ' ');
    const std::string closing(static_cast<size_t>(2 * depth), ' ');
    switch (v.type()) {
    case Json::value_t::number_float: {
        const double d = v.get<double>();
        // NaN and infinities have no JSON form and are written as null.
        if (!std::isfinite(d)) {
            s += "null";
            break;
        }
        char buf[40];
        // 17 significant digits are enough for any double to read back to the same value.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        s += buf;
        break;
    }
    case Json::value_t::object: {
        if (v.empty()) {
            s += "{}";
            break;
        }
        const bool oneLine = IsShortObject(v);
        s += oneLine ? "{" : "{\n";
        bool first = true;
        auto member = [&](const std::string& key, const Json& value) {
            if (!first) s += oneLine ? ", " : ",\n";
            first = false;
            s += (oneLine ? std::string() : indent) + StringText(Json(key)) + ": ";
            Write(s, value, depth + 1);
        };
        // The reasons for null values come after the values.
        for (const auto& [key, value] : v.items())
            if (key != "undefined") member(key, value);
        // Because the loop above skips "undefined", it is written exactly once, last, after the
        // values it explains.
        if (v.contains("undefined")) member("undefined", v["undefined"]);
        s += oneLine ? "}" : "\n" + closing + "}";
        break;
    }
    case Json::value_t::array: {
        if (v.empty()) {
            s += "[]";
            break;
        }
        bool plain = true;
        for (const auto& e : v)
            plain = plain && IsPlain(e);
        // An array of plain values, such as [1, null, 3], stays on one line; any nested object or
        // array puts each element on its own indented line.
        if (plain) {
            s += "[";
            for (size_t i = 0; i < v.size(); ++i) {
                if (i > 0) s += ", ";
                Write(s, v[i], depth + 1);
            }
            s += "]";
            break;
        }
        s += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0) s += ",\n";
            s += indent;
            Write(s, v[i], depth + 1);
        }
        s += "\n" + closing + "]";
        break;
    }
    default:
        s += StringText(v);
    }
}

} // namespace

Json ResultDocument(const std::string& analysis, const Json& result) {
    Json doc;
    doc["format_version"] = kResultFormatVersion;
    doc["analysis"] = analysis;
    // Result keys are copied after the two header keys, so a result key with the same name
    // replaces them.
    for (const auto& [key, value] : result.items())
        doc[key] = value;
    return doc;
}

std::string ResultJsonText(const Json& document) {
    std::string s;
    Write(s, document, 0);
    return s + "\n";
}

void WriteResultJson(std::ostream& out, const Json& document) {
    out << ResultJsonText(document);
    // Flushed so the whole document reaches the stream before any later messages.
    out.flush();
}

void PutReal(Json& object, const char* key, long double value, const char* reasonIfUndefined) {
    if (const auto d = AsDouble(value)) {
        object[key] = *d;
    } else {
        object[key] = nullptr;
        AddReason(object, key, reasonIfUndefined);
    }
}

void PutReal(Json& object, const char* key, const std::optional<long double>& value,
             const char* reasonIfUndefined) {
    // An empty optional is a null with the same reason as a value that does not fit a double.
    if (value)
        PutReal(object, key, *value, reasonIfUndefined);
    else
        PutNull(object, key, reasonIfUndefined);
}

void PutNull(Json& object, const char* key, const std::string& reason) {
    object[key] = nullptr;
    AddReason(object, key, reason);
}

void PutRealList(Json& object, const char* key, const std::vector<long double>& values,
                 const char* reasonIfUndefined) {
    Json list = Json::array();
    bool undefined = false;
    for (long double v : values) {
        if (const auto d = AsDouble(v)) {
            list.push_back(*d);
        } else {
            list.push_back(nullptr);
            undefined = true;
        }
    }
    object[key] = std::move(list);
    // One reason covers the whole list: [1, NaN, 3] becomes [1, null, 3] with undefined[key] set
    // once.
    if (undefined) AddReason(object, key, reasonIfUndefined);
}

} // namespace quenda::cli
