// libmdb's header opens extern "C" before it includes glib, whose C++ parts refuse C linkage:
// glib and the other headers it includes come first. All of it comes before Qt's headers so that
// Qt's keyword macros cannot clash with glib's declarations.
#include <glib.h>
#include <iconv.h>
#include <locale.h>
#include <mdbtools.h>

#include "core/db/AccessImport.h"

#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QtEndian>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qw::db {

UnreadableAccessFile::UnreadableAccessFile(const QString &path, const QString &reason)
    : InvalidInput(QStringLiteral("%1 cannot be read as an Access database: %2.")
                       .arg(QDir::toNativeSeparators(path), reason)),
      reason_(reason)
{
}

namespace {

struct HandleCloser {
    void operator()(MdbHandle *mdb) const
    {
        if (mdb)
            mdb_close(mdb);
    }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;

struct TableFree {
    void operator()(MdbTableDef *table) const
    {
        if (table)
            mdb_free_tabledef(table);
    }
};
using TableDef = std::unique_ptr<MdbTableDef, TableFree>;

struct GFree {
    void operator()(char *text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFree>;

// libmdb's OLE reader copies up to this many bytes at once into a column's buffer.
constexpr std::size_t OleChunk = 16384 * 64 + 4096;
// A memo is converted into a buffer of a size given beforehand; beyond this the file is damaged.
constexpr std::size_t LargestMemo = 64u * 1024 * 1024;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// An Access file open for reading, with its catalogue read.
struct AccessFile {
    QString path;
    Handle mdb;

    [[noreturn]] void damaged(const QString &what) const
    {
        throw UnreadableAccessFile(
            path, QStringLiteral("the file is cut short or damaged (%1)").arg(what));
    }
};

AccessFile openAccess(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw InOutError(QStringLiteral("The file %1 does not exist.").arg(native(path)));
    if (info.isDir())
        throw InOutError(QStringLiteral("%1 is a folder, not a file.").arg(native(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("The file %1 cannot be opened: %2")
                             .arg(native(path), file.errorString()));
    switch (Database::inspect(path)) {
    case Database::FileKind::Access: break;
    case Database::FileKind::Empty:
        throw UnreadableAccessFile(path, QStringLiteral("the file is empty (0 bytes)"));
    default: throw UnreadableAccessFile(path, QStringLiteral("the file is not an Access database"));
    }
    AccessFile f{path, Handle(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS))};
    if (!f.mdb)
        f.damaged(QStringLiteral("its first page cannot be read"));
    // Jet writes whole pages only: a file that ends inside one was cut short.
    if (f.mdb->fmt->pg_size <= 0 || file.size() % f.mdb->fmt->pg_size != 0)
        f.damaged(QStringLiteral("it ends part-way through a page"));
    // Every object of the file is a row of MSysObjects. libmdb passes over the pages it cannot
    // read, so a file cut short shows only in fewer rows than the table counts.
    if (!mdb_read_catalog(f.mdb.get(), MDB_ANY) || f.mdb->num_catalog == 0)
        f.damaged(QStringLiteral("its list of tables cannot be read"));
    bool catalogueWhole = false;
    for (unsigned int i = 0; i < f.mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(f.mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && qstrcmp(entry->object_name, "MSysObjects") == 0) {
            TableDef objects(mdb_read_table(entry));
            catalogueWhole = objects && objects->num_rows <= f.mdb->num_catalog;
            break;
        }
    }
    if (!catalogueWhole)
        f.damaged(QStringLiteral("its list of tables cannot be read whole"));
    return f;
}

QList<MdbCatalogEntry *> userTables(MdbHandle *mdb)
{
    QList<MdbCatalogEntry *> entries;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry))
            entries << entry;
    }
    return entries;
}

MdbColumn *columnAt(MdbTableDef *table, unsigned int i)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
}

// The column as this program declares it (ColumnTypes.h).
schema::Column columnFor(MdbHandle *mdb, const MdbColumn *col)
{
    using schema::Kind;
    const QString name = QString::fromUtf8(col->name);
    switch (col->col_type) {
    case MDB_BOOL: return {name, Kind::YesNo, 0, QStringLiteral("0")};
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: return {name, Kind::Integer, 0, {}};
    case MDB_MONEY: return {name, Kind::Currency, 0, {}};
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return {name, Kind::Double, 0, {}};
    case MDB_DATETIME: return {name, Kind::DateTime, 0, {}};
    case MDB_TEXT: {
        // Jet 4 counts the size of a text column in bytes of two-byte characters.
        const int length = IS_JET3(mdb) ? col->col_size : col->col_size / 2;
        return {name, Kind::Text, length > 0 ? length : 255, {}};
    }
    case MDB_MEMO: return {name, Kind::Memo, 0, {}};
    case MDB_REPID: return {name, Kind::Text, 38, {}};
    default: return {name, Kind::Blob, 0, {}};
    }
}

// A single as the decimal it was typed as (444.555, not 444.55499267578125).
double singleToDouble(float value)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    *result.ptr = '\0';
    return std::strtod(digits, nullptr);
}

