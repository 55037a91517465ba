// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helpers of the `--format json` tests: run an analysis both ways, check the
// document against its schema, and compare a JSON value with the number the
// report prints for it.
#pragma once

#include "cli/commands.h"
#include "common/golden_text.h"
#include "common/json_schema_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::testing_util {

struct BothFormats {
    int textStatus = 0, jsonStatus = 0;
    std::string text, jsonText, textErr, jsonErr;
    nlohmann::ordered_json json;
};

// Runs the analysis file `path` as a report and as JSON.
inline BothFormats RunBothFormats(const std::string& path, char decimalSeparator = '.') {
    BothFormats b;
    std::ostringstream out, err, jout, jerr;
    b.textStatus = cli::Run(path, decimalSeparator, out, err, cli::OutputFormat::Text);
    b.jsonStatus = cli::Run(path, decimalSeparator, jout, jerr, cli::OutputFormat::Json);
    b.text = out.str();
    b.textErr = err.str();
    b.jsonText = jout.str();
    b.jsonErr = jerr.str();
    if (b.jsonStatus == 0) b.json = nlohmann::ordered_json::parse(b.jsonText);
    return b;
}

inline std::string SchemaPath(const std::string& analysis) {
    return std::string(QUENDA_TEST_DATA_DIR) + "/../../cli/schemas/" + analysis + ".schema.json";
}

// Every violation of the analysis's schema, one per line; empty when none.
inline std::string SchemaViolations(const nlohmann::ordered_json& document,
                                    const std::string& analysis) {
    std::string all;
    for (const auto& e : JsonSchemaCheck::FromFile(SchemaPath(analysis)).Check(document))
        all += e + "\n";
    return all;
}

// The lines of a report without their CRLF.
inline std::vector<std::string> ReportLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The numbers of a piece of a report line, as printed.
inline std::vector<std::string> NumbersIn(std::string_view text) {
    std::vector<std::string> numbers;
    for (const auto& piece : golden_detail::Split(text))
        if (piece.number) numbers.push_back(piece.text);
    return numbers;
}

// Whether `printed` (12.3457, 0,0147, 1.2500E-0007) is `value` rounded as the
// report rounds it: within half a unit of its last printed digit.
inline ::testing::AssertionResult PrintedAs(const nlohmann::ordered_json& value,
                                            const std::string& printed) {
    if (!value.is_number())
        return ::testing::AssertionFailure() << value.dump() << " printed as " << printed;
    std::string p = printed;
    for (char& c : p)
        if (c == ',') c = '.';
    const size_t e = p.find_first_of("eE");
    const std::string mantissa = p.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::atoi(p.c_str() + e + 1);
    const size_t dot = mantissa.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    const double unit = std::pow(10.0, exponent - decimals);
    const double v = value.get<double>();
    const double shown = std::strtod(p.c_str(), nullptr);
    if (std::fabs(v - shown) <= 0.5 * unit * (1 + 1e-9) + 1e-15 * std::fabs(v))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value.dump() << " is not printed as " << printed;
}

// The paths of the numbers of `json` (keys in `ignored` left out) that the
// report does not print anywhere, rounded as it rounds: a check for
// reports whose blocks have no fixed line to look up.
inline std::vector<std::string> UnprintedValues(const nlohmann::ordered_json& json,
                                                const std::string& report,
                                                const std::vector<std::string>& ignored,
                                                const std::string& path = "$") {
    std::vector<std::string> missing;
    if (json.is_object() || json.is_array()) {
        size_t i = 0;
        for (const auto& [key, value] : json.items()) {
            const std::string name = json.is_object() ? key : std::to_string(i);
            ++i;
            if (json.is_object() && std::find(ignored.begin(), ignored.end(), key) != ignored.end())
                continue;
            const auto sub = UnprintedValues(value, report, ignored, path + "." + name);
            missing.insert(missing.end(), sub.begin(), sub.end());
        }
        return missing;
    }
    if (!json.is_number()) return missing;
    for (const auto& number : NumbersIn(report))
        if (PrintedAs(json, number)) return missing;
    missing.push_back(path + " = " + json.dump());
    return missing;
}

// Walks a report forwards: each search starts where the previous one ended.
class ReportCursor {
public:
    explicit ReportCursor(const std::string& text) : lines_(ReportLines(text)) {}
    // The next line that starts with `prefix` (and moves past it); "" and a
    // test failure when there is none.
    std::string Next(std::string_view prefix) {
        for (; at_ < lines_.size(); ++at_)
            if (std::string_view(lines_[at_]).substr(0, prefix.size()) == prefix)
                return lines_[at_++];
        ADD_FAILURE() << "no report line starting with \"" << prefix << "\"";
        return {};
    }
    // The line after the last one found.
    std::string Following() { return at_ < lines_.size() ? lines_[at_++] : std::string(); }

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

} // namespace quenda::testing_util
