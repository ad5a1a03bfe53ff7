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
// aggregates (First, Last, StDev, Var) on a new connection. Database::open calls it. Now(),
// Date() and Time() read qw::clock() when they run.
void registerFunctions(sqlite3 *db);

// Translates one Jet statement into SQLite's dialect (kept by text, so a statement is translated
// once). A statement that SQLite runs as several steps (an UPDATE that changes two tables of a
// join, an ALTER TABLE that rebuilds the table) comes back as the steps joined by ";\n". SELECT
// ... INTO is carried out by exec() alone and raises here. Raises DatabaseError on a syntax error.
QString translate(const QString &jetSql);

// Runs one Jet statement of any kind (SELECT ... INTO, DELETE *, UPDATE ... JOIN ... SET, CREATE
// TABLE with Access types, DROP TABLE ...), the steps of one statement in one savepoint.
// Parameters are bound in order of first appearance ("?" each its own, ":Name" once however often
// it is written). A text stored into a date, number or Yes/No column is converted as Jet converts
// it. Returns the number of rows inserted, updated, deleted or copied (0 for definitions);
// raises DatabaseError with SQLite's message and the statement when it fails (a DROP TABLE of a
// missing table fails, as in Jet; callers that drop work tables blindly swallow that).
int exec(Database &db, const QString &jetSql, const QVariantList &params = {});

// Prepares one Jet statement that runs as one SQLite statement (any SELECT, most INSERT, UPDATE
// and DELETE); raises DatabaseError when it cannot. A "?" is parameter number n where it is the
// n-th parameter of the text; bind ":Name" by its name.
Statement prepare(Database &db, const QString &jetSql);

// A Jet condition (a dataset's filter text: "HerdCode = 'X'", "(LEFT(Event.Event,1) IN
// ("C","A"))") evaluated on rows held in memory. Column references, qualified or not, are
// resolved against columnNames (without regard to letter case); an unknown column or a syntax
// error raises DatabaseError. An empty condition keeps every row. The condition is translated
// once and evaluated by one prepared statement, a fraction of a microsecond per row.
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
