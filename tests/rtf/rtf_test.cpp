// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RTF writer and reader of the report windows. The fixtures are small RTF
// documents written by hand in the forms word processors produce (code-page
// bytes, \uN with fallback characters, ignorable destinations, fields,
// legacy bullets); each test says what it exercises.
#include "rtf/rtf.h"

#include "data/text_encoding.h"

#include <gtest/gtest.h>

namespace quenda::rtf {
namespace {

Document OneParagraph(std::vector<Run> runs) {
    Document d;
    Paragraph p;
    p.runs = std::move(runs);
    d.paragraphs.push_back(p);
    return d;
}

TEST(Rtf, RoundTripKeepsStylesAndText) {
    CharStyle bold;
    bold.bold = true;
    bold.font = "Courier New";
    bold.sizePt = 10;
    CharStyle fancy;
    fancy.italic = true;
    fancy.underline = true;
    fancy.font = "Times New Roman";
    fancy.sizePt = 14;
    fancy.hasColor = true;
    fancy.color = 0xCC2200;
    CharStyle plain;
    plain.font = "Courier New";
    plain.sizePt = 10;
    const Document in =
        OneParagraph({{"Média ", bold}, {"ação {x}\\y\tz", fancy}, {" 😀 fim", plain}});
    const Document out = ReadRtf(WriteRtf(in));
    EXPECT_EQ(out.paragraphs.size(), std::size_t(1));
    const auto& runs = out.paragraphs[0].runs;
    EXPECT_EQ(runs.size(), std::size_t(3));
    EXPECT_EQ(runs[0].text, std::string("Média "));
    EXPECT_TRUE(runs[0].style.bold);
    EXPECT_TRUE(!runs[0].style.italic);
    EXPECT_EQ(runs[0].style.font, std::string("Courier New"));
    EXPECT_EQ(runs[0].style.sizePt, 10.0);
    EXPECT_EQ(runs[1].text, std::string("ação {x}\\y\tz"));
    EXPECT_TRUE(runs[1].style.italic && runs[1].style.underline && !runs[1].style.bold);
    EXPECT_EQ(runs[1].style.font, std::string("Times New Roman"));
    EXPECT_EQ(runs[1].style.sizePt, 14.0);
    EXPECT_TRUE(runs[1].style.hasColor);
    EXPECT_EQ(runs[1].style.color, 0xCC2200u);
    // A character outside the basic plane goes out as a surrogate pair.
    EXPECT_EQ(runs[2].text, std::string(" 😀 fim"));
}

TEST(Rtf, RoundTripKeepsParagraphs) {
    Document in;
    Paragraph a;
    a.runs = {{"Título", {}}};
    a.align = Align::Center;
    Paragraph b; // an empty line between
    Paragraph c;
    c.runs = {{"item", {}}};
    c.bullet = true;
    Paragraph d;
    d.runs = {{"recuado", {}}};
    d.leftIndentPt = 36;
    d.firstIndentPt = -18;
    d.rightIndentPt = 9;
    d.align = Align::Right;
    in.paragraphs = {a, b, c, d, Paragraph{}};
    const Document out = ReadRtf(WriteRtf(in));
    EXPECT_EQ(out.paragraphs.size(), std::size_t(5));
    EXPECT_EQ(out.paragraphs[0].align, Align::Center);
    EXPECT_EQ(out.paragraphs[0].Text(), std::string("Título"));
    EXPECT_TRUE(out.paragraphs[1].runs.empty());
    EXPECT_TRUE(out.paragraphs[2].bullet);
    EXPECT_EQ(out.paragraphs[2].Text(), std::string("item"));
    EXPECT_TRUE(!out.paragraphs[3].bullet);
    EXPECT_EQ(out.paragraphs[3].align, Align::Right);
    EXPECT_EQ(out.paragraphs[3].leftIndentPt, 36.0);
    EXPECT_EQ(out.paragraphs[3].firstIndentPt, -18.0);
    EXPECT_EQ(out.paragraphs[3].rightIndentPt, 9.0);
    EXPECT_TRUE(out.paragraphs[4].runs.empty());
}

TEST(Rtf, WriterIsSevenBitAndEscapes) {
    const std::string rtf = WriteRtf(OneParagraph({{"é€", {}}}));
    for (unsigned char c : rtf)
        EXPECT_TRUE(c < 0x80);
    EXPECT_TRUE(rtf.rfind("{\\rtf1", 0) == 0);
    // é is U+00E9 = 233; € is U+20AC = 8364.
    EXPECT_TRUE(rtf.find("\\u233?") != std::string::npos);
    EXPECT_TRUE(rtf.find("\\u8364?") != std::string::npos);
}

TEST(Rtf, ReadsCodePageBytes) {
    // Windows-1252: 0xE7 is ç, 0xE3 is ã, 0x80 is €.
    const Document d = ReadRtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                               "\\f0\\fs20 A\\'e7\\'e3o custa \\'80 5\\par}");
    EXPECT_EQ(d.PlainText(), std::string("Ação custa € 5"));
    EXPECT_EQ(d.paragraphs[0].runs[0].style.font, std::string("Arial"));
    EXPECT_EQ(d.paragraphs[0].runs[0].style.sizePt, 10.0);
}

TEST(Rtf, ReadsUnicodeWithFallbackSkipping) {
    // \uc1: one fallback character after each \u (here "?" and \'e9);
    // \uc2 inside the group: two (the "xx").
    const Document d =
        ReadRtf("{\\rtf1\\ansi\\uc1 a\\u233?b\\u233\\'e9c{\\uc2\\u8364xxd}e\\u-3913?\\par}");
    // \u-3913 is 65536 - 3913 = 61623 = U+F0B7 (a private-use symbol).
    EXPECT_EQ(d.PlainText(), std::string("aébéc€de") + "\xEF\x82\xB7");
}

TEST(Rtf, NonAsciiFontNamesSurviveWritingAndReading) {
    // The writer puts a font name's non-ASCII characters as \uN? in the font
    // table; they were dropped there on reading and the fallback "?" kept, so
    // "Fonte Ação" came back as "Fonte A??o". A character outside the basic
    // plane goes as a surrogate pair.
    CharStyle style;
    style.font = "Fonte Ação 明朝 😀";
    const Document out = ReadRtf(WriteRtf(OneParagraph({{"texto", style}})));
    EXPECT_EQ(out.paragraphs[0].runs[0].style.font, style.font);
    // The ordinary form of word processors: \uN with a code-page fallback.
    const Document d = ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Ar\\u237\\'edal;}}"
                               "\\f0 x\\par}");
    EXPECT_EQ(d.paragraphs[0].runs[0].style.font, std::string("Aríal"));
}

