/*
 * Checks the monthly counts of calvings, dry-offs, losses and calves of a herd. A test enters
 * events, chooses a span by indexes into the list of months, and calls Generate, which fills the
 * table ReproHerd with one row a month and then shows the grid and the totals. Printing works from
 * those rows and so comes after Generate. Several tests make a run fail and check that the earlier
 * rows survive.
 */
#include "CalendarFixture.h"

#include "core/Errors.h"

#include <QFile>

using namespace qw;
using namespace qw::test;

// Results are read in two places: from the stored table and from the grid, which also has the
// percentages.
class HerdStatsTest : public CalendarTest {
protected:
    HerdStats &stats() { return page.herdStats; }
    // The calf sex is entered only when given, so other events leave that column alone. Each
    // letter stands for one calf, and "FM" is a pair of twins.
    void event(const QString &cow, const QDate &date, const QString &code,
               const QString &calfSex = {})
    {
        EventSpec e{.nationalId = cow, .date = date, .code = code};
        if (!calfSex.isEmpty())
            e.more.insert("CalfSex", calfSex);
        farm.addEvent(e);
    }
    // The list runs from the newest month back, so the start of a span has the larger index. A
    // month not in the list gives -1 and fails here, but the assertion leaves just this helper and
    // the calling test goes on.
    void span(const QString &from, const QString &to)
    {
        stats().startIndex = int(stats().months.indexOf(from));
        stats().endIndex = int(stats().months.indexOf(to));
        ASSERT_GE(stats().startIndex, 0);
        ASSERT_GE(stats().endIndex, 0);
    }
    // Reads the stored row; a month without one gives an empty map.
    QVariantMap month(int year, int m)
    {
        return row(
            QStringLiteral("SELECT * FROM ReproHerd WHERE ReproYear = %1 AND ReproMonth = %2")
                .arg(year)
                .arg(m));
    }
    // Looks the month up among the grid's rows. A month not shown gives an empty map, which reads
    // as null just like an empty percentage.
    QVariantMap shown(int year, int m)
    {
        db::Dataset &grid = stats().qHerdStats;
        for (int r = 0; r < grid.recordCount(); ++r)
            if (grid.value(r, grid.fieldIndex("ReproYear")).toInt() == year
                && grid.value(r, grid.fieldIndex("ReproMonth")).toInt() == m) {
                QVariantMap out;
                for (const QString &f : grid.fieldNames())
                    out.insert(f, grid.value(r, grid.fieldIndex(f)));
                return out;
            }
        return {};
    }
};

TEST_F(HerdStatsTest, MonthBoxesOfferTenYearsBackFromThisMonth)
{
    // Ten years of twelve months, plus one because both June 2014 and June 2024 are offered.
    ASSERT_EQ(stats().months.size(), 121);
    EXPECT_EQ(stats().months.first(), "June 2024");
    // July 2023 is at index 11, so the span from there through June 2024 is twelve months.
    EXPECT_EQ(stats().months.at(stats().startIndex), "July 2023");
    EXPECT_EQ(stats().months.last(), "June 2014");
    EXPECT_EQ(MonthOfEntry("September 2021"), QDate(2021, 9, 1));
}

