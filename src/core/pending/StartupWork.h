#pragma once

#include <QString>

namespace qw {

class Tdm;

namespace pending {

// The start-up step that does the work an earlier run left (Work.h), once the farm database is
// open and its version checked: first the restore's swap (RestoreSwapWork.h), then the work noted
// in the farm database (PendingWork.h), reported on the import window, then the farm's list of
// steps (PendingSteps.h). It also removes the leftovers of a broken-off internal backup. Work that
// fails stays for the next start and the start goes on: a failure of the farm's noted work is
// shown once, saying so, with the first error; any other is reported through the application
// error handler.
void FinishAtStartup(Tdm &dm);

// The temporary files a broken-off internal backup or recovery left beside the farm database
// file ("Backup-*.tmp" and their logs); only names the program gives its own files.
void RemoveBackupLeftovers(const QString &databaseFile);

} // namespace pending
} // namespace qw
