/*
 * Prepares a farm's data folder and makes its database when there is no farm there yet.
 * ensureFarmDatabase leads: it lays out the folders, copies missing templates, then looks for an
 * existing database, dated copies or an Access file, and stops at the first it finds. Only when
 * none is there does it build a new database under a temporary name and rename it into place.
 * Paths to the farm's folders and its database go through entryPath, so names that differ only in
 * letter case lead to the same entry. File operations that fail raise InOutError.
 */
#include "core/db/NewFarm.h"

#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/ReferenceRows.h"
#include "core/db/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace qw::db {
namespace {

// The entry of dir called name, whatever its letter case; dir/name when there is none. The
// farm's files came from Windows, where names ignore letter case.
QString entryPath(const QString &dir, const QString &name)
{
    const QDir d(dir);
    if (d.exists()) {
        // Hidden and system entries are listed too; otherwise an existing entry with such an
        // attribute would be missed and a second one made beside it in another letter case.
        const QStringList entries =
            d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return d.filePath(entry);
    }
    return d.filePath(name);
}

// An existing folder is reused under the spelling it has on disk, and mkpath succeeds when it is
// already there. Callers must go on with the returned path, not with the name they asked for.
QString makeFolder(const QString &parent, const QString &name)
{
    const QString path = entryPath(parent, name);
    if (!QDir().mkpath(path))
        throw InOutError(
            QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(path)));
    return path;
}

bool hasEntry(const QString &dir, const QRegularExpression &pattern)
{
    const QStringList entries = QDir(dir).entryList(QDir::Files);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString &e) { return pattern.match(e).hasMatch(); });
}

// Copies every file under from into to that to lacks (compared without letter case). Names
// beginning with a dot are the source tree's own (.gitattributes, .keep), not templates.
void copyMissingTemplates(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString relative = QDir(from).relativeFilePath(source);
        // Walk the relative path one part at a time so that an existing "reports" folder is
        // used for "Reports".
        QString target = to;
        const QStringList parts = relative.split(QLatin1Char('/'));
        // The last part is the file name, so only the parts before it become folders:
        // "Monthly/Cows.txt" makes or finds "Monthly", then looks for "Cows.txt" inside it.
        for (int i = 0; i < parts.size() - 1; ++i)
            target = makeFolder(target, parts.at(i));
        const QString file = entryPath(target, parts.last());
        // A file already in the farm's folder stays as it is, so changes made to a template there
        // survive later starts.
        if (QFileInfo::exists(file))
            continue;
        if (!QFile::copy(source, file))
            throw InOutError(
                QStringLiteral("Cannot copy %1 to %2.")
                    .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(file)));
        // Templates in the program folder may be read-only; the farm's copies are its own.
        QFile(file).setPermissions(QFile(file).permissions() | QFileDevice::WriteOwner);
    }
}

// A missing file counts as success; only a file that is there and cannot be removed raises.
void removeIfExists(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw InOutError(QStringLiteral("Cannot remove %1.").arg(QDir::toNativeSeparators(path)));
}

