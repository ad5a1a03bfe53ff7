#include "core/db/DatabaseFiles.h"

#include "core/Errors.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>

namespace qw::db {
namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A connection of its own to a database file, closed however the work ends.
class RawConnection {
public:
    // forReading: the whole file is mapped and a larger cache kept, for checks and copies that
    // read it through; SQLite's defaults otherwise.
    RawConnection(const QString &nameOrUri, int flags, bool forReading = true)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(nameOrUri).constData(), &db_,
                                       flags | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close_v2(db_);
            db_ = nullptr;
        } else {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, 5000);
            // Checks and copies read the whole file, much of it more than once: mapped, it is
            // read without a system call a page.
            if (forReading)
                sqlite3_exec(db_, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-65536", nullptr,
                             nullptr, nullptr);
        }
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool ok() const { return db_ != nullptr; }
    const QString &error() const { return error_; }
    sqlite3 *handle() const { return db_; }
    void close()
    {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Runs a statement; returns the first column of its first row, or sets error and returns a
    // null string.
    QString scalar(const QString &sql, const QString &bound = {}, bool *failed = nullptr)
    {
        sqlite3_stmt *st = nullptr;
        QString result;
        bool bad = false;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            bad = true;
        } else {
            if (!bound.isNull()) {
                const QByteArray utf8 = bound.toUtf8();
                sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                result =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            else if (rc != SQLITE_DONE)
                bad = true;
        }
        if (bad)
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        if (failed)
            *failed = bad;
        return result;
    }

private:
    sqlite3 *db_ = nullptr;
    QString error_;
};

QString uriOf(const QString &path, const QString &query)
{
    return QStringLiteral("file:")
           + QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"))
           + QLatin1Char('?') + query;
}

// The temporary name a file is built under beside its final name.
QString buildingName(const QString &dest, const QString &what)
{
    return QFileInfo(dest).absolutePath() + QStringLiteral("/Backup-") + what + QLatin1Char('-')
           + QFileInfo(dest).fileName() + QStringLiteral(".tmp");
}

bool syncPath(const QString &path, bool folder)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeOrRaise(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw InOutError(QStringLiteral("Cannot delete %1.").arg(native(path)));
}

} // namespace

// Publishes a finished file under its final name: flushed, the final name's companions removed
// (they belong to the file being replaced), renamed, the folder flushed.
void publishDatabase(const QString &building, const QString &dest)
{
    if (!syncPath(building, false)) {
        QFile::remove(building);
        throw InOutError(QStringLiteral("Cannot write %1.").arg(native(dest)));
    }
    for (const QString &c : companionFiles(dest))
        removeOrRaise(c);
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(dest).constData())
        != 0) {
        const QString why = systemError();
        QFile::remove(building);
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(native(dest), why));
    }
    syncFolder(QFileInfo(dest).absolutePath());
}

namespace {

void snapshotFrom(sqlite3 *source, const QString &sourceName, const QString &dest)
{
    const QString building = buildingName(dest, QStringLiteral("copy"));
    removeDatabaseFiles(building);
    {
        RawConnection out(building, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!out.ok())
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(native(dest), out.error()));
        sqlite3_backup *backup = sqlite3_backup_init(out.handle(), "main", source, "main");
        if (!backup) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(out.handle()));
            out.close();
            removeDatabaseFiles(building);
            throw DatabaseError(
                QStringLiteral("Cannot copy the database %1: %2").arg(native(sourceName), why));
        }
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            const QString why = QString::fromUtf8(sqlite3_errstr(rc));
            out.close();
            removeDatabaseFiles(building);
            throw DatabaseError(
                QStringLiteral("Cannot copy the database %1: %2").arg(native(sourceName), why));
        }
        // The copy stands alone: no log of its own.
        out.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    publishDatabase(building, dest);
}

} // namespace

QStringList companionFiles(const QString &databaseFile)
{
    return {databaseFile + QStringLiteral("-wal"), databaseFile + QStringLiteral("-shm"),
            databaseFile + QStringLiteral("-journal")};
}

bool hasCompanionFiles(const QString &databaseFile)
{
    for (const QString &c : companionFiles(databaseFile))
        if (QFileInfo::exists(c))
            return true;
    return false;
}

void snapshotDatabase(const QString &source, const QString &dest)
{
    if (!QFileInfo(source).isFile())
        throw InOutError(QStringLiteral("The database %1 does not exist.").arg(native(source)));
    RawConnection in(uriOf(source, QStringLiteral("mode=rw")), SQLITE_OPEN_READWRITE);
    if (!in.ok())
        throw DatabaseError(
            QStringLiteral("Cannot open the database %1: %2").arg(native(source), in.error()));
    snapshotFrom(in.handle(), source, dest);
}

