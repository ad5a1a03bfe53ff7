/*
 * Finds a usable dated copy of the farm database, words the offer to restore it, and swaps it in.
 * The day returned by CheckBackup is the link between the steps: callers pass it to the text
 * functions and then to RestoreDatedCopy, which looks up the file again by that day. No state is
 * kept between calls, so each works from what is in the folder at that moment.
 */
#include "core/backup/Recovery.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/backup/InternalBackup.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/NewFarm.h"
#include "core/pending/PendingSteps.h"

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

// Counts forward from the copy to today: 15 March to 18 March gives 3, and a copy dated after
// today gives a negative number.
qint64 daysOld(const QDate &found, const QDate &today)
{
    return found.daysTo(today);
}

} // namespace

QDate CheckBackup(const QString &dataFolder)
{
    const QDir data(dataDirOf(dataFolder));
    QStringList names = datedCopyNames(data.path());
    while (!names.isEmpty()) {
        // The names come sorted oldest first, so taking from the end tries the newest first.
        const QString name = names.takeLast();
        const QDate day = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
        // The name pattern checks digits only, so 2024-02-31.db gets this far without being a real
        // day.
        if (!day.isValid())
            continue;
        // A damaged copy doesn't end the search: if the copy of the 17th fails and that of the
        // 16th is sound, the 16th is returned. Older ones are then not opened.
        if (db::probeDatabase(data.filePath(name)).sound)
            return day;
    }
    return {};
}

QString BackupFoundText(const QDate &found, const QDate &today)
{
    // Must come before the day count, because daysTo gives 0 for a null date and the text would
    // say "Today".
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

// Needs a valid date in found; callers have to rule out the null date of CheckBackup first.
QString RestoreCopyWarning(const QDate &found, const QDate &today)
{
    const qint64 days = daysOld(found, today);
    QString text =
        QStringLiteral("*** WARNING - Please Read Carefully *** ") + QStringLiteral("\r\r")
        + QStringLiteral(
            "This will replace your damaged Quillowen database with a backup copy made ");
    if (days == 1)
        text += QStringLiteral(" yesterday");
    else
        text += QString::number(days) + QStringLiteral(" days ago");
    // RestoreCopyQuestion finds its place by the length of the closing question, so the text must
    // end in exactly the same blank line and words as the string there.
    text += QStringLiteral(". ")
            + QStringLiteral("All events entered since this backup was taken are lost.")
            + QStringLiteral("\r\r") + QStringLiteral("Do you wish to continue?");
    return text;
}

namespace {

// "Master.db: last changed 16/03/2024 14:05, 1234 cows, 45678 events"
QString describeFile(const QString &path, const QString &when)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return name + QStringLiteral(": there is no such file");
    QString text = name + QStringLiteral(": ") + when;
    // The counts come back in the order of the table names given here, which the at(0) and at(1)
    // below rely on.
    const auto counts = db::countRows(path, {QStringLiteral("Cow"), QStringLiteral("Event")});
    if (counts)
        text += QStringLiteral(", %1 cows, %2 events").arg(counts->at(0)).arg(counts->at(1));
    else
        text += QStringLiteral(", its records cannot be counted");
    return text;
}

// Letter case is ignored as in isDatedCopyName, so a copy named 2024-03-15.DB is found on a
// case-sensitive file system as well. With no match the standard name is returned, and callers
// must test whether that file exists.
QString datedCopyPath(const QDir &data, const QDate &day)
{
    for (const QString &entry : data.entryList(QDir::Files))
        if (entry.compare(datedCopyName(day), Qt::CaseInsensitive) == 0)
            return data.filePath(entry);
    return data.filePath(datedCopyName(day));
}

} // namespace

