// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/xml_stream.h"

#include "data/table_file.h"

#include <expat.h>

#include <climits>

namespace quenda {

// Wraps expat as a push parser that hands start tags, end tags and text to an XmlHandler, with
// names reduced to their local part. expat's C callbacks reach the XmlStream through its user-data
// pointer, so the object must stay at one address while parsing, which is why copying is deleted.
// A handler exception, a DOCTYPE or an entity declaration is recorded in error_ or refusal_ and
// stops the parser. Feed checks these after each XML_Parse call and throws. Feed may be called any
// number of times, with `last` set on the final piece.
std::string_view LocalName(std::string_view q) {
    // Splits at the last colon, so "a:b:c" gives "c"; a name with no colon is returned whole.
    size_t p = q.rfind(':');
    return p == std::string_view::npos ? q : q.substr(p + 1);
}

const char* FindAttr(const char** attrs, std::string_view localName) {
    // attrs holds name/value pairs ending in nullptr, hence the step of 2; the first match by
    // local name wins, so "r:id" and "id" both match "id".
    for (int i = 0; attrs[i]; i += 2)
        if (LocalName(attrs[i]) == localName) return attrs[i + 1];
    return nullptr;
}

struct XmlStream::Callbacks {
    static XmlStream& Self(void* user) { return *static_cast<XmlStream*>(user); }

    // Handlers may throw; an exception must not cross expat's C frames, so it
    // is kept and the parser stopped.
    template <class F> static void Guard(void* user, F&& f) {
        XmlStream& s = Self(user);
        // After the first failure, expat may still deliver callbacks from the current buffer; they
        // are ignored so that the first failure is the one reported.
        if (s.error_ || !s.refusal_.empty()) return;
        try {
            f(s);
        } catch (...) {
            s.error_ = std::current_exception();
            // Stopping makes XML_Parse return an error status, which Feed then replaces with the
            // stored exception.
            XML_StopParser(static_cast<XML_Parser>(s.parser_), XML_FALSE);
        }
    }
    static void Start(void* user, const XML_Char* name, const XML_Char** attrs) {
        Guard(user, [&](XmlStream& s) { s.handler_.Start(LocalName(name), attrs); });
    }
    static void End(void* user, const XML_Char* name) {
        Guard(user, [&](XmlStream& s) { s.handler_.End(LocalName(name)); });
    }
    static void Chars(void* user, const XML_Char* text, int len) {
        Guard(user, [&](XmlStream& s) {
            s.handler_.Text(std::string_view(text, static_cast<size_t>(len)));
        });
    }
    // Refuses the document as soon as the DOCTYPE starts, before any declarations inside it are
    // handled.
    static void Doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        XmlStream& s = Self(user);
        s.refusal_ = "declarações DOCTYPE não são aceitas";
        XML_StopParser(static_cast<XML_Parser>(s.parser_), XML_FALSE);
    }
    static void Entity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                       const XML_Char*, const XML_Char*, const XML_Char*) {
        XmlStream& s = Self(user);
        s.refusal_ = "entidades declaradas não são aceitas";
        XML_StopParser(static_cast<XML_Parser>(s.parser_), XML_FALSE);
    }
};

XmlStream::XmlStream(XmlHandler& handler, std::string part)
    : parser_(XML_ParserCreate("UTF-8")), handler_(handler), part_(std::move(part)) {
    // XML_ParserCreate returns null only when allocation fails.
    if (!parser_) throw TableFileError("memória insuficiente para ler " + part_);
    auto p = static_cast<XML_Parser>(parser_);
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, &Callbacks::Start, &Callbacks::End);
    XML_SetCharacterDataHandler(p, &Callbacks::Chars);
    XML_SetStartDoctypeDeclHandler(p, &Callbacks::Doctype);
    XML_SetEntityDeclHandler(p, &Callbacks::Entity);
    // Parameter entities are never parsed, so no external DTD subset is fetched.
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream() {
    XML_ParserFree(static_cast<XML_Parser>(parser_));
}

void XmlStream::Feed(std::string_view chunk, bool last) {
    auto p = static_cast<XML_Parser>(parser_);
    // expat takes an int length: feed very large pieces in parts.
    do {
        // XML_Parse takes an int length; a 3 GB chunk is fed as three pieces of about 1 GiB, and
        // only the piece that ends the chunk can be final.
        size_t n = chunk.size() > (INT_MAX / 2) ? INT_MAX / 2 : chunk.size();
        bool final = last && n == chunk.size();
        XML_Status st = XML_Parse(p, chunk.data(), static_cast<int>(n), final ? 1 : 0);
        // error_ and refusal_ are checked before the status, because a stopped parser also reports
        // failure and would otherwise be described as invalid XML.
        if (error_) std::rethrow_exception(error_);
        if (!refusal_.empty()) throw TableFileError(part_ + ": " + refusal_);
        if (st != XML_STATUS_OK)
            throw TableFileError(part_ + " não é um XML válido (linha " +
                                 std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
                                 XML_ErrorString(XML_GetErrorCode(p)) + ")");
        chunk.remove_prefix(n);
    } while (!chunk.empty());
}

} // namespace quenda
