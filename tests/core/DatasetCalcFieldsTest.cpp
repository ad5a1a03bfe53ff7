/*
 * Checks the figures worked out for cows, lactations and drug withholding, against a clock that
 * stands still. The fixture sets the clock and the herd's periods, then opens a new farm; a test
 * inserts rows with dates as day numbers, opens qCow and after it the detail datasets, and moves
 * between cows with choose(). The details follow the current cow, so the expectations after a
 * choose() belong to her.
 */
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "platform/Clock.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

// A new farm whose clock stands at 15 June 2024, 15:00, with a gestation of 282 days and a dry
// period of 60.
class DatasetCalcFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the two periods are shared by the whole process, and setClock gets the
        // address of a member. TearDown must therefore undo them before the fixture goes, or the
        // next test would inherit them.
        setClock(&clock);
        GestationDays = 282;
        DryPeriodDays = 60;
        tdm.SetDB(folders.dataFile("Data/Master.db"));
        tdm.OpenDatabase();
    }
    void TearDown() override
    {
        setClock(nullptr);
        GestationDays = DryPeriodDays = 0;
    }

    // The day number as text, ready for SQL. QString::number keeps six significant digits, which
    // is enough for these five-digit whole days but would round off a time of day.
    static QString d(int y, int m, int day) { return QString::number(toSerial(QDate(y, m, day))); }
    void exec(const QString &sql) { tdm.db.exec(sql); }
    // The columns and the values must agree in number and order. CowID counts up from 1 in the
    // order of the calls, so a query ordered by CowID starts with the cow added first.
    void addCow(const QString &id, const QString &columns, const QString &values)
    {
        exec(QStringLiteral("INSERT INTO Cow (NationalID, HerdCode, CowID, %1) VALUES ('%2', 'H1', "
                            "%3, %4)")
                 .arg(columns, id)
                 .arg(++cows)
                 .arg(values));
    }
    // The cow's row made current; her detail datasets follow.
    void choose(const QString &id)
    {
        ASSERT_TRUE(tdm.qCow.locate("NationalID", id)) << qPrintable(id);
    }
    QString cow(const char *field) const { return tdm.qCow.value(field).toString(); }
    QString date(const db::Dataset &ds, const char *field) const
    {
        // An empty date becomes "-", so that it can be compared as text like the others.
        return ds.isNull(field) ? QString("-") : ds.asDate(field).toString("yyyy-MM-dd");
    }

    FixedClock clock{QDateTime(QDate(2024, 6, 15), QTime(15, 0))};
    test::TempFolders folders;
    Tdm tdm;
    int cows = 0;
};

} // namespace

