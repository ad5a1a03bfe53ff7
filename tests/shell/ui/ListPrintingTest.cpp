/*
 * Checks what list printing hands to the report viewer and what the export writes to disk. The
 * fixture builds a new farm database, copies the report templates beside it, and installs a
 * recording viewer and a fixed clock, so a printed report arrives as a document whose items can be
 * looked up by name. Tests write a definition, print, and compare the texts on the first page.
 * Viewer and clock are set program-wide, so TearDown takes them out again before the fixture's
 * members go.
 */
#include "shell/report/ListPrinting.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "platform/Clock.h"
#include "shell/report/ReportViewer.h"
#include "shell/ui/ReportPreview.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolders.h"
#include "../ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::report;
using qw::test::RecordingViewer;

namespace {

// Returns the texts in the order of the page's items, one for each item of that name. A missing
// item gives an empty list, while an item that prints blank gives a list holding one empty string;
// the tests rely on that difference.
QStringList texts(const ReportPage &page, const QString &name)
{
    QStringList out;
    for (const ReportItem &it : itemsNamed(page, name))
        out << it.text;
    return out;
}

struct ListPrintingFixture : ::testing::Test {
    test::TempFolders folders;
    Tdm data;
    RecordingViewer viewer;
    FixedClock today{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};

    void SetUp() override
    {
        const QDir shipped(reportsResourceDir());
        // QFile::copy does not create folders, so the target has to exist before the templates are
        // copied.
        QDir().mkpath(folders.dataFile("Reports"));
        for (const QString &name : shipped.entryList({"*.json"}))
            QFile::copy(shipped.filePath(name), folders.dataFile("Reports/" + name));
        // The shared data module pointer is set before the database is opened, so code that goes
        // through dm meets this farm.
        dm = &data;
        data.SetDB(folders.dataFile("Data/Master.db"));
        data.OpenDatabase(); // a new farm
        db::Database &db = data.db;
        db.exec("INSERT INTO Herd (HerdCode, Name, Address3, Phone) "
                "VALUES ('H1', 'Green Acres', 'Kaponga', '06 555 1234')");
        // The table is made afresh so that it has exactly the columns the definitions below name.
        db.exec("DROP TABLE IF EXISTS Report");
        db.exec(
            "CREATE TABLE Report (HerdCode TEXT(7), CowID INTEGER, Name TEXT(20), Milk DOUBLE)");
        // The cow numbers 9, 3, 4 are out of order on purpose, to show that printing does not
        // sort. Bess has no milk figure and belongs to a herd that is not in the Herd table.
        db.exec("INSERT INTO Report VALUES ('H1', 9, 'Daisy', 5000), ('H1', 3, 'Rose', 6000), "
                "('H2', 4, 'Bess', NULL)");
        // Opened after the herd is inserted, because the farm's name and address in the titles
        // come from this list.
        data.qHerdList.open();
        setReportViewer(&viewer);
        setClock(&today);
    }
    void TearDown() override
    {
        setReportViewer(nullptr);
        setClock(nullptr);
    }
    void define(const QString &text)
    {
        test::TempFolders::writeFile(folders.dataFile("Reports/rptProduction.Ini"), text);
    }
};

} // namespace

TEST_F(ListPrintingFixture, PrintsTheReportTableThroughTheDefinition)
{
    define(
        "[Settings]\r\nCount=Cows\r\n"
        "[Cow ID]\r\nPosition=0\r\nName=Cow ID\r\nData=CowID\r\nWidth=45\r\nSelected=1\r\n"
        "[Milk]\r\nPosition=1\r\nName=Milk\r\nData=Milk\r\nWidth=60\r\nSelected=1\r\nMask=#,##0\r\n"
        "Expression=AVERAGE(Milk)\r\n");
    PrintGridReport(1, "Reports", "rptProduction", "Production Report", "March");
    ASSERT_EQ(viewer.shown.size(), 1);
    const ReportDocument &doc = viewer.shown[0];
    // Layout 1, the first argument above, is a landscape one.
    EXPECT_TRUE(doc.landscape);
    const ReportPage &page = doc.pages[0];
    EXPECT_EQ(texts(page, "frtTitle"), QStringList{"Production Report"});
    EXPECT_EQ(texts(page, "frtFarmOwner"), QStringList{"H1 - Green Acres"});
    EXPECT_EQ(texts(page, "frtFarmLocation"), QStringList{"Kaponga - Ph: 06 555 1234"});
    EXPECT_EQ(texts(page, "frd0"), (QStringList{"9", "3", "4"})); // in the order the rows went in
    // The empty milk figure prints as a blank, not as 0.
    EXPECT_EQ(texts(page, "frd1"), (QStringList{"5,000", "6,000", ""}));
    // (5000 + 6000) / 2 = 5500: the blank is left out of the average, although the count below
    // takes in all 3 rows. The total passes through the same mask as the column.
    EXPECT_EQ(texts(page, "fre1"), QStringList{"5,500"});
    EXPECT_EQ(texts(page, "mCount"), QStringList{"3"});
    EXPECT_EQ(texts(page, "printed"), QStringList{"Printed 5/03/2024"});
}

