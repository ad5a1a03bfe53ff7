#pragma once

#include <QString>

// Where a restore stages a backup archive before it swaps it in, and the finishing of a swap that
// was cut off. The restore unpacks and checks the archive in Data/Restore.staging and swaps the
// database, groups and reports in with a journal there (StagedSwap); a crash or power cut during
// the swap leaves the journal, and the farm must not be opened before the swap is finished.
namespace qw::db {

// Data/Restore.staging of a farm's Data folder.
QString restoreStagingFolder(const QString &dataDir);
// The journal of the restore's swap, in the staging folder.
QString restoreSwapJournal(const QString &dataDir);

// Finishes a restore's swap from its journal, so that the database, groups and reports are all the
// restored ones, and removes the staging folder. False when there was nothing to finish. Raises
// InOutError when a swap cannot be made.
bool finishInterruptedRestore(const QString &dataDir);

} // namespace qw::db
