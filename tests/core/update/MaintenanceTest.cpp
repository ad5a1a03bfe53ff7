/*
 * Runs the maintenance functions on a small farm that each database test builds for itself, and
 * reads the outcome back from its tables and data folder. A test puts rows in through the farm's
 * helpers or plain SQL, calls a function with farm.data(), then looks at the returned count, the
 * stored rows or the exception. Several tests call the same function twice, to show that a repeat
 * adds nothing or that it succeeds once the missing piece is supplied. The failing calls are
 * followed by a look at the rows, which must be as they were before.
 */
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/DatabaseFiles.h"
#include "core/maintenance/Maintenance.h"
#include "support/RecordingPrompter.h"
#include "support/SmallFarm.h"

#include "support/QtPrinting.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;
using qw::test::TempFolders;

namespace {

// The first round counts two cows, one herd and one bull, the one added with natural set. The
// second round returns 0 for each, because rows that hold an identifier already are not counted
// again.
TEST(Maintenance, IdentifiersAreAddedOnceAndOnlyToFarmBulls)
{
    SmallFarm farm;
    farm.addHerd();
    const QString cow = farm.addCow({.cowId = 1});
    farm.addCow({.cowId = 2});
    const QString aiBull = farm.addBull({.bullId = "AI1"});
    const QString farmBull = farm.addBull({.bullId = "FB1", .natural = true});

    EXPECT_EQ(maintenance::AddUUIDsToCows(farm.data()), 2);
    EXPECT_EQ(maintenance::AddUUIDsToBulls(farm.data()), 1);
    EXPECT_EQ(maintenance::AddUUIDsToHerds(farm.data()), 1);
    EXPECT_EQ(maintenance::AddUUIDsToCows(farm.data()), 0);
    EXPECT_EQ(maintenance::AddUUIDsToBulls(farm.data()), 0);
    EXPECT_EQ(maintenance::AddUUIDsToHerds(farm.data()), 0);

    const QString uuid = farm.cow(cow).value("UUID").toString();
    // 32 hexadecimal digits and 4 hyphens make 36 characters; the form with braces would have 38.
    EXPECT_EQ(uuid.length(), 36);
    EXPECT_FALSE(uuid.contains('{'));
    EXPECT_TRUE(farm.scalar("SELECT UUID FROM Bull WHERE NationalID = '" + aiBull + "'").isNull());
    EXPECT_FALSE(
        farm.scalar("SELECT UUID FROM Bull WHERE NationalID = '" + farmBull + "'").isNull());
}

TEST(Maintenance, CreateLactationsAddsOnlyTheMissingOnes)
{
    SmallFarm farm;
    farm.addHerd();
    // The cow is in lactation 3, so lactations 1 to 3 are due; with number 1 stored beforehand,
    // two rows remain to be made.
    const QString cow = farm.addCow(
        {.lactationNo = 3, .calvingDate = QDate(2020, 8, 1), .dryOffDate = QDate(2021, 6, 1)});
    // Lactation 1 is known already, under a calving date of its own.
    farm.data().RunSQL("INSERT INTO Lactation (NationalID, LactationNo, CalvingDate) VALUES ('"
                       + cow + "', 1, #7/15/2018#)");

    EXPECT_EQ(maintenance::CreateLactationsFromCows(farm.data()), 2);
    const auto rows =
        farm.rows("SELECT * FROM Lactation WHERE NationalID = '" + cow + "' ORDER BY LactationNo");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(SmallFarm::dateOf(rows[0]["CalvingDate"]), QDate(2018, 7, 15));
    // The missing lactation 2 is placed 365 days before the known calving: 1 August 2020 gives 2
    // August 2019, since 29 February 2020 lies between. Its end is 305 days later, 2 June 2020.
    const QDate second = QDate(2020, 8, 1).addDays(-365);
    EXPECT_EQ(SmallFarm::dateOf(rows[1]["CalvingDate"]), second);
    EXPECT_EQ(SmallFarm::dateOf(rows[1]["TerminationDate"]), second.addDays(305));
    EXPECT_EQ(rows[1]["TerminationCode"].toString(), "D4");
    EXPECT_EQ(SmallFarm::dateOf(rows[2]["TerminationDate"]), QDate(2021, 6, 1));
    EXPECT_EQ(rows[2]["CalvingCode"].toString(), "N");

    EXPECT_EQ(maintenance::CreateLactationsFromCows(farm.data()), 0);
}

TEST(Maintenance, MailServersAreReplacedOnlyFromAReadableFile)
{
    SmallFarm farm;
    farm.data().RunSQL("INSERT INTO MailServers (ISP, Server) VALUES ('Old', 'mail.old')");
    // The CSV file is not written yet, so the import must throw before it touches the table, or
    // the old server would be lost with nothing to replace it.
    EXPECT_THROW(maintenance::ImportMailServers(farm.data()), InOutError);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM MailServers").toInt(), 1);

    TempFolders::writeFile(farm.folders().programFile("Settings/MailServers.csv"),
                           "Xtra,smtp.xtra.co.nz\r\nSpark,smtp.spark.co.nz\r\n");
    EXPECT_EQ(maintenance::ImportMailServers(farm.data()), 2);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM MailServers WHERE ISP = 'Old'").toInt(), 0);
    EXPECT_EQ(farm.scalar("SELECT Server FROM MailServers WHERE ISP = 'Spark'").toString(),
              "smtp.spark.co.nz");
}

TEST(Maintenance, SetVetCheckClearsAndRecountsTogether)
{
    SmallFarm farm;
    farm.addHerd();
    const QString cow = farm.addCow({.vetCheck = "Due"});
    // A recount that fails leaves the reminders as they were.
    EXPECT_THROW(maintenance::SetVetCheck(farm.data(), [] { throw DatabaseError("no"); }),
                 DatabaseError);
    EXPECT_EQ(farm.cow(cow).value("VetCheck").toString(), "Due");
    // With a recount that succeeds the clearing stays, and the reminder becomes null rather than
    // an empty text.
    maintenance::SetVetCheck(farm.data(), [] {});
    EXPECT_TRUE(farm.cow(cow).value("VetCheck").isNull());
}

TEST(Maintenance, LastTestTotalsNeedAHerdTest)
{
    SmallFarm farm;
    farm.addHerd();
    WriteConfig("Settings", "LowCC", "150");
    WriteConfig("Settings", "HighCC", "400");
    // Both thresholds are set by now, so the herd's row in HerdTestAvg is the one thing that
    // differs between this call and the next.
    EXPECT_FALSE(maintenance::CalcLactTotalsLastTest(farm.data(), "1234567"));
    farm.data().RunSQL(
        "INSERT INTO HerdTestAvg (HerdCode, TestDate) VALUES ('1234567', #5/1/2024#)");
    EXPECT_TRUE(maintenance::CalcLactTotalsLastTest(farm.data(), "1234567"));
}

TEST(Maintenance, ClearAllDataOnlyAfterThisRunsCopyOfTheFarm)
{
    SmallFarm farm;
    farm.setToday(QDate(2024, 6, 15));
    farm.addHerd();
    farm.addCow({.cowId = 1});
    const QString data = farm.folders().dataFile("Data");
    // The morning's copy of the day is there; then the compaction cannot be made (as on a full
    // disk): the copy of the farm as it stands now is not made, and nothing may be cleared.
    TempFolders::writeFile(data + "/2024-06-15.db", "the morning's copy");
    // A folder standing under this name keeps a file of the same name from being created.
    QDir().mkpath(data + "/Backup-compact-Master.db.tmp");
    {
        test::RecordingPrompter prompts;
        EXPECT_THROW(maintenance::ClearAllDataAfterBackup(farm.data()), InOutError);
    }
    EXPECT_TRUE(farm.data().DatabaseOpen());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow"), "1");
    EXPECT_EQ(TempFolders::readFile(data + "/2024-06-15.db"), "the morning's copy");

    QDir(data + "/Backup-compact-Master.db.tmp").removeRecursively();
    maintenance::ClearAllDataAfterBackup(farm.data());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow"), "0");
    // The copy holds one cow while the farm holds none: it was made before the clearing and took
    // the place of the morning's text.
    EXPECT_EQ(db::countRows(data + "/2024-06-15.db", {"Cow"}), QList<qint64>{1});
}

TEST(Maintenance, SupportCodeChangesWithTheDay)
{
    // For 15 June 2024 this is 15 * 6 * 2024 * 7 = 1275120, plus 167, so 1275287; a day later the
    // sum gives 1360295.
    EXPECT_EQ(maintenance::SupportCode(QDate(2024, 6, 15)),
              QString::number(15 * 6 * 2024 * 7 + 167));
    EXPECT_NE(maintenance::SupportCode(QDate(2024, 6, 15)),
              maintenance::SupportCode(QDate(2024, 6, 16)));
}

} // namespace
