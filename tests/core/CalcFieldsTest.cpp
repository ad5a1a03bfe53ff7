/*
 * Checks the calculated farm figures: a cow's ages, day counts and due dates, withholding periods,
 * lactation length, age at calving and daily weight gain. Dates travel as serial day numbers whose
 * fraction is the time of day, and a fixed Today keeps the results independent of when the tests
 * run. Tables of cases feed input structs to the calculations. The helpers turn optional results
 * into text, so that an absent value and a number are compared in the same way.
 */
#include "core/CalcFields.h"
#include "core/DateSerial.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::calc;

namespace {

// The half-day cases for the expected calving date rely on this date having an even serial, 45458.
// Moving it also changes the ages and day counts written as literals in the tables.
const QDate Today(2024, 6, 15);

double day(int y, int m, int d)
{
    return toSerial(QDate(y, m, d));
}
// Callers add a time of day as a fraction: today(-10) + 0.75 is 18:00 ten days ago.
double today(int offset = 0)
{
    return toSerial(Today) + offset;
}

// An optional as text, so that a table can say "empty" and compare dates readably.
QString shown(const std::optional<qint64> &v)
{
    // A dash means no value, so a result of 0 still shows as "0" and the two cannot be confused.
    return v ? QString::number(*v) : "-";
}
QString shownDate(const std::optional<double> &v)
{
    return v ? fromSerial(*v).toString("yyyy-MM-dd hh:mm") : "-";
}

} // namespace

TEST(CalcFields, RoundingGoesHalfToEven)
{
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
    EXPECT_EQ(roundHalfEven(2.51), 3);
}

TEST(CalcFields, CowsDaysInMilkAgeAndReadings)
{
    struct Case {
        const char *what;
        CowInputs in;
        const char *ageInMonths, *daysInMilk, *daysDry, *dairyDays, *draftDays;
    };
    // A running lactation counts the calving day itself, so this cow is on day 1, not day 0.
    CowInputs calvedToday;
    calvedToday.calvingDate = today();
    CowInputs dried;
    dried.calvingDate = today(-400);
    dried.dryOffDate = today(-100); // 300 days after calving: no day added
    CowInputs afternoonCalving;
    afternoonCalving.calvingDate = today(-10) + 0.75; // 9.25 days ago, day 10 of the lactation
    // May 2022 to June 2024 is 24 + 1 = 25 calendar months. Counting completed months would give
    // 24, since the 31st is not reached by 15 June.
    CowInputs bornEndOfMonth;
    bornEndOfMonth.dateOfBirth = day(2022, 5, 31); // the days are ignored: 25 months
    CowInputs read;
    read.lastReadDairy = today(-3);
    read.lastReadDraft = today(-40);

    const Case cases[] = {
        {"calved today", calvedToday, "-", "1", "-", "-", "-"},
        {"dried off on day 300", dried, "-", "300", "100", "-", "-"},
        {"calved in an afternoon", afternoonCalving, "-", "10", "-", "-", "-"},
        {"born on the last of a month", bornEndOfMonth, "25", "-", "-", "-", "-"},
        {"read by the dairy and draft services", read, "-", "-", "-", "3", "40"},
    };
    for (const Case &c : cases) {
        // 282 is the gestation in days and 60 the dry period before calving. No cow in this table
        // has a service, so neither number affects the columns checked.
        const CowFields out = cowFields(c.in, Today, {282, 60});
        EXPECT_EQ(shown(out.ageInMonths), c.ageInMonths) << c.what;
        EXPECT_EQ(shown(out.daysInMilk), c.daysInMilk) << c.what;
        EXPECT_EQ(shown(out.daysDry), c.daysDry) << c.what;
        EXPECT_EQ(shown(out.lastReadDairyDays), c.dairyDays) << c.what;
        EXPECT_EQ(shown(out.lastReadDraftDays), c.draftDays) << c.what;
    }
}