TEST_F(DatasetCalcFields, CowListShowsTheHerdFigures)
{
    addCow("FRESH0001", "Status, DateOfBirth, CalvingDate",
           QStringLiteral("'In Milk', %1, %2").arg(d(2021, 7, 10), d(2024, 6, 15)));
    addCow("DRIED0001", "Status, CalvingDate, DryOffDate",
           QStringLiteral("'Dry', %1, %2").arg(d(2023, 8, 1), d(2024, 5, 27)));
    addCow("MATED0001", "Status, CalvingDate, LastMatingDate, LastMatingSireID",
           QStringLiteral("'In Milk', %1, %2, 'HOLBULL'").arg(d(2024, 1, 1), d(2024, 3, 1)));
    addCow("HEAT00001", "Status, CalvingDate, LastMatingDate",
           QStringLiteral("'In Milk', %1, %2").arg(d(2024, 1, 1), d(2024, 3, 1)));
    addCow("SOLD00001",
           "Status, DateOfBirth, CalvingDate, LastMatingDate, LastMatingSireID, TerminationCode, "
           "TerminationDate",
           QStringLiteral("'Sold', %1, %2, %3, 'HOLBULL', 'S', %4")
               .arg(d(2020, 1, 1), d(2024, 1, 1), d(2024, 3, 1), d(2024, 6, 1)));
    tdm.qCow.open();

    // She calved today, and the day of calving is day 1. Her age takes months alone: July 2021 to
    // June 2024 is 35.
    choose("FRESH0001");
    EXPECT_EQ(cow("DaysInMilk"), "1");
    EXPECT_EQ(cow("AgeInMonths"), "35");
    EXPECT_TRUE(tdm.qCow.isNull("DaysDry"));

    // Her days in milk stop at drying off: 1 August to 27 May is 300. From there to 15 June she
    // has been dry for 19 days.
    choose("DRIED0001");
    EXPECT_EQ(cow("DaysInMilk"), "300");
    EXPECT_EQ(cow("DaysDry"), "19");
    EXPECT_EQ(tdm.qCow.value("DaysInMilk").typeId(), QMetaType::LongLong);

    // Mated on 1 March, 60 days after calving and 106 days ago, which is 15 full weeks. The next
    // cycle is 21 days on. Adding 282 days gives calving on 8 December, 176 days ahead; 60 days
    // before that is 9 October, 116 days ahead.
    choose("MATED0001");
    EXPECT_EQ(cow("CalvingToConception"), "60");
    EXPECT_EQ(cow("DaysAfterMating"), "106");
    EXPECT_EQ(cow("WeeksInCalf"), "15");
    EXPECT_EQ(date(tdm.qCow, "NextCycleDue"), "2024-03-22");
    EXPECT_EQ(date(tdm.qCow, "ExCalvingDate"), "2024-12-08");
    EXPECT_EQ(cow("ExCalvingDays"), "176");
    EXPECT_EQ(date(tdm.qCow, "DryOffDue"), "2024-10-09");
    EXPECT_EQ(cow("DryDueDays"), "116");

    // The same dates without a sire: the service counts as a heat, so the next cycle is still
    // foretold but nothing that needs a pregnancy.
    choose("HEAT00001");
    EXPECT_EQ(cow("DaysAfterMating"), "106");
    EXPECT_EQ(date(tdm.qCow, "NextCycleDue"), "2024-03-22");
    for (const char *f : {"CalvingToConception", "WeeksInCalf", "DaysInCalf", "ExCalvingDate",
                          "ExCalvingDays", "DryOffDue", "DryDueDays"})
        EXPECT_TRUE(tdm.qCow.isNull(f)) << f;

    // A cow that has left the herd gets none of these figures, though her dates are filled in like
    // those of MATED0001.
    choose("SOLD00001");
    for (const char *f : {"AgeInMonths", "DaysInMilk", "DaysAfterMating", "NextCycleDue",
                          "ExCalvingDate", "DaysInCalf"})
        EXPECT_TRUE(tdm.qCow.isNull(f)) << f;

    // The calculated fields are dates and whole numbers to the grids, and a filter sees them.
    EXPECT_TRUE(tdm.qCow.isDateField(tdm.qCow.fieldIndex("ExCalvingDate")));
    // The others stand at 1, 167 and 167 days, and the sold cow has Null, so 300 keeps just the
    // dried one.
    tdm.qCow.setFilter("DaysInMilk >= 300");
    tdm.qCow.setFiltered(true);
    EXPECT_EQ(tdm.qCow.recordCount(), 1);
    EXPECT_EQ(cow("NationalID"), "DRIED0001");
}

TEST_F(DatasetCalcFields, FiguresFollowTheClockWhenTheListIsRead)
{
    addCow("FRESH0001", "Status, CalvingDate", QStringLiteral("'In Milk', %1").arg(d(2024, 6, 15)));
    tdm.qCow.open();
    EXPECT_EQ(cow("DaysInMilk"), "1");
    // Ten days on, with 15 June as day 1, makes day 11. The refresh runs the calculation against
    // the new time.
    clock.set(QDateTime(QDate(2024, 6, 25), QTime(8, 0)));
    tdm.qCow.refresh();
    EXPECT_EQ(cow("DaysInMilk"), "11");
}

