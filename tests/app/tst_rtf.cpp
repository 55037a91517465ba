// SPDX-License-Identifier: GPL-3.0-or-later
//
// The RTF writer and reader of the report windows. The fixtures are small RTF
// documents written by hand in the forms word processors produce (code-page
// bytes, \uN with fallback characters, ignorable destinations, fields,
// legacy bullets); each test says what it exercises.
#include "app/rtf/rtf.h"

#include "data/text_encoding.h"

#include <QTest>

using namespace quenda::rtf;
using quenda::IsValidUtf8;

namespace {

Document OneParagraph(std::vector<Run> runs) {
    Document d;
    Paragraph p;
    p.runs = std::move(runs);
    d.paragraphs.push_back(p);
    return d;
}

} // namespace

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsStylesAndText();
    void roundTripKeepsParagraphs();
    void writerIsSevenBitAndEscapes();
    void readsCodePageBytes();
    void readsUnicodeWithFallbackSkipping();
    void unpairedSurrogateBecomesReplacementCharacter();
    void skipsUnknownAndIgnorableDestinations();
    void readsFieldResultsAndBullets();
    void fontCharsetSelectsCodePage();
    void binaryDataIsSkipped();
    void notRtfIsRefused();
    void utf8Validation();
};

void TestRtf::roundTripKeepsStylesAndText() {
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
    QCOMPARE(out.paragraphs.size(), size_t(1));
    const auto& runs = out.paragraphs[0].runs;
    QCOMPARE(runs.size(), size_t(3));
    QCOMPARE(QString::fromStdString(runs[0].text), QStringLiteral("Média "));
    QVERIFY(runs[0].style.bold);
    QVERIFY(!runs[0].style.italic);
    QCOMPARE(runs[0].style.font, std::string("Courier New"));
    QCOMPARE(runs[0].style.sizePt, 10.0);
    QCOMPARE(QString::fromStdString(runs[1].text), QStringLiteral("ação {x}\\y\tz"));
    QVERIFY(runs[1].style.italic && runs[1].style.underline && !runs[1].style.bold);
    QCOMPARE(runs[1].style.font, std::string("Times New Roman"));
    QCOMPARE(runs[1].style.sizePt, 14.0);
    QVERIFY(runs[1].style.hasColor);
    QCOMPARE(runs[1].style.color, 0xCC2200u);
    // A character outside the basic plane goes out as a surrogate pair.
    QCOMPARE(QString::fromStdString(runs[2].text), QStringLiteral(" 😀 fim"));
}

void TestRtf::roundTripKeepsParagraphs() {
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
    QCOMPARE(out.paragraphs.size(), size_t(5));
    QCOMPARE(out.paragraphs[0].align, Align::Center);
    QCOMPARE(QString::fromStdString(out.paragraphs[0].Text()), QStringLiteral("Título"));
    QVERIFY(out.paragraphs[1].runs.empty());
    QVERIFY(out.paragraphs[2].bullet);
    QCOMPARE(out.paragraphs[2].Text(), std::string("item"));
    QVERIFY(!out.paragraphs[3].bullet);
    QCOMPARE(out.paragraphs[3].align, Align::Right);
    QCOMPARE(out.paragraphs[3].leftIndentPt, 36.0);
    QCOMPARE(out.paragraphs[3].firstIndentPt, -18.0);
    QCOMPARE(out.paragraphs[3].rightIndentPt, 9.0);
    QVERIFY(out.paragraphs[4].runs.empty());
}

void TestRtf::writerIsSevenBitAndEscapes() {
    const std::string rtf = WriteRtf(OneParagraph({{"é€", {}}}));
    for (unsigned char c : rtf)
        QVERIFY(c < 0x80);
    QVERIFY(rtf.rfind("{\\rtf1", 0) == 0);
    // é is U+00E9 = 233; € is U+20AC = 8364.
    QVERIFY(rtf.find("\\u233?") != std::string::npos);
    QVERIFY(rtf.find("\\u8364?") != std::string::npos);
}

void TestRtf::readsCodePageBytes() {
    // Windows-1252: 0xE7 is ç, 0xE3 is ã, 0x80 is €.
    const Document d = ReadRtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                               "\\f0\\fs20 A\\'e7\\'e3o custa \\'80 5\\par}");
    QCOMPARE(QString::fromStdString(d.PlainText()), QStringLiteral("Ação custa € 5"));
    QCOMPARE(d.paragraphs[0].runs[0].style.font, std::string("Arial"));
    QCOMPARE(d.paragraphs[0].runs[0].style.sizePt, 10.0);
}

