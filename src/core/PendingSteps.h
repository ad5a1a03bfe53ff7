#pragma once

#include <QList>
#include <QString>
#include <functional>

// What an earlier run left for the next start of the program outside the farm database: a notice
// the farmer must read at the next start (where a damaged database was set aside when a copy took
// its place), or a step whose record cannot live in a database that the step itself replaces.
// Work that follows a committed change to the farm database is noted in that database instead,
// in the change's own transaction (core/PendingWork.h). Each data folder keeps its own list, in
// Data/PendingSteps.json beside the farm it concerns; the list is written whole under a
// temporary name and renamed into place, so a kill leaves either the old list or the new one.
//
// A job adds its step before the work whose end it must survive and removes it when that work is
// done; the start-up does what is left, once the farm database is open and its version checked,
// in the order the steps were added, and removes each step once done. A kind of step is given
// its action once, when the program starts (registerKind); a step of a kind nobody registered
// stays for a later start. The kind "Notice" is built in: its detail is shown as a message.
namespace qw::pending {

struct Step {
    QString kind;
    QString detail;
};

// The action of a kind of step; it raises when the step could not be done (it then stays).
using Action = std::function<void(const QString &detail)>;
void registerKind(const QString &kind, Action action);

inline const QString NoticeKind = QStringLiteral("Notice");

// The steps of a data folder, in order.
QList<Step> steps(const QString &dataFolder);
// Adds a step at the end of the list. Raises InOutError when the list cannot be written.
void add(const QString &dataFolder, const QString &kind, const QString &detail = {});
// Removes every step of a kind (its work was done after all). Raises InOutError when the list
// cannot be written.
void remove(const QString &dataFolder, const QString &kind);

// Does every step of a registered kind, in order, removing each once done. A step whose action
// raises stays for the next start; its error is reported through the application error handler
// and the other steps go on.
void runAll(const QString &dataFolder);

} // namespace qw::pending
