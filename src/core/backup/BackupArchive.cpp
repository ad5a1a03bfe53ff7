#include "core/backup/BackupArchive.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/KeptCow.h"
#include "core/KeyRenames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/ArchiveOps.h"
#include "core/backup/DBVersion.h"
#include "core/backup/InternalBackup.h"
#include "core/db/AccessImport.h"
#include "core/db/Database.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/NewFarm.h"
#include "core/db/RestoreSwap.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <thread>

namespace qw {

std::function<void()> BackupArchiveHooks::AfterRestore;
std::function<void()> BackupArchiveHooks::BeforeArchiveWork;

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString errorText(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    if (const auto *error = dynamic_cast<const archive::ArchiveError *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// Where the farm's files are.
struct FarmFiles {
    QString database; // Data/Master.db
    QString dataDir;  // Data
    QString groups;
    QString reports;
    QString staging; // Data/Restore.staging

    explicit FarmFiles(Tdm &data)
    {
        database =
            data.DatabaseFile().isEmpty() ? db::farmDatabasePath(DataPath) : data.DatabaseFile();
        dataDir = QFileInfo(database).absolutePath();
        const QString folder = QFileInfo(dataDir).absolutePath();
        groups = resolvePath(folder, QStringLiteral("Groups"));
        reports = resolvePath(folder, QStringLiteral("Reports"));
        staging = db::restoreStagingFolder(dataDir);
    }
};

void closeAll(Tdm &data)
{
    if (BackupArchiveHooks::BeforeArchiveWork)
        BackupArchiveHooks::BeforeArchiveWork();
    ResetOpenTables(data, true);
    data.CloseDatabase();
}

void openDatasets(Tdm &data)
{
    data.qHerdList.open();
    data.qCow.open();
    data.qGroups.open();
}

// The files directly in a folder (no folders), those whose names begin with a dot included: a
// backup holds every file of the farm's Groups and Reports.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files << dir.filePath(entry);
    return files;
}

// The entry of a folder called name, whatever its letter case; empty when there is none.
QString findEntry(const QString &folder, const QString &name)
{
    for (const QString &entry :
         QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    return {};
}

archive::PercentProgress gauge(Progress &progress)
{
    progress.setMaximum(100);
    return [&progress](int percent) {
        progress.setPosition(percent);
        progress.breathe();
    };
}

// Work on a thread of its own, joined when the object goes (also when the code around it
// raises). The work must catch what it raises.
class Worker {
public:
    explicit Worker(std::function<void()> work)
        : thread_([this, work = std::move(work)] {
              work();
              done_ = true;
          })
    {
    }
    ~Worker() { thread_.join(); }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;
    bool done() const { return done_; }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A restore that cannot go on: the farm was not touched.
class Refused : public Error {
public:
    using Error::Error;
};

// The archive's database, unpacked into the staging folder, made an SQLite farm database there
// (an Access database is converted) and checked. Returns its path.
QString stagedDatabase(const FarmFiles &farm, const QString &archiveName, Progress &progress)
{
    QString found = findEntry(farm.staging, QStringLiteral("Master.db"));
    if (found.isEmpty())
        found = findEntry(farm.staging, QStringLiteral("Master.mdb"));
    if (found.isEmpty() || QFileInfo(found).isDir())
        throw Refused(QStringLiteral("%1 is not a Quillowen backup: it holds no farm database.")
                          .arg(native(archiveName)));
    QString database = found;
    switch (db::Database::inspect(found)) {
    case db::Database::FileKind::SQLite: break;
    case db::Database::FileKind::Access:
        progress.setStatus(QStringLiteral("Converting Data."));
        progress.breathe();
        database = QDir(farm.staging).filePath(QStringLiteral("Converted.db"));
        try {
            db::convertAccessDatabase(found, database, &progress);
        } catch (const db::UnreadableAccessFile &e) {
            throw Refused(QStringLiteral("The database in %1 cannot be converted: %2.")
                              .arg(native(archiveName), e.reason()));
        } catch (const std::exception &e) {
            throw Refused(QStringLiteral("The database in %1 cannot be converted: %2")
                              .arg(native(archiveName), errorText(e)));
        }
        break;
    default:
        throw Refused(QStringLiteral("The database in %1 is not a Quillowen database.")
                          .arg(native(archiveName)));
    }
    const db::ProbeResult check = db::probeDatabase(database, false, 2);
    if (!check.sound)
        throw Refused(QStringLiteral("The backup %1 cannot be restored: %2")
                          .arg(native(archiveName), check.problem));
    return database;
}

// Unpacks a group or report bundle into its own staging folder; empty when the archive has none.
QString stagedBundle(const FarmFiles &farm, const QString &bundleName, const QString &folderName,
                     const QString &archiveName)
{
    const QString bundle = findEntry(farm.staging, bundleName);
    if (bundle.isEmpty())
        return {};
    const QString target = QDir(farm.staging).filePath(folderName);
    try {
        archive::extract(bundle, target);
    } catch (const archive::ArchiveError &e) {
        throw Refused(QStringLiteral("The backup %1 cannot be restored: %2")
                          .arg(native(archiveName), e.message()));
    }
    QDir().mkpath(target);
    return target;
}

void unpackArchive(const FarmFiles &farm, const QString &fName, Progress &progress)
{
    QDir(farm.staging).removeRecursively();
    try {
        // Extraction checks every entry's checksum as it goes, and refuses an unsafe archive
        // before it writes anything.
        archive::extract(fName, farm.staging, QStringLiteral("*"), gauge(progress));
    } catch (const archive::ArchiveError &e) {
        throw Refused(
            QStringLiteral("The backup %1 cannot be restored: %2").arg(native(fName), e.message()));
    }
}

// Puts the staged database (and folders) in place, all or none. The live database was closed
// and checkpointed; a log still beside it belongs to it and goes with it. When the internal
// backup could not copy the live database it is kept as Master_Damaged.bak.
void swapIn(const FarmFiles &farm, const QString &database,
            const QList<QPair<QString, QString>> &folders, bool keepLiveAsDamaged)
{
    const QString staged = QDir(farm.staging).filePath(QStringLiteral("New.db"));
    if (database != staged)
        db::moveDatabaseFiles(database, staged);
    const QString oldLogs = QDir(farm.staging).filePath(QStringLiteral("Old.db"));
    const QStringList liveCompanions = db::companionFiles(farm.database);
    const QStringList oldCompanions = db::companionFiles(oldLogs);
    for (int i = 0; i < liveCompanions.size(); ++i)
        if (QFileInfo::exists(liveCompanions.at(i)))
            MoveFileOver(liveCompanions.at(i), oldCompanions.at(i));

    db::StagedSwap swap;
    swap.add(farm.database, staged);
    for (const auto &[live, replacement] : folders)
        swap.add(live, replacement);
    swap.commit(true, db::restoreSwapJournal(farm.dataDir));
    // The old database now sits at the staged name.
    if (keepLiveAsDamaged && QFileInfo::exists(staged)) {
        const QString damaged = QDir(farm.dataDir).filePath(QStringLiteral("Master_Damaged.bak"));
        db::removeDatabaseFiles(damaged);
        MoveFileOver(staged, damaged);
        // Its log goes with it.
        const QStringList damagedCompanions = db::companionFiles(damaged);
        for (int i = 0; i < oldCompanions.size(); ++i)
            if (QFileInfo::exists(oldCompanions.at(i)))
                MoveFileOver(oldCompanions.at(i), damagedCompanions.at(i));
    }
    QDir(farm.staging).removeRecursively();
}

// After a restore, whatever happened: the connection reopened, the version checked, the
// datasets and the main window's groups refilled. False when the program is to end.
bool reopenAfterRestore(Tdm &data, Progress &progress)
{
    progress.setPosition(0);
    data.OpenDatabase();
    if (CheckDBVersion(data) == DBVersionCheck::Older)
        return false;
    openDatasets(data);
    if (BackupArchiveHooks::AfterRestore)
        BackupArchiveHooks::AfterRestore();
    ReturnToKeptCow(data);
    return true;
}

// The common course of both restores; prepare fills the staging folder and returns what is to
// be swapped in.
struct Staged {
    QString database;
    QList<QPair<QString, QString>> folders;
};

bool restore(Tdm &data, Progress &progress, const std::function<Staged(const FarmFiles &)> &prepare,
             QString *keptAs)
{
    progress.setStatus(QStringLiteral("Restoring Data."));
    progress.setPosition(0);
    progress.breathe();
    const FarmFiles farm(data);
    closeAll(data);
    db::finishInterruptedRestore(farm.dataDir);
    if (db::heldByAnotherProcess(farm.database)) {
        prompter().warning(RestoreRefusedMessage());
        reopenAfterRestore(data, progress);
        return false;
    }
    bool restored = false;
    try {
        // The day's dated copy keeps the farm as it was; it is made while the archive is
        // unpacked and checked, a core for each. A database the internal backup could not copy
        // and compact (a damaged one) is also set aside whole.
        InternalBackupSteps steps(data);
        Staged staged;
        try {
            // The live file is about to be replaced: it is copied and checked, not compacted.
            Worker backingUp([&] {
                steps.job().copyLive();
                steps.job().checkLive();
            });
            staged = prepare(farm);
        } catch (...) {
            steps.finish();
            steps.job().separateFromLive();
            throw;
        }
        const bool copied = steps.finish();
        try {
            if (db::heldByAnotherProcess(farm.database))
                throw Refused(RestoreRefusedMessage());
            swapIn(farm, staged.database, staged.folders, !copied);
        } catch (...) {
            steps.job().separateFromLive();
            throw;
        }
        restored = true;
        if (keptAs)
            *keptAs = copied ? steps.job().datedFile()
                             : QDir(farm.dataDir).filePath(QStringLiteral("Master_Damaged.bak"));
        progress.setStatus(QStringLiteral("Checking Groups."));
        progress.breathe();
    } catch (const Refused &e) {
        QDir(farm.staging).removeRecursively();
        prompter().warning(e.message());
    } catch (...) {
        QDir(farm.staging).removeRecursively();
        reopenAfterRestore(data, progress);
        throw;
    }
    reopenAfterRestore(data, progress);
    return restored;
}

} // namespace

QString BackupWrittenMessage(const QString &fName)
{
    return QStringLiteral("Backup written to %1.").arg(native(fName));
}

QDateTime BackupDate(const QString &fName)
{
    QList<archive::Entry> entries;
    try {
        entries = archive::listEntries(fName);
    } catch (const archive::ArchiveError &) {
        return {};
    }
    for (const archive::Entry &e : entries) {
        const QString name = QFileInfo(e.name).fileName();
        if ((name.compare(QStringLiteral("Master.db"), Qt::CaseInsensitive) == 0
             || name.compare(QStringLiteral("Master.mdb"), Qt::CaseInsensitive) == 0)
            && e.modified.isValid())
            return e.modified;
    }
    return QFileInfo(fName).lastModified();
}

QString RestoreRefusedMessage()
{
    return QStringLiteral(
        "Database Opened On Another Computer or Corvanta running, Can not restore backup.");
}

void Backup(Tdm &data, Progress &progress, const QString &fName)
{
    progress.setStatus(QStringLiteral("Backing Up Data."));
    progress.setPosition(0);
    progress.breathe();
    const FarmFiles farm(data);
    if (BackupArchiveHooks::BeforeArchiveWork)
        BackupArchiveHooks::BeforeArchiveWork();

    const auto reopen = [&] {
        progress.setPosition(0);
        data.OpenDatabase();
        openDatasets(data);
        ReturnToKeptCow(data);
    };
    try {
        // The internal backup's copy of the day is what goes into the archive: the database as
        // it stands, closed. A database another program holds is copied consistently.
        InternalBackupSteps steps(data);
        const QString database = steps.job().copyLive();
        if (database.isEmpty()) {
            steps.finish();
            throw InOutError(steps.job().error());
        }
        const QString groupsZip = programFile(QStringLiteral("Groups.zip"));
        const QString reportsZip = programFile(QStringLiteral("Reports.zip"));
        ZipFileList(progress, groupsZip, filesIn(farm.groups));
        ZipFileList(progress, reportsZip, filesIn(farm.reports));
        progress.setStatus(QStringLiteral("Backing Up Data."));

        // The archive is written while the live file is compacted, a core for each, and read
        // back whole as soon as it is written, while the compaction may still be at work.
        std::atomic<int> percent{0};
        QString zipError;
        {
            Worker zipping([&] {
                try {
                    archive::writeZip(
                        fName,
                        QList<archive::Source>{{database, QStringLiteral("Master.db")},
                                               {groupsZip, QStringLiteral("Groups.zip")},
                                               {reportsZip, QStringLiteral("Reports.zip")}},
                        [&percent](int p) { percent = p; });
                    archive::verify(fName);
                    if (archive::listEntries(fName).size() != 3)
                        throw archive::ArchiveError(
                            QStringLiteral("The backup %1 did not read back whole.")
                                .arg(native(fName)));
                } catch (const std::exception &e) {
                    zipError = errorText(e);
                }
            });
            Worker compacting([&] { steps.job().compact(); });
            progress.setMaximum(100);
            while (!zipping.done() || !compacting.done()) {
                progress.setPosition(percent);
                progress.breathe();
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        }
        steps.finish();
        // A failing compaction is shown; the archive is written all the same.
        if (!steps.job().error().isEmpty())
            prompter().error(steps.job().error());
        // Written and read back whole, or the uses since the last backup are not counted afresh.
        if (!zipError.isEmpty())
            throw InOutError(zipError);
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UsesSinceBackup"), QStringLiteral("0"));
}

bool RestoreQWX(Tdm &data, Progress &progress, const QString &fName, QString *keptAs)
{
    return restore(
        data, progress,
        [&](const FarmFiles &farm) {
            unpackArchive(farm, fName, progress);
            Staged staged;
            staged.database = stagedDatabase(farm, fName, progress);
            const QString groups =
                stagedBundle(farm, QStringLiteral("Groups.zip"), QStringLiteral("Groups"), fName);
            const QString reports =
                stagedBundle(farm, QStringLiteral("Reports.zip"), QStringLiteral("Reports"), fName);
            if (!groups.isEmpty())
                staged.folders.append({farm.groups, groups});
            if (!reports.isEmpty())
                staged.folders.append({farm.reports, reports});
            return staged;
        },
        keptAs);
}

bool RestoreQWB(Tdm &data, Progress &progress, const QString &fName, QString *keptAs)
{
    return restore(
        data, progress,
        [&](const FarmFiles &farm) {
            unpackArchive(farm, fName, progress);
            Staged staged;
            staged.database = stagedDatabase(farm, fName, progress);
            const QDir unpacked(farm.staging);
            QStringList inis, texts;
            for (const QString &entry :
                 unpacked.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                // No group has an empty name (".txt", ".ini"), and "desktop.ini" is the system's.
                if (QFileInfo(entry).completeBaseName().isEmpty()
                    || entry.compare(QLatin1String("desktop.ini"), Qt::CaseInsensitive) == 0)
                    continue;
                if (matchesFileMask(entry, QStringLiteral("*.Ini")))
                    inis << unpacked.filePath(entry);
                else if (matchesFileMask(entry, QStringLiteral("*.txt")))
                    texts << unpacked.filePath(entry);
            }
            if (inis.isEmpty() && texts.isEmpty())
                return staged;
            // The new Groups folder: the archive's group files alone when it has layouts, else the
            // folder as it is with the archive's group files added.
            const QString groups = unpacked.filePath(QStringLiteral("Groups"));
            QDir().mkpath(groups);
            if (inis.isEmpty())
                for (const QString &f : filesIn(farm.groups))
                    CopyFileOver(f, QDir(groups).filePath(QFileInfo(f).fileName()));
            for (const QString &f : inis + texts) {
                const QString name = QFileInfo(f).fileName();
                QString target = findEntry(groups, name);
                if (target.isEmpty())
                    target = QDir(groups).filePath(name);
                ClearReadOnly(f);
                MoveFileOver(f, target);
            }
            staged.folders.append({farm.groups, groups});
            return staged;
        },
        keptAs);
}

} // namespace qw
