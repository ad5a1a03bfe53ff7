#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qw {
class Progress;
class Tdm;
} // namespace qw

// What the farm sends its herd-recording centre and its breed society: the changes since the
// last send, gathered in work tables named after their record type ("102", "103", "106", "108",
// "112") or "EReg" for registrations, reviewed in the upload list and written as DIF files into
// the Upload folder beside the program.
//
// A table is built whole or not at all: every statement is checked, and when one fails the
// tables are left as they were before and DatabaseError is raised, so a failed build never moves
// the last send time past rows that were not gathered.
namespace qw::exports {

// Drops the upload tables quietly (a missing table is no failure).
void DropUploadTables(Tdm &dm);

// Builds tables 102, 103, 106 and 112 (and 108 with allFiles) of the herd from its rows altered
// after the herd's LastDPC (all rows when it has none). Returns the time of the build: the time
// the herd's LastDPC takes once the files are sent (MarkUploadSent), so that a change made
// between building and sending is sent next time.
QDateTime CreateUpload(Tdm &dm, const QString &herdCode, bool allFiles,
                       Progress *progress = nullptr);

// One table each, filled with the herd's rows altered after lastUL; the table exists (built
// from its definition). They run through the data module's checked statements; call them inside
// an atomic action.
void Upload102(Tdm &dm, const QString &herdCode, const QDateTime &lastUL,
               Progress *progress = nullptr);
void Upload103(Tdm &dm, const QString &herdCode, const QDateTime &lastUL, bool internalId,
               Progress *progress = nullptr);
void Upload106(Tdm &dm, const QString &herdCode, const QDateTime &lastUL,
               Progress *progress = nullptr);
void Upload108(Tdm &dm, const QString &herdCode, const QDateTime &lastUL,
               Progress *progress = nullptr);
void Upload112(Tdm &dm, const QString &herdCode, const QDateTime &lastUL,
               Progress *progress = nullptr);

// The Upload folder beside the program.
QString uploadFolder();

// Writes Upload/<herd>.<type> from each upload table with rows (102, 103, 106, 112; 108 only
// when Config.Ini Settings UploadAllFiles is exactly "Yes"). The files are written in a folder
// of their own first; only when all are written do they replace the herd's earlier files. Returns
// the files written (empty when no table had rows; the earlier files then stay). Raises
// InvalidInput for a herd code that cannot be a file name, and what the DIF writer raises.
QStringList UploadFiles(Tdm &dm, const QString &herdCode, Progress *progress = nullptr);

// Sets the herd's LastDPC to the time its upload tables were built.
void MarkUploadSent(Tdm &dm, const QString &herdCode, const QDateTime &builtAt);

// Fills table EReg (built before from definition "EDIF007") with the registrations of herd
// herdCode and breed since lastUL for the society member memberId and the stud prefix stud:
// heifer calves and farm-bull calves, each twin on its own row, not yet in a herdbook. Values
// reach SQL bound. Raises DatabaseError when a statement fails.
void UploadFReg(Tdm &dm, const QString &memberId, const QString &stud, const QString &herdCode,
                const QString &breed, const QDateTime &lastUL, Progress *progress = nullptr);

} // namespace qw::exports
