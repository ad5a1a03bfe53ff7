/*
 * Checks the calendar of expected due dates by placing cows in a real farm database and reading
 * back the grid, the chosen range and the list. A cow's last service is worked back from the due
 * date wanted, so each test states the day it expects to see. The calendar belongs to the
 * fixture's page and reports to its fake view, whose counters show what was redrawn. Filling the
 * grid, choosing days by press and release, and printing follow in that order, because the print
 * takes its list from the chosen range. The day settings are globals which the fixture sets before
 * each test and clears after it.
 */
#include "CalendarFixture.h"

#include "core/Errors.h"

using namespace qw;
using namespace qw::test;

namespace {

// Days back from a due date to the last service that makes it.
QDate servedFor(const QDate &due, DueKind kind)
{
    // With the 282 days of gestation the fixture sets, a calving due on 10 July 2024 gives a
    // service on 2 October 2023.
    return due.addDays(-DueDays(kind));
}

} // namespace

class DueCalendarTest : public CalendarTest {
protected:
    // A reference into the page, so changes made here act on the same calendar that draws on the
    // fake view.
    DueCalendar &cal() { return page.calendar; }
    // Returns the cow's NationalID, which the tests need to change her row afterwards. An empty
    // sire leaves a service date without a recorded sire, and such a cow is not counted as due.
    QString addDue(int cowId, const QDate &calving, const QString &status = "In Milk",
                   const QString &herd = "1234567", const QString &sire = "AIBULL")
    {
        return farm.addCow({.herdCode = herd,
                            .cowId = cowId,
                            .status = status,
                            .calvingDate = QDate(2023, 8, 1),
                            .lastMatingDate = servedFor(calving, DueKind::Calving),
                            .lastMatingSireId = sire});
    }
};

// Six cows are due on 10 July 2024, but four drop out by status, missing sire or herd, leaving 2
// on that day. Cow 3 on the 20th brings the July total to 3.
TEST_F(DueCalendarTest, GridCountsTheHerdsDueCowsByDayAndMonth)
{
    addDue(1, QDate(2024, 7, 10));
    addDue(2, QDate(2024, 7, 10), "Dry");
    addDue(3, QDate(2024, 7, 20));
    addDue(4, QDate(2024, 7, 10), "Sold"); // sold and dead cows never count
    addDue(5, QDate(2024, 7, 10), "Dead");
    addDue(6, QDate(2024, 7, 10), "In Milk", "1234567", QString()); // no sire recorded
    addDue(7, QDate(2024, 7, 10), "In Milk", "7654321");            // another herd
    addDue(8, QDate(2025, 1, 3));                                   // next year
    // Two services on one day at different times of it: both cows are due that day.
    const QString morning = addDue(9, QDate(2024, 9, 1));
    const QString evening = addDue(10, QDate(2024, 9, 1));
    // Dates are serial numbers whose fraction is the time of day, so 0.25 is six in the morning
    // and 0.75 six in the evening. Rounding instead of cutting off the fraction would move the
    // evening cow to 2 September.
    dm->RunSQL(QStringLiteral(
                   "UPDATE Cow SET LastMatingDate = LastMatingDate + 0.25 WHERE NationalID = '%1'")
                   .arg(morning));
    dm->RunSQL(QStringLiteral(
                   "UPDATE Cow SET LastMatingDate = LastMatingDate + 0.75 WHERE NationalID = '%1'")
                   .arg(evening));

    cal().SetGridData();
    // Row 0 holds the day headings and column 0 the month names, so a cell's indexes are the month
    // and the day themselves. Column 32 is the total.
    EXPECT_EQ(cal().cell(0, 1), "1");
    EXPECT_EQ(cal().cell(0, 32), "Total");
    EXPECT_EQ(cal().cell(7, 0), "Jul");
    EXPECT_EQ(cal().cell(7, 10), "2");
    EXPECT_EQ(cal().cell(7, 20), "1");
    // A day or month without due cows is an empty text, not "0".
    EXPECT_EQ(cal().cell(7, 11), "");
    EXPECT_EQ(cal().cell(7, 32), "3");
    EXPECT_EQ(cal().cell(9, 1), "2");
    EXPECT_EQ(cal().cell(9, 32), "2");
    EXPECT_EQ(cal().cell(1, 3), "");
    EXPECT_EQ(cal().cell(1, 32), "");

    // Setting the year refills the grid by itself; no separate call is made here.
    cal().SetYear(2025);
    EXPECT_EQ(cal().cell(1, 3), "1");
    EXPECT_EQ(cal().cell(1, 32), "1");
    EXPECT_EQ(cal().cell(7, 10), "");

    // Only cows in milk are due to dry off.
    cal().SetYear(2024);
    // The kind is a plain field, so the grid has to be filled again after it changes.
    cal().kind = DueKind::DryOff;
    cal().SetGridData();
    // Sixty days before 10 July is 11 May. Cow 2 has the same due date but is already dry, so the
    // count there is 1 and not 2.
    const QDate dry = QDate(2024, 7, 10).addDays(-DryPeriodDays);
    EXPECT_EQ(cal().cell(dry.month(), dry.day()), "1");
}

