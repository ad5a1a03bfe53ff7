/*
 * Runs the services behind the main window against a test database and group files on disk. The
 * fixture gives each of its tests a farm with two herds and takes the services through their
 * start: herd list, groups from the files, a selected group, then its cows. Tests then locate
 * cows, switch herds or change groups, and read the result from the cow dataset, which they share
 * with the services. Hooks record the calls meant for the window, and a scripted prompter states
 * which message is expected. The group file functions are also tested alone, on temporary folders.
 */
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "shell/GroupFiles.h"
#include "shell/MainServices.h"
#include "support/ScriptedPrompter.h"
#include "support/QtPrinting.h"
#include "platform/Clock.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// A farm with two herds and the shipped groups: in herd H1 the cows 1 and 2 in milk, 3 dry and
// 4 sold; in herd H2 cow 7 in milk.
class MainServicesTest : public ::testing::Test {
protected:
    // The group files must be on disk before FillGroup, which builds the group list from them, and
    // the herds and cows must exist before the lists are opened. GroupChange comes last, once a
    // herd and a group are selected.
    void SetUp() override
    {
        farm.folders().copyShippedDataFiles();
        farm.addHerd("H1", "Home");
        farm.addHerd("H2", "Runoff");
        farm.addCow("H1", 1, "Daisy", "In Milk");
        farm.addCow("H1", 2, "Bella", "In Milk");
        farm.addCow("H1", 3, "Clover", "Dry");
        farm.addCow("H1", 4, "Sold One", "Sold",
                    {{"TerminationDate", 45000}, {"TerminationCode", "S"}});
        farm.addCow("H2", 7, "Away", "In Milk");
        services.OpenHerdList();
        services.FillGroup();
        services.SetGroup();
        services.GroupChange();
    }

    db::Dataset &cows() { return farm.dm().qCow; }
    QString currentCowId() { return cows().asString("CowID"); }
    QStringList listedCowIds()
    {
        QStringList ids;
        for (int row = 0; row < cows().recordCount(); ++row)
            ids << cows().textOf(row, cows().fieldIndex("CowID"));
        return ids;
    }
    // The assertion returns from this helper only, so the test that called it runs on after a
    // failure. The helper has to return void for ASSERT to compile.
    void chooseGroup(const QString &name)
    {
        services.GroupSelected(name);
        ASSERT_EQ(services.CurrentGroup(), name);
    }

    // Declared before the services, which are built on its data module and so must be destroyed
    // before it.
    test::TestFarm farm;
    MainServices services{farm.dm()};
};

} // namespace

TEST_F(MainServicesTest, StartsOnTheFirstHerdAndTheCurrentCowsGroup)
{
    EXPECT_EQ(services.CurrentHerd(), "H1");
    EXPECT_EQ(services.CurrentGroup(), AllAnimalsCurrentlyInHerd());
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(services.GroupCount(), 3);
    EXPECT_EQ(currentCowId(), "1");
}

TEST_F(MainServicesTest, LocateCowFindsACowOfTheCurrentGroup)
{
    chooseGroup("Milking Cows");
    EXPECT_TRUE(services.LocateCow("H1", "CowID", "2"));
    EXPECT_EQ(currentCowId(), "2");
    EXPECT_EQ(services.CurrentGroup(), "Milking Cows");
}

// Cow 4 is sold, so Milking Cows does not hold her and she is found among all animals ever in the
// herd. The group has to change with the list, or it would show a cow that its group excludes.
TEST_F(MainServicesTest, LocateCowSwitchesToEverInHerdForACowOutsideTheGroup)
{
    chooseGroup("Milking Cows");
    QStringList layouts;
    services.hooks.LoadGroupLayout = [&](const QString &group) { layouts << group; };
    QSignalSpy groupShown(&services, &MainServices::groupSelected);

    EXPECT_TRUE(services.LocateCow("H1", "NationalID", test::TestFarm::nationalId("H1", 4)));
    EXPECT_EQ(currentCowId(), "4");
    EXPECT_EQ(services.CurrentGroup(), AllAnimalsEverInHerd());
    EXPECT_EQ(groupShown.count(), 1);
    EXPECT_EQ(layouts, QStringList{AllAnimalsEverInHerd()});
    EXPECT_EQ(services.GroupCount(), 4); // the count follows the group shown
    EXPECT_FALSE(cows().controlsDisabled());
}

