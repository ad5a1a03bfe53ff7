#include "DifFixture.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "exchange/ProductionErrorCheck.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class ProductionErrorCheckTest : public ::testing::Test, public DifFixture {
protected:
    void SetUp() override
    {
        farm.addHerd();
        cow = farm.addCow({.nationalId = QStringLiteral("AU0000001"),
                           .cowId = 1,
                           .calvingDate = QDate(2024, 4, 20)});
    }
    void lactation(const QDate &calving, const QDate &end = {}, const QString &code = {},
                   int milk = 1000)
    {
        dm.RunSQLParams(
            QStringLiteral(
                "INSERT INTO Lactation (NationalID, CalvingDate, TerminationDate, TerminationCode, TotalMilk) "
                "VALUES (?, ?, ?, ?, ?)"),
            {cow, calving, end.isValid() ? QVariant(end) : QVariant(),
             code.isEmpty() ? QVariant() : QVariant(code), milk});
    }
    void test(const QDate &calving, const QDate &date, double fat = 4.0, double protein = 3.3,
              double milk = 20)
    {
        dm.RunSQLParams(
            QStringLiteral(
                "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk, FatPercent, ProteinPercent) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            {cow, calving, date, milk, fat, protein});
    }
    QString cow;
};

TEST_F(ProductionErrorCheckTest, TwoCloseLactationsBecomeTheEarlierWithAllItsTests)
{
    const QDate march(2024, 3, 1), april(2024, 4, 20);
    lactation(march, QDate(2024, 4, 15), QStringLiteral("D"));
    lactation(april, QDate(2024, 9, 1), QStringLiteral("DS"));
    test(march, QDate(2024, 3, 20));
    test(april, QDate(2024, 5, 10));
    test(april, QDate(2024, 6, 10));
    const QStringList report = ProductionErrorCheck(dm);
    const QList<QVariantMap> lacts = farm.rows(QStringLiteral("SELECT * FROM Lactation"));
    ASSERT_EQ(lacts.size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(lacts.first().value(QStringLiteral("CalvingDate"))), march);
    EXPECT_EQ(SmallFarm::dateOf(lacts.first().value(QStringLiteral("TerminationDate"))),
              QDate(2024, 9, 1));
    EXPECT_EQ(lacts.first().value(QStringLiteral("TerminationCode")).toString(),
              QStringLiteral("DS"));
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT Count(*) FROM TestDay WHERE CalvingDate = #3/1/2024#"))
            .toInt(),
        3);
    EXPECT_TRUE(report.contains(cow + QLatin1Char(',') + LocalDateStr(april) + QLatin1Char(',')
                                + LocalDateStr(march) + QStringLiteral(" : Merged")));
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT TestDayNo FROM TestDay WHERE TestDate = #6/10/2024#"))
            .toInt(),
        3);
}

TEST_F(ProductionErrorCheckTest, ZeroTestsAreInterpolatedOrRemovedAndLateTestsMoveTheDryOff)
{
    const QDate calving(2024, 1, 1);
    lactation(calving, QDate(2024, 6, 1), QStringLiteral("D"));
    test(calving, QDate(2024, 2, 1), 4.0,
         0.0); // first test, no protein: removed after it served the fat
    test(calving, QDate(2024, 2, 11), 0.0, 3.2); // 10 days after 4.0 and 20 before 5.0
    test(calving, QDate(2024, 2, 21), 0.0, 3.2); // the nearest tests with fat are still those
    test(calving, QDate(2024, 3, 2), 5.0, 3.3);
    test(calving, QDate(2024, 6, 10), 4.5, 3.3); // after the dry-off
    const QStringList report = ProductionErrorCheck(dm);
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT Count(*) FROM TestDay WHERE TestDate = #2/1/2024#"))
            .toInt(),
        0);
    EXPECT_DOUBLE_EQ(
        farm.scalar(QStringLiteral("SELECT FatPercent FROM TestDay WHERE TestDate = #2/11/2024#"))
            .toDouble(),
        4.33);
    EXPECT_DOUBLE_EQ(
        farm.scalar(QStringLiteral("SELECT FatPercent FROM TestDay WHERE TestDate = #2/21/2024#"))
            .toDouble(),
        4.67);
    EXPECT_EQ(
        SmallFarm::dateOf(farm.scalar(QStringLiteral("SELECT TerminationDate FROM Lactation"))),
        QDate(2024, 6, 11));
    // The report: one section per repair, each closed by its line of dashes.
    const QString dashes(77, QLatin1Char('-'));
    EXPECT_EQ(report.count(dashes), 10);
    EXPECT_TRUE(report.contains(QStringLiteral("0 Fat Tests Found : 2")));
    EXPECT_TRUE(report.contains(QStringLiteral("0 Protein Tests Found : 1")));
    EXPECT_TRUE(report.contains(cow + QLatin1Char(',') + LocalDateStr(QDate(2024, 2, 1))
                                + QStringLiteral(" : Removed")));
    EXPECT_TRUE(report.contains(cow + QStringLiteral(", Changed ") + LocalDateStr(QDate(2024, 6, 1))
                                + QStringLiteral(" Dry Off To ")
                                + LocalDateStr(QDate(2024, 6, 11))));
    EXPECT_EQ(DifFixture::readLines(programPath(QStringLiteral("LactErrors.txt"))), report);
}

TEST_F(ProductionErrorCheckTest, OrphansOpenLactationsAndLooseTestsAreRepaired)
{
    const QDate old(2023, 1, 1), current(2024, 4, 20);
    lactation(old);
    lactation(current);
    farm.addEvent({.nationalId = cow,
                   .date = QDate(2023, 10, 1),
                   .code = QStringLiteral("D"),
                   .more = {{QStringLiteral("CalvingDate"), old}}});
    test(QDate(2024, 4, 19), QDate(2024, 5, 20)); // filed under a calving the cow does not have
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Lactation (NationalID, CalvingDate, TotalMilk) VALUES ('GONE', #1/1/2023#, 10)"));
    dm.RunSQL(QStringLiteral(
        "INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk) VALUES ('NOBODY', #1/1/2023#, #2/1/2023#, 5)"));
    const QStringList report = ProductionErrorCheck(dm);
    EXPECT_EQ(report.first(), QStringLiteral("Orphan Lactations Removed : 1"));
    EXPECT_TRUE(report.contains(QStringLiteral("Orphan TestDays Removed : 1")));
    EXPECT_TRUE(report.contains(cow + QLatin1Char(',') + LocalDateStr(old)
                                + QStringLiteral(" : Fixed From Events")));
    EXPECT_EQ(SmallFarm::dateOf(farm.scalar(QStringLiteral(
                  "SELECT TerminationDate FROM Lactation WHERE CalvingDate = #1/1/2023#"))),
              QDate(2023, 10, 1));
    EXPECT_EQ(SmallFarm::dateOf(farm.scalar(QStringLiteral("SELECT CalvingDate FROM TestDay"))),
              current);
    // The lactation that had no tests and no milk recorded is gone; the current one has a test now.
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM Lactation")).toInt(), 2);
}

} // namespace
