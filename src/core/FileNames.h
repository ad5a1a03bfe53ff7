#pragma once

#include <QString>

namespace qw {

// Whether a name the farmer typed (a group, a report, a list) can become a file name in its
// folder without reaching outside it: not empty, none of \ / : * ? " < > |, no control character,
// and not beginning with ".".
bool NameStaysInFolder(const QString &name);

// The message for a name NameStaysInFolder refuses; kind is "Group", "Report" ...
QString UnsafeNameMessage(const QString &kind);

} // namespace qw
