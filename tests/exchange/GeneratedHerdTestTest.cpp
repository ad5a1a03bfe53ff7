#include "HerdTestFixture.h"

#include "core/DateSerial.h"
#include "core/recalc/Recalc.h"
#include "platform/Progress.h"
#include "exchange/HerdTestFiles.h"
#include "tools/farmgen/FarmGenerator.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class GeneratedHerdTestTest : public ::testing::Test, public HerdTestFixture {};

// The farm generator's last herd test of a herd, written as the centre sends it, imports into a
// copy of the farm without that test and brings back the same results.
TEST_F(GeneratedHerdTestTest, AGeneratedHerdTestImportsIntoTheFarm)
{
    farmgen::FarmShape shape;
    shape.milkingCows = 120;
    shape.years = 3;
    farmgen::generateFarm(dm.db, shape);
    farm.setToday(shape.endDate);
    const QString herd =
        farm.scalar(QStringLiteral(
                        "SELECT TOP 1 HerdCode FROM HerdTestAvg ORDER BY TestDate DESC, HerdCode"))
            .toString();
    const QDate test =
        SmallFarm::dateOf(farm.scalar(QStringLiteral("SELECT Max(TestDate) FROM HerdTestAvg")));
    ASSERT_FALSE(herd.isEmpty());
    const QString base =
        programPath(QStringLiteral("Centre/HT") + test.toString(QStringLiteral("yyyyMMdd")));
    QDir().mkpath(QFileInfo(base).path());
    ASSERT_EQ(WriteHerdTestFiles(dm, herd, test, base).size(), 4);

    const auto results = [&] {
        return farm.rows(
            QStringLiteral(
                "SELECT TestDay.NationalID, TestDay.CalvingDate, Milk, FatPercent, ProteinPercent, CellCount "
                "FROM TestDay INNER JOIN Cow ON TestDay.NationalID = Cow.NationalID WHERE TestDate = #%1# "
                "AND Cow.HerdCode = '%2' ORDER BY TestDay.NationalID")
                .arg(test.toString(QStringLiteral("M/d/yyyy")), herd));
    };
    const QList<QVariantMap> before = results();
    const QVariantMap average =
        farm.rows(QStringLiteral(
                      "SELECT * FROM HerdTestAvg WHERE HerdCode = '%1' AND TestDate = #%2#")
                      .arg(herd, test.toString(QStringLiteral("M/d/yyyy"))))
            .value(0);
    ASSERT_GT(before.size(), 20);
    dm.RunSQLParams(QStringLiteral("DELETE * FROM TestDay WHERE TestDate = ?"), {test});
    dm.RunSQLParams(QStringLiteral("DELETE * FROM HerdTestAvg WHERE TestDate = ?"), {test});

    EXPECT_TRUE(importSet(base + QStringLiteral(".103")));
    const QList<QVariantMap> after = results();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        for (auto it = before.at(i).begin(); it != before.at(i).end(); ++it)
            EXPECT_EQ(after.at(i).value(it.key()).toString(), it.value().toString())
                << i << " " << it.key().toStdString();
    const QVariantMap back =
        farm.rows(QStringLiteral("SELECT * FROM HerdTestAvg WHERE HerdCode = '%1'").arg(herd))
            .last();
    EXPECT_EQ(back.value(QStringLiteral("TotalCows")), average.value(QStringLiteral("TotalCows")));
    EXPECT_NEAR(back.value(QStringLiteral("Milk")).toDouble(),
                average.value(QStringLiteral("Milk")).toDouble(), 0.05);
}

