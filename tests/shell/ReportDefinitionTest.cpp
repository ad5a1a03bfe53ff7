/*
 * Checks how a report's definition file is read, turned into a grid layout and an ORDER BY, and
 * written back. Before each test the fixture writes a fresh five-column file into a temporary data
 * folder; the tests then change single keys with set and call functions that find the file by
 * folder and report name. A changed key shows in the next call, so no definition has to be
 * reloaded by hand. The last test carries the sort keys through to the rows of a real query.
 */
#include "shell/ReportDefinitionFile.h"

#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "platform/IniFile.h"
#include "support/TempFolders.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// Five columns; the file lists them out of position order.
const char *kEventReport =
    "[Settings]\r\n"
    "Sort1=Date\r\n"
    "SortOrder1=DESC\r\n"
    "Sort2=Cow ID\r\n"
    "SortOrder2=ASC\r\n"
    "Count=Events\r\n"
    "[Name]\r\nPosition=2\r\nName=Name\r\nData=Name\r\nWidth=120\r\nSelected=1\r\nOrderSQL=Cow.Name\r\n"
    "[Cow ID]\r\nPosition=0\r\nName=Cow ID\r\nData=CowID\r\nWidth=45\r\nJustify=3\r\nSelected=1\r\nOrderSQL=Cow.CowID\r\n"
    "[Date]\r\nPosition=1\r\nName=Date\r\nData=EventDate\r\nWidth=70\r\nMask=dd/mm/yy\r\nSelected=1\r\nOrderSQL=Event.EventDate\r\n"
    "[Notes]\r\nPosition=3\r\nName=Notes\r\nData=Notes\r\nWidth=200\r\nSelected=0\r\nOrderSQL=Event.Notes\r\n"
    "[Litres]\r\nPosition=4\r\nName=Litres\r\nData=Litres\r\nWidth=50\r\nSelected=0\r\nOrderSQL=Litres\r\n";

// A file that cannot be opened gives the same empty array as an empty one, so a comparison of two
// results means something only while the file exists.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ReportDefinitionFixture : ::testing::Test {
    test::TempFolders folders;
    QString path;
    void SetUp() override
    {
        path = folders.dataFile("Reports/rptEvent.Ini");
        test::TempFolders::writeFile(path, QString::fromLatin1(kEventReport));
    }
    // The assertion sits in a helper, so a failed write ends the helper and marks the test as
    // failed, but the test itself runs on. A section that is not in the file yet is added, which
    // the sort test uses for its Age column.
    void set(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_TRUE(IniFile(path).writeString(section, key, value));
    }
    int position(const QString &section)
    {
        // No column has position -99, so a missing section or key fails the comparison instead of
        // passing as position 0.
        return IniFile(path).readInteger(section, "Position", -99);
    }
};

} // namespace

TEST_F(ReportDefinitionFixture, ReadsTheColumnsAndSortKeys)
{
    // Found whatever the letter case of the file name.
    const ReportDefinition d = ReadReportDefinition("reports", "RPTEVENT");
    ASSERT_EQ(d.columns.size(), 5);
    // The columns stay in file order here, so Cow ID is at index 1 although its Position is 0.
    // Sorting by Position happens later, in GridLayoutOf.
    EXPECT_EQ(d.columns[1].section, "Cow ID");
    EXPECT_EQ(d.columns[1].justify, 3);
    EXPECT_EQ(d.count, "Events");

    const GridLayout layout = GridLayoutOf(d);
    QStringList titles;
    for (const GridColumn &c : layout.columns)
        titles << c.title;
    EXPECT_EQ(titles,
              (QStringList{"Cow ID", "Date", "Name"})); // positions 0, 1, 2; unselected left out
    // Sort1 holds a section name, Date, and each user takes another key from that section: the
    // grid its Data, EventDate, and the ORDER BY its OrderSQL, Event.EventDate.
    EXPECT_EQ(layout.sortField, "EventDate");
    EXPECT_TRUE(layout.sortDescending);

    EXPECT_EQ(GetOrderSQL("Reports", "rptEvent"), "Event.EventDate DESC, Cow.CowID ASC");
    EXPECT_EQ(OrderByLine("Reports", "rptEvent"), "ORDER BY Event.EventDate DESC, Cow.CowID ASC");
    EXPECT_EQ(GetSortIndex("Reports", "rptEvent"), "EventDate:D");
    EXPECT_EQ(FindSectionByData("Reports", "rptEvent", "EventDate"), "Date");
    EXPECT_EQ(FindSectionByData("Reports", "rptEvent", "eventdate"), ""); // letter case counts
    EXPECT_EQ(ReadReportSetting("Reports", "rptEvent", "Date", "Mask"), "dd/mm/yy");
    EXPECT_EQ(ReadReportSetting("Reports", "rptEvent", "Date", "DataType"), "");
    // The width starts at 2 and each selected column adds its own width and 2 more: 45 + 2, 70 + 2
    // and 120 + 2 make 243. Notes and Litres are not selected and add nothing.
    EXPECT_EQ(GetReportWidth("Reports", "rptEvent"), 2 + 47 + 72 + 122);

    QStringList sections = {"Name", "Litres", "Cow ID", "Date"};
    // The list is sorted in place. Being unselected does not matter here: Litres keeps its place
    // by its Position of 4.
    SortSectionsByPosition("Reports", "rptEvent", sections);
    EXPECT_EQ(sections, (QStringList{"Cow ID", "Date", "Name", "Litres"}));
}

