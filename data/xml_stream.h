// SPDX-License-Identifier: GPL-3.0-or-later
//
// Streaming XML reading for spreadsheet parts (expat underneath).
//
// A sheet of a million rows is hundreds of megabytes of XML; reading it as a
// stream of start tags, texts and end tags keeps memory to one row. Element
// and attribute names are compared by their local part (after the last ":"),
// whatever prefix the file uses.
//
// Files from outside are not trusted: a document with a DOCTYPE (the door to
// entity expansion and external entities) is refused, and external entities
// are never loaded.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quenda {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `attrs` is expat's list: name, value, name, value, ..., nullptr.
    virtual void Start(std::string_view name, const char** attrs) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

class XmlStream {
public:
    // `part` names the document in messages ("content.xml").
    XmlStream(XmlHandler& handler, std::string part);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Parses the next piece; `last` for the final one. Throws TableFileError
    // for malformed XML, or rethrows what a handler threw.
    void Feed(std::string_view chunk, bool last = false);

    // Called from handlers by the callbacks (public for them).
    struct Callbacks;

private:
    void* parser_;
    XmlHandler& handler_;
    std::string part_;
    std::exception_ptr error_;
    std::string refusal_;
};

// Local part of a qualified name ("table:table-cell" -> "table-cell").
std::string_view LocalName(std::string_view qualified);
// The value of the attribute with this local name, or nullptr.
const char* FindAttr(const char** attrs, std::string_view localName);

} // namespace quenda
