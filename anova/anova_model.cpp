// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_model.h"

#include "core/report_format.h"

#include <algorithm>

namespace quenda {

namespace {

// The text counts if it occurs anywhere in s, not only at the start.
bool Contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

bool IsFieldName(const std::string& piece, const std::vector<std::string>& fieldNames) {
    return std::find(fieldNames.begin(), fieldNames.end(), piece) != fieldNames.end();
}

} // namespace

bool IsErrorLine(std::string_view line) {
    return Contains(line, "erro=");
}

// The order of the tests decides mixed cases. Any line holding "erro=" is an error line even if it
// has "(" or "*", and "C(A*B)" is nested rather than an interaction.
LineKind KindOfLine(std::string_view line) {
    if (IsErrorLine(line)) return LineKind::Error;
    if (Contains(line, "(")) return LineKind::Nested;
    if (Contains(line, "*")) return LineKind::Interaction;
    return LineKind::MainEffect;
}

std::string TermOfLine(std::string_view line) {
    // The five dropped characters match the length of "erro=", so the line is taken to begin with
    // it.
    if (IsErrorLine(line)) return Utf8Suffix(line, 5);
    return std::string(line);
}

LineKind ComputationKind(std::string_view line) {
    const std::string term = TermOfLine(line);
    if (Contains(term, "(")) return LineKind::Nested;
    if (Contains(term, "*")) return LineKind::Interaction;
    return LineKind::MainEffect;
}

std::vector<std::string> TermVariables::Nested() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size(); ++i)
        if (!nesting[i]) out.push_back(names[i]);
    return out;
}

std::vector<std::string> TermVariables::Nesting() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size(); ++i)
        if (nesting[i]) out.push_back(names[i]);
    return out;
}

// insideParentheses never goes back to false, so any name after the ")" is also marked as nesting.
TermVariables Separa_FV(std::string_view term, const std::vector<std::string>& fieldNames) {
    TermVariables out;
    out.valid = true;
    bool insideParentheses = false; // after the first "("
    std::string piece;
    // A piece that is not a field name invalidates the term. A repeated name keeps only its first
    // entry and the nesting flag it had there.
    auto takePiece = [&](bool nesting) {
        if (!IsFieldName(piece, fieldNames)) {
            out.valid = false;
        } else if (std::find(out.names.begin(), out.names.end(), piece) == out.names.end()) {
            out.names.push_back(piece);
            out.nesting.push_back(nesting);
        }
        piece.clear();
    };
    bool lastWasSeparator = false;
    for (char c : term) {
        // Each separator closes the current piece, so two separators in a row close an empty
        // piece, which makes the term invalid. For "C(A*B)", the pieces are C (not nesting), then
        // A and B (nesting), and the final ")" leaves no trailing piece.
        if (c == '*' || c == '(' || c == ')') {
            takePiece(insideParentheses);
            if (c == '(') insideParentheses = true;
            lastWasSeparator = true;
        } else {
            piece += c;
            lastWasSeparator = false;
        }
    }
    // The end of the term ends the last piece, unless a separator just ended it.
    if (!lastWasSeparator) takePiece(insideParentheses);
    // An invalid term returns no names, so callers cannot use part of it.
    if (!out.valid) {
        out.names.clear();
        out.nesting.clear();
    }
    return out;
}

TermVariables VariablesOfLine(std::string_view line, const std::vector<std::string>& fieldNames) {
    const std::string term = TermOfLine(line);
    // A main-effect term is looked up whole, so even a name with characters other than separators
    // must match a field exactly.
    if (ComputationKind(line) == LineKind::MainEffect) {
        TermVariables out;
        out.valid = IsFieldName(term, fieldNames);
        if (out.valid) {
            out.names.push_back(term);
            out.nesting.push_back(false);
        }
        return out;
    }
    return Separa_FV(term, fieldNames);
}

std::string AnalysedFileText(const std::string& fileName) {
    // The report uses CRLF line breaks, with a blank line before and after the file name.
    return std::string("Arquivo analisado:") + "\r\n\r\n" + fileName + "\r\n\r\n";
}

} // namespace quenda