TEST_F(ListPrintingFixture, AGroupedDefinitionUsesTheGroupTemplate)
{
    define(
        "[Settings]\r\nGroup=HerdCode\r\n"
        "[Herd]\r\nPosition=0\r\nName=Herd\r\nData=HerdCode\r\nWidth=50\r\nSelected=1\r\nGroupBy=1\r\n"
        "[Name]\r\nPosition=1\r\nName=Name\r\nData=Name\r\nWidth=100\r\nSelected=1\r\n");
    PrintGridReport(0, "Reports", "rptProduction", "By Herd", "");
    ASSERT_EQ(viewer.shown.size(), 1);
    const ReportPage &page = viewer.shown[0].pages[0];
    // The group column prints once per herd instead of on every row. Name has Position=1 but is
    // the first detail column, so its items are named frd0.
    EXPECT_EQ(texts(page, "frg0"), (QStringList{"H1", "H2"}));
    EXPECT_EQ(texts(page, "frd0"), (QStringList{"Daisy", "Rose", "Bess"}));
}

TEST_F(ListPrintingFixture, AMissingDefinitionPrintsTheTitlesOverAnEmptyList)
{
    data.qHerdList.close();
    PrintGridReport(0, "Reports", "rptNothing", "Nothing", "");
    ASSERT_EQ(viewer.shown.size(), 1);
    const ReportPage &page = viewer.shown[0].pages[0];
    EXPECT_EQ(texts(page, "frtTitle"), QStringList{"Nothing"});
    // With the herd list closed, the owner item is still on the page but blank, whereas the rows
    // below are absent altogether.
    EXPECT_EQ(texts(page, "frtFarmOwner"), QStringList{""});
    EXPECT_TRUE(itemsNamed(page, "frd0").isEmpty());

    // Without the farm database nothing is printed and the caller hears why.
    data.CloseDatabase();
    EXPECT_THROW(PrintGridReport(0, "Reports", "rptNothing", "Nothing", ""), DatabaseError);
    EXPECT_EQ(viewer.shown.size(), 1);
}

TEST_F(ListPrintingFixture, PicturesPrintUnderTheTitles)
{
    QImage chart(400, 200, QImage::Format_RGB32);
    chart.fill(Qt::white);
    PrintImageReport(chart, "Lactation Curve", "Daisy");
    ASSERT_EQ(viewer.shown.size(), 1);
    const QList<ReportItem> img = itemsNamed(viewer.shown[0].pages[0], "img");
    ASSERT_EQ(img.size(), 1);
    // The picture is stored as encoded image data, so it is decoded again to compare its size.
    EXPECT_EQ(QImage::fromData(img[0].picture).size(), QSize(400, 200));
}

TEST_F(ListPrintingFixture, ExcelExportWritesTheGridToTheChosenFile)
{
    QStandardItemModel grid(1, 2);
    grid.setHorizontalHeaderLabels({"Cow ID", "Name"});
    grid.setItem(0, 0, new QStandardItem("9"));
    grid.setItem(0, 1, new QStandardItem("Daisy"));
    test::ScriptedPrompter prompts;
    const QString chosen = folders.dataFile("Export/cows");
    QDir().mkpath(folders.dataFile("Export"));
    // The first answer is a path without an extension, to which the export adds .csv. The second,
    // an empty path, is a cancelled dialog and makes the export return false.
    prompts.expectSaveFile("Save As", chosen).expectSaveFile("Save As", "");
    EXPECT_TRUE(ExportGridToChosenFile(grid, {1, 0}));
    EXPECT_FALSE(ExportGridToChosenFile(grid, {1, 0}));
    QFile f(chosen + ".csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The list {1, 0} puts Name before Cow ID. The 9 is quoted because the item holds it as text.
    EXPECT_EQ(f.readAll(), "Quillowen Excel Export\r\nName,Cow ID\r\n\"Daisy\",\"9\"\r\n");
}