void TestRtf::readsUnicodeWithFallbackSkipping() {
    // \uc1: one fallback character after each \u (here "?" and \'e9);
    // \uc2 inside the group: two (the "xx").
    const Document d =
        ReadRtf("{\\rtf1\\ansi\\uc1 a\\u233?b\\u233\\'e9c{\\uc2\\u8364xxd}e\\u-3913?\\par}");
    // \u-3913 is 65536 - 3913 = 61623 = U+F0B7 (a private-use symbol).
    QCOMPARE(QString::fromStdString(d.PlainText()), QStringLiteral("aébéc€de") + QChar(0xF0B7));
}

void TestRtf::unpairedSurrogateBecomesReplacementCharacter() {
    // \u-9216 is 65536 - 9216 = 0xDC00, a low surrogate with no high one
    // before it: no character of its own, so U+FFFD rather than bytes that
    // are not UTF-8.
    const Document d = ReadRtf("{\\rtf1\\ansi a\\u-9216?b\\par}");
    QCOMPARE(d.PlainText(), std::string("a\xEF\xBF\xBD"
                                        "b"));
    QVERIFY(IsValidUtf8(d.PlainText()));
}

void TestRtf::skipsUnknownAndIgnorableDestinations() {
    const Document d =
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New "
                "Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
                "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Segredo}{\\author Fulano}}"
                "{\\*\\generator Editor 1.0;}{\\*\\unknowndest texto oculto}"
                "\\viewkind4\\pard\\sa200\\sl276\\slmult1\\lang1046\\f0\\fs24 Vis\\'edvel "
                "{\\b negrito\\b0} e {\\cf1 vermelho}\\par"
                "{\\header cabecalho}fim\\par}");
    QCOMPARE(d.paragraphs.size(), size_t(2));
    QCOMPARE(QString::fromStdString(d.paragraphs[0].Text()),
             QStringLiteral("Visível negrito e vermelho"));
    QCOMPARE(d.paragraphs[1].Text(), std::string("fim"));
    bool sawBold = false, sawRed = false;
    for (const auto& r : d.paragraphs[0].runs) {
        if (r.text == "negrito") sawBold = r.style.bold;
        if (r.text == "vermelho") sawRed = r.style.hasColor && r.style.color == 0xFF0000u;
    }
    QVERIFY(sawBold);
    QVERIFY(sawRed);
}

void TestRtf::readsFieldResultsAndBullets() {
    // A hyperlink field shows its result, not its instruction; a legacy
    // bullet paragraph ({\pntext} and {\*\pn}) is a bulleted one.
    const Document d =
        ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                "\\pard{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt sitio}}\\par"
                "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                "\\fi-360\\li720 item\\par"
                "\\pard\\qc centro\\par}");
    QCOMPARE(d.paragraphs.size(), size_t(3));
    QCOMPARE(d.paragraphs[0].Text(), std::string("sitio"));
    QVERIFY(!d.paragraphs[0].bullet);
    QCOMPARE(d.paragraphs[1].Text(), std::string("item"));
    QVERIFY(d.paragraphs[1].bullet);
    QCOMPARE(d.paragraphs[2].align, Align::Center);
    QVERIFY(!d.paragraphs[2].bullet);
}

void TestRtf::fontCharsetSelectsCodePage() {
    // \fcharset204 is Cyrillic (code page 1251): 0xCF 0xF0 0xE8 is "При".
    const Document d =
        ReadRtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                "\\f1 \\'cf\\'f0\\'e8\\f0  \\'e9\\par}");
    QCOMPARE(QString::fromStdString(d.PlainText()), QStringLiteral("При é"));
}

void TestRtf::binaryDataIsSkipped() {
    std::string rtf = "{\\rtf1\\ansi a{\\*\\blipuid 0}{\\pict\\bin4 ";
    rtf += std::string("\x00}{\\", 4);
    rtf += "}b\\par}";
    const Document d = ReadRtf(rtf);
    QCOMPARE(d.PlainText(), std::string("ab"));
}

void TestRtf::notRtfIsRefused() {
    QVERIFY(!LooksLikeRtf("Relatório\r\n"));
    QVERIFY(LooksLikeRtf("  \r\n{\\rtf1 x}"));
    QVERIFY_THROWS_EXCEPTION(RtfError, ReadRtf("texto simples"));
    // Unbalanced or truncated documents still give their text.
    QCOMPARE(ReadRtf("{\\rtf1 abc").PlainText(), std::string("abc"));
}

void TestRtf::utf8Validation() {
    QVERIFY(IsValidUtf8("ação"));
    QVERIFY(!IsValidUtf8(std::string("a\xE7\xE3o"))); // Latin-1 bytes
    QVERIFY(!IsValidUtf8(std::string("\xC0\xAF")));   // overlong "/"
    QVERIFY(!IsValidUtf8(std::string("\xE2\x82")));   // truncated
    QCOMPARE(DecodeCodePage(std::string("a\xE7\xE3o"), 1252), std::string("ação"));
}

QTEST_GUILESS_MAIN(TestRtf)
#include "tst_rtf.moc"
