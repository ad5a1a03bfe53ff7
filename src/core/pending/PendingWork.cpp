/*
 * Records follow-up work in table PendingWork of the farm database and carries it out, straight
 * from a caller or from the notes found later. Both kinds of work keep their parameters as JSON;
 * FarmWork() and FinishPendingRenames() read them back and call the same functions that a caller
 * can use directly with the note's number. The herd-test figures and the crossing off of their
 * note share one transaction. A file rename is outside what a transaction covers, so it is done
 * first and its note crossed off afterwards.
 */
#include "core/pending/PendingWork.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/recalc/Recalc.h"
#include "platform/Progress.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <exception>

namespace qw::pending {

namespace {

const QString kTable = QStringLiteral("PendingWork");
const QString kHerdTestFigures = QStringLiteral("HerdTestFigures");
const QString kFileRename = QStringLiteral("FileRename");

// Opens no transaction of its own, so the new row stands or falls with the caller's change. The
// table is created on first use, since crossOff drops it with the last note.
qint64 note(Tdm &dm, const QString &kind, const QJsonObject &detail)
{
    if (!dm.TableExists(kTable))
        db::jet::exec(
            dm.db,
            QStringLiteral("CREATE TABLE PendingWork (ID COUNTER, Kind TEXT(40), Detail MEMO)"));
    db::Statement insert = db::jet::prepare(
        dm.db, QStringLiteral("INSERT INTO PendingWork (Kind, Detail) VALUES (?, ?)"));
    insert.bind(1, kind);
    insert.bind(2, QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact)));
    insert.run();
    return dm.db.lastInsertRowId();
}

// Crosses a note off; the table goes with the last note, so a farm without work waiting has none.
void crossOff(Tdm &dm, qint64 id)
{
    // An id of 0 means the work was not noted; without the table there is no note to delete.
    if (id <= 0 || !dm.TableExists(kTable))
        return;
    db::Statement remove =
        db::jet::prepare(dm.db, QStringLiteral("DELETE * FROM PendingWork WHERE ID = ?"));
    remove.bind(1, id);
    remove.run();
    db::Statement left =
        db::jet::prepare(dm.db, QStringLiteral("SELECT Count(*) FROM PendingWork"));
    if (left.step() && left.value(0).toLongLong() == 0) {
        // Both statements are released before the DROP, because a statement still open on a table
        // can keep it locked.
        left = db::Statement();
        remove = db::Statement();
        db::jet::exec(dm.db, QStringLiteral("DROP TABLE PendingWork"));
    }
}

struct Note {
    qint64 id = 0;
    QString kind;
    QJsonObject detail;
};

// An empty kind selects all notes. The rows are gathered into a list before any work starts, so an
// action can delete its note, or drop the table, while the caller is still going through them.
QList<Note> notes(Tdm &dm, const QString &kind)
{
    QList<Note> found;
    if (!dm.DatabaseOpen() || !dm.TableExists(kTable))
        return found;
    db::Statement st = db::jet::prepare(
        dm.db, QStringLiteral("SELECT ID, Kind, Detail FROM PendingWork ORDER BY ID"));
    while (st.step()) {
        Note n{st.value(0).toLongLong(), st.value(1).toString(),
               QJsonDocument::fromJson(st.value(2).toString().toUtf8()).object()};
        if (kind.isEmpty() || n.kind.compare(kind, Qt::CaseInsensitive) == 0)
            found << n;
    }
    return found;
}

HerdTestFigures herdTestFigures(const QJsonObject &detail)
{
    HerdTestFigures work;
    for (const QJsonValue &herd : detail.value(QStringLiteral("herds")).toArray())
        work.herds << herd.toString();
    for (const QJsonValue &date : detail.value(QStringLiteral("formerWindow")).toArray())
        work.formerWindow << date.toDouble();
    return work;
}

// The dates that are in one list and not in the other.
QList<double> changedDates(const QList<double> &before, const QList<double> &after)
{
    // With before {1, 2, 3} and after {2, 3, 4} the result is {1, 4}: 1 has left and 4 has
    // entered. The dates are compared as exact doubles.
    QList<double> changed;
    for (const double d : before)
        if (!after.contains(d))
            changed << d;
    for (const double d : after)
        if (!before.contains(d))
            changed << d;
    return changed;
}

} // namespace

