/*
 * Finds or builds the SQLite form of a statement. planFor looks the text up among the kept plans
 * and calls buildPlan when none can be used; buildPlan parses the text, makes one SqlWriter over
 * the optional schema, and lets a planning function for the statement's kind fill in the Plan.
 * INSERT and UPDATE ask the schema for declared column types to write their values with, which
 * ties those plans to one connection, schema version and file. UPDATE and DELETE over a join are
 * rewritten around rowid. The kept plans are shared by the whole process.
 */
#include "core/db/jet/Translator.h"

#include "core/Errors.h"
#include "core/db/jet/Definitions.h"

#include <QHash>
#include <sqlite3.h>

namespace qw::db::jet {
namespace {

// The limit holds for each of the two tables on its own; a full table is emptied whole, not
// trimmed entry by entry.
constexpr int cacheLimit = 4096;

// The same text can give different plans with and without a connection, since only a connection
// supplies column types.
struct Cache {
    QHash<QString, std::shared_ptr<const Plan>> withDatabase;
    QHash<QString, std::shared_ptr<const Plan>> withoutDatabase;
};

Cache &cache()
{
    static Cache c;
    return c;
}

int schemaVersion(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

QByteArray fileOf(sqlite3 *db)
{
    const char *f = sqlite3_db_filename(db, "main");
    return f ? QByteArray(f) : QByteArray();
}

QString declaredType(SchemaLookup *schema, const QString &table, const QString &column)
{
    QString declared;
    if (schema && schema->column(table, column, &declared))
        return declared;
    return {};
}

void planInsert(const Stmt &st, SchemaLookup *schema, SqlWriter &w, Plan &plan)
{
    // These names serve only to find types. Without a column list in the statement, the table's
    // own columns line up with the values by position.
    std::vector<QString> columns = st.columns;
    if (columns.empty() && schema)
        columns = schema->columns(st.table);
    std::vector<QString> types;
    for (const QString &c : columns)
        types.push_back(declaredType(schema, st.table, c));

    QString sql = QStringLiteral("INSERT INTO ") + quoteName(st.table);
    if (!st.columns.empty()) {
        sql += QLatin1StringView(" (");
        for (size_t k = 0; k < st.columns.size(); ++k) {
            if (k)
                sql += QLatin1StringView(", ");
            sql += quoteName(st.columns[k]);
        }
        sql += u')';
    }
    if (st.select) {
        // A star stands for a number of columns not known here, so types cannot be matched to
        // select items by position and none are passed.
        bool star = false;
        for (const SelectItem &item : st.select->items)
            star = star || item.expr->kind == ExprKind::Star;
        sql += u' ';
        sql += w.query(*st.select, star ? nullptr : &types);
    } else {
        sql += QLatin1StringView(" VALUES ");
        for (size_t r = 0; r < st.values.size(); ++r) {
            if (r)
                sql += QLatin1StringView(", ");
            sql += u'(';
            const auto &row = st.values[r];
            for (size_t k = 0; k < row.size(); ++k) {
                if (k)
                    sql += QLatin1StringView(", ");
                sql += w.storedValue(*row[k], k < types.size() ? types[k] : QString());
            }
            sql += u')';
        }
    }
    plan.kind = Plan::Single;
    plan.sql = std::move(sql);
}

// The table of the join that a SET target or a DELETE target names.
TableRef *findTable(const std::vector<TableRef *> &tables, const QString &name)
{
    // Exposed names are searched through the whole list first, so a name one entry is exposed
    // under wins over another entry's table name.
    for (TableRef *t : tables)
        if (t->exposedName().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    for (TableRef *t : tables)
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

QString fromText(SqlWriter &w, const std::vector<TableRef *> &from)
{
    QString out;
    for (size_t k = 0; k < from.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        out += w.tableRef(*from[k]);
    }
    return out;
}

// Takes one of three forms: a plain UPDATE for a single table, UPDATE ... FROM a subselect when a
// join changes one table, and a script over a temp table when it changes several.
void planUpdate(const Stmt &st, SchemaLookup *schema, SqlWriter &w, Plan &plan)
{
    plan.kind = Plan::Single;
    if (st.from.size() == 1 && st.from[0]->kind == TableRef::Table) {
        const TableRef &t = *st.from[0];
        QString sql = QStringLiteral("UPDATE ") + w.tableRef(t) + QLatin1StringView(" SET ");
        for (size_t k = 0; k < st.sets.size(); ++k) {
            const SetItem &set = st.sets[k];
            if (k)
                sql += QLatin1StringView(", ");
            sql += quoteName(set.column);
            sql += QLatin1StringView(" = ");
            sql += w.storedValue(*set.value, declaredType(schema, t.name, set.column));
        }
        if (st.where) {
            sql += QLatin1StringView(" WHERE ");
            sql += w.condition(*st.where);
        }
        plan.sql = std::move(sql);
        return;
    }

    // UPDATE a INNER JOIN b ON ... SET b.x = ...: the join chooses the rows and computes the
    // new values from the rows as they were; each table named by SET is then updated by rowid.
    const std::vector<TableRef *> tables = namedTables(st.from);
    if (tables.empty())
        throw DatabaseError(QStringLiteral("UPDATE names no table"));
    std::vector<TableRef *> targets; // in the order SET first names them
    std::vector<TableRef *> targetOf(st.sets.size());
    for (size_t k = 0; k < st.sets.size(); ++k) {
        const SetItem &set = st.sets[k];
        TableRef *t = nullptr;
        if (!set.qualifier.isEmpty()) {
            t = findTable(tables, set.qualifier);
            if (!t)
                throw DatabaseError(QStringLiteral("The table %1 of %1.%2 is not in the UPDATE")
                                        .arg(set.qualifier, set.column));
        } else {
            // An unqualified column goes to the first table of the join that has it in the schema.
            // Without a schema, or when no table has it, the first table is taken.
            QString declared;
            for (TableRef *candidate : tables) {
                if (schema && schema->column(candidate->name, set.column, &declared)) {
                    t = candidate;
                    break;
                }
            }
            if (!t)
                t = tables.front();
        }
        targetOf[k] = t;
        if (std::find(targets.begin(), targets.end(), t) == targets.end())
            targets.push_back(t);
    }
    const QString from = fromText(w, st.from);
    const QString where =
        st.where ? QLatin1StringView(" WHERE ") + w.condition(*st.where) : QString();
    // The values move ahead of FROM in the select, away from their place in the Jet text. A ?
    // still gets its own parameter, because it is written ?N.
    std::vector<QString> values(st.sets.size());
    for (size_t k = 0; k < st.sets.size(); ++k)
        values[k] = w.storedValue(*st.sets[k].value,
                                  declaredType(schema, targetOf[k]->name, st.sets[k].column));

    // The number after qw_v is the item's place in the whole SET list, not within one target, so
    // that it matches the aliases in the select. For SET a.x = 1, b.y = 2, a.z = 3 the list for a
    // takes qw_v1 and qw_v3.
    const auto setList = [&](TableRef *target, const QString &source) {
        QString out;
        for (size_t k = 0; k < st.sets.size(); ++k) {
            if (targetOf[k] != target)
                continue;
            if (!out.isEmpty())
                out += QLatin1StringView(", ");
            out += quoteName(st.sets[k].column);
            out += QStringLiteral(" = %1.qw_v%2").arg(source).arg(k + 1);
        }
        return out;
    };

    // With one target the select can stand inside the UPDATE. The target's rowid travels along as
    // qw_rid and pairs each computed row with the row to change.
    if (targets.size() == 1) {
        TableRef *t = targets.front();
        QString select = QStringLiteral("SELECT ") + quoteName(t->exposedName())
                         + QLatin1StringView(".rowid AS qw_rid");
        for (size_t k = 0; k < values.size(); ++k)
            select += QStringLiteral(", %1 AS qw_v%2").arg(values[k]).arg(k + 1);
        select += QLatin1StringView(" FROM ") + from + where;
        plan.sql = QStringLiteral("UPDATE ") + quoteName(t->name)
                   + QLatin1StringView(" AS qw_t SET ") + setList(t, QStringLiteral("qw_q"))
                   + QLatin1StringView(" FROM (") + select
                   + QLatin1StringView(") AS qw_q WHERE qw_t.rowid = qw_q.qw_rid");
        return;
    }

    // Several tables change: the rows and values are taken first, then each table is updated.
    QString select = QStringLiteral("SELECT ");
    for (size_t g = 0; g < targets.size(); ++g)
        select += QStringLiteral("%1.rowid AS qw_rid%2, ")
                      .arg(quoteName(targets[g]->exposedName()))
                      .arg(g + 1);
    for (size_t k = 0; k < values.size(); ++k) {
        if (k)
            select += QLatin1StringView(", ");
        select += QStringLiteral("%1 AS qw_v%2").arg(values[k]).arg(k + 1);
    }
    select += QLatin1StringView(" FROM ") + from + where;
    // Updating one table after another straight from the join would let the first UPDATE alter
    // what the next one reads; the temp table holds rows and values fixed. counts gets one entry
    // for each script entry, pushed in step.
    plan.kind = Plan::Script;
    // A table left over from an earlier run would make the CREATE fail.
    plan.script.push_back(QStringLiteral("DROP TABLE IF EXISTS temp.qw_update"));
    plan.counts.push_back(false);
    plan.script.push_back(QStringLiteral("CREATE TEMP TABLE qw_update AS ") + select);
    plan.counts.push_back(false);
    for (size_t g = 0; g < targets.size(); ++g) {
        plan.script.push_back(QStringLiteral("UPDATE ") + quoteName(targets[g]->name)
                              + QLatin1StringView(" AS qw_t SET ")
                              + setList(targets[g], QStringLiteral("qw_q"))
                              + QStringLiteral(" FROM temp.qw_update AS qw_q WHERE qw_t.rowid = "
                                               "qw_q.qw_rid%1")
                                    .arg(g + 1));
        plan.counts.push_back(true);
    }
    plan.script.push_back(QStringLiteral("DROP TABLE temp.qw_update"));
    plan.counts.push_back(false);
}

void planDelete(const Stmt &st, SqlWriter &w, Plan &plan)
{
    plan.kind = Plan::Single;
    const QString where =
        st.where ? QLatin1StringView(" WHERE ") + w.condition(*st.where) : QString();
    if (st.from.size() == 1 && st.from[0]->kind == TableRef::Table) {
        plan.sql = QStringLiteral("DELETE FROM ") + w.tableRef(*st.from[0]) + where;
        return;
    }
    // DELETE t.* FROM t INNER JOIN u ON ...: the rows of t that the join keeps.
    const std::vector<TableRef *> tables = namedTables(st.from);
    if (tables.empty())
        throw DatabaseError(QStringLiteral("DELETE names no table"));
    TableRef *target =
        st.deleteTarget.isEmpty() ? tables.front() : findTable(tables, st.deleteTarget);
    if (!target)
        throw DatabaseError(
            QStringLiteral("The table %1 is not in the DELETE").arg(st.deleteTarget));
    // The outer DELETE needs the table's real name, while the subselect knows it by its exposed
    // name. A row that the join yields several times is still deleted once, since IN only asks
    // whether its rowid occurs.
    plan.sql = QStringLiteral("DELETE FROM ") + quoteName(target->name)
               + QLatin1StringView(" WHERE rowid IN (SELECT ") + quoteName(target->exposedName())
               + QLatin1StringView(".rowid FROM ") + fromText(w, st.from) + where + u')';
}

} // namespace

// Returns false and leaves *declared alone when the table or column is not found. A column
// declared without a type is found, with an empty text. The null database name makes SQLite search
// all attached databases.
bool SqliteSchema::column(const QString &table, const QString &column, QString *declared)
{
    const char *type = nullptr;
    const int rc = sqlite3_table_column_metadata(db_, nullptr, table.toUtf8().constData(),
                                                 column.toUtf8().constData(), &type, nullptr,
                                                 nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return false;
    *declared = type ? QString::fromUtf8(type) : QString();
    return true;
}

std::vector<QString> SqliteSchema::columns(const QString &table)
{
    std::vector<QString> names;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "PRAGMA table_info(" + quoteName(table).toUtf8() + ")";
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            names.push_back(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
    }
    sqlite3_finalize(st);
    return names;
}

std::shared_ptr<Plan> buildPlan(const QString &jetSql, sqlite3 *db)
{
    std::shared_ptr<ParsedStatement> parsed = parseStatement(jetSql);
    const Stmt &st = parsed->statement;
    auto plan = std::make_shared<Plan>();
    plan->parameters = st.parameters;
    SqliteSchema sqliteSchema(db);
    SchemaLookup *schema = db ? &sqliteSchema : nullptr;
    SqlWriter w(schema);
    switch (st.kind) {
    case Stmt::Select:
        plan->sql = w.query(*st.select);
        if (!st.select->into.isEmpty()) {
            plan->kind = Plan::SelectInto;
            plan->intoTable = st.select->into;
            // The plan shares ownership of the parse, which keeps it alive after this call.
            plan->parsed = parsed;
        } else {
            plan->kind = Plan::Query;
        }
        break;
    case Stmt::Insert:
        planInsert(st, schema, w, *plan);
        plan->usesSchema = schema != nullptr;
        plan->countsRows = true;
        break;
    case Stmt::Update:
        planUpdate(st, schema, w, *plan);
        plan->usesSchema = schema != nullptr;
        plan->countsRows = true;
        break;
    case Stmt::Delete:
        planDelete(st, w, *plan);
        plan->countsRows = true;
        break;
    case Stmt::CreateTable:
    case Stmt::CreateIndex:
    case Stmt::AlterTable:
    case Stmt::DropTable:
    case Stmt::DropIndex:
        planDefinition(st, db, w, *plan);
        plan->cacheable = false;
        break;
    case Stmt::Native:
        plan->kind = Plan::Single;
        plan->sql = jetSql;
        break;
    }
    // usesSchema is set only when db is not null, so the reads below have a connection. Together
    // they mark the schema the types came from.
    if (plan->usesSchema) {
        plan->db = db;
        plan->schemaVersion = schemaVersion(db);
        plan->file = fileOf(db);
    }
    return plan;
}

std::shared_ptr<const Plan> planFor(const QString &jetSql, sqlite3 *db)
{
    auto &table = db ? cache().withDatabase : cache().withoutDatabase;
    const auto found = table.constFind(jetSql);
    if (found != table.constEnd()) {
        const Plan &p = **found;
        // A plan without column types can be reused on its text alone. For the others the pointer
        // is not enough, because a new connection can be given the address of a closed one, so
        // schema version and file are compared too.
        if (!p.usesSchema
            || (p.db == db && p.schemaVersion == schemaVersion(db) && p.file == fileOf(db)))
            return *found;
    }
    std::shared_ptr<Plan> plan = buildPlan(jetSql, db);
    if (plan->cacheable) {
        if (table.size() >= cacheLimit)
            table.clear();
        // Replaces a stale plan for the same text. Only one is kept for a text, so two connections
        // taking turns with the same INSERT rebuild it each time.
        table.insert(jetSql, plan);
    }
    return plan;
}

// Plans already handed out stay valid, since their holders share ownership.
void clearPlanCache()
{
    cache().withDatabase.clear();
    cache().withoutDatabase.clear();
}

} // namespace qw::db::jet
