#include "core/backup/Recovery.h"

#include "core/Errors.h"
#include "core/backup/InternalBackup.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/NewFarm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace qw {
namespace {

QString dataDirOf(const QString &dataFolder)
{
    return QFileInfo(db::farmDatabasePath(dataFolder)).absolutePath();
}

qint64 daysOld(const QDate &found, const QDate &today) { return found.daysTo(today); }

} // namespace

QDate CheckBackup(const QString &dataFolder)
{
    const QDir data(dataDirOf(dataFolder));
    QStringList names = datedCopyNames(data.path());
    while (!names.isEmpty()) {
        const QString name = names.takeLast();
        const QDate day = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            continue;
        if (db::probeDatabase(data.filePath(name)).sound)
            return day;
    }
    return {};
}

QString BackupFoundText(const QDate &found, const QDate &today)
{
    if (!found.isValid())
        return QStringLiteral("No Backup Found");
    QString text = QStringLiteral("Backup Found ") + found.toString(QStringLiteral("dd/MM/yy"));
    const qint64 days = daysOld(found, today);
    if (days == 0)
        text += QStringLiteral(" Today");
    else if (days == 1)
        text += QStringLiteral(" Yesterday");
    else
        text += QStringLiteral(" (%1 Days Old)").arg(days);
    return text;
}

QString ConnectionStatusText(const QDate &found, const QDate &today)
{
    return QStringLiteral("Database Connection Failed! - ") + BackupFoundText(found, today);
}

QString RestoreCopyWarning(const QDate &found, const QDate &today)
{
    const qint64 days = daysOld(found, today);
    QString text = QStringLiteral("*** WARNING - Please Read Carefully *** ") + QStringLiteral("\r\r")
        + QStringLiteral("This will replace your damaged Quillowen database with a backup copy made ");
    if (days == 1)
        text += QStringLiteral(" yesterday");
    else
        text += QString::number(days) + QStringLiteral(" days ago");
    text += QStringLiteral(". ") + QStringLiteral("All events entered since this backup was taken are lost.")
        + QStringLiteral("\r\r") + QStringLiteral("Do you wish to continue?");
    return text;
}

void RestoreDatedCopy(const QString &dataFolder, const QDate &day)
{
    const QString live = db::farmDatabasePath(dataFolder);
    const QDir data(QFileInfo(live).absolutePath());
    QString copy = data.filePath(datedCopyName(day));
    for (const QString &entry : data.entryList(QDir::Files))
        if (entry.compare(datedCopyName(day), Qt::CaseInsensitive) == 0)
            copy = data.filePath(entry);
    if (!QFileInfo(copy).isFile())
        throw InOutError(QStringLiteral("The copy %1 does not exist.").arg(QDir::toNativeSeparators(copy)));

    const QString building = data.filePath(QStringLiteral("Backup-recovery.tmp"));
    db::copyFileDurably(copy, building);
    if (QFileInfo::exists(live) || db::hasCompanionFiles(live)) {
        const QString damaged = data.filePath(QStringLiteral("Master_Damaged.bak"));
        if (QFileInfo::exists(live)) {
            db::moveDatabaseFiles(live, damaged);
        } else {
            // Only a log is left of it: it goes with the set-aside name all the same.
            db::removeDatabaseFiles(damaged);
            const QStringList from = db::companionFiles(live);
            const QStringList to = db::companionFiles(damaged);
            for (int i = 0; i < from.size(); ++i)
                if (QFileInfo::exists(from.at(i)))
                    QFile::rename(from.at(i), to.at(i));
        }
    }
    db::exchangePaths(building, live);
}

} // namespace qw