const QRegularExpression &datedDbPattern()
{
    // Checks the shape only, not the calendar: "2024-02-31.db" matches, "2024-2-1.db" does not.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.db$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

// Tables, the options row and the reference rows go in as one transaction. The tables must come
// first, because the INSERT into Options cannot be prepared before its table exists. An exception
// on the way leaves before commit is reached.
void createFarmDatabase(Database &db)
{
    Transaction transaction(db);
    schema::createTables(db);
    Statement options = db.prepare(QStringLiteral(
        "INSERT INTO Options (Gestation, DaysDry, DaysLead, DBVersion) VALUES (?, ?, ?, ?)"));
    options.bind(1, DefaultGestationDays);
    options.bind(2, DefaultDaysDry);
    options.bind(3, DefaultDaysLead);
    options.bind(4, FarmDatabaseVersion);
    options.run();
    reference::insertReferenceRows(db);
    transaction.commit();
}

namespace {

// A Master.mdb (or dated .mdb) of the earlier program in a Data folder.
bool hasAccessDatabase(const QString &dataDir)
{
    static const QRegularExpression access(QStringLiteral("^(Master|\\d{4}-\\d{2}-\\d{2})\\.mdb$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return hasEntry(dataDir, access);
}

} // namespace

// Only looks and creates nothing, so it can be asked about a folder before it is laid out. Any
// file kind other than missing or empty counts as a farm, as do dated copies or an Access database
// on their own.
bool holdsAFarm(const QString &dataFolder)
{
    switch (Database::inspect(farmDatabasePath(dataFolder))) {
    case Database::FileKind::Missing:
    case Database::FileKind::Empty: break;
    default: return true;
    }
    return !datedCopies(dataFolder).isEmpty()
           || hasAccessDatabase(entryPath(dataFolder, QStringLiteral("Data")));
}

QString farmDatabasePath(const QString &dataFolder)
{
    return entryPath(entryPath(dataFolder, QStringLiteral("Data")), QStringLiteral("Master.db"));
}

QStringList datedCopies(const QString &dataFolder)
{
    const QString data = entryPath(dataFolder, QStringLiteral("Data"));
    QStringList copies;
    // QDir::Files keeps out folders, even one whose name has the dated form.
    for (const QString &entry : QDir(data).entryList(QDir::Files))
        if (datedDbPattern().match(entry).hasMatch())
            copies << QDir(data).filePath(entry);
    // YYYY-MM-DD sorts by date; newest first.
    std::sort(copies.begin(), copies.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) > 0;
    });
    return copies;
}

// Can be repeated on a folder already in use: existing folders are kept and only missing templates
// are copied. An empty programFolder gives the folders without templates.
void layOutDataFolder(const QString &dataFolder, const QString &programFolder)
{
    if (!QDir().mkpath(dataFolder))
        throw InOutError(QStringLiteral("Cannot create the data folder %1.")
                             .arg(QDir::toNativeSeparators(dataFolder)));
    makeFolder(dataFolder, QStringLiteral("Data"));
    const QString reports = makeFolder(dataFolder, QStringLiteral("Reports"));
    const QString groups = makeFolder(dataFolder, QStringLiteral("Groups"));
    if (programFolder.isEmpty())
        return;
    const QString templates = entryPath(programFolder, QStringLiteral("NewData"));
    copyMissingTemplates(entryPath(templates, QStringLiteral("Reports")), reports);
    copyMissingTemplates(entryPath(templates, QStringLiteral("Groups")), groups);
}

// SQLite finds these files by the database's name, so one left behind could be taken for the new
// database's own log. They are renamed rather than deleted, which keeps their content. notices may
// be null.
void setAsideStaleLogs(const QString &databaseFile, QStringList *notices)
{
    // Taken once before the loop, so the files set aside together carry the same stamp.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString log = databaseFile + QLatin1String(suffix);
        if (!QFileInfo::exists(log))
            continue;
        const QString aside = log + QStringLiteral(".stale-") + stamp;
        if (!QFile::rename(log, aside))
            throw InOutError(QStringLiteral("Cannot move the stale file %1 aside.")
                                 .arg(QDir::toNativeSeparators(log)));
        if (notices)
            *notices << QStringLiteral("%1 was left by an earlier run without its database. It was "
                                       "set aside as %2 and not applied to the new farm database.")
                            .arg(QDir::toNativeSeparators(log), QFileInfo(aside).fileName());
    }
}

// The order of the checks matters: a database in use wins over dated copies, and those over an
// Access file. Nothing is removed or renamed until all three have been ruled out.
FarmFolderState ensureFarmDatabase(const QString &dataFolder, const QString &programFolder,
                                   QStringList *notices)
{
    layOutDataFolder(dataFolder, programFolder);
    const QString data = entryPath(dataFolder, QStringLiteral("Data"));
    const QString master = farmDatabasePath(dataFolder);

    switch (Database::inspect(master)) {
    case Database::FileKind::Missing:
    case Database::FileKind::Empty: // a file that never received a database holds no farm
        break;
    default: return FarmFolderState::Existing;
    }
    // A farm whose database went missing is restored from its dated copies, never silently
    // replaced by an empty one.
    if (!datedCopies(dataFolder).isEmpty())
        return FarmFolderState::OnlyDatedCopies;
    if (hasAccessDatabase(data))
        return FarmFolderState::AccessDatabase;

    // Must be read before removeIfExists, after which an empty file could no longer be told from a
    // missing one.
    const bool wasEmpty = Database::inspect(master) == Database::FileKind::Empty;
    setAsideStaleLogs(master, notices);
    // QFile::rename does not overwrite, so the empty file has to go before the finished database
    // can take its name.
    removeIfExists(master);
    if (wasEmpty && notices)
        *notices << QStringLiteral("The farm database %1 was empty (0 bytes): a new, empty farm "
                                   "database was made in its place.")
                        .arg(QDir::toNativeSeparators(master));
    // Building under another name means Master.db appears only once it is complete. If the program
    // stops halfway, the next start still finds no database and clears the leftovers below before
    // building again.
    const QString building = master + QStringLiteral(".new");
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        removeIfExists(building + suffix);
    // db lives inside the try block, so it is destroyed before the handler removes the half-built
    // file. The exception then goes on to the caller.
    try {
        Database db;
        db.open(building, true);
        createFarmDatabase(db);
        // Closed before the rename, so that the file is no longer held open when it gets its final
        // name.
        db.close();
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (!QFile::rename(building, master))
        throw InOutError(QStringLiteral("Cannot create the farm database %1.")
                             .arg(QDir::toNativeSeparators(master)));
    return FarmFolderState::Created;
}

} // namespace qw::db