// The wider group has been tried by the time the search gives up, so statement, list and position
// must all be as before. Starting on cow 2, the last one, makes a lost position visible, since a
// freshly opened list starts on cow 1.
TEST_F(MainServicesTest, LocateCowFoundNowhereKeepsThePreviousCowAndGroup)
{
    chooseGroup("Milking Cows");
    services.MoveCow(MainServices::CowMove::Last);
    ASSERT_EQ(currentCowId(), "2");
    const QString statement = cows().sql();

    EXPECT_FALSE(services.LocateCow("H1", "CowID", "99"));
    EXPECT_EQ(services.CurrentGroup(), "Milking Cows");
    EXPECT_EQ(cows().sql(), statement);
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2"}));
    EXPECT_EQ(currentCowId(), "2");
}

// An unknown herd is reported but does not end the search: cow 3 is then found in H1, which stays
// the current herd.
TEST_F(MainServicesTest, LocateCowInAnUnknownHerdSaysSoAndSearchesTheCurrentHerd)
{
    test::ScriptedPrompter prompts;
    prompts.expectError("Herd Not Found");
    EXPECT_TRUE(services.LocateCow("NOHERD", "CowID", "3"));
    EXPECT_EQ(services.CurrentHerd(), "H1");
    EXPECT_EQ(currentCowId(), "3");
}

TEST_F(MainServicesTest, LocateCowInAnotherHerdKeepsTheGroupWhereSheBelongsToIt)
{
    chooseGroup("Milking Cows");
    // Set to N first, so the Y read at the end can only come from the herd switch inside
    // LocateCow, which marks the groups for a recount.
    WriteConfig("Settings", "RecalcGroups", "N");
    EXPECT_TRUE(services.LocateCow("H2", "CowID", "7"));
    EXPECT_EQ(services.CurrentHerd(), "H2");
    EXPECT_EQ(services.CurrentGroup(), "Milking Cows");
    EXPECT_EQ(listedCowIds(), QStringList{"7"});
    EXPECT_EQ(services.GroupCount(), 1);
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", "N"), "Y");
}

// DisableControls has no matching call here: LocateCow resumes all eight datasets itself, even
// when the cow is in the current group. A caller must not count on its suspension lasting beyond
// the call.
TEST_F(MainServicesTest, LocateCowEndsTheSuspensionItsCallerBegan)
{
    services.DisableControls();
    EXPECT_TRUE(cows().controlsDisabled());
    EXPECT_TRUE(farm.dm().qDrugStock.controlsDisabled());
    services.LocateCow("H1", "CowID", "2");
    for (const db::Dataset *ds :
         {&farm.dm().qHerdList, &farm.dm().qCow, &farm.dm().qLactation, &farm.dm().qTestDay,
          &farm.dm().qEvent, &farm.dm().qBull, &farm.dm().qHerdTestAvg, &farm.dm().qDrugStock})
        EXPECT_FALSE(ds->controlsDisabled()) << ds->name().toStdString();
}