TEST_F(ReportDefinitionFixture, SortKeysThatGiveNoOrder)
{
    struct Case {
        const char *sort1, *order1, *sort2, *orderSql, *line;
        bool descending;
    };
    // The order word goes into the ORDER BY as it is written, and an empty one adds nothing after
    // the column, not even a blank. SortOrder2 keeps the ASC of the fixture's file throughout.
    const Case cases[] = {
        {"", "ASC", "Cow ID", "", "", false},        // Sort2 alone is never used
        {"Nowhere", "ASC", "Cow ID", "", "", false}, // a missing column sorts nothing
        {"Name", "asc", "", "Cow.Name asc", "ORDER BY Cow.Name asc", true}, // only "ASC" is upward
        {"Name", "", "", "Cow.Name", "ORDER BY Cow.Name", false},
    };
    for (const Case &c : cases) {
        set("Settings", "Sort1", c.sort1);
        set("Settings", "SortOrder1", c.order1);
        set("Settings", "Sort2", c.sort2);
        EXPECT_EQ(GetOrderSQL("Reports", "rptEvent"), c.orderSql) << c.sort1;
        EXPECT_EQ(OrderByLine("Reports", "rptEvent"), c.line) << c.sort1;
        EXPECT_EQ(GridLayoutOf(ReadReportDefinition("Reports", "rptEvent")).sortDescending,
                  c.descending)
            << c.sort1 << " " << c.order1;
    }
    // Without any Sort1 the grid's marker looks for a section named CowID.
    set("Settings", "Sort1", "");
    EXPECT_EQ(GridLayoutOf(ReadReportDefinition("Reports", "rptEvent")).sortField, "");
    EXPECT_EQ(GetSortIndex("Reports", "rptEvent"), "");

    // A missing file: no columns, no settings, nothing written.
    const ReportDefinition none = ReadReportDefinition("Reports", "rptMissing");
    EXPECT_TRUE(none.columns.isEmpty());
    EXPECT_EQ(GetOrderSQL("Reports", "rptMissing"), "");
    // With no columns only the starting 2 is left.
    EXPECT_EQ(GetReportWidth("Reports", "rptMissing"), 2);
    EXPECT_FALSE(QFile::exists(folders.dataFile("Reports/rptMissing.Ini")));
}

TEST_F(ReportDefinitionFixture, PositionsWithGapsOrRepeatsLoadInAStableOrder)
{
    set("Name", "Position", "7");
    set("Date", "Position", "0");
    set("Cow ID", "Position", "7");
    const GridLayout layout = GridLayoutOf(ReadReportDefinition("Reports", "rptEvent"));
    // Positions are compared and not used as indexes, so the gap from 0 to 7 leaves no empty
    // places in the grid.
    ASSERT_EQ(layout.columns.size(), 3);
    EXPECT_EQ(layout.columns[0].title, "Date");
    EXPECT_EQ(layout.columns[1].title, "Name"); // equal positions keep the file's order
    EXPECT_EQ(layout.columns[2].title, "Cow ID");
}

