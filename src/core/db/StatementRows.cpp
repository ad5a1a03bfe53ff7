/*
 * Runs a Jet statement and gives back its rows as plain lists or maps, or just whether there is
 * one. Each reader gets its statement from bound, with the values already in place, and then steps
 * it; no state is kept between calls. The two readers that name their values share
 * uniqueColumnNames, so a column has the same key in both.
 */
#include "core/db/StatementRows.h"

#include "core/db/Jet.h"

#include <QSet>

namespace qw::db {

namespace {

Statement bound(Database &db, const QString &jetSql, const QVariantList &params)
{
    Statement st = jet::prepare(db, jetSql);
    // The list counts from 0 and the placeholders from 1, so the first value goes to placeholder
    // 1.
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params.at(i));
    return st;
}

// A map holds one value per key, so a repeated name would overwrite the earlier column. Columns
// Id, ID, id become Id, ID_1, id_2: the third finds both id and id_1 taken.
QStringList uniqueColumnNames(const Statement &st)
{
    QStringList names;
    QSet<QString> taken;
    for (int c = 0; c < st.columnCount(); ++c) {
        const QString name = st.columnName(c);
        QString unique = name;
        for (int k = 1; taken.contains(unique.toLower()); ++k)
            unique = name + QLatin1Char('_') + QString::number(k);
        taken.insert(unique.toLower());
        names << unique;
    }
    return names;
}

} // namespace

QList<QVariantList> rowsOf(Database &db, const QString &jetSql, const QVariantList &params)
{
    Statement st = bound(db, jetSql, params);
    const int columns = st.columnCount();
    QList<QVariantList> rows;
    while (st.step()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << st.value(c);
        rows << row;
    }
    return rows;
}

QList<QVariantMap> namedRowsOf(Database &db, const QString &jetSql, const QVariantList &params)
{
    Statement st = bound(db, jetSql, params);
    const QStringList names = uniqueColumnNames(st);
    QList<QVariantMap> rows;
    while (st.step()) {
        QVariantMap row;
        for (int c = 0; c < names.size(); ++c)
            row.insert(names.at(c), st.value(c));
        rows << row;
    }
    return rows;
}

QVariantMap firstNamedRowOf(Database &db, const QString &jetSql, const QVariantList &params)
{
    Statement st = bound(db, jetSql, params);
    QVariantMap row;
    if (st.step()) {
        const QStringList names = uniqueColumnNames(st);
        for (int c = 0; c < names.size(); ++c)
            row.insert(names.at(c), st.value(c));
    }
    return row;
}

bool anyRowOf(Database &db, const QString &jetSql, const QVariantList &params)
{
    Statement st = bound(db, jetSql, params);
    return st.step();
}

} // namespace qw::db