TEST_F(MainServicesTest, HerdSwitchRebuildsTheCowListAndMarksTheGroupsForARecount)
{
    farm.exec("INSERT INTO ReproBull (SireID, Joinings, Held) VALUES ('B1', 3, 2)");
    farm.exec("INSERT INTO ReproStaff (StaffID, Joinings, Held) VALUES ('FMR', 3, 2)");
    WriteConfig("Settings", "RecalcGroups", "N");
    QStringList calls;
    // The hooks record what they see, which fixes the order: the first runs once H2 is current,
    // the second once the list holds cow 7. They capture a local by reference and are valid only
    // while this test runs.
    services.hooks.BeforeHerdRefresh = [&] { calls << "before " + services.CurrentHerd(); };
    services.hooks.RefreshAfterHerdChange = [&] { calls << "after " + listedCowIds().join(','); };

    services.HerdSwitch("H2");
    EXPECT_EQ(services.CurrentHerd(), "H2");
    EXPECT_EQ(listedCowIds(), QStringList{"7"});
    EXPECT_EQ(services.GroupCount(), 1);
    EXPECT_EQ(calls, QStringList({"before H2", "after 7"}));
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM ReproBull"), "0");
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM ReproStaff"), "0");
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", "N"), "Y");
}

// The moves end on 3, 3, 2, 1 and 1: Next on the last cow and Prior on the first change nothing.
// The controls must be live again afterwards, or the window would stop following the cow.
TEST_F(MainServicesTest, CowNavigationStaysAtTheEnds)
{
    services.MoveCow(MainServices::CowMove::Last, true);
    EXPECT_EQ(currentCowId(), "3");
    services.MoveCow(MainServices::CowMove::Next, true);
    EXPECT_EQ(currentCowId(), "3");
    services.MoveCow(MainServices::CowMove::Prior);
    EXPECT_EQ(currentCowId(), "2");
    services.MoveCow(MainServices::CowMove::First, true);
    EXPECT_EQ(currentCowId(), "1");
    services.MoveCow(MainServices::CowMove::Prior);
    EXPECT_EQ(currentCowId(), "1");
    EXPECT_FALSE(cows().controlsDisabled());
}

TEST_F(MainServicesTest, AGroupThatDoesNotOpenIsReportedAsInvalid)
{
    // Without a WHERE line the herd condition follows the FROM line as a bare AND, so the
    // statement cannot run. FillGroup still takes the file as a group; the message comes only when
    // it is selected.
    farm.writeGroup("Broken", {"SELECT Cow.*", "FROM Cow,Options", "ORDER BY Cow.CowID"});
    services.FillGroup();
    test::ScriptedPrompter prompts;
    prompts.expectError(
        "Broken is an invalid Group.\r\rPlease modify and re-save or delete group.");
    services.GroupSelected("Broken");
    EXPECT_FALSE(cows().isOpen());
    EXPECT_EQ(services.GroupCount(), 0);
}

TEST_F(MainServicesTest, PageSwitchClosingLeavesTheHerdListCowsAndGroupsOpen)
{
    farm.dm().qEvent.open();
    farm.dm().qStaff.open();
    services.ClosePageDatasets();
    EXPECT_FALSE(farm.dm().qEvent.isOpen());
    EXPECT_FALSE(farm.dm().qStaff.isOpen());
    EXPECT_TRUE(farm.dm().qHerdList.isOpen());
    EXPECT_TRUE(cows().isOpen());
    EXPECT_TRUE(farm.dm().qGroups.isOpen());
}

// --- groups ------------------------------------------------------------------------------------

TEST_F(MainServicesTest, AGroupNameNeverLeavesTheGroupsFolder)
{
    const QString groups = QDir(dataFile("Groups")).absolutePath();
    for (const char *name : {"../../Master", "..", "a/b", "..\\..\\x", "/etc/passwd"}) {
        const QString path = QFileInfo(GroupFilePath(name)).absolutePath();
        EXPECT_EQ(path, groups) << name;
    }
    // Followed as a path, this name would lead back to the shipped Cull Cows file; the exception
    // shows that it is not followed.
    EXPECT_THROW(ReadGroupFile("../Groups/Cull Cows"), InOutError);
}

