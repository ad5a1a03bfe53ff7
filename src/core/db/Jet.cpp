/*
 * Runs Jet SQL on SQLite. planFor turns the text into a plan whose kind decides the route: one
 * statement to prepare, a script of steps, or a SELECT ... INTO handed to runSelectInto. exec
 * prepares, binds and runs in that order, while prepare hands back a statement with its parameters
 * still unbound. SQLite's refusals are raised again with the Jet text attached, so the message
 * shows what the caller wrote. RowFilter uses the same parser and writer to turn a condition into
 * a one-row SELECT, whose parameters are filled from a row in memory.
 */
#include "core/db/Jet.h"

#include "core/Errors.h"
#include "core/db/jet/Execution.h"
#include "core/db/jet/Functions.h"
#include "core/db/jet/Parser.h"
#include "core/db/jet/SqlWriter.h"
#include "core/db/jet/Translator.h"

#include <QStringList>
#include <sqlite3.h>

namespace qw::db::jet {

void registerFunctions(sqlite3 *db)
{
    registerTextFunctions(db);
    registerConversionFunctions(db);
    registerDateFunctions(db);
    registerAggregates(db);
}

QString translate(const QString &jetSql)
{
    // No connection is passed here, unlike in exec and prepare, so the text can be translated
    // without an open database.
    const std::shared_ptr<const Plan> plan = planFor(jetSql, nullptr);
    switch (plan->kind) {
    case Plan::Query:
    case Plan::Single: return plan->sql;
    case Plan::Script:
        return QStringList(plan->script.begin(), plan->script.end()).join(QLatin1StringView(";\n"));
    case Plan::SelectInto: break;
    }
    throw DatabaseError(
        QStringLiteral("SELECT ... INTO runs only through exec() [%1]").arg(jetSql));
}

// --- running plans -----------------------------------------------------------------------------

void raiseFor(const QString &message, const QString &jetSql)
{
    throw DatabaseError(message + QLatin1StringView(" [") + jetSql + u']');
}

// raiseFor throws on each call, so the catch branch needs no return value.
Statement prepareNative(Database &db, const QString &sql, const QString &jetSql)
{
    try {
        return db.prepare(sql);
    } catch (const DatabaseError &e) {
        raiseFor(e.message(), jetSql);
    }
}

// Values are matched to plan.parameters by position, and surplus values are ignored. A statement
// without parameters returns before the count is checked, so a script step that uses none passes
// even with a short list.
void bindParameters(Statement &st, const Plan &plan, const QVariantList &params)
{
    if (plan.parameters.empty() || st.parameterCount() == 0)
        return;
    if (params.size() < qsizetype(plan.parameters.size()))
        throw DatabaseError(
            QStringLiteral("Too few parameters. Expected %1.").arg(plan.parameters.size()));
    for (size_t k = 0; k < plan.parameters.size(); ++k) {
        const QString &name = plan.parameters[k];
        int index;
        if (name == QLatin1String("?")) {
            // SQLite numbers parameters from 1, so the entry at k = 2 binds as number 3.
            index = int(k) + 1;
            if (index > st.parameterCount())
                continue;
        } else {
            // SQLite looks the name up with its prefix character, so the plan's names must keep
            // theirs.
            index = sqlite3_bind_parameter_index(st.handle(), name.toUtf8().constData());
            if (index == 0)
                continue; // a statement of a script that does not use it
        }
        st.bind(index, params.at(qsizetype(k)));
    }
}

namespace {

void run(Statement &st, const QString &jetSql)
{
    try {
        st.run();
    } catch (const DatabaseError &e) {
        raiseFor(e.message(), jetSql);
    }
}

} // namespace

int exec(Database &db, const QString &jetSql, const QVariantList &params)
{
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("The database is not open."));
    const std::shared_ptr<const Plan> plan = planFor(jetSql, db.handle());
    switch (plan->kind) {
    case Plan::Query:
    case Plan::Single: {
        Statement st = prepareNative(db, plan->sql, jetSql);
        bindParameters(st, *plan, params);
        run(st, jetSql);
        // SQLite's change count keeps the figure of the last INSERT, UPDATE or DELETE, so a
        // statement that counts nothing must return 0 instead of reading it.
        return plan->countsRows ? db.changes() : 0;
    }
    case Plan::Script: {
        // one action: every step or none
        Transaction action(db);
        int changed = 0;
        for (size_t k = 0; k < plan->script.size(); ++k) {
            // Each step is prepared only when its turn comes, because SQLite checks table names
            // while preparing and a step may need a table that an earlier one made.
            Statement st = prepareNative(db, plan->script[k], jetSql);
            bindParameters(st, *plan, params);
            run(st, jetSql);
            if (plan->counts[k])
                changed += db.changes();
        }
        action.commit();
        return changed;
    }
    case Plan::SelectInto: return runSelectInto(db, *plan, jetSql, params);
    }
    return 0;
}