qint64 NoteHerdTestFigures(Tdm &dm, const HerdTestFigures &work)
{
    // Work that could not be done would be noted for every start to fail at: the change that
    // notes it is refused instead, while it can still be undone.
    HerdRecalc::RequireMastitisSettings();
    QJsonArray herds, window;
    for (const QString &herd : work.herds)
        herds.append(herd);
    for (const double date : work.formerWindow)
        window.append(date);
    return note(
        dm, kHerdTestFigures,
        QJsonObject{{QStringLiteral("herds"), herds}, {QStringLiteral("formerWindow"), window}});
}

void DoHerdTestFigures(Tdm &dm, Progress &progress, const HerdTestFigures &work, qint64 noteId)
{
    // A step that raises leaves the function before commit(), so its note is not crossed off and
    // the whole work can be repeated.
    db::Transaction transaction(dm.db);
    HerdRecalc recalc(dm, progress);
    recalc.NumberLactations(work.herds);
    progress.setStatus(QStringLiteral("Updating Mastitis Indicators"));
    for (const QString &herd : work.herds)
        recalc.CheckMastitis(herd);
    progress.setStatus(QStringLiteral("Updating Last Test"));
    // LastTestWindow() gives the dates as they are now, formerWindow those from before the import.
    // A new test date that pushes out the oldest one puts both in the list.
    recalc.LastTest(work.herds, changedDates(work.formerWindow, recalc.LastTestWindow()));
    crossOff(dm, noteId);
    transaction.commit();
}

qint64 NoteFileRename(Tdm &dm, const QString &from, const QString &to)
{
    return note(dm, kFileRename,
                QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
}

bool DoFileRename(Tdm &dm, const QString &from, const QString &to, qint64 noteId)
{
    // rename() replaces the destination in one step: the farmer's file is never missing.
    if (QFileInfo::exists(from)
        && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // Also reached when from no longer exists: a run killed between the rename and this commit
    // left its note behind, and the repeat has just the crossing off to do.
    db::Transaction transaction(dm.db);
    crossOff(dm, noteId);
    transaction.commit();
    return true;
}

// A rename that fails keeps its note, and the loop goes on with the next.
void FinishPendingRenames(Tdm &dm)
{
    for (const Note &n : notes(dm, kFileRename))
        DoFileRename(dm, n.detail.value(QStringLiteral("from")).toString(),
                     n.detail.value(QStringLiteral("to")).toString(), n.id);
}

QList<Work> FarmWork(Tdm &dm, Progress &progress)
{
    QList<Work> work;
    for (const Note &n : notes(dm, {})) {
        Work piece{
            n.kind, QString::fromUtf8(QJsonDocument(n.detail).toJson(QJsonDocument::Compact)), {}};
        // The actions hold a copy of the note but references to dm and progress, so both must
        // outlive the returned list. A kind matching neither name keeps an empty action, which
        // DoEach passes over.
        if (n.kind.compare(kHerdTestFigures, Qt::CaseInsensitive) == 0)
            piece.action = [&dm, &progress, n] {
                DoHerdTestFigures(dm, progress, herdTestFigures(n.detail), n.id);
            };
        else if (n.kind.compare(kFileRename, Qt::CaseInsensitive) == 0)
            piece.action = [&dm, n] {
                DoFileRename(dm, n.detail.value(QStringLiteral("from")).toString(),
                             n.detail.value(QStringLiteral("to")).toString(), n.id);
            };
        work.append(piece);
    }
    return work;
}

void FinishPendingWork(Tdm &dm, Progress &progress)
{
    // Holding the exception as a pointer keeps its own type for the rethrow; failures after the
    // first are dropped.
    std::exception_ptr first;
    DoEach(FarmWork(dm, progress), [&first](std::exception_ptr failure) {
        if (!first)
            first = failure;
    });
    if (first)
        std::rethrow_exception(first);
}

} // namespace qw::pending
