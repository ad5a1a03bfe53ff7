/*
 * Follows a list report from its definition file and filters to SQL lines, and from there to a
 * dataset on screen, the Report table or a printed page. ListReport.lines builds the statement;
 * open, fillReport and print each run such lines. The sort order is kept in the definition file,
 * not in the list object, so a title click changes what later calls build. The herd's cows are few
 * and chosen so that a lost condition shows up as an extra name.
 */
#include "shell/ListReport.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/FilterSQL.h"
#include "shell/GroupFiles.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ReportViewer.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include "ReportTestSupport.h"

using namespace qw;
using namespace qw::test;

namespace {

// A section's heading is the name that filters and sort settings use. It can differ from the
// caption in Name and the field in Data: "Calving Date" has the caption "Calving" and the field
// CalvingDate.
const char *kDefinition = R"([Settings]
Sort1=Name
SortOrder1=DESC
[Cow ID]
Position=0
Name=Cow ID
Data=CowID
Width=40
Selected=1
OrderSQL=Cow.CowID
DataType=Number
[Name]
Position=1
Name=Name
Data=Name
Width=90
Selected=1
OrderSQL=Cow.Name
DataType=String
[Calving Date]
Position=2
Name=Calving
Data=CalvingDate
Width=70
Selected=0
OrderSQL=Cow.CalvingDate
DataType=Date
)";

// Gives each test its own farm and a new copy of the definition, which some tests rewrite by
// changing the sort or the columns.
class ListReportTest : public ::testing::Test {
protected:
    // The definition is written after the shipped files are copied, so that the copy cannot
    // replace it.
    ListReportTest()
    {
        farm.folders().copyShippedDataFiles();
        TempFolders::writeFile(farm.folders().dataFile("Reports/rptCows.Ini"), kDefinition);
        farm.addHerd();
        farm.addCow({.cowId = 1, .name = "Bess", .calvingDate = QDate(2024, 2, 1)});
        farm.addCow({.cowId = 2, .name = "Daisy", .calvingDate = QDate(2024, 3, 1)});
        farm.addCow({.cowId = 3, .name = "Clover", .calvingDate = QDate(2024, 4, 1)});
        // Gone has left the herd and Elsewhere belongs to another one; neither may appear in a
        // list of the herd's current animals.
        farm.addCow({.cowId = 4,
                     .name = "Gone",
                     .terminationDate = QDate(2024, 1, 5),
                     .terminationCode = "S"});
        farm.addCow({.herdCode = "7654321", .cowId = 5, .name = "Elsewhere"});
    }

