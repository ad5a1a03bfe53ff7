#include "core/db/Database.h"

#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Jet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qw::db {
namespace {

std::vector<Database::OpenHook> &openHooks()
{
    // Built on first use, so a hook added while another file's static objects are being set up
    // still finds a constructed list.
    static std::vector<Database::OpenHook> hooks;
    return hooks;
}

// Why a write (or, rarely, a read) was refused because another connection holds the lock.
QString writerHoldsMessage(const QString &where)
{
    return QStringLiteral("The database %1 cannot be written now: another program is writing to it "
                          "(another copy of Quillowen, on this or another computer, or a program "
                          "looking into it).")
        .arg(where);
}

// Reads the error state left by the latest call on this connection, so it has to run before
// another SQLite call or the close replaces it. The low byte of an extended code is its primary
// code: SQLITE_BUSY_RECOVERY, 261, masks to 5, SQLITE_BUSY.
QString sqliteMessage(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("no database");
    // SQLite's own "database is locked" names neither the file nor who holds it.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY) {
        // A temporary or in-memory database has no file name; SQLite then gives null or an empty
        // string.
        const char *file = sqlite3_db_filename(db, "main");
        return writerHoldsMessage(QDir::toNativeSeparators(QString::fromUtf8(file ? file : "")));
    }
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// How long the opening waits for another program's write to end before it names it. A write
// that takes a moment passes; a transaction left open does not, and the run would otherwise wait
// out the busy timeout at every one of its writes.
constexpr int kWriteProbeMs = 2000;
// The ordinary wait for a lock, in force for everything except the short probe at the end of open.
constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void raise(sqlite3 *db, const QString &context = {})
{
    QString message = sqliteMessage(db);
    if (!context.isEmpty())
        message += QStringLiteral(" [") + context + QLatin1Char(']');
    throw DatabaseError(message);
}

} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::addOpenHook(OpenHook hook)
{
    openHooks().push_back(std::move(hook));
}

Database::FileKind Database::inspect(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return FileKind::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Other;
    // 32 bytes cover both signatures: SQLite's takes bytes 0 to 15, the Access one bytes 4 to 18.
    const QByteArray head = file.read(32);
    if (head.isEmpty())
        return FileKind::Empty;
    // The length is given because the sixteenth byte of the signature is a zero, which a plain C
    // string would drop.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::SQLite;
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return FileKind::Access;
    return FileKind::Other;
}

