/*
 * Turns the contents of an SQLite database into text, so that two databases can be compared as
 * plain strings. Both dumpTables forms and dumpDatabaseFile pass a raw connection to dumpWith,
 * which lists the tables, then formats and sorts the rows of each. The dumpTables forms read
 * through the connection the database already has, while dumpDatabaseFile opens and closes its
 * own.
 */
#include "support/TableDump.h"

#include "core/db/Database.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <sqlite3.h>

namespace qw::test {
namespace {

// An empty only list selects all tables. Names in both lists match without regard to case.
QString dumpWith(sqlite3 *handle, const QStringList &only = {},
                 const QStringList &ignoredColumns = {})
{
    // Calls row once for each result row and then finalizes the statement, so a callback must copy
    // what it needs and not keep st. Returns an empty string, or SQLite's message when the SQL
    // cannot be prepared.
    auto query = [handle](const QString &sql, const std::function<void(sqlite3_stmt *)> &row) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(handle));
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
        return QString();
    };
    QStringList tables;
    QString out;
    out += query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                "LIKE 'sqlite_%' ORDER BY name"),
                 [&](sqlite3_stmt *st) {
                     tables << QString::fromUtf8(
                         reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                 });
    for (const QString &table : tables) {
        if (!only.isEmpty() && !only.contains(table, Qt::CaseInsensitive))
            continue;
        out += QStringLiteral("== %1\n").arg(table);
        int columns = 0;
        QList<bool> ignored;
        // Prepared but never stepped: the column names come from the statement itself, so an empty
        // table needs no special case.
        sqlite3_stmt *probe = nullptr;
        if (sqlite3_prepare_v2(
                handle, QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8().constData(), -1,
                &probe, nullptr)
            == SQLITE_OK) {
            columns = sqlite3_column_count(probe);
            for (int c = 0; c < columns; ++c)
                ignored << ignoredColumns.contains(QString::fromUtf8(sqlite3_column_name(probe, c)),
                                                   Qt::CaseInsensitive);
            sqlite3_finalize(probe);
        }
        QStringList rows;
        query(QStringLiteral("SELECT * FROM \"%1\"").arg(table), [&](sqlite3_stmt *st) {
            QStringList values;
            for (int c = 0; c < columns; ++c) {
                if (ignored.value(c)) {
                    // The dash keeps the column's place in the line. As rows are sorted after
                    // this, an ignored value cannot change their order either.
                    values << QStringLiteral("-");
                    continue;
                }
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL: values << QStringLiteral("NULL"); break;
                case SQLITE_INTEGER: values << QString::number(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT:
                    // 17 significant digits tell any two different doubles apart; 0.1 shows as
                    // 0.10000000000000001.
                    values << QString::number(sqlite3_column_double(st, c), 'g', 17);
                    break;
                default:
                    // The quotes keep the text '5' apart from the number 5, and the text 'NULL'
                    // apart from a real Null.
                    values << QLatin1Char('\'')
                                  + QString::fromUtf8(
                                      reinterpret_cast<const char *>(sqlite3_column_text(st, c)))
                                  + QLatin1Char('\'');
                }
            }
            rows << values.join(QLatin1Char('|'));
        });
        // Sorted as text, not by value: a row starting with 10 comes before one starting with 9.
        rows.sort();
        out += rows.join(QLatin1Char('\n'));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

QString dumpTables(db::Database &db)
{
    return dumpWith(db.handle());
}

QString dumpTables(db::Database &db, const QStringList &tables, const QStringList &ignoredColumns)
{
    return dumpWith(db.handle(), tables, ignoredColumns);
}

QString dumpDatabaseFile(const QString &path)
{
    sqlite3 *handle = nullptr;
    const QString uri = QStringLiteral("file:%1?mode=ro").arg(path);
    if (sqlite3_open_v2(QFile::encodeName(uri).constData(), &handle,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite wants the
        // handle closed even when opening failed.
        const QString why = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        return QStringLiteral("<cannot open: %1>").arg(why);
    }
    const QString dump = dumpWith(handle);
    sqlite3_close(handle);
    return dump;
}

} // namespace qw::test
