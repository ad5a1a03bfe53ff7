/*
 * Runs the steps of the program's start on a temporary farm, from proving the database connection
 * to loading options, selecting the herd and bringing lactations and farm tests up to date. A test
 * writes settings or rows, calls a step, then reads the shared globals or queries the tables.
 * Several steps are called more than once in a test, because a start must not repeat or undo the
 * work of the start before it. The last test looks at query plans instead of results, to keep
 * those steps quick on a large farm.
 */
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"
#include "core/db/Schema.h"
#include "core/maintenance/Maintenance.h"
#include "core/settings/NumericSettings.h"
#include "shell/LactationChanges.h"
#include "shell/MainServices.h"
#include "shell/StartupSteps.h"
#include "support/OrdinaryUser.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace qw;

namespace {

class StartupStepsTest : public ::testing::Test {
protected:
    // The option steps write to process-wide globals, so they are reset after each test; otherwise
    // one test's settings would reach the next.
    void TearDown() override { resetSharedGlobals(); }
    test::TestFarm farm;
};

} // namespace

TEST_F(StartupStepsTest, TheDatabaseConnectionIsProvedOrRefused)
{
    EXPECT_TRUE(VerifyDatabaseConnection(farm.dm()));
    EXPECT_TRUE(farm.dm().DatabaseOpen());
    // The check must not leave the farm's shared query open behind it.
    EXPECT_FALSE(farm.dm().qTemp.isOpen());

    // Only a damaged database is the recovery window's case; a folder in its place is named.
    using Outcome = ConnectionCheck::Outcome;
    test::TempFolders::writeFile(farm.folders().dataFile("Other/Master.db"), "not a database");
    // Makes a directory that bears the database's file name.
    QDir().mkpath(farm.folders().dataFile("Folder/Master.db"));
    const struct {
        const char *file;
        Outcome outcome;
        const char *says;
    } cases[] = {
        {"Other/Master.db", Outcome::Damaged, "is not a Quillowen database"},
        {"Folder/Master.db", Outcome::Unavailable, "is a folder, not a database file"},
    };
    for (const auto &c : cases) {
        farm.dm().SetDB(farm.folders().dataFile(QLatin1String(c.file)));
        const ConnectionCheck check = VerifyDatabaseConnection(farm.dm());
        // Both cases convert to false, so it takes the outcome to tell a damaged file from an
        // unavailable one.
        EXPECT_FALSE(check) << c.file;
        EXPECT_EQ(check.outcome, c.outcome) << c.file;
        EXPECT_TRUE(check.problem.contains(QLatin1String(c.says))) << check.problem.toStdString();
    }
}

