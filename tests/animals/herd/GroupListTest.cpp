/*
 * Covers the list of groups: recounting totals, moving entries, showing a group's cows and
 * printing them. Totals are read straight from the Groups table, the shown cows from the open cow
 * dataset, and the printed ones from the Report table that SetCowListSQL fills. The RecalcGroups
 * setting decides whether a recount does any work. Cow 7 in the second herd is there to show up
 * wherever the limit to the current herd is lost.
 */
#include "HerdFixture.h"

#include "shell/ReportDefinitionFile.h"
#include "shell/report/ReportViewer.h"
#include "support/RecordingViewer.h"

#include <QFile>

using namespace qw;
using namespace qw::test;

namespace {

class GroupListTest : public HerdFixture {
protected:
    QString total(const QString &group)
    {
        return farm.scalar("SELECT Total FROM Groups WHERE GroupName = " + QuoteSQL(group));
    }
};

} // namespace

TEST_F(GroupListTest, RecountCountsEachGroupInTheCurrentHerd)
{
    WriteConfig("Settings", "RecalcGroups", "Y");
    herd.RecalcGroups();
    // Cows 1 to 3 are present, and the sold cow 4 adds one to the "ever" group and is the only one
    // in Sold And Dead.
    EXPECT_EQ(total(AllAnimalsCurrentlyInHerd()), "3");
    EXPECT_EQ(total(AllAnimalsEverInHerd()), "4");
    EXPECT_EQ(total("Milking Cows"), "2");
    EXPECT_EQ(total("Sold And Dead"), "1");
    // A finished recount clears the setting, so the next call has nothing to do until a change
    // sets it again.
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", ""), "N");

    // "N" (or anything but "Y"): nothing is counted.
    farm.exec("UPDATE Groups SET Total = 99");
    herd.RecalcGroups();
    EXPECT_EQ(total("Milking Cows"), "99");
}

TEST_F(GroupListTest, AMissingOrInvalidGroupIsPassedOverAndTheRecountFinishes)
{
    farm.exec("UPDATE Groups SET Total = 99");
    // Two ways to fail: Heifers has no file to read, and Dry Cows gets a query that names an
    // unknown column. Both keep 99, while the groups around them are still counted.
    QFile::remove(groupPath("Heifers"));
    farm.writeGroup("Dry Cows", {"SELECT Cow.*", "FROM Cow,Options", "WHERE (NoSuchColumn = 1)"});
    WriteConfig("Settings", "RecalcGroups", "Y");
    herd.RecalcGroups();
    EXPECT_EQ(total("Heifers"), "99");
    EXPECT_EQ(total("Dry Cows"), "99");
    EXPECT_EQ(total("Milking Cows"), "2");
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", ""), "N");
}

TEST_F(GroupListTest, WithoutAHerdTheTotalsStay)
{
    farm.exec("UPDATE Groups SET Total = 99");
    // This services object never opens the herd list, so it has no current herd. It shares the
    // fixture's database, so a wrong recount would show in the same table.
    MainServices noHerd{farm.dm()};
    HerdGroups page{view, noHerd, farm.dm()};
    page.FillGroupList();
    EXPECT_EQ(total("Milking Cows"), "99");
}

TEST_F(GroupListTest, MoveSwapsNeighboursAndStopsAtTheEnds)
{
    const QStringList start = services.GroupItems();
    // True moves the group up and false moves it down. The moved group also becomes the current
    // one, even when it is already at the end.
    herd.MoveGroup(start.at(1), true);
    QStringList expected = start;
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(services.GroupItems(), expected);
    EXPECT_EQ(services.CurrentGroup(), start.at(1));

    herd.MoveGroup(start.at(1), true); // already first
    EXPECT_EQ(services.GroupItems(), expected);
    herd.MoveGroup(expected.last(), false); // already last
    EXPECT_EQ(services.GroupItems(), expected);
    EXPECT_EQ(services.CurrentGroup(), expected.last());
}