void snapshotDatabase(Database &source, const QString &dest)
{
    if (!source.isOpen())
        throw DatabaseError(QStringLiteral("The database is not open."));
    snapshotFrom(source.handle(), source.path(), dest);
}

namespace {

// A read-only look at a database file that creates and changes nothing beside it: a log beside
// the file is part of its content, so a file with one is looked at on a private copy of both.
class ReadOnlyLook {
public:
    explicit ReadOnlyLook(const QString &path)
    {
        if (!QFileInfo::exists(path + QStringLiteral("-wal"))) {
            uri_ = uriOf(path, QStringLiteral("mode=ro&immutable=1"));
            return;
        }
        if (!privateCopy_.isValid()) {
            error_ = QStringLiteral("no temporary folder");
            return;
        }
        const QString target = privateCopy_.filePath(QStringLiteral("probe.db"));
        if (!QFile::copy(path, target)
            || !QFile::copy(path + QStringLiteral("-wal"), target + QStringLiteral("-wal"))) {
            error_ = QStringLiteral("it cannot be copied");
            return;
        }
        onCopy_ = true;
        uri_ = uriOf(target, QStringLiteral("mode=rw"));
    }
    // Empty when no look could be prepared (see error()).
    const QString &uri() const { return uri_; }
    const QString &error() const { return error_; }
    bool onPrivateCopy() const { return onCopy_; }
    int flags() const { return onCopy_ ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY; }

private:
    QTemporaryDir privateCopy_;
    QString uri_, error_;
    bool onCopy_ = false;
};

// The full check of a database file without a log on several connections at once: the check of
// each table with its indexes (the largest tables first) beside SQLite's check of the whole
// file's structure, which alone accounts for every page (a page that no table uses, a damaged
// list of free pages). Together they check what integrity_check checks. Empty when sound.
// quick: the quicker check of each table's and index's structure alone, for a file just built
// whole (a compacted copy), which has no free pages to account for.
QString parallelIntegrityCheck(const QString &uri, int workers, bool quick)
{
    // The checks to share out: the whole file's structure first (it reads every page), then
    // each table.
    QStringList checks;
    if (!quick)
        checks << QStringLiteral("PRAGMA quick_check");
    {
        RawConnection db(uri, SQLITE_OPEN_READONLY);
        if (!db.ok())
            return db.error();
        // The largest tables first, so that no connection is left with a large one at the end.
        // A table's size is guessed from its highest row number and its number of indexes:
        // reading the sizes (dbstat) would read the whole file once more.
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(
                db.handle(),
                "SELECT t.name, (SELECT count(*) FROM sqlite_master AS i WHERE i.type = 'index' "
                "AND i.tbl_name = t.name) FROM sqlite_master AS t WHERE t.type = 'table' ORDER BY t.name",
                -1, &st, nullptr)
            != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db.handle()));
        std::vector<std::pair<double, QString>> tables;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QString table =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const int indexes = sqlite3_column_int(st, 1);
            table.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            bool failed = false;
            // A table without row numbers, or one this look cannot read, goes last by name.
            const double rows =
                db.scalar(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(table), {}, &failed)
                    .toDouble();
            tables.emplace_back(failed ? 0.0 : rows * (1 + indexes), table);
        }
        const QString why =
            rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db.handle()));
        sqlite3_finalize(st);
        if (!why.isEmpty())
            return why;
        std::stable_sort(tables.begin(), tables.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[size, table] : tables)
            checks << QStringLiteral("PRAGMA %1(\"%2\")")
                          .arg(quick ? QStringLiteral("quick_check")
                                     : QStringLiteral("integrity_check"),
                               table);
    }
    std::mutex lock;
    qsizetype next = 0;
    QString problem;
    const auto work = [&] {
        RawConnection db(uri, SQLITE_OPEN_READONLY);
        if (!db.ok()) {
            const std::lock_guard<std::mutex> guard(lock);
            problem = db.error();
            return;
        }
        for (;;) {
            QString statement;
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (!problem.isEmpty() || next >= checks.size())
                    return;
                statement = checks.at(next++);
            }
            bool failed = false;
            const QString check = db.scalar(statement, {}, &failed);
            if (failed || check != QLatin1String("ok")) {
                const std::lock_guard<std::mutex> guard(lock);
                problem = failed ? db.error() : check;
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    for (std::thread &t : threads)
        t.join();
    return problem;
}

} // namespace