TEST_F(MainServicesTest, FillGroupKeepsTheGroupsInStepWithTheFiles)
{
    const QStringList before = services.GroupItems();
    // A group added by hand, named with an apostrophe; a group whose files were deleted.
    farm.writeGroup("Tom's Heifers", test::TestFarm::groupQuery({"(Cow.Status IN ('Heifer'))"}));
    ASSERT_TRUE(QFile::remove(GroupFilePath("Cull Cows")));
    // The count is written straight to the table, so a refill that rebuilt the rows from scratch
    // would show by losing the 12.
    farm.exec("UPDATE Groups SET Total = 12 WHERE GroupName = 'Dry Cows'");

    services.FillGroup();
    QStringList expected = before;
    expected.removeAll("Cull Cows");
    expected.prepend("Tom's Heifers"); // a new group comes first until it is moved
    EXPECT_EQ(services.GroupItems(), expected);

    // The stored order is the selector's, numbered without gaps; a group keeps its last count
    // until it is counted again, and a new one shows none.
    db::Dataset &groups = farm.dm().qGroups;
    // Asserted because the loop indexes expected by row; a longer table would read past its end.
    ASSERT_EQ(groups.recordCount(), expected.size());
    for (int row = 0; row < groups.recordCount(); ++row) {
        const QString name = groups.textOf(row, groups.fieldIndex("GroupName"));
        EXPECT_EQ(name, expected.at(row));
        EXPECT_EQ(groups.value(row, groups.fieldIndex("GroupOrder")).toInt(), row + 1);
        EXPECT_EQ(groups.value(row, groups.fieldIndex("Total")).toInt(),
                  name == "Dry Cows" ? 12 : 0)
            << qPrintable(name);
    }
    EXPECT_EQ(
        farm.scalar("SELECT Protected FROM Groups WHERE GroupName = 'All Animals Ever In Herd'"),
        "-1");
    // The selected group stays selected, and the new one can be chosen.
    EXPECT_EQ(services.CurrentGroup(), AllAnimalsCurrentlyInHerd());
    services.GroupSelected("Tom's Heifers");
    EXPECT_EQ(services.CurrentGroup(), "Tom's Heifers");
    EXPECT_TRUE(cows().isOpen());
}

// The orders become 10, 20, 30 and so on, and Sold And Dead goes ahead with 5. Renumbering by rank
// gives it 1, and the former first group, at 10, becomes 2; a highest number equal to the count of
// groups shows that no gap is left.
TEST_F(MainServicesTest, SetGroupOrderCloseGapsInTheStoredOrder)
{
    farm.exec("UPDATE Groups SET GroupOrder = GroupOrder * 10");
    farm.exec("UPDATE Groups SET GroupOrder = 5 WHERE GroupName = 'Sold And Dead'");
    services.SetGroupOrder();
    EXPECT_EQ(services.GroupItems().at(0), "Sold And Dead");
    EXPECT_EQ(farm.scalar("SELECT Max(GroupOrder) FROM Groups"),
              QString::number(services.GroupItems().size()));
    EXPECT_EQ(
        farm.scalar(
            "SELECT GroupOrder FROM Groups WHERE GroupName = 'All Animals Currently In Herd'"),
        "2");
}

TEST_F(MainServicesTest, SetGroupSelectsTheStartupGroupWhenItExists)
{
    WriteConfig("Settings", "StartupGroup", "Dry Cows");
    services.SetGroup();
    EXPECT_EQ(services.CurrentGroup(), "Dry Cows");
    WriteConfig("Settings", "StartupGroup", "No Such Group");
    services.SetGroup();
    EXPECT_EQ(services.CurrentGroup(), AllAnimalsCurrentlyInHerd());
}

