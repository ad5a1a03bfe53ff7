#pragma once

#include <QString>
#include <QStringList>

namespace qw::db {
class Database;
}

namespace qw::test {

// Every row of every table of a database as text, tables by name and rows in the order of all
// their columns, so that two databases with the same content give the same dump whatever order
// their rows were written in.
QString dumpTables(db::Database &db);
// The same for the named tables only (those of them that exist), the columns of the names given
// shown as "-" whatever they hold.
QString dumpTables(db::Database &db, const QStringList &tables,
                   const QStringList &ignoredColumns = {});
// The same for a database file, read through a connection of its own that changes nothing.
QString dumpDatabaseFile(const QString &path);

} // namespace qw::test
