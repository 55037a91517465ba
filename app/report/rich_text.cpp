// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/rich_text.h"

#include "data/text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace quenda {

namespace {

// Points per pixel at the 96 dots per inch that document units assume.
constexpr double kPointsPerPixel = 0.75;

// Returns 0 when the font has neither a point nor a pixel size; 13 pixels give 9.75 points.
double FontPoints(const QFont& f) {
    if (f.pointSizeF() > 0) return f.pointSizeF();
    if (f.pixelSize() > 0) return f.pixelSize() * kPointsPerPixel;
    return 0;
}

// Centre is tested first, then right (AlignTrailing counts as right), then justify; left, leading
// or no flag give Left.
rtf::Align ToAlign(Qt::Alignment a) {
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return rtf::Align::Center;
    if (a & (Qt::AlignRight | Qt::AlignTrailing)) return rtf::Align::Right;
    if (a & Qt::AlignJustify) return rtf::Align::Justify;
    return rtf::Align::Left;
}

// Left and right come back with AlignAbsolute so they keep their side in right-to-left layouts, as
// the report window's own alignments do.
Qt::Alignment FromAlign(rtf::Align a) {
    switch (a) {
    case rtf::Align::Center:
        return Qt::AlignHCenter;
    case rtf::Align::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case rtf::Align::Justify:
        return Qt::AlignJustify;
    case rtf::Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

// Only disc, circle and square lists count as bullets; numbered lists are exported as plain
// paragraphs.
bool IsBulletList(const QTextList* list) {
    if (!list) return false;
    const auto style = list->format().style();
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

} // namespace

rtf::Document ToRtfDocument(const QTextDocument& doc) {
    rtf::Document out;
    const QFont base = doc.defaultFont();
    out.defaultFont = base.family().toStdString();
    // A default font with no usable size is written as 10 points.
    out.defaultSizePt = FontPoints(base) > 0 ? FontPoints(base) : 10;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        rtf::Paragraph p;
        const QTextBlockFormat bf = block.blockFormat();
        p.align = ToAlign(bf.alignment());
        p.bullet = IsBulletList(block.textList());
        // Bullet paragraphs leave out their left and first-line indents; block margins are in
        // pixels, so 40 pixels are written as 30 points.
        if (!p.bullet) {
            p.leftIndentPt = bf.leftMargin() * kPointsPerPixel;
            p.firstIndentPt = bf.textIndent() * kPointsPerPixel;
        }
        p.rightIndentPt = bf.rightMargin() * kPointsPerPixel;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            QString text = frag.text();
            // Object replacement characters, which stand for embedded objects such as images, are
            // removed, and a fragment left empty adds no run.
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty()) continue;
            const QTextCharFormat cf = frag.charFormat();
            // Attributes the fragment does not set are filled from the document's default font.
            const QFont f = cf.font().resolve(base);
            rtf::Run run;
            run.text = text.toStdString();
            run.style.font = f.family().toStdString();
            run.style.sizePt = FontPoints(f);
            run.style.bold = f.bold();
            run.style.italic = f.italic();
            run.style.underline = f.underline();
            if (cf.hasProperty(QTextFormat::ForegroundBrush) &&
                cf.foreground().style() != Qt::NoBrush) {
                run.style.hasColor = true;
                // The alpha byte is masked off: 0xFF336699 is stored as 0x336699.
                run.style.color = cf.foreground().color().rgb() & 0xFFFFFFu;
            }
            // A fragment with the same style as the previous run is appended to it, so runs split
            // only where the style changes.
            if (!p.runs.empty() && p.runs.back().style == run.style)
                p.runs.back().text += run.text;
            else
                p.runs.push_back(std::move(run));
        }
        out.paragraphs.push_back(std::move(p));
    }
    return out;
}

void FillDocument(QTextDocument& doc, const rtf::Document& in) {
    // Starts from an empty document; the first paragraph then reuses the single empty block it
    // holds, since inserting a block there would leave an empty first line.
    doc.clear();
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    bool first = true;
    for (const auto& p : in.paragraphs) {
        QTextBlockFormat bf;
        bf.setAlignment(FromAlign(p.align));
        if (!p.bullet) {
            bf.setLeftMargin(p.leftIndentPt / kPointsPerPixel);
            bf.setTextIndent(p.firstIndentPt / kPointsPerPixel);
        }
        bf.setRightMargin(p.rightIndentPt / kPointsPerPixel);
        if (first)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf, QTextCharFormat());
        first = false;
        // Consecutive bullet paragraphs join one disc list; any plain paragraph ends it, so a
        // later bullet starts a new list.
        if (p.bullet) {
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(QTextListFormat::ListDisc);
        } else {
            list = nullptr;
        }
        for (const auto& r : p.runs) {
            QTextCharFormat cf;
            // Empty font names and non-positive sizes are left unset, so those runs inherit the
            // document default.
            if (!r.style.font.empty())
                cf.setFontFamilies(QStringList{QString::fromStdString(r.style.font)});
            if (r.style.sizePt > 0) cf.setFontPointSize(r.style.sizePt);
            cf.setFontWeight(r.style.bold ? QFont::Bold : QFont::Normal);
            cf.setFontItalic(r.style.italic);
            cf.setFontUnderline(r.style.underline);
            if (r.style.hasColor) cf.setForeground(QColor::fromRgb(r.style.color));
            QString text = QString::fromStdString(r.text);
            // A line feed inside a run becomes a line separator, breaking the line within the
            // paragraph; insertText would otherwise start a new block.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, cf);
        }
    }
    cursor.endEditBlock();
    // A loaded document starts with no undo history.
    doc.clearUndoRedoStacks();
}

QString TextWithCrLf(const QTextDocument& doc) {
    QString text = doc.toPlainText();
    // toPlainText separates paragraphs with a line feed; each one becomes CRLF, so "a\nb" gives
    // "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Case-insensitive: "r.TXT" is plain text; any other suffix, or none, is saved as RTF.
bool IsPlainTextName(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0;
}

bool LoadDocumentFile(QTextDocument& doc, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    // ReadRtf runs before FillDocument is entered, so a parse error thrown there leaves the
    // document as it was.
    if (rtf::LooksLikeRtf(bytes)) {
        try {
            FillDocument(doc, rtf::ReadRtf(bytes));
        } catch (const std::exception& e) {
            if (error) *error = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }
    std::string_view body = bytes;
    // A UTF-8 byte order mark is dropped; bytes that are not valid UTF-8 are read as code page
    // 1252.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    QString text = IsValidUtf8(body)
                       ? QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()))
                       : QString::fromStdString(rtf::DecodeCodePage(body, 1252));
    // CRLF is folded before lone CR, so "a\r\nb\rc" becomes "a\nb\nc"; the other order would turn
    // each CRLF into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // setPlainText replaces any formatting with the document defaults.
    doc.setPlainText(text);
    return true;
}

bool SaveDocumentFile(const QTextDocument& doc, const QString& path, QString* error) {
    QByteArray data;
    if (IsPlainTextName(path))
        data = TextWithCrLf(doc).toUtf8();
    else
        data = QByteArray::fromStdString(rtf::WriteRtf(ToRtfDocument(doc)));
    // Written beside the target and renamed over it, so a failed save never
    // leaves a half-written report.
    QSaveFile file(path);
    // A short write counts as failure just as an open or commit error does; the message is the
    // file's errorString.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace quenda
