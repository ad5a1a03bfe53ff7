/*
 * Runs the daily backup and the database version check against a test farm on disk and judges them
 * by the files left behind, the dialogs raised and the value returned. The backup tests share
 * BackupFarm, which pins the day so that the dated copy's name is known, and compare table dumps
 * or raw bytes of the live file and that copy. The DBVersion tests work on registry values and on
 * an update archive in the program folder. The hooks are global, so a test that sets them clears
 * them again before it ends.
 */
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/backup/DBVersion.h"
#include "core/backup/InternalBackup.h"
#include "core/db/DatabaseFiles.h"
#include "platform/Archive.h"
#include "platform/Registry.h"
#include "support/RecordingPrompter.h"
#include "support/ScriptedPrompter.h"
#include "support/TableDump.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace qw;
using qw::test::TestFarm;

namespace {

// With the day pinned to 15 June 2024, the copy made by a backup has to be called 2024-06-15.db.
// File lists come back sorted by name, so the expected lists must be written in that order.
struct BackupFarm : TestFarm {
    BackupFarm() { setToday(QDate(2024, 6, 15)); }
    QString data() { return folders().dataFile("Data"); }
    QString live() { return folders().dataFile("Data/Master.db"); }
    QStringList dataFiles() { return QDir(data()).entryList(QDir::Files, QDir::Name); }
    QString liveDump()
    {
        // An open database is dumped through its own connection, a closed one from its file. The
        // helper therefore works before a backup as well as after one, which leaves the database
        // closed.
        if (dm().DatabaseOpen())
            return test::dumpTables(dm().db);
        return test::dumpDatabaseFile(live());
    }
    void touch(const QString &name)
    {
        QFile f(QDir(data()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
};

} // namespace

TEST(InternalBackup, TheDatedCopyHoldsTheFarmAsItWasAndASecondOnTheDayReplacesIt)
{
    BackupFarm farm;
    farm.addHerd("H1");
    // The query is opened on purpose: the backup has to close it together with the database.
    farm.dm().qHerdList.open();
    const QString first = farm.liveDump();
    ASSERT_TRUE(InternalBackup(farm.dm(), false));
    EXPECT_FALSE(farm.dm().DatabaseOpen());
    EXPECT_FALSE(farm.dm().qHerdList.isOpen());
    EXPECT_EQ(farm.dataFiles(), (QStringList{"2024-06-15.db", "Master.db"}));
    EXPECT_EQ(test::dumpDatabaseFile(farm.data() + "/2024-06-15.db"), first);
    EXPECT_EQ(test::dumpDatabaseFile(farm.live()), first);

    // The backup closed the database, so it must be opened again before the second herd can be
    // added.
    farm.dm().OpenDatabase();
    farm.addHerd("H2");
    const QString second = farm.liveDump();
    ASSERT_TRUE(InternalBackup(farm.dm(), false));
    EXPECT_EQ(farm.dataFiles(), (QStringList{"2024-06-15.db", "Master.db"}));
    EXPECT_EQ(test::dumpDatabaseFile(farm.data() + "/2024-06-15.db"), second);
}

TEST(InternalBackup, KeepsTheFiveNewestCopiesFromBeforeTodayAndNothingElseGoes)
{
    BackupFarm farm;
    // Seven dated files from before today are laid out. The five newest, 3 to 7 June, must stay
    // and 1 and 2 June must go; today's own copy comes on top of the five. A name with more in it
    // than the date is not counted as a copy, while the temporary file is cleared away.
    for (const char *name : {"2024-06-01.db", "2024-06-02.db", "2024-06-03.db", "2024-06-04.db",
                             "2024-06-05.db", "2024-06-06.db", "2024-06-07.db",
                             // the farmer's own files, and a temporary file of a broken-off backup
                             "Backup of my farm.db", "2024-06-08 before sale.db",
                             "Master_Damaged.bak", "Backup-compact-Master.db.tmp"})
        farm.touch(name);
    bool hungUp = false, shown = false, hidden = false;
    InternalBackupHooks::CloseConnection = [&] { hungUp = true; };
    InternalBackupHooks::ShowPleaseWait = [&] { shown = true; };
    // Copying the value of shown, not just setting true, makes hidden prove the order: it stays
    // false if the wait window is hidden before it was shown.
    InternalBackupHooks::HidePleaseWait = [&] { hidden = shown; };
    const bool ok = InternalBackup(farm.dm(), true);
    // The hooks hold references to this function's locals, so they are cleared before the checks
    // and cannot be called once those locals are gone.
    InternalBackupHooks::CloseConnection = nullptr;
    InternalBackupHooks::ShowPleaseWait = nullptr;
    InternalBackupHooks::HidePleaseWait = nullptr;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(hungUp && shown && hidden);
    EXPECT_EQ(farm.dataFiles(),
              (QStringList{"2024-06-03.db", "2024-06-04.db", "2024-06-05.db", "2024-06-06.db",
                           "2024-06-07.db", "2024-06-08 before sale.db", "2024-06-15.db",
                           "Backup of my farm.db", "Master.db", "Master_Damaged.bak"}));
}

TEST(InternalBackup, ADatabaseThatCannotBeCompactedStaysLive)
{
    BackupFarm farm;
    farm.addHerd("H1");
    farm.dm().CloseDatabase();
    // Damaged deep inside: it still opens, but its copy and compaction fail.
    QFile f(farm.live());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The first 8192 bytes stay whole and every third byte after them is overwritten, which lets
    // the file open while its deeper pages are spoilt.
    for (int i = 8192; i < bytes.size(); i += 3)
        bytes[i] = char(0x33);
    // Reading left the position at the end of the file; without going back to the start the
    // damaged bytes would be appended to the good ones.
    f.seek(0);
    f.write(bytes);
    f.close();
    test::RecordingPrompter prompts;
    // The backup reports failure and raises one message naming the live file, yet the day's copy
    // must still be there, byte for byte as damaged as the original.
    EXPECT_FALSE(InternalBackup(farm.dm(), false));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.first().contains(QDir::toNativeSeparators(farm.live())))
        << prompts.shown.first().toStdString();
    QFile again(farm.live());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_TRUE(QDir(farm.data()).entryList({"Backup-*"}, QDir::Files).isEmpty());
    // The day's copy is a file of its own, not a second name for the live file.
    QFile dated(farm.data() + "/2024-06-15.db");
    ASSERT_TRUE(dated.open(QIODevice::ReadOnly));
    EXPECT_EQ(dated.readAll(), bytes);
    dated.close();
    QFile live(farm.live());
    ASSERT_TRUE(live.open(QIODevice::ReadWrite));
    // Overwrites the first seven bytes of the live file in place. Were the dated copy a hard link
    // to it, the same change would show up in the second reading of the copy.
    live.write("changed");
    live.close();
    ASSERT_TRUE(dated.open(QIODevice::ReadOnly));
    EXPECT_EQ(dated.readAll(), bytes);
}

TEST(InternalBackup, ADayCopyLeftAsASecondNameOfTheFarmIsSeparatedAtTheNextOpening)
{
    // A backup killed after the day's copy took its name (a second name of the closed file) and
    // before the compacted file took the live one's: both names stand on one file.
    BackupFarm farm;
    farm.addHerd("H1");
    farm.dm().CloseDatabase();
    const QString dated = farm.data() + "/2024-06-15.db";
    // A hard link gives one file two names, so anything written through one name is read through
    // the other. The call returns 0 when the link was made.
    ASSERT_EQ(
        ::link(QFile::encodeName(farm.live()).constData(), QFile::encodeName(dated).constData()),
        0);
    // Opening has to split the two names before anything is written. Herd H2 then reaches the live
    // file only: it counts 2 herds and the dated copy stays at 1.
    farm.dm().OpenDatabase();
    farm.addHerd("H2"); // the next day's work
    farm.dm().CloseDatabase();
    EXPECT_EQ(db::countRows(farm.live(), {"Herd"}), QList<qint64>{2});
    EXPECT_EQ(db::countRows(dated, {"Herd"}), QList<qint64>{1});
}

TEST(InternalBackup, ADatabaseAnotherProgramHoldsIsOnlyCopied)
{
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 program is not installed";
    BackupFarm farm;
    farm.addHerd("H1");
    farm.dm().CloseDatabase();
    QProcess other;
    other.start(sqlite3, {farm.live()});
    ASSERT_TRUE(other.waitForStarted());
    other.write("SELECT count(*) FROM Herd;\n");
    // Waiting for the answer to the query makes sure that the other process has really opened the
    // database before the backup starts; a started process alone would not prove it.
    ASSERT_TRUE(other.waitForReadyRead(5000));
    const QDateTime modified = QFileInfo(farm.live()).lastModified();
    // False here does not mean that nothing was done: the dated copy is made and matches the live
    // file, but the live file is not replaced, as its unchanged modification time shows.
    EXPECT_FALSE(InternalBackup(farm.dm(), false));
    EXPECT_EQ(QFileInfo(farm.live()).lastModified(), modified);
    EXPECT_EQ(test::dumpDatabaseFile(farm.data() + "/2024-06-15.db"),
              test::dumpDatabaseFile(farm.live()));
    other.kill();
    other.waitForFinished();
}

TEST(DBVersion, ARegistryValueOfTheProgramIsDeleted)
{
    test::TempFolders folders;
    const QString key = Registry::programKey() + "\\Update";
    ASSERT_TRUE(Registry::writeString(key, "Step", "3"));
    ASSERT_TRUE(Registry::writeString(key, "Keep", "1"));
    EXPECT_TRUE(DeleteRegistryValue("\\Update", "Step"));
    EXPECT_FALSE(Registry::valueExists(key, "Step"));
    EXPECT_TRUE(Registry::valueExists(key, "Keep"));
    // Deleting from a key that does not exist counts as success, since the value is gone either
    // way.
    EXPECT_TRUE(DeleteRegistryValue("\\Missing", "Step"));
}

TEST(DBVersion, OlderEndsTheProgramWithTheUpdateUnpackedNewerOnlySaysSo)
{
    TestFarm farm;
    const QString update = farm.folders().programFile("Update.zip");
    // The script is kept in a folder of its own, so an Update.SQL directly in the program folder
    // can only have come out of the archive.
    const QString script = farm.folders().programFile("payload/Update.SQL");
    test::TempFolders::writeFile(script, "UPDATE Options SET DBVersion = 2024");
    archive::writeZip(update, QStringList{script});

    int ended = 0;
    // Stands in for ending the program: the test counts the calls and carries on.
    DBVersionHooks::EndProgram = [&] { ++ended; };
    // The version goes into the SQL as bare text, so "Null" stores a real Null and not a word. An
    // unreadable version is treated like an older one.
    const struct {
        const char *version; // written to Options.DBVersion
        DBVersionCheck result;
        QString message;
    } cases[] = {
        {"2024", DBVersionCheck::Current, {}},
        {"2025", DBVersionCheck::Newer, NewerDatabaseMessage()},
        {"2023", DBVersionCheck::Older, OlderDatabaseMessage()},
        {"Null", DBVersionCheck::Older, OlderDatabaseMessage()}, // cannot be read
    };
    for (const auto &c : cases) {
        ended = 0;
        // Removes what the case before may have unpacked; otherwise the existence check below
        // could pass on a leftover file.
        QFile::remove(farm.folders().programFile("Update.SQL"));
        farm.exec(
            QStringLiteral("UPDATE Options SET DBVersion = %1").arg(QLatin1String(c.version)));
        test::ScriptedPrompter prompts;
        if (!c.message.isEmpty())
            prompts.expectInformation(c.message);
        EXPECT_EQ(CheckDBVersion(farm.dm()), c.result) << c.version;
        const bool older = c.result == DBVersionCheck::Older;
        EXPECT_EQ(ended, older ? 1 : 0) << c.version;
        EXPECT_EQ(QFileInfo::exists(farm.folders().programFile("Update.SQL")), older) << c.version;
    }

    // Without Update.zip the program still ends, and the missing file is reported.
    QFile::remove(update);
    ended = 0;
    test::ScriptedPrompter prompts;
    prompts.expectInformation(OlderDatabaseMessage());
    // The exception does not keep the program from being ended: the counter must read 1 although
    // the unpacking failed.
    EXPECT_THROW(CheckDBVersion(farm.dm()), InOutError);
    EXPECT_EQ(ended, 1);
    DBVersionHooks::EndProgram = nullptr;
}