// With both periods at zero, lead feeding and drying off fall on the calving day itself. The kinds
// then differ just in which cows they take: the dry cow still counts for lead feeding but not for
// drying off, giving 2 and 1.
TEST_F(DueCalendarTest, WithoutDryOrLeadDaysTheGridsMatchTheCalvingGrid)
{
    addDue(1, QDate(2024, 3, 4), "Dry");
    addDue(2, QDate(2024, 3, 4));
    DryPeriodDays = LeadFeedDays = 0;
    cal().SetGridData();
    EXPECT_EQ(cal().cell(3, 4), "2");
    cal().kind = DueKind::LeadFeeding;
    cal().SetGridData();
    EXPECT_EQ(cal().cell(3, 4), "2");
    cal().kind = DueKind::DryOff;
    cal().SetGridData();
    EXPECT_EQ(cal().cell(3, 4), "1");
}

// The chosen day is 29 February, which 2025 lacks, so the range has to fall back to the 28th. A
// cow is due on each of the two days, and the cow listed tells which year was queried.
TEST_F(DueCalendarTest, AnotherYearListsTheChosenDaysOfThatYear)
{
    addDue(1, QDate(2024, 2, 29));
    addDue(2, QDate(2025, 2, 28));
    cal().SetYear(2024);
    cal().MousePressed(2, 29, false);
    cal().MouseReleased(2, 29);
    ASSERT_EQ(cal().qCDList.recordCount(), 1);

    // The grid, the range boxes and the list all move to the year chosen.
    view.gridsShown = view.listsShown = 0;
    cal().SetYear(2025);
    EXPECT_EQ(cal().start, QDate(2025, 2, 28));
    EXPECT_EQ(cal().end, QDate(2025, 2, 28));
    EXPECT_EQ(cal().cell(2, 28), "1");
    EXPECT_GE(view.gridsShown, 1);
    // Exactly one list is wanted for a change of year, while the grid may be drawn more than once.
    EXPECT_EQ(view.listsShown, 1);
    ASSERT_EQ(cal().qCDList.recordCount(), 1);
    EXPECT_EQ(cal().qCDList.asInteger("CowID"), 2);
}

TEST_F(DueCalendarTest, FebruaryHasTheDaysOfTheShownYear)
{
    cal().SetYear(2024);
    EXPECT_EQ(cal().monthDays(2), 29);
    EXPECT_FALSE(cal().pastMonthEnd(2, 29));
    EXPECT_TRUE(cal().pastMonthEnd(2, 30));
    // Column 32 is a larger number than any day, yet it must not be treated as a missing day, or
    // the total could not be clicked.
    EXPECT_FALSE(cal().pastMonthEnd(2, 32)); // the Total column

    cal().SetYear(2023);
    EXPECT_TRUE(cal().pastMonthEnd(2, 29));
    // A click on a day the month lacks says so once and changes nothing.
    const QDate start = cal().start;
    // Changing the year may itself have shown a list, so the count starts afresh before the
    // refused click.
    view.listsShown = 0;
    prompts.expectInformation("Only 28 days in February 2023");
    cal().MousePressed(2, 29, false);
    // One message is scripted for the press and the release together, so the release must stay
    // silent after a refused press.
    cal().MouseReleased(2, 29);
    EXPECT_EQ(cal().start, start);
    EXPECT_EQ(view.listsShown, 0);

    // The month's total takes the month's own days.
    cal().MousePressed(2, 32, false);
    EXPECT_EQ(cal().start, QDate(2023, 2, 1));
    EXPECT_EQ(cal().end, QDate(2023, 2, 28));
}

TEST_F(DueCalendarTest, ClicksChooseTheRangeThatIsListed)
{
    addDue(1, QDate(2024, 4, 1));
    addDue(2, QDate(2024, 4, 30));
    addDue(3, QDate(2024, 5, 1));
    addDue(4, QDate(2024, 4, 12));

    // "Total" of April lists 1 to 30 April.
    cal().MousePressed(4, 32, false);
    // The order is by due date, not by cow number: 1, 12 and 30 April.
    EXPECT_EQ(column(cal().qCDList, "CowID"), QStringList({"1", "4", "2"}));

    // A drag from a later day to an earlier one lists from the earlier.
    cal().MousePressed(4, 12, false);
    cal().MouseReleased(4, 1);
    EXPECT_EQ(cal().start, QDate(2024, 4, 1));
    EXPECT_EQ(cal().end, QDate(2024, 4, 12));
    EXPECT_EQ(column(cal().qCDList, "CowID"), QStringList({"1", "4"}));
    EXPECT_TRUE(cal().highlighted(4, 5));
    EXPECT_FALSE(cal().highlighted(4, 13));

    // Shift extends the range; press and release on one day lists that day.
    cal().MousePressed(5, 1, true);
    cal().MouseReleased(5, 1);
    EXPECT_EQ(cal().start, QDate(2024, 4, 1));
    EXPECT_EQ(cal().end, QDate(2024, 5, 1));
    EXPECT_EQ(column(cal().qCDList, "CowID").size(), 4);
    // Without shift a press drops the old range and starts a new one.
    cal().MousePressed(4, 30, false);
    cal().MouseReleased(4, 30);
    EXPECT_EQ(column(cal().qCDList, "CowID"), QStringList({"2"}));
    EXPECT_GE(view.listsShown, 3);
}