TEST(Rtf, FontNamesHoldNoControlCharacters) {
    // Stray bytes between the entries of a damaged font table replaced the
    // name of the entry before them, and control characters inside a name
    // (which the writer cannot write) changed it at every save. Neither is
    // part of a name.
    const Document d = ReadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}\x01\x10\t{\\f1 Ari\x01"
                               "al;}}\\f1 x\\par}");
    EXPECT_EQ(d.defaultFont, std::string("Times"));
    EXPECT_EQ(d.paragraphs[0].runs[0].style.font, std::string("Arial"));
}

TEST(Rtf, HexByteNeedsTwoHexDigits) {
    // strtol alone took "\'-1" as the byte 0xFF and "\' f" as 0x0F; neither
    // is a byte, so both are dropped.
    const Document d = ReadRtf("{\\rtf1\\ansi a\\'-1b\\' fc\\'e9\\par}");
    EXPECT_EQ(d.PlainText(), std::string("abcé"));
}

TEST(Rtf, UnpairedSurrogateBecomesReplacementCharacter) {
    // \u-9216 is 65536 - 9216 = 0xDC00, a low surrogate with no high one
    // before it: no character of its own, so U+FFFD rather than bytes that
    // are not UTF-8.
    const Document d = ReadRtf("{\\rtf1\\ansi a\\u-9216?b\\par}");
    EXPECT_EQ(d.PlainText(), std::string("a\xEF\xBF\xBD"
                                         "b"));
    EXPECT_TRUE(IsValidUtf8(d.PlainText()));
}