ProbeResult probeDatabase(const QString &path, bool quick, int workers)
{
    const QFileInfo info(path);
    const QString where = native(info.absoluteFilePath());
    if (info.isDir())
        return {false, QStringLiteral("%1 is a folder, not a database file.").arg(where)};
    switch (Database::inspect(path)) {
    case Database::FileKind::Missing:
        return {false, QStringLiteral("The database %1 does not exist.").arg(where)};
    case Database::FileKind::Empty:
        return {false, QStringLiteral("The database %1 is empty (0 bytes).").arg(where)};
    case Database::FileKind::Access:
        return {false, QStringLiteral("%1 is an Access database of the earlier program; it must be "
                                      "converted before it can be opened.")
                           .arg(where)};
    case Database::FileKind::Other:
        if (!QFile(path).open(QIODevice::ReadOnly))
            return {false, QStringLiteral("The database %1 cannot be read.").arg(where)};
        return {false, QStringLiteral("%1 is not a Quillowen database (it is not an SQLite "
                                      "database file).")
                           .arg(where)};
    case Database::FileKind::SQLite: break;
    }

    const ReadOnlyLook look(path);
    if (look.uri().isEmpty())
        return {false, QStringLiteral("Cannot check %1: %2.").arg(where, look.error())};
    const QString &uri = look.uri();
    RawConnection db(uri, look.flags());
    if (!db.ok())
        return {false,
                QStringLiteral("The database %1 cannot be opened: %2").arg(where, db.error())};
    bool failed = false;
    if (workers > 1 && !look.onPrivateCopy()) {
        const QString problem = parallelIntegrityCheck(uri, workers, quick);
        if (!problem.isEmpty())
            return {false, QStringLiteral("The database %1 is damaged: %2").arg(where, problem)};
    } else {
        const QString check = db.scalar(quick ? QStringLiteral("PRAGMA quick_check")
                                              : QStringLiteral("PRAGMA integrity_check"),
                                        {}, &failed);
        if (failed)
            return {false, QStringLiteral("The database %1 is damaged: %2").arg(where, db.error())};
        if (check != QLatin1String("ok"))
            return {false, QStringLiteral("The database %1 is damaged: %2").arg(where, check)};
    }
    const QString options = db.scalar(
        QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'Options' COLLATE NOCASE"),
        {}, &failed);
    if (failed || options != QLatin1String("1"))
        return {false, QStringLiteral("%1 is not a Quillowen farm database (it has no Options "
                                      "table).")
                           .arg(where)};
    return {true, {}};
}

std::optional<QList<qint64>> countRows(const QString &path, const QStringList &tables)
{
    if (Database::inspect(path) != Database::FileKind::SQLite)
        return std::nullopt;
    const ReadOnlyLook look(path);
    if (look.uri().isEmpty())
        return std::nullopt;
    RawConnection db(look.uri(), look.flags());
    if (!db.ok())
        return std::nullopt;
    QList<qint64> counts;
    for (const QString &table : tables) {
        bool failed = false;
        const QString n =
            db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"")
                          .arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))),
                      {}, &failed);
        if (failed)
            return std::nullopt;
        counts << n.toLongLong();
    }
    return counts;
}

void separateOtherNames(const QString &databaseFile)
{
    struct stat live {};
    if (::stat(QFile::encodeName(databaseFile).constData(), &live) != 0 || live.st_nlink < 2)
        return;
    const QDir folder(QFileInfo(databaseFile).absolutePath());
    const QString liveName = QFileInfo(databaseFile).fileName();
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (entry == liveName)
            continue;
        struct stat other {};
        const QString path = folder.filePath(entry);
        if (::stat(QFile::encodeName(path).constData(), &other) == 0 && other.st_ino == live.st_ino
            && other.st_dev == live.st_dev)
            copyFileDurably(databaseFile, path);
    }
}

void compactDatabase(const QString &source, const QString &dest, bool quick)
{
    publishDatabase(prepareCompaction(source, dest, quick), dest);
}

void linkOrCopyDatabase(const QString &source, const QString &dest)
{
    if (hasCompanionFiles(source)) {
        // A log left beside a closed file by a broken-off run is read on a private copy: SQLite
        // removes a log when it closes a file, also one whose file it found damaged, and the
        // log may be all that is left of the last work.
        const QString privateCopy = buildingName(dest, QStringLiteral("private"));
        removeDatabaseFiles(privateCopy);
        try {
            copyFileDurably(source, privateCopy);
            if (QFileInfo::exists(source + QStringLiteral("-wal")))
                copyFileDurably(source + QStringLiteral("-wal"),
                                privateCopy + QStringLiteral("-wal"));
            snapshotDatabase(privateCopy, dest);
        } catch (...) {
            removeDatabaseFiles(privateCopy);
            throw;
        }
        removeDatabaseFiles(privateCopy);
        return;
    }
    {
        const QString building = buildingName(dest, QStringLiteral("link"));
        QFile::remove(building);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(building).constData())
            == 0) {
            publishDatabase(building, dest);
            return;
        }
    }
    snapshotDatabase(source, dest);
}

