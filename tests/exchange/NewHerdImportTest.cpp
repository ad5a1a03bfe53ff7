// The new herd import: a whole herd's record-file set into a farm that does not have the herd.

#include "DifFixture.h"

#include "core/Common.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/imports/NewHerdImport.h"
#include "platform/Progress.h"
#include "support/RecordingPrompter.h"
#include "tools/farmgen/FarmGenerator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qw::test {
namespace {

void configureMastitis()
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
}

class NewHerdImportTest : public ::testing::Test {
protected:
    RecordingPrompter prompts;
    SilentProgress progress;
    int ends = 0;
};

// A generated herd written as the centre's full set and imported into an empty farm comes back
// with the same cows, lactations, test days and services.
TEST_F(NewHerdImportTest, AGeneratedHerdComesBackWhole)
{
    QTemporaryDir sets;
    DifFixture source;
    configureMastitis();
    farmgen::FarmSpec shape;
    shape.milkingCows = 40;
    shape.years = 2;
    farmgen::generateFarm(source.dm.db, shape);
    source.farm.setToday(shape.endDate);
    const QString herd = source.farm.scalar("SELECT TOP 1 HerdCode FROM Cow ORDER BY HerdCode").toString();
    const QString base = sets.filePath("Herd.101");
    ASSERT_FALSE(dif::CreateDIF(source.dm, base, dif::difSetTypes(), true, herd).isEmpty());

    const QString cows = QStringLiteral("SELECT NationalID, HerdCode, CowID, DateOfBirth, Name, SireNationalID, DamNationalID "
                                        "FROM Cow WHERE HerdCode = '%1' ORDER BY NationalID").arg(herd);
    const QString lactations = QStringLiteral("SELECT Lactation.NationalID, Lactation.CalvingDate, TotalMilk FROM Lactation "
                                              "INNER JOIN Cow ON Lactation.NationalID = Cow.NationalID WHERE Cow.HerdCode = '%1' "
                                              "ORDER BY Lactation.NationalID, Lactation.CalvingDate").arg(herd);
    const QString tests = QStringLiteral("SELECT TestDay.NationalID, TestDate, Milk, CellCount FROM TestDay INNER JOIN Cow ON "
                                         "TestDay.NationalID = Cow.NationalID WHERE Cow.HerdCode = '%1' "
                                         "ORDER BY TestDay.NationalID, TestDate").arg(herd);
    const QString services = QStringLiteral("SELECT Event.NationalID, EventDate, Event, Event.SireNationalID FROM Event INNER JOIN "
                                            "Cow ON Event.NationalID = Cow.NationalID WHERE Cow.HerdCode = '%1' AND "
                                            "(Left(Event,1) = 'M' OR Left(Event,1) = 'H') "
                                            "ORDER BY Event.NationalID, EventDate, Event").arg(herd);
    const auto before = [&](const QString &sql) { return source.farm.rows(sql); };
    const QList<QVariantMap> expected[] = {before(cows), before(lactations), before(tests), before(services)};
    ASSERT_GT(expected[0].size(), 20);
    ASSERT_GT(expected[1].size(), 20);
    ASSERT_GT(expected[2].size(), 100);
    ASSERT_GT(expected[3].size(), 20);

    DifFixture target;
    configureMastitis();
    target.farm.setToday(shape.endDate);
    ImportContext context{target.dm, prompts, progress, {}, {}};
    ASSERT_TRUE(ImportDIF(context, base, [this] { ++ends; }));
    EXPECT_EQ(prompts.shown.last(), "Finished importing new herd, Please restart Quillowen.");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(target.dm.DatabaseOpen());
    target.dm.OpenDatabase();

    const QString names[] = {"cows", "lactations", "test days", "services"};
    const QString sqls[] = {cows, lactations, tests, services};
    for (int k = 0; k < 4; ++k) {
        const QList<QVariantMap> got = target.farm.rows(sqls[k]);
        ASSERT_EQ(got.size(), expected[k].size()) << names[k].toStdString();
        for (int i = 0; i < got.size(); ++i)
            for (auto it = expected[k][i].begin(); it != expected[k][i].end(); ++it)
                EXPECT_EQ(got[i].value(it.key()).toString(), it.value().toString())
                    << names[k].toStdString() << " row " << i << " " << it.key().toStdString();
    }
    for (const char *table : {"101", "108", "112", "EventConvert"})
        EXPECT_FALSE(target.dm.TableExists(table)) << table;

    // The same set again: the herd is there now, and nothing changes.
    const int events = target.farm.scalar("SELECT Count(*) FROM Event").toInt();
    prompts.shown.clear();
    EXPECT_FALSE(ImportDIF(context, base, [this] { ++ends; }));
    EXPECT_EQ(prompts.shown, QStringList{"Can not import Herd : " + herd + "\r\r" + herd + " Already exists in Quillowen"});
    EXPECT_EQ(target.farm.scalar("SELECT Count(*) FROM Event").toInt(), events);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(target.dm.DatabaseOpen());
}

TEST_F(NewHerdImportTest, ASetWithoutAHerdFileChangesNothingAndSaysNothing)
{
    DifFixture target;
    const QString base = target.writeLines("Set/Herd.102", {line102({.cowId = 1, .nationalId = "NAT000001"})});
    ImportContext context{target.dm, prompts, progress, {}, {}};
    EXPECT_FALSE(ImportDIF(context, base, [this] { ++ends; }));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(target.farm.scalar("SELECT Count(*) FROM Cow").toInt(), 0);
    EXPECT_EQ(ends, 0);
}

} // namespace
} // namespace qw::test
