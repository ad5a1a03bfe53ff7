#pragma once

#include "core/pending/Work.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

class Progress;
class Tdm;

// Work that belongs to a change already committed but runs after its commit: the figures a
// herd-test import recalculates after its internal backup, the rename that puts a CSV import's
// rewritten file in place of the farmer's. The change notes the work in table PendingWork inside
// its own transaction; the work, once done, crosses its note off in the same transaction as its
// own writes. A program killed in between leaves the note, and the next start does the work
// again (FinishPendingWork, run by FinishAtStartup in StartupWork.h): every kind of work here is
// safe to do twice.
namespace pending {

// The lactation numbers, mastitis indicators and last-test figures a herd-test import leaves to
// after its internal backup: herds whose cows' tests or lactations changed, and the herd-test
// dates the last-test figures were read from before the import (HerdRecalc::LastTestWindow).
struct HerdTestFigures {
    QStringList herds;
    QList<double> formerWindow;
};

// Notes the work inside the caller's transaction; the note's number. Settings the work needs
// that cannot be used (the cell-count thresholds) raise InvalidInput naming them, and nothing is
// noted.
qint64 NoteHerdTestFigures(Tdm &dm, const HerdTestFigures &work);
// The lactation numbers of the herds' cows, then the herds' mastitis indicators and the last-test figures
// of their cows and of every cow tested on a date that entered or left the ten the figures are
// read from: the farm ends as the whole-farm recalculations would leave it. One transaction with
// the crossing off of the note (0: none); raises when a step fails, leaving the note.
void DoHerdTestFigures(Tdm &dm, Progress &progress, const HerdTestFigures &work, qint64 note);

// Notes that the file from is to replace the file to.
qint64 NoteFileRename(Tdm &dm, const QString &from, const QString &to);
// Puts from in place of to (in one step: to is never missing) when from is still there, and
// crosses the note off. False when the rename failed; the note then stays.
bool DoFileRename(Tdm &dm, const QString &from, const QString &to, qint64 note);

// The work noted in the farm database, oldest first; a note of a kind this program does not know
// has no action. The herd-test figures report on progress.
QList<Work> FarmWork(Tdm &dm, Progress &progress);
// Does the work a killed program left noted, oldest first. A piece that fails keeps its note; the
// first failure is raised once the others are done.
void FinishPendingWork(Tdm &dm, Progress &progress);
// Only the file renames (before an import that could meet the files).
void FinishPendingRenames(Tdm &dm);

} // namespace pending
} // namespace qw
