#pragma once

#include "core/Errors.h"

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
// Each raises UnreadableAccessFile when what the file holds is no Access database that can be
// read whole (an empty file, another kind of file, an Access file cut short or damaged), and
// InOutError only when the file cannot be reached at all (missing, a folder, no permission to
// read it) or the converted copy cannot be written.

// A file whose content is no Access database that can be read whole. reason() says why in plain
// words ("the file is empty (0 bytes)"), so that a caller can name the file as what it expected
// (a Mistro Farm database) and still say what is wrong with it.
class UnreadableAccessFile : public InvalidInput {
public:
    UnreadableAccessFile(const QString &path, const QString &reason);
    const QString &reason() const { return reason_; }

private:
    QString reason_;
};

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
