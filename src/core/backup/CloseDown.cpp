/*
 * Settles, when the main window closes, which backup is made and whether the program may end.
 * CloseMainWindow compares the stored count of uses with the allowed number: below it the use is
 * counted and an internal backup made, otherwise the user is asked. A yes goes to the hook or to
 * BackupToChosenFile, which takes its name from ChooseBackupFile and lets Backup write the
 * archive. The paths that return true close the database last.
 */
#include "core/backup/CloseDown.h"

#include "core/Common.h"
#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/InternalBackup.h"
#include "core/settings/NumericSettings.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace qw {

std::function<bool()> CloseDownHooks::BackupFile;

namespace {

// A counter of the settings; an absent, empty or unreadable one counts as 0.
int counter(const QString &key)
{
    // A negative setting is raised to 0 too, so -3 reads as 0.
    return std::max(0, SettingNumber(QStringLiteral("Settings"), key));
}

void countUseAndBackUp(Tdm &data, int uses)
{
    // Stored before the backup starts, so the use stays counted however the backup ends: 4 becomes
    // "5".
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UsesSinceBackup"),
                QString::number(uses + 1));
    InternalBackup(data, true);
}

} // namespace

QString BackupReminderText(int usesSinceBackup)
{
    return QStringLiteral("You have used Quillowen %1 times since you last backed up")
               .arg(usesSinceBackup)
           + QStringLiteral("\r\r") + QStringLiteral("Would you like to backup Quillowen now?");
}

QString ChooseBackupFile()
{
    const QString suggested =
        QDir(ReadConfig(QStringLiteral("Settings"), QStringLiteral("BackupPath"), DataPath))
            .filePath(QStringLiteral("Quillowen Backup ")
                      + clock().today().toString(QStringLiteral("yyyy-MM-dd"))
                      + QStringLiteral(".QWX"));
    QString file = prompter().saveFile(QStringLiteral("Backup"), suggested,
                                       QStringLiteral("Quillowen Backup (*.QWX)"));
    // Only a name with no suffix at all is completed: "Farm" becomes "Farm.QWX", while "Farm.zip"
    // stays as typed.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".QWX");
    return file;
}

bool BackupToChosenFile(Tdm &data, Progress &progress)
{
    const QString file = ChooseBackupFile();
    if (file.isEmpty())
        return false;
    progress.setCaption(QStringLiteral("Backup"));
    progress.setTitlePicture(QStringLiteral("Backup.BMP"));
    progress.show();
    try {
        Backup(data, progress, file);
    } catch (...) {
        // The progress window must go before the error travels on, or it would stay up behind the
        // caller's message.
        progress.hide();
        throw;
    }
    progress.hide();
    prompter().information(BackupWrittenMessage(file));
    return true;
}

bool CloseMainWindow(Tdm &data)
{
    // Runs ahead of the question, so the list is emptied even when the user then cancels the
    // close.
    if (data.DatabaseOpen())
        data.RunSQL(QStringLiteral("DELETE * FROM List"));
    const int allowed = counter(QStringLiteral("BackupUses"));
    const int uses = counter(QStringLiteral("UsesSinceBackup"));
    // With 10 allowed, a count of 9 passes silently and is stored as 10, so the next close asks.
    // With 0 allowed the test can't succeed and each close asks.
    if (uses < allowed) {
        countUseAndBackUp(data, uses);
        data.CloseDatabase();
        return true;
    }
    switch (prompter().yesNoCancel(Risk::Harmless, BackupReminderText(uses))) {
    case Prompter::Answer::Cancel: return false;
    case Prompter::Answer::Yes:
        try {
            if (CloseDownHooks::BackupFile)
                CloseDownHooks::BackupFile();
            else
                BackupToChosenFile(data, data.importProgress());
        } catch (...) {
            HandleApplicationException(std::current_exception());
            return false;
        }
        data.CloseDatabase();
        return true;
    // A no still counts: 10 becomes 11, which keeps the count at or above the limit, and the next
    // close asks again.
    default:
        countUseAndBackUp(data, uses);
        data.CloseDatabase();
        return true;
    }
}

} // namespace qw
