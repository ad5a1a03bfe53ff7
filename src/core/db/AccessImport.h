#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {
class Progress;
}

namespace qw::db {

class Database;

// One table read from an Access file.
struct AccessTable {
    QString name;
    QStringList columns;
    QStringList declaredTypes; // in the words of ColumnTypes.h, one per column
    qint64 rows = 0;
};

// Reads Access databases (.mdb, Jet 3 and Jet 4, and .accdb files without encryption) of the
// earlier program and of other herd programs through libmdb, read only. Values keep their
// types: dates become day serials, Yes/No -1 or 0, currency and numbers numbers, text and memo
// text (an empty text reads as Null: Jet files do not tell the two apart to libmdb), binary and
// OLE columns bytes. A database password does not stop the reading: Jet keeps it only in the
// file header and libmdb reads the tables without it.
//
// Each raises InvalidInput for a file that is not an Access database and InOutError for one that
// cannot be opened or read.

// The user tables of the file (no system tables, no linked tables), in catalogue order.
QStringList accessTableNames(const QString &accessPath);

// Reads every user table of the file into target as a table of the same name (replacing one of
// that name), in one savepoint: a file that cannot be read whole changes nothing. Reports each
// table on progress when given.
QList<AccessTable> importAccessDatabase(const QString &accessPath, Database &target,
                                        Progress *progress = nullptr);

// Converts the file into a new SQLite database at sqlitePath, which must not exist yet; the
// database is built beside it and renamed into place only when complete.
QList<AccessTable> convertAccessDatabase(const QString &accessPath, const QString &sqlitePath,
                                         Progress *progress = nullptr);

} // namespace qw::db