TEST(CalcFields, CowsMatingExpectedCalvingAndDryOff)
{
    // The rows share one service on 1 March, 31 + 29 = 60 days after calving. The next cycle is 21
    // days on, and 106 / 7 = 15.14 gives 15 weeks. Calving is due 282 days on, so 282 - 106 = 176
    // days ahead, and drying off 60 days before that, 176 - 60 = 116 days ahead.
    struct Case {
        const char *what;
        bool sire;
        const char *status;
        bool dry;
        const char *conception, *afterMating, *nextCycle, *weeks, *daysInCalf, *exCalving,
            *exCalvingDays, *dryOffDue, *dryDueDays;
    };
    // Calved 1 January, last served 1 March; today is 15 June (106 days after the service).
    const Case cases[] = {
        {"mated, in milk", true, "In Milk", false, "60", "106", "2024-03-22 00:00", "15", "106",
         "2024-12-08 00:00", "176", "2024-10-09 00:00", "116"},
        {"letter case of the status", true, "IN MILK", false, "60", "106", "2024-03-22 00:00", "15",
         "106", "2024-12-08 00:00", "176", "2024-10-09 00:00", "116"},
        {"mated, already dry", true, "Dry", true, "60", "106", "2024-03-22 00:00", "15", "106",
         "2024-12-08 00:00", "176", "-", "-"},
        {"mated, a heifer", true, "Heifer", false, "60", "106", "2024-03-22 00:00", "15", "106",
         "2024-12-08 00:00", "176", "-", "-"},
        // A heat as the last service: no conception, no expected calving.
        {"last service a heat", false, "In Milk", false, "-", "106", "2024-03-22 00:00", "-", "-",
         "-", "-", "-", "-"},
    };
    for (const Case &c : cases) {
        CowInputs in;
        in.calvingDate = day(2024, 1, 1);
        in.lastMatingDate = day(2024, 3, 1);
        // When this is false, the figures that need a pregnancy stay empty, while the days since
        // the service and the next cycle are still given.
        in.lastServiceWasMating = c.sire;
        // The heifer and the dry cow keep their expected calving but get no dry-off date; the cow
        // in milk gets one, whatever the letter case of her status.
        in.status = c.status;
        if (c.dry)
            in.dryOffDate = day(2024, 5, 1);
        const CowFields out = cowFields(in, Today, {282, 60});
        EXPECT_EQ(shown(out.calvingToConception), c.conception) << c.what;
        EXPECT_EQ(shown(out.daysAfterMating), c.afterMating) << c.what;
        EXPECT_EQ(shownDate(out.nextCycleDue), c.nextCycle) << c.what;
        EXPECT_EQ(shown(out.weeksInCalf), c.weeks) << c.what;
        EXPECT_EQ(shown(out.daysInCalf), c.daysInCalf) << c.what;
        EXPECT_EQ(shownDate(out.exCalvingDate), c.exCalving) << c.what;
        EXPECT_EQ(shown(out.exCalvingDays), c.exCalvingDays) << c.what;
        EXPECT_EQ(shownDate(out.dryOffDue), c.dryOffDue) << c.what;
        EXPECT_EQ(shown(out.dryDueDays), c.dryDueDays) << c.what;
    }
}

TEST(CalcFields, ExpectedCalvingPassedIsNegativeAndHalfWeeksRoundToEven)
{
    CowInputs in;
    in.lastServiceWasMating = true;
    in.status = "In Milk";
    in.lastMatingDate = today(-290); // gestation 282: calving was due 8 days ago
    CowFields out = cowFields(in, Today, {282, 60});
    // 282 - 290 = -8: an overdue date is reported as a negative number, not cut to 0 or left
    // empty. Drying off was due 60 days earlier still, hence -68.
    EXPECT_EQ(shown(out.exCalvingDays), "-8");
    EXPECT_EQ(shown(out.dryDueDays), "-68");
    EXPECT_EQ(shown(out.weeksInCalf), "41"); // 41.43 weeks

    // 73.5 days is 10.5 weeks: half to the even 10; 80.5 is 11.5 weeks: to 12.
    in.lastMatingDate = today(-73) - 0.5;
    EXPECT_EQ(shown(cowFields(in, Today, {282, 60}).weeksInCalf), "10");
    in.lastMatingDate = today(-80) - 0.5;
    EXPECT_EQ(shown(cowFields(in, Today, {282, 60}).weeksInCalf), "12");
    // A service at 12:00: the expected calving date rounds half to the even serial, here the
    // day before (today is serial 45458).
    in.lastMatingDate = today(-100) + 0.5;
    // 45458 - 100 + 0.5 + 282 = 45640.5; the even neighbour 45640 is today + 182.
    EXPECT_EQ(*cowFields(in, Today, {282, 60}).exCalvingDate, today(182));
    in.lastMatingDate = today(-99) + 0.5;
    // One day later the sum is 45641.5, and the even neighbour now lies above it: 45642, today +
    // 184.
    EXPECT_EQ(*cowFields(in, Today, {282, 60}).exCalvingDate, today(184));
}

