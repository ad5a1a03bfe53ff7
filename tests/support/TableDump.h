#pragma once

#include <QString>

namespace qw::db {
class Database;
}

namespace qw::test {

// Every row of every table of a database as text, tables by name and rows in the order of all
// their columns, so that two databases with the same content give the same dump whatever order
// their rows were written in.
QString dumpTables(db::Database &db);
// The same for a database file, read through a connection of its own that changes nothing.
QString dumpDatabaseFile(const QString &path);

} // namespace qw::test