QString convertedText(MdbHandle *mdb, const MdbColumn *col, std::size_t needed)
{
    // libmdb converts into a buffer of its bind size: give it room for the whole value.
    mdb_set_bind_size(mdb, std::max<std::size_t>(needed, 256));
    GText text(mdb_col_to_string(mdb, mdb->pg_buf, col->cur_value_start, col->col_type,
                                 col->cur_value_len));
    return text ? QString::fromUtf8(text.get()) : QString();
}

// The bytes a value of a fixed-size type takes in its row (a memo or OLE value: its header).
std::size_t fixedBytes(int type)
{
    switch (type) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    case MDB_MEMO:
    case MDB_OLE: return MDB_MEMO_OVERHEAD;
    case MDB_REPID: return 16;
    case MDB_NUMERIC: return 17;
    default: return 0;
    }
}

// The value of a column of the row just fetched.
QVariant valueOf(const AccessFile &file, const QString &table, MdbColumn *col)
{
    MdbHandle *mdb = file.mdb.get();
    // A Yes/No value lives in the row's null mask; libmdb leaves 0 here for Yes.
    if (col->col_type == MDB_BOOL)
        return col->cur_value_len ? 0 : -1;
    if (col->cur_value_len == 0)
        return {};
    // A damaged row may point a value past the page it was read from.
    const std::size_t length = static_cast<std::size_t>(col->cur_value_len);
    if (col->cur_value_start < 0 || col->cur_value_len < 0
        || std::size_t(col->cur_value_start) + std::max(length, fixedBytes(col->col_type))
               > std::size_t(mdb->fmt->pg_size))
        file.damaged(QStringLiteral("a value of the table %1 lies outside its page").arg(table));
    const unsigned char *at = mdb->pg_buf + col->cur_value_start;
    switch (col->col_type) {
    case MDB_BYTE: return int(at[0]);
    case MDB_INT: return int(qFromLittleEndian<qint16>(at));
    case MDB_LONGINT:
    case MDB_COMPLEX: return int(qFromLittleEndian<qint32>(at));
    case MDB_MONEY: return double(qFromLittleEndian<qint64>(at)) / 10000.0;
    case MDB_FLOAT: return singleToDouble(mdb_get_single(mdb->pg_buf, col->cur_value_start));
    case MDB_DOUBLE:
    case MDB_DATETIME: // Jet dates are day serials from 1899-12-30 already
        return mdb_get_double(mdb->pg_buf, col->cur_value_start);
    case MDB_NUMERIC: {
        GText text(mdb_numeric_to_string(mdb, col->cur_value_start, col->col_scale, col->col_prec));
        return text ? QVariant(QString::fromLatin1(text.get()).toDouble()) : QVariant();
    }
    case MDB_TEXT: return convertedText(mdb, col, length * 3 + 16);
    case MDB_MEMO: {
        if (length < MDB_MEMO_OVERHEAD)
            return {};
        const std::size_t memoBytes = qFromLittleEndian<quint32>(at) & 0x3fffffffu;
        return convertedText(mdb, col, std::min(memoBytes * 3 + length * 3 + 16, LargestMemo));
    }
    case MDB_REPID: {
        GText text(mdb_uuid_to_string(mdb->pg_buf, col->cur_value_start));
        return QString::fromLatin1(text.get());
    }
    case MDB_OLE: {
        std::size_t size = 0;
        void *data = mdb_ole_read_full(mdb, col, &size);
        QByteArray bytes(static_cast<const char *>(data), static_cast<qsizetype>(size));
        std::free(data);
        return bytes;
    }
    default: return QByteArray(reinterpret_cast<const char *>(at), static_cast<qsizetype>(length));
    }
}

