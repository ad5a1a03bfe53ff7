/*
 * Exercises Tdm, the data module, against real databases in temporary folders. The plain tests
 * build their own Tdm to check how the data location is settled and how a farm is opened, created
 * or refused. The fixture tests start from a new, open farm, put rows in through exec, call Tdm
 * and read the outcome back through scalar or a shared dataset. Much of what they pin down is how
 * a failure shows itself, since some helpers give a default or false where others raise. The tests
 * of the shared datasets also depend on the global CowNavMode, which the fixture puts back to 0.
 */
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "platform/Progress.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qw;
using qw::db::Dataset;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so no rows, open datasets or hooks pass from
// one test to the next; only globals such as CowNavMode can.
class TdmTest : public ::testing::Test {
protected:
    // The path has to be set before the open, because OpenDatabase works on the file that SetDB
    // named.
    void SetUp() override
    {
        tdm.SetDB(folders.dataFile("Data/Master.db"));
        tdm.OpenDatabase(); // a new farm database
    }

    // CowNavMode is a global and outlives the fixture. Resetting it here rather than at the end of
    // a test also covers a test that stops early on a failed ASSERT.
    void TearDown() override { CowNavMode = 0; }

    void exec(const QString &sql) { tdm.db.exec(sql); }
    // Gives the first column of the first row as text. An aggregate without GROUP BY gives a row
    // even over an empty table, so count(*) then reads "0" and group_concat reads as an empty
    // string; "<no row>" appears only when the query itself yields nothing.
    QString scalar(const QString &sql)
    {
        db::Statement st = tdm.db.prepare(sql);
        return st.step() ? st.value(0).toString() : QStringLiteral("<no row>");
    }

    // Declared before tdm so that it is destroyed after it: the database is still in an existing
    // folder while Tdm shuts down.
    test::TempFolders folders;
    Tdm tdm;
};

