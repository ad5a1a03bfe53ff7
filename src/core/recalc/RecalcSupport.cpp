/*
 * Runs the recalculations' SQL cheaply and reads its results. A BulkJob enlarges SQLite's page
 * cache, opens the transaction and puts the old cache size back at its end. Statements keeps one
 * prepared statement per SQL text and binds fresh values through bindAll for each run. The column
 * readers go straight to the SQLite handle, so they are valid only while the statement stands on a
 * row.
 */
#include "core/recalc/RecalcSupport.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/db/Jet.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace qw::recalc {

namespace {

// Pages (negative: KiB) of the page cache during a bulk job.
constexpr qint64 bulkCacheSize = -65536;

qint64 cacheSize(db::Database &db)
{
    db::Statement st = db.prepare(QStringLiteral("PRAGMA cache_size"));
    return st.step() ? st.value(0).toLongLong() : 0;
}

// The cache size as pages of the database's page size, to compare a size given in pages with one
// given in KiB.
qint64 cacheBytes(db::Database &db, qint64 size)
{
    // The result is in bytes. A negative size counts KiB: -65536 gives 67108864.
    if (size < 0)
        return -size * 1024;
    // A positive size counts pages: 2000 pages of 4096 bytes give 8192000.
    db::Statement st = db.prepare(QStringLiteral("PRAGMA page_size"));
    return size * (st.step() ? st.value(0).toLongLong() : 4096);
}

// Only ever enlarges: a cache already at least as big is kept. Returns the database so that the
// call can stand in the initializer of the transaction and run before it begins.
db::Database &enlargeCache(db::Database &db, qint64 &saved)
{
    saved = cacheSize(db);
    if (cacheBytes(db, saved) < cacheBytes(db, bulkCacheSize))
        db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(bulkCacheSize));
    return db;
}

} // namespace

// savedCacheSize_ must stay declared before transaction_: members are initialized in that order,
// and its default of 0 would otherwise overwrite the size saved here.
BulkJob::BulkJob(db::Database &db) : db_(db), transaction_(enlargeCache(db, savedCacheSize_)) {}

BulkJob::~BulkJob()
{
    // An exception leaving a destructor would end the program, so a failed restore is dropped.
    try {
        db_.exec(QStringLiteral("PRAGMA cache_size = %1").arg(savedCacheSize_));
    } catch (...) {
    }
}

db::Statement &Statements::get(const QString &jetSql)
{
    auto found = prepared_.find(jetSql);
    if (found == prepared_.end())
        found = prepared_.insert(jetSql,
                                 std::make_shared<db::Statement>(db::jet::prepare(db_, jetSql)));
    // The reference outlives a rehash of the table, because the hash holds only a shared pointer
    // to the statement.
    return *found.value();
}

void Statements::run(const QString &jetSql, const QVariantList &values)
{
    db::Statement &st = get(jetSql);
    bindAll(st, values);
    try {
        st.run();
    } catch (const DatabaseError &e) {
        // Reset on failure too, as the statement stays in the table for the next run.
        st.reset();
        throw DatabaseError(e.message() + QStringLiteral(" [") + jetSql + QLatin1Char(']'));
    }
    st.reset();
}

bool Statements::runSilently(const QString &jetSql, const QVariantList &values)
{
    try {
        run(jetSql, values);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void bindAll(db::Statement &st, const QVariantList &values)
{
    // SQLite refuses to bind to a statement that is still in the middle of a run.
    st.reset();
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
}

double realAt(const db::Statement &st, int column)
{
    return sqlite3_column_double(st.handle(), column);
}

qint64 integerAt(const db::Statement &st, int column)
{
    sqlite3_stmt *h = st.handle();
    // A number stored as floating point is rounded, where SQLite's own conversion would truncate:
    // 2.9999 reads as 3, not 2.
    if (sqlite3_column_type(h, column) == SQLITE_FLOAT)
        return qint64(std::nearbyint(sqlite3_column_double(h, column)));
    return sqlite3_column_int64(h, column);
}

bool isNullAt(const db::Statement &st, int column)
{
    return sqlite3_column_type(st.handle(), column) == SQLITE_NULL;
}

QString textAt(const db::Statement &st, int column)
{
    sqlite3_stmt *h = st.handle();
    if (sqlite3_column_type(h, column) == SQLITE_NULL)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(h, column));
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size.
    return QString::fromUtf8(text, sqlite3_column_bytes(h, column));
}

QByteArray codeAt(const db::Statement &st, int column)
{
    sqlite3_stmt *h = st.handle();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(h, column));
    if (!text)
        return {};
    QByteArray code(text, sqlite3_column_bytes(h, column));
    return code.toUpper();
}

QStringList scriptStatements(const QString &fileName)
{
    QStringList lines;
    if (!text::readLines(fileName, lines))
        throw InOutError(QStringLiteral("The script %1 cannot be read.")
                             .arg(QDir::toNativeSeparators(fileName)));
    QStringList statements;
    for (const QString &line : std::as_const(lines)) {
        // Trimmed only for the tests, so an indented comment is skipped too; a statement keeps its
        // line as written.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('/'))
            || trimmed.startsWith(QLatin1String("-/")))
            continue;
        statements << line;
    }
    return statements;
}

QString settingsScript(const QString &name)
{
    return programFile(QStringLiteral("Settings\\") + name);
}

} // namespace qw::recalc