TEST_F(ReportDefinitionFixture, SaveGridLayoutNumbersShownColumnsFirstThenTheRestInFileOrder)
{
    // The grid shows three of the five columns: Name, Cow ID (now 60 wide), Notes.
    SaveGridLayout("Reports", "rptEvent", {{"NAME", 120}, {"CowID", 60}, {"Notes", 200}});
    // The grid names its columns by their Data, so "CowID" finds the section Cow ID, and "NAME"
    // finds Name because letter case does not count here, unlike in FindSectionByData. The three
    // shown columns take 0 to 2 in the grid's order; Date and Litres follow with 3 and 4.
    EXPECT_EQ(position("Name"), 0);
    EXPECT_EQ(position("Cow ID"), 1);
    EXPECT_EQ(position("Notes"), 2);
    EXPECT_EQ(position("Date"), 3);
    EXPECT_EQ(position("Litres"), 4);
    EXPECT_EQ(IniFile(path).readInteger("Cow ID", "Width", 0), 60);
    EXPECT_EQ(IniFile(path).readString("Name", "Width"), "120");
    EXPECT_EQ(IniFile(path).readString("Settings", "Sort1"), "Date");

    // A grid column no section carries: the file is left exactly as it was.
    const QByteArray before = bytesOf(path);
    EXPECT_THROW(SaveGridLayout("Reports", "rptEvent", {{"Name", 90}, {"Unknown", 40}}),
                 InvalidInput);
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(ReportDefinitionFixture, SaveGridSortStoresTheClickedColumn)
{
    // The clicked column is given by its Data and stored as a section name, whereas the second key
    // is passed as a section name already.
    SaveGridSort("Reports", "rptEvent", "Name", false, "Cow ID", "ASC");
    EXPECT_EQ(GetOrderSQL("Reports", "rptEvent"), "Cow.Name ASC, Cow.CowID ASC");
    SaveGridSort("Reports", "rptEvent", "CowID", true, "Cow ID", "ASC");
    EXPECT_EQ(GetSortIndex("Reports", "rptEvent"), "CowID:D");

    // A field no section carries stores an empty Sort1: the list is then unsorted.
    SaveGridSort("Reports", "rptEvent", "AgeInMonths", false, "Cow ID", "ASC");
    EXPECT_EQ(IniFile(path).readString("Settings", "Sort1", "x"), "");
    EXPECT_EQ(GetOrderSQL("Reports", "rptEvent"), "");

    // The choices come in file order and include the unselected columns, each with its Selected
    // flag: Name is first although its Position is 2.
    const QList<std::pair<QString, bool>> choices = ColumnChoices("Reports", "rptEvent");
    ASSERT_EQ(choices.size(), 5);
    EXPECT_EQ(choices[0], std::make_pair(QString("Name"), true));
    EXPECT_EQ(choices[3], std::make_pair(QString("Notes"), false));
}

TEST_F(ReportDefinitionFixture, SortQueryOrdersTheListsRows)
{
    db::Database db;
    db.open(folders.dataFile("Data/Master.db"));
    db.exec("CREATE TABLE Cow (CowID INTEGER, Name TEXT(20), Born DATETIME)");
    db.exec("INSERT INTO Cow VALUES (3, 'Bess', 100), (1, 'Daisy', 300), (2, 'Bess', 200)");
    db::Dataset cows(&db, "qCow");
    cows.setSql(QStringList{"SELECT CowID, Name, Born", "FROM Cow", "ORDER BY CowID"});
    // Age exists only after a row has been fetched, so the database cannot order by it. For cows
    // 3, 2 and 1 it comes to 900, 800 and 700.
    cows.setCalcFields({{"Age", "INTEGER"}},
                       [](db::CalcRow &row) { row.set("Age", 1000 - row.asInteger("Born")); });
    cows.open();
    const auto ids = [&cows]() {
        QList<int> out;
        for (int r = 0; r < cows.recordCount(); ++r)
            out << cows.value(r, 0).toInt();
        return out;
    };

    // A plain field sorts in memory, the cow number breaking ties.
    set("Settings", "Sort1", "Name");
    set("Settings", "SortOrder1", "ASC");
    SortQuery(cows, "Reports", "rptEvent");
    // Both cows named Bess come before Daisy, and Sort2, still Cow ID ASC from the fixture's file,
    // puts 2 before 3.
    EXPECT_EQ(ids(), (QList<int>{2, 3, 1}));
    EXPECT_EQ(cows.currentRow(), 0);

    // A calculated field sorts through the definition's ORDER BY in place of the query's own.
    set("Age", "Name", "Age");
    set("Age", "Data", "Age");
    set("Age", "OrderSQL", "Born");
    set("Settings", "Sort1", "Age");
    set("Settings", "Sort2", "");
    SortQuery(cows, "Reports", "rptEvent");
    EXPECT_EQ(cows.sql(), "SELECT CowID, Name, Born\nFROM Cow\nORDER BY Born ASC");
    // Born rises from 100 to 300 in this order while Age falls from 900 to 700. The result thus
    // shows that the rows follow the OrderSQL text and not the calculated values.
    EXPECT_EQ(ids(), (QList<int>{3, 2, 1}));

    // No first key, or one the query lacks: the query's own order, and no failure.
    set("Settings", "Sort1", "");
    SortQuery(cows, "Reports", "rptEvent");
    // The ORDER BY put in by the previous step is still part of the query, so its own order is now
    // by Born, giving 3, 2, 1 and no longer 1, 2, 3.
    EXPECT_EQ(ids(), (QList<int>{3, 2, 1}));
    set("Settings", "Sort1", "Litres");
    EXPECT_NO_THROW(SortQuery(cows, "Reports", "rptEvent"));
    EXPECT_EQ(ids(), (QList<int>{3, 2, 1}));
}