    // A statement that works as it stands; tests spoil or change one part of their own copy.
    ListParts cowParts() const
    {
        ListParts parts;
        parts.fields = {"Cow.CowID, Cow.Name, Cow.CalvingDate"};
        parts.from = "FROM Cow, Options";
        parts.herd = "1234567";
        return parts;
    }
    QStringList column(db::Dataset &list, const QString &field)
    {
        QStringList out;
        for (int row = 0; row < list.recordCount(); ++row)
            out << list.value(row, list.fieldIndex(field)).toString();
        return out;
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    ListReport list{"Reports", "rptCows"};
    // Built from dm->db, so it has to stay below farm, which sets up the database.
    db::Dataset cows{&dm->db, "qCows"};
};

TEST(DisplayTop, OpeningWordsOfTheStatement)
{
    // Blanks around the text are dropped and a percent sign becomes a word: " 25% " gives "SELECT
    // TOP 25 PERCENT". Empty text sets no limit.
    const struct {
        const char *display;
        const char *opening;
    } cases[] = {{"", "SELECT"},
                 {"10", "SELECT TOP 10"},
                 {"10%", "SELECT TOP 10 PERCENT"},
                 {" 25% ", "SELECT TOP 25 PERCENT"}};
    for (const auto &c : cases)
        EXPECT_EQ(DisplayTop(c.display), c.opening) << c.display;
    // Anything but a whole number, with or without "%", never reaches a statement.
    for (const char *bad : {"%", "%10", "1%0", "10%%", "ten", "1.5", "-5", "10 20"}) {
        // The check and the builder must agree: what ValidDisplay turns down, DisplayTop throws
        // on.
        EXPECT_FALSE(ValidDisplay(bad)) << bad;
        EXPECT_THROW(DisplayTop(bad), InvalidInput) << bad;
    }
    EXPECT_TRUE(ValidDisplay(" 10% "));
}

TEST_F(ListReportTest, FilterFieldsAreTheColumnSectionsSorted)
{
    // Sorted by heading, not by Position. Settings is no column and is left out, while Calving
    // Date is offered although it is not selected.
    EXPECT_EQ(LoadFilterFields("Reports", "rptCows"),
              QStringList({"Calving Date", "Cow ID", "Name"}));
    EXPECT_EQ(FilterOperatorCaptions(),
              QStringList({"Is Equal To", "Is Greater Than", "Is Greater Or Equal To",
                           "Is Less Than", "Is Less Or Equal To", "Is Between"}));
}

TEST_F(ListReportTest, LinesForShowingAndForPrinting)
{
    const QString group = AllAnimalsCurrentlyInHerd();
    // A filter row holds the section's heading, the operator, and one or two values; the second
    // value serves "Is Between". Plain numbers used as operators elsewhere count from 0 in the
    // order of the captions.
    list.filter1 = {"Cow ID", FilterBetween, "1", "3"};
    list.filter2 = {"Name", 0, "", ""};
    list.filter2.clear(); // a cleared row adds nothing
    ListParts parts = cowParts();
    parts.conditions = {"AND (Cow.CowID > 0)"};

    // The group's SQL brings the WHERE, so it must come before the conditions, the filter and the
    // herd, which all begin with AND. There is no ORDER BY here, because open sorts the records
    // itself.
    const QStringList shown = list.lines(parts, group, false);
    EXPECT_EQ(shown,
              QStringList({"SELECT", "Cow.CowID, Cow.Name, Cow.CalvingDate", "FROM Cow, Options",
                           GroupSQL(group), "AND (Cow.CowID > 0)",
                           FilterSQL("Reports", "rptCows", "Cow ID", FilterBetween, "1", "3"),
                           "AND (HerdCode = '1234567')"}));

    list.display = "10%";
    // Printing adds INTO Report between the fields and FROM, and the order at the end.
    const QStringList printed = list.lines(parts, group, true);
    EXPECT_EQ(printed.first(), "SELECT TOP 10 PERCENT");
    EXPECT_EQ(printed.at(2), "INTO Report");
    EXPECT_EQ(printed.last(), "ORDER BY Cow.Name DESC");
    // A top count needs the order on screen too.
    EXPECT_EQ(list.lines(parts, group, false).last(), "ORDER BY Cow.Name DESC");
}

TEST_F(ListReportTest, WithoutAGroupTheFirstConditionOpensTheWhereClause)
{
    ListParts parts = cowParts();
    parts.herd.clear();
    // Comparing with Null is never true in SQL, so a list without a herd shows no cows instead of
    // those of all herds. mid(3) skips SELECT, the fields and FROM.
    EXPECT_EQ(list.lines(parts, "", false).mid(3), QStringList({"WHERE (HerdCode = Null)"}));

    // Without a herd field the herd condition goes altogether, and the first AND becomes the
    // WHERE.
    parts.herdField.clear();
    parts.conditions = {"AND (Cow.CowID = 1)", "AND (Cow.Name = 'Bess')"};
    EXPECT_EQ(list.lines(parts, "", false).mid(3),
              QStringList({"WHERE (Cow.CowID = 1)", "AND (Cow.Name = 'Bess')"}));
}

TEST_F(ListReportTest, OpenShowsTheGroupsCowsOfTheHerdInTheDefinitionsOrder)
{
    list.open(cows, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), false));
    // Descending by name, as the definition's Settings say, although the statement has no ORDER
    // BY.
    EXPECT_EQ(column(cows, "Name"), QStringList({"Daisy", "Clover", "Bess"}));
    EXPECT_EQ(cows.value("Name").toString(), "Daisy");

    // Operator 2 is "Is Greater Or Equal To" and the date is read day first: from 1 March on,
    // Daisy stays on the very day and Bess of 1 February drops out.
    list.filter1 = {"Calving Date", 2, "1/3/2024", ""};
    list.open(cows, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), false));
    EXPECT_EQ(column(cows, "Name"), QStringList({"Daisy", "Clover"}));

    // The top count is taken after sorting, so the one cow left is the first by falling name.
    list.display = "1";
    list.open(cows, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), false));
    EXPECT_EQ(column(cows, "Name"), QStringList({"Daisy"}));
}

