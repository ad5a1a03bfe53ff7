/*
 * Turns the table descriptions into native SQLite statements and runs them to build a new database
 * or bring the indexes of an existing one up to date. Column definitions are joined into a CREATE
 * TABLE, and index statements follow from each table's index list. Both createTables and
 * upgradeIndexes walk the one list that tables() holds, so a change to a description reaches new
 * databases whole, but existing ones only through their indexes. Names pass through quoteName
 * before they enter a statement, while defaults and index conditions go in as raw SQL.
 */
#include "core/db/Schema.h"

#include "core/Errors.h"
#include "core/db/ColumnTypes.h"
#include "core/db/Database.h"
#include "core/db/SchemaTables.h"

#include <algorithm>

namespace qw::db::schema {

QString quoteName(const QString &name)
{
    QString quoted = name;
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList names, marks;
    for (const QString &c : columns) {
        names << quoteName(c);
        marks << QStringLiteral("?");
    }
    // The three texts are filled in by one arg call, so a percent sign and digit inside a name are
    // not taken for a place marker.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoteName(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

QString Column::declaredType() const
{
    switch (kind) {
    case Kind::Text: return types::text(length);
    case Kind::Memo: return QString::fromLatin1(types::Memo);
    case Kind::Integer:
    case Kind::Counter: return QString::fromLatin1(types::Integer);
    case Kind::Double: return QString::fromLatin1(types::Double);
    case Kind::Currency: return QString::fromLatin1(types::Currency);
    case Kind::DateTime: return QString::fromLatin1(types::DateTime);
    case Kind::YesNo: return QString::fromLatin1(types::YesNo);
    case Kind::Blob: return QString::fromLatin1(types::Blob);
    }
    return {};
}

QString Column::definitionSql(bool notNull) const
{
    const QString quoted = quoteName(name);
    QString sql = quoted + QLatin1Char(' ') + declaredType();
    switch (kind) {
    // SQLite accepts AUTOINCREMENT only directly after INTEGER PRIMARY KEY, so the key is declared
    // here. A table with a Counter must therefore leave its primaryKey list empty, or it would
    // have two primary keys.
    case Kind::Counter: return sql + QLatin1String(" PRIMARY KEY AUTOINCREMENT");
    case Kind::Text:
    case Kind::Memo: sql += QLatin1String(" COLLATE NOCASE"); break;
    case Kind::YesNo:
        // Jet stores No for a Null written into a Yes/No column; REPLACE gives the default.
        return sql + QLatin1String(" NOT NULL ON CONFLICT REPLACE DEFAULT ")
               + (defaultSql.isEmpty() ? QStringLiteral("0") : defaultSql);
    default: break;
    }
    if (notNull)
        sql += QLatin1String(" NOT NULL");
    if (!defaultSql.isEmpty())
        sql += QLatin1String(" DEFAULT ") + defaultSql;
    // Jet refuses a text longer than its column; so does this database.
    if (kind == Kind::Text && length > 0)
        sql += QStringLiteral(" CHECK (length(%1) <= %2)").arg(quoted).arg(length);
    // A key column of Text with length 4 named Breed ends as "Breed" TEXT(4) COLLATE NOCASE NOT
    // NULL CHECK (length("Breed") <= 4). A Null in a column that allows it passes the check,
    // because its length is Null and not false.
    return sql;
}

const Column *Table::column(const QString &columnName) const
{
    for (const Column &c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    return names;
}

QString Table::createSql() const
{
    QStringList parts;
    for (const Column &c : columns) {
        // SQLite lets Null into most primary key columns unless they are declared NOT NULL, so key
        // columns get it explicitly.
        const bool key = primaryKey.contains(c.name, Qt::CaseInsensitive);
        parts << c.definitionSql(key);
    }
    if (!primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString &k : primaryKey)
            keys << quoteName(k);
        parts << QLatin1String("PRIMARY KEY (") + keys.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return QLatin1String("CREATE TABLE ") + quoteName(name) + QLatin1String(" (\n  ")
           + parts.join(QLatin1String(",\n  ")) + QLatin1String("\n)");
}

QString Table::indexName(const Index &index) const
{
    // Index {NationalID, EventDate} of Event gives idx_Event_NationalID_EventDate. Only table and
    // columns enter the name, so two indexes of a table need different columns, and upgradeIndexes
    // does not notice a change to just the condition or uniqueness.
    return QStringLiteral("idx_%1_%2").arg(name, index.columns.join(QLatin1Char('_')));
}

QString Table::indexSql(const Index &index) const
{
    QStringList quoted;
    for (const QString &c : index.columns)
        quoted << quoteName(c);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(indexName(index)),
             quoteName(name), quoted.join(QLatin1String(", ")),
             index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where);
}

QStringList Table::indexSql() const
{
    QStringList statements;
    for (const Index &index : indexes)
        statements << indexSql(index);
    return statements;
}

const QList<Table> &tables()
{
    // Built once on the first call and never changed, so the pointers findTable hands out stay
    // valid.
    static const QList<Table> all =
        detail::animalEventProductionTables() + detail::referenceSettingsWorkTables();
    return all;
}

const Table *findTable(const QString &name)
{
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table &t : tables())
        names << t.name;
    return names;
}

QString declaredType(const QString &table, const QString &column)
{
    const Table *t = findTable(table);
    const Column *c = t ? t->column(column) : nullptr;
    return c ? c->declaredType() : QString();
}

namespace {

// Indexes of earlier versions, each with the one that took its place.
struct ReplacedIndex {
    const char *name;
    const char *replacement;
};
// Each replacement must be spelled as indexName builds it, since the old index is dropped only
// when that name is found.
const ReplacedIndex replacedIndexes[] = {
    {"idx_Event_NationalID_EventDate", "idx_Event_NationalID_EventDate_ID_Event"},
    {"idx_TestDay_NationalID_CalvingDate", "idx_TestDay_NationalID_CalvingDate_TestDate"},
};

bool indexExists(Database &db, const QString &name)
{
    Statement st = db.prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1"));
    st.bind(1, name);
    return st.step();
}

bool hasColumns(Database &db, const QString &table, const QStringList &columns)
{
    // An index on an absent column would fail and take the whole upgrade with it, so such an index
    // is passed over.
    return std::all_of(columns.begin(), columns.end(),
                       [&](const QString &c) { return db.hasColumn(table, c); });
}

} // namespace

bool upgradeIndexes(Database &db)
{
    const QStringList present = db.tableNames();
    QStringList missing;
    for (const Table &t : tables()) {
        if (!present.contains(t.name, Qt::CaseInsensitive))
            continue;
        for (const Index &index : t.indexes)
            if (!indexExists(db, t.indexName(index)) && hasColumns(db, t.name, index.columns))
                missing << t.indexSql(index);
    }
    QStringList retired;
    for (const ReplacedIndex &r : replacedIndexes)
        if (indexExists(db, QLatin1String(r.name)))
            retired << QLatin1String(r.name);
    // With nothing to change no transaction is opened, so an up-to-date file that cannot be
    // written still gives true.
    if (missing.isEmpty() && retired.isEmpty())
        return true;
    try {
        Transaction transaction(db);
        for (const QString &statement : missing)
            db.exec(statement);
        // Drops come after the creations, and the replacement is looked up again: where its
        // columns were absent it was not made, and the old index stays in use.
        for (const ReplacedIndex &r : replacedIndexes)
            if (retired.contains(QLatin1String(r.name))
                && indexExists(db, QLatin1String(r.replacement)))
                db.exec(QLatin1String("DROP INDEX ") + quoteName(QLatin1String(r.name)));
        transaction.commit();
    } catch (const DatabaseError &) {
        return false;
    }
    return true;
}

void createTables(Database &db)
{
    // The statements have no IF NOT EXISTS, so a table already there raises an error before the
    // commit.
    Transaction transaction(db);
    for (const Table &t : tables()) {
        db.exec(t.createSql());
        for (const QString &statement : t.indexSql())
            db.exec(statement);
    }
    transaction.commit();
}

} // namespace qw::db::schema
