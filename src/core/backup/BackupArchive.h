#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace qw {

class Progress;
class Tdm;

// Backup archives: everything a farm needs to carry its records to another computer or back in
// time. The current layout (".QWX", also written under other extensions) is a flat zip with
// exactly three entries: "Master.db" (the farm database), "Groups.zip" (the files of the Groups
// folder) and "Reports.zip" (the files of the Reports folder). The older layout (".QWB") holds
// the database ("Master.mdb") and the group files ("*.Ini", "*.txt") side by side.
//
// Writing and restoring both begin with the internal backup, so the database as it stood before
// survives as the day's dated copy. A restore changes nothing until the archive's database,
// groups and reports have been unpacked into a staging folder and checked (every archive reads
// whole, the database opens, passes its integrity check and is a farm database; an Access
// database is converted first); then they are swapped in, all or none.

// What the main window and pages do after a restore or a backup; empty hooks do nothing.
struct BackupArchiveHooks {
    // After the connection was reopened by a restore: the herd selector, groups and the Herd &
    // Groups page's group list are refilled and reselected.
    static std::function<void()> AfterRestore;
    // Closes the Herd & Groups page's group editor before a backup or restore.
    static std::function<void()> BeforeArchiveWork;
};

// Writes the backup archive fName and resets UsesSinceBackup to "0" once the archive has been
// read back whole. Reopens the connection, herd list, cow dataset and group list at the end.
// Raises InOutError or DatabaseError when the archive cannot be written (no use is then reset).
void Backup(Tdm &data, Progress &progress, const QString &fName);

// Restores a current-layout archive; true when the farm was replaced. A database another
// process holds, or a damaged or foreign archive, is refused with a message and the farm is left
// as it was. keptAs, when given, receives the file that keeps the farm as it was before a
// restore: the day's dated copy, or Data/Master_Damaged.bak for a database that could not be
// copied.
bool RestoreQWX(Tdm &data, Progress &progress, const QString &fName, QString *keptAs = nullptr);
// Restores an older-layout archive: the database, and the group files (with any "*.Ini" file
// in it the Groups folder is replaced by the archive's; without one its "*.txt" files are
// added to the folder).
bool RestoreQWB(Tdm &data, Progress &progress, const QString &fName, QString *keptAs = nullptr);

// The word a backup ends with: where the archive went.
QString BackupWrittenMessage(const QString &fName);

// When the backup in an archive was made: the time stored with its database entry, else the
// archive file's own time; invalid for a file that cannot be read as an archive.
QDateTime BackupDate(const QString &fName);

// The warning of a restore refused because another program holds the database.
QString RestoreRefusedMessage();

} // namespace qw
