/*
 * Turns a parsed definition statement into SQL text for SQLite and stores it in the plan, as one
 * statement or as a script to be run in order. Nothing is changed here: the database is only
 * queried for its present columns and index names. planDefinition picks the form of the statement,
 * columnOf and definition write the columns, and planRebuild handles changes that need a new copy
 * of the table. Whatever cannot be planned is raised as a DatabaseError before the plan is filled.
 */
#include "core/db/jet/Definitions.h"

#include "core/Errors.h"
#include "core/db/jet/AccessTypes.h"

#include <QStringList>
#include <sqlite3.h>

namespace qw::db::jet {
namespace {

using schema::Kind;

// Reads the whole result into memory as text, so the statement is finalized before the caller goes
// on. An SQL null becomes a null string.
std::vector<QStringList> rows(sqlite3 *db, const QString &sql)
{
    std::vector<QStringList> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            // SQLite's text pointer lasts only until the next step, and fromUtf8 makes the copy
            // that outlives it.
            row << (text ? QString::fromUtf8(text) : QString());
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
}

schema::Column columnOf(const ColumnDef &c)
{
    schema::Column column;
    if (!accessColumn(c.name, c.type, c.size, &column))
        throw DatabaseError(
            QStringLiteral("Syntax error in field definition: unknown type %1 of %2")
                .arg(c.type, c.name));
    return column;
}

// The column as the farm database declares it, with the key, uniqueness and default written.
QString definition(const ColumnDef &c, SqlWriter &w, bool withKey)
{
    schema::Column column = columnOf(c);
    // A counter's definition is taken as it stands: no default, key or uniqueness is added to it.
    if (column.kind == Kind::Counter)
        return column.definitionSql();
    // SQLite accepts an expression as a default only in parentheses.
    if (c.defaultValue)
        column.defaultSql = u'(' + w.value(*c.defaultValue) + u')';
    QString d = column.definitionSql(c.notNull);
    // withKey is false when the table has its key elsewhere. SQLite allows one primary key per
    // table, so a column marked as key then becomes UNIQUE instead.
    if (c.primaryKey && withKey)
        d += QLatin1StringView(" PRIMARY KEY");
    else if (c.primaryKey || c.unique)
        d += QLatin1StringView(" UNIQUE");
    return d;
}

QString nameList(const std::vector<QString> &names)
{
    QString out;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        out += quoteName(names[k]);
    }
    return out;
}

// An index of the table by its Jet name (indexes are named per table in Jet, per database in
// SQLite, so a name taken by another table's index is prefixed with the table's).
QString existingIndex(sqlite3 *db, const QString &table, const QString &name)
{
    for (const QStringList &r : rows(
             db, QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"))) {
        // The table is compared first, so an index of the same name on another table is never
        // returned.
        if (r[1].compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // For table Orders and name ByDate, both ByDate and Orders_ByDate match. The name is
        // returned as the database stores it, and an empty string means no match.
        if (r[0].compare(name, Qt::CaseInsensitive) == 0
            || r[0].compare(table + u'_' + name, Qt::CaseInsensitive) == 0)
            return r[0];
    }
    return {};
}

QString newIndexName(sqlite3 *db, const QString &table, const QString &name)
{
    // Without a connection nothing can be looked up, so the name is used as given.
    if (!db)
        return name;
    const auto taken = rows(db, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = "
                                               "'index' AND name = %1 COLLATE NOCASE")
                                    .arg(quoteText(name)));
    if (taken.empty())
        return name;
    return table + u'_' + name;
}

void single(Plan &plan, QString sql)
{
    plan.kind = Plan::Single;
    plan.sql = std::move(sql);
}

void script(Plan &plan, std::vector<QString> statements)
{
    plan.kind = Plan::Script;
    // The flags are sized before the move below, which leaves the vector without its statements.
    plan.counts.assign(statements.size(), false);
    plan.script = std::move(statements);
}

struct TableColumn {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;
    // Position within the primary key, counted from 1; 0 for a column outside it.
    int key = 0;
};

// Rebuilds the table with one column added or redefined, keeping its rows in their order,
// its keys and its indexes.
void planRebuild(const Stmt &st, sqlite3 *db, SqlWriter &w, Plan &plan)
{
    if (!db)
        throw DatabaseError(QStringLiteral("ALTER TABLE %1 needs the database").arg(st.table));
    std::vector<TableColumn> columns;
    for (const QStringList &r :
         rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(st.table))))
        columns.push_back({r[1], r[2], r[3] == QLatin1String("1"), r[4], r[5].toInt()});
    if (columns.empty())
        throw DatabaseError(QStringLiteral("no such table: %1").arg(st.table));
    const ColumnDef &change = st.columnDefs.front();
    const schema::Column changeColumn = columnOf(change);
    int keyColumns = 0;
    for (const TableColumn &c : columns)
        keyColumns += c.key > 0;
    const bool adding = st.alteration == Stmt::AddColumn;
    bool found = false;
    for (const TableColumn &c : columns)
        found = found || c.name.compare(change.name, Qt::CaseInsensitive) == 0;
    if (adding && found)
        throw DatabaseError(QStringLiteral("duplicate column name: %1").arg(change.name));
    if (!adding && !found)
        throw DatabaseError(QStringLiteral("no such column: %1").arg(change.name));

