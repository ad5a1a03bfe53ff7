#include "HerdTestFixture.h"

#include "core/DateSerial.h"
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
    farmgen::FarmSpec shape;
    shape.milkingCows = 120;
    shape.years = 3;
    farmgen::generateFarm(dm.db, shape);
    farm.setToday(shape.endDate);
    const QString herd = farm.scalar(QStringLiteral("SELECT TOP 1 HerdCode FROM HerdTestAvg ORDER BY TestDate DESC, HerdCode")).toString();
    const QDate test = SmallFarm::dateOf(farm.scalar(QStringLiteral("SELECT Max(TestDate) FROM HerdTestAvg")));
    ASSERT_FALSE(herd.isEmpty());
    const QString base = programPath(QStringLiteral("Centre/HT") + test.toString(QStringLiteral("yyyyMMdd")));
    QDir().mkpath(QFileInfo(base).path());
    ASSERT_EQ(WriteHerdTestFiles(dm, herd, test, base).size(), 4);

    const auto results = [&] {
        return farm.rows(QStringLiteral("SELECT TestDay.NationalID, TestDay.CalvingDate, Milk, FatPercent, ProteinPercent, CellCount "
                                        "FROM TestDay INNER JOIN Cow ON TestDay.NationalID = Cow.NationalID WHERE TestDate = #%1# "
                                        "AND Cow.HerdCode = '%2' ORDER BY TestDay.NationalID").arg(test.toString(QStringLiteral("M/d/yyyy")), herd));
    };
    const QList<QVariantMap> before = results();
    const QVariantMap average = farm.rows(QStringLiteral("SELECT * FROM HerdTestAvg WHERE HerdCode = '%1' AND TestDate = #%2#")
                                              .arg(herd, test.toString(QStringLiteral("M/d/yyyy")))).value(0);
    ASSERT_GT(before.size(), 20);
    dm.RunSQLParams(QStringLiteral("DELETE * FROM TestDay WHERE TestDate = ?"), {test});
    dm.RunSQLParams(QStringLiteral("DELETE * FROM HerdTestAvg WHERE TestDate = ?"), {test});

    EXPECT_TRUE(importSet(base + QStringLiteral(".103")));
    const QList<QVariantMap> after = results();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        for (auto it = before.at(i).begin(); it != before.at(i).end(); ++it)
            EXPECT_EQ(after.at(i).value(it.key()).toString(), it.value().toString()) << i << " " << it.key().toStdString();
    const QVariantMap back = farm.rows(QStringLiteral("SELECT * FROM HerdTestAvg WHERE HerdCode = '%1'").arg(herd)).last();
    EXPECT_EQ(back.value(QStringLiteral("TotalCows")), average.value(QStringLiteral("TotalCows")));
    EXPECT_NEAR(back.value(QStringLiteral("Milk")).toDouble(), average.value(QStringLiteral("Milk")).toDouble(), 0.05);
}

} // namespace
