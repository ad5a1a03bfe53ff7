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
#include <algorithm>

namespace qw {

std::function<void()> InternalBackupHooks::CloseConnection;
std::function<void()> InternalBackupHooks::ShowPleaseWait;
std::function<void()> InternalBackupHooks::HidePleaseWait;

namespace {

constexpr int KeptCopies = 5;

QString dataFolderOf(const QString &dataFolder)
{
    return QFileInfo(db::farmDatabasePath(dataFolder.isEmpty() ? DataPath : dataFolder)).absolutePath();
}

QString errorText(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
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

QStringList OldBackups(const QString &dataFolder)
{
    const QDir data(dataFolderOf(dataFolder));
    QStringList names;
    for (const QString &entry : data.entryList(QDir::Files))
        if (isDatedCopyName(entry))
            names << entry;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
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

bool PackDB(const QString &sourceFile, const QString &destFile)
{
    if (db::heldByAnotherProcess(sourceFile)) {
        db::snapshotDatabase(sourceFile, destFile);
        return false;
    }
    // The copy of the day is built first, then the compacted file; the copy replaces an earlier
    // one of the day only when the database it came from compacted and checked sound, and the
    // compacted file replaces the live one only after that.
    const QString copy = QFileInfo(destFile).absolutePath() + QStringLiteral("/Backup-dated-")
        + QFileInfo(destFile).fileName() + QStringLiteral(".tmp");
    QString compacted;
    try {
        db::snapshotDatabase(sourceFile, copy);
        compacted = db::prepareCompaction(sourceFile, sourceFile);
    } catch (const std::exception &e) {
        if (QFileInfo::exists(copy)) {
            if (QFileInfo::exists(destFile))
                db::removeDatabaseFiles(copy);
            else
                db::moveDatabaseFiles(copy, destFile);
        }
        prompter().error(errorText(e));
        return false;
    }
    try {
        db::moveDatabaseFiles(copy, destFile);
        db::publishDatabase(compacted, sourceFile);
    } catch (const std::exception &e) {
        QFile::remove(compacted);
        prompter().error(errorText(e));
        return false;
    }
    return true;
}

bool InternalBackup(Tdm &data, bool showPleaseWait)
{
    PleaseWait wait(showPleaseWait);
    if (InternalBackupHooks::CloseConnection)
        InternalBackupHooks::CloseConnection();
    ResetOpenTables(data, true);
    data.CloseDatabase();

    const QString live = data.DatabaseFile().isEmpty() ? db::farmDatabasePath(DataPath)
                                                       : data.DatabaseFile();
    const QString folder = QFileInfo(QFileInfo(live).absolutePath()).absolutePath();
    const QString dated = QDir(QFileInfo(live).absolutePath()).filePath(datedCopyName(clock().today()));

    // The copies to prune are those that would go before today's is made; they go only once it
    // exists.
    QStringList old = OldBackups(folder);
    old.removeIf([&](const QString &f) { return QFileInfo(f).fileName().compare(QFileInfo(dated).fileName(), Qt::CaseInsensitive) == 0; });
    bool compacted = false;
    try {
        compacted = PackDB(live, dated);
    } catch (const std::exception &e) {
        // Not even the copy could be made: nothing is pruned.
        prompter().error(errorText(e));
        return false;
    }
    if (QFileInfo::exists(dated)) {
        const QDir dataDir(QFileInfo(live).absolutePath());
        for (const QString &entry : dataDir.entryList({QStringLiteral("Backup-*.tmp")}, QDir::Files))
            QFile::remove(dataDir.filePath(entry));
        removeFiles(old);
    }
    return compacted;
}

} // namespace qw