namespace {

// Why the program may not write path (a file or a folder): a read-only drive, a file or folder
// marked read-only, or one that belongs to someone else. Empty when it may.
QString whyNotWritable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), W_OK) == 0)
        return {};
    // Kept at once, since the stat call below may overwrite errno.
    const int error = errno;
    struct stat info {};
    const bool known = ::stat(name.constData(), &info) == 0;
    const bool folder = known && S_ISDIR(info.st_mode);
    if (error == EROFS)
        return QStringLiteral("is on a drive that is read-only");
    // No write bit for anybody, as in mode 0444, means the file was marked read-only. With mode
    // 0644 and another owner a write bit is set, so the case falls through to the permission
    // message.
    if (known && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return folder ? QStringLiteral("is a read-only folder")
                      : QStringLiteral("is a read-only file");
    if (error == EACCES || error == EPERM)
        return QStringLiteral("may not be written by this user (no permission)");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void Database::open(const QString &path, bool create)
{
    // The earlier connection is gone even when the new path is refused below.
    close();
    const QString where = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(path).isDir())
        throw DatabaseUnavailable(
            QStringLiteral("%1 is a folder, not a database file.").arg(where));
    // A file the program may not read would look like one that is no database at all.
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), R_OK) != 0)
        throw DatabaseUnavailable(QStringLiteral("The database %1 may not be read by this user (no "
                                                 "permission): Quillowen must be able to read and "
                                                 "write it.")
                                      .arg(where));
    switch (inspect(path)) {
    case FileKind::Missing:
        if (!create)
            throw InvalidInput(QStringLiteral("The database file %1 does not exist.").arg(path));
        break;
    case FileKind::Empty:
    // SQLite takes a file of zero bytes as a database without tables, so it may pass.
    case FileKind::SQLite: break;
    case FileKind::Access:
        throw InvalidInput(
            QStringLiteral(
                "%1 is an Access database; it must be converted before it can be opened.")
                .arg(path));
    case FileKind::Other:
        throw InvalidInput(QStringLiteral("%1 is not a Quillowen database.").arg(path));
    }

    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the reason and must be closed;
        // the message is therefore taken first. Closing a null handle does nothing.
        const QString message = sqliteMessage(db);
        sqlite3_close_v2(db);
        throw DatabaseError(QStringLiteral("Cannot open %1: %2").arg(path, message));
    }
    // From here the object owns the handle, so each refusal below calls close() before it throws.
    db_ = db;
    path_ = path;
    // Result codes now carry detail in their upper bits, which is why comparisons with a primary
    // code mask with 0xff.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The program writes to its database from the first minute, and the log it keeps beside the
    // file needs a writable folder: a read-only file or folder is named as such here rather than
    // failing later as a write refused during a plain read.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString fileRefused = QFileInfo::exists(path) ? whyNotWritable(path) : QString();
    // SQLite can report success with a read-only connection when write access is refused, so the
    // connection is asked as well as the file system.
    if (!fileRefused.isEmpty() || sqlite3_db_readonly(db_, "main") == 1) {
        close();
        throw DatabaseUnavailable(
            QStringLiteral("The database %1 %2: Quillowen must be able to "
                           "write to it.")
                .arg(where, fileRefused.isEmpty() ? QStringLiteral("is read-only") : fileRefused));
    }
    if (const QString folderRefused = whyNotWritable(QFileInfo(path).absolutePath());
        !folderRefused.isEmpty()) {
        close();
        // The reason is shortened for a read-only folder, as the sentence already begins with "The
        // folder".
        throw DatabaseUnavailable(
            QStringLiteral("The folder %1 %2: Quillowen must be able to write its database's log "
                           "beside %3.")
                .arg(folder,
                     folderRefused == QLatin1String("is a read-only folder")
                         ? QStringLiteral("is read-only")
                         : folderRefused,
                     where));
    }
    try {
        // Safety first: the write-ahead log with full synchronisation means that a committed
        // action survives a power cut, and a cut mid-action loses only that action.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // References declared in the tables are not enforced by SQLite on this connection.
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // A negative size counts KiB instead of pages: 65536 KiB is 64 MiB.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        // In bytes: up to 256 MiB of the file is read through a memory map.
        exec(QStringLiteral("PRAGMA mmap_size=268435456"));
        // A file that merely starts like a database but is damaged fails here.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Registered ahead of the hooks, so a hook may already use these functions.
        jet::registerFunctions(db_);
        for (const auto &hook : openHooks())
            hook(db_);
    } catch (const DatabaseError &e) {
        // Say which file, and whether it is damaged rather than busy: only a damaged file is a
        // reason to offer a copy in its place.
        const int code = sqlite3_errcode(db_) & 0xff;
        // The code was read above because it belongs to the handle that is released here.
        close();
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw DatabaseError(QStringLiteral("The database %1 is damaged (%2); it cannot be "
                                               "opened.")
                                    .arg(where, e.message()));
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw DatabaseUnavailable(
                QStringLiteral(
                    "The database %1 is held by another program (another copy of Quillowen, on this "
                    "or another computer, or a program looking into it): close it and start again.")
                    .arg(where));
        throw DatabaseUnavailable(
            QStringLiteral("Cannot open the database %1: %2").arg(where, e.message()));
    } catch (...) {
        // Any other exception, such as one thrown by a hook, passes on unchanged, but no
        // half-prepared connection stays open.
        close();
        throw;
    }
    // The program writes at once (the start-up's housekeeping, the indexes): a farm that another
    // program is in the middle of writing to is named now, not after every write has waited and
    // failed. The probe takes the write lock and gives it back; it changes nothing.
    sqlite3_busy_timeout(db_, kWriteProbeMs);
    // IMMEDIATE asks for the write lock at once; a plain BEGIN would put that off until the first
    // write.
    const int probe = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (probe == SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Only a busy result refuses the opening; after another failure of the probe the connection
    // stays open.
    if ((probe & 0xff) == SQLITE_BUSY) {
        close();
        throw DatabaseUnavailable(writerHoldsMessage(where)
                                  + QStringLiteral(" Close it and start again."));
    }
}

// May be called repeatedly. The path is kept, so path() still names the last file opened.
void Database::close()
{
    if (!db_)
        return;
    // With statements still alive, this form of close puts off the release until the last of them
    // is finalized, so a Statement may outlive the Database object.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// SQLite stops at the first statement that fails. Earlier ones in the same text keep their effect
// unless a surrounding transaction is rolled back.
void Database::exec(const QString &sql)
{
    if (!db_)
        throw DatabaseError(QStringLiteral("The database is not open."));
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // SQLite's own text is preferred, except for a busy database, where sqliteMessage names
        // the file.
        const QString message =
            err && (rc & 0xff) != SQLITE_BUSY ? QString::fromUtf8(err) : sqliteMessage(db_);
        sqlite3_free(err);
        throw DatabaseError(message);
    }
}

// Only the first statement in the text is compiled; whatever follows it is ignored.
Statement Database::prepare(const QString &sql)
{
    if (!db_)
        throw DatabaseError(QStringLiteral("The database is not open."));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(db_);
    // Text holding only blanks or comments compiles without error but yields no statement.
    if (!stmt)
        throw DatabaseError(QStringLiteral("Empty statement."));
    return Statement(db_, stmt);
}

qint64 Database::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Database::changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

// SQLite leaves autocommit at a BEGIN or an outermost SAVEPOINT, so this is also true while a
// Transaction is open.
bool Database::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

