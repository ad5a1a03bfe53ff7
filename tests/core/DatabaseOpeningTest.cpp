/*
 * Opens farm databases whose files are in an awkward state and checks what the program says and
 * leaves behind: a leftover log, an empty or damaged file, a folder in the file's place, a
 * read-only folder, older indexes. Opening pairs temporary folders with a data module; a test
 * first prepares the state on disk and then opens. Outcomes are read from the messages, the folder
 * listing and sqlite_master.
 */
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/db/NewFarm.h"
#include "support/RecordingPrompter.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qw;
using qw::test::TempFolders;

namespace {

// A farm folder, and a data module pointed at its Data/Master.db.
struct Opening {
    // The order of these members counts: master is built from folders, and destruction runs
    // backwards, so the data module goes before the folders holding its file.
    TempFolders folders;
    Tdm tdm;
    QString master = folders.dataFile("Data/Master.db");
    Opening() { tdm.SetDB(master); }
    ~Opening() { tdm.CloseDatabase(); }

    // What a killed run leaves: the log of its last work, whose database is gone.
    void leaveStaleLog()
    {
        // The log comes from a whole farm database in another folder, so it is well formed and
        // carries a recognisable row. Were it replayed, STALE could turn up in Herd.
        const QString other = folders.dataFile("Other/Master.db");
        QDir().mkpath(QFileInfo(other).absolutePath());
        db::Database db;
        db.open(other);
        db::createFarmDatabase(db);
        // Without automatic checkpoints the insert stays in the -wal file. The copies are made
        // while db is still open, because SQLite normally removes the log when the last connection
        // closes.
        db.exec("PRAGMA wal_autocheckpoint=0");
        db.exec("INSERT INTO Herd (HerdCode, Name) VALUES ('STALE', 'From the log')");
        ASSERT_TRUE(QFile::copy(other + "-wal", master + "-wal"));
        ASSERT_TRUE(QFile::copy(other + "-shm", master + "-shm"));
    }
    // The message an open raised, or empty.
    QString openError()
    {
        // An empty result stands for a successful open. Exceptions of types other than Error pass
        // through and fail the test.
        try {
            tdm.OpenDatabase();
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

TEST(DatabaseOpening, AStaleLogBesideAMissingOrEmptyDatabaseIsSetAsideNotReplayed)
{
    for (const bool emptyFile : {false, true}) {
        Opening o;
        o.leaveStaleLog();
        // Opening for writing creates the file with 0 bytes; the temporary QFile closes it at the
        // end of the statement.
        if (emptyFile)
            QFile(o.master).open(QIODevice::WriteOnly);
        test::RecordingPrompter prompts;
        o.tdm.OpenDatabase();
        EXPECT_EQ(o.tdm.GetRecordCount("SELECT * FROM Herd"), 0) << emptyFile;
        // The pattern takes in both Master.db-wal.stale-* and Master.db-shm.stale-*, hence two
        // names.
        const QStringList asides =
            QDir(o.folders.dataFile("Data")).entryList({"Master.db-*.stale-*"});
        EXPECT_EQ(asides.size(), 2) << asides.join(", ").toStdString();
        const QStringList said = prompts.shown;
        // The empty file adds one message, and it comes last. This is an ASSERT because first()
        // and last() need a list that is not empty.
        ASSERT_EQ(said.size(), emptyFile ? 3 : 2) << said.join(" | ").toStdString();
        EXPECT_TRUE(said.first().contains(native(o.master + "-wal")));
        EXPECT_TRUE(said.first().contains("set aside as Master.db-wal.stale-"));
        if (emptyFile) {
            EXPECT_EQ(said.last(),
                      QStringLiteral("The farm database %1 was empty (0 bytes): a new, "
                                     "empty farm database was made in its place.")
                          .arg(native(o.master)));
        }
    }
}

TEST(DatabaseOpening, ADatabaseThatDoesNotOpenIsNamedWithWhatIsWrong)
{
    {
        Opening o;
        o.tdm.OpenDatabase();
        o.tdm.CloseDatabase();
        QFile f(o.master);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite's file header is 100 bytes long. With 412 bytes of filler the file has 512, so it
        // still looks like a database but its pages are gone.
        const QByteArray head = f.read(100);
        f.resize(0);
        f.seek(0);
        f.write(head + QByteArray(412, '\xEE')); // a truncated file, its header kept
        f.close();
        const QString error = o.openError();
        EXPECT_TRUE(error.contains(native(o.master))) << error.toStdString();
        EXPECT_TRUE(error.contains("is damaged")) << error.toStdString();
    }
    {
        Opening o;
        // Makes a folder that bears the database's own name.
        QDir().mkpath(o.master);
        const QString error = o.openError();
        EXPECT_EQ(error,
                  QStringLiteral("%1 is a folder, not a database file.").arg(native(o.master)));
    }
}

TEST(DatabaseOpening, AReadOnlyDataFolderIsNamedAsSuch)
{
    Opening o;
    // The database has to be created and closed while its folder can still be written to.
    o.tdm.OpenDatabase();
    o.tdm.CloseDatabase();
    const QString data = o.folders.dataFile("Data");
    // Root may write anywhere: the look is made as an ordinary user when the tests run as root.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadOther | QFileDevice::ExeOther
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    // The look is made in a child process because giving up root cannot be undone, and the parent
    // still has to restore the permissions. The pipe brings the message back, as the two share no
    // memory after the fork.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::geteuid() == 0) {
            // The folders of the farm must be passable for the ordinary user.
            const QString farm = o.folders.dataFolder();
            for (const QString &p : {farm, QFileInfo(farm).absolutePath()})
                ::chmod(QFile::encodeName(p).constData(), 0755);
            ::chmod(QFile::encodeName(data).constData(), 0555);
            ::chmod(QFile::encodeName(o.master).constData(), 0666);
            // The group goes first: once the user is changed, the process may no longer change its
            // group. Exit code 2 fails the parent's check of the status.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
        }
        QString message;
        try {
            // Either the open or the first read may raise the error, so both stand inside the try.
            db::Database db;
            db.open(o.master, false);
            db.exec("SELECT * FROM Herd");
        } catch (const Error &e) {
            message = e.message();
        }
        // _exit skips destructors, so the child does not clear away the folders the parent still
        // uses.
        const QByteArray bytes = message.toUtf8();
        (void)!::write(pipeEnds[1], bytes.constData(), size_t(bytes.size()));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[1024];
    ssize_t n;
    // read() returns 0 once no write end is open, which is why the parent closed its own copy
    // before this loop.
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Restored ahead of the assertions, so that a failure does not leave a folder that cannot be
    // emptied.
    QFile::setPermissions(data,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QString message = QString::fromUtf8(said);
    EXPECT_FALSE(message.contains("attempt to write a readonly database")) << message.toStdString();
    EXPECT_EQ(message,
              QStringLiteral("The folder %1 is read-only: Quillowen must be able to write its "
                             "database's log beside %2.")
                  .arg(native(data), native(o.master)));
}

TEST(DatabaseOpening, AFarmOfAnEarlierVersionGetsTodaysIndexesWithItsRowsKept)
{
    Opening o;
    o.tdm.OpenDatabase();
    o.tdm.db.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('A1', 45000, 'MA'), "
                  "('A1', 45000, 'CA'), ('A1', 44000, 'TR')");
    // As an earlier version left it: a cow's events indexed by date alone, a kind's index lost.
    o.tdm.db.exec("DROP INDEX idx_Event_NationalID_EventDate_ID_Event");
    o.tdm.db.exec("DROP INDEX idx_Event_Event_EventDate");
    o.tdm.db.exec("CREATE INDEX idx_Event_NationalID_EventDate ON Event (NationalID, EventDate)");
    o.tdm.db.exec("DROP INDEX idx_TestDay_NationalID_CalvingDate_TestDate");
    o.tdm.db.exec(
        "CREATE INDEX idx_TestDay_NationalID_CalvingDate ON TestDay (NationalID, CalvingDate)");
    o.tdm.CloseDatabase();

    // The second open has to notice the differences by itself: the three missing indexes come back
    // and the two older ones go.
    o.tdm.OpenDatabase();
    const auto indexed = [&](const char *name) {
        return o.tdm.GetSQLInteger(
            QStringLiteral("SELECT Count(*) AS N FROM sqlite_master WHERE name = '%1'")
                .arg(QLatin1String(name)),
            QStringLiteral("N"));
    };
    EXPECT_EQ(indexed("idx_Event_NationalID_EventDate_ID_Event"), 1);
    EXPECT_EQ(indexed("idx_Event_Event_EventDate"), 1);
    EXPECT_EQ(indexed("idx_Event_NationalID_EventDate"), 0);
    EXPECT_EQ(indexed("idx_TestDay_NationalID_CalvingDate_TestDate"), 1);
    EXPECT_EQ(indexed("idx_TestDay_NationalID_CalvingDate"), 0);
    // A cow's events still come by date, then in the order they were entered.
    db::Statement st = o.tdm.db.prepare("SELECT Event FROM Event WHERE NationalID = 'A1'");
    // The query has no ORDER BY, so the order comes from the index: 44000 (TR) first, then the two
    // events of 45000 by ID, MA before CA.
    QStringList order;
    while (st.step())
        order << st.value(0).toString();
    EXPECT_EQ(order, (QStringList{"TR", "MA", "CA"}));
}