TEST_F(ListReportTest, AGroupOfOrConditionsStaysInTheHerdAndWithinThePagesConditions)
{
    // Written by hand: the editor never joins two conditions with OR.
    TempFolders::writeFile(
        farm.folders().dataFile("Groups/Either.txt"),
        "SELECT Cow.*\r\nFROM Cow,Options\r\n"
        "WHERE (Cow.Name = 'Elsewhere') OR (Cow.Name = 'Bess') OR (Cow.Name = 'Daisy')\r\n"
        "ORDER BY Cow.CowID\r\n");
    ListParts parts = cowParts();
    parts.conditions = {"AND (Cow.CowID > 1)"};
    // The group's ORs must be held in brackets. AND binds tighter, so without them only the last
    // OR branch would be limited, and Elsewhere of the other herd and Bess with number 1 would get
    // in.
    list.open(cows, list.lines(parts, "Either", false));
    EXPECT_EQ(column(cows, "Name"), QStringList({"Daisy"}));
}

TEST_F(ListReportTest, AListThatCannotBeMadeIsEmptiedAndSaidSoInWords)
{
    // Opened with good lines first, so that the check at the end shows a failed open closing the
    // dataset instead of leaving the old cows on view.
    list.open(cows, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), false));
    ASSERT_TRUE(cows.isOpen());
    ListParts broken = cowParts();
    broken.fields = {"NoSuchColumn"};
    try {
        list.open(cows, list.lines(broken, AllAnimalsCurrentlyInHerd(), false));
        ADD_FAILURE() << "the list opened";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith("The list could not be made."))
            << qPrintable(e.message());
        // The message is for the user and must not carry the statement.
        EXPECT_FALSE(e.message().contains("SELECT")) << qPrintable(e.message());
    }
    EXPECT_FALSE(cows.isOpen());
}

TEST_F(ListReportTest, AFilterValueOfTheWrongKindIsRefused)
{
    // The value is checked while the lines are built, before the database sees a statement. A date
    // must also exist: 31 February is refused though its form is right.
    list.filter1 = {"Cow ID", 0, "two", ""};
    EXPECT_THROW(list.lines(cowParts(), "", false), InvalidInput);
    list.filter1 = {"Calving Date", 0, "31/02/2024", ""};
    EXPECT_THROW(list.lines(cowParts(), "", false), InvalidInput);
}

TEST_F(ListReportTest, FillReportReplacesTheOldTableAndReportsAFailure)
{
    EXPECT_TRUE(list.fillReport(list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), true)));
    EXPECT_EQ(farm.scalar("SELECT COUNT(*) FROM Report").toInt(), 3);
    list.filter1 = {"Cow ID", 0, "2", ""};
    EXPECT_TRUE(list.fillReport(list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), true)));
    EXPECT_EQ(farm.scalar("SELECT Name FROM Report").toString(), "Daisy");
    // One row, not four: the second fill replaced the three cows of the first.
    EXPECT_EQ(farm.scalar("SELECT COUNT(*) FROM Report").toInt(), 1);

    ListParts broken = cowParts();
    broken.fields = {"NoSuchColumn"};
    // fillReport reports a failure by its result, whereas open and print throw.
    EXPECT_FALSE(list.fillReport(list.lines(broken, "", true)));
}