TEST(TdmDataLocation, CutsOnlyATrailingDataFolder)
{
    struct Case {
        const char *setting;
        const char *folder;
        bool cut;
    };
    // Both kinds of separator, other letter cases and a closing separator are covered.
    // "/srv/farm/data/" loses the separator and then the folder, giving "/srv/farm" with cut true,
    // while "/srv/farm/" loses only the separator and reports false. "Data" alone has no parent
    // folder to fall back on and stays.
    const Case cases[] = {
        {"C:\\Farm\\Data", "C:\\Farm", true},    {"/srv/farm/Data", "/srv/farm", true},
        {"/srv/farm/DATA", "/srv/farm", true},   {"/srv/farm/data/", "/srv/farm", true},
        {"/srv/MyData", "/srv/MyData", false}, // a name ending in the letters Data stays
        {"C:\\FarmData", "C:\\FarmData", false}, {"/srv/farm", "/srv/farm", false},
        {"/srv/farm/", "/srv/farm", false},      {"Data", "Data", false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected answer, so a call that never sets the flag fails
        // the check below.
        bool cut = !c.cut;
        EXPECT_EQ(Tdm::DataFolderFromSetting(QString::fromLatin1(c.setting), &cut),
                  QString::fromLatin1(c.folder))
            << c.setting;
        EXPECT_EQ(cut, c.cut) << c.setting;
    }
}

TEST(TdmDataLocation, DataModuleCreateReadsAndMendsTheSetting)
{
    test::TempFolders folders;
    Tdm tdm;
    // Without a setting the program folder holds the data.
    tdm.DataModuleCreate();
    EXPECT_EQ(DataPath, StripTrailingBackslash(ProgramFolder));
    EXPECT_EQ(tdm.DatabaseFile(), DataPath + "/Data/Master.db");

    const QString farm = folders.dataFolder();
    // The setting names the Data folder itself, although DataPath is meant to be its parent. Left
    // as it is, the database would be looked for in Data/Data.
    WriteConfig("Settings", "DataLocation", farm + "/Data");
    tdm.DataModuleCreate();
    EXPECT_EQ(DataPath, farm);
    // The corrected folder is written back to the settings, not just used for this run.
    EXPECT_EQ(ReadConfig("Settings", "DataLocation", ""), farm);
    EXPECT_EQ(tdm.DatabaseFile(), farm + "/Data/Master.db");
    EXPECT_FALSE(tdm.DatabaseOpen()); // start-up opens it

    // HerdData merely ends in the letters Data, so neither DataPath nor the stored setting may be
    // shortened.
    WriteConfig("Settings", "DataLocation", farm + "/HerdData");
    tdm.DataModuleCreate();
    EXPECT_EQ(DataPath, farm + "/HerdData");
    EXPECT_EQ(ReadConfig("Settings", "DataLocation", ""), farm + "/HerdData");
}

TEST(TdmConnection, OpensANewFarmAndClosesEverything)
{
    test::TempFolders folders;
    Tdm tdm;
    // Nothing has made this folder yet; opening the database has to create it together with its
    // Data and Reports folders.
    const QString farm = folders.dataFolder() + "/Elsewhere";
    tdm.SetDB(farm + "/Data/Master.db");
    tdm.OpenDatabase();
    EXPECT_TRUE(QFile::exists(farm + "/Data/Master.db"));
    EXPECT_TRUE(QDir(farm + "/Reports").exists());
    EXPECT_EQ(tdm.GetSQLInteger("SELECT DBVersion FROM Options", "DBVersion"),
              db::FarmDatabaseVersion);
    tdm.RunSQL("INSERT INTO Herd (HerdCode) VALUES ('H1')");
    // Opened so that the close below has a dataset to shut as well as the connection.
    tdm.qHerdList.open();
    tdm.CloseDatabase();
    EXPECT_FALSE(tdm.qHerdList.isOpen());
    EXPECT_FALSE(tdm.DatabaseOpen());
    tdm.OpenDatabase(); // an existing farm is opened as it is
    // The count of 1 shows that the second open kept the herd inserted before the close instead of
    // creating the farm afresh.
    EXPECT_EQ(tdm.GetRecordCount("SELECT * FROM Herd"), 1);
    tdm.CloseDatabase();

    // A farm whose database is gone but whose dated copies are there is not replaced by an
    // empty one.
    const QString lost = folders.dataFolder() + "/Lost";
    QDir().mkpath(lost + "/Data");
    // Copied after CloseDatabase, when this connection no longer has the file open. The new folder
    // gets a dated copy but no Master.db.
    QFile::copy(farm + "/Data/Master.db", lost + "/Data/2024-03-05.db");
    tdm.SetDB(lost + "/Data/Master.db");
    EXPECT_THROW(tdm.OpenDatabase(), InvalidInput);
    // The refusal must also leave no file behind, or the next open would find an empty Master.db
    // and accept it as the farm.
    EXPECT_FALSE(QFile::exists(lost + "/Data/Master.db"));

    // Any other file name is made a farm database in place.
    tdm.SetDB(folders.dataFolder() + "/Scratch/Trial.db");
    tdm.OpenDatabase();
    EXPECT_TRUE(tdm.TableExists("Cow"));
}

TEST_F(TdmTest, GetSQLHelpersGiveTheirDefaults)
{
    // 45356.5 is a day number with a fraction: day 45356 is 5 March 2024 and .5 is noon. The same
    // field is read below as a whole number, as text and as a date.
    exec(
        "INSERT INTO Cow (NationalID, CowID, Name, DateOfBirth) VALUES ('N1', 7, 'Daisy', 45356.5)");
    exec("INSERT INTO Cow (NationalID) VALUES ('N2')");
    // One row holds the answers of all three helpers for the same query and field.
    struct Case {
        const char *sql;
        const char *field;
        qint64 integer;
        const char *text;
        double date;
    };
    // For a whole number, 0 means that the field was Null, while -1 stands for no row, a failing
    // query, an unknown field or text such as "Daisy" that is no number. Text falls back to an
    // empty string and a date to 0 in these cases. Field names match in any letter case, as
    // "dateofbirth" shows.
    const Case cases[] = {
        {"SELECT * FROM Cow WHERE NationalID = 'N1'", "CowID", 7, "7", 7},
        {"SELECT * FROM Cow WHERE NationalID = 'N1'", "dateofbirth", 45356, "5/03/2024 12:00:00",
         45356.5},
        {"SELECT * FROM Cow WHERE NationalID = 'N1'", "Twin", 0, "False", 0},
        {"SELECT * FROM Cow WHERE NationalID = 'N1'", "Name", -1, "Daisy", 0},
        {"SELECT * FROM Cow WHERE NationalID = 'N2'", "CowID", 0, "", 0},    // Null field
        {"SELECT * FROM Cow WHERE NationalID = 'none'", "CowID", -1, "", 0}, // no row
        {"SELECT * FROM NoSuchTable", "CowID", -1, "", 0},                   // failing query
        {"SELECT * FROM Cow", "NoSuchField", -1, "", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tdm.GetSQLInteger(c.sql, c.field), c.integer) << c.sql << " " << c.field;
        EXPECT_EQ(tdm.GetSQLString(c.sql, c.field), QString::fromLatin1(c.text)) << c.sql;
        EXPECT_DOUBLE_EQ(tdm.GetSQLDate(c.sql, c.field), c.date) << c.sql << " " << c.field;
    }
    EXPECT_EQ(tdm.GetRecordCount("SELECT * FROM Cow"), 2);
    // Unlike the three helpers above, GetRecordCount raises on a failing query, so a failure
    // cannot be taken for a count of 0.
    EXPECT_THROW(tdm.GetRecordCount("SELECT * FROM NoSuchTable"), DatabaseError);
}

TEST_F(TdmTest, RunSQLReturnsFalseWhereQTempRaises)
{
    // A value in double quotes is accepted as text, not looked up as a column name.
    EXPECT_TRUE(tdm.RunSQL("INSERT INTO Herd (HerdCode) VALUES (\"H1\")"));
    EXPECT_FALSE(tdm.RunSQL("INSERT INTO NoSuchTable VALUES (1)"));
    EXPECT_FALSE(tdm.RunSQL("this is not SQL"));
    EXPECT_TRUE(tdm.RunSQLParams("INSERT INTO Herd (HerdCode, Name) VALUES (?, ?)", {"H2", "Two"}));
    EXPECT_FALSE(tdm.RunSQLParams("INSERT INTO NoSuchTable VALUES (?)", {1}));
    // Exactly the two valid inserts left a row; the failures in between neither undid them nor
    // stopped later statements.
    EXPECT_EQ(scalar("SELECT group_concat(HerdCode) FROM Herd"), "H1,H2");

    tdm.qTemp.setSql("INSERT INTO NoSuchTable VALUES (1)");
    // qTemp reports the same bad table by raising, both when it executes a statement and when it
    // opens a query, so callers of qTemp cannot rely on a false result.
    EXPECT_THROW(tdm.qTemp.execSql(), DatabaseError);
    tdm.qTemp.setSql("SELECT * FROM NoSuchTable");
    EXPECT_THROW(tdm.qTemp.open(), DatabaseError);
}

TEST_F(TdmTest, ANameWithAnApostropheIsStoredAndFoundAgain)
{
    // Inside double quotes the apostrophe is ordinary text and is not doubled.
    EXPECT_TRUE(tdm.RunSQL("INSERT INTO Herd (HerdCode, Name) VALUES (\"H1\", \"O'Brien\")"));
    EXPECT_EQ(scalar("SELECT Name FROM Herd"), "O'Brien");
    tdm.qTemp.setSql("UPDATE Herd SET Name = \"O'Neill's\" WHERE Name = \"O'Brien\"");
    // execSql returns the number of rows changed. The 1 proves that the WHERE clause found the
    // name with its apostrophe, not just that the statement ran.
    EXPECT_EQ(tdm.qTemp.execSql(), 1);
    // QuoteSQL turns the bare value into a complete literal, quotes included, so none are written
    // around it here.
    tdm.qTemp.setSql("SELECT * FROM Herd WHERE Name = " + QuoteSQL("O'Neill's"));
    tdm.qTemp.open();
    EXPECT_EQ(tdm.qTemp.recordCount(), 1);
    tdm.qTemp.close();
    EXPECT_EQ(tdm.GetSQLString("SELECT Name FROM Herd WHERE HerdCode = 'H1'", "Name"), "O'Neill's");
}

TEST_F(TdmTest, RunFileSQLByLineSkipsCommentsAndReportsChecks)
{
    exec("INSERT INTO Herd (HerdCode) VALUES ('H1')");
    const QString script = folders.programFile("Settings/Tidy.SQL");
    // The script mixes a heading, a blank line, a comment, inserts, one insert that fails and one
    // check. A check is written as "/! title !/ query" and lists the rows its query finds.
    test::TempFolders::writeFile(
        script,
        "-/Tidying the herd\r\n"
        "   \r\n"
        "/ a comment that would fail if it ran\r\n"
        "INSERT INTO Cow (NationalID, CowID, HerdCode) VALUES ('N1', 1, 'H1')\r\n"
        "INSERT INTO Cow (NationalID, CowID) VALUES ('N2', 2)\r\n"
        "INSERT INTO NoSuchTable VALUES (1)\r\n"
        "/! Cows without herd!/ SELECT CowID FROM Cow WHERE HerdCode Is Null ORDER BY CowID\r\n"
        "INSERT INTO Cow (NationalID, CowID) VALUES ('N3', 3)\r\n");
    // Two separate gauges, so the test can tell which one a run reports to: the second argument of
    // RunFileSQLByLine picks the import gauge when true and the general one when false.
    SilentProgress general;
    SilentProgress import;
    // Tdm is given pointers, so both gauges must stay alive for the runs below.
    tdm.setGaugeProgress(&general);
    tdm.setImportProgress(&import);

    tdm.RunFileSQLByLine(script, false, "Tidying");
    EXPECT_EQ(scalar("SELECT count(*) FROM Cow"), "3"); // the failing line did not stop the run
    EXPECT_EQ(general.status(), "Tidying");
    // The script has eight lines and the gauge ends at 7, so it counts from 0. The one-line script
    // further down gives a maximum of 0 in the same way.
    EXPECT_EQ(general.maximum(), 7);
    EXPECT_EQ(general.position(), 7);
    EXPECT_FALSE(general.visible());
    EXPECT_EQ(import.status(), "");
    // The results file takes its name from the script, Tidy.SQL giving "Tidy Errors.txt", and lies
    // in the program folder rather than beside the script in Settings.
    const QString errors = folders.programFile("Tidy Errors.txt");
    // The title comes first, then the column names, then the rows. Cow 1 has a herd. Cow 3 has
    // none but is inserted on the line after the check, so only cow 2 is listed: lines run
    // strictly in order.
    EXPECT_EQ(test::TempFolders::readFile(errors), "Cows without herd\r\nCowID\r\n2\r\n");

    // A run that finds nothing leaves the older results in place.
    exec("DELETE FROM Cow");
    // The table is empty now, so this check finds nothing. The extra column Name would show in the
    // results file if it were rewritten.
    test::TempFolders::writeFile(
        script, "/! Cows without herd!/ SELECT CowID, Name FROM Cow WHERE HerdCode Is Null\r\n");
    tdm.RunFileSQLByLine(script, true, "On the import window");
    EXPECT_EQ(test::TempFolders::readFile(errors), "Cows without herd\r\nCowID\r\n2\r\n");
    EXPECT_EQ(import.status(), "On the import window");
    EXPECT_EQ(import.maximum(), 0);

    // A check that cannot run ends the run with its error; the progress window goes away.
    test::TempFolders::writeFile(
        script,
        "/! Broken!/ SELECT * FROM NoSuchTable\r\nINSERT INTO Cow (NationalID) VALUES ('N9')\r\n");
    // An ordinary statement that fails is passed over, but a failing check raises. The insert of
    // N9 on the next line never runs, hence the count of 0 below.
    EXPECT_THROW(tdm.RunFileSQLByLine(script, false, "Tidying"), DatabaseError);
    EXPECT_FALSE(general.visible());
    EXPECT_EQ(scalar("SELECT count(*) FROM Cow"), "0");

    // A missing script raises instead of passing for a script with nothing to do.
    EXPECT_THROW(tdm.RunFileSQLByLine(folders.programFile("Settings/Missing.SQL"), false, ""),
                 InOutError);
}

TEST_F(TdmTest, RunFileSQLRunsTheWholeFileAsOneStatement)
{
    const QString file = folders.programFile("Queries/One.SQL");
    // The statement is spread over two lines, so running it line by line would fail on both
    // halves.
    test::TempFolders::writeFile(file, "INSERT INTO Herd (HerdCode)\r\nVALUES ('H7')\r\n");
    tdm.RunFileSQL(file);
    EXPECT_EQ(scalar("SELECT HerdCode FROM Herd"), "H7");
    test::TempFolders::writeFile(file, "INSERT INTO Nowhere VALUES (1)");
    // A statement that fails is swallowed here, unlike a file that cannot be read, which raises
    // below.
    EXPECT_NO_THROW(tdm.RunFileSQL(file));
    // The query's text is cleared even after a failed statement, so nothing stale is left for the
    // next user of qRunSQL.
    EXPECT_TRUE(tdm.qRunSQL.sql().isEmpty());
    EXPECT_THROW(tdm.RunFileSQL(folders.programFile("Queries/Missing.SQL")), InOutError);
}

TEST_F(TdmTest, DeleteCowTakesHerRowsEverywhereAndNothingElse)
{
    // These tables know the cow by NationalID. InBreed is filled and checked apart because it
    // names her in CNationalID.
    const char *const tables[] = {"Lactation",      "TestDay", "Event",    "ABV",
                                  "Classification", "Defects", "Pedigree", "Workability",
                                  "LiveWeight",     "Cow"};
    for (const char *id : {"N1", "N2"}) {
        for (const char *t : tables) {
            const QString table = QString::fromLatin1(t);
            // Three tables get a second column, which is given the value 1. For Lactation the
            // statement becomes INSERT INTO Lactation (NationalID, CalvingDate) VALUES ('N1', 1);
            // for Event it has NationalID alone.
            const QString extra = table == "Lactation" ? ", CalvingDate"
                                  : table == "TestDay" ? ", TestDate"
                                  : table == "Defects" ? ", DefectID"
                                                       : "";
            exec(QStringLiteral("INSERT INTO %1 (NationalID%2) VALUES ('%3'%4)")
                     .arg(table, extra, id, extra.isEmpty() ? "" : ", 1"));
        }
        exec(QStringLiteral("INSERT INTO InBreed (CNationalID, BNationalID) VALUES ('%1', 'B')")
                 .arg(id));
    }
    exec("DROP TABLE Workability"); // an older farm without it loses the rest all the same
    tdm.DeleteCow("N1");
    for (const char *t : tables) {
        if (QString::fromLatin1(t) == "Workability")
            continue;
        // The value must be exactly "N2": it would read "N1,N2" if the delete had missed the table
        // and be empty if it had taken the other cow too.
        EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(NationalID) FROM %1").arg(t)), "N2")
            << t;
    }
    EXPECT_EQ(scalar("SELECT group_concat(CNationalID) FROM InBreed"), "N2");
    EXPECT_FALSE(tdm.db.inTransaction());

    // A delete refused half way keeps every record of hers.
    exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N2', 1, 'CN')");
    // The trigger makes the delete of the Cow row fail, while deletes from the other tables still
    // succeed. Being TEMP, it belongs to this connection and is not stored in the farm file.
    tdm.db.exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Cow BEGIN "
                "SELECT RAISE(ABORT, 'cow locked'); END");
    EXPECT_THROW(tdm.DeleteCow("N2"), DatabaseError);
    // Two events are expected, the one from the loop and the CN event just added. Fewer would mean
    // that deletes made before the refusal were not rolled back.
    EXPECT_EQ(scalar("SELECT Count(*) FROM Event WHERE NationalID = 'N2'"), "2");
    EXPECT_EQ(scalar("SELECT Count(*) FROM Lactation WHERE NationalID = 'N2'"), "1");
    EXPECT_FALSE(tdm.db.inTransaction());
}