QStringList Database::tableNames() const
{
    QStringList names;
    if (!db_)
        return names;
    sqlite3_stmt *raw = nullptr;
    // The escape makes the underscore literal. Unescaped it matches any character, and a table
    // called sqlite2data would be left out as if it were SQLite's own.
    if (sqlite3_prepare_v2(db_,
                           "SELECT name FROM sqlite_master WHERE type='table' "
                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                           -1, &raw, nullptr)
        != SQLITE_OK)
        return names;
    while (sqlite3_step(raw) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
    sqlite3_finalize(raw);
    return names;
}

bool Database::hasTable(const QString &name) const
{
    // The schema is queried afresh at each call, so a table just created or dropped is taken into
    // account.
    for (const QString &t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    Statement st = prepare(
        QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"));
    st.bind(1, table);
    st.bind(2, column);
    return st.step();
}

QString Database::lastError() const
{
    return sqliteMessage(db_);
}

// --- Statement ---------------------------------------------------------------------------------

Statement::Statement(sqlite3 *db, sqlite3_stmt *stmt) : db_(db), stmt_(stmt) {}

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement &&other) noexcept : db_(other.db_), stmt_(other.stmt_)
{
    // Ownership follows stmt_ alone: emptied here, the source's destructor has nothing to
    // finalize.
    other.stmt_ = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this test, assigning a statement to itself would finalize it and then keep the dead
    // pointer.
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // Covers a typed variant that holds no value too, not only an invalid one.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, index, value.toBool() ? -1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
        case QMetaType::QDate:
            // Dates are stored as numbers, so they compare and sort by time in SQL.
            rc = sqlite3_bind_double(stmt_, index, toSerial(value.toDate()));
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(stmt_, index, toSerial(value.toDateTime()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy before returning; the local bytes
            // are gone at the end of this case.
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Types not listed above go in as their text. An empty string becomes empty text
            // rather than NULL, because constData() does not return null.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // Binding fails for an index outside the statement's range, and also on a statement that has
    // been stepped and not reset since.
    if (rc != SQLITE_OK)
        raise(db_, QStringLiteral("binding parameter %1").arg(index));
}

void Statement::bind(const QString &name, const QVariant &value)
{
    const int index = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
    // Parameters count from 1, so 0 can only mean that the name was not found.
    if (index == 0)
        throw DatabaseError(QStringLiteral("No parameter named %1").arg(name));
    bind(index, value);
}

int Statement::parameterCount() const
{
    // This is the highest parameter number, not how many are written: a statement using only ?5
    // gives 5.
    return sqlite3_bind_parameter_count(stmt_);
}

QString Statement::parameterName(int index) const
{
    // A bare "?" has no name and gives an empty string.
    const char *name = sqlite3_bind_parameter_name(stmt_, index);
    return name ? QString::fromUtf8(name) : QString();
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(stmt_);
}

// Finishing does not reset the statement: call reset() before binding new values for another run.
bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The text is copied before the reset, which is another call on the same connection. The reset
    // leaves the statement ready for use after the exception.
    const QString message = sqliteMessage(db_);
    sqlite3_reset(stmt_);
    throw DatabaseError(message);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // Bound values survive a reset; clearBindings() is what turns them to NULL. The result is
    // ignored because it only repeats a failure that step() has already thrown.
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString Statement::declaredType(int column) const
{
    const char *type = sqlite3_column_decltype(stmt_, column);
    return type ? QString::fromUtf8(type) : QString();
}

QString Statement::tableName(int column) const
{
    const char *name = sqlite3_column_table_name(stmt_, column);
    return name ? QString::fromUtf8(name) : QString();
}

// The type comes from the value stored in this row, not from the column's declaration: a date
// bound as a serial comes back as a number, and a bool bound as true as -1 in an integer column.
QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        // The length is asked for after the text, so it counts UTF-8 bytes, and passing it keeps
        // text that contains a zero character whole.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
        // Copied, because SQLite's pointer is valid only until the statement moves on, is reset or
        // is finalized.
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
    }
    default: return QVariant();
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

bool Statement::readOnly() const
{
    // SQLite also counts BEGIN, COMMIT, SAVEPOINT and RELEASE as read-only, since they do not
    // change the file directly.
    return sqlite3_stmt_readonly(stmt_) != 0;
}

// --- Transaction -------------------------------------------------------------------------------

Transaction::Transaction(Database &db) : db_(db)
{
    // Shared by the whole process, so nested savepoints get different names, such as qw_action_1
    // outside and qw_action_2 inside, and a rollback reaches the one meant.
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("qw_action_%1").arg(++counter);
    db_.exec(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction()
{
    if (open_) {
        // An exception leaving a destructor would end the program, so a failed rollback is
        // swallowed here.
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    // Releasing the outermost savepoint commits to the file when no BEGIN surrounds it; releasing
    // an inner one only merges its work into the outer, which can still undo it.
    db_.exec(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    // Cleared only after the release succeeded: if it throws, the destructor still rolls back.
    open_ = false;
}

void Transaction::rollback()
{
    if (!open_)
        return;
    // Cleared first, so the destructor does not try again after a rollback that failed.
    open_ = false;
    db_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    // Rolling back to a savepoint undoes the work but leaves the savepoint in place; the release
    // removes it and, when it is the outermost, ends the transaction.
    db_.exec(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

} // namespace qw::db
