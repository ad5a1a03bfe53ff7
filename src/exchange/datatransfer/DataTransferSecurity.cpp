// The Data Security group of the Data Transfer page: backup archives, restores and the copies
// sent to the maker's support team.
#include "exchange/datatransfer/DataTransfer.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/CloseDown.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/MainServices.h"
#include "shell/PageHost.h"

#include <QDir>
#include <QFileInfo>

namespace qw {

namespace {

// Writes backups of the farm, restores them and sends copies to the support team. The farmer's own
// backup and the support backup share one writing routine, which differs only in whether the
// chosen folder is remembered. A restore picks its reader by the file's suffix and reports where
// the replaced farm was kept. Progress windows are tied to scopes so that they are gone before a
// closing message appears. Sending goes through the optional callbacks in ops, and the sending
// methods check for theirs before asking the farmer anything.
const QString kSettings = QStringLiteral("Settings");

void closeGroupEditor()
{
    // The hook is optional; when set, it runs before the backup or restore shows its file dialog.
    if (BackupArchiveHooks::BeforeArchiveWork)
        BackupArchiveHooks::BeforeArchiveWork();
}

// Shows the progress window for the job and hides it again however the job ends.
struct ShownWhileWorking {
    ShownWhileWorking(Progress &p, const QString &caption) : progress(p)
    {
        progress.setCaption(caption);
        progress.show();
    }
    ~ShownWhileWorking() { progress.hide(); }
    // Held by reference, so the window must outlive this object.
    Progress &progress;
};

} // namespace

DataTransfer::DataTransfer(Tdm &dm, PageHost &host, Progress &progress,
                           DataTransOperations operations)
    : ops(std::move(operations)),
      herdTestServices(HerdTestServices::forProgram(dm)),
      dm_(dm),
      host_(host),
      progress_(progress)
{
    // The renumbering merges a drug onto a number already stocked (99905 and 99915 both become
    // 51159): no treatment may be left on a number whose list row the update removed.
    changeDrug = [](int oldId, int newId) {
        // mainServices is looked up at each call, not when the page is built, so it may be set
        // later. Until then the renumbering reports false.
        return mainServices
               && mainServices->ChangeDrug(oldId, newId, MainServices::DrugClash::Merge);
    };
}

bool DataTransfer::BackupFile()
{
    closeGroupEditor();
    const QString file = ChooseBackupFile();
    if (file.isEmpty())
        return false;
    // The success message follows only if this returns; an exception from the backup skips it and
    // the offers below.
    BackupToFile(file, true);
    prompter().information(BackupWrittenMessage(file));
    // One follow-up at most: a recorded last upload leads to the check of that upload, and only a
    // farm without one is offered the data copy.
    if (!ReadConfig(kSettings, QStringLiteral("LastFerrowickUpload"), {}).isEmpty()) {
        if (ops.checkLastFerrowickUpload)
            ops.checkLastFerrowickUpload();
    } else if (ops.offerDataCopy) {
        ops.offerDataCopy();
    }
    return true;
}

void DataTransfer::BackupToFile(const QString &file, bool rememberFolder)
{
    progress_.setTitlePicture(QStringLiteral("Backup.BMP"));
    {
        // The inner block ends the window's life as soon as the archive is done, before the folder
        // is stored.
        ShownWhileWorking shown(progress_, QStringLiteral("Backup"));
        Backup(dm_, progress_, file);
    }
    // Remembered only once the archive was written, so that a failed backup points the next
    // dialog at the folder that worked before.
    if (rememberFolder)
        WriteConfig(kSettings, QStringLiteral("BackupPath"), QFileInfo(file).absolutePath());
}

bool DataTransfer::RestoreFromFile()
{
    // Set by a destructor, so the mark is written on every return, including a cancelled dialog or
    // a No, and also when the restore throws.
    struct RecalcGroupsAfterwards {
        ~RecalcGroupsAfterwards()
        {
            WriteConfig(kSettings, QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
        }
    } recalc;
    closeGroupEditor();
    progress_.setTitlePicture(QStringLiteral("Restore.BMP"));
    const QString file = prompter().openFile(
        QStringLiteral("Restore"), ReadConfig(kSettings, QStringLiteral("BackupPath"), DataPath),
        QStringLiteral("Quillowen Backup Files (*.QWB *.QWX)"));
    if (file.isEmpty())
        return false;
    // Read before the restore, since the question and the final message both quote it. The date
    // may be invalid, and both texts then leave it out.
    const QDateTime made = BackupDate(file);
    if (prompter().yesNo(Risk::Destructive, RestoreQuestion(file, made)) != Prompter::Answer::Yes)
        return false;
    QString keptAs;
    bool restored = false;
    {
        // The window closes with this block, so it no longer covers the page when the result is
        // told.
        ShownWhileWorking shown(progress_, QStringLiteral("Restore"));
        // The backup writes ".QWX"; one renamed to ".qwx" still holds the current layout.
        restored = QFileInfo(file).suffix().compare(QStringLiteral("QWX"), Qt::CaseInsensitive) == 0
                       ? RestoreQWX(dm_, progress_, file, &keptAs)
                       : RestoreQWB(dm_, progress_, file, &keptAs);
    }
    // A restore that returns false shows no message here; the caller only gets the false.
    if (restored)
        prompter().information(RestoredMessage(made, keptAs));
    return restored;
}

namespace {

QString when(const QDateTime &made)
{
    return LocalDateStr(made.date()) + QStringLiteral(" at ")
           + made.toString(QStringLiteral("HH:mm"));
}

// A file of the data folder by its place in it ("Data/2024-06-20.db"), any other by its path.
QString shownPath(const QString &file)
{
    // With the data folder "C:/Farm", "C:/Farm/Data/a.db" is shown as "Data/a.db". A file outside
    // starts with ".." and one on another drive stays absolute, so both are shown by their full
    // path.
    const QString relative = QDir(DataPath).relativeFilePath(file);
    return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative)
               ? QDir::toNativeSeparators(file)
               : QDir::toNativeSeparators(relative);
}

} // namespace

QString RestoreQuestion(const QString &file, const QDateTime &made)
{
    const QString backup = made.isValid() ? QStringLiteral("the backup made on ") + when(made)
                                          : QStringLiteral("this backup");
    // Both values go into a single arg call, which fills the places in one pass. A "%1" or "%2"
    // within the file's path therefore stays as it is.
    return QStringLiteral("Replace the farm with %1?\r\r%2\r\rThe farm as it is now is kept as "
                          "today's copy in the Data folder.")
        .arg(backup, QDir::toNativeSeparators(file));
}

QString RestoredMessage(const QDateTime &made, const QString &keptAs)
{
    QString text = made.isValid() ? QStringLiteral("Farm restored from the backup made on ")
                                        + when(made) + QLatin1Char('.')
                                  : QStringLiteral("Farm restored from the backup.");
    // An empty keptAs means there is no kept copy to name, so the sentence is left out.
    if (!keptAs.isEmpty())
        text +=
            QStringLiteral("\r\rThe farm as it was before is kept as %1.").arg(shownPath(keptAs));
    return text;
}

bool DataTransfer::SupportBackup()
{
    if (!ops.addressBookSend)
        return false;
    if (prompter().yesNo(
            Risk::Harmless,
            QStringLiteral(
                "This feature sends a backup of your Quillowen data via e-Mail to the Quillowen Support "
                "Team.\r\rThis may take some time depending on your internet connection speed.\r\rOnly "
                "do this if instructed by Quillowen Support\r\rDo you wish to continue?"))
        != Prompter::Answer::Yes)
        return false;
    // A fixed place in the data folder, so no dialog is needed. The folder is not remembered,
    // which keeps the farmer's own backup folder for the next dialog.
    const QString file = QDir(DataPath).filePath(QStringLiteral("Data/QWBackup.QWB"));
    BackupToFile(file, false);

    const QString herd = QuoteSQL(host_.CurrentHerd());
    // Reads one column of the current herd's row. The name goes into the SQL as it stands, so only
    // fixed column names may be passed; the herd code is already quoted.
    auto field = [&](const char *name) {
        return dm_.GetSQLString(QStringLiteral("SELECT %1 FROM Herd WHERE HerdCode = %2")
                                    .arg(QLatin1String(name), herd),
                                QLatin1String(name));
    };
    const QString rule(81, QLatin1Char('-'));
    const QStringList body{QStringLiteral("Quillowen Data Backup"),
                           rule,
                           QStringLiteral("Name : ") + field("Name"),
                           QStringLiteral("Town : ") + field("Address3") + QLatin1Char(' ')
                               + field("Postcode"),
                           QStringLiteral("Phone: ") + field("Phone"),
                           rule};
    // The result is that of the send; the backup file stays in the data folder either way.
    return ops.addressBookSend(QStringLiteral("Quillowen Backup"),
                               QStringLiteral("Data Backup From Quillowen"), body, {file});
}

// True means that the farmer agreed and the copy was handed to sendDataCopy; it says nothing about
// how the upload ended.
bool DataTransfer::DataOnlyBackup()
{
    if (!ops.sendDataCopy)
        return false;
    if (prompter().yesNo(
            Risk::Harmless,
            QStringLiteral("This feature sends a copy of your Quillowen data via FTP to the "
                           "Quillowen Support Team.\r\rDo you wish to continue?"))
        != Prompter::Answer::Yes)
        return false;
    ops.sendDataCopy();
    return true;
}

} // namespace qw
