/*
 * Stores, reads and deletes the rows that record how much one event took from which receipt.
 * RememberBatchDraws makes the table when the first draws arrive; the other two check for it and
 * treat its absence as an event without draws. All three work on the database that txn::data()
 * gives at the moment of the call.
 */
#include "core/transactions/BatchDraws.h"

#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/transactions/TransactionsSupport.h"

namespace qw {

namespace {

const QString Table = QStringLiteral("EventBatchDraw");

db::Database &database()
{
    return txn::data().db;
}

} // namespace

void RememberBatchDraws(qint64 eventId, const QList<BatchDraw> &draws)
{
    // Leaving here also keeps an empty list from creating the table.
    if (draws.isEmpty())
        return;
    db::Database &db = database();
    if (!db.hasTable(Table))
        db.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS EventBatchDraw (EventID INTEGER NOT NULL, "
                           "ReceiptID INTEGER NOT NULL, Amount REAL NOT NULL);"
                           "CREATE INDEX IF NOT EXISTS idx_EventBatchDraw_EventID ON "
                           "EventBatchDraw (EventID)"));
    db::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO EventBatchDraw (EventID, ReceiptID, Amount) VALUES (?1, ?2, ?3)"));
    for (const BatchDraw &draw : draws) {
        insert.bind(1, eventId);
        insert.bind(2, draw.receiptId);
        insert.bind(3, draw.amount);
        insert.run();
        // Readies the prepared statement for the next draw's values.
        insert.reset();
    }
}

QList<BatchDraw> BatchDrawsOf(qint64 eventId)
{
    QList<BatchDraw> draws;
    db::Database &db = database();
    if (!db.hasTable(Table))
        return draws;
    // rowid follows insertion, so the draws come back in the order of the list given to
    // RememberBatchDraws.
    db::Statement select = db.prepare(QStringLiteral(
        "SELECT ReceiptID, Amount FROM EventBatchDraw WHERE EventID = ?1 ORDER BY rowid"));
    select.bind(1, eventId);
    while (select.step())
        draws << BatchDraw{select.value(0).toLongLong(), select.value(1).toDouble()};
    return draws;
}

void ForgetBatchDraws(qint64 eventId)
{
    db::Database &db = database();
    if (!db.hasTable(Table))
        return;
    db::Statement remove =
        db.prepare(QStringLiteral("DELETE FROM EventBatchDraw WHERE EventID = ?1"));
    remove.bind(1, eventId);
    remove.run();
}

} // namespace qw
