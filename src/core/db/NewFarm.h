#pragma once

#include <QString>
#include <QStringList>

namespace qw::db {

class Database;

// The version of the database structure this program writes and expects (Options.DBVersion).
inline constexpr int FarmDatabaseVersion = 2024;

// Settings a new farm starts with: a Holstein-Friesian gestation, a 60-day dry period and three
// weeks of lead feeding before calving.
inline constexpr int DefaultGestationDays = 282;
inline constexpr int DefaultDaysDry = 60;
inline constexpr int DefaultDaysLead = 21;

// Makes an empty open database a new farm database: every permanent table, the one Options row
// and the reference rows, in one savepoint (whole or not at all).
void createFarmDatabase(Database &db);

// What a data folder holds, as far as its farm database goes.
enum class FarmFolderState {
    Existing,        // Data/Master.db is there; opening it tells whether it is sound
    Created,         // there was none: a new, empty farm database was made
    OnlyDatedCopies, // no Master.db, but dated copies (Data/YYYY-MM-DD.db): nothing was made,
                     // restoring one of them is the farmer's choice
    AccessDatabase,  // no Master.db, but a Master.mdb (or dated .mdb) of the earlier program:
                     // nothing was made, it must be converted first
};

// <data folder>/Data/Master.db, using the letter case of a file or folder that exists already.
QString farmDatabasePath(const QString &dataFolder);
// The dated copies Data/YYYY-MM-DD.db of a data folder, newest first.
QStringList datedCopies(const QString &dataFolder);
// The data folder holds a farm: a farm database that is not empty, dated copies of one, or an
// Access database of the earlier program.
bool holdsAFarm(const QString &dataFolder);

// Lays out the data folder (Data/, Reports/, Groups/ with the templates of
// <program folder>/NewData that it lacks) and, when it holds no farm database and nothing to
// restore or convert, creates a new one. The database is built beside its final name and
// renamed into place, so an interrupted creation never leaves a half-made Master.db. Raises
// InOutError when a folder or file cannot be made, DatabaseError when SQLite refuses.
// What was done that the farmer must hear of (a zero-byte database replaced, a stale log set
// aside) is added to notices.
FarmFolderState ensureFarmDatabase(const QString &dataFolder, const QString &programFolder = {},
                                   QStringList *notices = nullptr);

// Before a new database is made at databaseFile: a log ("-wal", "-shm", "-journal") that a
// killed run left beside a missing or empty file belongs to no database the program will open,
// and would be applied to the new one. Each is renamed aside ("Master.db-wal.stale-<date time>")
// and a notice added saying so. Raises InOutError when one cannot be moved.
void setAsideStaleLogs(const QString &databaseFile, QStringList *notices);

// Creates Data/, Reports/ and Groups/ when absent and copies into Reports/ and Groups/ each
// template of <program folder>/NewData/Reports and NewData/Groups that is not there yet (a
// farmer's own report definitions and group files are never overwritten).
void layOutDataFolder(const QString &dataFolder, const QString &programFolder);

} // namespace qw::db
