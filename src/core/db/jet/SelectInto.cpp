/*
 * Makes a new table from the result of a select and copies the rows into it, inside one
 * transaction. Each result column takes its type from the first source that can tell it: the
 * declared type SQLite reports, then what ItemTypes works out from the expression, then the values
 * themselves. Only the last needs rows before the table exists, so they are then buffered in
 * memory and inserted from there; otherwise they stream from the select to the insert. A
 * DatabaseError on the way frees the buffer and is raised with the Jet text.
 */
#include "core/db/jet/Execution.h"

#include "core/Errors.h"
#include "core/db/jet/AccessTypes.h"
#include "core/db/jet/FunctionTable.h"
#include "core/db/jet/StackRoom.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <sqlite3.h>

namespace qw::db::jet {
namespace {

using schema::Kind;

// The kind of a new column, before its name is known.
schema::Column ofKind(Kind kind, int length = 0)
{
    schema::Column c;
    c.kind = kind;
    c.length = length;
    return c;
}

// What an item of the select list gives, from the declared types of the columns it uses.
class ItemTypes {
public:
    // The select must outlive this object, since tables_ keeps pointers to the table nodes of its
    // FROM clause.
    ItemTypes(sqlite3 *db, const Select &s) : schema_(db), tables_(namedTables(s.from)) {}

    // Empty when it cannot be told before the rows are seen.
    std::optional<schema::Column> of(const Expr &e)
    {
        requireRoomForAnotherLevel();
        SqlWriter w(&schema_);
        switch (e.kind) {
        case ExprKind::Column: {
            const QString declared = columnType(e);
            if (declared.isEmpty())
                return std::nullopt;
            return declaredColumn(QString(), declared);
        }
        case ExprKind::Binary: {
            // Tested before the arithmetic, since a comparison is a Binary node too. A condition
            // is stored as -1 or 0, so a whole-number column holds it.
            if (SqlWriter::isCondition(e))
                return ofKind(Kind::Integer);
            // A date less a date is a number of days with a fraction, hence Double. A date plus or
            // minus a number stays a date, but a number minus a date does not, which is why the
            // second test asks for Add.
            if (e.op == Op::Add || e.op == Op::Subtract) {
                const auto a = of(*e.args[0]);
                const auto b = of(*e.args[1]);
                const bool dateA = a && a->kind == Kind::DateTime;
                const bool dateB = b && b->kind == Kind::DateTime;
                if (dateA && dateB)
                    return ofKind(Kind::Double);
                if ((dateA && b && isNumber(*b)) || (e.op == Op::Add && dateB && a && isNumber(*a)))
                    return ofKind(Kind::DateTime);
                // Two Integer operands stay Integer; any other pair of numbers, two Currency
                // columns included, gives Double.
                if (a && b && a->kind == Kind::Integer && b->kind == Kind::Integer)
                    return ofKind(Kind::Integer);
                if (a && b && isNumber(*a) && isNumber(*b))
                    return ofKind(Kind::Double);
            }
            break;
        }
        case ExprKind::Unary:
            if (e.op == Op::Negate)
                return of(*e.args[0]);
            break;
        case ExprKind::Call: {
            const FunctionInfo *f = findFunction(e.text);
            // IIf takes the type of its second argument, or of the third when the second is a
            // literal Null: IIf(x, Null, Born) is typed as Born.
            if (f && f->form == FunctionForm::IIf && e.args.size() == 3) {
                if (e.args[1]->kind == ExprKind::Null)
                    return of(*e.args[2]);
                return of(*e.args[1]);
            }
            // A negative sameAsArgument means that no argument decides the type. When the argument
            // cannot be typed, the writer's own typing below is still tried.
            if (f && f->sameAsArgument >= 0 && size_t(f->sameAsArgument) < e.args.size()) {
                const auto t = of(*e.args[size_t(f->sameAsArgument)]);
                if (t)
                    return t;
            }
            break;
        }
        default: break;
        }
        switch (w.typeOf(e)) {
        case StaticType::Integer:
        case StaticType::Boolean: return ofKind(Kind::Integer);
        case StaticType::Real: return ofKind(Kind::Double);
        case StaticType::Date: return ofKind(Kind::DateTime);
        default: return std::nullopt; // text: its length is known from the rows
        }
    }

private:
    SqliteSchema schema_;
    std::vector<TableRef *> tables_;

