#pragma once

#include <QList>
#include <QString>
#include <exception>
#include <functional>

// Work left for the next start: what a run could not finish and the next start of the program
// does. It waits in one of three stores, each kept where the work's atomicity needs it:
// - the restore's swap journal, Data/Restore.staging/swap.journal (core/db/RestoreSwap.h,
//   RestoreSwapWork.h): the farm's files themselves are being exchanged, so no database can hold
//   the record;
// - table PendingWork of the farm database (PendingWork.h): work that follows a committed change,
//   noted in that change's own transaction and crossed off in the work's;
// - the list Data/PendingSteps.json (PendingSteps.h): what concerns a database file that another
//   took the place of (the notice naming a damaged database set aside).
// Each store gives its work in the one shape below; FinishAtStartup (StartupWork.h) does it all.
namespace qw::pending {

struct Work {
    QString kind;
    // What the work is done to, as its store keeps it.
    QString detail;
    // Does the work and crosses it off its store; raises when the work could not be done, which
    // then stays for the next start. Empty for a kind this program does not know (one a later
    // program left): the work stays.
    std::function<void()> action;
};

// Does each piece of work in order. A piece whose action raises stays in its store; its error is
// handed to failed and the others go on.
void DoEach(const QList<Work> &work, const std::function<void(std::exception_ptr)> &failed);

} // namespace qw::pending