// Both cows were served on 10 January 2024 and so are due on 18 October. From that day the list
// works back 60 days to 19 August for drying off and 21 days to 27 September for lead feeding.
TEST_F(DueCalendarTest, TheListShowsTheDueDatesAndDaysInMilk)
{
    const QDate served(2024, 1, 10);
    farm.addCow({.cowId = 1,
                 .calvingDate = QDate(2024, 6, 1),
                 .lastMatingDate = served,
                 .lastMatingSireId = "AIBULL",
                 .confirmPreg = true});
    farm.addCow({.cowId = 2,
                 .status = "Dry",
                 .calvingDate = QDate(2023, 6, 1),
                 .dryOffDate = QDate(2024, 4, 1),
                 .lastMatingDate = served,
                 .lastMatingSireId = "AIBULL"});
    cal().start = cal().end = served.addDays(GestationDays);
    cal().DisplayCalvingDryList();
    db::Dataset &list = cal().qCDList;
    ASSERT_EQ(list.recordCount(), 2);
    EXPECT_EQ(column(list, "Confirmed"), QStringList({"Yes", "No"}));
    list.first();
    EXPECT_EQ(dateFromSerial(list.asDouble("ExCalvingDate")), served.addDays(282));
    EXPECT_EQ(dateFromSerial(list.asDouble("DueDry")), served.addDays(282 - 60));
    EXPECT_EQ(dateFromSerial(list.asDouble("LeadFeed")), served.addDays(282 - 21));
    // For a cow in milk today counts as a day too, hence the added one.
    EXPECT_EQ(list.asInteger("DaysInMilk"), QDate(2024, 6, 1).daysTo(today()) + 1);
    list.next();
    // A cow already dry has no date left to dry off, so the field is null. Her days in milk stop
    // at the dry-off date without the added day: 1 June 2023 to 1 April 2024 is 305.
    EXPECT_TRUE(list.isNull("DueDry"));
    EXPECT_EQ(list.asInteger("DaysInMilk"), QDate(2023, 6, 1).daysTo(QDate(2024, 4, 1)));
}

// An apostrophe would end the text literal in a statement built from the herd code. The grid and
// the list are both read, as each depends on that code.
TEST_F(DueCalendarTest, AHerdCodeWithAQuoteIsQuoted)
{
    host.herd = "O'Hare";
    farm.addCow({.herdCode = "O'Hare",
                 .cowId = 1,
                 .lastMatingDate = servedFor(QDate(2024, 7, 1), DueKind::Calving),
                 .lastMatingSireId = "AIBULL"});
    cal().SetGridData();
    EXPECT_EQ(cal().cell(7, 1), "1");
    cal().MousePressed(7, 32, false);
    EXPECT_EQ(cal().qCDList.recordCount(), 1);
}

// What is printed passes through the table Report, whose single row is the one cow due in July.
TEST_F(DueCalendarTest, PrintsTheListAndTheCalendar)
{
    addDue(1, QDate(2024, 7, 10));
    cal().MousePressed(7, 32, false);
    cal().Print(1);
    ASSERT_EQ(viewer.shown.size(), 1);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Report").toInt(), 1);
    EXPECT_EQ(printed(0, "frtTitle"), QStringList{"Anticipated Calving Report"});
    EXPECT_EQ(printed(0, "frtSubTitle"), QStringList{"01/07/24 -> 31/07/24"});

    cal().kind = DueKind::LeadFeeding;
    cal().PrintCalendar();
    ASSERT_EQ(viewer.shown.size(), 2);
    // The calendar is printed as a picture which the view supplies, unlike the list, which is
    // printed from rows.
    EXPECT_EQ(view.picturesTaken, 1);
    // The range comes back after the picture was taken.
    EXPECT_EQ(cal().start, QDate(2024, 7, 1));
    EXPECT_EQ(printed(1, "frtTitle"), QStringList{"Quillowen Calendar"});
    EXPECT_EQ(printed(1, "frtSubTitle"), QStringList{"Lead Feed 2024"});
}

TEST_F(DueCalendarTest, AListThatCannotBeMadeReadyIsNotPrinted)
{
    addDue(1, QDate(2024, 7, 10));
    cal().MousePressed(7, 32, false);
    // Something named Report that no statement can drop or replace.
    page.herdStats.Generate();
    // The herd statistics had to be generated before this, since printing them without rows ends
    // in a message and would never reach the Report table.
    dm->db.exec("CREATE VIEW Report AS SELECT 1 AS Old");
    // The failure must come out as an error before a document is shown, so that no stale or
    // foreign rows are printed.
    EXPECT_THROW(cal().Print(0), DatabaseError);
    EXPECT_THROW(page.herdStats.Print(), DatabaseError);
    EXPECT_TRUE(viewer.shown.isEmpty());
}