    // defs collects the new table's columns and constraints; kept collects the columns whose
    // values are copied. An added column is absent from kept, so the copy leaves it to its
    // default.
    QStringList defs;
    QStringList kept;
    bool numberAfterCopy = false;
    for (const TableColumn &c : columns) {
        if (!adding && c.name.compare(change.name, Qt::CaseInsensitive) == 0) {
            // The redefined column keeps its place among the others, and its values are copied
            // like theirs.
            defs << definition(change, w, keyColumns == 0);
            kept << quoteName(c.name);
            continue;
        }
        schema::Column column = declaredColumn(c.name, c.type);
        int autoincrement = 0;
        if (c.key && keyColumns == 1 && column.kind == Kind::Integer) {
            sqlite3_table_column_metadata(db, nullptr, st.table.toUtf8().constData(),
                                          c.name.toUtf8().constData(), nullptr, nullptr, nullptr,
                                          nullptr, &autoincrement);
            if (autoincrement)
                column.kind = Kind::Counter;
        }
        column.defaultSql = c.defaultValue;
        QString d = column.definitionSql(c.notNull);
        // A key of several columns cannot be written on the columns themselves; it follows as a
        // constraint of the table.
        if (column.kind != Kind::Counter && c.key && keyColumns == 1)
            d += QLatin1StringView(" PRIMARY KEY");
        defs << d;
        kept << quoteName(c.name);
    }
    if (adding) {
        // SQLite counts only in the primary key, which is taken here. Without a key the counter
        // becomes the key, and SQLite numbers the rows as they are copied.
        if (changeColumn.kind == Kind::Counter && keyColumns > 0) {
            // A table keyed otherwise gets the counter as numbers in row order.
            defs << quoteName(change.name) + QLatin1StringView(" INTEGER");
            numberAfterCopy = true;
        } else {
            defs << definition(change, w, keyColumns == 0);
        }
    }
    if (keyColumns > 1) {
        // Puts the names in the order of the key, not of the table: if B is first in the key and A
        // second, the result is (B, A) even when A is declared first.
        QStringList key(keyColumns);
        for (const TableColumn &c : columns)
            if (c.key > 0 && c.key <= keyColumns)
                key[c.key - 1] = quoteName(c.name);
        defs << QLatin1StringView("PRIMARY KEY (") + key.join(QLatin1StringView(", ")) + u')';
    }
    for (const QStringList &index :
         rows(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(st.table)))) {
        // The origin "u" marks an index that belongs to a UNIQUE constraint. It has no CREATE
        // INDEX text to run again, so it must be written into the new table's definition.
        if (index.value(3) != QLatin1String("u"))
            continue;
        QStringList cols;
        for (const QStringList &col :
             rows(db, QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(index[1]))))
            cols << quoteName(col[2]);
        defs << QLatin1StringView("UNIQUE (") + cols.join(QLatin1StringView(", ")) + u')';
    }
    std::vector<QString> statements;
    // Clears away a table of that name should one exist, since the CREATE below would fail on it.
    statements.push_back(QStringLiteral("DROP TABLE IF EXISTS qw_rebuild"));
    statements.push_back(QLatin1StringView("CREATE TABLE qw_rebuild (")
                         + defs.join(QLatin1StringView(", ")) + u')');
    // The same list names the target and source columns, so they pair up whatever their positions.
    // The order by rowid keeps the rows in sequence.
    statements.push_back(QLatin1StringView("INSERT INTO qw_rebuild (")
                         + kept.join(QLatin1StringView(", ")) + QLatin1StringView(") SELECT ")
                         + kept.join(QLatin1StringView(", ")) + QLatin1StringView(" FROM ")
                         + quoteName(st.table) + QLatin1StringView(" ORDER BY rowid"));
    // Numbers the copied rows 1, 2, 3 and so on in rowid order, so gaps in the rowids leave none
    // in the counter.
    if (numberAfterCopy)
        statements.push_back(
            QStringLiteral(
                "UPDATE qw_rebuild SET %1 = (SELECT n FROM (SELECT rowid AS id, row_number() OVER "
                "(ORDER BY rowid) AS n FROM qw_rebuild) WHERE id = qw_rebuild.rowid)")
                .arg(quoteName(change.name)));
    // Read now, while planning, because dropping the table removes its indexes from sqlite_master.
    // Automatic indexes have no SQL text and are left out.
    const auto indexes =
        rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                "AND tbl_name = %1 COLLATE NOCASE AND sql IS NOT NULL")
                     .arg(quoteText(st.table)));
    // The old table has to go before the new one can take its name.
    statements.push_back(QLatin1StringView("DROP TABLE ") + quoteName(st.table));
    statements.push_back(QLatin1StringView("ALTER TABLE qw_rebuild RENAME TO ")
                         + quoteName(st.table));
    // The saved texts name the original table, so they can run only after the rename.
    for (const QStringList &index : indexes)
        statements.push_back(index[0]);
    script(plan, std::move(statements));
}

} // namespace

