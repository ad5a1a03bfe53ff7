/*
 * Checks how a table view takes its columns, widths and sort marker from a report definition, and
 * how changes made on screen go back into that definition. The fixture writes the definition to a
 * temporary folder, opens a two-row table through a dataset and a model, and loads the columns
 * once, so a test begins with a grid already laid out. Tests then edit the definition and load
 * again, or change the grid, save it and read the file back. The last test uses no definition: it
 * fills an item model and checks that the widths follow the rows.
 */
#include "shell/ui/GridLayoutView.h"

#include "core/Errors.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "platform/IniFile.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ui/ColumnWidths.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"
#include "support/CheckedModels.h"

#include <QFile>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// Bull ID stands first in the text but has Position=1, so a loader that went by file order would
// fail. The [Name] section carries the title "Bull Name", which keeps section names and titles
// apart in the checks. Breed has Selected=0: five sections give four columns.
const char *kBullReport =
    "[Settings]\r\nSort1=Name\r\nSortOrder1=ASC\r\n"
    "[Bull ID]\r\nPosition=1\r\nName=Bull ID\r\nData=BullID\r\nWidth=60\r\nJustify=2\r\nSelected=1\r\n"
    "[Name]\r\nPosition=0\r\nName=Bull Name\r\nData=Name\r\nWidth=150\r\nSelected=1\r\n"
    "[Straws]\r\nPosition=2\r\nName=Straws\r\nData=Straws\r\nWidth=40\r\nSelected=1\r\nMask=#,##0.0\r\n"
    "[Sexed]\r\nPosition=3\r\nName=Sexed\r\nData=Sexed\r\nWidth=40\r\nSelected=1\r\n"
    "[Breed]\r\nPosition=4\r\nName=Breed\r\nData=Breed\r\nWidth=400\r\nSelected=0\r\n";

// The member order matters: bulls takes the address of db and model the address of bulls, so they
// are built in that order and destroyed in reverse, the grid before the model it shows.
struct GridLayoutViewFixture : ::testing::Test {
    test::TempFolders folders;
    db::Database db;
    db::Dataset bulls{&db, "qTeam"};
    DatasetModel model{&bulls};
    QTableView grid;
    QString path;

    void SetUp() override
    {
        path = folders.dataFile("Reports/rptBullsTeam.Ini");
        test::checkModel(&model);
        test::TempFolders::writeFile(path, QString::fromLatin1(kBullReport));
        db.open(folders.dataFile("Data/Master.db"));
        db.exec("CREATE TABLE Team (BullID TEXT(10), Name TEXT(30), Breed TEXT(4), Straws DOUBLE, "
                "Sexed YESNO NOT NULL DEFAULT 0)");
        // The second name holds a comma and quotes so that the CSV export has something to escape.
        // Sexed is -1 for Yes and 0 for No.
        db.exec("INSERT INTO Team VALUES ('B12', 'Rocky', 'HF', 1250, -1), "
                "('B7', 'Atlas, \"Big\"', 'J', 3, 0)");
        bulls.setSql("SELECT * FROM Team");
        bulls.open();
        // The model has to be on the grid before the columns are loaded; a view without one makes
        // LoadGridColumns throw InvalidInput.
        grid.setModel(&model);
        LoadGridColumns(&grid, "Reports", "rptBullsTeam");
    }
};

} // namespace

TEST_F(GridLayoutViewFixture, LoadsTheColumnsInPositionOrderWithTheSortMarker)
{
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Bull Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Bull ID");
    EXPECT_EQ(grid.columnWidth(0), 150);                            // wide enough: kept
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "1,250.0"); // the mask as display format
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // Sort1=Name is the section at position 0, so the marker sits there. Loading sets the marker
    // without sorting the rows: Rocky's 1,250.0 is still in row 0, although Atlas comes first by
    // name.
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    QTableView bare;
    EXPECT_THROW(LoadGridColumns(&bare, "Reports", "rptBullsTeam"), InvalidInput);
}

TEST_F(GridLayoutViewFixture, AColumnNarrowerThanItsTitleOrValuesIsWidenedOnScreen)
{
    // Widths stored for another font: every title and value must still be read whole.
    IniFile ini(path);
    ini.writeString("Name", "Width", "12");
    ini.writeString("Straws", "Width", "8");
    ini.writeString("Bull ID", "Width", "300");
    LoadGridColumns(&grid, "Reports", "rptBullsTeam");
    // The cell checks ask for more than the bare text width, because a cell also needs its
    // margins. sectionSizeHint already includes those of the title, so there equal is enough.
    const QFontMetrics text(grid.font());
    QHeaderView *titles = grid.horizontalHeader();
    EXPECT_GT(grid.columnWidth(0), text.horizontalAdvance("Atlas, \"Big\""));
    EXPECT_GE(grid.columnWidth(0), titles->sectionSizeHint(0));
    EXPECT_GT(grid.columnWidth(2), text.horizontalAdvance("1,250.0"));
    EXPECT_GE(grid.columnWidth(2), titles->sectionSizeHint(2));
    EXPECT_EQ(grid.columnWidth(1), 300);
    // The definition keeps its widths until the farmer changes the layout.
    EXPECT_EQ(ini.readInteger("Name", "Width", -1), 12);
}