    static bool isNumber(const schema::Column &t)
    {
        return t.kind == Kind::Integer || t.kind == Kind::Double || t.kind == Kind::Currency
               || t.kind == Kind::YesNo;
    }

    // Tables are tried in FROM order and the first that has the column wins. An empty answer makes
    // of() report the type as unknown.
    QString columnType(const Expr &e)
    {
        QString declared;
        for (const TableRef *t : tables_) {
            if (!e.qualifier.isEmpty()
                && t->exposedName().compare(e.qualifier, Qt::CaseInsensitive) != 0)
                continue;
            if (schema_.column(t->name, e.text, &declared))
                return declared;
        }
        return {};
    }
};

// A column of the table to be made. The type may stay empty until the rows are read, but must be
// set before the definitions are written, where it is used unchecked.
struct NewColumn {
    QString name;
    std::optional<schema::Column> type;
    bool needsRows() const { return !type.has_value(); }
};

// A type from the rows themselves: the first value that is not Null, text by its longest value.
schema::Column typeFromRows(const std::vector<std::vector<sqlite3_value *>> &rows, size_t column)
{
    int longest = 0;
    int kind = SQLITE_NULL;
    for (const auto &row : rows) {
        sqlite3_value *v = row[column];
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL)
            continue;
        // The first value that is not Null sets the kind, and only Integer can still widen: 1,
        // Null, 2.5 ends as Double. Text length is counted in UTF-16 units, two bytes each, so
        // "Bella" gives 10 / 2 = 5.
        if (kind == SQLITE_NULL)
            kind = type;
        if (type == SQLITE_TEXT)
            longest = std::max(longest, int(sqlite3_value_bytes16(v) / 2));
        else if (type == SQLITE_FLOAT && kind == SQLITE_INTEGER)
            kind = SQLITE_FLOAT;
    }
    // With no rows, or Nulls alone, kind is still SQLITE_NULL and longest is 0, so the column
    // becomes Text(255).
    switch (kind) {
    case SQLITE_INTEGER: return ofKind(Kind::Integer);
    case SQLITE_FLOAT: return ofKind(Kind::Double);
    case SQLITE_BLOB: return ofKind(Kind::Blob);
    default:
        // Jet makes text expressions Text(255); a longer text needs a memo
        return longest <= 255 ? ofKind(Kind::Text, 255) : ofKind(Kind::Memo);
    }
}

} // namespace