TEST_F(TdmTest, CheckUsedTellsTheUserAndLeavesQTempClosed)
{
    exec("INSERT INTO Staff VALUES ('JO', 'Jo'), ('OB', 'O''Brien')");
    // The messages must come in the scripted order, and verify checks that none is still
    // outstanding.
    test::ScriptedPrompter prompts;
    prompts.expectInformation("This team member is used by events.")
        .expectInformation("Still used.")
        .expectInformation("Found O'Brien.");
    // "jo" finds the stored JO, so the comparison ignores letter case.
    EXPECT_TRUE(tdm.CheckUsed("Staff", "StaffID", "jo", "This team member is used by events."));
    // CheckUsed runs its query through the shared qTemp and has to close it again for the next
    // user.
    EXPECT_FALSE(tdm.qTemp.isOpen());
    // A value the caller quoted already is the same value.
    EXPECT_TRUE(tdm.CheckUsed("Staff", "StaffID", "'JO'", "Still used."));
    EXPECT_TRUE(tdm.CheckUsed("Staff", "StaffName", "O'Brien", "Found O'Brien."));
    // A value that is not in use returns false without showing the message.
    EXPECT_FALSE(tdm.CheckUsed("Staff", "StaffID", "NOBODY", "not shown"));
    prompts.verify();
    // A query that fails raises. Returning false would tell the caller that the value is unused.
    EXPECT_THROW(tdm.CheckUsed("NoSuchTable", "StaffID", "VET", "not shown"), DatabaseError);
}

