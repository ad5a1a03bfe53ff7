/*
 * Checks how farm database files are copied, probed, counted, compacted, moved and swapped, using
 * real SQLite files in a temporary folder. The fixture builds a small farm, or one with rows still
 * in its write-ahead log, and tests then damage bytes, add hard links or leave stale files beside
 * it. Results are judged by dumping tables, comparing raw bytes and listing the folder, so changed
 * content and leftover files both show. The last tests replace several paths as one unit and
 * finish an interrupted replacement from its journal.
 */
#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/NewFarm.h"
#include "support/TableDump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qw;
using namespace qw::db;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// of its own, which is removed when dir_ is destroyed.
class DatabaseFilesTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Hidden entries are included, so that leftover working files cannot escape a check of the
    // listing.
    QStringList listing() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A farm database with a few rows of its own.
    QString makeFarm(const QString &name)
    {
        // The connection lasts only as long as this call, so callers receive the path of a
        // finished file and open it again themselves.
        Database db;
        db.open(path(name));
        createFarmDatabase(db);
        db.exec("INSERT INTO Herd (HerdCode, Name) VALUES ('H1', 'Home')");
        db.exec("INSERT INTO Cow (NationalID, HerdCode, CowID) VALUES ('C1', 'H1', 1)");
        return path(name);
    }
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened, a folder included, reads as empty, so equal bytes alone do not
    // prove that a file exists.
    QByteArray bytes(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A farm whose last work is still in its log, as a killed program leaves it.
    QString farmWithLog(const QString &name)
    {
        const QString live = makeFarm(QStringLiteral("live-") + name);
        Database db;
        db.open(live);
        // Automatic checkpoints would move the log into the main file. With them off, the INLOG
        // row stays in the -wal file.
        db.exec("PRAGMA wal_autocheckpoint=0");
        db.exec("INSERT INTO Cow (NationalID, HerdCode, CowID) VALUES ('INLOG', 'H1', 2)");
        // Both copies must be taken while db is open: closing the last connection makes SQLite
        // fold the log into the database and delete it. The -shm file can be left out, since
        // SQLite rebuilds it from the log.
        EXPECT_TRUE(QFile::copy(live, path(name)));
        EXPECT_TRUE(QFile::copy(live + "-wal", path(name) + "-wal"));
        return path(name);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(DatabaseFilesTest, ASnapshotHoldsTheCommittedContentAndStandsAlone)
{
    const QString live = makeFarm("Master.db");
    Database db;
    db.open(live);
    db.exec("INSERT INTO Cow (NationalID, HerdCode, CowID) VALUES ('C2', 'H1', 2)");
    // The dump is compared with the open database, so C2 must be in the copy even if it has only
    // reached the log. Having no companion files means that the copy can be carried off alone.
    snapshotDatabase(db, path("2024-06-15.db"));
    EXPECT_EQ(test::dumpDatabaseFile(path("2024-06-15.db")), test::dumpTables(db));
    EXPECT_FALSE(hasCompanionFiles(path("2024-06-15.db")));
    db.close();

    // The source can also be a path. INLOG is only in that file's log, so copying the main file
    // alone would lose it.
    snapshotDatabase(farmWithLog("logged.db"), path("copy.db"));
    EXPECT_NE(test::dumpDatabaseFile(path("copy.db")).indexOf("'INLOG'"), -1);
    EXPECT_TRUE(listing().filter("Backup-").isEmpty());
}

TEST_F(DatabaseFilesTest, TheProbeNamesWhatIsWrongAndTouchesNothing)
{
    makeFarm("sound.db");
    QByteArray farm = bytes(path("sound.db"));
    writeBytes("truncated.db", farm.left(farm.size() / 3));
    QByteArray damaged = farm;
    // Starting at 4096 leaves the first page with the file header intact, so the file still looks
    // like SQLite and the damage has to be found further in.
    for (int i = 4096; i < damaged.size(); i += 7)
        damaged[i] = char(0xA5);
    writeBytes("damaged.db", damaged);
    writeBytes("empty.db", {});
    writeBytes("garbage.db", "this is a text file");
    QByteArray access(64, '\0');
    // An Access file carries this 15-character signature from its fifth byte on; the rest of the
    // buffer can stay zero.
    access.replace(4, 15, "Standard Jet DB");
    writeBytes("old.mdb", access);
    {
        // The block closes the connection before the files are recorded. This is a valid SQLite
        // database, told apart from a farm only by having no Options table.
        Database other;
        other.open(path("foreign.db"));
        other.exec("CREATE TABLE Things (Name TEXT)");
    }
    QDir().mkpath(path("folder.db"));
    farmWithLog("logged.db");

    const struct {
        const char *file;
        bool sound;
        const char *says;
    } cases[] = {
        {"sound.db", true, ""},
        {"logged.db", true, ""},
        {"truncated.db", false, "is damaged"},
        {"damaged.db", false, "is damaged"},
        {"empty.db", false, "is empty (0 bytes)"},
        {"garbage.db", false, "is not a Quillowen database"},
        {"old.mdb", false, "is an Access database"},
        {"foreign.db", false, "has no Options table"},
        {"folder.db", false, "is a folder"},
        {"missing.db", false, "does not exist"},
    };
    // Taken after the files are set up and before the first probe, so any later difference comes
    // from probing.
    QMap<QString, QByteArray> before;
    for (const QString &f : listing())
        before.insert(f, bytes(path(f)));
    for (const auto &c : cases) {
        const ProbeResult r = probeDatabase(path(c.file));
        EXPECT_EQ(r.sound, c.sound) << c.file << ": " << r.problem.toStdString();
        if (!c.sound) {
            EXPECT_TRUE(r.problem.contains(QLatin1String(c.says))) << r.problem.toStdString();
            EXPECT_TRUE(r.problem.contains(QDir::toNativeSeparators(path(c.file))))
                << r.problem.toStdString();
        }
    }
    // QMap gives its keys in sorted order, which matches the folder's order by name because these
    // names are all lower case. A new case file with capitals could break the match without
    // anything having been touched.
    EXPECT_EQ(listing(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(bytes(path(it.key())), it.value()) << it.key().toStdString();
}

TEST_F(DatabaseFilesTest, TheCheckSharedOverThreadsCoversTheWholeFile)
{
    // Faults no table owns: pages that no table uses any more, and a wrong count of free pages.
    // Checks of the tables one by one find neither; the file's own structure check does.
    const auto farmWith = [&](const QString &name, const char *work) {
        {
            Database db;
            db.open(makeFarm(name));
            db.exec("CREATE TABLE Spare (Note TEXT)");
            for (int i = 0; i < 200; ++i)
                db.exec(QStringLiteral("INSERT INTO Spare VALUES ('%1')")
                            .arg(QString(300, QLatin1Char('x'))));
            db.exec(QLatin1String(work));
        }
        return path(name);
    };
    // Removing the table's row from sqlite_master, which writable_schema permits, leaves its pages
    // in the file with no owner.
    const QString orphans =
        farmWith("orphans.db", "PRAGMA writable_schema=ON; "
                               "DELETE FROM sqlite_master WHERE name = 'Spare'");
    const QString freeList = farmWith("freelist.db", "SELECT 1");
    {
        QFile f(freeList);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(36); // the number of free pages, in the file's header
        // The length is given because the bytes start with zeros, which would end a plain C string
        // at once. The header stores the number with its high byte first, so this reads as 7.
        f.write(QByteArray("\0\0\0\x07", 4));
    }
    for (const QString &file : {orphans, freeList}) {
        const ProbeResult parallel = probeDatabase(file, false, 2);
        EXPECT_FALSE(parallel.sound) << file.toStdString();
        EXPECT_TRUE(parallel.problem.contains("is damaged")) << parallel.problem.toStdString();
        // The probe with default arguments must reach the same verdict as the one shared over two
        // threads.
        EXPECT_FALSE(probeDatabase(file).sound) << file.toStdString();
    }
    // A sound farm has to pass too, or a check that refused everything would satisfy the loop
    // above.
    EXPECT_TRUE(probeDatabase(makeFarm("sound.db"), false, 2).sound);
}

TEST_F(DatabaseFilesTest, TheQuickCheckSharedOverThreadsFindsADamagedTable)
{
    // A compacted copy is checked table by table on two connections: one broken page of one
    // table is enough to refuse it.
    const QByteArray farm = bytes(makeFarm("sound.db"));
    const int pageSize = 4096;
    // Page 10, counted from 0, ends at byte 11 * 4096 = 45056, so a file longer than 49152 bytes
    // is sure to contain both damaged pages in full.
    ASSERT_GT(farm.size(), 12 * pageSize);
    for (const int page : {3, 10}) {
        // Each round starts from the sound bytes, so exactly one page is damaged at a time.
        QByteArray damaged = farm;
        for (int i = page * pageSize; i < (page + 1) * pageSize; i += 7)
            damaged[i] = char(0xA5);
        const QString name = QStringLiteral("page%1.db").arg(page);
        writeBytes(name, damaged);
        const ProbeResult r = probeDatabase(path(name), true, 2);
        EXPECT_FALSE(r.sound) << page;
        EXPECT_TRUE(r.problem.contains("is damaged")) << r.problem.toStdString();
    }
    EXPECT_TRUE(probeDatabase(path("sound.db"), true, 2).sound);
}

TEST_F(DatabaseFilesTest, RowsAreCountedWithoutTouchingTheFile)
{
    const QString farm = makeFarm("farm.db");
    // Counts come back in the order in which the tables were asked for. A table, file or format
    // that cannot be read gives no list at all, rather than zeros.
    EXPECT_EQ(countRows(farm, {"Cow", "Herd", "Event"}), (QList<qint64>{1, 1, 0}));
    EXPECT_EQ(countRows(farmWithLog("logged.db"), {"Cow"}), QList<qint64>{2}); // its log read too
    EXPECT_FALSE(countRows(farm, {"NoSuchTable"}));
    writeBytes("garbage.db", "this is a text file");
    EXPECT_FALSE(countRows(path("garbage.db"), {"Cow"}));
    EXPECT_FALSE(countRows(path("missing.db"), {"Cow"}));
    EXPECT_TRUE(listing().filter("Backup-").isEmpty());
}

TEST_F(DatabaseFilesTest, AnotherNameOfTheDatabaseBecomesAFileOfItsOwn)
{
    // A backup cut off between the day's copy (a second name) and the compacted file.
    const QString live = makeFarm("Master.db");
    // A hard link gives the same file a second name, so until the names are separated, anything
    // written in place through one shows under the other.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(),
                     QFile::encodeName(path("2024-06-15.db")).constData()),
              0);
    const QByteArray before = bytes(live);
    separateOtherNames(live);
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(QFile::encodeName(live).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(path("2024-06-15.db")).constData(), &b), 0);
    // Different inode numbers show two separate files, and a link count of 1 shows that no further
    // name is left on the live one. The content must be the same under both names.
    EXPECT_NE(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 1u);
    EXPECT_EQ(bytes(path("2024-06-15.db")), before);
    EXPECT_EQ(bytes(live), before);
}

TEST_F(DatabaseFilesTest, CompactionIsCheckedBeforeItReplacesAnything)
{
    const QString live = makeFarm("Master.db");
    const QString dump = test::dumpDatabaseFile(live);
    // Source and target are the same path, so the result has to be complete before it takes the
    // place of its own source.
    compactDatabase(live, live);
    EXPECT_EQ(test::dumpDatabaseFile(live), dump);
    EXPECT_TRUE(probeDatabase(live).sound);

    QByteArray damaged = bytes(live);
    for (int i = 4096; i < damaged.size(); i += 5)
        damaged[i] = char(0x5A);
    writeBytes("damaged.db", damaged);
    // The target here is the good live database: a source that fails must leave it as it was and
    // leave no working files behind.
    EXPECT_THROW(compactDatabase(path("damaged.db"), live), DatabaseError);
    EXPECT_EQ(test::dumpDatabaseFile(live), dump);
    EXPECT_TRUE(listing().filter("Backup-").isEmpty());
}

TEST_F(DatabaseFilesTest, AnotherProcessHoldingTheDatabaseIsSeen)
{
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 program is not installed";
    const QString live = makeFarm("Master.db");
    EXPECT_FALSE(heldByAnotherProcess(live));
    {
        // This process has the farm open while a different name is asked about, so its own
        // connection must not count as another holder of that file.
        Database own;
        own.open(live);
        EXPECT_FALSE(heldByAnotherProcess(path("other.db")));
    }
    QProcess other;
    other.start(sqlite3, {live});
    ASSERT_TRUE(other.waitForStarted());
    // The sqlite3 program opens the file only when a statement needs it. Waiting for output proves
    // that the query has run and the file is held.
    other.write("PRAGMA journal_mode=WAL; SELECT count(*) FROM Cow;\n");
    ASSERT_TRUE(other.waitForReadyRead(5000));
    EXPECT_TRUE(heldByAnotherProcess(live));
    other.kill();
    // The process must be gone before the last check, since kill() only asks for its end and
    // returns at once.
    other.waitForFinished();
    EXPECT_FALSE(heldByAnotherProcess(live));
}

TEST_F(DatabaseFilesTest, ADatabaseMovesWithItsLogAndNeverMeetsAStaleOne)
{
    const QString logged = farmWithLog("logged.db");
    // SQLite pairs a log with a database by name alone, so these leftovers would be taken as
    // belonging to whatever arrives as target.db.
    writeBytes("target.db-wal", "stale log of another file");
    writeBytes("target.db-shm", "stale");
    moveDatabaseFiles(logged, path("target.db"));
    EXPECT_FALSE(QFileInfo::exists(logged));
    EXPECT_FALSE(QFileInfo::exists(logged + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(path("target.db-shm")));
    // INLOG lives only in the moved log, so finding it shows that the right log replaced the stale
    // one.
    EXPECT_NE(test::dumpDatabaseFile(path("target.db")).indexOf("'INLOG'"), -1);
}

TEST_F(DatabaseFilesTest, AStagedSwapIsAllOrNone)
{
    const auto folderWith = [this](const QString &folder, const QString &file) {
        QDir().mkpath(path(folder));
        writeBytes(folder + "/" + file, file.toUtf8());
    };
    folderWith("Groups", "old.txt");
    folderWith("staging/Groups", "new.txt");
    writeBytes("Master.db", "old database");
    writeBytes("staging/Master.db", "new database");

    {
        StagedSwap swap;
        swap.add(path("Master.db"), path("staging/Master.db"));
        swap.add(path("Groups"), path("staging/Groups"));
        // The pairs before this one are ready, so the checks that follow show that neither of them
        // stays exchanged when a later one cannot be.
        swap.add(path("Reports"), path("staging/Reports")); // not prepared: the swap fails
        EXPECT_THROW(swap.commit(), InOutError);
    }
    EXPECT_EQ(bytes(path("Master.db")), "old database");
    EXPECT_TRUE(QFileInfo::exists(path("Groups/old.txt")));
    EXPECT_EQ(bytes(path("staging/Master.db")), "new database");
    EXPECT_TRUE(QFileInfo::exists(path("staging/Groups/new.txt")));

    StagedSwap swap;
    swap.add(path("Master.db"), path("staging/Master.db"));
    swap.add(path("Groups"), path("staging/Groups"));
    swap.commit();
    EXPECT_EQ(bytes(path("Master.db")), "new database");
    EXPECT_EQ(QDir(path("Groups")).entryList(QDir::Files), QStringList{"new.txt"});
    // An empty staging folder shows that the replaced versions and the journal are cleared away
    // after a successful commit.
    EXPECT_EQ(QDir(path("staging")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(DatabaseFilesTest, ASwapCutOffIsFinishedFromItsJournal)
{
    // Device and inode number name the file itself rather than its path, so they go with it when
    // two paths are exchanged.
    const auto identity = [](const QString &p) {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
    };
    QDir().mkpath(path("Groups"));
    writeBytes("Groups/old.txt", "old");
    QDir().mkpath(path("staging/Groups"));
    writeBytes("staging/Groups/new.txt", "new");
    writeBytes("Master.db", "old database");
    writeBytes("staging/Master.db", "new database");
    // The plan as commit() writes it, and a crash after the first of its two exchanges.
    QFile journal(path("staging/swap.journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // One line per pair: target, staged path and the identity of the staged item, separated by
    // tabs. The identities are taken before any exchange, so an item found at its target with the
    // recorded identity has already been moved.
    journal.write(QStringLiteral("%1\t%2\t%3\n%4\t%5\t%6\n")
                      .arg(path("Master.db"), path("staging/Master.db"),
                           identity(path("staging/Master.db")), path("Groups"),
                           path("staging/Groups"), identity(path("staging/Groups")))
                      .toUtf8());
    journal.close();
    // Now Master.db is done and Groups is not. Exchanging both again would bring the old database
    // back, so resume has to tell the finished pair from the open one.
    exchangePaths(path("staging/Master.db"), path("Master.db"));

    EXPECT_TRUE(StagedSwap::resume(path("staging/swap.journal")));
    EXPECT_EQ(bytes(path("Master.db")), "new database");
    EXPECT_EQ(QDir(path("Groups")).entryList(QDir::Files), QStringList{"new.txt"});
    EXPECT_FALSE(QFileInfo::exists(path("staging/swap.journal")));
    // The journal is gone after the first resume, so a second call finds nothing to finish and
    // returns false.
    EXPECT_FALSE(StagedSwap::resume(path("staging/swap.journal")));
}