// The span is February to May 2024, with events on the days just outside it. March has two twin
// calvings: "FM" and "FF" give three heifers and one bull calf.
TEST_F(HerdStatsTest, GenerateCountsEachMonthsEventsOfTheHerdsCows)
{
    const QString a = farm.addCow({.cowId = 1});
    const QString b = farm.addCow({.cowId = 2});
    // A cow now in the other herd takes all her events there, those of her time here too.
    const QString moved = farm.addCow({.herdCode = "7654321", .cowId = 3});
    event(a, QDate(2024, 3, 2), "CN", "FM");  // twins: a heifer and a bull calf
    event(b, QDate(2024, 3, 20), "CN", "FF"); // twin heifers
    event(a, QDate(2024, 4, 5), "CN", "M");
    event(b, QDate(2024, 4, 9), "DO");
    event(a, QDate(2024, 4, 30), "S");
    event(b, QDate(2024, 5, 31), "X");
    event(moved, QDate(2024, 3, 3), "CN", "F");
    event(a, QDate(2024, 6, 1), "CN", "F");  // the day after the span counts nowhere
    event(a, QDate(2024, 1, 31), "CN", "F"); // before it
    span("February 2024", "May 2024");

    stats().Generate();
    EXPECT_EQ(progress.titlePicture(), "Calendar.BMP");
    EXPECT_EQ(progress.status(), "Generating Herd Statistics");
    EXPECT_FALSE(progress.visible());
    // Each month of the span has a row, February too, although nothing happened in it.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM ReproHerd").toInt(), 4);
    EXPECT_FALSE(dm->TableExists("ReproTemp"));

    const QVariantMap feb = month(2024, 2);
    EXPECT_EQ(feb.value("MonthName"), "February");
    // A month without events keeps null in its counts, not 0.
    EXPECT_TRUE(feb.value("Calving").isNull());
    EXPECT_TRUE(feb.value("MaleCalves").isNull());
    const QVariantMap mar = month(2024, 3);
    EXPECT_EQ(mar.value("Calving").toInt(), 2);
    EXPECT_EQ(mar.value("FemaleCalves").toInt(), 3);
    EXPECT_EQ(mar.value("MaleCalves").toInt(), 1);
    EXPECT_EQ(mar.value("Twins").toInt(), 2);
    const QVariantMap apr = month(2024, 4);
    EXPECT_EQ(apr.value("Calving").toInt(), 1);
    EXPECT_EQ(apr.value("DryOff").toInt(), 1);
    EXPECT_EQ(apr.value("Termination").toInt(), 1);
    // The stored count of heifers is null even though a bull calf was born that month; the 0 per
    // cent comes from the grid.
    EXPECT_TRUE(apr.value("FemaleCalves").isNull());
    EXPECT_TRUE(apr.value("Twins").isNull());
    EXPECT_EQ(month(2024, 5).value("Termination").toInt(), 1);

    // The grid: a month of bull calves only is 100 and 0 per cent, a month without calves empty.
    EXPECT_EQ(shown(2024, 4).value("MalePercent").toInt(), 100);
    EXPECT_EQ(shown(2024, 4).value("FemalePercent").toInt(), 0);
    // Null also converts to 0, so the line before would pass on an empty field without this check.
    EXPECT_FALSE(shown(2024, 4).value("FemalePercent").isNull());
    // Three heifers out of four calves.
    EXPECT_EQ(shown(2024, 3).value("FemalePercent").toInt(), 75);
    EXPECT_TRUE(shown(2024, 2).value("MalePercent").isNull());
    // The grid begins with the oldest month, the reverse of the printed report.
    EXPECT_EQ(stats().qHerdStats.value(0, stats().qHerdStats.fieldIndex("ReproMonth")).toInt(), 2);

    const HerdStatsTotals &t = stats().totals;
    EXPECT_EQ(t.months, 4);
    EXPECT_EQ(t.calvings, 3);
    EXPECT_EQ(t.dryOffs, 1);
    EXPECT_EQ(t.soldOrDied, 2);
    EXPECT_EQ(t.femaleCalves, 3);
    EXPECT_EQ(t.maleCalves, 2);
    EXPECT_EQ(t.twins, 2);
    // The totals divide the sums over the span, 3 of 5 calves, and do not average the monthly
    // percentages.
    EXPECT_EQ(t.femalePercent, "60");
    EXPECT_EQ(t.malePercent, "40");
    EXPECT_EQ(view.herdStatsShown, 1);

    // The other herd has the moved cow's calving.
    host.herd = "7654321";
    stats().Generate();
    EXPECT_EQ(month(2024, 3).value("Calving").toInt(), 1);
    EXPECT_EQ(stats().totals.calvings, 1);
}

