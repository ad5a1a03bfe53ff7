/*
 * Moves a herd's number counter to a new calf's number and keeps enough to undo that.
 * MoveCalfCounter changes table Herd and returns the move; RememberCounterMoves stores such moves
 * under their event. Undoing goes the other way: CounterMoveOf finds the move, PutBackCounter
 * applies it, and ForgetCounterMoves deletes the rows, so it has to come after CounterMoveOf.
 */
#include "core/transactions/CalfCounters.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/transactions/TransactionsSupport.h"

namespace qw {

namespace {

const QString Table = QStringLiteral("CalvingCounter");

db::Database &database()
{
    return txn::data().db;
}

// Only the herd's two number counters are named in a statement.
QString checkedCounter(const QString &counter)
{
    // A column name cannot be bound as a parameter and is put into the SQL text, so any other name
    // is refused here. The result has one fixed spelling, whatever case came in.
    if (counter.compare(QLatin1String("LastCowID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("LastCowID");
    if (counter.compare(QLatin1String("LastBullID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("LastBullID");
    throw DatabaseError(QStringLiteral("%1 is not a number counter of a herd.").arg(counter));
}

} // namespace

CounterMove MoveCalfCounter(const QString &herdCode, const QString &counter, qint64 number,
                            const QString &calfNationalId)
{
    // The counter name is checked while the move is built, so a bad one throws before the database
    // is touched.
    CounterMove move{calfNationalId, herdCode, checkedCounter(counter), QVariant(), number};
    db::Database &db = database();
    db::Statement read =
        db.prepare(QStringLiteral("SELECT %1 FROM Herd WHERE HerdCode = ?1").arg(move.counter));
    read.bind(1, herdCode);
    // before stays Null both for an empty counter and for a herd code without a row. It has to be
    // read ahead of the update below, which overwrites the counter.
    if (read.step() && !read.isNull(0))
        move.before = read.value(0).toLongLong();
    db::Statement write =
        db.prepare(QStringLiteral("UPDATE Herd SET %1 = ?1 WHERE HerdCode = ?2").arg(move.counter));
    write.bind(1, number);
    write.bind(2, herdCode);
    write.run();
    return move;
}

void RememberCounterMoves(qint64 eventId, const QList<CounterMove> &moves)
{
    if (moves.isEmpty())
        return;
    db::Database &db = database();
    if (!db.hasTable(Table))
        db.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS CalvingCounter (EventID INTEGER NOT NULL, "
                           "CalfNationalID TEXT NOT NULL, HerdCode TEXT, Counter TEXT NOT NULL, "
                           "CounterBefore INTEGER, CounterAfter INTEGER NOT NULL);"
                           "CREATE INDEX IF NOT EXISTS idx_CalvingCounter_EventID ON "
                           "CalvingCounter (EventID)"));
    db::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO CalvingCounter (EventID, CalfNationalID, HerdCode, Counter, CounterBefore, "
        "CounterAfter) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    for (const CounterMove &move : moves) {
        insert.bind(1, eventId);
        insert.bind(2, move.calfNationalId);
        insert.bind(3, move.herdCode);
        insert.bind(4, move.counter);
        // A Null before goes into CounterBefore, the one number column that allows NULL.
        insert.bind(5, move.before);
        insert.bind(6, move.after);
        insert.run();
        insert.reset();
    }
}

std::optional<CounterMove> CounterMoveOf(qint64 eventId, const QString &calfNationalId)
{
    db::Database &db = database();
    if (calfNationalId.isEmpty() || !db.hasTable(Table))
        return std::nullopt;
    // Should a calf have more than one move under the event, the newest row is taken.
    db::Statement select = db.prepare(
        QStringLiteral("SELECT HerdCode, Counter, CounterBefore, CounterAfter FROM CalvingCounter "
                       "WHERE EventID = ?1 AND CalfNationalID = ?2 ORDER BY rowid DESC"));
    select.bind(1, eventId);
    select.bind(2, calfNationalId);
    if (!select.step())
        return std::nullopt;
    CounterMove move;
    move.calfNationalId = calfNationalId;
    move.herdCode = select.value(0).toString();
    move.counter = select.value(1).toString();
    if (!select.isNull(2))
        move.before = select.value(2).toLongLong();
    move.after = select.value(3).toLongLong();
    return move;
}

void PutBackCounter(const CounterMove &move)
{
    // With before 41 and after 42, a counter at 42 goes back to 41; one at 43 does not match the
    // condition and stays. A Null before empties the counter again.
    db::Statement update = database().prepare(
        QStringLiteral("UPDATE Herd SET %1 = ?1 WHERE (HerdCode = ?2) AND (%1 = ?3)")
            .arg(checkedCounter(move.counter)));
    update.bind(1, move.before);
    update.bind(2, move.herdCode);
    update.bind(3, move.after);
    update.run();
}

void ForgetCounterMoves(qint64 eventId)
{
    db::Database &db = database();
    if (!db.hasTable(Table))
        return;
    db::Statement remove =
        db.prepare(QStringLiteral("DELETE FROM CalvingCounter WHERE EventID = ?1"));
    remove.bind(1, eventId);
    remove.run();
}

} // namespace qw
