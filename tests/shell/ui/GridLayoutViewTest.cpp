#include "shell/ui/GridLayoutView.h"

#include "platform/IniFile.h"
#include "shell/GridColumnsModel.h"
#include "shell/ReportDefinitionFile.h"
#include "support/TempFolders.h"

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;

namespace {

const char *kBullReport =
    "[Settings]\r\nSort1=Name\r\nSortOrder1=ASC\r\n"
    "[Bull ID]\r\nPosition=1\r\nName=Bull ID\r\nData=BullID\r\nWidth=60\r\nSelected=1\r\n"
    "[Name]\r\nPosition=0\r\nName=Bull Name\r\nData=Name\r\nWidth=150\r\nSelected=1\r\n"
    "[Breed]\r\nPosition=2\r\nName=Breed\r\nData=Breed\r\nWidth=40\r\nSelected=1\r\n"
    "[Semen]\r\nPosition=3\r\nName=Straws\r\nData=Straws\r\nWidth=400\r\nSelected=0\r\n";

struct GridLayoutViewFixture : ::testing::Test {
    test::TempFolders folders;
    QStandardItemModel bulls{0, 4};
    QTableView grid;
    QString path;

    void SetUp() override
    {
        path = folders.dataFile("Reports/rptBullsTeam.Ini");
        test::TempFolders::writeFile(path, QString::fromLatin1(kBullReport));
        bulls.setHorizontalHeaderLabels({"BullID", "Name", "Breed", "Straws"});
        bulls.appendRow({new QStandardItem("B12"), new QStandardItem("Rocky"),
                         new QStandardItem("HF"), new QStandardItem("10")});
        bulls.appendRow({new QStandardItem("B7"), new QStandardItem("Atlas, \"Big\""),
                         new QStandardItem("J"), new QStandardItem("3")});
        grid.setModel(&bulls);
        LoadGridColumns(&grid, "Reports", "rptBullsTeam");
    }
};

} // namespace

TEST_F(GridLayoutViewFixture, LoadsTheColumnsInPositionOrderWithTheSortMarker)
{
    QAbstractItemModel *model = grid.model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Bull Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Bull ID");
    EXPECT_EQ(grid.columnWidth(0), 150);
    EXPECT_EQ(grid.columnWidth(2), 40);
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // Loading again keeps the one grid model.
    GridColumnsModel *first = gridColumnsModel(&grid);
    LoadGridColumns(&grid, "Reports", "rptBullsTeam");
    EXPECT_EQ(gridColumnsModel(&grid), first);
}

TEST_F(GridLayoutViewFixture, StoresMovedAndResizedColumnsAndTheClickedSort)
{
    // The user drags Breed to the front and widens Bull ID.
    grid.horizontalHeader()->moveSection(2, 0);
    grid.setColumnWidth(1, 75);
    SaveGridLayout(&grid, "Reports", "rptBullsTeam");
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Breed", "Position", -1), 0);
    EXPECT_EQ(ini.readInteger("Name", "Position", -1), 1);
    EXPECT_EQ(ini.readInteger("Bull ID", "Position", -1), 2);
    EXPECT_EQ(ini.readInteger("Semen", "Position", -1), 3);
    EXPECT_EQ(ini.readInteger("Bull ID", "Width", -1), 75);

    // The grid as shown goes to CSV in the order the user sees.
    QTemporaryDir dir;
    ExportGridCSV(&grid, dir.filePath("bulls.csv"), true);
    QFile f(dir.filePath("bulls.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "Quillowen Excel Export\r\nBreed,Bull Name,Bull ID\r\n"
                           "\"HF\",\"Rocky\",\"B12\"\r\n\"J\",\"Atlas, \"\"Big\"\"\",\"B7\"\r\n");

    grid.horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    SaveGridSort(&grid, "Reports", "rptBullsTeam", "BullID", "Name", "ASC");
    EXPECT_EQ(ini.readString("Settings", "Sort1"), "Bull ID");
    EXPECT_EQ(ini.readString("Settings", "SortOrder1"), "DESC");
    EXPECT_EQ(ini.readString("Settings", "Sort2"), "Name");
}

TEST_F(GridLayoutViewFixture, ChecklistAndPrintMenu)
{
    QListWidget list;
    FillColumnCheckList(&list, "Reports", "rptBullsTeam");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), "Bull ID");
    EXPECT_EQ(list.item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);

    QMenu menu;
    QList<int> printed;
    int exported = 0;
    fillPrintMenu(&menu, [&](int layout) { printed << layout; }, [&]() { ++exported; });
    ASSERT_EQ(menu.actions().size(), 9);
    EXPECT_EQ(menu.actions()[3]->text(), "2 Column Landscape");
    EXPECT_EQ(menu.actions()[8]->text(), "MS Excel Export (csv)");
    // 2 + 152 + 62 + 42 = 258 wide: too wide for "3 Column Portrait" (240) and "4 Column
    // Portrait" (180).
    SetLayoutMenu("Reports", "rptBullsTeam", &menu);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu.actions()[i]->isEnabled(), i != 4 && i != 6) << i;
    menu.actions()[5]->trigger();
    menu.actions()[8]->trigger();
    EXPECT_EQ(printed, QList<int>{5});
    EXPECT_EQ(exported, 1);
}
