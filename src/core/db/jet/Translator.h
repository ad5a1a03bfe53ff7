#pragma once

#include "core/db/jet/Parser.h"
#include "core/db/jet/SqlWriter.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

// Turns one Jet statement into what SQLite runs: one statement, a short script, or the select
// of a SELECT ... INTO that exec() carries out. Plans are kept by statement text.
namespace qw::db::jet {

struct Plan {
    enum Kind {
        Query,      // one statement that returns rows
        Single,     // one statement that changes data or definitions
        Script,     // several statements run together in one savepoint
        SelectInto, // sql is the select; exec() makes intoTable from its rows
    } kind = Single;
    QString sql;
    std::vector<QString> script;
    std::vector<bool> counts; // Script: the statements whose changed rows are reported
    // The statement's parameters in the order they first appear: "?" (each its own) or
    // ":Name". A "?" is written ?N, N being its place here.
    std::vector<QString> parameters;
    QString intoTable;
    std::shared_ptr<const ParsedStatement> parsed; // SelectInto: to type the new columns
    // A plan that read column types of the database holds only while the schema is unchanged.
    bool usesSchema = false;
    int schemaVersion = 0;
    const sqlite3 *db = nullptr;
    QByteArray file;
    // Definitions (CREATE INDEX, ALTER TABLE ...) are planned afresh every time.
    bool cacheable = true;
    // INSERT, UPDATE, DELETE: exec() reports the rows changed (0 for anything else).
    bool countsRows = false;
};

// The declared types of a connection's tables.
class SqliteSchema : public SchemaLookup {
public:
    explicit SqliteSchema(sqlite3 *db) : db_(db) {}
    bool column(const QString &table, const QString &column, QString *declared) override;
    std::vector<QString> columns(const QString &table) override;

private:
    sqlite3 *db_;
};

// The plan for a statement on a connection (db may be null: a plan without the database's
// column types, for translate()). Raises DatabaseError on a syntax error.
std::shared_ptr<const Plan> planFor(const QString &jetSql, sqlite3 *db);

// Builds a plan without the cache (the benchmark measures both).
std::shared_ptr<Plan> buildPlan(const QString &jetSql, sqlite3 *db);

// Forgets the kept plans.
void clearPlanCache();

} // namespace qw::db::jet
