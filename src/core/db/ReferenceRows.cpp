/*
 * Joins the three subject lists into one shared list, built on first use, that both fills a new
 * database and answers lookups. eventCodes() and groups() read this list and not the database, so
 * they don't show what a farm has changed since.
 */
#include "core/db/ReferenceRows.h"

#include "core/db/Database.h"
#include "core/db/ReferenceRowsData.h"
#include "core/db/Schema.h"

namespace qw::db::reference {

const QList<TableRows> &allRows()
{
    static const QList<TableRows> all =
        detail::eventRows() + detail::farmRows() + detail::groupRows();
    return all;
}

// The result points into the static list, so it stays valid and isn't the caller's to delete.
const TableRows *rowsOf(const QString &table)
{
    for (const TableRows &t : allRows())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

void insertReferenceRows(Database &db)
{
    Transaction transaction(db);
    for (const TableRows &t : allRows()) {
        Statement insert = db.prepare(schema::insertSql(t.table, t.columns));
        for (const QVariantList &row : t.rows) {
            insert.reset();
            // Parameters count from 1, row values from 0.
            for (int i = 0; i < row.size(); ++i)
                insert.bind(i + 1, row.at(i));
            insert.run();
        }
    }
    transaction.commit();
}

QList<EventCode> eventCodes()
{
    QList<EventCode> codes;
    if (const TableRows *t = rowsOf(QStringLiteral("EventCodes")))
        for (const QVariantList &row : t->rows)
            codes << EventCode{row.at(0).toString(), row.at(1).toString(), row.at(2).toInt()};
    return codes;
}

QList<Group> groups()
{
    QList<Group> list;
    if (const TableRows *t = rowsOf(QStringLiteral("Groups")))
        for (const QVariantList &row : t->rows)
            list << Group{row.at(0).toString(), row.at(2).toInt(), row.at(3).toInt() != 0};
    // Position 1, Total, is left out.
    return list;
}

} // namespace qw::db::reference
