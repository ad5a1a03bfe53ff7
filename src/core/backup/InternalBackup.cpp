#include "core/backup/InternalBackup.h"

#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/NewFarm.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <algorithm>

namespace qw {

std::function<void()> InternalBackupHooks::CloseConnection;
std::function<void()> InternalBackupHooks::ShowPleaseWait;
std::function<void()> InternalBackupHooks::HidePleaseWait;

namespace {

constexpr int KeptCopies = 5;

QString dataFolderOf(const QString &dataFolder)
{
    return QFileInfo(db::farmDatabasePath(dataFolder.isEmpty() ? DataPath : dataFolder))
        .absolutePath();
}

class PleaseWait {
public:
    explicit PleaseWait(bool show) : shown_(show && InternalBackupHooks::ShowPleaseWait)
    {
        if (shown_)
            InternalBackupHooks::ShowPleaseWait();
    }
    ~PleaseWait()
    {
        if (shown_ && InternalBackupHooks::HidePleaseWait)
            InternalBackupHooks::HidePleaseWait();
    }
    PleaseWait(const PleaseWait &) = delete;
    PleaseWait &operator=(const PleaseWait &) = delete;

private:
    bool shown_;
};

void removeFiles(const QStringList &files)
{
    for (const QString &f : files)
        QFile::remove(f);
}

} // namespace

QString datedCopyName(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db");
}

bool isDatedCopyName(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.db$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

QStringList datedCopyNames(const QString &folder)
{
    QStringList names;
    for (const QString &entry : QDir(folder).entryList(QDir::Files))
        if (isDatedCopyName(entry))
            names << entry;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList OldBackups(const QString &dataFolder)
{
    const QDir data(dataFolderOf(dataFolder));
    QStringList names = datedCopyNames(data.path());
    QStringList old;
    while (names.size() > KeptCopies)
        old << data.filePath(names.takeFirst());
    return old;
}

void RemoveOldBackups(const QString &dataFolder)
{
    // Only the program's own temporary files: a farmer's file that happens to begin "Backup"
    // is left alone.
    const QDir data(dataFolderOf(dataFolder));
    for (const QString &entry : data.entryList({QStringLiteral("Backup-*.tmp")}, QDir::Files))
        QFile::remove(data.filePath(entry));
    removeFiles(OldBackups(dataFolder));
}

DatedCopyAndCompaction::DatedCopyAndCompaction(QString liveFile, QString datedFile)
    : live_(std::move(liveFile)),
      dated_(std::move(datedFile))
{
    copy_ = QFileInfo(dated_).absolutePath() + QStringLiteral("/Backup-dated-")
            + QFileInfo(dated_).fileName() + QStringLiteral(".tmp");
}

QString DatedCopyAndCompaction::copyLive()
{
    try {
        held_ = db::heldByAnotherProcess(live_);
        // A database another program holds is copied through SQLite, which reads it consistently.
        if (held_)
            db::snapshotDatabase(live_, copy_);
        else
            db::linkOrCopyDatabase(live_, copy_);
        return copy_;
    } catch (const std::exception &e) {
        error_ = messageOf(e);
        copy_.clear();
        return {};
    }
}

void DatedCopyAndCompaction::compact()
{
    if (held_ || !error_.isEmpty())
        return;
    try {
        compacted_ = db::prepareCompaction(live_, live_, true);
    } catch (const std::exception &e) {
        error_ = messageOf(e);
    }
}

void DatedCopyAndCompaction::checkLive()
{
    checkedOnly_ = true;
    if (held_ || !error_.isEmpty())
        return;
    const db::ProbeResult check = db::probeDatabase(live_, true);
    if (!check.sound)
        error_ = check.problem;
}

void DatedCopyAndCompaction::separateFromLive()
{
    struct stat live {
    }, dated{};
    if (::stat(QFile::encodeName(live_).constData(), &live) != 0
        || ::stat(QFile::encodeName(dated_).constData(), &dated) != 0 || live.st_ino != dated.st_ino
        || live.st_dev != dated.st_dev)
        return;
    try {
        db::copyFileDurably(live_, dated_);
    } catch (const std::exception &e) {
        // A copy that cannot stand alone is no copy.
        QFile::remove(dated_);
        error_ = messageOf(e);
    }
}

bool DatedCopyAndCompaction::finish()
{
    try {
        const bool compacted =
            (checkedOnly_ || !compacted_.isEmpty()) && error_.isEmpty() && !held_;
        if (!copy_.isEmpty() && QFileInfo::exists(copy_)) {
            // A file about to be replaced that failed its check is not kept as the day's copy (a
            // restore sets it aside whole); one that failed its compaction is, when the day has
            // no copy yet.
            if (compacted || held_ || (!checkedOnly_ && !QFileInfo::exists(dated_)))
                db::moveDatabaseFiles(copy_, dated_);
            else
                db::removeDatabaseFiles(copy_);
        }
        if (!compacted) {
            separateFromLive();
            return false;
        }
        if (!checkedOnly_)
            db::publishDatabase(compacted_, live_);
        return true;
    } catch (const std::exception &e) {
        if (!compacted_.isEmpty())
            QFile::remove(compacted_);
        error_ = messageOf(e);
        return false;
    }
}

bool PackDB(const QString &sourceFile, const QString &destFile)
{
    // The copy of the day is made first (a second name for the closed file), then the compacted
    // file; the copy replaces an earlier one of the day only when the database it came from
    // compacted and checked sound, and the compacted file replaces the live one only after that.
    DatedCopyAndCompaction job(sourceFile, destFile);
    job.copyLive();
    job.compact();
    const bool compacted = job.finish();
    if (!job.error().isEmpty())
        prompter().error(job.error());
    return compacted;
}

namespace {

QString liveFileOf(Tdm &data)
{
    return data.DatabaseFile().isEmpty() ? db::farmDatabasePath(DataPath) : data.DatabaseFile();
}

QString datedFileOf(const QString &live)
{
    return QDir(QFileInfo(live).absolutePath()).filePath(datedCopyName(clock().today()));
}

} // namespace

InternalBackupSteps::InternalBackupSteps(Tdm &data)
    : live_(liveFileOf(data)),
      job_(live_, datedFileOf(live_))
{
    if (InternalBackupHooks::CloseConnection)
        InternalBackupHooks::CloseConnection();
    ResetOpenTables(data, true);
    data.CloseDatabase();
    // The copies to prune are those that would go before today's is made; they go only once it
    // exists.
    const QString dated = datedFileOf(live_);
    old_ = OldBackups(QFileInfo(QFileInfo(live_).absolutePath()).absolutePath());
    old_.removeIf([&](const QString &f) {
        return QFileInfo(f).fileName().compare(QFileInfo(dated).fileName(), Qt::CaseInsensitive)
               == 0;
    });
}

bool InternalBackupSteps::finish()
{
    const bool compacted = job_.finish();
    if (QFileInfo::exists(datedFileOf(live_))) {
        const QDir dataDir(QFileInfo(live_).absolutePath());
        for (const QString &entry :
             dataDir.entryList({QStringLiteral("Backup-*.tmp")}, QDir::Files))
            QFile::remove(dataDir.filePath(entry));
        removeFiles(old_);
    }
    return compacted;
}

bool InternalBackup(Tdm &data, bool showPleaseWait)
{
    PleaseWait wait(showPleaseWait);
    InternalBackupSteps steps(data);
    steps.job().copyLive();
    steps.job().compact();
    const bool compacted = steps.finish();
    if (!steps.job().error().isEmpty())
        prompter().error(steps.job().error());
    return compacted;
}

} // namespace qw
