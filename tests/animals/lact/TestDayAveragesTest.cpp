/*
 * Checks the list of a herd's test day averages, the summary made from it, and the deletion of one
 * entry. The fixture puts new SQL into the data module's one qHerdTestAvg dataset for a herd and
 * an optional date range, and the summary is worked out from the rows it then holds. Deletion goes
 * by herd code and date and asks first.
 */
#include "animals/lact/LactFixture.h"
#include "animals/lact/TestDayAverages.h"
#include "core/db/Dataset.h"

namespace qw::test {
namespace {

class TestDayAverages : public LactTest {
protected:
    // The same dataset is returned each time, so a reference kept from an earlier call shows the
    // newest call's rows. Values must be read before the next open.
    db::Dataset &open(const QString &herd, const QDate &start = {}, const QDate &end = {})
    {
        dm->qHerdTestAvg.close();
        dm->qHerdTestAvg.setSql(AvgViewLines(herd, start, end, false));
        dm->qHerdTestAvg.open();
        return dm->qHerdTestAvg;
    }
};

// The herd code with an apostrophe must reach the SQL as data, or the last query would break. The
// first row is the March test, whose solids are 22 x (4.5 + 3.5) / 100 = 1.76 kg.
TEST_F(TestDayAverages, ListsTheHerdsTestsInRangeNewestFirst)
{
    farm.addHerd({.herdCode = "O'Neill"});
    addHerdTest("1234567", QDate(2024, 1, 10), 100, 20.0, 4.0, 3.0, 150);
    addHerdTest("1234567", QDate(2024, 3, 10), 110, 22.0, 4.5, 3.5, 200);
    addHerdTest("O'Neill", QDate(2024, 3, 10), 50, 18.0, 5.0, 4.0, 100);
    db::Dataset &list = open("1234567");
    ASSERT_EQ(list.recordCount(), 2);
    EXPECT_EQ(list.asDate("TestDate"), QDate(2024, 3, 10));
    EXPECT_DOUBLE_EQ(list.asDouble("SolidsKg"), 22.0 / 100 * 8.0);
    EXPECT_EQ(open("1234567", QDate(2024, 2, 1)).recordCount(), 1);
    EXPECT_EQ(open("1234567", {}, QDate(2024, 2, 1)).recordCount(), 2); // an end alone: ignored
    EXPECT_EQ(open("O'Neill").recordCount(), 1);
}

// Cows and milk are plain means, while percentages and cell counts lean towards the test with more
// milk. The plain mean of fat would be 4.50 and of cell counts 200, so 4.60 and 210 prove the
// weighting.
TEST_F(TestDayAverages, AveragesWeighPercentagesAndCellCountsByMilk)
{
    addHerdTest("1234567", QDate(2024, 1, 10), 100, 20.0, 4.0, 3.0, 150);
    addHerdTest("1234567", QDate(2024, 3, 10), 110, 30.0, 5.0, 4.0, 250);
    const HerdTestPanels p = SummariseHerdTests(open("1234567"));
    EXPECT_EQ(p.cows, "105");
    EXPECT_EQ(p.milk, "25.0");
    EXPECT_EQ(p.fatKg, "1.15");      // (0.8 + 1.5) / 2
    EXPECT_EQ(p.fatPercent, "4.60"); // 2.3 kg of 50 litres
    EXPECT_EQ(p.proteinPercent, "3.60");
    EXPECT_EQ(p.solidsPercent, "8.20");
    EXPECT_EQ(p.cellCount, "210"); // (150 x 20 + 250 x 30) / 50

    const HerdTestPanels none = SummariseHerdTests(open("1234567", QDate(2025, 1, 1)));
    EXPECT_EQ(none.cows, "");
    EXPECT_EQ(none.milk, "");
}

// Another herd has an average on the same date, this herd has one on another date, and a cow has
// her own test that day. One of the three averages goes, and the cow's TestDay row stays.
TEST_F(TestDayAverages, DeletingAnAverageTouchesOnlyThatHerdAndDate)
{
    farm.addHerd({.herdCode = "7654321"});
    const QString cow = farm.addCow({.cowId = 5});
    addTest(cow, QDate(2024, 1, 1), QDate(2024, 3, 10), 20.0);
    addHerdTest("1234567", QDate(2024, 3, 10), 100, 20.0, 4.0, 3.0, 150);
    addHerdTest("1234567", QDate(2024, 4, 10), 100, 20.0, 4.0, 3.0, 150);
    addHerdTest("7654321", QDate(2024, 3, 10), 100, 20.0, 4.0, 3.0, 150);
    prompts.expectYesNo("Delete Test Day Average For 10/03/2024\r\rAre you sure?",
                        Prompter::Answer::No);
    EXPECT_FALSE(DeleteHerdTestAverage("1234567", QDate(2024, 3, 10)));
    prompts.expectYesNo("Delete Test Day Average For 10/03/2024\r\rAre you sure?",
                        Prompter::Answer::Yes);
    EXPECT_TRUE(DeleteHerdTestAverage("1234567", QDate(2024, 3, 10)));
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM HerdTestAvg").toInt(), 2);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM HerdTestAvg WHERE HerdCode = '7654321'").toInt(),
              1);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM TestDay").toInt(), 1);
}

} // namespace
} // namespace qw::test
