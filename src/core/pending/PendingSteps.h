#pragma once

#include "core/pending/Work.h"

#include <QList>
#include <QString>

// Work for the next start that concerns a farm database file another took the place of: the
// notice the farmer must read at the next start (where a damaged database was set aside when a
// copy took its place). Its record cannot live in the database it concerns; work that follows a
// committed change to the farm database is noted in that database instead, in the change's own
// transaction (PendingWork.h). Each farm keeps its own list, Data/PendingSteps.json beside its
// database file, written whole under a temporary name and renamed into place, so a kill leaves
// either the old list or the new one.
//
// A job adds its step before the work whose end it must survive and removes it when that work is
// done; the start-up does what is left (FinishAtStartup, StartupWork.h) in the order the steps
// were added, and removes each step once done. A step of a kind this program does not know stays
// for a later start.
namespace qw::pending {

// The detail of a notice is shown as a message.
inline const QString NoticeKind = QStringLiteral("Notice");

// The steps of the farm whose database file is given, in order.
QList<Work> steps(const QString &databaseFile);
// Adds a step at the end of the list. Raises InOutError when the list cannot be written.
void add(const QString &databaseFile, const QString &kind, const QString &detail = {});
// Removes every step of a kind (its work was done after all). Raises InOutError when the list
// cannot be written.
void remove(const QString &databaseFile, const QString &kind);

// Does every step of a known kind, in order, removing each once done. A step that could not be
// done stays for the next start; its error is reported through the application error handler and
// the other steps go on.
void runAll(const QString &databaseFile);

} // namespace qw::pending
