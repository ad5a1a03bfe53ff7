#pragma once

#include "core/db/jet/Translator.h"

struct sqlite3;

// CREATE TABLE, CREATE INDEX, ALTER TABLE, DROP TABLE and DROP INDEX with Access's types and
// Jet's rules, as statements SQLite can run. Where SQLite cannot alter a table in place (a
// counter or key added, a column's type changed), the table is rebuilt with its rows in order.
namespace qw::db::jet {

// Fills plan for a definition statement; db may be null (translate() without a connection),
// in which case alterations that need the table's present columns are refused.
void planDefinition(const Stmt &st, sqlite3 *db, SqlWriter &w, Plan &plan);

} // namespace qw::db::jet