TEST_F(ListReportTest, PrintShowsTheListUnderItsTitlesAndRefusesAFailedList)
{
    RecordingViewer viewer;
    // The viewer is shared by the whole program and this one is local to the test, so the pointer
    // is cleared before the test ends.
    report::setReportViewer(&viewer);
    dm->qHerdList.open();
    // Operator 3 is "Is Less Than": cows 1 and 2 remain, printed as Daisy then Bess by falling
    // name.
    list.filter1 = {"Cow ID", 3, "3", ""};
    list.print(0, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), true), "Cow List",
               AllAnimalsCurrentlyInHerd());
    ASSERT_EQ(viewer.shown.size(), 1);
    const report::ReportPage &page = viewer.shown[0].pages.value(0);
    const auto textOf = [&page](const QString &name) {
        QStringList out;
        for (const report::ReportItem &item : itemsNamed(page, name))
            out << item.text;
        return out;
    };
    EXPECT_EQ(textOf("frtTitle"), QStringList{"Cow List"});
    EXPECT_EQ(textOf("frtSubTitle"),
              QStringList{"All Animals Currently In Herd   Filter: Cow ID Is Less Than 3"
                          "   Order: Name Descending"});
    EXPECT_EQ(textOf("frd1"), QStringList({"Daisy", "Bess"}));

    ListParts broken = cowParts();
    broken.fields = {"NoSuchColumn"};
    EXPECT_THROW(list.print(0, list.lines(broken, "", true), "Cow List", ""), DatabaseError);
    // Still one report: the failed list must not show what an earlier one left in the table.
    EXPECT_EQ(viewer.shown.size(), 1);
    report::setReportViewer(nullptr);
}

TEST_F(ListReportTest, TitleClickStoresTheSortAndResortsOrAsksForARun)
{
    list.open(cows, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), false));
    // The click gives the data field, which is stored under its section's heading, with Cow ID as
    // second key. False means that the open list has been re-sorted in place and need not be run
    // again.
    EXPECT_FALSE(list.titleClicked("CalvingDate", false, cows));
    const ReportDefinition def = ReadReportDefinition("Reports", "rptCows");
    EXPECT_EQ(def.sort1, "Calving Date");
    EXPECT_EQ(def.sortOrder1, "ASC");
    EXPECT_EQ(ReadReportSetting("Reports", "rptCows", "Settings", "Sort2"), "Cow ID");
    EXPECT_EQ(ReadReportSetting("Reports", "rptCows", "Settings", "SortOrder2"), "ASC");
    EXPECT_EQ(column(cows, "Name"), QStringList({"Bess", "Daisy", "Clover"}));

    list.display = "2";
    // With a top count the records in hand are not enough, since another order can bring in other
    // cows. The result asks the caller to run the list again: the top two by falling number are 3
    // and 2, not the two loaded before.
    EXPECT_TRUE(list.titleClicked("CowID", true, cows));
    EXPECT_EQ(ReadReportSetting("Reports", "rptCows", "Settings", "Sort1"), "Cow ID");
    list.open(cows, list.lines(cowParts(), AllAnimalsCurrentlyInHerd(), false));
    EXPECT_EQ(column(cows, "CowID"), QStringList({"3", "2"}));
}

TEST_F(ListReportTest, SubtitleNamesGroupFiltersAndOrder)
{
    EXPECT_EQ(list.subtitle("Milkers"), "Milkers   Order: Name Descending");

    list.filter1 = {"Cow ID", FilterBetween, "1", "3"};
    list.filter2 = {"Name", 0, "Bess", ""};
    list.display = "10";
    // A top count takes the place of the order text. Descending reads as "Top" and ascending as
    // "Bottom", as the Cow ID case below shows.
    EXPECT_EQ(list.subtitle("Milkers"),
              "Milkers   Filter: Cow ID Is Between 1 And 3   Filter: Name Is Equal To Bess"
              "   Display Top 10 Name");

    // Changes the stored sort only; the same list object picks it up at the next call.
    SaveGridSort("Reports", "rptCows", "CowID", false, "Cow ID", "ASC");
    list.filter1.clear();
    list.filter2.clear();
    EXPECT_EQ(list.subtitle("Milkers"), "Milkers   Display Bottom 10 Cow ID");
    list.display.clear();
    EXPECT_EQ(list.subtitle("Milkers"), "Milkers   Order: Cow ID Ascending");
}

TEST_F(ListReportTest, SetColumnSelectedShowsAndHidesAColumn)
{
    SetColumnSelected("Reports", "rptCows", "Calving Date", true);
    SetColumnSelected("Reports", "rptCows", "Name", false);
    const auto choices = ColumnChoices("Reports", "rptCows");
    ASSERT_EQ(choices.size(), 3);
    // The choices follow the definition's order, not the alphabet: Cow ID is untouched, Name is
    // now hidden and Calving Date shown.
    EXPECT_TRUE(choices[0].second);
    EXPECT_FALSE(choices[1].second);
    EXPECT_TRUE(choices[2].second);
}

} // namespace
