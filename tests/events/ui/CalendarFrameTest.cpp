/*
 * Drives the calendar page with clicks, tab changes and button presses, and checks the widgets and
 * the presenter behind them. The fixture stores one cow, opens the cow query, then builds, shows
 * and fills the page, so a test starts with the year's counts in place. Clicking a grid cell fills
 * the list beside it, and clicking a row of that list sends the cow to the fake main window, where
 * the test reads it back.
 */
#include "../calendar/CalendarFixture.h"

#include "events/ui/CalendarFrame.h"
#include "shell/ui/ListReportPanel.h"

#include <QAction>
#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include "support/CheckedModels.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace qw;
using namespace qw::test;

namespace {

// The page's widgets on a small farm with a cow due in July, on the fake main window.
class CalendarFrameTest : public CalendarTest {
protected:
    CalendarFrameTest()
    {
        // Mated GestationDays before 10 July 2024, the cow falls due on that day, the date the
        // grid and list checks rely on.
        farm.addCow({.cowId = 7,
                     .calvingDate = QDate(2023, 9, 1),
                     .lastMatingDate = QDate(2024, 7, 10).addDays(-GestationDays),
                     .lastMatingSireId = "AIBULL"});
        dm->qCow.setSql("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID");
        dm->qCow.open();
        frame = std::make_unique<TfraCalendar>(&host, nullptr);
        EXPECT_GT(checkGridModels(*frame), 0);
        frame->resize(1200, 850);
        frame->SetDefaults();
        frame->show();
        // Clicks are aimed by cell rectangles, so the window must be on screen first. The checks
        // here are EXPECT because gtest's ASSERT macros return and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->ChangePage();
    }
    // A click on a day of the calendar grid (month 1-12, day 1-31, 32 the total).
    void clickCell(int month, int day)
    {
        // Rows and columns count from 0: July's total, clickCell(7, 32), is row 6, column 31.
        QTableWidget *grid = frame->sgCalvingDry;
        const QPoint at = grid->visualRect(grid->model()->index(month - 1, day - 1)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    }

    // Being a member of the derived class, the page is destroyed before the base fixture's
    // members.
    std::unique_ptr<TfraCalendar> frame;
};

TEST_F(CalendarFrameTest, TheCalendarShowsTheYearsDueCowsAndAClickListsThem)
{
    QStringList tabs;
    for (int i = 0; i < frame->pcCalendar->count(); ++i)
        tabs << frame->pcCalendar->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Calendar", "Herd Stats", "Fertility", "Reproduction Stats"}));
    EXPECT_EQ(frame->ActiveTab(), "Calendar");
    EXPECT_EQ(frame->cmbYear->currentText(), "2024");
    EXPECT_EQ(frame->deCDStart->text(), "15/06/24");
    EXPECT_EQ(frame->sgCalvingDry->horizontalHeaderItem(31)->text(), "Total");
    EXPECT_EQ(frame->sgCalvingDry->verticalHeaderItem(6)->text(), "Jul");
    // Unlike the header indexes above, the presenter's cell takes the month and day counted from
    // 1.
    EXPECT_EQ(frame->presenter().calendar.cell(7, 10), "1");

    // The total column lists the whole month, so the end date moves to 31 July.
    clickCell(7, 32);
    ListReportPanel *list = frame->dbgRptCalveDry[0];
    EXPECT_EQ(list->pnlCount->text(), "1");
    EXPECT_EQ(frame->deCDEnd->text(), "31/07/24");
    EXPECT_GT(list->grid->horizontalHeader()->count(), 5);

    // The day before the due date has no cow, which proves that a click replaces the previous
    // list.
    clickCell(7, 9);
    EXPECT_EQ(list->pnlCount->text(), "0");
    clickCell(7, 10);
    EXPECT_EQ(list->pnlCount->text(), "1");
    list->grid->selectRow(0);
    QTest::mouseClick(list->grid->viewport(), Qt::LeftButton, {},
                      list->grid->visualRect(list->grid->model()->index(0, 0)).center());
    EXPECT_EQ(host.lastLocated, "7");

    // The print menu offers the calendar before the CSV export.
    QStringList items;
    for (QAction *a : list->pumReportLayout->actions())
        if (!a->isSeparator())
            items << a->text();
    // The first eight entries, separators not counted, are skipped; exactly these two must follow.
    EXPECT_EQ(items.mid(8), QStringList({"Print Calendar", "MS Excel Export (csv)"}));

    // Another kind shows its own list.
    frame->cmbDisplay->setCurrentIndex(1);
    EXPECT_EQ(frame->dueLists->currentWidget(), frame->dbgRptCalveDry[1]);
}

TEST_F(CalendarFrameTest, ARightClickOnTheTabRowShowsAndHidesTheReproductionTab)
{
    QTabBar *bar = frame->pcCalendar->tabBar();
    EXPECT_FALSE(frame->pcCalendar->isTabVisible(3));
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(0).center());
    EXPECT_TRUE(frame->pcCalendar->isTabVisible(3));
    // The tab is made current before it is hidden again, so hiding it must also bring the page
    // back to Calendar.
    frame->pcCalendar->setCurrentIndex(3);
    EXPECT_EQ(frame->ActiveTab(), "Reproduction Stats");
    EXPECT_GT(frame->dbgReproStats[0]->filter1.cmbFilter->count(), 5);
    frame->btnRunAnalysis->click();
    // With no cows analysed the total reads 0, but the percentage stays blank.
    EXPECT_EQ(frame->edtTotalCows->text(), "0");
    EXPECT_EQ(frame->edtFirstPercent->text(), "");
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(0).center());
    EXPECT_FALSE(frame->pcCalendar->isTabVisible(3));
    EXPECT_EQ(frame->ActiveTab(), "Calendar");
}

TEST_F(CalendarFrameTest, HerdStatsAndFertilityGenerateFromTheirBoxes)
{
    frame->pcCalendar->setCurrentIndex(1);
    EXPECT_EQ(frame->cmbStart->currentText(), "July 2023");
    EXPECT_EQ(frame->cmbEnd->currentText(), "June 2024");
    frame->btnGenerateStats->click();
    // Both end months count: July 2023 to June 2024 is 12.
    EXPECT_EQ(frame->edtMonths->text(), "12");
    EXPECT_EQ(frame->edtFemalePercent->text(), "");

    frame->pcCalendar->setCurrentIndex(2);
    EXPECT_TRUE(frame->pnlHigh->isVisible());
    EXPECT_EQ(frame->cmbMinAge->currentText(), "3");
    EXPECT_EQ(frame->cmbLowMaxFert->currentText(), "40");
    frame->btnLow->click();
    EXPECT_TRUE(frame->pnlLow->isVisible());
    EXPECT_FALSE(frame->pnlHigh->isVisible());
    EXPECT_TRUE(frame->presenter().fertility.criteria.lowFertility);
    frame->btnGenerateFertility->click();
    EXPECT_EQ(frame->dbgFertility[1]->pnlCount->text(), "0");
}

} // namespace
