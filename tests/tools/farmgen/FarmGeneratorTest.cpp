// The generated farm as the program meets it: its own bulls numbered as the program numbers a
// bull calf, and a season of the milk factory's receipts.

#include "animals/lact/FactoryReceipts.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/NewFarm.h"
#include "shell/NextFreeNumber.h"
#include "support/TempFolders.h"
#include "tools/farmgen/FarmGenerator.h"

#include <gtest/gtest.h>
#include <memory>

using namespace qw;

namespace {

class GeneratedFarmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.copyShippedFiles();
        shape.milkingCows = 60;
        shape.years = 3;
        stats = farmgen::generateFarmFolder(folders.dataFolder(), shape);
        data.SetDB(db::farmDatabasePath(folders.dataFolder()));
        data.OpenDatabase();
        saved = dm;
        dm = &data;
    }
    void TearDown() override
    {
        dm = saved;
        data.CloseDatabase();
    }

    std::unique_ptr<db::Dataset> query(const QString &jetSql)
    {
        std::unique_ptr<db::Dataset> q = data.NewQuery();
        q->setSql(jetSql);
        q->open();
        return q;
    }

    test::TempFolders folders;
    farmgen::FarmShape shape;
    farmgen::FarmStats stats;
    Tdm data;
    Tdm *saved = nullptr;
};

} // namespace

// The program proposes a bull calf the number after the herd's LastBullID, so that number must
// be the last of the bulls the farm reared, numbered as the program numbers them.
TEST_F(GeneratedFarmTest, TheProgramsNextBullNumberFollowsTheFarmsOwnBulls)
{
    const auto herds =
        query(QStringLiteral("SELECT HerdCode, LastBullID FROM Herd ORDER BY HerdCode"));
    ASSERT_GE(herds->recordCount(), 2);
    for (herds->first(); !herds->eof(); herds->next()) {
        const QString herd = herds->asString(QStringLiteral("HerdCode"));
        const qint64 last = herds->value(QStringLiteral("LastBullID")).toLongLong();
        SCOPED_TRACE(herd.toStdString());
        const auto reared =
            query(QStringLiteral("SELECT BullID, LocalBullID FROM Bull WHERE HerdCode = '%1' "
                                 "AND DamNationalID IN (SELECT NationalID FROM Cow)")
                      .arg(herd));
        ASSERT_GT(reared->recordCount(), 5);
        qint64 highest = 0;
        for (reared->first(); !reared->eof(); reared->next()) {
            const QString bullId = reared->asString(QStringLiteral("BullID"));
            bool plain = false;
            highest = std::max(highest, bullId.toLongLong(&plain));
            EXPECT_TRUE(plain) << bullId.toStdString();
            EXPECT_EQ(reared->asString(QStringLiteral("LocalBullID")), bullId);
        }
        EXPECT_EQ(last, highest);
        EXPECT_EQ(NextFreeNumber(herd, QStringLiteral("Bull"), QString()),
                  QString::number(last + 1));
    }
}

// The Factory Receipts tab opens on a season of pick-ups, every second day, each valued at the
// factory's prices.
TEST_F(GeneratedFarmTest, TheFarmHasASeasonOfFactoryReceipts)
{
    const auto receipts = query(ReceiptViewLines({}, {}, false).join(QLatin1Char('\n')));
    EXPECT_EQ(receipts->recordCount(), 183);
    EXPECT_EQ(stats.factoryReceipts, 183);
    receipts->last();
    EXPECT_EQ(receipts->asDate(QStringLiteral("ReceiptDate")), QDate(2023, 7, 2));
    receipts->first();
    EXPECT_EQ(receipts->asDate(QStringLiteral("ReceiptDate")), QDate(2024, 6, 30));
    for (; !receipts->eof(); receipts->next()) {
        const double perCow = receipts->value(QStringLiteral("AvgMilk")).toDouble();
        EXPECT_GT(perCow, 8);
        EXPECT_LT(perCow, 40);
        EXPECT_GT(receipts->value(QStringLiteral("FatPercent")).toDouble(), 3);
        EXPECT_GT(receipts->value(QStringLiteral("Dollars")).toDouble(), 0);
        EXPECT_EQ(receipts->value(QStringLiteral("PickupDays")).toDouble(), 2);
    }
    const ReceiptSummary summary = SummariseReceipts(*receipts);
    EXPECT_FALSE(summary.totals.dollars.isEmpty());
    EXPECT_FALSE(summary.averages.temperature.isEmpty());
}