TEST(GroupSQL, KeepsTheConditionLinesOnlyBracketedWhole)
{
    test::TempFolders folders;
    struct Case {
        const char *file;
        const char *expected;
    };
    // A line is kept when it begins with exactly WHERE or AND, so lower-case where gives nothing
    // and the AND after a space is dropped, while ANDx is kept. The kept lines are joined with
    // spaces and bracketed as one: WHERE (A) and AND (B) give WHERE ((A) AND (B)).
    const Case cases[] = {
        {"SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE (Cow.Status IN ('Dry'))\r\n"
         "AND (Cow.Matings > 2)\r\nORDER BY Cow.CowID\r\n",
         "WHERE ((Cow.Status IN ('Dry')) AND (Cow.Matings > 2))"},
        // A condition added after a group's OR must limit all of it.
        {"SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE (Cow.Status IN ('Dry')) OR (Cow.Matings > 2)\r\n",
         "WHERE ((Cow.Status IN ('Dry')) OR (Cow.Matings > 2))"},
        {"SELECT Cow.*\r\nFROM Cow,Options\r\nwhere (Cow.Status IN ('Dry'))\r\n", ""},
        {"SELECT Cow.*\r\nFROM Cow,Options\r\nORDER BY Cow.CowID\r\n", ""},
        {"WHERE ((Cow.CowID) IN (1,2,3))\r\n AND (HerdCode = 'X')\r\nANDx\r\n",
         "WHERE (((Cow.CowID) IN (1,2,3)) ANDx)"},
        {"", ""},
    };
    for (const Case &c : cases) {
        test::TempFolders::writeFile(folders.dataFile("Groups/G.TXT"), QString::fromLatin1(c.file));
        EXPECT_EQ(GroupSQL("G"), QString::fromLatin1(c.expected)) << c.file;
    }
    // The file is found whatever the letter case of its name.
    EXPECT_EQ(GroupSQL("g"), "");
    EXPECT_THROW(GroupSQL("Missing"), InOutError);
}

// The condition is folded into one bracketed line and the herd added after it. AND binds tighter
// than OR, so without the brackets the herd would limit only the last of several alternatives.
TEST(GroupCowList, AddsTheHerdToTheWholeConditionAndDropsTheOrder)
{
    test::TempFolders folders;
    test::TempFolders::writeFile(
        folders.dataFile("Groups/Dry Cows.txt"),
        "SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE (Cow.Status IN ('Dry'))\r\n"
        "order by Cow.Name\r\n");
    EXPECT_EQ(GroupCowListLines("Dry Cows", "O'Neil"),
              QStringList({"SELECT Cow.*", "FROM Cow,Options", "WHERE ((Cow.Status IN ('Dry')))",
                           "AND (HerdCode = 'O''Neil')"}));
    // A comparison with Null is true for no row, so with no herd the statement lists no cows
    // instead of those of every herd.
    EXPECT_EQ(GroupCowListLines("Dry Cows", "").last(), "AND (HerdCode = Null)");

    // The statement's own WHERE and ORDER BY, wherever its lines break; not those of a sub-select
    // or inside quotes.
    const struct {
        // Unlike in GroupSQL, the clauses are found in either letter case and anywhere in a line.
        // In the one-line statement the text before where becomes a line of its own, trailing
        // space included, the quoted ORDER BY stays in the condition, and the real one is cut
        // despite its two spaces.
        const char *file;
        QStringList lines;
    } cases[] = {
        {"SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE (Cow.Status = 'Dry')\r\nOR (Cow.Matings > 2)\r\n",
         {"SELECT Cow.*", "FROM Cow,Options", "WHERE ((Cow.Status = 'Dry') OR (Cow.Matings > 2))",
          "AND (HerdCode = 'H1')"}},
        {"SELECT Cow.* FROM Cow where (Cow.Name = 'ORDER BY') or (Cow.Name = 'x') Order  By Cow.Name",
         {"SELECT Cow.* FROM Cow ", "WHERE ((Cow.Name = 'ORDER BY') or (Cow.Name = 'x'))",
          "AND (HerdCode = 'H1')"}},
        {"SELECT Cow.*\r\nFROM Cow\r\nWHERE Cow.NationalID IN (SELECT NationalID FROM Event WHERE "
         "Event = 'CI' ORDER BY EventDate) OR Cow.CowID = 1\r\n",
         {"SELECT Cow.*", "FROM Cow",
          "WHERE (Cow.NationalID IN (SELECT NationalID FROM Event WHERE Event = 'CI' ORDER BY "
          "EventDate) OR Cow.CowID = 1)",
          "AND (HerdCode = 'H1')"}},
        // Without a condition the herd line makes the statement fail: an invalid group.
        {"SELECT Cow.*\r\nFROM Cow,Options\r\nORDER BY Cow.CowID\r\n",
         {"SELECT Cow.*", "FROM Cow,Options", "AND (HerdCode = 'H1')"}},
    };
    for (const auto &c : cases) {
        test::TempFolders::writeFile(folders.dataFile("Groups/G.txt"), QString::fromLatin1(c.file));
        EXPECT_EQ(GroupCowListLines("G", "H1"), c.lines) << c.file;
    }
}

