// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RTF reader: a tokenizer over control words, control symbols, groups
// and text, with a stack of group states (character style, paragraph
// properties, destination, \uc count) as the RTF specification describes.
#include "rtf/rtf.h"

#include "data/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace quenda::rtf {

namespace {

// Where the text of a group goes: Text becomes runs of the document, FontTable text builds font
// names, ColorTable text only closes entries at ';', and Skip drops everything.
enum class Dest { Text, FontTable, ColorTable, Skip };

// Paragraph properties as they stand in a group; EndParagraph copies them when the paragraph ends,
// so the values in force at \par win, even if they were set after the paragraph's text.
struct ParaProps {
    Align align = Align::Left;
    bool bullet = false;
    double firstPt = 0, leftPt = 0, rightPt = 0;
};

// One state per open brace: '{' pushes a copy of the top and '}' pops it, so a group inherits its
// parent's settings and they come back when it closes.
struct GroupState {
    Dest dest = Dest::Text;
    CharStyle style;
    // -1 means no \f has been seen in this group; CurrentCodePage then falls back to the
    // document's code page.
    int fontNumber = -1;
    int colorIndex = 0;
    ParaProps para;
    int uc = 1;
    // Word reads this to tell whether a control word comes first in its group, which is where
    // "{\*\word" marks an ignorable destination.
    bool hadContent = false; // text or a control word seen in this group
};

// One font table entry, keyed in fonts_ by its \f number.
struct FontEntry {
    std::string name;
    int codePage = 0; // 0 = the document's
};

// The code page of a font's \fcharset.
int CharsetCodePage(int charset) {
    // Charsets missing from the table give 0, which CurrentCodePage treats as "use the document's
    // code page"; for example \fcharset204 gives 1251 and \fcharset0 gives 0.
    static const std::map<int, int> table = {{77, 10000}, {128, 932},  {129, 949},  {130, 1361},
                                             {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
                                             {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
                                             {204, 1251}, {222, 874},  {238, 1250}, {255, 437}};
    auto it = table.find(charset);
    return it == table.end() ? 0 : it->second;
}

// Destinations whose text is not part of the document.
const std::set<std::string>& SkippedDestinations() {
    // Built once on first use. A word found here turns its group into Dest::Skip, and nested
    // groups inherit that, so nothing inside reaches the document until the matching '}'.
    static const std::set<std::string> names = {"stylesheet",
                                                "info",
                                                "pict",
                                                "object",
                                                "header",
                                                "headerl",
                                                "headerr",
                                                "headerf",
                                                "footer",
                                                "footerl",
                                                "footerr",
                                                "footerf",
                                                "footnote",
                                                "fldinst",
                                                "xe",
                                                "tc",
                                                "txe",
                                                "rxe",
                                                "annotation",
                                                "atnid",
                                                "atnauthor",
                                                "atndate",
                                                "atnref",
                                                "listtable",
                                                "listoverridetable",
                                                "revtbl",
                                                "rsidtbl",
                                                "generator",
                                                "pntext",
                                                "pntxta",
                                                "pntxtb",
                                                "listtext",
                                                "themedata",
                                                "colorschememapping",
                                                "latentstyles",
                                                "datastore",
                                                "xmlnstbl",
                                                "mmathPr",
                                                "shp",
                                                "shpinst",
                                                "sp",
                                                "sn",
                                                "sv",
                                                "nonshppict",
                                                "shppict",
                                                "bkmkstart",
                                                "bkmkend",
                                                "userprops",
                                                "docvar",
                                                "template",
                                                "private",
                                                "buptim",
                                                "creatim",
                                                "revtim",
                                                "printim",
                                                "operator",
                                                "title",
                                                "subject",
                                                "author",
                                                "keywords",
                                                "doccomm",
                                                "comment",
                                                "company",
                                                "category",
                                                "manager",
                                                "hlinkbase",
                                                "filetbl",
                                                "falt",
                                                "panose",
                                                "fname",
                                                "objdata",
                                                "objclass",
                                                "result",
                                                "blipuid",
                                                "pgdsctbl",
                                                "wgrffmtfilter",
                                                "ftnsep",
                                                "ftnsepc",
                                                "ftncn",
                                                "aftnsep",
                                                "aftnsepc",
                                                "aftncn",
                                                "fchars",
                                                "lchars",
                                                "protusertbl",
                                                "docinfo",
                                                "mhtmltag",
                                                "htmltag",
                                                "formfield",
                                                "passwordhash",
                                                "background"};
    return names;
}

// Reads one document in a single pass, with pos_ moving forward through in_. Text goes into
// current_ until a paragraph break moves it into doc_.
class Reader {
public:
    // Only the view is kept, so the data must outlive the Reader; ReadRtf keeps the Reader within
    // one call.
    explicit Reader(std::string_view data) : in_(data) {}

    Document Read() {
        std::size_t start = 0;
        // A UTF-8 byte order mark before the header is allowed.
        if (in_.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
        while (start < in_.size() && (in_[start] == ' ' || in_[start] == '\r' ||
                                      in_[start] == '\n' || in_[start] == '\t'))
            ++start;
        // Only the "{\rtf" prefix is checked; the version number after it is read as an ordinary
        // control word and ignored.
        if (in_.substr(start, 5) != "{\\rtf") throw RtfError("o arquivo não está no formato RTF");
        pos_ = start;
        // This base state sits below the document's outermost group and is never popped, so Top()
        // always has a state to return.
        stack_.push_back(GroupState{});
        stack_.back().style.sizePt = 12; // \fs24, the default of the format
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            // Pending \'hh bytes are decoded before the group changes, because the next group may
            // have another destination or font.
            if (c == '{') {
                FlushBytes();
                ++pos_;
                skipChars_ = 0;
                GroupState s = stack_.back();
                // The new group starts with no content, so a \* right after its brace marks it as
                // an ignorable destination.
                s.hadContent = false;
                stack_.push_back(s);
            } else if (c == '}') {
                FlushBytes();
                ++pos_;
                skipChars_ = 0;
                // The outermost group closes the document; anything after it
                // (blanks, NUL padding) is not text.
                if (stack_.size() <= 2) break;
                EndGroup();
            } else if (c == '\\') {
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                // An ASCII byte ends a run of raw 8-bit bytes. High bytes are gathered in bytes_
                // so that a multi-byte character of a code page such as 932 is decoded as a whole.
                if (static_cast<unsigned char>(c) < 0x80) FlushBytes();
                ++pos_;
                if (skipChars_ > 0) {
                    --skipChars_;
                    continue;
                }
                Text(static_cast<unsigned char>(c));
            }
        }
        FlushBytes();
        // Text after the last \par forms a last paragraph only if it has some.
        if (!current_.runs.empty()) EndParagraph();
        // Even an empty document gives one empty paragraph.
        if (doc_.paragraphs.empty()) doc_.paragraphs.emplace_back();
        // If the \deff font (0 when there is none) has no named entry, the Document keeps its own
        // default font name.
        if (defaultFont_ >= 0 && fonts_.count(defaultFont_) && !fonts_[defaultFont_].name.empty())
            doc_.defaultFont = fonts_[defaultFont_].name;
        // Sizes are read against 12 pt, the same size the base state starts with.
        doc_.defaultSizePt = 12;
        return std::move(doc_);
    }

private:
    GroupState& Top() { return stack_.back(); }

    // A font entry that is not closed with ';', as in "{\f1 Arial}", is finished when its group
    // closes. The destination is read before the pop because afterwards the top state belongs to
    // the parent.
    void EndGroup() {
        const bool fontTable = stack_.back().dest == Dest::FontTable;
        stack_.pop_back();
        if (fontTable && fontPending_) FinishFontEntry();
    }

    // ---- text
    void Text(unsigned char c) {
        GroupState& s = Top();
        // Set even in skipped destinations, so a later \* in this group no longer counts as coming
        // first.
        s.hadContent = true;
        switch (s.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable:
            if (c == ';') {
                FinishFontEntry();
            } else {
                fontName_ += static_cast<char>(c);
                fontPending_ = true;
            }
            return;
        case Dest::ColorTable:
            if (c == ';') {
                // Each ';' closes one entry, red<<16 | green<<8 | blue: "\red255\green0\blue0;"
                // gives 0xFF0000. An entry with no components, such as the leading ';' of most
                // tables, is stored as 0xFFFFFFFF, which \cf reads as no colour.
                colors_.push_back(colorHas_ ? (red_ << 16 | green_ << 8 | blue_) : 0xFFFFFFFFu);
                red_ = green_ = blue_ = 0;
                colorHas_ = false;
            }
            return;
        case Dest::Text:
            if (c < 0x80) {
                AppendText(std::string(1, static_cast<char>(c)));
            } else {
                // An 8-bit byte written raw: the document's code page.
                bytes_ += static_cast<char>(c);
                // Raw bytes are decoded later by FlushBytes, with the code page in force when they
                // were read.
                bytesCodePage_ = CurrentCodePage();
            }
            return;
        }
    }

    void AppendText(const std::string& utf8) {
        // Text outside Dest::Text is dropped here, so callers such as AppendCodePoint need no
        // destination check.
        if (Top().dest != Dest::Text || utf8.empty()) return;
        CharStyle style = Top().style;
        // Text with the same style as the last run extends that run, so "a\b0 b" with bold already
        // off stays one run.
        if (!current_.runs.empty() && current_.runs.back().style == style)
            current_.runs.back().text += utf8;
        else
            current_.runs.push_back({utf8, style});
    }

    void AppendCodePoint(char32_t cp) {
        std::string s;
        AppendUtf8(s, cp);
        AppendText(s);
    }

    int CurrentCodePage() const {
        // A font's own code page, from \fcharset or \cpg, wins over the document's; font -1, an
        // unknown font or a code page of 0 give codePage_.
        const int font = stack_.back().fontNumber;
        auto it = fonts_.find(font);
        if (it != fonts_.end() && it->second.codePage) return it->second.codePage;
        return codePage_;
    }

    void FlushBytes() {
        if (bytes_.empty()) return;
        std::string b;
        // The swap empties bytes_ before AppendText runs.
        b.swap(bytes_);
        if (Top().dest == Dest::Text) AppendText(DecodeCodePage(b, bytesCodePage_));
    }

    void EndParagraph() {
        // Bytes still pending belong to the paragraph that is ending, so they are decoded before
        // it is stored.
        FlushBytes();
        const ParaProps& p = Top().para;
        current_.align = p.align;
        current_.bullet = p.bullet;
        current_.firstIndentPt = p.firstPt;
        current_.leftIndentPt = p.leftPt;
        current_.rightIndentPt = p.rightPt;
        doc_.paragraphs.push_back(std::move(current_));
        // The next paragraph starts with no runs and default properties; its properties are taken
        // from the group state when it ends.
        current_ = Paragraph{};
    }

    // ---- font table
    void FinishFontEntry() {
        std::string name = fontName_;
        if (!IsValidUtf8(name))
            name = DecodeCodePage(name, fontCodePage_ ? fontCodePage_ : codePage_);
        // No font name holds control characters; stray bytes between the
        // entries of a damaged table (which join the next name) would make
        // a name that no writer can write back.
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                   name.end());
        // Trims the spaces left between the font name and the tokens around it.
        while (!name.empty() && name.front() == ' ')
            name.erase(name.begin());
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        // Without a \f number there is no key to file the name under, and it is dropped.
        if (fontNumber_ >= 0) {
            FontEntry& e = fonts_[fontNumber_];
            e.name = name;
            e.codePage = fontCodePage_;
        }
        fontName_.clear();
        fontPending_ = false;
        fontCodePage_ = 0;
        // The entry is closed: text before the next \f belongs to no font (it
        // used to overwrite the name just read).
        fontNumber_ = -1;
    }

    // ---- control words
    void ReadControl() {
        ++pos_; // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        // A control symbol is the backslash plus one non-letter character.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            Symbol(c);
            return;
        }
        std::size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        std::string word(in_.substr(start, pos_ - start));
        bool hasParam = false;
        long param = 0;
        // The parameter is an optional '-' followed by digits; a lone "-" is not a parameter, and
        // the '-' stays consumed.
        if (pos_ < in_.size() &&
            (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
            std::size_t ps = pos_;
            if (in_[pos_] == '-') ++pos_;
            while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])))
                ++pos_;
            const std::string digits(in_.substr(ps, pos_ - ps));
            if (digits != "-") {
                hasParam = true;
                // strtol saturates at LONG_MAX or LONG_MIN when the digits overflow.
                param = std::strtol(digits.c_str(), nullptr, 10);
            }
        }
        // Only one space is eaten; any other delimiter is read next as text or as a token.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_; // the delimiter belongs to the word
        if (word == "bin") {
            FlushBytes();
            // Binary data: skip its bytes whatever they are.
            const auto n = static_cast<std::size_t>(hasParam && param > 0 ? param : 0);
            pos_ = std::min(in_.size(), pos_ + n);
            return;
        }
        if (word != "u") FlushBytes();
        if (skipChars_ > 0 && word != "u") {
            // A control word stands for one fallback character after \uN.
            --skipChars_;
            return;
        }
        Word(word, hasParam, param);
    }

    void Symbol(char c) {
        switch (c) {
        case '\'': {
            // A \' too near the end of the data is ignored.
            if (pos_ + 2 > in_.size()) return;
            const std::string hex(in_.substr(pos_, 2));
            pos_ += 2;
            // Exactly two hex digits: strtol alone would also take a sign or
            // a blank ("\'-1" as the byte 0xFF, "\' f" as 0x0F).
            if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                !std::isxdigit(static_cast<unsigned char>(hex[1])))
                return;
            const long v = std::strtol(hex.c_str(), nullptr, 16);
            if (skipChars_ > 0) {
                --skipChars_;
                return;
            }
            GroupState& s = Top();
            s.hadContent = true;
            if (s.dest == Dest::FontTable) {
                // Bytes in the font table are stored raw and decoded in FinishFontEntry.
                fontName_ += static_cast<char>(v); // decoded below with the entry's code page
                fontPending_ = true;
                return;
            }
            if (s.dest != Dest::Text) return;
            const int cp = CurrentCodePage();
            // When the code page changes within a run of bytes, the run so far is decoded first,
            // so each batch uses a single code page.
            if (!bytes_.empty() && cp != bytesCodePage_) FlushBytes();
            bytes_ += static_cast<char>(v);
            bytesCodePage_ = cp;
            return;
        }
        default:
            break;
        }
        // Any other control symbol also ends a run of raw bytes.
        FlushBytes();
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        GroupState& s = Top();
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // An escaped backslash or brace is a literal character, in font names as well as in
            // text.
            if (s.dest == Dest::FontTable) {
                fontName_ += c;
            } else {
                s.hadContent = true;
                AppendText(std::string(1, c));
            }
            break;
        case '~':
            // \~ is a non-breaking space and \_ a non-breaking hyphen.
            AppendCodePoint(0x00A0);
            break;
        case '_':
            AppendCodePoint(0x2011);
            break;
        case '-':
            break; // optional hyphen
        case '*':
            // An ignorable destination: skipped unless it is one we read.
            pendingStar_ = true;
            // Returns before pendingStar_ is cleared below, so the next control word sees the
            // star.
            return;
        case '\r':
        case '\n':
            EndParagraph();
            break; // "\<newline>" is \par
        case '\t':
            AppendText("\t");
            break;
        default:
            break;
        }
        // Any other symbol cancels a pending \*, so the star applies only to the control word
        // right after it.
        pendingStar_ = false;
    }

    void Word(const std::string& w, bool hasParam, long param) {
        GroupState& s = Top();
        // Read before hadContent is set, so it holds only for the first thing in the group.
        const bool firstInGroup = !s.hadContent;
        s.hadContent = true;
        const bool star = pendingStar_;
        pendingStar_ = false;

        // Destinations.
        if (w == "fonttbl") {
            // Nested entry groups such as "{\f0 ...}" inherit this destination through the copy
            // made at '{'.
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            // A second colour table replaces the first instead of adding to it.
            colors_.clear();
            return;
        }
        if (w == "pn") {
            // Legacy paragraph numbering: the paragraph around this group is
            // a bulleted (or numbered) one.
            if (stack_.size() >= 2) stack_[stack_.size() - 2].para.bullet = true;
            s.dest = Dest::Skip;
            return;
        }
        if (SkippedDestinations().count(w)) {
            s.dest = Dest::Skip;
            return;
        }
        // The shown result of a field is read even when its field instruction is skipped, because
        // it keeps the destination it inherited.
        if (w == "fldrslt") return; // the shown result of a field: keep its text
        // A starred destination that is not handled above is skipped. A \* that does not start its
        // group changes nothing.
        if (star && firstInGroup) {
            s.dest = Dest::Skip;
            return;
        }
        // In a skipped group every other word is ignored, \par included.
        if (s.dest == Dest::Skip) return;

        if (s.dest == Dest::FontTable) {
            if (w == "u") {
                // A font name outside the code page, as the writer puts any
                // non-ASCII one: the character joins the name (as UTF-8) and
                // its fallback characters are skipped as in text.
                char32_t cp = 0;
                if (CodePointOfUnit(param, cp)) {
                    AppendUtf8(fontName_, cp);
                    fontPending_ = true;
                }
                skipChars_ = s.uc;
                return;
            }
            if (w == "uc") {
                s.uc = hasParam && param >= 0 ? static_cast<int>(param) : 1;
                return;
            }
            if (w == "f") {
                // A new \f closes an earlier entry that has no ';'.
                if (fontPending_) FinishFontEntry();
                fontNumber_ = hasParam ? static_cast<int>(param) : -1;
                fontCodePage_ = 0;
            } else if (w == "fcharset") {
                // \fcharset and \cpg both set the entry's code page, and whichever comes later
                // wins.
                fontCodePage_ = CharsetCodePage(static_cast<int>(param));
            } else if (w == "cpg") {
                fontCodePage_ = static_cast<int>(param);
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            if (w == "red") {
                // Components are masked to 8 bits, so \red256 gives 0.
                red_ = static_cast<std::uint32_t>(param & 0xFF);
                colorHas_ = true;
            } else if (w == "green") {
                green_ = static_cast<std::uint32_t>(param & 0xFF);
                colorHas_ = true;
            } else if (w == "blue") {
                blue_ = static_cast<std::uint32_t>(param & 0xFF);
                colorHas_ = true;
            }
            return;
        }

        // Document settings.
        if (w == "ansi") {
            codePage_ = 1252;
            return;
        }
        if (w == "mac") {
            codePage_ = 10000;
            return;
        }
        if (w == "pc") {
            codePage_ = 437;
            return;
        }
        if (w == "pca") {
            codePage_ = 850;
            return;
        }
        if (w == "ansicpg") {
            // A missing or non-positive \ansicpg parameter keeps the code page set so far.
            if (param > 0) codePage_ = static_cast<int>(param);
            return;
        }
        if (w == "deff") {
            // Also applies the default font to the current group, which is normally the document's
            // outer group.
            defaultFont_ = static_cast<int>(param);
            SetFont(defaultFont_);
            return;
        }
        if (w == "uc") {
            s.uc = hasParam && param >= 0 ? static_cast<int>(param) : 1;
            return;
        }

        // Special characters.
        if (w == "u") {
            char32_t cp = 0;
            if (CodePointOfUnit(param, cp)) AppendCodePoint(cp);
            // Set even for a high surrogate, so its fallback is skipped too.
            skipChars_ = s.uc;
            return;
        }
        // Table cells become tabs, and \row ends a paragraph below, so a table reads as
        // tab-separated lines.
        static const std::map<std::string, char32_t> specials = {
            {"tab", '\t'},         {"line", 0x2028},   {"emdash", 0x2014}, {"endash", 0x2013},
            {"bullet", 0x2022},    {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
            {"rdblquote", 0x201D}, {"emspace", ' '},   {"enspace", ' '},   {"qmspace", ' '},
            {"cell", '\t'},        {"nestcell", '\t'}, {"zwj", 0x200D},    {"zwnj", 0x200C}};
        auto sp = specials.find(w);
        if (sp != specials.end()) {
            AppendCodePoint(sp->second);
            return;
        }
        if (w == "par" || w == "sect" || w == "page" || w == "row" || w == "nestrow") {
            EndParagraph();
            return;
        }

        // Paragraph properties.
        if (w == "pard") {
            // \pard resets paragraph properties only; the character style stays.
            s.para = ParaProps{};
            return;
        }
        if (w == "ql") {
            s.para.align = Align::Left;
            return;
        }
        if (w == "qc") {
            s.para.align = Align::Center;
            return;
        }
        if (w == "qr") {
            s.para.align = Align::Right;
            return;
        }
        if (w == "qj" || w == "qd") {
            s.para.align = Align::Justify;
            return;
        }
        if (w == "fi") {
            // Twips to points: \li720 gives 36 pt and \fi-360 gives -18 pt.
            s.para.firstPt = param / 20.0;
            return;
        }
        if (w == "li") {
            s.para.leftPt = param / 20.0;
            return;
        }
        if (w == "ri") {
            s.para.rightPt = param / 20.0;
            return;
        }
        if (w == "ls") {
            // A list override number above 0 marks the paragraph as a bulleted or numbered one.
            if (param > 0) s.para.bullet = true;
            return;
        }

        // Character properties.
        const bool on = !hasParam || param != 0;
        if (w == "plain") {
            // \plain resets the character style to 12 pt in the default font with no colour.
            const CharStyle fresh{};
            s.style = fresh;
            s.style.sizePt = 12;
            s.colorIndex = 0;
            SetFont(defaultFont_);
            return;
        }
        if (w == "b") {
            s.style.bold = on;
            return;
        }
        if (w == "i") {
            s.style.italic = on;
            return;
        }
        if (w == "ulnone") {
            s.style.underline = false;
            return;
        }
        // Every underline kind comes down to the single underline flag.
        if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" ||
            w == "uldashd" || w == "uldashdd" || w == "ulth" || w == "ulwave" || w == "ulhwave" ||
            w == "ululdbwave" || w == "ulthd" || w == "ulthdash" || w == "ulldash" ||
            w == "ulthldash" || w == "ulthdashd" || w == "ulthdashdd") {
            s.style.underline = on;
            return;
        }
        if (w == "f") {
            // \f without a number gives font -1, an empty family name in the style.
            SetFont(hasParam ? static_cast<int>(param) : -1);
            return;
        }
        if (w == "fs") {
            // Half-points: \fs24 gives 12 pt; zero and negative sizes are ignored.
            if (param > 0) s.style.sizePt = param / 2.0;
            return;
        }
        if (w == "cf") {
            // An index outside the table or on an entry without components clears the colour; \cf0
            // usually points at the leading empty entry.
            const int idx = static_cast<int>(param);
            s.colorIndex = idx;
            if (idx >= 0 && idx < static_cast<int>(colors_.size()) &&
                colors_[static_cast<std::size_t>(idx)] != 0xFFFFFFFFu) {
                s.style.hasColor = true;
                s.style.color = colors_[static_cast<std::size_t>(idx)];
            } else {
                s.style.hasColor = false;
                s.style.color = 0;
            }
            return;
        }
        // Anything else is a control word this reader does not need.
    }

    // The UTF-16 unit of \uN (N is a signed 16-bit number). False for a high
    // surrogate, kept until the low one that completes it; a lone surrogate
    // gives itself (written out as U+FFFD).
    bool CodePointOfUnit(long param, char32_t& cp) {
        long v = param;
        if (v < 0) v += 65536;
        const auto unit = static_cast<char32_t>(v);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
            return false;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_)
            cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        else
            cp = unit;
        highSurrogate_ = 0;
        return true;
    }

    void SetFont(int number) {
        GroupState& s = Top();
        s.fontNumber = number;
        auto it = fonts_.find(number);
        // The name is looked up when \f is read, so a font defined later does not change text that
        // is already styled. An unknown number gives the empty name, which means the document's
        // default.
        s.style.font = it != fonts_.end() ? it->second.name : std::string();
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    // Set by \* and consumed by the next control word.
    bool pendingStar_ = false;
    int skipChars_ = 0;
    // 0 means no high surrogate is waiting.
    char32_t highSurrogate_ = 0;
    // Stays 1252 unless \ansi, \mac, \pc, \pca or \ansicpg changes it.
    int codePage_ = 1252;
    // The \deff number; 0 when the document has none.
    int defaultFont_ = 0;
    // Raw 8-bit text bytes waiting to be decoded, all in bytesCodePage_.
    std::string bytes_;
    int bytesCodePage_ = 1252;

    std::map<int, FontEntry> fonts_;
    std::string fontName_;
    bool fontPending_ = false;
    // The \f number of that entry, or -1 once it is filed.
    int fontNumber_ = -1;
    int fontCodePage_ = 0;

    // The colour table in the order of \cf indexes.
    std::vector<std::uint32_t> colors_;
    std::uint32_t red_ = 0, green_ = 0, blue_ = 0;
    bool colorHas_ = false;

    Document doc_;
    // The paragraph being built; EndParagraph moves it into doc_.
    Paragraph current_;
};

} // namespace

Document ReadRtf(std::string_view data) {
    // A fresh Reader for each call; the RtfError from Read reaches the caller.
    return Reader(data).Read();
}

} // namespace quenda::rtf