QString prepareCompaction(const QString &source, const QString &dest, bool quick)
{
    const QString building = buildingName(dest, QStringLiteral("compact"));
    removeDatabaseFiles(building);
    {
        // With SQLite's defaults: the copy being built takes the source's cache size, and a
        // larger one only slows the building (by about a tenth on a large farm).
        RawConnection in(uriOf(source, QStringLiteral("mode=rw")), SQLITE_OPEN_READWRITE, false);
        if (!in.ok())
            throw DatabaseError(
                QStringLiteral("Cannot open the database %1: %2").arg(native(source), in.error()));
        // The copy is written without a flush of its own: it is flushed below while it is
        // checked, and again before it takes any name but its building one. The source's own
        // writes (a log brought back in when the connection closes) keep theirs.
        sqlite3_exec(in.handle(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        bool failed = false;
        in.scalar(QStringLiteral("VACUUM INTO ?"), building, &failed);
        sqlite3_exec(in.handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (failed) {
            const QString why = in.error();
            in.close();
            removeDatabaseFiles(building);
            throw DatabaseError(
                QStringLiteral("Cannot compact the database %1: %2").arg(native(source), why));
        }
    }
    // The source's own connection is closed now: a log still beside it holds work that the
    // compacted copy may not have, so it is not replaced.
    const bool inPlace = QFileInfo(source).absoluteFilePath() == QFileInfo(dest).absoluteFilePath();
    if (inPlace && hasCompanionFiles(source)) {
        removeDatabaseFiles(building);
        throw InOutError(
            QStringLiteral("The database %1 is in use: it was not compacted.").arg(native(source)));
    }
    // Checked table by table on two connections (the copy was just built whole), while the
    // system writes it out.
    std::future<bool> flushed =
        std::async(std::launch::async, [&building] { return syncPath(building, false); });
    const ProbeResult check = probeDatabase(building, quick, 2);
    if (!flushed.get()) {
        removeDatabaseFiles(building);
        throw InOutError(QStringLiteral("Cannot write %1.").arg(native(dest)));
    }
    if (!check.sound) {
        removeDatabaseFiles(building);
        throw DatabaseError(QStringLiteral("The compacted copy of %1 failed its check: %2")
                                .arg(native(source), check.problem));
    }
    return building;
}

bool heldByAnotherProcess(const QString &databaseFile)
{
    // SQLite locks bytes of the database file from 1 GiB up (pending, reserved and shared locks),
    // and a connection in log mode holds a read lock on byte 128 of the "-shm" file for as long
    // as it is open. A lock of another process on either shows that it has the file open.
    const auto lockedByOther = [](const QString &file, off_t start, off_t length) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
        if (fd < 0)
            return false;
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = start;
        probe.l_len = length;
        const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close(fd);
        return held;
    };
    return lockedByOther(databaseFile, 0x40000000, 512)
           || lockedByOther(databaseFile + QStringLiteral("-shm"), 120, 16);
}

void moveDatabaseFiles(const QString &from, const QString &to)
{
    for (const QString &c : companionFiles(to))
        removeOrRaise(c);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw InOutError(QStringLiteral("Cannot move %1 to %2: %3")
                             .arg(native(from), native(to), systemError()));
    const QStringList fromCompanions = companionFiles(from);
    const QStringList toCompanions = companionFiles(to);
    for (int i = 0; i < fromCompanions.size(); ++i)
        if (QFileInfo::exists(fromCompanions.at(i))
            && ::rename(QFile::encodeName(fromCompanions.at(i)).constData(),
                        QFile::encodeName(toCompanions.at(i)).constData())
                   != 0)
            throw InOutError(QStringLiteral("Cannot move %1: %2")
                                 .arg(native(fromCompanions.at(i)), systemError()));
    syncFolder(QFileInfo(to).absolutePath());
}

void removeDatabaseFiles(const QString &databaseFile)
{
    removeOrRaise(databaseFile);
    for (const QString &c : companionFiles(databaseFile))
        removeOrRaise(c);
}

void copyFileDurably(const QString &source, const QString &dest)
{
    const QString building = buildingName(dest, QStringLiteral("file"));
    QFile::remove(building);
    if (!QFile::copy(source, building))
        throw InOutError(QStringLiteral("Cannot copy %1 to %2.").arg(native(source), native(dest)));
    QFile(building).setPermissions(QFile(building).permissions() | QFileDevice::WriteOwner);
    if (!syncPath(building, false)
        || ::rename(QFile::encodeName(building).constData(), QFile::encodeName(dest).constData())
               != 0) {
        QFile::remove(building);
        throw InOutError(QStringLiteral("Cannot copy %1 to %2.").arg(native(source), native(dest)));
    }
    syncFolder(QFileInfo(dest).absolutePath());
}

void syncFolder(const QString &folder)
{
    syncPath(folder, true);
}

void exchangePaths(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (!QFileInfo::exists(to) && !QFileInfo(to).isSymLink()) {
        if (::rename(a.constData(), b.constData()) != 0)
            throw InOutError(QStringLiteral("Cannot move %1 to %2: %3")
                                 .arg(native(from), native(to), systemError()));
    } else if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE)
               != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            throw InOutError(QStringLiteral("Cannot put %1 in place of %2: %3")
                                 .arg(native(from), native(to), systemError()));
        // A file system without atomic exchange: three renames.
        const QByteArray aside = QFile::encodeName(to + QStringLiteral(".swapping"));
        if (::rename(b.constData(), aside.constData()) != 0)
            throw InOutError(QStringLiteral("Cannot move %1: %2").arg(native(to), systemError()));
        if (::rename(a.constData(), b.constData()) != 0) {
            const QString why = systemError();
            ::rename(aside.constData(), b.constData());
            throw InOutError(QStringLiteral("Cannot put %1 in place of %2: %3")
                                 .arg(native(from), native(to), why));
        }
        ::rename(aside.constData(), a.constData());
    }
    syncFolder(QFileInfo(to).absolutePath());
    if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
        syncFolder(QFileInfo(from).absolutePath());
}