Statement prepare(Database &db, const QString &jetSql)
{
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("The database is not open."));
    const std::shared_ptr<const Plan> plan = planFor(jetSql, db.handle());
    if (plan->kind != Plan::Query && plan->kind != Plan::Single)
        raiseFor(
            QStringLiteral("This statement cannot be opened as a query; it runs through exec()"),
            jetSql);
    return prepareNative(db, plan->sql, jetSql);
}

// --- RowFilter ---------------------------------------------------------------------------------

struct RowFilter::Impl {
    Statement statement;
    std::vector<int> used; // the columns the condition reads; column i is parameter i + 1
    bool always = false;   // an empty filter keeps every row
};

RowFilter::RowFilter(Database &db, const QString &condition, const QStringList &columnNames)
    : impl_(std::make_unique<Impl>())
{
    if (condition.trimmed().isEmpty()) {
        impl_->always = true;
        return;
    }
    Expr *e = nullptr;
    const auto parsed = parseCondition(condition, &e);
    SqlWriter w;
    // Finds the column in three passes: the full name, then the bare name, then a column ending in
    // "." and the bare name. With columns "Event.Event" and "CowID", "Event" matches in the third
    // pass and gives parameter 1, while "Cow.CowID" matches in the second and gives 2. Within a
    // pass the leftmost column wins.
    const auto resolve = [&](const Expr &column) {
        const QString full =
            column.qualifier.isEmpty() ? column.text : column.qualifier + u'.' + column.text;
        int found = -1;
        for (int pass = 0; pass < 3 && found < 0; ++pass) {
            for (int i = 0; i < columnNames.size() && found < 0; ++i) {
                const QString &name = columnNames.at(i);
                if ((pass == 0 && name.compare(full, Qt::CaseInsensitive) == 0)
                    || (pass == 1 && name.compare(column.text, Qt::CaseInsensitive) == 0)
                    || (pass == 2 && name.endsWith(u'.' + column.text, Qt::CaseInsensitive)))
                    found = i;
            }
        }
        if (found < 0)
            throw DatabaseError(
                QStringLiteral("Unknown column %1 in the filter %2").arg(full, condition));
        // A column named twice in the condition shares one parameter, so it is listed, and later
        // bound, once.
        if (std::find(impl_->used.begin(), impl_->used.end(), found) == impl_->used.end())
            impl_->used.push_back(found);
        return found + 1;
    };
    w.columnParameter = resolve;
    const QString sql = QLatin1StringView("SELECT ") + w.condition(*e);
    impl_->statement = prepareNative(db, sql, condition);
}

RowFilter::~RowFilter() = default;

bool RowFilter::matches(const QVariantList &row)
{
    if (impl_->always)
        return true;
    Statement &st = impl_->statement;
    // A row shorter than the column list reads as Null in its absent columns.
    for (int column : impl_->used)
        st.bind(column + 1, column < row.size() ? row.at(column) : QVariant());
    bool keep = false;
    if (st.step()) {
        sqlite3_stmt *h = st.handle();
        // A condition that comes out Null drops the row: HerdCode = 'X' on a Null HerdCode is
        // Null, not false.
        keep = sqlite3_column_type(h, 0) != SQLITE_NULL && sqlite3_column_double(h, 0) != 0;
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // row depends on this.
    st.reset();
    return keep;
}

} // namespace qw::db::jet