// After a one-herd import the lactation numbers, mastitis indicators and last-test figures are
// worked out for that herd's cows only (and for cows tested on a date that left the ten the
// figures are read from): the farm ends exactly as the whole-farm recalculations would leave it.
TEST_F(GeneratedHerdTestTest, TheHerdsRecalculationsLeaveTheFarmAsTheWholeFarmOnesWould)
{
    farmgen::FarmShape shape;
    shape.milkingCows = 120;
    shape.years = 3;
    farmgen::generateFarm(dm.db, shape);
    farm.setToday(shape.endDate);
    SilentProgress quiet;
    HerdRecalc whole(dm, quiet);
    whole.CheckMastitis();
    whole.LastTest();
    const QString herd =
        farm.scalar(QStringLiteral(
                        "SELECT TOP 1 HerdCode FROM HerdTestAvg ORDER BY TestDate DESC, HerdCode"))
            .toString();
    ASSERT_GE(farm.scalar(QStringLiteral("SELECT Count(*) FROM Herd")).toInt(), 2);
    const QDate test = SmallFarm::dateOf(farm.scalar(
        QStringLiteral("SELECT Max(TestDate) FROM HerdTestAvg WHERE HerdCode = '%1'").arg(herd)));
    const QString base = programPath(QStringLiteral("Centre/HT"));
    QDir().mkpath(QFileInfo(base).path());
    ASSERT_EQ(WriteHerdTestFiles(dm, herd, test, base).size(), 4);
    // Without the test the ten dates reach one further back; with it again that date drops out.
    dm.RunSQLParams(QStringLiteral("DELETE * FROM TestDay WHERE TestDate = ?"), {test});
    dm.RunSQLParams(QStringLiteral("DELETE * FROM HerdTestAvg WHERE TestDate = ?"), {test});
    whole.CheckMastitis();
    whole.LastTest();
    const QList<double> before = whole.LastTestWindow();
    // The herd's lactations out of number, as a set that brings lactations of its cows leaves them.
    dm.RunSQLParams(QStringLiteral("UPDATE Lactation SET LactationNo = 0 WHERE NationalID IN "
                                   "(SELECT NationalID FROM Cow WHERE HerdCode = ?)"),
                    {herd});
    dm.RunSQLParams(QStringLiteral("UPDATE Cow SET LactationNo = Null WHERE HerdCode = ?"), {herd});

    EXPECT_TRUE(importSet(base + QStringLiteral(".103")));
    ASSERT_NE(whole.LastTestWindow(), before);
    const QString figures = QStringLiteral(
        "SELECT NationalID, HerdCode, LactationNo, Mastitis, PeakCellCount, LastTestDate, LastLitres, LastSolids, "
        "LastCellCount FROM Cow ORDER BY NationalID");
    const QString numbers = QStringLiteral(
        "SELECT NationalID, CalvingDate, LactationNo FROM Lactation ORDER BY NationalID, CalvingDate");
    const QList<QVariantMap> narrowed = farm.rows(figures);
    const QList<QVariantMap> narrowedNumbers = farm.rows(numbers);
    dm.RunFileSQLByLine(programPath(QStringLiteral("Settings/LactationNo.SQL")), true, QString());
    whole.CheckMastitis();
    whole.LastTest();
    const QList<QVariantMap> wholeFarm = farm.rows(figures);
    EXPECT_TRUE(narrowedNumbers == farm.rows(numbers));
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT Count(*) FROM Lactation WHERE LactationNo = 0")).toInt(),
        0);
    ASSERT_EQ(narrowed.size(), wholeFarm.size());
    int differ = 0;
    for (int i = 0; i < narrowed.size(); ++i)
        if (narrowed[i] != wholeFarm[i] && ++differ <= 5)
            ADD_FAILURE()
                << narrowed[i].value(QStringLiteral("NationalID")).toString().toStdString()
                << " of herd "
                << narrowed[i].value(QStringLiteral("HerdCode")).toString().toStdString();
    EXPECT_EQ(differ, 0);
    // The figures did change: the test's milk is every tested cow's last litres again.
    EXPECT_GT(farm.scalar(QStringLiteral("SELECT Count(*) FROM Cow WHERE LastTestDate = #%1#")
                              .arg(test.toString(QStringLiteral("M/d/yyyy"))))
                  .toInt(),
              20);
}

} // namespace
