/*
 * Names a restore's staging folder and the journal inside it, and resumes a swap from that
 * journal.
 */
#include "core/db/RestoreSwap.h"

#include "core/db/DatabaseFiles.h"

#include <QDir>

namespace qw::db {

QString restoreStagingFolder(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("Restore.staging"));
}

QString restoreSwapJournal(const QString &dataDir)
{
    return QDir(restoreStagingFolder(dataDir)).filePath(QStringLiteral("swap.journal"));
}

bool finishInterruptedRestore(const QString &dataDir)
{
    if (!StagedSwap::resume(restoreSwapJournal(dataDir)))
        return false;
    // Removed only after a successful resume, since the journal goes with it.
    QDir(restoreStagingFolder(dataDir)).removeRecursively();
    return true;
}

} // namespace qw::db