// The first switch settles creating and dropping, and ALTER TABLE goes on to the second. A
// statement of any other kind leaves the plan untouched.
void planDefinition(const Stmt &st, sqlite3 *db, SqlWriter &w, Plan &plan)
{
    switch (st.kind) {
    case Stmt::CreateTable: {
        // Has to be known before the first column is written: in a table with Code as key followed
        // by a counter Id, Code must already come out as UNIQUE.
        bool counter = false;
        for (const ColumnDef &c : st.columnDefs)
            counter = counter || columnOf(c).kind == Kind::Counter;
        QStringList parts;
        for (const ColumnDef &c : st.columnDefs)
            parts << definition(c, w, !counter);
        for (const TableConstraint &c : st.constraints) {
            if (c.kind == TableConstraint::ForeignKey)
                continue; // the program keeps no foreign keys
            QString part;
            if (!c.name.isEmpty())
                part = QLatin1StringView("CONSTRAINT ") + quoteName(c.name) + u' ';
            // a counter is the key SQLite keeps; another key becomes a unique constraint
            part += (c.kind == TableConstraint::PrimaryKey && !counter)
                        ? QLatin1StringView("PRIMARY KEY (")
                        : QLatin1StringView("UNIQUE (");
            part += nameList(c.columns) + u')';
            parts << part;
        }
        single(plan, QLatin1StringView("CREATE TABLE ") + quoteName(st.table)
                         + QLatin1StringView(" (") + parts.join(QLatin1StringView(", ")) + u')');
        return;
    }
    case Stmt::CreateIndex: {
        QString cols;
        for (size_t k = 0; k < st.indexColumns.size(); ++k) {
            if (k)
                cols += QLatin1StringView(", ");
            cols += quoteName(st.indexColumns[k].name);
            if (st.indexColumns[k].descending)
                cols += QLatin1StringView(" DESC");
        }
        single(plan, QLatin1StringView(st.uniqueIndex ? "CREATE UNIQUE INDEX " : "CREATE INDEX ")
                         + quoteName(newIndexName(db, st.table, st.index))
                         + QLatin1StringView(" ON ") + quoteName(st.table) + QLatin1StringView(" (")
                         + cols + u')');
        return;
    }
    case Stmt::DropTable:
        single(plan, QLatin1StringView("DROP TABLE ") + quoteName(st.table));
        return;
    case Stmt::DropIndex: {
        QString name = st.index;
        // Looks for the name the index was really stored under. If none is found, the given name
        // stays and SQLite reports the missing index when the statement runs.
        if (db && !st.table.isEmpty()) {
            const QString found = existingIndex(db, st.table, st.index);
            if (!found.isEmpty())
                name = found;
        }
        single(plan, QLatin1StringView("DROP INDEX ") + quoteName(name));
        return;
    }
    case Stmt::AlterTable: break;
    default: return;
    }

    switch (st.alteration) {
    case Stmt::AddColumn: {
        const ColumnDef &c = st.columnDefs.front();
        const schema::Column column = columnOf(c);
        // SQLite adds neither a key nor a counter nor a column that must have a value
        if (column.kind == Kind::Counter || c.primaryKey
            || (c.notNull && column.kind != Kind::YesNo && !c.defaultValue)) {
            // A required column without a default has no value for the rows already there. A
            // required YesNo column is exempt from that condition and is added in place.
            planRebuild(st, db, w, plan);
            return;
        }
        // SQLite's ADD COLUMN refuses UNIQUE, so the column is added without it and a unique index
        // takes over that duty.
        ColumnDef plain = c;
        plain.unique = false;
        std::vector<QString> statements;
        statements.push_back(QLatin1StringView("ALTER TABLE ") + quoteName(st.table)
                             + QLatin1StringView(" ADD COLUMN ") + definition(plain, w, false));
        // Second in the script, as the index needs the column to exist.
        if (c.unique)
            statements.push_back(QLatin1StringView("CREATE UNIQUE INDEX ")
                                 + quoteName(st.table + u'_' + c.name) + QLatin1StringView(" ON ")
                                 + quoteName(st.table) + QLatin1StringView(" (") + quoteName(c.name)
                                 + u')');
        if (statements.size() == 1)
            single(plan, statements.front());
        else
            script(plan, std::move(statements));
        return;
    }
    case Stmt::DropColumn:
        single(plan, QLatin1StringView("ALTER TABLE ") + quoteName(st.table)
                         + QLatin1StringView(" DROP COLUMN ") + quoteName(st.column));
        return;
    // SQLite has no statement that changes a column's type.
    case Stmt::AlterColumn: planRebuild(st, db, w, plan); return;
    case Stmt::AddConstraint: {
        const TableConstraint &c = st.constraints.front();
        if (c.kind == TableConstraint::ForeignKey) {
            // An empty script: the statement is accepted and does nothing.
            script(plan, {});
            return;
        }
        // SQLite cannot add a constraint to an existing table, so a unique index stands in for it.
        // An unnamed one on Orders becomes Orders_PrimaryKey; with that prefix, DROP CONSTRAINT
        // finds it by its bare name.
        const QString name = c.name.isEmpty() ? QStringLiteral("PrimaryKey") : c.name;
        single(plan, QLatin1StringView("CREATE UNIQUE INDEX ") + quoteName(st.table + u'_' + name)
                         + QLatin1StringView(" ON ") + quoteName(st.table) + QLatin1StringView(" (")
                         + nameList(c.columns) + u')');
        return;
    }
    case Stmt::DropConstraint: {
        // The parser leaves the constraint's name in st.column. Only constraints kept as a named
        // index can be found; without a connection none can, and the error below is raised.
        const QString found = db ? existingIndex(db, st.table, st.column) : QString();
        if (found.isEmpty())
            throw DatabaseError(
                QStringLiteral("There is no constraint %1 on table %2 that can be dropped")
                    .arg(st.column, st.table));
        single(plan, QLatin1StringView("DROP INDEX ") + quoteName(found));
        return;
    }
    }
}

} // namespace qw::db::jet
