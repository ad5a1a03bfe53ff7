#pragma once

#include "core/db/Database.h"
#include "core/db/jet/Translator.h"

#include <QVariantList>

// Carrying out a plan on the connection.
namespace qw::db::jet {

// A failure with SQLite's message and the Jet statement that failed.
[[noreturn]] void raiseFor(const QString &message, const QString &jetSql);

// Prepares native text; on failure raises with the Jet statement named.
Statement prepareNative(Database &db, const QString &sql, const QString &jetSql);

// Binds the values to the statement's parameters in the order the plan lists them; a
// statement of a script binds those of its parameters it uses.
void bindParameters(Statement &st, const Plan &plan, const QVariantList &params);

// SELECT ... INTO: makes the table with the select's columns (their declared types; an
// expression gets the type it gives) and fills it in the select's order. Jet refuses a table
// that exists. Returns the number of rows.
int runSelectInto(Database &db, const Plan &plan, const QString &jetSql,
                  const QVariantList &params);

} // namespace qw::db::jet