// The calving is on the last day of May, so a span of one month must reach to the month's end.
TEST_F(HerdStatsTest, OneMonthSpansGenerateAndAStartAfterTheEndIsRefused)
{
    const QString a = farm.addCow({.cowId = 1});
    event(a, QDate(2024, 5, 31), "CN", "F");
    span("May 2024", "May 2024");
    stats().Generate();
    EXPECT_EQ(stats().totals.months, 1);
    EXPECT_EQ(stats().totals.calvings, 1);
    EXPECT_EQ(stats().totals.malePercent, "0");

    // June has index 0 and May index 1, so here the start is the later month.
    span("June 2024", "May 2024");
    prompts.expectInformation("Start Date Greater Than End Date.");
    stats().Generate();
    // The one row is that of the run before; a refused span must not clear it.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM ReproHerd").toInt(), 1);
}

TEST_F(HerdStatsTest, StaleScratchCountsNeverApply)
{
    const QString a = farm.addCow({.cowId = 1});
    event(a, QDate(2024, 5, 2), "CN", "M");
    // A run that broke off left its scratch table behind with other counts.
    dm->RunSQL(
        "SELECT 2024 AS ReproYear, 5 AS ReproMonth, 40 AS Total INTO ReproTemp FROM Options");
    span("May 2024", "May 2024");
    stats().Generate();
    EXPECT_EQ(month(2024, 5).value("Calving").toInt(), 1);
    EXPECT_EQ(month(2024, 5).value("MaleCalves").toInt(), 1);
}

TEST_F(HerdStatsTest, AMissingTitlePictureStopsBeforeAnyTableChanges)
{
    // January 2020 lies outside the default span, so a run that got as far as filling the table
    // would not bring this row back.
    dm->RunSQL(
        "INSERT INTO ReproHerd (ReproYear, ReproMonth, MonthName) VALUES (2020, 1, 'January')");
    // If the file could not be removed, the error expected below would have no cause, so the test
    // stops here.
    ASSERT_TRUE(QFile::remove(farm.folders().programFile("Settings/Calendar.BMP")));
    EXPECT_THROW(stats().Generate(), InOutError);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM ReproHerd").toInt(), 1);
    // The page must not stay busy after an error.
    EXPECT_FALSE(view.busy);
}

TEST_F(HerdStatsTest, AFailingCountLeavesTheLastTablesAsTheyWere)
{
    const QString a = farm.addCow({.cowId = 1});
    event(a, QDate(2024, 5, 2), "CN", "M");
    span("May 2024", "May 2024");
    stats().Generate();
    {
        // The fault hits the update that stores the counts, with an earlier run's rows already in
        // the table. They must come back whole, or May's calving would read 0.
        auto broken = farm.failOn("UPDATE", "ReproHerd");
        EXPECT_THROW(stats().Generate(), DatabaseError);
    }
    EXPECT_EQ(month(2024, 5).value("Calving").toInt(), 1);
    EXPECT_FALSE(progress.visible());
}

TEST_F(HerdStatsTest, PrintsNewestMonthFirstOrSaysTheReportIsEmpty)
{
    // Without a generated table, Print answers with this message and shows no document.
    prompts.expectInformation("The report is empty. Please press generate to create report first.");
    stats().Print();
    EXPECT_TRUE(viewer.shown.isEmpty());

    // No events are needed: the two months have rows with empty counts, and that is enough to
    // print.
    span("April 2024", "May 2024");
    stats().Generate();
    stats().Print();
    ASSERT_EQ(viewer.shown.size(), 1);
    EXPECT_EQ(printed(0, "frtTitle"), QStringList{"Herd Statistics Report"});
    EXPECT_EQ(printed(0, "frtSubTitle"), QStringList{"April 2024 -> May 2024"});
    // The first row is May, so the rows are put in Report in printing order.
    EXPECT_EQ(farm.scalar("SELECT ReproMonth FROM Report").toInt(), 5);
}