TEST(Rtf, SkipsUnknownAndIgnorableDestinations) {
    const Document d =
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New "
                "Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
                "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Segredo}{\\author Fulano}}"
                "{\\*\\generator Editor 1.0;}{\\*\\unknowndest texto oculto}"
                "\\viewkind4\\pard\\sa200\\sl276\\slmult1\\lang1046\\f0\\fs24 Vis\\'edvel "
                "{\\b negrito\\b0} e {\\cf1 vermelho}\\par"
                "{\\header cabecalho}fim\\par}");
    EXPECT_EQ(d.paragraphs.size(), std::size_t(2));
    EXPECT_EQ(d.paragraphs[0].Text(), std::string("Visível negrito e vermelho"));
    EXPECT_EQ(d.paragraphs[1].Text(), std::string("fim"));
    bool sawBold = false, sawRed = false;
    for (const auto& r : d.paragraphs[0].runs) {
        if (r.text == "negrito") sawBold = r.style.bold;
        if (r.text == "vermelho") sawRed = r.style.hasColor && r.style.color == 0xFF0000u;
    }
    EXPECT_TRUE(sawBold);
    EXPECT_TRUE(sawRed);
}

TEST(Rtf, ReadsFieldResultsAndBullets) {
    // A hyperlink field shows its result, not its instruction; a legacy
    // bullet paragraph ({\pntext} and {\*\pn}) is a bulleted one.
    const Document d =
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                "\\pard{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt sitio}}\\par"
                "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                "\\fi-360\\li720 item\\par"
                "\\pard\\qc centro\\par}");
    EXPECT_EQ(d.paragraphs.size(), std::size_t(3));
    EXPECT_EQ(d.paragraphs[0].Text(), std::string("sitio"));
    EXPECT_TRUE(!d.paragraphs[0].bullet);
    EXPECT_EQ(d.paragraphs[1].Text(), std::string("item"));
    EXPECT_TRUE(d.paragraphs[1].bullet);
    EXPECT_EQ(d.paragraphs[2].align, Align::Center);
    EXPECT_TRUE(!d.paragraphs[2].bullet);
}

TEST(Rtf, FontCharsetSelectsCodePage) {
    // \fcharset204 is Cyrillic (code page 1251): 0xCF 0xF0 0xE8 is "При".
    const Document d =
        ReadRtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                "\\f1 \\'cf\\'f0\\'e8\\f0  \\'e9\\par}");
    EXPECT_EQ(d.PlainText(), std::string("При é"));
}

TEST(Rtf, BinaryDataIsSkipped) {
    std::string rtf = "{\\rtf1\\ansi a{\\*\\blipuid 0}{\\pict\\bin4 ";
    rtf += std::string("\x00}{\\", 4);
    rtf += "}b\\par}";
    const Document d = ReadRtf(rtf);
    EXPECT_EQ(d.PlainText(), std::string("ab"));
}

TEST(Rtf, NotRtfIsRefused) {
    EXPECT_TRUE(!LooksLikeRtf("Relatório\r\n"));
    EXPECT_TRUE(LooksLikeRtf("  \r\n{\\rtf1 x}"));
    EXPECT_THROW(ReadRtf("texto simples"), RtfError);
    // Unbalanced or truncated documents still give their text.
    EXPECT_EQ(ReadRtf("{\\rtf1 abc").PlainText(), std::string("abc"));
}

TEST(Rtf, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("ação"));
    EXPECT_TRUE(!IsValidUtf8(std::string("a\xE7\xE3o"))); // Latin-1 bytes
    EXPECT_TRUE(!IsValidUtf8(std::string("\xC0\xAF")));   // overlong "/"
    EXPECT_TRUE(!IsValidUtf8(std::string("\xE2\x82")));   // truncated
    EXPECT_EQ(DecodeCodePage(std::string("a\xE7\xE3o"), 1252), std::string("ação"));
}

} // namespace
} // namespace quenda::rtf