TEST_F(GroupListTest, APrintedListIsNumberedInTheLayoutsOrder)
{
    chooseGroup(AllAnimalsEverInHerd());
    SaveGridSort("Groups", AllAnimalsEverInHerd(), "Name", false, "Cow ID", "ASC");
    // Fills the Report table, where Sample holds each cow's place in the printed order.
    herd.SetCowListSQL(true);
    const auto rows = farm.rows("SELECT CowID, Sample, DaysInMilk FROM Report ORDER BY Sample");
    QStringList order;
    // Each entry reads as cow number and place, so "2:1" means that Bella, cow 2, is printed
    // first.
    for (const auto &row : rows)
        order << row["CowID"].toString() + ":" + row["Sample"].toString();
    // Bella, Clover, Daisy, Sold One; the other herd's cow is not listed.
    EXPECT_EQ(order, QStringList({"2:1", "3:2", "1:3", "4:4"}));
}

TEST_F(GroupListTest, AClickShowsTheGroupsCowsWithItsLayout)
{
    herd.GroupClicked("Milking Cows");
    EXPECT_EQ(services.CurrentGroup(), "Milking Cows");
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2"}));
    // The fake window records the name of each layout it is asked to show.
    EXPECT_EQ(view.layouts.last(), "Milking Cows");
    EXPECT_EQ(services.GroupCount(), 2);
}

TEST_F(GroupListTest, PrintingShowsTheCowListNumberedUnderTheGroupsName)
{
    qw::test::RecordingViewer viewer;
    report::setReportViewer(&viewer);
    chooseGroup("Milking Cows");
    herd.Print(1);
    // The viewer is a local object behind a global pointer, so the pointer is cleared before the
    // assertion below, which can leave the test early.
    report::setReportViewer(nullptr);
    ASSERT_EQ(viewer.shown.size(), 1);
    QStringList numbers, titles;
    for (const auto &item : viewer.shown[0].pages[0].items) {
        if (item.name == "frd0")
            numbers << item.text;
        if (item.name == "frtTitle")
            titles << item.text;
    }
    EXPECT_EQ(titles, QStringList({"Cow List"}));
    EXPECT_EQ(numbers, QStringList({"1", "2"}));
}

TEST_F(GroupListTest, AGroupOfOrConditionsIsCountedAndPrintedInItsHerdOnly)
{
    // Written by hand; cow 7 of herd H2 is in milk too.
    farm.writeGroup("Either", {"SELECT Cow.*", "FROM Cow,Options",
                               "WHERE (Cow.Status IN ('Dry')) OR (Cow.Status IN ('In Milk'))",
                               "ORDER BY Cow.CowID"});
    services.FillGroup();
    WriteConfig("Settings", "RecalcGroups", "Y");
    herd.RecalcGroups();
    // SQL binds AND tighter than OR, so a herd limit joined on without brackets would hold for one
    // side only. Cow 7 could then be counted, giving 4 instead of 3.
    EXPECT_EQ(total("Either"), "3");

    chooseGroup("Either");
    herd.SetCowListSQL(true);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 3);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report WHERE HerdCode <> 'H1'").toInt(), 0);

    // A condition applied in the editor keeps the hand-written one whole beside it.
    herd.OpenGroupsWindow();
    herd.Apply(editorRow("Name"), OpIsNotNull, {}); // every cow of both herds has a name
    EXPECT_EQ(listedCowIds(), QStringList({"1", "2", "3"}));
    herd.SetCowListSQL(true);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 3);
    // The hand-written OR gets its own pair of brackets when it is joined to the Name condition.
    // Without them, the AND would apply to its first half alone.
    const QStringList statement = herd.editor.Statement();
    EXPECT_TRUE(statement.contains("AND ((Cow.Status IN ('Dry')) OR (Cow.Status IN ('In Milk')))"))
        << statement.join('|').toStdString();
}