int runSelectInto(Database &db, const Plan &plan, const QString &jetSql, const QVariantList &params)
{
    if (db.hasTable(plan.intoTable))
        raiseFor(QStringLiteral("Table '%1' already exists.").arg(plan.intoTable), jetSql);
    sqlite3 *h = db.handle();
    const Select &select = *plan.parsed->statement.select;

    Transaction action(db);
    Statement source = prepareNative(db, plan.sql, jetSql);
    bindParameters(source, plan, params);
    const int n = source.columnCount();

    // The expression items by the names their columns get.
    QHash<QString, const Expr *> expressions;
    // The keys come from the function that also writes the AS names, so they match what SQLite
    // reports: an unnamed expression in third place is Expr1002 in both. Columns from a star are
    // not listed.
    for (size_t i = 0; i < select.items.size(); ++i)
        if (select.items[i].expr->kind != ExprKind::Star)
            expressions.insert(SqlWriter::columnName(select, int(i)).toLower(),
                               select.items[i].expr);

    ItemTypes itemTypes(h, select);
    std::vector<NewColumn> columns(static_cast<size_t>(n));
    QStringList taken;
    bool needsRows = false;
    for (int c = 0; c < n; ++c) {
        NewColumn &col = columns[size_t(c)];
        QString name = source.columnName(c);
        // two columns of one name (Cow.*, Dam.*) are told apart by their tables, as Jet does
        if (taken.contains(name, Qt::CaseInsensitive) && !source.tableName(c).isEmpty())
            name = source.tableName(c) + u'.' + name;
        // The number goes on the plain name, not the qualified one: three columns ID without a
        // table name become ID, ID1 and ID2.
        for (int k = 1; taken.contains(name, Qt::CaseInsensitive); ++k)
            name = source.columnName(c) + QString::number(k);
        taken << name;
        col.name = name;
        const QString declared = source.declaredType(c);
        if (!declared.isEmpty()) {
            col.type = declaredColumn(QString(), declared);
        } else if (const Expr *e = expressions.value(source.columnName(c).toLower())) {
            col.type = itemTypes.of(*e);
        }
        needsRows = needsRows || col.needsRows();
    }

    // Columns whose type only the rows can tell: the rows are read first.
    std::vector<std::vector<sqlite3_value *>> buffered;
    // sqlite3_value_dup() gives copies that the caller must free, and the vectors hold bare
    // pointers. Clearing the list makes a second call harmless, as when commit() fails after the
    // rows were freed.
    const auto freeBuffered = [&buffered] {
        for (auto &row : buffered)
            for (sqlite3_value *v : row)
                sqlite3_value_free(v);
        buffered.clear();
    };
    try {
        if (needsRows) {
            while (source.step()) {
                std::vector<sqlite3_value *> row(static_cast<size_t>(n));
                // A value from sqlite3_column_value() lasts only until the next step, so each one
                // is duplicated to outlive it.
                for (int c = 0; c < n; ++c)
                    row[size_t(c)] = sqlite3_value_dup(sqlite3_column_value(source.handle(), c));
                buffered.push_back(std::move(row));
            }
            for (size_t c = 0; c < columns.size(); ++c)
                if (columns[c].needsRows())
                    columns[c].type = typeFromRows(buffered, c);
        }

        QStringList definitions;
        for (const NewColumn &col : columns) {
            schema::Column column = *col.type;
            column.name = col.name;
            if (column.kind == Kind::Counter)
                column.kind = Kind::Integer; // a copied counter is a plain number
            definitions << column.definitionSql();
        }
        db.exec(QLatin1StringView("CREATE TABLE ") + quoteName(plan.intoTable)
                + QLatin1StringView(" (") + definitions.join(QLatin1StringView(", ")) + u')');

        QString insert = QLatin1StringView("INSERT INTO ") + quoteName(plan.intoTable)
                         + QLatin1StringView(" VALUES (");
        for (int c = 0; c < n; ++c)
            insert += c ? QLatin1StringView(", ?") : QLatin1StringView("?");
        insert += u')';
        // Prepared only after CREATE TABLE has run, because SQLite looks the table up when it
        // compiles the insert.
        Statement target = prepareNative(db, insert, jetSql);
        std::vector<bool> yesNo(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            yesNo[size_t(c)] = columns[size_t(c)].type->kind == Kind::YesNo;

        int rows = 0;
        // Binds and inserts one row. valueAt(c) hides whether the value is buffered or live, so
        // both paths share the Yes/No rule. SQLite numbers parameters from 1, hence c + 1, and the
        // statement must be reset before the next row is bound.
        const auto put = [&](const auto &valueAt) {
            for (int c = 0; c < n; ++c) {
                sqlite3_value *v = valueAt(c);
                // a Yes/No from the empty side of an outer join is No, never Null
                if (yesNo[size_t(c)] && sqlite3_value_type(v) == SQLITE_NULL)
                    sqlite3_bind_int(target.handle(), c + 1, 0);
                else
                    sqlite3_bind_value(target.handle(), c + 1, v);
            }
            target.run();
            target.reset();
            ++rows;
        };
        // Once the rows are buffered the source has been stepped to its end, so the copies are
        // what is inserted.
        if (needsRows) {
            for (const auto &row : buffered)
                put([&row](int c) { return row[size_t(c)]; });
        } else {
            while (source.step())
                put([&source](int c) { return sqlite3_column_value(source.handle(), c); });
        }
        freeBuffered();
        action.commit();
        return rows;
    } catch (const DatabaseError &e) {
        freeBuffered();
        // A message that already holds the statement is passed on unchanged, so the text does not
        // appear twice.
        if (e.message().contains(jetSql))
            throw;
        raiseFor(e.message(), jetSql);
    }
}

} // namespace qw::db::jet