TEST_F(StartupStepsTest, AReadOnlyFarmIsNamedAndNeverTakenForADamagedOne)
{
    // A sound farm the farmer's account may not write, beside an old dated copy.
    const QString data = farm.folders().dataFile("Data");
    const QString master = data + "/Master.db";
    // Closed first, so that the farm's own connection does not hold the file while it is copied
    // and made read-only.
    farm.dm().CloseDatabase();
    ASSERT_TRUE(QFile::copy(master, data + "/2022-01-01.db"));
    const auto bytes = [](const QString &f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray live = bytes(master);
    // Everyone may read the file and nobody may write it, so what fails is the writing and not the
    // opening.
    ASSERT_TRUE(QFile::setPermissions(master, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    bool ran = false;
    // Goes through asOrdinaryUser because permission bits do not hold back a superuser, who could
    // write the file all the same.
    const QString said = test::asOrdinaryUser(
        {farm.folders().dataFolder(), QFileInfo(farm.folders().dataFolder()).absolutePath(), data},
        [&] {
            Tdm tdm;
            tdm.SetDB(master);
            const ConnectionCheck check = VerifyDatabaseConnection(tdm);
            // The callback hands back one string, so the outcome's number and the message are
            // joined with a bar and compared together below.
            return QString::number(int(check.outcome)) + "|" + check.problem;
        },
        &ran);
    // Made writable again before the assertions, since a failed ASSERT leaves the test at once and
    // would skip this.
    QFile::setPermissions(master, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // If the callback did not run, the text in said proves nothing.
    ASSERT_TRUE(ran);
    EXPECT_EQ(said,
              QString::number(int(ConnectionCheck::Outcome::Unavailable)) + "|"
                  + QStringLiteral("The database %1 is a read-only file: Quillowen must be able "
                                   "to write to it.")
                        .arg(QDir::toNativeSeparators(master)));
    // The refusal must leave the farm as it was: the same bytes, and no Master_Damaged.bak as if
    // the file had been taken for a damaged one.
    EXPECT_EQ(bytes(master), live);
    EXPECT_FALSE(QFile::exists(data + "/Master_Damaged.bak"));
}

// Another program in the middle of writing to the farm (a transaction begun and left open): the
// start names the file and the reason within seconds, whether the writer is a second connection
// or a second process, and the farm is left as it was.
TEST_F(StartupStepsTest, AFarmAnotherProgramIsWritingToIsNamedWithinSeconds)
{
    farm.addHerd("H1", "Home");
    const QString master = farm.folders().dataFile("Data/Master.db");
    // Closes the farm's own connection, so that the other writer's lock is what the check meets.
    farm.dm().CloseDatabase();
    const QString expected =
        QStringLiteral("The database %1 cannot be written now: another program is writing to it "
                       "(another copy of Quillowen, on this or another computer, or a program "
                       "looking into it). Close it and start again.")
            .arg(QDir::toNativeSeparators(master));
    // Uses a new Tdm for each writer, so nothing is carried over from an earlier attempt. The
    // clock covers the whole check, waiting included, and the database must end up closed after
    // the refusal.
    const auto startWhileHeld = [&](const char *writer) {
        Tdm tdm;
        tdm.SetDB(master);
        QElapsedTimer clock;
        clock.start();
        const ConnectionCheck check = VerifyDatabaseConnection(tdm);
        EXPECT_LT(clock.elapsed(), 4000) << writer;
        EXPECT_EQ(check.outcome, ConnectionCheck::Outcome::Unavailable) << writer;
        EXPECT_EQ(check.problem, expected) << writer;
        EXPECT_FALSE(tdm.DatabaseOpen()) << writer;
    };
    {
        db::Database other;
        other.open(master, false);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for
        // the first write.
        other.exec("BEGIN IMMEDIATE");
        other.exec("UPDATE Herd SET Name = 'Changed' WHERE HerdCode = 'H1'");
        startWhileHeld("a second connection");
        // Undoes the changed name and frees the lock before the second writer begins.
        other.exec("ROLLBACK");
    }
    // The second half needs the sqlite3 command-line tool and is passed over where it is not
    // installed.
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (!sqlite3.isEmpty()) {
        QProcess other;
        other.start(sqlite3, {master});
        ASSERT_TRUE(other.waitForStarted());
        // The SELECT prints its word after the transaction has begun and the update is done. Its
        // output is therefore the sign that the lock is held.
        other.write("BEGIN IMMEDIATE; UPDATE Herd SET Name = 'Changed' WHERE HerdCode = 'H1'; "
                    "SELECT 'holding';\n");
        // Without this wait the check could reach the database before the other process has locked
        // it.
        ASSERT_TRUE(other.waitForReadyRead(5000));
        startWhileHeld("a second process");
        // Killed in the middle of its transaction, which SQLite then discards, so the herd keeps
        // its name.
        other.kill();
        other.waitForFinished();
    }
    // With both writers gone the same file must open normally, and the name must still be "Home"
    // and not "Changed".
    EXPECT_TRUE(VerifyDatabaseConnection(farm.dm()));
    EXPECT_EQ(farm.scalar("SELECT Name FROM Herd WHERE HerdCode = 'H1'"), "Home");
}

TEST_F(StartupStepsTest, SettingsThatAreNoWholeNumbersAreNamedTogether)
{
    // The settings a new farm starts with give no complaint, which is an empty string.
    EXPECT_EQ(NumericSettingsProblems(), QString());
    // HeiferAge and BackupUses are the two to be named. An empty NVO passes, the spaces around 35
    // are allowed, StartupHerd is not a numeric setting, and the NVO=x under [Layout] belongs to
    // another section.
    test::TempFolders::writeFile(
        farm.folders().programFile("Config.Ini"),
        "[Settings]\r\nNVO=\r\nPTDue= 35 \r\nHeiferAge=abc\r\nBackupUses=5x\r\n"
        "StartupHerd=H1\r\n[Layout]\r\nNVO=x\r\n");
    EXPECT_EQ(
        NumericSettingsProblems(),
        QStringLiteral("These settings in %1 are not whole numbers, so Quillowen uses its "
                       "defaults for them:\r\rHeiferAge=abc\rBackupUses=5x\r\rCorrect them in "
                       "the configuration window.")
            .arg(QDir::toNativeSeparators(farm.folders().programFile("Config.Ini"))));
}

TEST_F(StartupStepsTest, UserOptionsComeFromTheOptionsTableAndTheSettings)
{
    // These three come from the database; the remaining options come from Config.Ini below.
    farm.exec("UPDATE Options SET Gestation = 280, DaysDry = 56, DaysLead = 20");
    test::TempFolders::writeFile(
        farm.folders().programFile("Config.Ini"),
        "[Settings]\r\nNVO=40\r\nRepeatNVO=21\r\nPTDue=35\r\nVetCheck=Y\r\n"
        "CowNavDisplay=1\r\nHerdbookDisplay=2\r\nEventCowSelect=1\r\n"
        "YearlingAge=8\r\nHeiferAge=abc\r\n");
    QStringList trace;
    // Starts from a leftover value, to show that loading the options clears it.
    InternetState = "Connected";
    LoadUserOptions(farm.dm(), [&](const QString &line) { trace << line; });
    EXPECT_EQ(InternetState, "");
    EXPECT_EQ(GestationDays, 280);
    EXPECT_EQ(DryPeriodDays, 56);
    EXPECT_EQ(LeadFeedDays, 20);
    EXPECT_EQ(NoVisibleOestrusDays, 40);
    EXPECT_EQ(RepeatNoVisibleOestrusDays, 21);
    EXPECT_EQ(PregTestDueDays, 35);
    EXPECT_TRUE(VetCheckAll);
    EXPECT_EQ(CowNavMode, 1);
    EXPECT_EQ(HerdbookMode, 2);
    EXPECT_EQ(EventCowLookupMode, 1);
    EXPECT_EQ(YearlingAgeMonths, 8);
    EXPECT_EQ(HeiferAgeMonths, 15); // not a whole number: the default, and the start goes on
    // DryAge is not in the file, so its default holds.
    EXPECT_EQ(DryAgeMonths, 36);
    // The trace has a line for HeiferAge and DryAge too, although both fell back to their
    // defaults.
    EXPECT_EQ(trace, QStringList({"Opening Variables..", "Gestation..OK", "DryDays..OK",
                                  "LeadDays..OK", "NVODays..OK", "RepeatNVODays..OK", "PTDue..OK",
                                  "VetCheck..OK", "NavIndex..OK", "HerdbookIndex..OK",
                                  "EventCowSelect..OK", "YearlingAge..OK", "HeiferAge..OK",
                                  "DryAge..OK", "Opening Variables..OK", "Setting Display.."}));

    // Anything but "Y" leaves the vet check off.
    WriteConfig("Settings", "VetCheck", "y");
    // VetCheckAll is still true from the first load, so this one must actively clear it. An empty
    // trace function is accepted.
    LoadUserOptions(farm.dm(), {});
    EXPECT_FALSE(VetCheckAll);
}

TEST_F(StartupStepsTest, EventColoursWithTheirDefaults)
{
    // Event 9 sets its text and events 1 and 11 their background. A missing half falls back to
    // clBlack for text and clWhite for background.
    test::TempFolders::writeFile(farm.folders().programFile("Settings/EventColours.Ini"),
                                 "[FG]\r\n9=clWhite\r\n[BG]\r\n1=$00CCFFCC\r\n11=clRed\r\n");
    LoadEventColours();
    EXPECT_EQ(eventColours(9).text, "clWhite");
    EXPECT_EQ(eventColours(9).background, "clWhite");
    EXPECT_EQ(eventColours(1).text, "clBlack");
    EXPECT_EQ(eventColours(1).background, "$00CCFFCC");
    EXPECT_EQ(eventColours(11).background, "clRed");
}

TEST_F(StartupStepsTest, TheStartupHerdIsSelectedOnlyWhenItIsListed)
{
    farm.addHerd("A1");
    farm.addHerd("B2");
    farm.addHerd("C3");
    // Hidden herds are not listed, so C3 exists in the table but cannot be selected.
    farm.exec("UPDATE Herd SET Hidden = True WHERE HerdCode = 'C3'");
    MainServices services(farm.dm());
    services.OpenHerdList();
    // Before a startup herd is applied, the first listed herd is current.
    EXPECT_EQ(services.CurrentHerd(), "A1");
    // The order of the cases matters: B2 is selected first, and the hidden and the unknown herd
    // must then leave B2 in place and not fall back to A1.
    for (const auto &[setting, herd] :
         {std::pair{"B2", "B2"}, std::pair{"C3", "B2"}, std::pair{"GONE", "B2"}}) {
        WriteConfig("Settings", "StartupHerd", setting);
        ApplyStartupHerd(services);
        EXPECT_EQ(services.CurrentHerd(), herd) << setting;
    }
}

TEST_F(StartupStepsTest, LactationsFollowTheCalvingEventsAndTheCowsInMilk)
{
    farm.addHerd("H1");
    // Four cases: cow 1 has a calving event but no lactation, cow 2 has a lactation that her
    // events must correct, and cows 3 and 4 have no events at all, one in milk and one dry.
    farm.addCow("H1", 1, "Induced", "In Milk", {{"CalvingDate", 45400}});
    farm.addCow("H1", 2, "Aborted", "Dry", {{"CalvingDate", 45000}, {"DryOffDate", 45200}});
    farm.addCow("H1", 3, "Milking", "In Milk", {{"CalvingDate", 45300}});
    farm.addCow("H1", 4, "Dried", "Dry", {{"CalvingDate", 45300}, {"DryOffDate", 45500}});
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-1', 45400, 'CI')");
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-2', 45000, 'CA')");
    farm.exec(
        "INSERT INTO Lactation (NationalID, CalvingDate, CalvingCode) VALUES ('H1-2', 45000, '0')");
    // The event carries calving date 45000, the date of the lactation that it ends.
    farm.exec(
        "INSERT INTO Event (NationalID, EventDate, Event, CalvingDate) VALUES ('H1-2', 45200, 'D1', 45000)");

    // Cow 1 gets a new lactation with code 1 from her CI event. Cow 2's existing one changes from
    // code 0 to 2 for her CA event and takes its end, 45200 and D1, from the other event.
    UpdateLactationsFromEvents(farm.dm());
    EXPECT_EQ(farm.scalar("SELECT CalvingCode FROM Lactation WHERE NationalID = 'H1-1'"), "1");
    EXPECT_EQ(
        farm.scalar("SELECT Count(*) FROM Lactation WHERE NationalID = 'H1-2' AND "
                    "CalvingCode = '2' AND TerminationDate = 45200 AND TerminationCode = 'D1'"),
        "1");

    // Adds what the events did not supply: cow 3 is in milk with no lactation, so she gets one
    // with code 0.
    UpdateLactationsFromCows(farm.dm());
    EXPECT_EQ(
        farm.scalar(
            "SELECT CalvingCode FROM Lactation WHERE NationalID = 'H1-3' AND CalvingDate = 45300"),
        "0");
    // A dry cow without calving events gets no lactation from her calving date.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Lactation WHERE NationalID = 'H1-4'"), "0");
    // One each for cows 1, 2 and 3.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Lactation"), "3");
    // Run again, nothing is added twice.
    UpdateLactationsFromEvents(farm.dm());
    UpdateLactationsFromCows(farm.dm());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Lactation"), "3");
}

TEST_F(StartupStepsTest, LactationsFollowOnlyTheChangesSinceTheLastStartWithTheSameResult)
{
    farm.addHerd("H1");
    for (int cow = 1; cow <= 4; ++cow)
        farm.addCow("H1", cow, "C" + QString::number(cow), "In Milk", {{"CalvingDate", 45000}});
    // Cow 1 has both CI and CA on the same day. CA decides the code, 2, until it is deleted
    // further down and CI brings it back to 1.
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-1', 45000, 'CI')");
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-1', 45000, 'CA')");
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-2', 45000, 'CN')");
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-3', 45000, 'CN')");
    // Sums the table up in one string for comparing two states. Max shows a single lactation, the
    // greatest as text, so cow 1 is added separately.
    const auto lactations = [&] {
        return farm.scalar(
                   "SELECT Count(*) & '/' & Sum(CalvingDate) & '/' & Max(NationalID & CalvingCode & "
                   "Nz(TerminationDate, 0) & Nz(TerminationCode, '-')) FROM Lactation")
               + " "
               + farm.scalar(
                   "SELECT Max(NationalID & CalvingDate & CalvingCode & Nz(TerminationCode, '-')) "
                   "FROM Lactation WHERE NationalID = 'H1-1'");
    };
    // Counts the cows noted as changed and not yet worked through.
    const auto changedCows = [&] { return farm.scalar("SELECT Count(*) FROM LactationChanges"); };

    {
        // The block ends this log with the first start, so what it reports belongs to that start
        // alone.
        SwallowedFailures::Log log(farm.dm().swallowed);
        UpdateLactationsFromEvents(farm.dm()); // the first start: every cow, and the watch set up
        EXPECT_FALSE(log.failed()) << log.failures().join("\n").toStdString();
    }
    // A run uses up the notes, so the next start begins with none.
    EXPECT_EQ(changedCows(), "0");
    EXPECT_EQ(farm.scalar("SELECT CalvingCode FROM Lactation WHERE NationalID = 'H1-1'"), "2");
    // A start with nothing changed since leaves every lactation as it was.
    const QString afterFirstStart = lactations();
    UpdateLactationsFromEvents(farm.dm());
    EXPECT_EQ(lactations(), afterFirstStart);

    // What a farmer does between two starts: each change notes its cow, and only what
    // cannot matter (a heat, a milk total) notes none.
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-4', 45100, 'H')");
    farm.exec("UPDATE Lactation SET TotalMilk = 5000 WHERE NationalID = 'H1-2'");
    EXPECT_EQ(changedCows(), "0");
    // From here four changes touch four different cows: 1, 4, 2 and 3 in that order. This gives
    // the count of 4 below.
    farm.exec("DELETE FROM Event WHERE NationalID = 'H1-1' AND Event = 'CA'"); // back to induced
    farm.exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('H1-4', 45300, 'CN')");
    farm.exec(
        "INSERT INTO Event (NationalID, EventDate, Event, CalvingDate) VALUES ('H1-2', 45200, 'D1', 45000)");
    // Her CN event is still there, so the next run must build this lactation again.
    farm.exec("DELETE FROM Lactation WHERE NationalID = 'H1-3'");
    EXPECT_EQ(changedCows(), "4");

    UpdateLactationsFromEvents(farm.dm());
    EXPECT_EQ(changedCows(), "0");
    const QString incremental = lactations();
    EXPECT_EQ(farm.scalar("SELECT CalvingCode FROM Lactation WHERE NationalID = 'H1-1'"), "1");
    // Three lactations before, less the deleted one, plus cow 3's rebuilt and cow 4's new one make
    // four.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Lactation"), "4");

    // the same as doing the work for every cow
    ForgetLactationChanges(farm.dm().db);
    // With the notes forgotten this run covers all cows, and must agree with the result reached
    // from the changes alone.
    UpdateLactationsFromEvents(farm.dm());
    EXPECT_EQ(lactations(), incremental);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Lactation"), "4");
}

TEST_F(StartupStepsTest, FarmTestsAreMarkedOnlyOnceTheirTotalsAreCalculated)
{
    farm.addHerd("H1");
    farm.addHerd("H2");
    farm.addCow("H1", 1, "A", "In Milk", {{"CalvingDate", 45300}});
    farm.addCow("H2", 2, "B", "In Milk", {{"CalvingDate", 45300}});
    // Tests imported from the farm's own testing arrive without the time they were processed.
    farm.exec(
        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, FarmTest, Altered) VALUES ('H1-1', 45300, 45350, True, Null)");
    farm.exec(
        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, FarmTest, Altered) VALUES ('H1-1', 45300, 45380, True, Null)");
    farm.exec(
        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, FarmTest, Altered) VALUES ('H2-2', 45300, 45350, True, 45351)");

    // With no function to calculate the totals nothing may be marked, or these tests would not be
    // picked up by a later start.
    UpdateHerdTestFigures(farm.dm(), {});
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM TestDay WHERE Altered Is Null"), "2");

    QStringList herds;
    // H1 has two waiting tests but is handed over once. H2's test already has its time, so that
    // herd is not called.
    UpdateHerdTestFigures(farm.dm(), [&](const QString &herd) { herds << herd; });
    EXPECT_EQ(herds, QStringList{"H1"});
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM TestDay WHERE Altered Is Null"), "0");
    // The time already on H2's test must stay 45351 and not be replaced by the time of this run.
    EXPECT_EQ(
        farm.scalar("SELECT Count(*) FROM TestDay WHERE NationalID = 'H2-2' AND Altered = 45351"),
        "1");
}

// A cell-count threshold the totals cannot use: the start goes on with a warning that names it,
// and the farm tests stay unmarked for a start after it is corrected.
TEST_F(StartupStepsTest, FarmTestsWaitForSettingsTheirTotalsCanUse)
{
    farm.addHerd("H1");
    farm.addCow("H1", 1, "A", "In Milk", {{"CalvingDate", 45300}});
    farm.exec(
        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, FarmTest, Altered) VALUES ('H1-1', 45300, 45350, True, Null)");
    farm.exec("INSERT INTO HerdTestAvg (HerdCode, TestDate) VALUES ('H1', 45350)");
    WriteConfig("Settings", "LowCC", "lots");
    // A usable value, so the warning has LowCC alone to name.
    WriteConfig("Settings", "HighCC", "400");
    // The real calculation this time, since it is the part that rejects the setting.
    const auto totals = [&](const QString &herd) {
        maintenance::CalcLactTotalsLastTest(farm.dm(), herd);
    };
    {
        // The scripted warning applies to this block; the run after the correction expects none.
        test::ScriptedPrompter prompts;
        prompts.expectWarning(
            QStringLiteral(
                "The lactation totals of the farm's own tests were not worked out; they "
                "will be at the next start.\r\rThe setting LowCC in %1 is \"lots\", not a "
                "whole number; the cows' cell-count indicators need it. Correct it in "
                "the configuration window.")
                .arg(QDir::toNativeSeparators(configFilePath())));
        UpdateHerdTestFigures(farm.dm(), totals);
    }
    // Still unmarked, which is what lets the next start try again.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM TestDay WHERE Altered Is Null"), "1");

    WriteConfig("Settings", "LowCC", "150");
    // The same call now succeeds and marks the test, with nothing else done to the row.
    UpdateHerdTestFigures(farm.dm(), totals);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM TestDay WHERE Altered Is Null"), "0");
}

TEST_F(StartupStepsTest, EachStartReadsOnlyTheRowsItMayChange)
{
    db::Database &database = farm.dm().db;
    // Translates the Jet statement to SQLite's SQL and asks for its query plan without running it.
    // Column 3 of each plan row holds the readable detail, which names the index used.
    const auto plan = [&](const char *jetSql) {
        db::Statement explain = database.prepare(QStringLiteral("EXPLAIN QUERY PLAN ")
                                                 + db::jet::translate(QLatin1String(jetSql)));
        QString detail;
        while (explain.step())
            detail += explain.value(3).toString() + QLatin1Char(' ');
        return detail.toStdString();
    };
    // Statements of each start, on a farm of a million test days and of tens of thousands of
    // sold and dead animals, with the index each must use.
    const struct {
        // The Event statement asks for a range from "C" up to "D", which takes in CA, CI and CN
        // but not D1 and can be answered from an index.
        const char *statement;
        const char *index;
    } starts[] = {
        {"SELECT DISTINCT Cow.HerdCode FROM TestDay INNER JOIN Cow ON TestDay.NationalID = "
         "Cow.NationalID WHERE (TestDay.FarmTest = True) AND (TestDay.Altered Is Null)",
         "idx_TestDay_Altered"},
        {"UPDATE TestDay SET Altered = Now() WHERE Altered Is Null", "idx_TestDay_Altered"},
        {"SELECT DISTINCT Event.NationalID, Event.EventDate FROM Event WHERE (Event.Event >= \"C\" "
         "AND Event.Event < \"D\")",
         "idx_Event_Event_EventDate"},
        {"UPDATE Cow SET Status = \"Calf\" WHERE (Status In (\"Calf\",\"Yearling\",\"Heifer\",\"Dry\")) "
         "And (DateDiff(\"m\",DateOfBirth,Date())<7)",
         "idx_Cow_Status"},
        {"UPDATE Cow SET Status = \"Dry\" WHERE (Status In (\"Calf\",\"Yearling\",\"Heifer\",\"Dry\")) "
         "And (Status <> \"Dry\") And (TerminationDate Is Null) And ((DryOffDate Is Not Null) Or "
         "(DateDiff(\"m\",DateOfBirth,Date())>36))",
         "idx_Cow_Status"},
    };
    // Looks for the index name anywhere in the plan, since a join gives several steps.
    const auto checkPlans = [&] {
        for (const auto &start : starts)
            EXPECT_NE(plan(start.statement).find(start.index), std::string::npos)
                << plan(start.statement);
    };
    checkPlans();

    // A farm made before those indexes gets them when it is opened.
    database.exec(QStringLiteral("DROP INDEX idx_TestDay_Altered"));
    database.exec(QStringLiteral("DROP INDEX idx_Cow_Status"));
    // Must come before the second check: the plans can name the two dropped indexes again only
    // after they are rebuilt.
    ASSERT_TRUE(db::schema::upgradeIndexes(database));
    checkPlans();
}