TEST_F(DatasetCalcFields, AGroupQueryWithFewerColumnsStillGetsItsFigures)
{
    addCow("MATED0001", "Status, DateOfBirth, CalvingDate, LastMatingDate, LastMatingSireID",
           QStringLiteral("'In Milk', %1, %2, %3, 'HOLBULL'")
               .arg(d(2021, 7, 10), d(2024, 1, 1), d(2024, 3, 1)));
    tdm.qCow.open();
    EXPECT_EQ(cow("ExCalvingDays"), "176");

    // Without the sire column the last service reads as a heat; without the birth date there is
    // no age. Nothing fails.
    tdm.qCow.close();
    tdm.qCow.setSql("SELECT CalvingDate, LastMatingDate, NationalID FROM Cow");
    tdm.qCow.open();
    // 1 January to 15 June is 166 days, and the day of calving makes it 167.
    EXPECT_EQ(cow("DaysInMilk"), "167");
    EXPECT_EQ(cow("DaysAfterMating"), "106");
    EXPECT_TRUE(tdm.qCow.isNull("ExCalvingDays"));
    EXPECT_TRUE(tdm.qCow.isNull("AgeInMonths"));

    tdm.qCow.close();
    // With the whole table back the figures return, so the narrow query has left nothing behind in
    // the dataset.
    tdm.qCow.setSql("SELECT * FROM Cow");
    tdm.qCow.open();
    EXPECT_EQ(cow("ExCalvingDays"), "176");
    EXPECT_EQ(cow("AgeInMonths"), "35");
}

TEST_F(DatasetCalcFields, LactationsOfTheCurrentCow)
{
    addCow("LACT00001", "Status, DateOfBirth, CalvingDate",
           QStringLiteral("'In Milk', %1, %2").arg(d(2021, 1, 31), d(2024, 6, 5)));
    addCow(
        "TESTED001", "Status, DateOfBirth, CalvingDate, LastTestDate",
        QStringLiteral("'In Milk', %1, %2, %3").arg(d(2021, 3, 1), d(2024, 5, 1), d(2024, 6, 1)));
    exec(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, TerminationDate) VALUES "
                        "('LACT00001', %1, NULL), ('LACT00001', %2, %3), ('TESTED001', %4, NULL)")
             .arg(d(2024, 6, 5), d(2023, 1, 1), d(2023, 11, 17), d(2024, 5, 1)));
    // Ordered by CowID, LACT00001 comes first and is current on opening, so the lactations read
    // first are hers.
    tdm.qCow.setSql("SELECT * FROM Cow ORDER BY CowID");
    tdm.qCow.open();
    tdm.qLactation.open();

    // Newest first: the running one, ten days and an afternoon after calving.
    ASSERT_EQ(tdm.qLactation.recordCount(), 2);
    // Calved on 5 June at midnight and read on the 15th at 15:00: 10.625 days, rounded to 11. At
    // 09:00 it is 10.375, which gives the 10 further down.
    EXPECT_EQ(tdm.qLactation.asString("Days"), "11");
    EXPECT_EQ(tdm.qLactation.asString("StandardDays"), "11");
    EXPECT_EQ(tdm.qLactation.asString("CalvingAge"), "3y 5m");
    tdm.qLactation.next();
    // 1 January to 17 November is 320 days; the standard figure stops at 305.
    EXPECT_EQ(tdm.qLactation.asString("Days"), "320");
    EXPECT_EQ(tdm.qLactation.asString("StandardDays"), "305");
    EXPECT_EQ(tdm.qLactation.asString("CalvingAge"), "2y 0m"); // the days ignored

    // Read in the morning the current day is not yet past.
    clock.set(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    tdm.qLactation.refresh();
    tdm.qLactation.first();
    EXPECT_EQ(tdm.qLactation.asString("Days"), "10");

    // A cow with a herd test counts to her last test.
    choose("TESTED001");
    ASSERT_EQ(tdm.qLactation.recordCount(), 1);
    // 1 May to the test on 1 June is 31 days; counted to today it would be 45 or more.
    EXPECT_EQ(tdm.qLactation.asString("Days"), "31");
    EXPECT_EQ(tdm.qLactation.asString("CalvingAge"), "3y 2m");
}

