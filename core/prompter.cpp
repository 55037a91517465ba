// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/prompter.h"

#include <iostream>

namespace quenda {

// Splits on every '|' and pairs the pieces as description and pattern; for example "A|*.a|B" gives
// {A, *.a} and {B, *}, while an empty string gives no filters.
std::vector<FileFilter> ParseFileFilters(std::string_view filters) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The "<=" keeps the empty piece after a trailing '|' (and the one piece of an empty string);
    // the loop ends once start passes the size.
    while (start <= filters.size()) {
        std::size_t bar = filters.find('|', start);
        if (bar == std::string_view::npos) bar = filters.size();
        parts.emplace_back(filters.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> out;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        // A lone empty description at the end is dropped, so "A|*.a|" yields one filter.
        if (parts[i].empty() && i + 1 >= parts.size()) break;
        out.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string("*")});
    }
    return out;
}

std::vector<std::string> ScriptedPrompter::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e.kind == "message") out.push_back(e.text);
    return out;
}

Answer ScriptedPrompter::Message(const std::string& text, MessageKind kind, Buttons buttons,
                                 const std::string&) {
    log.push_back({"message", text, kind, buttons});
    // A scripted answer is used first, whatever buttons were asked for.
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With the script used up, Ok-style boxes get Ok and question boxes get defaultAnswer.
    if (buttons == Buttons::Ok || buttons == Buttons::OkCancel) return Answer::Ok;
    return defaultAnswer;
}

std::optional<std::string>
ScriptedPrompter::AskText(const std::string& title, const std::string& prompt, const std::string&) {
    log.push_back({"text", title + ": " + prompt});
    // An exhausted script acts as Cancel; a scripted nullopt does the same.
    if (texts.empty()) return std::nullopt;
    auto t = texts.front();
    texts.pop_front();
    return t;
}

std::optional<FileChoice> ScriptedPrompter::AskOpenFile(const FileRequest& request) {
    log.push_back({"open", request.title});
    // Open and save dialogs pop from the same `files` queue, so scripted choices must follow the
    // order of both kinds of call together.
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<FileChoice> ScriptedPrompter::AskSaveFile(const FileRequest& request) {
    log.push_back({"save", request.title});
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

Answer StderrPrompter::Message(const std::string& text, MessageKind, Buttons buttons,
                               const std::string&) {
    std::cerr << text << '\n';
    // Question boxes always get Yes here, so every confirmation goes ahead.
    if (buttons == Buttons::Ok || buttons == Buttons::OkCancel) return Answer::Ok;
    return Answer::Yes;
}

std::optional<std::string> StderrPrompter::AskText(const std::string&, const std::string&,
                                                   const std::string&) {
    return std::nullopt;
}

std::optional<FileChoice> StderrPrompter::AskOpenFile(const FileRequest&) {
    return std::nullopt;
}
std::optional<FileChoice> StderrPrompter::AskSaveFile(const FileRequest&) {
    return std::nullopt;
}

} // namespace quenda
