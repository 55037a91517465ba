// SPDX-License-Identifier: GPL-3.0-or-later
//
// Rich Text Format (RTF 1.x) for the report windows, without Qt.
//
// A document is a list of paragraphs, each a list of runs of UTF-8 text with
// one character style. WriteRtf produces RTF that word processors open
// (font and colour tables, \fs sizes, \b \i \ul, \ql \qc \qr \qj, indents in
// twips, legacy \pn bullets, every non-ASCII character as \uN? so that the
// file is plain 7-bit text). ReadRtf reads back what WriteRtf writes and the
// ordinary RTF of word processors: unknown control words are ignored,
// ignorable destinations ({\*...}) and known non-text destinations (font and
// colour tables, style sheets, pictures, headers, field instructions...) are
// skipped, \'hh bytes are decoded in the code page declared by \ansicpgN or
// by the font's \fcharsetN, and \uN is followed by skipping \ucN fallback
// characters (Microsoft, "Rich Text Format Specification" 1.9.1, 2008).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::rtf {

struct CharStyle {
    std::string font;  // family name; empty = the document's default
    double sizePt = 0; // 0 = the document's default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;
    std::uint32_t color = 0; // 0xRRGGBB, when hasColor

    bool operator==(const CharStyle&) const = default;
};

struct Run {
    std::string text; // UTF-8; '\t' for tabs, U+2028 for a line break inside a paragraph
    CharStyle style;
};

enum class Align { Left, Center, Right, Justify };

struct Paragraph {
    std::vector<Run> runs;
    Align align = Align::Left;
    bool bullet = false;
    // Indents in points: first line relative to the left indent (may be
    // negative), left and right indents from the margins.
    double firstIndentPt = 0;
    double leftIndentPt = 0;
    double rightIndentPt = 0;

    std::string Text() const;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    std::string defaultFont = "Courier New";
    double defaultSizePt = 10;

    // The text of all paragraphs joined with "\n".
    std::string PlainText() const;
};

class RtfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the data starts (after blanks) with "{\rtf".
bool LooksLikeRtf(std::string_view data);

std::string WriteRtf(const Document& doc);
// Throws RtfError when the data is not RTF at all.
Document ReadRtf(std::string_view data);

// Decodes bytes of a Windows code page (1250..1258, 874, 932, 936, 949, 950,
// 437, 850...) to UTF-8; bytes that do not decode become U+FFFD.
std::string DecodeCodePage(std::string_view bytes, int codePage);

} // namespace quenda::rtf
