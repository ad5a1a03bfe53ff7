/*
 * Clears leftover temporary backup files, then works through the three stores of waiting work in
 * turn. The restore's swap comes first because it may exchange the database file, and the notes
 * must be read from the file that ends up in place.
 */
#include "core/pending/StartupWork.h"

#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/pending/PendingSteps.h"
#include "core/pending/PendingWork.h"
#include "core/pending/RestoreSwapWork.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw::pending {

void FinishAtStartup(Tdm &dm)
{
    RemoveBackupLeftovers(dm.DatabaseFile());
    DoEach(RestoreSwapWork(dm), HandleApplicationException);
    // One message covers the whole table, since the first failure is raised after the other pieces
    // have had their turn.
    try {
        FinishPendingWork(dm, dm.importProgress());
    } catch (const Error &e) {
        prompter().error(
            QStringLiteral("The work left unfinished when Quillowen last stopped could not be "
                           "completed; it will be tried again at the next start.\r\r")
            + e.message());
    }
    dm.importProgress().hide();
    runAll(dm.DatabaseFile());
}

void RemoveBackupLeftovers(const QString &databaseFile)
{
    const QDir data(QFileInfo(databaseFile).absolutePath());
    // The second pattern takes names with a suffix after ".tmp-"; a file that cannot be deleted is
    // passed over.
    for (const QString &entry : data.entryList(
             {QStringLiteral("Backup-*.tmp"), QStringLiteral("Backup-*.tmp-*")}, QDir::Files))
        QFile::remove(data.filePath(entry));
}

} // namespace qw::pending