// Cows 1 and 2 come from the second alternative and cow 3 from the first; the herd has to limit
// both, in the list and in the count.
TEST_F(MainServicesTest, AGroupOfOrConditionsListsAndCountsOnlyTheHerdsCows)
{
    // Cow 7 of herd H2 is in milk too.
    farm.writeGroup("Either", {"SELECT Cow.*", "FROM Cow,Options",
                               "WHERE (Cow.Status IN ('Dry')) OR (Cow.Status IN ('In Milk'))",
                               "ORDER BY Cow.CowID"});
    services.FillGroup();
    chooseGroup("Either");
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(services.GroupCount(), 3);
}

TEST_F(MainServicesTest, AGroupFileTooLargeToBeAGroupIsRefusedByNameAndNotRead)
{
    const QString path = GroupFilePath("Huge");
    {
        // The inner block closes the file, so the text is written out before FillGroup looks at
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE (Cow.CowID IN (1");
        // The padding alone is as long as the limit, so the text around it takes the file over.
        // The statement is otherwise well formed, leaving size as the reason for the refusal.
        file.write(QByteArray(int(MaxGroupFileSize), ' '));
        file.write("))\r\n");
    }
    test::ScriptedPrompter prompts;
    prompts.expectWarning(GroupFileTooLargeMessage(path));
    services.FillGroup();
    EXPECT_FALSE(services.GroupItems().contains("Huge"));
    EXPECT_TRUE(GroupFileTooLargeMessage(path).contains(QDir::toNativeSeparators(path)));
    EXPECT_THROW(ReadGroupFile("Huge"), InOutError);
    EXPECT_THROW(GroupCowListLines("Huge", "H1"), InOutError);

    // A file of the largest size is still a group.
    ASSERT_TRUE(QFile::resize(path, MaxGroupFileSize));
    // The limit itself is allowed. Cutting the file also removed its closing brackets, so being
    // listed does not depend on a statement that runs.
    services.FillGroup();
    EXPECT_TRUE(services.GroupItems().contains("Huge"));
}

// --- other services ----------------------------------------------------------------------------

TEST_F(MainServicesTest, FillReportsListsTheSavedEventReportsWithoutTheTemplates)
{
    // The extension counts in any letter case and is removed, and the .Ini file is no report. The
    // order ignores case: calvings precedes Mastitis, though by character code a capital M comes
    // before a small c.
    for (const char *file :
         {"rptEvent.rpt", "rptEventsTemplate.RPT", "Mastitis.rpt", "calvings.RPT", "Calvings.Ini"})
        test::TempFolders::writeFile(farm.folders().dataFile(QStringLiteral("Reports/") + file),
                                     "");
    QStringList shown;
    services.hooks.ShowEventReports = [&](const QStringList &reports) { shown = reports; };
    EXPECT_EQ(services.FillReports(), QStringList({"calvings", "Mastitis"}));
    EXPECT_EQ(shown, QStringList({"calvings", "Mastitis"}));

    QDir(farm.folders().dataFile("Reports")).removeRecursively();
    EXPECT_TRUE(services.FillReports().isEmpty());
}

// The number is held in the stock, the receipts, the events and two columns of Cow, so all of them
// have to move together, or a record would point to a number the stock no longer has.
TEST_F(MainServicesTest, ChangeDrugReKeysTheDrugEverywhere)
{
    farm.exec("INSERT INTO DrugStock (ProductID, ShortName) VALUES (99900, 'Own Drug')");
    farm.exec("INSERT INTO DrugStock (ProductID, ShortName) VALUES (99905, 'Twin A')");
    farm.exec("INSERT INTO DrugStock (ProductID, ShortName) VALUES (51159, 'National')");
    farm.exec("INSERT INTO DrugReceipt (ProductID, Quantity) VALUES (99900, 10)");
    farm.exec(
        "INSERT INTO Event (NationalID, EventDate, Event, DrugID) VALUES ('H1-1', 45000, 'T', 99900)");
    farm.exec("UPDATE Cow SET WHMilkDrug = 99900, WHMeatDrug = 99900 WHERE CowID = 1");

    services.ChangeDrug(99900, 36700);
    EXPECT_EQ(farm.scalar("SELECT ShortName FROM DrugStock WHERE ProductID = 36700"), "Own Drug");
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt WHERE ProductID = 36700"), "1");
    EXPECT_EQ(farm.scalar("SELECT DrugID FROM Event"), "36700");
    EXPECT_EQ(farm.scalar("SELECT WHMilkDrug & '/' & WHMeatDrug FROM Cow WHERE CowID = 1"),
              "36700/36700");

    // Onto a number another stocked drug has: refused, nothing moves.
    test::ScriptedPrompter prompts;
    prompts.expectInformation("Drug Already Exists In Drug Stock");
    farm.exec("UPDATE Event SET DrugID = 99905");
    EXPECT_FALSE(services.ChangeDrug(99905, 51159));
    EXPECT_EQ(farm.scalar("SELECT DrugID FROM Event"), "99905");
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugStock WHERE ProductID = 99905"), "1");

    // A statement failing half-way undoes the whole re-key.
    auto failure = farm.failOn("UPDATE", "Cow");
    EXPECT_THROW(services.ChangeDrug(36700, 40000), DatabaseError);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugStock WHERE ProductID = 36700"), "1");
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM DrugReceipt WHERE ProductID = 36700"), "1");
}

TEST_F(MainServicesTest, CalcVetCheckRecountsTheCowsInMilkThenAllReminders)
{
    const FixedClock at(QDateTime(QDate(2024, 9, 1), QTime(9, 0)));
    // The reminders depend on today's date, so the clock is fixed at 1 September 2024. It is
    // passed by address and must be taken out again before the local goes out of scope.
    setClock(&at);
    // Cow 1 calved two months ago and was never served; cow 2 was served six weeks ago and has
    // not been tested in calf.
    farm.exec("UPDATE Cow SET CalvingDate = #7/1/2024# WHERE CowID = 1");
    // Jet dates are month first: cow 2 was served on 20 July, 43 days before 1 September and past
    // the 35 set for a test. Cow 1 calved on 1 July, 62 days before and past the 40 set for no
    // visible oestrus.
    farm.exec("UPDATE Cow SET CalvingDate = #6/1/2024#, LastMatingDate = #7/20/2024#, "
              "LastMatingSireID = 'SIRE1', ConfirmPreg = False WHERE CowID = 2");
    NoVisibleOestrusDays = 40;
    RepeatNoVisibleOestrusDays = 25;
    PregTestDueDays = 35;
    VetCheckAll = true;
    services.CalcVetCheck();
    // Settings and clock are shared by the whole test program, so they are put back before the
    // checks.
    resetSharedGlobals();
    setClock(nullptr);
    EXPECT_EQ(farm.scalar("SELECT VetCheck FROM Cow WHERE CowID = 1"), "No Visible Oestrus");
    EXPECT_EQ(farm.scalar("SELECT VetCheck FROM Cow WHERE CowID = 2"), "Preg Test Due");
}
