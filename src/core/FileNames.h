#pragma once

#include <QString>

namespace qw {

// Whether a name the farmer typed (a group, a report, a list) can become a file name in its
// folder without reaching outside it: not empty, none of \ / : * ? " < > |, no control character,
// and not beginning with ".".
bool NameStaysInFolder(const QString &name);

// Whether a name that came from outside (a server's file list, an entry of an archive) may become
// a file beside the program's own: a bare name that stays in its folder and is none of the
// program's own files (Config.Ini or any other settings file "*.ini", an update script or package
// "Update.*", Internet.log, a program, library or shell script).
bool MayBeExchangeFile(const QString &name);

// The message for a name NameStaysInFolder refuses; kind is "Group", "Report" ...
QString UnsafeNameMessage(const QString &kind);

} // namespace qw
