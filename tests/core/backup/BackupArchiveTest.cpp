/*
 * Takes farms through backup and restore and checks that the data comes back exactly, or that
 * nothing changes when a restore is refused. The usual path is to build a farm, note its state as
 * one text of table rows and file contents, back it up, change it, restore and compare the texts.
 * Refusals are driven by archives that are damaged, foreign or built by hand, and by another
 * process holding the database. The tests also cover what surrounds a restore: dated copies, the
 * staging folder, the current cow and files set aside. Exchange archives unpacked by UnzipFile are
 * tested at the end.
 */
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/backup/ArchiveOps.h"
#include "core/backup/BackupArchive.h"
#include "core/db/DatabaseFiles.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "support/RecordingPrompter.h"
#include "support/ScriptedPrompter.h"
#include "support/TableDump.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qw;
using qw::test::TempFolders;
using qw::test::TestFarm;

namespace {

// A small farm with one herd, one cow, a group with its layout file and one report layout, so that
// each part of a backup has something in it.
struct ArchiveFarm : TestFarm {
    ArchiveFarm()
    {
        // Fixes the name of the day's dated copy, 2024-06-15.db, which the tests look for.
        setToday(QDate(2024, 6, 15));
        addHerd("H1", "Home");
        addCow("H1", 12, "Daisy", "In Milk");
        writeGroup("Milkers", groupQuery({"(Status = \"In Milk\")"}));
        TempFolders::writeFile(folders().dataFile("Groups/Milkers.ini"), "[Settings]\r\n");
        TempFolders::writeFile(folders().dataFile("Reports/rptEvent.Ini"),
                               "[Settings]\r\nSort1=CowID\r\n");
    }
    QString file(const QString &relative) { return folders().dataFile(relative); }
    // Hidden files are included because names that begin with a dot are backed up too. Sorting by
    // name makes the lists comparable.
    QStringList folder(const QString &name)
    {
        return QDir(file(name)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The farm as the farmer has it: the database's rows and the group and report files.
    QString state()
    {
        // Works with the database open or closed: the rows come from the live connection or from
        // the file. File names are part of the text, so an added, lost or renamed file shows as a
        // difference.
        QString out = dm().DatabaseOpen() ? test::dumpTables(dm().db)
                                          : test::dumpDatabaseFile(file("Data/Master.db"));
        for (const char *f : {"Groups", "Reports"})
            for (const QString &name : folder(QLatin1String(f)))
                out += QStringLiteral("\n%1/%2: %3")
                           .arg(QLatin1String(f), name,
                                TempFolders::readFile(file(QLatin1String(f) + "/" + name)));
        return out;
    }
    SilentProgress progress;
};

// Two names of one file: a change to one would show in the other.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    // Two names with the same inode are one file. Inode numbers are unique only within a file
    // system, which is enough for the two files in one Data folder compared here. A name that does
    // not exist gives false.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
           && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_ino == sb.st_ino;
}

// Keeps the order of the entries in the archive, which the first test checks as well.
QStringList entryNames(const QString &zip)
{
    QStringList names;
    for (const archive::Entry &e : archive::listEntries(zip))
        names << e.name;
    return names;
}

} // namespace

TEST(BackupArchive, ABackupHoldsItsThreeEntriesAndRestoresToAFreshFolderAsItWas)
{
    // The backup lies outside the farm's folders, since the farm object is gone by the time it is
    // restored.
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath("Farm Backup.QWX");
    QString before;
    {
        ArchiveFarm farm;
        WriteConfig("Settings", "UsesSinceBackup", "7"); // BackupUses never set
        before = farm.state();
        Backup(farm.dm(), farm.progress, backup);
        EXPECT_EQ(entryNames(backup), (QStringList{"Master.db", "Groups.zip", "Reports.zip"}));
        EXPECT_EQ(ReadConfig("Settings", "UsesSinceBackup", ""), "0");
        EXPECT_TRUE(farm.dm().DatabaseOpen());
        EXPECT_TRUE(farm.dm().qHerdList.isOpen());
        EXPECT_TRUE(QFileInfo::exists(farm.folders().programFile("Groups.zip")));
        EXPECT_TRUE(QFileInfo::exists(farm.file("Data/2024-06-15.db")));
        // Making a backup closes and reopens the database but must not alter the farm itself.
        EXPECT_EQ(farm.state(), before);
    }
    // A new computer: a fresh data folder with a new, empty farm.
    TestFarm fresh;
    SilentProgress progress;
    ASSERT_TRUE(RestoreQWX(fresh.dm(), progress, backup));
    fresh.dm().CloseDatabase();
    // Builds the text in the same layout as ArchiveFarm::state, so the two farms can be compared
    // directly. This farm is a plain TestFarm and has no such method.
    QString after = test::dumpDatabaseFile(fresh.folders().dataFile("Data/Master.db"));
    for (const char *f : {"Groups", "Reports"})
        for (const QString &name :
             QDir(fresh.folders().dataFile(QLatin1String(f))).entryList(QDir::Files, QDir::Name))
            after += QStringLiteral("\n%1/%2: %3")
                         .arg(QLatin1String(f), name,
                              TempFolders::readFile(
                                  fresh.folders().dataFile(QLatin1String(f) + "/" + name)));
    EXPECT_EQ(after, before);
    // The folder in which the restore prepares its files must be gone once it has succeeded.
    EXPECT_FALSE(QFileInfo::exists(fresh.folders().dataFile("Data/Restore.staging")));
}

// The cow list closes for a backup or a restore; it opens again on the cow the farmer was on, not
// on the first of the list, and where a restore brought back a farm without her, on the first.
TEST(BackupArchive, ABackupOrARestoreLeavesTheFarmerOnHisCow)
{
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath("Farm.QWX");
    ArchiveFarm farm;
    farm.addCow("H1", 13, "Bella", "In Milk");
    farm.addCow("H1", 14, "Clover", "Dry");
    Tdm &dm = farm.dm();
    dm.qHerdList.open();
    dm.qCow.setSql("SELECT * FROM Cow WHERE HerdCode = 'H1' ORDER BY CowID");
    dm.qCow.open();
    // Gives "<closed>" instead of reading a closed dataset, so a list that was not reopened fails
    // with a clear text.
    const auto currentCow = [&dm] {
        return dm.qCow.isOpen() ? dm.qCow.asString("CowID") : QString("<closed>");
    };
    ASSERT_TRUE(dm.qCow.locate("CowID", 13));
    Backup(dm, farm.progress, backup);
    EXPECT_EQ(currentCow(), "13");

    ASSERT_TRUE(dm.qCow.locate("CowID", 14));
    // Cow 14 is neither the first of the list nor the cow that was current at the backup, so the
    // position must come from the moment of the restore.
    ASSERT_TRUE(RestoreQWX(dm, farm.progress, backup));
    EXPECT_EQ(currentCow(), "14");

    // Cow 15 came after the backup: the restored farm has no such cow.
    farm.addCow("H1", 15, "Dot", "Calf");
    // The open list does not hold the row that was just added; without the refresh, locate would
    // not find cow 15.
    dm.qCow.refresh();
    ASSERT_TRUE(dm.qCow.locate("CowID", 15));
    ASSERT_TRUE(RestoreQWX(dm, farm.progress, backup));
    EXPECT_EQ(currentCow(), "12");
}

TEST(BackupArchive, FilesWhoseNamesBeginWithADotAreBackedUpAndRestoredToo)
{
    ArchiveFarm farm;
    TempFolders::writeFile(farm.file("Groups/.Shared.txt"), "(Status = \"Dry\")");
    TempFolders::writeFile(farm.file("Reports/.last.rpt"), "[Filter]");
    const QString backup = farm.folders().programFile("Backup.QWX");
    Backup(farm.dm(), farm.progress, backup);
    const QString backedUp = farm.state();
    // Both files are deleted so that their return can only come from the archive.
    QFile::remove(farm.file("Groups/.Shared.txt"));
    QFile::remove(farm.file("Reports/.last.rpt"));
    ASSERT_TRUE(RestoreQWX(farm.dm(), farm.progress, backup));
    EXPECT_EQ(farm.folder("Groups"), (QStringList{".Shared.txt", "Milkers.ini", "Milkers.txt"}));
    EXPECT_EQ(farm.state(), backedUp);
}

TEST(BackupArchive, AFarmWithoutGroupOrReportFilesIsBackedUpAndRestored)
{
    TestFarm farm;
    farm.addHerd("H1");
    // Removed and made again, so the folder exists but is empty and its bundle has no files to
    // hold.
    QDir(farm.folders().dataFile("Groups")).removeRecursively();
    QDir().mkpath(farm.folders().dataFile("Groups"));
    SilentProgress progress;
    const QString backup = farm.folders().programFile("Empty.QWX");
    Backup(farm.dm(), progress, backup);
    // Added after the backup: a count of 1 proves that the restore really replaced the database.
    farm.addHerd("H2");
    ASSERT_TRUE(RestoreQWX(farm.dm(), progress, backup));
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Herd"), "1");
}

TEST(BackupArchive, ARestoreTakesTheFarmBackInTimeAndKeepsTodaysCopyOfIt)
{
    ArchiveFarm farm;
    const QString backup = farm.folders().programFile("Backup.QWX");
    // A backup also writes the dated copy for the day, at this point without cow 13. The check for
    // 'Later' below therefore needs the restore to renew that copy before it replaces the farm.
    Backup(farm.dm(), farm.progress, backup);
    const QString backedUp = farm.state();

    farm.addCow("H1", 13, "Later", "Calf");
    farm.writeGroup("Added Later", TestFarm::groupQuery({}));
    const QString changed = farm.state();
    ASSERT_TRUE(RestoreQWX(farm.dm(), farm.progress, backup));
    EXPECT_EQ(farm.state(), backedUp);
    // The group written after the backup is gone: a restore replaces the folder's contents instead
    // of merging into them.
    EXPECT_EQ(farm.folder("Groups"), (QStringList{"Milkers.ini", "Milkers.txt"}));
    EXPECT_EQ(farm.progress.status(), "Checking Groups.");
    EXPECT_TRUE(farm.dm().qHerdList.isOpen());
    // Today's dated copy holds the farm as it was before the restore.
    EXPECT_NE(test::dumpDatabaseFile(farm.file("Data/2024-06-15.db")).indexOf("'Later'"), -1);
    // Makes sure that the cow and group added above did change the state, without which the
    // comparison after the restore would show nothing.
    EXPECT_NE(changed, backedUp);
}

TEST(BackupArchive, ADamagedForeignOrHostileArchiveChangesNothing)
{
    ArchiveFarm farm;
    const QString programFolder = farm.folders().programFolder();
    // Writes the archive entry by entry through libarchive, which allows names and contents that
    // zipping ordinary files would not give, such as a path that climbs out of its folder.
    const auto make = [&](const QString &name,
                          const QList<QPair<QByteArray, QByteArray>> &entries) {
        const QString path = QDir(programFolder).filePath(name);
        struct archive *a = archive_write_new();
        archive_write_set_format_zip(a);
        archive_write_open_filename(a, QFile::encodeName(path).constData());
        for (const auto &[entryName, content] : entries) {
            struct archive_entry *e = archive_entry_new();
            archive_entry_set_pathname(e, entryName.constData());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            // Set before the header is written, because the header carries the size.
            archive_entry_set_size(e, content.size());
            archive_write_header(a, e);
            archive_write_data(a, content.constData(), size_t(content.size()));
            archive_entry_free(e);
        }
        archive_write_close(a);
        archive_write_free(a);
        return path;
    };
    // A sound database and sound bundles to put into the bad archives.
    const QString good = farm.folders().programFile("Good.QWX");
    Backup(farm.dm(), farm.progress, good);
    QTemporaryDir parts;
    archive::extract(good, parts.path());
    QFile dbFile(parts.filePath("Master.db"));
    dbFile.open(QIODevice::ReadOnly);
    const QByteArray database = dbFile.readAll();
    QFile groupsFile(parts.filePath("Groups.zip"));
    groupsFile.open(QIODevice::ReadOnly);
    const QByteArray groups = groupsFile.readAll();

    const QString state = farm.state();
    // Each case has a part of the message it must produce. The foreign database is the 16-byte
    // SQLite signature, its closing zero byte included, plus 4080 zero bytes: 4096 bytes that
    // start like a database and hold no usable content. The damaged bundle is the first half of a
    // good one beside a sound database, so one bad part must stop the whole restore.
    const struct {
        const char *what;
        QString archive;
        const char *says;
    } cases[] = {
        {"zip slip", make("Slip.QWX", {{"Master.db", database}, {"../../escaped.txt", "x"}}),
         "outside its folder"},
        {"no database", make("Empty.QWX", {{"Groups.zip", groups}}), "holds no farm database"},
        {"not a database", make("Text.QWX", {{"Master.db", "hello"}}),
         "is not a Quillowen database"},
        {"a database of something else",
         make("Foreign.QWX",
              {{"Master.db", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')}}),
         "cannot be restored"},
        {"a damaged group bundle",
         make("BadGroups.QWX",
              {{"Master.db", database}, {"Groups.zip", groups.left(groups.size() / 2)}}),
         "cannot be restored"},
        {"not a zip at all",
         [&] {
             const QString p = QDir(programFolder).filePath("Plain.QWX");
             TempFolders::writeFile(p, "plain text");
             return p;
         }(),
         "not a readable zip archive"},
    };
    for (const auto &c : cases) {
        test::RecordingPrompter prompts;
        EXPECT_FALSE(RestoreQWX(farm.dm(), farm.progress, c.archive)) << c.what;
        // Exactly one message is expected; as an ASSERT it also protects the call of first() below
        // from an empty list.
        ASSERT_EQ(prompts.shown.size(), 1) << c.what;
        EXPECT_TRUE(prompts.shown.first().contains(QLatin1String(c.says)))
            << c.what << ": " << prompts.shown.first().toStdString();
        // The cases share one farm, so this also shows that no earlier refusal left a trace.
        EXPECT_EQ(farm.state(), state) << c.what;
        EXPECT_TRUE(farm.dm().DatabaseOpen()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(farm.folders().dataFolder() + "/../escaped.txt")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(farm.file("Data/Restore.staging"))) << c.what;
        // The day's copy stands apart from the live file that stays.
        EXPECT_TRUE(QFileInfo::exists(farm.file("Data/2024-06-15.db"))) << c.what;
        EXPECT_FALSE(sameFile(farm.file("Data/2024-06-15.db"), farm.file("Data/Master.db")))
            << c.what;
    }
}

// A sample Access file of another program converts, but is not a farm database; cut short, it
// is refused for what it is. Either way the farm stays as it was.
TEST(BackupArchive, AnAccessDatabaseInAnArchiveIsConvertedAndChecked)
{
    ArchiveFarm farm;
    // The sample is found through the environment variable QW_SOURCE_DIR, which must be set when
    // the tests run.
    const QString sample =
        qEnvironmentVariable("QW_SOURCE_DIR") + "/tests/data/mdb/V2000-test.mdb.gz";
    QTemporaryDir dir;
    {
        // The sample is a single compressed file and not an archive, so libarchive needs the raw
        // format, which presents the data as one entry. The header must still be read before the
        // data.
        struct archive *a = archive_read_new();
        archive_read_support_filter_gzip(a);
        archive_read_support_format_raw(a);
        struct archive_entry *entry = nullptr;
        ASSERT_EQ(archive_read_open_filename(a, QFile::encodeName(sample).constData(), 16384),
                  ARCHIVE_OK);
        ASSERT_EQ(archive_read_next_header(a, &entry), ARCHIVE_OK);
        QFile out(dir.filePath("Master.mdb"));
        out.open(QIODevice::WriteOnly);
        char buffer[16384];
        la_ssize_t n;
        // Zero marks the end of the data and a negative value an error; both end the loop.
        while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
            out.write(buffer, n);
        archive_read_free(a);
    }
    const QString qwb = dir.filePath("Old.QWB");
    archive::writeZip(qwb, QStringList{dir.filePath("Master.mdb")});
    const QString state = farm.state();
    test::RecordingPrompter prompts;
    EXPECT_FALSE(RestoreQWB(farm.dm(), farm.progress, qwb));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.first().contains("has no Options table"))
        << prompts.shown.first().toStdString();
    EXPECT_EQ(farm.state(), state);

    QFile whole(dir.filePath("Master.mdb"));
    ASSERT_TRUE(whole.open(QIODevice::ReadWrite));
    // 100000 bytes are 24 pages of 4096 and 1696 bytes over, so the file ends inside a page, as
    // the message below says.
    ASSERT_TRUE(whole.resize(100000));
    whole.close();
    const QString cut = dir.filePath("Cut.QWB");
    archive::writeZip(cut, QStringList{dir.filePath("Master.mdb")});
    // The same prompter serves both restores, so the first message is dropped before the second is
    // compared.
    prompts.shown.clear();
    EXPECT_FALSE(RestoreQWB(farm.dm(), farm.progress, cut));
    EXPECT_EQ(prompts.shown,
              QStringList{"The database in " + QDir::toNativeSeparators(cut)
                          + " cannot be converted: the file is cut short or damaged (it ends "
                            "part-way through a page)."});
    EXPECT_EQ(farm.state(), state);
}

TEST(BackupArchive, AnOlderLayoutArchiveAddsOrReplacesTheGroupFiles)
{
    ArchiveFarm farm;
    QTemporaryDir dir;
    const QString database = dir.filePath("Master.db");
    // Takes a copy while the farm stays open; both archives below carry this same database.
    db::snapshotDatabase(farm.dm().db, database);
    TempFolders::writeFile(dir.filePath("Dry Cows.txt"), "dry");
    TempFolders::writeFile(dir.filePath("desktop.ini"), "junk");
    // Entries without a name are no group files.
    TempFolders::writeFile(dir.filePath(".txt"), "nameless");
    const QString withoutLayouts = dir.filePath("NoIni.QWB");
    // The archive holds a group but no layout of a group: desktop.ini must not count as one, and
    // ".txt" has nothing before its extension.
    archive::writeZip(withoutLayouts,
                      QStringList{database, dir.filePath("Dry Cows.txt"),
                                  dir.filePath("desktop.ini"), dir.filePath(".txt")});
    TempFolders::writeFile(dir.filePath("Dry Cows.Ini"), "[Settings]");
    const QString withLayouts = dir.filePath("Ini.QWB");
    archive::writeZip(withLayouts, QStringList{database, dir.filePath("Dry Cows.txt"),
                                               dir.filePath("Dry Cows.Ini")});

    ASSERT_TRUE(RestoreQWB(farm.dm(), farm.progress, withoutLayouts));
    // Without layout files in the archive, its groups are added to those the farm has, so the
    // Milkers files stay.
    EXPECT_EQ(farm.folder("Groups"), (QStringList{"Dry Cows.txt", "Milkers.ini", "Milkers.txt"}));
    // The stray desktop.ini must not end up beside the database either.
    EXPECT_TRUE(farm.folder("Data").filter("ini", Qt::CaseInsensitive).isEmpty());
    ASSERT_TRUE(RestoreQWB(farm.dm(), farm.progress, withLayouts));
    // An archive that brings layouts replaces the group files as a set, and the Milkers files are
    // gone.
    EXPECT_EQ(farm.folder("Groups"), (QStringList{"Dry Cows.Ini", "Dry Cows.txt"}));
}

TEST(BackupArchive, ARestoreIsRefusedWhileAnotherProgramHoldsTheDatabase)
{
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 program is not installed";
    ArchiveFarm farm;
    const QString backup = farm.folders().programFile("Backup.QWX");
    Backup(farm.dm(), farm.progress, backup);
    farm.addCow("H1", 13, "Later", "Calf");
    const QString state = farm.state();
    QProcess other;
    other.start(sqlite3, {farm.file("Data/Master.db")});
    ASSERT_TRUE(other.waitForStarted());
    // The query makes the other program open and read the file. Waiting for its answer ensures
    // that it holds the database before the restore starts.
    other.write("SELECT count(*) FROM Cow;\n");
    ASSERT_TRUE(other.waitForReadyRead(5000));
    {
        test::ScriptedPrompter prompts;
        prompts.expectWarning(RestoreRefusedMessage());
        EXPECT_FALSE(RestoreQWX(farm.dm(), farm.progress, backup));
    }
    // Ended and waited for before the state is read, so the comparison does not run beside the
    // other process.
    other.kill();
    other.waitForFinished();
    EXPECT_EQ(farm.state(), state);
}

// An archive from outside is unpacked into a private folder: the program folder is not touched
// (its settings, an update script, older exchange files), only the names the operation asks for
// are taken, and never a file of the program's own, whatever the patterns say.
TEST(BackupArchive, UnzipFileTakesOnlyTheExchangeFilesIntoAPrivateFolder)
{
    TestFarm farm;
    SilentProgress progress;
    QTemporaryDir dir;
    const QString config = farm.folders().programFile("Config.Ini");
    const QString settings = TempFolders::readFile(config);
    // Each file has the same text, a settings section that points elsewhere. Config.Ini unpacked
    // over the program's own would show in the comparison with the saved settings.
    for (const char *name :
         {"HERD.DIF", "HERD.103", "HERD.101", "Config.Ini", "Update.SQL", "quillowen", "notes.txt"})
        TempFolders::writeFile(dir.filePath(name),
                               QStringLiteral("[Settings]\r\nDataLocation=/elsewhere\r\n"));
    TempFolders::writeFile(farm.folders().programFile("Keep.qwx"), "kept");
    const QString zip = dir.filePath("centre.zip");
    archive::writeZip(zip, QStringList{dir.filePath("HERD.DIF"), dir.filePath("HERD.103"),
                                       dir.filePath("HERD.101"), dir.filePath("Config.Ini"),
                                       dir.filePath("Update.SQL"), dir.filePath("quillowen"),
                                       dir.filePath("notes.txt")});

    QString folder;
    {
        const UnzippedFile unzipped = UnzipFile(progress, zip, {"*.1*", "*.DIF"});
        ASSERT_TRUE(unzipped.found());
        folder = unzipped.folder->path();
        // The first pattern that matches decides the file, and the lowest name wins within it:
        // HERD.101 comes before HERD.103 although it was zipped later. With the patterns the other
        // way round, the next check gets HERD.DIF.
        EXPECT_EQ(unzipped.file, QDir(folder).filePath("HERD.101"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
                  (QStringList{"HERD.101", "HERD.103", "HERD.DIF"}));
        EXPECT_EQ(UnzipFile(progress, zip, {"*.DIF", "*.1*"}).file.section('/', -1), "HERD.DIF");
        // Even a pattern that matches any name leaves out Config.Ini, Update.SQL and quillowen.
        const UnzippedFile everything = UnzipFile(progress, zip, {"*"});
        EXPECT_EQ(QDir(everything.folder->path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{"HERD.101", "HERD.103", "HERD.DIF", "notes.txt"}));
        EXPECT_FALSE(UnzipFile(progress, zip, {"*.QWD"}).found());
    }
    // The private folder belongs to the UnzippedFile and is removed with it, so a caller must keep
    // that object for as long as it reads the file.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(TempFolders::readFile(config), settings);
    EXPECT_EQ(QDir(farm.folders().programFolder())
                  .entryList({"Update.*", "HERD.*", "quillowen"}, QDir::Files),
              QStringList{});
    EXPECT_TRUE(QFileInfo::exists(farm.folders().programFile("Keep.qwx")));
    EXPECT_EQ(progress.status(), "Un-Zipping Data.");

    // The pattern names no folder; the files come from the one in which the zip is written, and go
    // in sorted by name.
    ZipFiles(progress, dir.filePath("all.zip"), "HERD.*");
    EXPECT_EQ(entryNames(dir.filePath("all.zip")),
              (QStringList{"HERD.101", "HERD.103", "HERD.DIF"}));
}

TEST(BackupArchive, ARestoreWorksOnADamagedFarmAndSetsTheDamagedFileAside)
{
    ArchiveFarm farm;
    const QString backup = farm.folders().programFile("Backup.QWX");
    Backup(farm.dm(), farm.progress, backup);
    const QString backedUp = farm.state();
    // The backup made this copy. It is removed so that the last check can tell whether the restore
    // writes one of the damaged file.
    QFile::remove(farm.file("Data/2024-06-15.db"));
    // Closed first, so that the connection is not holding the file when it is overwritten.
    farm.dm().CloseDatabase();
    TempFolders::writeFile(farm.file("Data/Master.db"), "what a power cut left");
    TempFolders::writeFile(farm.file("Data/Master.db-wal"), "and its log");

    test::RecordingPrompter prompts;
    ASSERT_TRUE(RestoreQWX(farm.dm(), farm.progress, backup));
    EXPECT_EQ(farm.state(), backedUp);
    EXPECT_EQ(TempFolders::readFile(farm.file("Data/Master_Damaged.bak")), "what a power cut left");
    // The log moves along under the matching name. SQLite finds a write-ahead log by the
    // database's name plus "-wal", so one left behind would lie beside the restored Master.db.
    EXPECT_EQ(TempFolders::readFile(farm.file("Data/Master_Damaged.bak-wal")), "and its log");
    // The damaged file is not kept as the day's copy as well.
    EXPECT_FALSE(QFileInfo::exists(farm.file("Data/2024-06-15.db")));
}
