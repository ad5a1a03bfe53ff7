#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace qw::db {

class Statement;

// The one connection to a farm database file. This class speaks SQLite's own SQL; the Jet
// dialect the rest of the program writes is translated before it gets here.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when allowed and absent) the database file. A file that is not an SQLite
    // database is refused with InvalidInput and left untouched; SQLite failures raise
    // DatabaseError. Opening an open connection closes it first.
    void open(const QString &path, bool create = true);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString &path() const { return path_; }
    sqlite3 *handle() const { return db_; }

    // Runs native SQL (one or more statements); raises DatabaseError on failure.
    void exec(const QString &sql);
    // Prepares one native statement; raises DatabaseError on failure.
    Statement prepare(const QString &sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    // Names of the tables (not views, not SQLite's own), in creation order.
    QStringList tableNames() const;
    bool hasTable(const QString &name) const;
    // Whether the table has the column, letter case ignored; false when there is no such table.
    bool hasColumn(const QString &table, const QString &column);
    QString lastError() const;

    // Called after every open with the new handle: the SQL functions and collations of the
    // program are registered here.
    using OpenHook = std::function<void(sqlite3 *)>;
    static void addOpenHook(OpenHook hook);

    // Tells what a file is without opening it through SQLite.
    enum class FileKind { Missing, Empty, SQLite, Access, Other };
    static FileKind inspect(const QString &path);

private:
    sqlite3 *db_ = nullptr;
    QString path_;
};

// One prepared statement. Parameters are numbered from 1 as in SQLite; values go in and come out
// as QVariant (Null as an invalid QVariant; QDate and QDateTime are bound as day serials; bool as
// -1 or 0).
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, sqlite3_stmt *stmt);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return stmt_ != nullptr; }
    sqlite3_stmt *handle() const { return stmt_; }

    void bind(int index, const QVariant &value);
    // A named parameter with its prefix (":Name", "@Name" or "$Name").
    void bind(const QString &name, const QVariant &value);
    int parameterCount() const;
    QString parameterName(int index) const;
    void clearBindings();

    // Advances: true when a row is available, false when done; raises DatabaseError.
    bool step();
    // Runs to completion, ignoring rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of the table column behind a result column ("DATETIME", "TEXT(50)"),
    // empty for an expression.
    QString declaredType(int column) const;
    QString tableName(int column) const;
    QVariant value(int column) const;
    bool isNull(int column) const;
    bool readOnly() const;

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

// A savepoint: everything done while it lives happens whole or not at all. Savepoints nest, so a
// caller's action may hold smaller actions. Rolls back in the destructor unless committed.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Database &db_;
    QString name_;
    bool open_ = true;
};

} // namespace qw::db
