// SPDX-License-Identifier: GPL-3.0-or-later
//
// Report documents on disk: rich text (RTF) and plain text.
//
// The editors of the report windows are QTextEdit widgets; these functions
// carry their QTextDocument to and from the RTF model of rtf/rtf.h and
// read and write report files. Plain text is written with CRLF line ends, the
// line end of every report; files are replaced atomically.
#pragma once

#include "rtf/rtf.h"

#include <QString>

class QTextDocument;

namespace quenda {

rtf::Document ToRtfDocument(const QTextDocument& doc);
// Replaces the content of doc with the paragraphs of rtfDoc.
void FillDocument(QTextDocument& doc, const rtf::Document& rtfDoc);

// The document's text with CRLF between paragraphs, as a report's text is.
QString TextWithCrLf(const QTextDocument& doc);

// Loads a file into doc: RTF when it starts with "{\rtf", plain text
// otherwise (UTF-8, or Windows-1252 when it is not valid UTF-8). Returns
// false and sets *error on failure (doc unchanged).
bool LoadDocumentFile(QTextDocument& doc, const QString& path, QString* error);
// Writes RTF, or plain text with CRLF when the name ends in ".txt".
bool SaveDocumentFile(const QTextDocument& doc, const QString& path, QString* error);
bool IsPlainTextName(const QString& path);

} // namespace quenda
