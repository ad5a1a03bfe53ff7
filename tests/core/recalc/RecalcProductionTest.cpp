/*
 * Checks the production figures worked out from herd tests: lactation totals, the mastitis string
 * and peak count on the cow, the previous test's milk and the cow's last test. SetUp writes the
 * mastitis settings before any recalculation runs, because the thresholds must be readable as
 * numbers. The tests enter cows, TestDay rows and, where needed, lactations and herd test dates,
 * then run a recalculation and read the stored columns back.
 */
#include "RecalcFixture.h"

#include "core/Common.h"
#include "core/Errors.h"

using namespace qw;
using qw::test::RecalcTest;

namespace {

class ProductionTest : public RecalcTest {
protected:
    void SetUp() override
    {
        RecalcTest::SetUp();
        writeMastitisSettings();
    }
    // The defaults give simple daily weights: 20 litres at 4.0 and 3.5 per cent is 0.8 kg of fat
    // and 0.7 kg of protein. A cell count of 100 falls in the low band.
    void test(const QString &id, const QDate &calving, const QDate &when, double milk,
              int cellCount = 100, double fat = 4.0, double protein = 3.5)
    {
        insert("TestDay", {{"NationalID", id},
                           {"CalvingDate", calving},
                           {"TestDate", when},
                           {"Milk", milk},
                           {"FatPercent", fat},
                           {"ProteinPercent", protein},
                           {"CellCount", cellCount}});
    }
    // TestDate is stored as a serial number, so the date goes into the query unquoted.
    QVariant testValue(const QString &id, const QDate &when, const QString &column)
    {
        return value(
            QStringLiteral("SELECT %1 FROM TestDay WHERE NationalID = '%2' AND TestDate = %3")
                .arg(column, id)
                .arg(toSerial(when)));
    }
    QVariant lactationValue(const QString &id, const QString &column)
    {
        return value(
            QStringLiteral("SELECT %1 FROM Lactation WHERE NationalID = '%2'").arg(column, id));
    }
    void herdTest(const QString &herd, const QDate &when)
    {
        insert("HerdTestAvg", {{"HerdCode", herd}, {"TestDate", when}});
    }
};

TEST_F(ProductionTest, EachIntervalIsCreditedWithTheTestAtItsStart)
{
    const QDate calved = day(2023, 7, 1);
    cow("C1", {{"Status", "In Milk"}, {"CalvingDate", calved}});
    insert("Lactation", {{"NationalID", "C1"}, {"CalvingDate", calved}});
    test("C1", calved, day(2023, 7, 11), 20);
    test("C1", calved, day(2023, 8, 10), 30);

    recalc.UpdateLactDetail("C1", calved, QDate());

    // 10 days at 20 litres from calving, 30 days at 20 litres; the last test credits nothing.
    EXPECT_EQ(lactationValue("C1", "TotalMilk").toInt(), 800);
    // Forty days at the first test's daily weights: 40 x 0.8 = 32 and 40 x 0.7 = 28. The 30 litres
    // of the second test never enter the totals.
    EXPECT_EQ(lactationValue("C1", "TotalFatKg").toInt(), 32);     // 0.8 kg a day
    EXPECT_EQ(lactationValue("C1", "TotalProteinKg").toInt(), 28); // 0.7 kg a day
    EXPECT_DOUBLE_EQ(testValue("C1", day(2023, 8, 10), "PreviousMilk").toDouble(), 20);
    EXPECT_TRUE(testValue("C1", day(2023, 7, 11), "PreviousMilk").isNull());
}

TEST_F(ProductionTest, TheTwoIndicatorStringsTreatTheThresholdsDifferently)
{
    const QDate calved = day(2024, 1, 1);
    // The counts cover each band and the two values on which the strings differ: 0, and 400, which
    // equals HighCC. Oldest first, UpdateLactDetail writes them as _, L, M, H, H and CheckMastitis
    // as L, L, M, H, M.
    const int counts[] = {0, 100, 250, 500, 400};
    const QDate dates[] = {day(2024, 2, 1), day(2024, 3, 1), day(2024, 4, 1), day(2024, 5, 1),
                           day(2024, 6, 1)};
    cow("C1", {{"Status", "In Milk"}, {"CalvingDate", calved}, {"LactationNo", 1}});
    insert("Lactation", {{"NationalID", "C1"}, {"CalvingDate", calved}, {"LactationNo", 1}});
    for (int i = 0; i < 5; ++i) {
        test("C1", calved, dates[i], 25, counts[i]);
        herdTest("H1", dates[i]);
    }

    recalc.UpdateLactDetail("C1", calved, QDate());
    // A count of 0 is "_", one equal to HighCC is high here.
    EXPECT_EQ(text("C1", "Mastitis"), "_LMHH");
    EXPECT_EQ(cowValue("C1", "PeakCellCount").toInt(), 500);

    // Writes the same Cow column as the call before, so the first string has to be checked before
    // this runs.
    recalc.CheckMastitis("H1");
    // ... and low and medium there.
    EXPECT_EQ(text("C1", "Mastitis"), "LLMHM");
    EXPECT_EQ(cowValue("C1", "PeakCellCount").toInt(), 500);
}

TEST_F(ProductionTest, MastitisKeepsTheLast16TestsOfTheLactation)
{
    const QDate calved = day(2022, 1, 1);
    cow("C1", {{"Status", "In Milk"}, {"CalvingDate", calved}});
    insert("Lactation", {{"NationalID", "C1"}, {"CalvingDate", calved}});
    // The tests fall 10 to 580 days after calving. The first four, at 500, drop out of the
    // 16-letter string, yet the peak is still 500 because it is taken over the whole lactation.
    for (int i = 0; i < 20; ++i)
        test("C1", calved, calved.addDays(10 + 30 * i), 20, i < 4 ? 500 : 100);
    recalc.UpdateLactDetail("C1", calved, QDate());
    EXPECT_EQ(text("C1", "Mastitis"), QString(16, 'L'));
    EXPECT_EQ(cowValue("C1", "PeakCellCount").toInt(), 500);
}

TEST_F(ProductionTest, AThresholdThatIsNoNumberStopsBeforeAnythingChanges)
{
    const QDate calved = day(2024, 1, 1);
    cow("C1", {{"Status", "In Milk"}, {"CalvingDate", calved}, {"Mastitis", "LL"}});
    // The 5 litres and the LL are markers: a recount would credit 31 days at 20 litres, giving
    // 620. Finding both unchanged shows that the thresholds are read before anything is written.
    insert("Lactation", {{"NationalID", "C1"}, {"CalvingDate", calved}, {"TotalMilk", 5}});
    test("C1", calved, day(2024, 2, 1), 20);
    herdTest("H1", day(2024, 2, 1));
    for (const char *bad : {"", "abc"}) {
        WriteConfig("Settings", "LowCC", QString::fromLatin1(bad));
        EXPECT_THROW(recalc.UpdateLactDetail("C1", calved, QDate()), InvalidInput) << bad;
        EXPECT_THROW(recalc.CheckMastitis(), InvalidInput) << bad;
        EXPECT_THROW(recalc.CalcLactForTest(day(2024, 2, 1)), InvalidInput) << bad;
    }
    EXPECT_EQ(lactationValue("C1", "TotalMilk").toInt(), 5);
    EXPECT_EQ(text("C1", "Mastitis"), "LL");
}

TEST_F(ProductionTest, CalcLactForTestRecountsTheLactationsTestedThatDay)
{
    const QDate calved = day(2024, 1, 1);
    for (const char *id : {"A", "B", "C"}) {
        cow(id, {{"Status", "In Milk"}, {"CalvingDate", calved}});
        insert("Lactation", {{"NationalID", id}, {"CalvingDate", calved}, {"TotalMilk", 1}});
        test(id, calved, day(2024, 1, 11), 20);
    }
    // The second tests differ, 25 and 30 litres, but both totals come to 800 because only the 20
    // litre test is credited, for 10 + 30 days. C has no test on 10 February; recounted, she would
    // show 200 instead of 1.
    test("A", calved, day(2024, 2, 10), 25);
    test("B", calved, day(2024, 2, 10), 30);

    recalc.CalcLactForTest(day(2024, 2, 10));

    EXPECT_EQ(lactationValue("A", "TotalMilk").toInt(), 800);
    EXPECT_EQ(lactationValue("B", "TotalMilk").toInt(), 800);
    EXPECT_EQ(lactationValue("C", "TotalMilk").toInt(), 1); // not tested that day
    // Progress is measured in lactations to recount, here those of A and B.
    EXPECT_EQ(progress.maximum(), 2);
}

TEST_F(ProductionTest, PercentChangePairsEachHerdsOwnTestDates)
{
    // Herd H1 tests on 1 March and 1 April, herd H2 on 15 March and 1 April.
    const QDate calved = day(2024, 1, 1);
    // Both herds share 1 April but not the date before it. Pairing over one common list of dates
    // would put 15 March before 1 April for A as well, and she has no test on that day.
    cow("A", {{"HerdCode", "H1"}});
    cow("B", {{"HerdCode", "H2"}});
    insert("Herd", {{"HerdCode", "H1"}});
    insert("Herd", {{"HerdCode", "H2"}});
    herdTest("H1", day(2024, 3, 1));
    herdTest("H1", day(2024, 4, 1));
    herdTest("H2", day(2024, 3, 15));
    herdTest("H2", day(2024, 4, 1));
    test("A", calved, day(2024, 3, 1), 21.37);
    test("A", calved, day(2024, 4, 1), 30);
    test("B", calved, day(2024, 3, 15), 18);
    test("B", calved, day(2024, 4, 1), 19);

    recalc.PercentChange({}, QDate());

    EXPECT_DOUBLE_EQ(testValue("A", day(2024, 4, 1), "PreviousMilk").toDouble(),
                     21.37); // not rounded
    EXPECT_DOUBLE_EQ(testValue("B", day(2024, 4, 1), "PreviousMilk").toDouble(), 18);
    EXPECT_TRUE(testValue("A", day(2024, 3, 1), "PreviousMilk").isNull());

    // One herd up to a date: the two newest of its dates up to it.
    dm.db.exec("UPDATE TestDay SET PreviousMilk = Null");
    // The column was cleared first, so the 18 can only come from this call.
    recalc.PercentChange("H2", day(2024, 4, 1));
    EXPECT_DOUBLE_EQ(testValue("B", day(2024, 4, 1), "PreviousMilk").toDouble(), 18);
}

TEST_F(ProductionTest, LastTestKeepsEachCowsNewestTestOfTheLast10Dates)
{
    const QDate calved = day(2023, 1, 1);
    cow("A", {{"LastTestDate", day(2020, 1, 1)}, {"LastLitres", 1}});
    cow("B", {{"LastTestDate", day(2020, 1, 1)}, {"LastLitres", 1}});
    // Monthly dates from 15 January to 15 December: the last 10 start at 15 March, which leaves
    // the January tests of A and B outside. A's November and December tests are inside, and the
    // newer one wins.
    for (int i = 0; i < 12; ++i)
        herdTest("H1", day(2023, 1, 15).addMonths(i));
    test("A", calved, day(2023, 1, 15), 10); // older than the last 10 dates
    test("A", calved, day(2023, 11, 15), 20, 300, 4, 3);
    test("A", calved, day(2023, 12, 15), 25, 200, 4, 3);
    test("B", calved, day(2023, 1, 15), 10);

    recalc.LastTest();

    EXPECT_EQ(date("A", "LastTestDate"), day(2023, 12, 15));
    EXPECT_DOUBLE_EQ(cowValue("A", "LastLitres").toDouble(), 25);
    // 25 litres at 4 + 3 per cent solids is 1.75.
    EXPECT_DOUBLE_EQ(cowValue("A", "LastSolids").toDouble(), 1.75);
    EXPECT_EQ(cowValue("A", "LastCellCount").toInt(), 200);
    // Not tested on those dates: her figures are cleared, her date stays.
    EXPECT_TRUE(cowValue("B", "LastLitres").isNull());
    EXPECT_EQ(date("B", "LastTestDate"), day(2020, 1, 1));
}

} // namespace
