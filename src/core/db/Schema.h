#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qw::db {
class Database;
}

// The permanent tables of the farm database, held as data: every table with its columns in their
// physical order (statements such as "INSERT INTO DiaryImages VALUES (...)" rely on it), their
// declared types in the words of ColumnTypes.h, keys, defaults and the indexes that keep a large
// herd fast. Scratch and work tables that single operations make and drop (Report, CSVIn, the
// record tables of the exchange files ...) are not part of it.
namespace qw::db::schema {

enum class Kind {
    Text,     // TEXT(n): length checked, compared without letter case
    Memo,     // TEXT without a length
    Integer,  // LONG, SHORT, BYTE
    Double,   // DOUBLE, SINGLE
    Currency, // CURRENCY
    DateTime, // day serial from 1899-12-30; Null is no date
    YesNo,    // -1 or 0, never Null
    Counter,  // INTEGER PRIMARY KEY AUTOINCREMENT
    Blob,     // bytes
};

struct Column {
    QString name;
    Kind kind = Kind::Integer;
    int length = 0;     // the declared length of a Text column
    QString defaultSql; // a native SQL default expression, empty for none

    // The declared type as SQLite reports it back: "TEXT(9)", "TEXT", "INTEGER", "DATETIME" ...
    QString declaredType() const;
    // The column's definition in a native CREATE TABLE; notNull for key columns.
    QString definitionSql(bool notNull = false) const;
};

struct Index {
    QStringList columns;
    bool unique = false;
    // A native condition for an index of only the rows that meet it (empty for every row): a
    // few rows of a large table found without the index growing with the table.
    QString where;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey; // empty for none; a Counter column is its table's key by itself
    QList<Index> indexes;

    // The column of that name (letter case ignored), nullptr when there is none.
    const Column *column(const QString &name) const;
    QStringList columnNames() const;
    QString createSql() const;
    QString indexName(const Index &index) const;
    QString indexSql(const Index &index) const;
    QStringList indexSql() const;
};

// Every permanent table, in creation order.
const QList<Table> &tables();
// The permanent table of that name (letter case ignored), nullptr when there is none.
const Table *findTable(const QString &name);
QStringList tableNames();
// The declared type of a column of a permanent table, empty when either is unknown.
QString declaredType(const QString &table, const QString &column);

// Quotes a table or column name for native SQL ("2NationalID" and names with blanks included).
QString quoteName(const QString &name);

// A native insert of one row into the named columns, with a "?" parameter for each.
QString insertSql(const QString &table, const QStringList &columns);

// Creates every permanent table with its indexes on an empty database (one savepoint).
void createTables(Database &db);

// Brings a farm database made by an earlier version to the indexes of this one, in one action:
// every index of a permanent table that is missing is made (where the table has its columns), and
// an index this version replaced is dropped once its replacement stands. Returns false, with the
// database unchanged, when the file cannot be written.
bool upgradeIndexes(Database &db);

// The default of Altered and of other "time of insertion" columns: the local time as a day serial.
inline const char *const NowSerialSql = "(julianday('now','localtime') - 2415018.5)";

} // namespace qw::db::schema