TEST_F(DatasetCalcFields, AncestorLactationsTakeTheirBirthDateFromThePedigree)
{
    addCow("CALF00001", "Status, DateOfBirth", QStringLiteral("'Heifer', %1").arg(d(2023, 8, 1)));
    // The brackets are needed because these column names begin with a digit. No value is given for
    // the birth date of the second ancestor, GDAM00001.
    exec(QStringLiteral("INSERT INTO Pedigree (NationalID, [3NationalID], [3DOB], [7NationalID]) "
                        "VALUES ('CALF00001', 'DAM000001', %1, 'GDAM00001')")
             .arg(d(2019, 2, 15)));
    exec(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, TerminationDate) VALUES "
                        "('DAM000001', %1, %2), ('GDAM00001', %3, %4)")
             .arg(d(2021, 8, 1), d(2022, 5, 1), d(2016, 8, 1), d(2017, 5, 1)));
    tdm.qCow.open();
    // Opened from the cow downwards: her pedigree row supplies the ancestors whose lactations are
    // read after it.
    tdm.qPedigree.open();
    tdm.qPDamLact.open();
    tdm.qPGMDLact.open();
    ASSERT_EQ(tdm.qPDamLact.recordCount(), 1);
    // February 2019 to August 2021 is 2 years and 6 months. The lactation ran 273 days, below the
    // limit of 305, and so stands as it is.
    EXPECT_EQ(tdm.qPDamLact.asString("CalvingAge"), "2y 6m");
    EXPECT_EQ(tdm.qPDamLact.asString("StandardDays"), "273");
    // The pedigree holds no birth date for the dam's dam: no age rather than one from 1899.
    ASSERT_EQ(tdm.qPGMDLact.recordCount(), 1);
    EXPECT_TRUE(tdm.qPGMDLact.isNull("CalvingAge"));
}

TEST_F(DatasetCalcFields, WithholdingOfTheCurrentCow)
{
    exec("INSERT INTO DrugStock (ProductID, ShortName, WHMilk, WHMeat) VALUES "
         "(1, 'Mastalone', 3, 0), (2, 'Penicillin', 3.5, 7)");
    addCow("MORNING01", "Status, WHMilk, WHMilkDrug, DrugSession, WHMeat, WHMeatDrug",
           QStringLiteral("'In Milk', %1, 1, 1, %1, 2").arg(d(2024, 6, 13)));
    addCow("EVENING01", "Status, WHMilk, WHMilkDrug, DrugSession",
           QStringLiteral("'In Milk', %1, 1, 2").arg(d(2024, 6, 13)));
    addCow("LONGDRUG1", "Status, WHMilk, WHMilkDrug, DrugSession, WHMeat, WHMeatDrug",
           QStringLiteral("'In Milk', %1, 2, 1, %1, 1").arg(d(2024, 6, 13)));
    addCow("CLEAN0001", "Status", "'In Milk'");
    tdm.qCow.setSql("SELECT * FROM Cow ORDER BY CowID");
    tdm.qCow.open();
    tdm.qWHDrug.open();

    const db::Dataset &wh = tdm.qWHDrug;
    // Treated on the 13th in session 1, the morning: 3 days end on the morning of the 16th, and
    // the milk is free from the session after, that afternoon. Meat has 7 days, to the 20th.
    EXPECT_EQ(date(wh, "MilkFree"), "2024-06-16");
    EXPECT_EQ(wh.asString("MilkFreeSession"), "PM");
    EXPECT_DOUBLE_EQ(wh.asDouble("MilkDaysRemain"), 1);
    EXPECT_EQ(date(wh, "MeatFree"), "2024-06-20");
    EXPECT_EQ(wh.asString("MeatDaysRemain"), "5");

    choose("EVENING01");
    // Session 2 starts half a day later, so the session after the end falls on the next morning.
    EXPECT_EQ(date(wh, "MilkFree"), "2024-06-17");
    EXPECT_EQ(wh.asString("MilkFreeSession"), "AM");
    EXPECT_EQ(date(wh, "MeatFree"), "-"); // no meat withholding
    EXPECT_TRUE(wh.isNull("MeatDaysRemain"));

    choose("LONGDRUG1");
    // 3.5 days from the morning of the 13th end on the afternoon of the 16th, so the milk is free
    // the next morning.
    EXPECT_EQ(date(wh, "MilkFree"), "2024-06-17");
    EXPECT_EQ(wh.asString("MilkFreeSession"), "AM");
    EXPECT_EQ(date(wh, "MeatFree"), "2024-06-13"); // a meat withholding of 0 days
    // A date already past gives a negative count: the 13th seen from the 15th is -2.
    EXPECT_EQ(wh.asString("MeatDaysRemain"), "-2");

    choose("CLEAN0001");
    // Without any withholding the dataset has no row at all, rather than one with empty fields.
    EXPECT_EQ(wh.recordCount(), 0);
}
