// SPDX-License-Identifier: GPL-3.0-or-later
//
// The prompter: the one seam between an analysis and the person using it.
//
// Every message box, confirmation, input box and file chooser that a command
// needs goes through this interface. The desktop application implements it
// with real dialogs; the tests and quenda-cli use ScriptedPrompter, which
// answers from a prepared list and records everything it was asked. A whole
// dialog flow can therefore run, and be checked, without a screen.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct FileFilter {
    std::string description; // "Arquivos MemTable (*.fdt)"
    std::string pattern;     // "*.fdt" (several separated by ';')
};

// Reads a filter list written as "Description (*.ext)|*.ext|Description|*.a;*.b"
// (pairs of description and pattern separated by '|'); a trailing description
// without a pattern gets "*".
std::vector<FileFilter> ParseFileFilters(std::string_view filters);

struct FileRequest {
    std::string title;
    std::vector<FileFilter> filters;
    int selectedFilter = 0;       // index into filters
    std::string defaultExtension; // without dot, "fdt"
    std::string startDirectory;
    std::string fileName;          // initial file name
    bool mustExist = false;        // open dialogs
    bool confirmOverwrite = false; // save dialogs
};

struct FileChoice {
    std::string path;
    int filterIndex = 0; // which filter entry was selected
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box; returns the button pressed.
    virtual Answer Message(const std::string& text, MessageKind kind = MessageKind::Information,
                           Buttons buttons = Buttons::Ok, const std::string& title = {}) = 0;

    // An input box; nullopt on Cancel.
    virtual std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                               const std::string& initial = {}) = 0;

    // Standard open / save dialogs; nullopt on Cancel.
    virtual std::optional<FileChoice> AskOpenFile(const FileRequest& request) = 0;
    virtual std::optional<FileChoice> AskSaveFile(const FileRequest& request) = 0;

    // Convenience wrappers.
    void Inform(const std::string& text) { Message(text); }
    Answer AskYesNo(const std::string& text, MessageKind kind = MessageKind::Confirmation) {
        return Message(text, kind, Buttons::YesNo);
    }
    Answer AskYesNoCancel(const std::string& text) {
        return Message(text, MessageKind::Confirmation, Buttons::YesNoCancel);
    }
};

// A prompter that answers from a script, for tests and the command line.
//
// Each call pops the next scripted reply of its kind; when none is left it
// gives the default reply (Ok / Yes for messages, Cancel for inputs and
// files). Every call is recorded in `log` as "kind: text".
class ScriptedPrompter : public Prompter {
public:
    std::deque<Answer> answers;                   // replies to Message
    std::deque<std::optional<std::string>> texts; // replies to AskText
    std::deque<std::optional<FileChoice>> files;  // replies to AskOpenFile/AskSaveFile
    Answer defaultAnswer = Answer::Yes;

    struct Entry {
        std::string kind; // "message", "text", "open", "save"
        std::string text; // the message, the prompt or the dialog title
        MessageKind messageKind = MessageKind::Information;
        Buttons buttons = Buttons::Ok;
    };
    std::vector<Entry> log;

    // The texts of all messages shown, in order.
    std::vector<std::string> Messages() const;

    Answer Message(const std::string& text, MessageKind kind, Buttons buttons,
                   const std::string& title) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    std::optional<FileChoice> AskOpenFile(const FileRequest& request) override;
    std::optional<FileChoice> AskSaveFile(const FileRequest& request) override;
};

// A prompter for the command line: messages go to standard error, questions
// get the default answer (Yes / Ok), inputs and file dialogs are cancelled.
class StderrPrompter : public Prompter {
public:
    Answer Message(const std::string& text, MessageKind kind, Buttons buttons,
                   const std::string& title) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    std::optional<FileChoice> AskOpenFile(const FileRequest& request) override;
    std::optional<FileChoice> AskSaveFile(const FileRequest& request) override;
};

} // namespace quenda