TEST_F(GridLayoutViewFixture, StoresMovedAndResizedColumnsAndTheClickedSort)
{
    // The user drags Straws to the front and widens Bull ID.
    grid.horizontalHeader()->moveSection(2, 0);
    // setColumnWidth takes the logical column, which moveSection leaves alone, so 1 is still Bull
    // ID although it now stands third on screen.
    grid.setColumnWidth(1, 75);
    SaveGridLayout(&grid, "Reports", "rptBullsTeam");
    // The same object is read again after SaveGridSort, so its reads have to reflect writes made
    // after it was built.
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Straws", "Position", -1), 0);
    EXPECT_EQ(ini.readInteger("Name", "Position", -1), 1);
    EXPECT_EQ(ini.readInteger("Bull ID", "Position", -1), 2);
    EXPECT_EQ(ini.readInteger("Sexed", "Position", -1), 3);
    // Breed has no section in the grid, yet it must keep a position behind the four that are
    // shown.
    EXPECT_EQ(ini.readInteger("Breed", "Position", -1), 4);
    EXPECT_EQ(ini.readInteger("Bull ID", "Width", -1), 75);

    // "MS Excel Export (csv)": the grid as the user sees it, Yes/No as True or False.
    test::ScriptedPrompter prompts;
    prompts.expectSaveFile("Save As", folders.dataFile("bulls.csv"));
    EXPECT_TRUE(ExportGridToChosenFile(&grid));
    QFile f(folders.dataFile("bulls.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Columns come in screen order under their titles, and the unselected Breed is left out. 1250
    // is masked to 1,250.0 and quoted for its comma, while 3.0 needs no quotes; the quotes inside
    // Atlas's name are doubled.
    EXPECT_EQ(f.readAll(),
              "Quillowen Excel Export\r\nStraws,Bull Name,Bull ID,Sexed\r\n"
              "\"1,250.0\",\"Rocky\",\"B12\",True\r\n3.0,\"Atlas, \"\"Big\"\"\",\"B7\",False\r\n");

    grid.horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    // The sort is passed as data field names but stored as section names: BullID becomes "Bull
    // ID". Its DESC agrees with the marker in the header.
    SaveGridSort(&grid, "Reports", "rptBullsTeam", "BullID", "Name", "ASC");
    EXPECT_EQ(ini.readString("Settings", "Sort1"), "Bull ID");
    EXPECT_EQ(ini.readString("Settings", "SortOrder1"), "DESC");
    EXPECT_EQ(ini.readString("Settings", "Sort2"), "Name");
}

TEST_F(GridLayoutViewFixture, ChecklistAndPrintMenu)
{
    QListWidget list;
    FillColumnCheckList(&list, "Reports", "rptBullsTeam");
    // The check list offers unselected columns too, and keeps the order of the file: Bull ID is
    // first in spite of Position=1, and Breed is last.
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.item(0)->text(), "Bull ID");
    EXPECT_EQ(list.item(4)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);

    QMenu menu;
    QList<int> printed;
    int exported = 0;
    fillPrintMenu(
        &menu, [&](int layout) { printed << layout; }, [&]() { ++exported; });
    ASSERT_EQ(menu.actions().size(), 9);
    EXPECT_EQ(menu.actions()[3]->text(), "2 Column Landscape");
    EXPECT_EQ(menu.actions()[8]->text(), "MS Excel Export (csv)");
    // 2 + 152 + 62 + 42 + 42 = 300 wide: too wide for "3 Column Portrait" (240) and "4 Column
    // Portrait" (180) and "4 Column Landscape" (261).
    SetLayoutMenu("Reports", "rptBullsTeam", &menu);
    // The sum takes the stored width of each selected column plus 2, so Breed's 400 does not
    // count. The export at index 8 is no layout and stays out of this loop.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu.actions()[i]->isEnabled(), i != 4 && i != 6 && i != 7) << i;
    menu.actions()[5]->trigger();
    menu.actions()[8]->trigger();
    EXPECT_EQ(printed, QList<int>{5});
    EXPECT_EQ(exported, 1);
}

TEST(ColumnWidths, AGridWhoseWidthsTheProgramSetsWidensWhenItShowsOtherRows)
{
    // The lactations of one cow, then of another whose figures and notes are longer.
    QStandardItemModel rows(0, 2);
    rows.setHorizontalHeaderLabels({"305-Day Milk", "Note"});
    QTableView grid;
    grid.setModel(&rows);
    grid.setColumnWidth(0, 20);
    grid.setColumnWidth(1, 500);
    // With no rows yet, only the title can widen column 0 here. The call also keeps watching the
    // model, which the row added below relies on.
    keepColumnsWideEnough(&grid);
    const int titleWidth = grid.columnWidth(0);
    EXPECT_GE(titleWidth, grid.horizontalHeader()->sectionSizeHint(0));
    EXPECT_EQ(grid.columnWidth(1), 500); // wide enough already: kept

    rows.appendRow(
        {new QStandardItem("12,345,678.9 litres"), new QStandardItem(QString(300, 'W'))});
    // Gives work queued by the new row its turn before the widths are read.
    QCoreApplication::processEvents();
    const QFontMetrics text(grid.font());
    EXPECT_GT(grid.columnWidth(0), text.horizontalAdvance("12,345,678.9 litres"));
    // A long note is counted only so far: it cannot push the other columns out of sight.
    EXPECT_LT(grid.columnWidth(1), text.horizontalAdvance(QString(300, 'W')));
}