void StagedSwap::add(const QString &live, const QString &replacement)
{
    pairs_.append({live, replacement});
}

namespace {

// The identity of a file or folder, to tell whether a path holds the replacement yet.
QString identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

} // namespace

void StagedSwap::commit(bool keepOld, const QString &journal)
{
    for (const auto &[live, replacement] : pairs_)
        if (!QFileInfo::exists(replacement))
            throw InOutError(QStringLiteral("%1 is missing.").arg(native(replacement)));
    if (!journal.isEmpty()) {
        QStringList lines;
        for (const auto &[live, replacement] : pairs_)
            lines << live + QLatin1Char('\t') + replacement + QLatin1Char('\t')
                         + identityOf(replacement);
        const QString building = journal + QStringLiteral(".tmp");
        QFile out(building);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n") < 0)
            throw InOutError(QStringLiteral("Cannot write %1.").arg(native(journal)));
        out.close();
        if (!syncPath(building, false)
            || ::rename(QFile::encodeName(building).constData(),
                        QFile::encodeName(journal).constData())
                   != 0)
            throw InOutError(QStringLiteral("Cannot write %1.").arg(native(journal)));
        syncFolder(QFileInfo(journal).absolutePath());
    }
    QList<bool> existed;
    int swapped = 0;
    try {
        for (const auto &[live, replacement] : pairs_) {
            existed.append(QFileInfo::exists(live));
            exchangePaths(replacement, live);
            ++swapped;
        }
    } catch (...) {
        for (int i = swapped - 1; i >= 0; --i) {
            const auto &[live, replacement] = pairs_.at(i);
            try {
                exchangePaths(live, replacement);
            } catch (...) {
                // Nothing more can be done for this pair; the others are still put back.
            }
        }
        if (!journal.isEmpty())
            QFile::remove(journal);
        throw;
    }
    if (!journal.isEmpty()) {
        QFile::remove(journal);
        syncFolder(QFileInfo(journal).absolutePath());
    }
    if (keepOld)
        return;
    for (int i = 0; i < pairs_.size(); ++i) {
        if (!existed.at(i))
            continue;
        const QString &old = pairs_.at(i).second;
        if (QFileInfo(old).isDir())
            QDir(old).removeRecursively();
        else
            QFile::remove(old);
    }
}

bool StagedSwap::resume(const QString &journal)
{
    QFile in(journal);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines =
        QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    in.close();
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3)
            continue;
        const QString &live = parts.at(0);
        const QString &replacement = parts.at(1);
        // Swapped already when the live path holds the replacement.
        if (identityOf(live) == parts.at(2) || identityOf(replacement) != parts.at(2))
            continue;
        exchangePaths(replacement, live);
    }
    QFile::remove(journal);
    syncFolder(QFileInfo(journal).absolutePath());
    return true;
}

} // namespace qw::db