TEST(CalcFields, ASoldOrDeadCowHasNothing)
{
    CowInputs in;
    in.terminated = true;
    in.dateOfBirth = day(2020, 8, 1);
    in.calvingDate = day(2024, 1, 1);
    in.lastMatingDate = day(2024, 3, 1);
    in.lastServiceWasMating = true;
    in.status = "In Milk";
    in.lastReadDairy = today(-1);
    const CowFields out = cowFields(in, Today, {282, 60});
    // The optionals are tested for holding a value, not for being non-zero, so even a result of 0
    // would fail here.
    EXPECT_FALSE(out.ageInMonths || out.daysInMilk || out.calvingToConception || out.daysAfterMating
                 || out.nextCycleDue || out.weeksInCalf || out.daysInCalf || out.exCalvingDate
                 || out.exCalvingDays || out.dryOffDue || out.dryDueDays || out.daysDry
                 || out.lastReadDairyDays || out.lastReadDraftDays);
}

TEST(CalcFields, WithholdingEndsAtAMilking)
{
    struct Case {
        const char *what;
        int session;
        double milkDays;
        int freeAfter; // days after the treatment
        const char *milking;
    };
    // Milk is free from the first milking after the withholding has run out. A morning treatment
    // with 3 days runs out on the morning of day 3, so that day's PM milking is free; with 3.5
    // days it runs out in the afternoon, so the next is AM on day 4. Without a session, the AM
    // milking of day 3 is given.
    const Case cases[] = {
        {"morning treatment, 3 days", 1, 3, 3, "PM"},
        {"afternoon treatment, 3 days", 2, 3, 4, "AM"},
        {"morning treatment, 3.5 days", 1, 3.5, 4, "AM"},
        {"afternoon treatment, 3.5 days", 2, 3.5, 4, "PM"},
        {"no session recorded", 0, 3, 3, "AM"},
        {"a drug no longer in stock", 1, 0, 0, "PM"},
    };
    const double treated = today(-2);
    for (const Case &c : cases) {
        WithholdingInputs in;
        in.milkStart = treated;
        in.milkDays = c.milkDays;
        in.drugSession = c.session;
        const WithholdingFields out = withholdingFields(in, Today);
        // This must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(out.milkFree) << c.what;
        EXPECT_EQ(*out.milkFree, treated + c.freeAfter) << c.what;
        EXPECT_EQ(out.milkFreeSession, c.milking) << c.what;
        // The session plays no part in the days remaining: 3.5 days counted from two days ago
        // leave 1.5, and 0 days leave -2.
        EXPECT_DOUBLE_EQ(*out.milkDaysRemain, c.milkDays - 2) << c.what;
        EXPECT_FALSE(out.meatFree) << c.what; // no meat withholding given
    }
}

TEST(CalcFields, MeatWithholding)
{
    WithholdingInputs in;
    in.meatStart = today(-3);
    in.meatDays = 0;
    WithholdingFields out = withholdingFields(in, Today);
    EXPECT_EQ(*out.meatFree, today(-3)); // no withholding: free the day of the treatment
    EXPECT_EQ(*out.meatDaysRemain, -3);
    EXPECT_FALSE(out.milkFree);
    EXPECT_TRUE(out.milkFreeSession.isEmpty());

    in.meatDays = 28;
    out = withholdingFields(in, Today);
    EXPECT_EQ(*out.meatFree, today(25));
    EXPECT_EQ(*out.meatDaysRemain, 25);
}

