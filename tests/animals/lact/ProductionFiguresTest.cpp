/*
 * Checks the figures for cows on a test day and at the end of a season, both row by row and as
 * averages shown in panels. The fixture builds each statement from the field, table and date text
 * supplied by the code under test, runs it on cows added by the test, and hands back the open
 * dataset. The averaging functions then read that dataset and return text. Opening a second
 * dataset through the fixture ends the first, so rows must be read before the next one is opened.
 */
#include "animals/lact/EndSeasonFigures.h"
#include "animals/lact/LactFixture.h"
#include "animals/lact/ProductionFigures.h"
#include "core/db/Dataset.h"

#include <QLocale>
#include <memory>

namespace qw::test {
namespace {

// From calving to test is 60 days, as February 2024 has 29.
const QDate kCalved(2024, 1, 10);
const QDate kTested(2024, 3, 10);

class ProductionFigures : public LactTest {
protected:
    // The herd's cows tested that day, as the list's statement reads them.
    db::Dataset &production(const FactoryPrices &prices = {}, const QDate &date = kTested)
    {
        // Assigning to query destroys the dataset before it, so a reference returned earlier by
        // production or endSeason must not be used after this.
        query = dm->NewQuery();
        query->setSql(QStringList{"SELECT", ProductionFields(prices), ProductionFrom(),
                                  "WHERE (Cow.HerdCode = '1234567')", ProductionDateLine(date)});
        query->open();
        return *query;
    }
    db::Dataset &endSeason(const QStringList &dateLines = {})
    {
        query = dm->NewQuery();
        // The date lines are joined on after the WHERE line, so each one has to begin with AND.
        query->setSql(QStringList{"SELECT", EndSeasonFields(), EndSeasonFrom(),
                                  "WHERE (Cow.HerdCode = '1234567')"}
                      + dateLines);
        query->open();
        return *query;
    }
    // Protein comes before fat in these arguments. Each test has 4.0% fat, 3.0% protein and a cell
    // count of 100, which the expected figures rely on; a null previous means there was no earlier
    // test.
    QString cowWith(int cowId, QVariant piProtein, QVariant piFat, QVariant milk, QVariant previous)
    {
        const QString cow = farm.addCow({.cowId = cowId, .dateOfBirth = QDate(2020, 1, 15)});
        addLactation({.cow = cow, .calving = kCalved, .piFat = piFat, .piProtein = piProtein});
        addTest(cow, kCalved, kTested, milk, 4.0, 3.0, 100, previous);
        return cow;
    }
    std::unique_ptr<db::Dataset> query;
};

// Cow 2 shows that protein weighs more here than at season end: 60% of 110 and 40% of 90 would
// give 102, not 104. The change is taken from the previous milk, (20 - 25) / 25 = -20% for cow 1.
// It is null when the previous milk is missing or zero, as there is nothing to divide by.
TEST_F(ProductionFigures, RowsCarryTheirOwnIndexWeightsAndChange)
{
    cowWith(1, 100, 105, 20.0, 25.0);
    cowWith(2, 110, 90, 30.0, 25.0);
    cowWith(3, 100, 100, 10.0, QVariant()); // no previous test
    cowWith(4, 100, 100, 10.0, 0.0);
    db::Dataset &list = production();
    ASSERT_EQ(list.recordCount(), 4);
    const struct {
        int cowId;
        int combined;
        QVariant change;
    } rows[] = {{1, 102, -20}, {2, 104, 20}, {3, 100, QVariant()}, {4, 100, QVariant()}};
    for (const auto &r : rows) {
        ASSERT_TRUE(list.locate("CowID", r.cowId));
        EXPECT_EQ(list.asInteger("PICombined"), r.combined) << r.cowId;
        EXPECT_EQ(list.value("PercentChange").isNull(), r.change.isNull()) << r.cowId;
        if (!r.change.isNull()) {
            EXPECT_EQ(list.asInteger("PercentChange"), r.change.toInt()) << r.cowId;
        }
        // The count runs from calving to test with no day added, giving 60, unlike the season-end
        // count for a cow still milking.
        EXPECT_EQ(list.asInteger("Days"), kCalved.daysTo(kTested));
        // January 2020 to March 2024 is 4 x 12 + 2 = 50. Whole months would give 49, because the
        // birthday falls on the 15th and the test on the 10th.
        EXPECT_EQ(list.asInteger("Age"), 50); // month boundaries crossed
    }
}

TEST_F(ProductionFigures, IncomeUsesThePricesWrittenInTheCLocale)
{
    cowWith(1, 100, 100, 20.0, 25.0);
    QLocale::setDefault(QLocale(QLocale::German));
    // The prices become part of the SQL text, where a German decimal comma would split one number
    // into two. The statement is built and opened while German is the default, and the C locale
    // returns before the result is checked.
    db::Dataset &list = production({.fat = 5.5f, .protein = 10.25f, .volume = 0.045f});
    QLocale::setDefault(QLocale::c());
    // 0.8 kg fat and 0.6 kg protein of 20 litres
    EXPECT_NEAR(list.asDouble("Dollars"), 0.8 * 5.5 + 0.6 * 10.25 - 20 * 0.045, 1e-5);
}

// Totals are taken first and then divided. Fat is (0.8 + 1.2) / 2 = 1.00 kg a cow, and the index
// is (102 + 104) / 2 = 103.
TEST_F(ProductionFigures, AveragesDivideByEveryRowListed)
{
    cowWith(1, 100, 105, 20.0, 25.0);
    cowWith(2, 110, 90, 30.0, 25.0);
    ProductionPanels p = DisplayProductionAverages(production());
    EXPECT_EQ(p.cowCount, "2");
    EXPECT_EQ(p.percentChange, "0"); // (50 - 50) / 50, though the rows show -20 and 20
    EXPECT_EQ(p.milk, "25.0");
    EXPECT_EQ(p.fatPercent, "4.00");
    EXPECT_EQ(p.fatKg, "1.00");
    EXPECT_EQ(p.cpi, "103");
    EXPECT_EQ(p.calving, "10/01/24");

    // A cow without a previous test and with no cell count: her milk still counts.
    const QString third = farm.addCow({.cowId = 3});
    addLactation({.cow = third, .calving = kCalved});
    addTest(third, kCalved, kTested, 50.0, 4.0, 3.0, QVariant(), QVariant());
    // The list is opened again to take in the third cow. The change is divided by the day's milk
    // of 100 litres; dividing by the previous 50 would give 100. Her missing cell count adds
    // nothing to the sum, but her 50 litres stay in the divisor and halve the result.
    p = DisplayProductionAverages(production());
    EXPECT_EQ(p.percentChange, "50"); // (100 - 50) / 100
    EXPECT_EQ(p.cellCount, "50");     // 100 x 50 litres / 100 litres
}

// With no rows even the cow count is blank. With one cow giving no milk, figures that divide by
// milk stay blank, while the count and the income, a plain sum, are still shown.
TEST_F(ProductionFigures, NoRowsOrNoMilkLeaveThePanelsBlank)
{
    const ProductionPanels none = DisplayProductionAverages(production());
    EXPECT_EQ(none.cowCount, "");
    EXPECT_EQ(none.totalIncome, "");

    cowWith(1, 100, 100, 0.0, QVariant());
    const ProductionPanels dry = DisplayProductionAverages(production());
    EXPECT_EQ(dry.cowCount, "1");
    EXPECT_EQ(dry.fatPercent, "");
    EXPECT_EQ(dry.cellCount, "");
    EXPECT_EQ(dry.percentChange, "");
    EXPECT_EQ(dry.totalIncome, "$0.00");
}

// Protein weighs 60% and fat 40% here, so indexes of 110 and 90 give 102, where the test-day list
// gives 104. A running lactation counts to the last test with one day added, 61 days; an ended one
// counts to its termination with none added, 296 days.
TEST_F(ProductionFigures, SeasonEndWeighsAndRoundsItsOwnWay)
{
    const QString running = farm.addCow({.cowId = 1,
                                         .dateOfBirth = QDate(2020, 1, 15),
                                         .more = {{"LastTestDate", toSerial(kTested)}}});
    addLactation({.cow = running, .calving = kCalved, .piFat = 90, .piProtein = 110});
    const QString ended = farm.addCow({.cowId = 2});
    addLactation({.cow = ended,
                  .calving = kCalved,
                  .totalMilk = 0,
                  .totalFat = 0,
                  .totalProtein = 0,
                  .piFat = 104,
                  .piProtein = 101,
                  .termination = QDate(2024, 11, 1)});
    db::Dataset &list = endSeason();
    ASSERT_TRUE(list.locate("CowID", 1));
    EXPECT_EQ(list.asInteger("PICombined"), 102);                   // 66 + 36
    EXPECT_EQ(list.asInteger("Days"), kCalved.daysTo(kTested) + 1); // to the last test, and 1
    ASSERT_TRUE(list.locate("CowID", 2));
    EXPECT_EQ(list.asInteger("PICombined"), 102); // 102.2
    EXPECT_EQ(list.asInteger("Days"), kCalved.daysTo(QDate(2024, 11, 1)));
    EXPECT_TRUE(list.value("TotalFatPercent").isNull()); // no milk, no percentage

    const EndSeasonPanels p = DisplayEndSeasonAverages(list);
    EXPECT_EQ(p.cowCount, "2");
    // The cow with no milk halves the average, 6,000 / 2, but leaves the fat percentage alone,
    // since that is total fat over total milk.
    EXPECT_EQ(p.totalMilk, "3000");
    EXPECT_EQ(p.totalFatPercent, "4.50"); // 270 of 6,000
    EXPECT_EQ(p.standardMilk, "5500");

    // This call replaces the dataset that list refers to, so list must not be read after it.
    EXPECT_EQ(DisplayEndSeasonAverages(endSeason({"AND (1 = 0)"})).cowCount, "");
}

// The flag chooses the column: true for termination, false for calving. Without a start date an
// end date adds no condition. Dates are written month first between # signs, so 30 June 2024
// becomes #6/30/2024#.
TEST_F(ProductionFigures, SeasonEndRangeNeedsAStartDate)
{
    EXPECT_TRUE(EndSeasonDateLines(false, {}, QDate(2024, 6, 30)).isEmpty());
    EXPECT_EQ(EndSeasonDateLines(true, QDate(2024, 1, 1), {}),
              QStringList{"AND (Lactation.TerminationDate >= #1/1/2024#)"});
    EXPECT_EQ(EndSeasonDateLines(false, QDate(2024, 1, 1), QDate(2024, 6, 30)),
              (QStringList{"AND (Lactation.CalvingDate >= #1/1/2024#)",
                           "AND (Lactation.CalvingDate <= #6/30/2024#)"}));
}

} // namespace
} // namespace qw::test
