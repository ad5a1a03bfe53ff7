#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;

// The Jet dialect: every SQL text of the program (its own statements, shipped and update scripts,
// group files, report sort expressions, the SQL console) is written as Access wrote it and runs
// here on SQLite with Access's results.
namespace qw::db::jet {

// Registers the Jet functions (Left, IIf, Nz, DateAdd, Format, Round half to even ...) and
// aggregates (First, Last, StDev, Var) on a new connection. Database::open calls it.
void registerFunctions(sqlite3 *db);

// Translates one Jet statement into SQLite's dialect. Statements that need more than one SQLite
// statement (SELECT ... INTO) are not translated here: use exec().
QString translate(const QString &jetSql);

// Runs one Jet statement of any kind (SELECT ... INTO, DELETE *, UPDATE ... JOIN ... SET, CREATE
// TABLE with Access types, DROP TABLE ...). Parameters are bound in order ("?" or ":Name" in the
// text). Returns the number of rows changed; raises DatabaseError when the statement fails.
int exec(Database &db, const QString &jetSql, const QVariantList &params = {});

// Prepares one Jet statement that returns rows; raises DatabaseError when it cannot.
Statement prepare(Database &db, const QString &jetSql);

// A Jet condition (a dataset's filter text: "HerdCode = 'X'", "(LEFT(Event.Event,1) IN
// ("C","A"))") evaluated on rows held in memory. Column references, qualified or not, are
// resolved against columnNames (without regard to letter case).
class RowFilter {
public:
    RowFilter(Database &db, const QString &condition, const QStringList &columnNames);
    ~RowFilter();
    RowFilter(const RowFilter &) = delete;
    RowFilter &operator=(const RowFilter &) = delete;

    // row holds one value per column of columnNames, in that order.
    bool matches(const QVariantList &row);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qw::db::jet