TEST(CalcFields, LactationLength)
{
    // The clock matters for a running lactation: 10 days and 15 hours is 10.625, rounded to 11,
    // while 09:00 gives 10.375, rounded to 10.
    const QDateTime afternoon(Today, QTime(15, 0));
    const QDateTime morning(Today, QTime(9, 0));
    struct Case {
        const char *what;
        LactationInputs in;
        QDateTime now;
        const char *days, *standard;
    };
    LactationInputs running;
    running.calvingDate = today(-10);
    LactationInputs tested = running;
    tested.cowLastTestDate = today(-4);
    // A test dated before the calving is ignored and the length runs up to now; using it would
    // give -71 + 10 = -61 days.
    LactationInputs freshlyCalved = running; // her last test was in the lactation before
    freshlyCalved.cowLastTestDate = today(-71);
    // The copy keeps its test date, so both ends are set: the termination gives 2 days where the
    // test would give 6.
    LactationInputs ended = tested;
    ended.terminationDate = today(-8); // the termination wins over the test
    // Builds a closed lactation of an exact length, to step across the limit: the real days go on
    // to 306 and 320 while the standard days stop at 305.
    auto length = [](int days) {
        LactationInputs in;
        in.calvingDate = day(2023, 1, 1);
        in.terminationDate = *in.calvingDate + days;
        return in;
    };
    const Case cases[] = {
        {"running, read in the afternoon", running, afternoon, "11", "11"},
        {"running, read in the morning", running, morning, "10", "10"},
        {"running, with a test", tested, afternoon, "6", "6"},
        {"running, last tested before the calving", freshlyCalved, afternoon, "11", "11"},
        {"terminated", ended, afternoon, "2", "2"},
        {"304 days", length(304), afternoon, "304", "304"},
        {"305 days", length(305), afternoon, "305", "305"},
        {"306 days", length(306), afternoon, "306", "305"},
        {"320 days", length(320), afternoon, "320", "305"},
    };
    for (const Case &c : cases) {
        const LactationFields out = lactationFields(c.in, c.now);
        EXPECT_EQ(shown(out.days), c.days) << c.what;
        EXPECT_EQ(shown(out.standardDays), c.standard) << c.what;
    }
    EXPECT_FALSE(lactationFields(LactationInputs{}, afternoon).days);
}

TEST(CalcFields, CalvingAgeInYearsAndMonths)
{
    EXPECT_EQ(calvingAge(day(2021, 1, 31), day(2023, 3, 1)), "2y 2m"); // days ignored
    EXPECT_EQ(calvingAge(day(2021, 1, 1), day(2023, 4, 30)), "2y 3m");
    EXPECT_EQ(calvingAge(day(2021, 5, 1), day(2022, 5, 1)), "1y 0m");
    // Without a birth date there is no age (not the years since 1899).
    EXPECT_EQ(calvingAge(std::nullopt, day(2023, 4, 30)), "");
    EXPECT_EQ(calvingAge(day(2021, 5, 1), std::nullopt), "");
}

TEST(CalcFields, AverageDailyGainOfTheWeighings)
{
    WeighingSums none;
    EXPECT_EQ(none.averageDailyGainText(), "");

    WeighingSums sums;
    sums.add(QVariant(), QVariant()); // the first weighing has nothing before it
    // Each weighing is made whole before it is summed, so 10.4 counts as 10 and the average is 30
    // / 50 = 0.6.
    sums.add(20.0, 10.4);             // whole numbers: 20 and 10
    sums.add(30, 20);
    EXPECT_EQ(sums.days(), 50);
    EXPECT_EQ(sums.gain(), 30);
    EXPECT_EQ(sums.averageDailyGainText(), "0.6");

    WeighingSums losing;
    losing.add(30, -12);
    EXPECT_EQ(losing.averageDailyGainText(), ""); // a loss leaves the panel blank

    // With zero days there is nothing to divide by, so the text stays empty despite the gain.
    WeighingSums sameDay;
    sameDay.add(0, 5);
    EXPECT_EQ(sameDay.averageDailyGainText(), "");
}

TEST(CalcFields, DatesReadFromRows)
{
    // Null and empty text give no date instead of serial 0. Numbers are taken as serials with
    // their fraction kept, and text is read as an ISO date.
    EXPECT_FALSE(serialOf(QVariant()));
    EXPECT_FALSE(serialOf(QVariant(QString())));
    EXPECT_EQ(*serialOf(45458.5), 45458.5);
    EXPECT_EQ(*serialOf(QVariant(qint64(45458))), 45458);
    EXPECT_EQ(*serialOf(QString("2024-06-15")), today());
}