AccessTable copyTable(const AccessFile &file, MdbCatalogEntry *entry, Database &target,
                      Progress *progress)
{
    MdbHandle *mdb = file.mdb.get();
    AccessTable result;
    result.name = QString::fromUtf8(entry->object_name);
    TableDef table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        file.damaged(QStringLiteral("the table %1 cannot be read").arg(result.name));

    schema::Table definition{result.name, {}, {}, {}};
    std::vector<std::vector<char>> oleBuffers;
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        MdbColumn *col = columnAt(table.get(), i);
        definition.columns << columnFor(mdb, col);
        if (col->col_type == MDB_OLE) {
            // libmdb reads OLE values only through a bound buffer.
            oleBuffers.emplace_back(OleChunk);
            mdb_bind_column(table.get(), int(i) + 1, oleBuffers.back().data(), nullptr);
        }
    }
    for (const schema::Column &c : definition.columns) {
        result.columns << c.name;
        result.declaredTypes << c.declaredType();
    }

    target.exec(QStringLiteral("DROP TABLE IF EXISTS ") + schema::quoteName(result.name));
    target.exec(definition.createSql());
    if (definition.columns.isEmpty())
        return result;

    Statement insert = target.prepare(schema::insertSql(result.name, result.columns));
    if (progress)
        progress->start(QStringLiteral("Converting %1").arg(result.name), int(table->num_rows));
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        insert.reset();
        for (unsigned int i = 0; i < table->num_cols; ++i)
            insert.bind(int(i) + 1, valueOf(file, result.name, columnAt(table.get(), i)));
        insert.run();
        ++result.rows;
        if (progress && result.rows % 256 == 0) {
            progress->setPosition(int(result.rows));
            progress->breathe();
        }
    }
    // libmdb ends a table at the first page it cannot read: rows the table counts but that
    // never came are a file cut short.
    if (result.rows < qint64(table->num_rows))
        file.damaged(QStringLiteral("only %1 of the %2 rows of the table %3 can be read")
                         .arg(result.rows)
                         .arg(table->num_rows)
                         .arg(result.name));
    if (progress)
        progress->setPosition(int(result.rows));
    return result;
}

} // namespace

QStringList accessTableNames(const QString &accessPath)
{
    const AccessFile file = openAccess(accessPath);
    QStringList names;
    for (MdbCatalogEntry *entry : userTables(file.mdb.get()))
        names << QString::fromUtf8(entry->object_name);
    return names;
}

QList<AccessTable> importAccessDatabase(const QString &accessPath, Database &target,
                                        Progress *progress)
{
    const AccessFile file = openAccess(accessPath);
    QList<AccessTable> tables;
    Transaction transaction(target);
    for (MdbCatalogEntry *entry : userTables(file.mdb.get()))
        tables << copyTable(file, entry, target, progress);
    transaction.commit();
    if (progress)
        progress->hide();
    return tables;
}

QList<AccessTable> convertAccessDatabase(const QString &accessPath, const QString &sqlitePath,
                                         Progress *progress)
{
    if (QFileInfo::exists(sqlitePath))
        throw InOutError(QStringLiteral("%1 exists already.").arg(native(sqlitePath)));
    const QString building = sqlitePath + QStringLiteral(".new");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(building + suffix);
    QList<AccessTable> tables;
    try {
        Database db;
        db.open(building, true);
        tables = importAccessDatabase(accessPath, db, progress);
        db.close();
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (!QFile::rename(building, sqlitePath)) {
        QFile::remove(building);
        throw InOutError(QStringLiteral("Cannot create %1.").arg(native(sqlitePath)));
    }
    return tables;
}

} // namespace qw::db