QString RecoveryComparison(const QString &dataFolder, const QDate &copyDay)
{
    const QString live = db::farmDatabasePath(dataFolder);
    // A missing live file gives an invalid time here, which does no harm: describeFile then leaves
    // the date text out.
    const QDateTime changed = QFileInfo(live).lastModified();
    const QString copy = datedCopyPath(QDir(QFileInfo(live).absolutePath()), copyDay);
    return QStringLiteral("Your database ")
           + describeFile(live, QStringLiteral("last changed ") + LocalDateStr(changed.date())
                                    + QLatin1Char(' ')
                                    + changed.time().toString(QStringLiteral("HH:mm")))
           + QStringLiteral(".\rThe copy ")
           + describeFile(copy, QStringLiteral("made ") + LocalDateStr(copyDay)) + QLatin1Char('.');
}

QString RestoreCopyQuestion(const QString &dataFolder, const QDate &found, const QDate &today)
{
    const QString question = QStringLiteral("\r\rDo you wish to continue?");
    QString text = RestoreCopyWarning(found, today);
    // Goes in just before the closing question. That is 26 characters long with its two line
    // breaks, so in a text of 300 characters the comparison is inserted at 274.
    text.insert(text.size() - question.size(),
                QStringLiteral("\r\r") + RecoveryComparison(dataFolder, found));
    return text;
}

QString CopyGoneMessage()
{
    return QStringLiteral("The dated copy of the farm database that was offered can no longer be "
                          "read, so nothing was replaced.\r\rClose this window and start Quillowen "
                          "again to look for the copies afresh.");
}

QString SetAsideNotice(const QString &damagedFile, const QDate &day)
{
    // Both values are filled in by one arg call, so a "%2" within the path is not mistaken for a
    // placeholder.
    return QStringLiteral("The farm database that would not open was set aside as %1, and the copy "
                          "of %2 took its place.\r\rKeep the set-aside file until Quillowen "
                          "support has seen it: what was entered after the copy was made may still "
                          "be read from it.")
        .arg(QDir::toNativeSeparators(damagedFile), LocalDateStr(day));
}

void RestoreDatedCopy(const QString &dataFolder, const QDate &day)
{
    const QString live = db::farmDatabasePath(dataFolder);
    const QDir data(QFileInfo(live).absolutePath());
    const QString copy = datedCopyPath(data, day);
    // Tested before anything is moved, so a vanished copy leaves the live file untouched.
    if (!QFileInfo(copy).isFile())
        throw InOutError(
            QStringLiteral("The copy %1 does not exist.").arg(QDir::toNativeSeparators(copy)));

    // Built in the same folder, so it can take the live name without crossing file systems. The
    // name fits Backup-*.tmp, so a leftover is cleared by RemoveOldBackups or the next internal
    // backup.
    const QString building = data.filePath(QStringLiteral("Backup-recovery.tmp"));
    db::copyFileDurably(copy, building);
    const QString damaged = data.filePath(QStringLiteral("Master_Damaged.bak"));
    // Companion files count even without the database itself: SQLite could take an old log left
    // beside the live name for the restored copy's own.
    const bool settingAside = QFileInfo::exists(live) || db::hasCompanionFiles(live);
    if (settingAside) {
        if (QFileInfo::exists(live)) {
            db::moveDatabaseFiles(live, damaged);
        } else {
            // Only a log is left of it: it goes with the set-aside name all the same.
            db::removeDatabaseFiles(damaged);
            const QStringList from = db::companionFiles(live);
            const QStringList to = db::companionFiles(damaged);
            // The two lists are paired by position, so companionFiles must give the same order for
            // both names.
            for (int i = 0; i < from.size(); ++i)
                if (QFileInfo::exists(from.at(i)))
                    QFile::rename(from.at(i), to.at(i));
        }
    }
    db::exchangePaths(building, live);
    if (!settingAside)
        return;
    // Comes after the exchange because the notice is added under the live path, which now stands
    // for the restored copy and no longer for the damaged file.
    try {
        pending::add(live, pending::NoticeKind, SetAsideNotice(damaged, day));
    } catch (const Error &) {
        // The copy is in place; only the word about the set-aside file is lost.
    }
}

} // namespace qw
