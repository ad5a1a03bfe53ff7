/*
 * Offers the completion of an interrupted restore as a single piece of work, present while the
 * swap journal exists beside the farm database.
 */
#include "core/pending/RestoreSwapWork.h"

#include "core/Tdm.h"
#include "core/db/RestoreSwap.h"

#include <QDir>
#include <QFileInfo>

namespace qw::pending {

QList<Work> RestoreSwapWork(Tdm &dm)
{
    const QString dataDir = QFileInfo(dm.DatabaseFile()).absolutePath();
    const QString journal = db::restoreSwapJournal(dataDir);
    // With no database file name there is no farm folder to look in, whatever path was formed
    // above.
    if (dm.DatabaseFile().isEmpty() || !QFileInfo::exists(journal))
        return {};
    return {{RestoreSwapKind, QDir::toNativeSeparators(journal), [&dm, dataDir] {
                 // The swap may exchange the database file itself: nothing may hold it open.
                 const bool wasOpen = dm.DatabaseOpen();
                 dm.CloseDatabase();
                 db::finishInterruptedRestore(dataDir);
                 // A farm that was closed beforehand stays closed.
                 if (wasOpen)
                     dm.OpenDatabase();
             }}};
}

} // namespace qw::pending
