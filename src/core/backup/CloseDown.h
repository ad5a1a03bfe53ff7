#pragma once

#include <QString>
#include <functional>

namespace qw {

class Progress;
class Tdm;

// What happens when the farmer closes the main window: the cow list of the last group event is
// emptied, the run is counted towards the backup reminder, and either the daily internal backup
// is made or the farmer is asked to write a backup archive first.

struct CloseDownHooks {
    // The Data Transfer page's save dialog and backup archive: true when an archive was written,
    // false when the dialog was cancelled; raises when the archive could not be written. Empty:
    // BackupToChosenFile on the import window.
    static std::function<bool()> BackupFile;
};

// The question asked when the uses since the last backup archive have reached the setting.
QString BackupReminderText(int usesSinceBackup);

// Whether the window may close. The program leaves with the connection closed and its log
// written back into the database (an internal backup closes it; otherwise it is closed here).
// A backup archive that fails shows the error, counts no use, and keeps the program open.
bool CloseMainWindow(Tdm &data);

// Asks where to write a backup archive: the save dialog suggests "Quillowen Backup
// YYYY-MM-DD.QWX" in the BackupPath folder (the data folder when none is set). A name without an
// extension gets ".QWX"; empty when the dialog was cancelled.
QString ChooseBackupFile();

// Asks where (ChooseBackupFile) and writes the backup archive there; false when cancelled.
bool BackupToChosenFile(Tdm &data, Progress &progress);

} // namespace qw
