#pragma once

#include "core/db/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cmath>
#include <memory>

struct sqlite3_stmt;

// What the bulk recalculations share: statements prepared once and run many times inside the
// job's transaction, fast reading of the columns of a result row, the day serials of dates, and
// the shipped scripts they run.
namespace qw::recalc {

// One bulk job: a transaction (whole or not at all), and room in memory for the pages it changes,
// so that they are written once when it commits rather than spilled again and again on the way.
class BulkJob {
public:
    explicit BulkJob(db::Database &db);
    ~BulkJob();
    BulkJob(const BulkJob &) = delete;
    BulkJob &operator=(const BulkJob &) = delete;

    void commit() { transaction_.commit(); }

private:
    db::Database &db_;
    qint64 savedCacheSize_ = 0;
    db::Transaction transaction_;
};

// Jet statements prepared once per text and reused; each use binds its values in order.
class Statements {
public:
    explicit Statements(db::Database &db) : db_(db) {}

    // The statement for this Jet text, prepared the first time; raises DatabaseError when it
    // cannot be prepared.
    db::Statement &get(const QString &jetSql);
    // Binds values to the "?" parameters in order and runs it; raises DatabaseError.
    void run(const QString &jetSql, const QVariantList &values);
    // The same, a failure swallowed (as RunSQL swallows it): false when it failed.
    bool runSilently(const QString &jetSql, const QVariantList &values);

private:
    db::Database &db_;
    QHash<QString, std::shared_ptr<db::Statement>> prepared_;
};

// Binds values to a statement's parameters in order, after resetting it.
void bindAll(db::Statement &st, const QVariantList &values);

// Reading a column of the current row without building a QVariant.
double realAt(const db::Statement &st, int column);    // Null reads 0
qint64 integerAt(const db::Statement &st, int column); // Null reads 0
bool isNullAt(const db::Statement &st, int column);
QString textAt(const db::Statement &st, int column); // Null reads empty
// The first bytes of a text column, upper-cased, for comparing event codes cheaply.
QByteArray codeAt(const db::Statement &st, int column);

// A date read as a whole day serial (the time of day dropped); 0 stands for no date.
inline double dayOf(double serial)
{
    return serial == 0 ? 0 : std::floor(serial);
}
inline double dayAt(const db::Statement &st, int column)
{
    return dayOf(realAt(st, column));
}
// A day serial bound into a statement: Null for 0.
inline QVariant dateValue(double day)
{
    return day > 0 ? QVariant(day) : QVariant();
}
// A text bound into a statement: Null for empty.
inline QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The statements of a shipped script: one per line; blank lines, comments ("/" at the start,
// which also marks check lines "/!") and status lines ("-/") are left out. A script that cannot
// be read raises InOutError naming it.
QStringList scriptStatements(const QString &fileName);

// The path of a script in the program's Settings folder.
QString settingsScript(const QString &name);

} // namespace qw::recalc
