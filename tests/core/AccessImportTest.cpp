/*
 * Checks that Access files are read into the program's own database with their tables, types and
 * values, and that unreadable files are refused without leaving a target behind. Samples are
 * unpacked into a temporary directory, then either converted into a new database file or imported
 * into one already open, and the result is read back with SQL. The refusals use text, random bytes
 * and a good sample cut at chosen pages, and compare the exact reason given.
 */
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/AccessImport.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::db;

namespace {

// Unpacks one of the gzipped sample Access files of tests/data/mdb into dir.
QString sampleFile(const QTemporaryDir &dir, const QString &name)
{
    // QW_SOURCE_DIR must name the source tree. When it is unset the path starts at /tests, and a
    // file not found there shows up as the empty-bytes failure below.
    const QString source =
        qEnvironmentVariable("QW_SOURCE_DIR") + "/tests/data/mdb/" + name + ".gz";
    archive *a = archive_read_new();
    archive_read_support_filter_gzip(a);
    // The samples are bare gzip streams with no archive inside. The raw format presents such a
    // stream as a single entry, whose header must be read before its data.
    archive_read_support_format_raw(a);
    QByteArray bytes;
    archive_entry *entry = nullptr;
    if (archive_read_open_filename(a, QFile::encodeName(source).constData(), 16384) == ARCHIVE_OK
        && archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        char buffer[16384];
        la_ssize_t n;
        // The read returns 0 at the end of the data and a negative number on an error; both end
        // the loop.
        while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
    }
    archive_read_free(a);
    const QString path = dir.filePath(name);
    QFile out(path);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // QString cannot do.
    EXPECT_FALSE(bytes.isEmpty()) << source.toStdString();
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

// Returns the values of the first result row only, and an empty list when the query finds nothing,
// so callers check the size before they index.
QVariantList row(Database &db, const QString &sql)
{
    Statement st = db.prepare(sql);
    QVariantList values;
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            values << st.value(i);
    return values;
}

} // namespace

TEST(AccessImport, ReadsJet3AndJet4TablesWithTheirTypes)
{
    QTemporaryDir dir;
    for (const QString name : {"V1997-test.mdb", "V2000-test.mdb", "V2003-test.mdb"}) {
        SCOPED_TRACE(name.toStdString());
        const QString mdb = sampleFile(dir, name);
        EXPECT_EQ(accessTableNames(mdb), QStringList({"Table1", "Table2", "Table3", "Table4"}));

        // Each sample gets its own target, since a conversion refuses a file that already exists.
        const QString target = dir.filePath(name + ".db");
        const QList<AccessTable> tables = convertAccessDatabase(mdb, target);
        ASSERT_EQ(tables.size(), 4);
        EXPECT_EQ(tables[0].rows, 2);
        EXPECT_EQ(tables[1].rows, 0);
        EXPECT_EQ(tables[0].declaredTypes,
                  QStringList({"TEXT(50)", "TEXT(100)", "INTEGER", "INTEGER", "INTEGER", "DOUBLE",
                               "DATETIME", "CURRENCY", "YESNO"}));

        Database db;
        db.open(target, false);
        EXPECT_EQ(db.tableNames(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
        // The stored text is lower case, so finding it by 'ABCDEFG' also shows that the converted
        // column compares without regard to case.
        const QVariantList full = row(db, "SELECT * FROM Table1 WHERE A = 'ABCDEFG'");
        ASSERT_EQ(full.size(), 9);
        EXPECT_EQ(full[0].toString(), "abcdefg");
        EXPECT_EQ(full[1].toString(), "hijklmnop");
        EXPECT_EQ(full[2].toLongLong(), 2);
        EXPECT_EQ(full[3].toLongLong(), 222);
        EXPECT_EQ(full[4].toLongLong(), 333333333);
        EXPECT_DOUBLE_EQ(full[5].toDouble(), 444.555);
        EXPECT_DOUBLE_EQ(full[6].toDouble(), toSerial(QDate(1974, 9, 21)));
        EXPECT_DOUBLE_EQ(full[7].toDouble(), 3.5);
        // A Yes is kept as -1, as Jet stores it, and a No as 0, which the second row shows.
        EXPECT_EQ(full[8].toLongLong(), -1);
        const QVariantList empty = row(db, "SELECT C, F, G, I FROM Table1 WHERE A = 'a'");
        ASSERT_EQ(empty.size(), 4);
        EXPECT_EQ(empty[0].toLongLong(), 0);
        EXPECT_DOUBLE_EQ(empty[2].toDouble(), toSerial(QDate(1981, 12, 12)));
        EXPECT_EQ(empty[3].toLongLong(), 0);
        // The converted text keeps Jet's length limit.
        EXPECT_THROW(db.exec("UPDATE Table1 SET A = '" + QString(51, 'x') + "'"), DatabaseError);
    }
}

TEST(AccessImport, ReadsAPasswordProtectedFileAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    // Jet keeps a database password only in the header; the tables read without it.
    const QString mdb = sampleFile(dir, "password-V2000_with-password.mdb");
    // The import fills a database that is already open, while a conversion makes its own file. The
    // file made here is also the existing target that the last check expects to be refused.
    Database db;
    db.open(dir.filePath("target.db"));
    const QList<AccessTable> tables = importAccessDatabase(mdb, db);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].rows, 3);
    // Joining the rows gives one value to compare, and value(0) yields an invalid variant instead
    // of reading past the end if no row came back.
    EXPECT_EQ(row(db, "SELECT group_concat(Data, ',') FROM Table1").value(0).toString(),
              "One,Two,Three");

    // The name ends in .mdb but the content is plain text, so the refusal has to come from the
    // content.
    const QString text = dir.filePath("herd.mdb");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COWID,NAME\r\n1,DAISY\r\n");
    f.close();
    EXPECT_THROW(accessTableNames(text), InvalidInput);
    EXPECT_THROW(convertAccessDatabase(text, dir.filePath("nothing.db")), InvalidInput);
    EXPECT_FALSE(QFile::exists(dir.filePath("nothing.db")));
    EXPECT_THROW(accessTableNames(dir.filePath("missing.mdb")), InOutError);
    // An existing database is never overwritten by a conversion.
    EXPECT_THROW(convertAccessDatabase(mdb, dir.filePath("target.db")), InOutError);
}

// What is wrong with a file that holds no Access database that can be read whole is said in
// plain words, and nothing is made of it. The cuts of the sample file fall inside a page, before
// the list of tables, before the first table's definition, before its rows and before the
// definition of a later table.
TEST(AccessImport, AFileCutShortEmptyOrRandomIsRefusedInPlainWords)
{
    QTemporaryDir dir;
    QFile whole(sampleFile(dir, "V2000-test.mdb"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray access = whole.readAll();
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240615);
    for (char &c : noise)
        c = char(random.bounded(256));
    const int page = 4096;
    // The noise is 16 whole pages, and every cut but one falls on a page boundary, so those cases
    // get past the page-length check to the reason they are meant for. The exception is 100000
    // bytes: 24 pages make 98304, leaving 1696 bytes of the next. The sample must be longer than
    // 40 pages, because left() returns the whole content when asked for more.
    const struct {
        const char *name;
        QByteArray content;
        QString reason;
    } cases[] = {
        {"empty", {}, "the file is empty (0 bytes)"},
        {"random bytes", noise, "the file is not an Access database"},
        {"cut inside a page", access.left(100000),
         "the file is cut short or damaged (it ends part-way through a page)"},
        {"cut before the list of tables", access.left(10 * page),
         "the file is cut short or damaged (its list of tables cannot be read)"},
        {"cut before a table", access.left(20 * page),
         "the file is cut short or damaged (the table Table1 cannot be read)"},
        {"cut before a table's rows", access.left(26 * page),
         "the file is cut short or damaged (only 0 of the 2 rows of the table Table1 can be read)"},
        {"random pages after the first", access.left(page) + noise,
         "the file is cut short or damaged (its list of tables cannot be read)"},
        {"cut before a later table", access.left(40 * page),
         "the file is cut short or damaged (the table Table3 cannot be read)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.mdb").arg(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        // Closing writes out the buffered bytes before the converter opens the file.
        out.close();
        const QString target = dir.filePath(QStringLiteral("%1.db").arg(c.name));
        // A try block is used instead of EXPECT_THROW because the reason and the full message are
        // both compared. An exception of another type is not caught here and fails the test.
        try {
            convertAccessDatabase(path, target);
            ADD_FAILURE() << "converted";
        } catch (const UnreadableAccessFile &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(e.message(), QDir::toNativeSeparators(path)
                                       + " cannot be read as an Access database: " + c.reason
                                       + ".");
        }
        EXPECT_FALSE(QFile::exists(target));
    }

    // A file that cannot be reached is no verdict on its content.
    EXPECT_THROW(accessTableNames(dir.path()), InOutError);
    EXPECT_THROW(accessTableNames(dir.filePath("missing.mdb")), InOutError);
}
