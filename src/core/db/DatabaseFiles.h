#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The farm database as files on disk: copies, compaction, checks and swaps that never leave the
// farm without a sound database. A database file in write-ahead-log mode may have a "-wal" and a
// "-shm" file beside it; they belong to that file alone, so every move, copy and probe here takes
// them into account and a stale log is never applied to another file. Every file made here is
// built under a temporary name beside its final one (a name beginning "Backup-" in the Data
// folder, which a later internal backup clears) and renamed into place only when complete and
// on disk.
namespace qw::db {

class Database;

// The "-wal" and "-shm" files of a database file.
QStringList companionFiles(const QString &databaseFile);
bool hasCompanionFiles(const QString &databaseFile);

// A consistent copy of the database as it stands (committed work only), through SQLite's backup
// API, written whole to dest (replaced) as a file without companions. Raises DatabaseError or
// InOutError; dest is then left as it was.
void snapshotDatabase(const QString &source, const QString &dest);
void snapshotDatabase(Database &source, const QString &dest);

// What a read-only look at a database file found.
struct ProbeResult {
    bool sound = false;
    QString problem; // what is wrong, naming the file, when not sound
};
// Opens the file read-only and checks it: an SQLite database that passes integrity_check and has
// the Options table. Creates and changes no file, not even a "-wal" or "-shm" (a file with a log
// beside it is checked on a private copy). quick uses SQLite's quicker check of the structure.
// workers > 1 shares the full check out over that many threads: each table with its indexes,
// and beside them the structure of the whole file (every page accounted for, the free list);
// with quick, each table's and index's structure alone (for a file just built whole).
ProbeResult probeDatabase(const QString &path, bool quick = false, int workers = 1);

// The number of rows of each table, read-only as probeDatabase reads; nullopt when the file is
// no database or a table cannot be counted (a damaged file, a table it lacks).
std::optional<QList<qint64>> countRows(const QString &path, const QStringList &tables);

// Every other name that databaseFile has in its folder becomes a file of its own (a copy of it).
// A backup cut off between making the day's copy (a second name for the closed file) and putting
// the compacted file in place leaves both names on one file, and the next day's work would show
// in "today's" copy; the opening of the database mends that first.
void separateOtherNames(const QString &databaseFile);

// Compacts source into dest (replaced) with VACUUM INTO and checks the result before it is put
// in place; source is not changed. Raises DatabaseError (with what is wrong) or InOutError;
// dest is then left as it was.
// quick: the compacted file gets SQLite's structural check (quick_check) instead of the full
// integrity check; VACUUM INTO builds every index afresh from its table, so what the full check
// adds (indexes against tables) holds by construction.
void compactDatabase(const QString &source, const QString &dest, bool quick = false);
// The two halves of compactDatabase: the checked compacted file built beside dest (its path
// returned), and putting such a file in place of dest.
QString prepareCompaction(const QString &source, const QString &dest, bool quick = false);

// A copy of a closed database file without a log at dest (replaced): a second name for the same
// file where the file system allows it (instant; the original must not be written while both
// names stand, which holds because it is replaced, not changed, by a compaction), otherwise a
// snapshot.
void linkOrCopyDatabase(const QString &source, const QString &dest);
void publishDatabase(const QString &prepared, const QString &dest);

// True when another process has the database open (it holds a lock on the file or on its
// shared-memory file). This process's own connections do not count.
bool heldByAnotherProcess(const QString &databaseFile);

// Moves a database file with its companions to another name, replacing what was there (the
// target's own companions are removed first, so no old log is applied to the moved file).
// Raises InOutError; when the main file cannot be moved nothing has changed.
void moveDatabaseFiles(const QString &from, const QString &to);
// Deletes a database file with its companions.
void removeDatabaseFiles(const QString &databaseFile);

// Copies a file whole under a temporary name and renames it into place (flushed to disk).
void copyFileDurably(const QString &source, const QString &dest);

// A swap of live files or folders for prepared replacements, all or none. Each replacement
// takes its live path's place in one atomic exchange, so the live path never stands empty; the
// old contents sit at the replacement's path until commit() has swapped every pair, and are
// then removed. When a step fails the pairs already swapped are swapped back and InOutError is
// raised.
class StagedSwap {
public:
    StagedSwap() = default;
    StagedSwap(const StagedSwap &) = delete;
    StagedSwap &operator=(const StagedSwap &) = delete;

    // A live path (which need not exist yet) and its prepared replacement.
    void add(const QString &live, const QString &replacement);
    // Swaps every pair, then removes the old contents (keepOld: leaves them at the replacement
    // paths instead). With a journal file, the plan is written there (whole, and on disk) before
    // the first exchange and removed after the last, so that a swap cut off by a crash can be
    // finished by resume().
    void commit(bool keepOld = false, const QString &journal = {});
    // Finishes a swap whose journal is still there: every pair not swapped yet is swapped, then
    // the journal is removed. The old contents stay at the replacement paths. False when there
    // was no journal.
    static bool resume(const QString &journal);

private:
    QList<QPair<QString, QString>> pairs_;
};

// Exchanges two paths (files or folders) in one step; when to does not exist, renames. Raises
// InOutError.
void exchangePaths(const QString &from, const QString &to);
// Flushes a folder's entries (new names, renames) to disk.
void syncFolder(const QString &folder);

} // namespace qw::db