TEST_F(TdmTest, ClearAllDataKeepsTheNationalListsAndWritesTheDefaults)
{
    const QString eventCodes = scalar("SELECT count(*) FROM EventCodes");
    // The %1 takes a WHERE clause. Before the clearing it limits the list to reasons with Fixed =
    // -1; afterwards it is left empty, so equal lists mean that just the fixed reasons survived
    // and 'Sore Foot' went.
    const QString reasons = "SELECT group_concat(VetCheck) FROM "
                            "(SELECT VetCheck FROM VetCheck %1 ORDER BY VetCheck)";
    const QString fixedReasons = scalar(reasons.arg("WHERE Fixed = -1"));
    exec("INSERT INTO Herd (HerdCode, Name) VALUES ('H1', 'Home')");
    exec("INSERT INTO Cow (NationalID) VALUES ('N1')");
    // B1 has no LocalBullID and must stay as part of the national list; B2 has one and goes with
    // the farm's own data.
    exec("INSERT INTO Bull (NationalID, BullID, LocalBullID) VALUES ('B1', 'NAT', NULL), "
         "('B2', 'OWN', 'OWN')");
    exec("INSERT INTO Staff VALUES ('JO', 'Jo')");
    exec("INSERT INTO UserStatus VALUES ('SELL')");
    exec("INSERT INTO VetCheck VALUES ('Sore Foot', 0)");
    // The bands are replaced by a single odd one, so the check below passes only if the clearing
    // removes what it finds and writes the five defaults anew.
    exec("DELETE FROM FactoryBands");
    exec("INSERT INTO FactoryBands VALUES (9, 'Odd')");
    // Left open across the clearing: it must be open again afterwards and show no herds, not the
    // row it had read before.
    tdm.qHerdList.open();
    ASSERT_EQ(tdm.qHerdList.recordCount(), 1);

    tdm.ClearAllData();
    EXPECT_EQ(scalar("SELECT count(*) FROM Cow"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM Herd"), "0");
    EXPECT_EQ(scalar("SELECT group_concat(BullID) FROM Bull"), "NAT");
    // The inner query sorts the rows first so that group_concat joins them in a fixed order.
    EXPECT_EQ(scalar("SELECT group_concat(BandID || ':' || BandName, ',') FROM "
                     "(SELECT * FROM FactoryBands ORDER BY BandID)"),
              "1:Premium,2:Choice,3:1st Grade,4:2nd Grade,5:3rd Grade");
    EXPECT_EQ(scalar("SELECT group_concat(StaffID || ':' || StaffName, ',') FROM "
                     "(SELECT * FROM Staff ORDER BY StaffID)"),
              "FMR:Farmer,VET:Vet");
    EXPECT_EQ(scalar("SELECT group_concat(UserStatus, ',') FROM "
                     "(SELECT * FROM UserStatus ORDER BY UserStatus)"),
              "CULL,DO NOT JOIN");
    EXPECT_EQ(scalar(reasons.arg("")), fixedReasons);
    EXPECT_EQ(scalar("SELECT count(*) FROM EventCodes"), eventCodes);
    EXPECT_TRUE(tdm.qHerdList.isOpen());
    EXPECT_EQ(tdm.qHerdList.recordCount(), 0);
    EXPECT_FALSE(tdm.db.inTransaction());
}

TEST_F(TdmTest, TableAndFieldQuestions)
{
    // Table names match in any letter case, but not by part of the name.
    EXPECT_TRUE(tdm.TableExists("cow"));
    EXPECT_FALSE(tdm.TableExists("Cows"));
    EXPECT_EQ(tdm.GetFieldNames("Staff"), "StaffID, StaffName");
    // With two tables the answer is the fields that both have, in one comma-separated list.
    EXPECT_EQ(tdm.GetFieldNames("Cow", "Classification"), "NationalID, TotalScore");
    EXPECT_EQ(tdm.GetFieldNames("Lactation", "TestDay"), "NationalID, CalvingDate");
    EXPECT_FALSE(tdm.qTemp.isOpen());
    EXPECT_THROW(tdm.GetFieldNames("NoSuchTable"), DatabaseError);
    EXPECT_TRUE(tdm.TestSQLField("Cow", "CowID"));
    // A missing field and a missing table both give a plain false, whereas GetFieldNames raises
    // for an unknown table.
    EXPECT_FALSE(tdm.TestSQLField("Cow", "CowNumber"));
    EXPECT_FALSE(tdm.TestSQLField("Cows", "CowID"));

    const QString uuid = Tdm::GenerateUUID();
    // The form is fixed: braces, capital hexadecimal digits and groups of 8, 4, 4, 4 and 12.
    EXPECT_TRUE(
        QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
            .match(uuid)
            .hasMatch())
        << uuid.toStdString();
    EXPECT_NE(uuid, Tdm::GenerateUUID());

    auto query = tdm.NewQuery();
    query->setSql("SELECT * FROM Staff");
    query->open();
    EXPECT_TRUE(query->isOpen());
}

TEST_F(TdmTest, FindRestoresThePositionWhenNothingMatches)
{
    exec("INSERT INTO Cow (NationalID, CowID, Name) VALUES ('N1', 1, 'Daisy'), ('N2', 2, 'Bella'), "
         "('N3', 3, 'Clover')");
    Dataset &cows = tdm.qCow;
    // Sorting by CowID fixes the record numbers used below: Daisy 1, Bella 2, Clover 3.
    cows.setIndexFieldNames("CowID");
    cows.open();
    cows.setRecNo(2);
    EXPECT_TRUE(tdm.Find(cows, "Name", "clover", db::LocateOption::CaseInsensitive));
    EXPECT_EQ(cows.recNo(), 3);
    EXPECT_FALSE(tdm.Find(cows, "Name", "Nobody"));
    // The failed search returns to record 3, where the search before it had stopped, not to the
    // first record.
    EXPECT_EQ(cows.recNo(), 3);
    // Find must leave the controls enabled after a miss too, or the screens would stop following
    // the dataset.
    EXPECT_FALSE(cows.controlsDisabled());
    // This dataset was never opened; Find answers false instead of raising.
    Dataset empty(&tdm.db, "qEmpty");
    EXPECT_FALSE(tdm.Find(empty, "Name", "Daisy"));
}

TEST_F(TdmTest, SharedDatasetsFollowTheCurrentCow)
{
    exec("INSERT INTO Cow (NationalID, HerdCode, CowID, Name) VALUES ('N1', 'H1', 11, 'Daisy'), "
         "('N2', 'H1', 12, 'Bella')");
    exec("INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk) VALUES ('N1', 45000, 5000), "
         "('N1', 45400, 6000), ('N2', 45300, 4000)");
    exec("INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk) VALUES "
         "('N1', 45400, 45430, 20), ('N1', 45400, 45460, 22), ('N1', 45000, 45030, 18)");
    exec("INSERT INTO Event (NationalID, EventDate, Event) VALUES ('N1', 45400, 'CN'), "
         "('N2', 45300, 'CN')");
    exec("INSERT INTO LiveWeight (NationalID, WeightDate, Weight, PrevWeight, PrevDate) VALUES "
         "('N1', 45010, 400, NULL, NULL), ('N1', 45030, 410, 400, 45010), "
         "('N1', 45060, 430, 410, 45030)");

    QStringList cowIds;
    QStringList gains;
    int lactationCharts = 0;
    tdm.onShowCowDetails = [&](const QString &text) { cowIds << text; };
    tdm.onAverageDailyGain = [&](const QString &text) { gains << text; };
    tdm.onLactationChartRefresh = [&] { ++lactationCharts; };

    // The mode sets the form of the cow display, as the checks show: 1 gives " 11 - Daisy", 2 the
    // name alone and 0 the number alone.
    CowNavMode = 1;
    tdm.qCow.setSql("SELECT * FROM Cow ORDER BY CowID");
    // The cow list opens first because the four datasets after it show the records of its current
    // cow.
    tdm.qCow.open();
    tdm.qLactation.open();
    tdm.qTestDay.open();
    tdm.qEvent.open();
    tdm.qLiveweight.open();
    EXPECT_EQ(cowIds, QStringList({" 11 - Daisy"}));
    EXPECT_EQ(tdm.qLactation.recordCount(), 2);
    EXPECT_EQ(tdm.qTestDay.recordCount(), 2); // the latest lactation's tests
    EXPECT_EQ(tdm.qEvent.recordCount(), 1);
    // The gain runs from the first weighing to the last: (430 - 400) / (45060 - 45010) = 0.6. The
    // last two weighings alone would give 20 / 30, about 0.67.
    EXPECT_EQ(gains, QStringList({"0.6"})); // 30 kg over 50 days
    EXPECT_EQ(lactationCharts, 1);

    tdm.qLactation.next();
    // The older lactation, calved on day 45000, has one test. Moving between lactations of one cow
    // changes the tests but does not refresh the chart: its count is still only 2 after the next
    // cow below.
    EXPECT_EQ(tdm.qTestDay.recordCount(), 1);

    CowNavMode = 2;
    tdm.qCow.next();
    EXPECT_EQ(cowIds.last(), "Bella");
    EXPECT_EQ(tdm.qLactation.recordCount(), 1);
    EXPECT_EQ(tdm.qTestDay.recordCount(), 0);
    EXPECT_EQ(tdm.qLiveweight.recordCount(), 0);
    EXPECT_EQ(gains.last(), ""); // no weighings: the panel is blank
    EXPECT_EQ(lactationCharts, 2);

    // While the controls are disabled the cow-ID display is left alone.
    tdm.qCow.disableControls();
    tdm.qCow.first();
    // Moving back to the first cow adds no text, and neither does calling ShowCowDetails directly,
    // so the method itself heeds the disabled controls.
    EXPECT_EQ(cowIds.size(), 2);
    tdm.ShowCowDetails();
    EXPECT_EQ(cowIds.size(), 2);
    tdm.qCow.enableControls();
    CowNavMode = 0;
    tdm.ShowCowDetails();
    EXPECT_EQ(cowIds.last(), "11");
}

TEST_F(TdmTest, TheHerdListFiltersTheCowsToTheCurrentHerd)
{
    // Hidden is -1 for true. The herd code O'B contains an apostrophe, to test the filter that is
    // built from it.
    exec(
        "INSERT INTO Herd (HerdCode, Name, Hidden) VALUES ('H1', 'Home', 0), ('H2', 'Run-off', 0), "
        "('H3', 'Old', -1), ('O''B', 'Quoted', 0)");
    exec("INSERT INTO Cow (NationalID, HerdCode, CowID) VALUES ('N1', 'H1', 1), ('N2', 'H2', 2), "
         "('N3', 'h2', 3), ('N4', 'O''B', 4)");
    tdm.qCow.open();
    // Opening the herd list puts the filter for its first herd on the cow list, which is already
    // open.
    tdm.qHerdList.open();
    EXPECT_EQ(tdm.qHerdList.recordCount(), 3); // the hidden herd is left out
    EXPECT_EQ(tdm.qCow.filter(), "HerdCode = 'H1'");
    EXPECT_EQ(tdm.qCow.recordCount(), 1);
    tdm.qHerdList.next();
    // Herd H2 shows both N2 and N3, whose code is stored as 'h2', so the filter ignores letter
    // case.
    EXPECT_EQ(tdm.qCow.recordCount(), 2);
    tdm.qHerdList.next();
    // A filter that did not escape the apostrophe in O'B would be malformed here.
    EXPECT_EQ(tdm.qCow.recordCount(), 1);
    EXPECT_EQ(tdm.qCow.asString("NationalID"), "N4");
}

} // namespace

namespace {

TEST_F(TdmTest, EverySharedDatasetOpensOnANewFarm)
{
    // The new farm has no Report table until this statement makes it. SQLite has no SELECT INTO of
    // its own, so RunSQL has to handle that form.
    ASSERT_TRUE(tdm.RunSQL("SELECT * INTO Report FROM Cow")); // the printable list of the moment
    for (Dataset *ds : tdm.datasets()) {
        if (ds->sql().isEmpty())
            continue; // scratch datasets without text
        EXPECT_NO_THROW(ds->open()) << ds->name().toStdString();
        EXPECT_TRUE(ds->isOpen()) << ds->name().toStdString();
    }
    tdm.CloseDatabase();
    // Covers the datasets without text as well; they were never opened and must still read as
    // closed.
    for (Dataset *ds : tdm.datasets())
        EXPECT_FALSE(ds->isOpen()) << ds->name().toStdString();
}

TEST_F(TdmTest, DerivedColumnsOfTheSharedDatasets)
{
    exec("INSERT INTO Cow (NationalID, CowID) VALUES ('N1', 1)");
    // Fat is 270 / 6000 = 4.5 percent and protein 210 / 6000 = 3.5 percent. StandardMilk is 0 in
    // this lactation, so its percentage must come out Null instead of dividing by zero.
    exec("INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk, TotalFatKg, TotalProteinKg, "
         "StandardMilk, PIFat, PIProtein) VALUES ('N1', 45000, 6000, 270, 210, 0, 105, 110), "
         "('N1', 45400, 4000, 180, 140, NULL, NULL, NULL)");
    exec(
        "INSERT INTO Team (BullID, Stock, Used, Type, DisplayName) VALUES ('B1', 10, 2.5, 'A', 'Bob'), "
        "('B2', 4, NULL, 'N', 'Ned')");
    // Both price periods cover the receipt of day 45050. A plain join would list the receipt
    // twice; the period starting on 45000 must win over the one from 44900.
    exec("INSERT INTO FactoryPrice (BandID, DateFrom, DateTo, Fat, Protein, Volume) VALUES "
         "(1, 45000, 45100, 6.5, 12, 0.04), (1, 44900, 45100, 1, 1, 1)"); // overlapping, older
    exec("INSERT INTO FactoryReceipt (ReceiptDate, BandID, Milk, FatPercent, ProteinPercent, Cows, "
         "PickupDays) VALUES (45050, 1, 10000, 4.5, 3.5, 100, 2)");

    tdm.qCow.open();
    tdm.qLactation.open();
    tdm.qLife.open();
    tdm.qLactation.last(); // the first calving: ORDER BY CalvingDate DESC
    EXPECT_DOUBLE_EQ(tdm.qLactation.asDouble("TotalFatPercent"), 4.5);
    EXPECT_DOUBLE_EQ(tdm.qLactation.asDouble("TotalProteinPercent"), 3.5);
    EXPECT_TRUE(tdm.qLactation.isNull("StandardFatPercent"));
    EXPECT_EQ(tdm.qLactation.asInteger("CPI"), 108); // Round(42 + 66)
    // The cow's two lactations are added up: 6000 + 4000 litres, and (270 + 180) / 10000 = 4.5
    // percent fat.
    EXPECT_DOUBLE_EQ(tdm.qLife.asDouble("LifeMilk"), 10000);
    EXPECT_DOUBLE_EQ(tdm.qLife.asDouble("LifeFatPercent"), 4.5);

    tdm.qTeam.open();
    EXPECT_EQ(tdm.qTeam.asString("BullID"), "B2"); // Type DESC
    // Used is Null for this bull and counts as nothing used, so 4 remain. For B1 the sum is 10 -
    // 2.5 = 7.5.
    EXPECT_DOUBLE_EQ(tdm.qTeam.asDouble("StockOnHand"), 4);
    tdm.qTeam.next();
    EXPECT_DOUBLE_EQ(tdm.qTeam.asDouble("StockOnHand"), 7.5);

    tdm.qReceipt.open();
    ASSERT_EQ(tdm.qReceipt.recordCount(), 1); // once, at the price that starts latest
    EXPECT_EQ(tdm.qReceipt.asString("BandName"), "Premium");
    // Milk per cow and day: 10000 / (100 cows * 2 days) = 50.
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("AvgMilk"), 50);
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("FatKg"), 450);
    // Fat of 10000 * 4.5 percent = 450 plus protein of 10000 * 3.5 percent = 350.
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("SolidsKg"), 800);
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("FatDollars"), 2925);
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("ProteinDollars"), 4200);
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("MilkDollars"), 400);
    // The volume charge is taken off, not added: 450 * 6.5 = 2925 for fat, plus 350 * 12 = 4200
    // for protein, less 10000 * 0.04 = 400 for milk, leaves 6725.
    EXPECT_DOUBLE_EQ(tdm.qReceipt.asDouble("Dollars"), 6725);
    // 6725 dollars over 10000 litres is 67.25 cents a litre; the tolerance allows for
    // floating-point rounding.
    EXPECT_NEAR(tdm.qReceipt.asDouble("CentsPerLitre"), 67.25, 1e-9);
    EXPECT_EQ(tdm.qReceipt.displayText(0, tdm.qReceipt.fieldIndex("FatPercent")), "4.50");

    // The pages' grids show dates in the program's short date, whatever mask they carry.
    EXPECT_EQ(tdm.qReceipt.displayText(0, tdm.qReceipt.fieldIndex("ReceiptDate")), "4/05/2023");
    // displayText takes a row number of its own. Row 0 is the latest calving, day 45400, although
    // the dataset stands on its last record.
    EXPECT_EQ(tdm.qLactation.displayText(0, tdm.qLactation.fieldIndex("CalvingDate")),
              "18/04/2024");
    tdm.qLactation.setDisplayFormat("CalvingDate", "d/mm/yyyy");
    EXPECT_EQ(tdm.qLactation.displayText(0, tdm.qLactation.fieldIndex("CalvingDate")),
              "18/04/2024");
}

} // namespace
