// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small tool-bar icons painted at run time, so the tool bars look the same
// whatever icon theme the desktop has (or none, under a bare X server).
#pragma once

#include <QIcon>
#include <QString>

namespace quenda::icons {

// A letter in a given style: Letter("N", true, false, false) for bold.
QIcon Letter(const QString& text, bool bold, bool italic, bool underline);
QIcon Align(Qt::Alignment alignment);
QIcon Bullets();
// The theme icon `name` when the desktop has one, the style's icon otherwise.
QIcon Themed(const char* name, int standardPixmap);
QIcon NewDocument();
QIcon OpenDocument();
QIcon SaveDocument();
QIcon Print();
QIcon Pdf();
QIcon Undo();
QIcon Cut();
QIcon Copy();
QIcon Paste();

} // namespace quenda::icons
