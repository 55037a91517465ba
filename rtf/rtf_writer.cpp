// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtf/rtf.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace quenda::rtf {

namespace {

// Next code point of UTF-8 text (invalid bytes are taken as Latin-1).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The lead byte's high bits give the number of continuation bytes: 0xxxxxxx none, 110xxxxx
    // one, 1110xxxx two, 11110xxx three. Anything else, such as a stray continuation byte, gives
    // -1 and is returned below as a single Latin-1 code point.
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
    // A sequence cut off by the end of the text falls back the same way. Only the lead byte is
    // consumed, so each call advances i by at least one and the caller's loop always ends.
    if (extra <= 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    // 0x3F >> extra keeps the lead byte's payload bits: 5 for two-byte, 4 for three-byte, 3 for
    // four-byte forms. Example: "é" is C3 A9, so cp = 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29
    // = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // A byte that is not 10xxxxxx ends the sequence early. Only the lead byte is taken, so the
        // following bytes are read again as code points of their own.
        if ((d & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void AppendUnicode(std::string& out, char32_t cp) {
    auto unit = [&out](unsigned u) {
        // \uN takes a signed 16-bit number; '?' is the fallback character
        // that readers without Unicode show (and others skip, \uc1).
        const int n = u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u);
        out += "\\u" + std::to_string(n) + "?";
    };
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        unit(0xD800 + static_cast<unsigned>(cp >> 10));
        unit(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
    } else {
        unit(static_cast<unsigned>(cp));
    }
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = NextCodePoint(text, i);
        switch (cp) {
        case '\\':
            out += "\\\\";
            break;
        case '{':
            out += "\\{";
            break;
        case '}':
            out += "\\}";
            break;
        case '\t':
            out += "\\tab ";
            break;
        case '\n':
        case 0x2028:
            out += "\\line ";
            break;
        // Carriage returns are dropped, so CRLF line ends give one \line each, from their \n.
        case '\r':
            break;
        default:
            if (cp < 0x20) break; // other control characters have no RTF form
            if (cp < 0x80)
                out += static_cast<char>(cp);
            else
                AppendUnicode(out, cp);
        }
    }
}

// RTF lengths are in twips, twentieths of a point, rounded to nearest: 36 pt gives 720, -18 pt
// gives -360.
int Twips(double points) {
    return static_cast<int>(std::lround(points * 20.0));
}

const char* AlignWord(Align a) {
    switch (a) {
    case Align::Center:
        return "\\qc";
    case Align::Right:
        return "\\qr";
    case Align::Justify:
        return "\\qj";
    case Align::Left:
        break;
    }
    return "\\ql";
}

// The font family of the font table entry: \fmodern for the usual monospaced
// faces, \froman for serif faces, \fswiss otherwise.
const char* FontFamilyWord(const std::string& name) {
    static const char* const modern[] = {"Courier New",      "Courier",  "Liberation Mono",
                                         "DejaVu Sans Mono", "Consolas", "Lucida Console",
                                         "Monospace"};
    static const char* const roman[] = {"Times New Roman", "Times",        "Liberation Serif",
                                        "Georgia",         "DejaVu Serif", "Serif"};
    for (const char* m : modern)
        if (name == m) return "\\fmodern";
    for (const char* r : roman)
        if (name == r) return "\\froman";
    return "\\fswiss";
}

} // namespace

// Two passes over the paragraphs: the first registers every font and colour so the tables can be
// written first, and the second writes each paragraph using the numbers assigned. The default font
// is registered first, so it is always font 0, matching \deff0.
std::string WriteRtf(const Document& doc) {
    // Font and colour tables from the runs.
    std::map<std::string, int> fonts;
    std::vector<std::string> fontOrder;
    // Gives each distinct name its table number in first-seen order; an empty name means the
    // default font. The writing pass calls it again and gets the same numbers, because the first
    // pass registered every run's font.
    auto fontIndex = [&](const std::string& name) {
        const std::string& n = name.empty() ? doc.defaultFont : name;
        auto it = fonts.find(n);
        if (it != fonts.end()) return it->second;
        const int i = static_cast<int>(fontOrder.size());
        fonts[n] = i;
        fontOrder.push_back(n);
        return i;
    };
    fontIndex(doc.defaultFont);
    std::map<std::uint32_t, int> colors;
    std::vector<std::uint32_t> colorOrder;
    bool anyBullet = false;
    for (const auto& p : doc.paragraphs) {
        anyBullet = anyBullet || p.bullet;
        for (const auto& r : p.runs) {
            fontIndex(r.style.font);
            if (r.style.hasColor && !colors.count(r.style.color)) {
                // Colour numbers start at 1 because the empty first entry of \colortbl (before its
                // first ';') is the automatic colour.
                colors[r.style.color] = static_cast<int>(colorOrder.size()) + 1;
                colorOrder.push_back(r.style.color);
            }
        }
    }
    // The Symbol font takes the number after the last collected font, so it never shares a number;
    // it is only put in the table when some paragraph has a bullet.
    const int symbolFont = static_cast<int>(fontOrder.size());

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\\deflang1046\r\n{\\fonttbl";
    for (std::size_t i = 0; i < fontOrder.size(); ++i) {
        out += "{\\f" + std::to_string(i) + FontFamilyWord(fontOrder[i]) + "\\fcharset0 ";
        AppendEscaped(out, fontOrder[i]);
        out += ";}";
    }
    if (anyBullet) out += "{\\f" + std::to_string(symbolFont) + "\\fnil\\fcharset2 Symbol;}";
    out += "}\r\n";
    if (!colorOrder.empty()) {
        out += "{\\colortbl ;";
        for (std::uint32_t c : colorOrder)
            out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" +
                   std::to_string((c >> 8) & 0xFF) + "\\blue" + std::to_string(c & 0xFF) + ";";
        out += "}\r\n";
    }
    out += "{\\*\\generator Quenda;}\\viewkind4\r\n";

    // \fs takes half-points: 10.5 pt gives 21.
    const int defaultHalfPoints = static_cast<int>(std::lround(doc.defaultSizePt * 2));
    for (const auto& p : doc.paragraphs) {
        out += "\\pard";
        out += AlignWord(p.align);
        double first = p.firstIndentPt;
        double left = p.leftIndentPt;
        if (p.bullet) {
            // The bullet hangs in the first-line indent, as word processors
            // write it.
            if (first == 0 && left == 0) {
                // Default hanging indent when none is set: \fi-360\li720 puts the bullet at 18 pt
                // and the text at 36 pt.
                first = -18;
                left = 36;
            }
            const std::string sf = std::to_string(symbolFont);
            out += "{\\pntext\\f" + sf + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + sf +
                   "\\pnindent0{\\pntxtb\\'B7}}";
        }
        // Zero indents are left out because \pard has just reset them.
        if (first != 0) out += "\\fi" + std::to_string(Twips(first));
        if (left != 0) out += "\\li" + std::to_string(Twips(left));
        if (p.rightIndentPt != 0) out += "\\ri" + std::to_string(Twips(p.rightIndentPt));
        for (const auto& r : p.runs) {
            if (r.text.empty()) continue;
            // Each run is its own group, so its formatting ends at the closing brace. \fs is
            // always written, so a run without a size gets the document default rather than the
            // previous run's size.
            out += "{\\f" + std::to_string(fontIndex(r.style.font));
            const int hp = r.style.sizePt > 0 ? static_cast<int>(std::lround(r.style.sizePt * 2))
                                              : defaultHalfPoints;
            out += "\\fs" + std::to_string(hp);
            if (r.style.bold) out += "\\b";
            if (r.style.italic) out += "\\i";
            if (r.style.underline) out += "\\ul";
            if (r.style.hasColor) out += "\\cf" + std::to_string(colors[r.style.color]);
            // The space ends the last control word, so text starting with a letter or digit is not
            // read as part of it.
            out += ' ';
            AppendEscaped(out, r.text);
            out += '}';
        }
        // Every paragraph, even one without runs, ends with \par, so an empty paragraph still
        // gives an empty line.
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

std::string Paragraph::Text() const {
    std::string s;
    for (const auto& r : runs)
        s += r.text;
    return s;
}

// Paragraphs are joined by '\n' with none after the last; no paragraphs give an empty string.
std::string Document::PlainText() const {
    std::string s;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i) s += '\n';
        s += paragraphs[i].Text();
    }
    return s;
}

// Skips a UTF-8 byte order mark and leading whitespace, then checks for "{\rtf"; data too short
// for that compares unequal and gives false.
bool LooksLikeRtf(std::string_view data) {
    std::size_t i = 0;
    if (data.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.substr(i, 5) == "{\\rtf";
}

} // namespace quenda::rtf
