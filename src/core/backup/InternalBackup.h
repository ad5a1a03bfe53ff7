#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Tdm;

// The internal backup: every close (and every backup archive, restore and herd-test import)
// keeps the farm database as it stood in a dated copy Data/YYYY-MM-DD.db and compacts the live
// file. The farm is never without a live database: the dated copy is made first, the compacted
// file is built under a temporary name, checked, and only then renamed over the live one. A
// second backup on the same day replaces that day's copy; the five newest dated copies from
// before the day's one are kept.

// Work done by windows built elsewhere; an empty hook does nothing.
struct InternalBackupHooks {
    // The transfer window hangs up a dial-up connection the program opened (it asks first).
    static std::function<void()> CloseConnection;
    // The please-wait window, shown without being modal while the copy is made.
    static std::function<void()> ShowPleaseWait;
    static std::function<void()> HidePleaseWait;
};

// "YYYY-MM-DD.db" of a day.
QString datedCopyName(const QDate &day);
// True for a name of the form YYYY-MM-DD.db (letter case ignored): only such files are dated
// copies, so a file of the farmer's own in the Data folder is never pruned.
bool isDatedCopyName(const QString &fileName);

// Dated copy and compaction of the data module's database: closes every dataset and the
// connection (which stays closed: each caller reopens what it shows, or the program ends),
// prunes the old copies once the day's copy exists, and returns true when the compaction was
// made. False when another process holds the database (then the dated copy is a plain copy and
// the live file is untouched) or the compaction failed (its message was shown).
bool InternalBackup(Tdm &data, bool showPleaseWait);

// Keeps the five newest dated copies of the data folder's Data folder (the program's data folder
// when none is given) and clears temporary files a broken-off backup left there.
void RemoveOldBackups(const QString &dataFolder = {});
// The dated copies RemoveOldBackups would delete, oldest first.
QStringList OldBackups(const QString &dataFolder = {});

// Copies SourceFile (a database) to DestFile and compacts SourceFile in place; true when the
// compaction was made. When another process holds SourceFile only the copy is made. A failing
// compaction is shown as a message and leaves SourceFile as it was.
bool PackDB(const QString &sourceFile, const QString &destFile);

} // namespace qw
