#pragma once

#include <QString>

namespace qw {

// The plain rich text the program ships (ChangeLog.rtf) as HTML for a text viewer. Read are:
// paragraphs (\par, \line), bold and italics (\b, \i and their 0 forms), tabs, bullets
// (\bullet, and list numbers in \pntext), the escapes \'hh (Windows-1252), \uN, \{ \} \\.
// Font and colour tables, style sheets, document information and other "\*" groups are skipped;
// any other control word is ignored.
QString RtfToHtml(const QString &rtf);

} // namespace qw
