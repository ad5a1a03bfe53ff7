/*
 * Runs the SQL console's functions against a small farm database made afresh for each test: a
 * single update, a script of statements, the check whether a query's rows may be edited, and the
 * table of cell counts by test day. Results are read back from the farm with plain SQL, so the
 * message shown and the data behind it are checked separately. Where a message is expected, a
 * prompter is set up before the call and takes it in place of a message box.
 */
#include "shell/maintenance/SqlConsole.h"

#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "support/RecordingPrompter.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace qw {
namespace {

class SqlConsoleTest : public ::testing::Test {
protected:
    test::SmallFarm farm;
};

TEST_F(SqlConsoleTest, AnUpdateReportsItsCountAndAFailureChangesNothing)
{
    farm.addCow({.cowId = 1});
    farm.addCow({.cowId = 2});
    {
        // The block ends this prompter's life before the recording one below is made, so the two
        // never overlap.
        test::ScriptedPrompter prompts;
        prompts.expectInformation("Update Successful.\r\rRows changed: 2");
        // Line breaks and spaces around the statement must do no harm, and the doubled quote must
        // reach the database as one apostrophe.
        EXPECT_TRUE(ConsoleUpdate(farm.data(), "\r\n  UPDATE Cow SET Name = 'O''Neil'  \r\n"));
    }
    EXPECT_EQ(farm.scalar("SELECT COUNT(*) FROM Cow WHERE Name = \"O'Neil\"").toInt(), 2);

    // A statement that fails part-way leaves every row as it was.
    auto failure = farm.failOn("UPDATE", "Cow", "NEW.CowID = 2");
    test::RecordingPrompter prompts;
    EXPECT_FALSE(ConsoleUpdate(farm.data(), "UPDATE Cow SET Name = 'Changed'"));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.first().startsWith("Update Failed."));
    // A count of 1 would mean that cow 1 kept her new name although the statement failed at cow 2.
    EXPECT_EQ(farm.scalar("SELECT COUNT(*) FROM Cow WHERE Name = 'Changed'").toInt(), 0);
}

TEST_F(SqlConsoleTest, AScriptSkipsFailingLinesAndLeavesNoWorkFile)
{
    farm.addCow({.cowId = 1});
    test::ScriptedPrompter prompts;
    prompts.expectInformation("Finished.\r\rLines that failed: 1");
    // Of the four lines only the one on NoSuchTable counts as failed. The "-/" line is passed over
    // without being counted, and the update after it still runs.
    ConsoleRunScript(farm.data(), {"UPDATE Cow SET Name = 'A'", "UPDATE NoSuchTable SET X = 1",
                                   "-/ a comment", "UPDATE Cow SET Mastitis = 1"});
    EXPECT_EQ(farm.scalar("SELECT Name FROM Cow").toString(), "A");
    EXPECT_EQ(farm.scalar("SELECT Mastitis FROM Cow").toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(programFile("SQLTemp.txt")));
}

TEST_F(SqlConsoleTest, OnlyAQueryOnOneKeyedTableIsEditable)
{
    struct Case {
        const char *sql;
        bool editable;
    };
    // The key NationalID must be among the columns, and each row must stand for one row of the
    // table. So Name alone, a join, a count and DISTINCT are refused, even where the key is
    // selected. An update or a broken query answers false too.
    for (const Case &c :
         {Case{"SELECT * FROM Cow", true},
          Case{"SELECT NationalID, Name FROM Cow WHERE CowID > 3", true},
          Case{"SELECT Name FROM Cow", false},
          Case{"SELECT Cow.*, Herd.Name AS HerdName FROM Cow INNER JOIN Herd ON "
               "Cow.HerdCode = Herd.HerdCode",
               false},
          Case{"SELECT COUNT(*) AS N FROM Cow", false},
          Case{"SELECT DISTINCT NationalID FROM Cow", false},
          Case{"UPDATE Cow SET Name = 'X'", false}, Case{"SELECT nonsense FROM", false}})
        EXPECT_EQ(ConsoleQueryEditable(farm.data(), c.sql), c.editable) << c.sql;
}

TEST_F(SqlConsoleTest, CellCountsHaveAColumnPerTestOfTheHerd)
{
    farm.addHerd({.herdCode = "1234567"});
    farm.addHerd({.herdCode = "7654321"});
    const QDate calved(2024, 2, 1);
    const QString cow = farm.addCow({.cowId = 5, .calvingDate = calved});
    // Same calving date but dry: she must not appear, which is why one row is expected below.
    farm.addCow({.cowId = 6, .status = "Dry", .calvingDate = calved});
    auto &data = farm.data();
    for (const QDate &day : {QDate(2024, 4, 3), QDate(2024, 4, 24)}) {
        data.RunSQLParams("INSERT INTO HerdTestAvg (HerdCode, TestDate) VALUES ('1234567', ?)",
                          {day});
        // The cell count is ten times the day of the month, so each column has its own value: 30
        // for 3 April and 240 for 24 April.
        data.RunSQLParams("INSERT INTO TestDay (NationalID, CalvingDate, TestDate, CellCount) "
                          "VALUES (?, ?, ?, ?)",
                          {cow, calved, day, day.day() * 10});
    }
    const QString query = BuildCellCounts(data, "1234567");
    const auto rows = farm.rows(query);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["CowID"].toInt(), 5);
    EXPECT_EQ(rows[0]["03-04-24"].toInt(), 30);
    EXPECT_EQ(rows[0]["24-04-24"].toInt(), 240);

    // A herd without tests: the key column only. Building again replaces the table.
    BuildCellCounts(data, "7654321");
    const auto columns = farm.rows("SELECT * FROM CellCounts");
    EXPECT_TRUE(columns.isEmpty());
    // An empty table gives no rows to count columns from, so SQLite is asked for its definition,
    // one row per column.
    db::Statement info = data.db.prepare("PRAGMA table_info(CellCounts)");
    int columnCount = 0;
    while (info.step())
        ++columnCount;
    EXPECT_EQ(columnCount, 1);
}

} // namespace
} // namespace qw
