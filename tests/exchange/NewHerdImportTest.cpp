// The new herd import: a whole herd's record-file set into a farm that does not have the herd.

#include "DifFixture.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/imports/NewHerdImport.h"
#include "platform/Progress.h"
#include "support/RecordingPrompter.h"
#include "tools/farmgen/FarmGenerator.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qw::test {
namespace {

// The third test overwrites LowCC with an unusable value, so this must run before that write. Each
// test that needs the thresholds calls it after building its DifFixture.
void configureMastitis()
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
}

// GoogleTest builds a fresh object for each test, so the recorded prompts and the count start
// empty every time.
class NewHerdImportTest : public ::testing::Test {
protected:
    RecordingPrompter prompts;
    SilentProgress progress;
    // Counts the calls of the callback given to ImportDIF: one for a herd brought in, none for a
    // refused import.
    int ends = 0;
};

// A generated herd written as the centre's full set and imported into an empty farm comes back
// with the same cows, lactations, test days and services.
TEST_F(NewHerdImportTest, AGeneratedHerdComesBackWhole)
{
    // Holds the written set apart from both farms. It has to outlive the second import at the end,
    // which reads the same files again.
    QTemporaryDir sets;
    DifFixture source;
    configureMastitis();
    farmgen::FarmShape shape;
    shape.milkingCows = 40;
    shape.years = 2;
    farmgen::generateFarm(source.dm.db, shape);
    // Both farms are given the generator's end date as today, so a value worked out from the
    // current date cannot differ between them.
    source.farm.setToday(shape.endDate);
    const QString herd =
        source.farm.scalar("SELECT TOP 1 HerdCode FROM Cow ORDER BY HerdCode").toString();
    const QString base = sets.filePath("Herd.101");
    ASSERT_FALSE(dif::CreateDIF(source.dm, base, dif::difSetTypes(), true, herd).isEmpty());

    // The sort matters in all four queries: rows are later compared by position, so both farms
    // must return them in the same order.
    const QString cows =
        QStringLiteral(
            "SELECT NationalID, HerdCode, CowID, DateOfBirth, Name, SireNationalID, DamNationalID "
            "FROM Cow WHERE HerdCode = '%1' ORDER BY NationalID")
            .arg(herd);
    const QString lactations =
        QStringLiteral(
            "SELECT Lactation.NationalID, Lactation.CalvingDate, TotalMilk FROM Lactation "
            "INNER JOIN Cow ON Lactation.NationalID = Cow.NationalID WHERE Cow.HerdCode = '%1' "
            "ORDER BY Lactation.NationalID, Lactation.CalvingDate")
            .arg(herd);
    const QString tests =
        QStringLiteral(
            "SELECT TestDay.NationalID, TestDate, Milk, CellCount FROM TestDay INNER JOIN Cow ON "
            "TestDay.NationalID = Cow.NationalID WHERE Cow.HerdCode = '%1' "
            "ORDER BY TestDay.NationalID, TestDate")
            .arg(herd);
    // Event is the last sort key because a cow can have two of these events on one day, and their
    // order would otherwise be undefined.
    const QString services =
        QStringLiteral(
            "SELECT Event.NationalID, EventDate, Event, Event.SireNationalID FROM Event INNER JOIN "
            "Cow ON Event.NationalID = Cow.NationalID WHERE Cow.HerdCode = '%1' AND "
            "(Left(Event,1) = 'M' OR Left(Event,1) = 'H') "
            "ORDER BY Event.NationalID, EventDate, Event")
            .arg(herd);
    const auto before = [&](const QString &sql) { return source.farm.rows(sql); };
    // The rows are copied out before the target farm exists. Their order here must match names and
    // sqls below, since one index k ties the three arrays together.
    const QList<QVariantMap> expected[] = {before(cows), before(lactations), before(tests),
                                           before(services)};
    // Without these floors, a generator that produced nothing would let the test pass by comparing
    // empty lists with empty lists.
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
    // A successful import leaves the database closed, in step with its request to restart, so it
    // has to be reopened before the target can be queried.
    EXPECT_FALSE(target.dm.DatabaseOpen());
    target.dm.OpenDatabase();

    const QString names[] = {"cows", "lactations", "test days", "services"};
    const QString sqls[] = {cows, lactations, tests, services};
    for (int k = 0; k < 4; ++k) {
        const QList<QVariantMap> got = target.farm.rows(sqls[k]);
        // This has to be an ASSERT: it ends the test on a size mismatch, before the loop below
        // could index past the end of the expected rows.
        ASSERT_EQ(got.size(), expected[k].size()) << names[k].toStdString();
        for (int i = 0; i < got.size(); ++i)
            for (auto it = expected[k][i].begin(); it != expected[k][i].end(); ++it)
                EXPECT_EQ(got[i].value(it.key()).toString(), it.value().toString())
                    << names[k].toStdString() << " row " << i << " " << it.key().toStdString();
    }
    // Tables with these names must not remain in the farm's database once the import is over.
    for (const char *table : {"101", "108", "112", "EventConvert"})
        EXPECT_FALSE(target.dm.TableExists(table)) << table;

    // The same set again: the herd is there now, and nothing changes.
    const int events = target.farm.scalar("SELECT Count(*) FROM Event").toInt();
    // Drops the first import's messages so that the whole list can be compared, which proves the
    // refusal is the only prompt.
    prompts.shown.clear();
    EXPECT_FALSE(ImportDIF(context, base, [this] { ++ends; }));
    EXPECT_EQ(prompts.shown, QStringList{"Can not import Herd : " + herd + "\r\r" + herd
                                         + " Already exists in Quillowen"});
    EXPECT_EQ(target.farm.scalar("SELECT Count(*) FROM Event").toInt(), events);
    // Still 1 from the first import: a refusal does not call the callback. Unlike a success, it
    // also leaves the database open.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(target.dm.DatabaseOpen());
}

TEST_F(NewHerdImportTest, ASetWithoutAHerdFileChangesNothingAndSaysNothing)
{
    DifFixture target;
    // The set consists of a 102 file alone. Its one cow must not reach the Cow table.
    const QString base =
        target.writeLines("Set/Herd.102", {line102({.cowId = 1, .nationalId = "NAT000001"})});
    ImportContext context{target.dm, prompts, progress, {}, {}};
    EXPECT_FALSE(ImportDIF(context, base, [this] { ++ends; }));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(target.farm.scalar("SELECT Count(*) FROM Cow").toInt(), 0);
    EXPECT_EQ(ends, 0);
}

// Declared early because the next test uses it before its definition.
QString line101(const QString &herd);

// The cows' cell-count indicators the import ends with need their thresholds: one that cannot be
// used stops it before any file is read, named with Config.Ini.
TEST_F(NewHerdImportTest, ACellCountSettingThatCannotBeUsedStopsItBeforeAnything)
{
    DifFixture target;
    configureMastitis();
    // Replaces the 150 just written. HighCC stays usable, so the message can only be about LowCC.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("lots"));
    // The herd file is present here, so the refusal cannot be the silent one of the test above.
    target.writeLines("Set/Herd.101", {line101("NEW1")});
    target.writeLines(
        "Set/Herd.102",
        {line102({.herd = "NEW1", .cowId = 1, .nationalId = "NAT000001"}, "20190801")});
    ImportContext context{target.dm, prompts, progress, {}, {}};
    EXPECT_FALSE(ImportDIF(context, target.programPath("Set/Herd.101"), [this] { ++ends; }));
    EXPECT_EQ(
        prompts.shown,
        QStringList{QStringLiteral("The import was stopped and nothing was changed.\r\rThe setting "
                                   "LowCC in %1 is \"lots\", not a whole number; the cows' "
                                   "cell-count indicators need it. Correct it in the "
                                   "configuration window.")
                        .arg(QDir::toNativeSeparators(configFilePath()))});
    EXPECT_EQ(target.farm.scalar("SELECT Count(*) FROM Herd WHERE HerdCode = 'NEW1'").toInt(), 0);
    EXPECT_EQ(target.farm.scalar("SELECT Count(*) FROM Cow").toInt(), 0);
    EXPECT_FALSE(target.dm.TableExists("101"));
    EXPECT_EQ(ends, 0);
}

QString line101(const QString &herd)
{
    // Fixed-width record: 3 + 7 + 35 characters, then 138 blanks for the fields these tests leave
    // unfilled.
    return "101" + left(herd, 7) + left("New Farm", 35) + QString(35 * 3 + 4 + 20 + 1 + 8, ' ');
}
QString line108(const CowLine &c, const QString &date, const QString &code,
                const QString &sireNationalId = {}, const QString &sireId = {},
                const QString &conception = {})
{
    // Fields are found by position, so the blank runs must keep their lengths. After the cow head
    // come 8 + 5 + 4 + 9 + 12 + 7 = 45 characters, then the conception date in 8 and 22 blanks. An
    // omitted argument becomes blanks of its field's width.
    return cowHead("108", c) + left(date, 8) + left(code, 5) + QString(3 + 1, ' ')
           + left(sireNationalId, 9) + left(sireId, 12) + QString(7, ' ') + left(conception, 8)
           + QString(7 + 9 + 6, ' ');
}

// An in-calf test conceived 11 days or more after the cow's last recorded mating had a mating
// nobody recorded: the placeholder bull's, on the conception date, counted once; the cow ends
// confirmed in calf to it. Ten days after a mating the test takes that mating; without any
// mating it says the mating went unrecorded.
TEST_F(NewHerdImportTest, AnInCalfTestFarFromTheLastMatingGetsTheMatingNobodyRecorded)
{
    DifFixture target;
    configureMastitis();
    target.farm.setToday(QDate(2024, 3, 1));
    // The bull must be on the farm beforehand: the 108 lines carry only his two identifiers, while
    // the expected notes end in his name.
    target.farm.addBull({.nationalId = "AI0000001", .bullId = "AIBULL", .name = "Artie"});
    const CowLine late{.herd = "NEW1", .cowId = 1, .nationalId = "NAT000001"};
    const CowLine near{.herd = "NEW1", .cowId = 2, .nationalId = "NAT000002"};
    const CowLine unmated{.herd = "NEW1", .cowId = 3, .nationalId = "NAT000003"};
    target.writeLines("Set/Herd.101", {line101("NEW1")});
    target.writeLines("Set/Herd.102", {line102(late, "20190801"), line102(near, "20190801"),
                                       line102(unmated, "20190801")});
    target.writeLines("Set/Herd.103", {line103(late, "20230801"), line103(near, "20230801"),
                                       line103(unmated, "20230801")});
    // The first cow's conception on 1 November is 12 days after her mating on 20 October; the
    // second's on 30 October is 10 days after. The third has a test and no mating.
    target.writeLines("Set/Herd.108", {line108(late, "20231020", "AI", "AI0000001", "AIBULL"),
                                       line108(late, "20240120", "PTP", {}, {}, "20231101"),
                                       line108(near, "20231020", "AI", "AI0000001", "AIBULL"),
                                       line108(near, "20240120", "PTP", {}, {}, "20231030"),
                                       line108(unmated, "20240120", "PTP", {}, {}, "20231101")});
    ImportContext context{target.dm, prompts, progress, {}, {}};
    ASSERT_TRUE(ImportDIF(context, target.programPath("Set/Herd.101"), [this] { ++ends; }));
    target.dm.OpenDatabase();

    // Sorted by date, so the first cow's added mating of 1 November comes second, at index 1.
    const auto matings = [&](const QString &id) {
        return target.farm.rows("SELECT * FROM Event WHERE NationalID = '" + id
                                + "' AND Left(Event,1) = 'M' ORDER BY EventDate");
    };
    // The PTP lines are looked up as PI events. If none was stored, value(0) gives an empty map
    // and the checks fail without an out-of-range access.
    const auto test = [&](const QString &id) {
        return target.farm
            .rows("SELECT * FROM Event WHERE NationalID = '" + id + "' AND Event = 'PI'")
            .value(0);
    };
    // The matings figure is checked against both the event rows and the cow's own counter. The
    // sire is the bull's ID on the cow, testSire the national ID on the test; an empty sire also
    // means the cow must not be confirmed in calf.
    struct Case {
        QString cow;
        int matings;
        QDate lastMating;
        QString sire;
        QString testSire;
        QString notesEnd;
    };
    // The first cow has one recorded mating plus one added, making 2. The third has 0, yet her
    // last mating date is still the test's conception date, 1 November.
    const Case cases[] = {
        {"NAT000001", 2, QDate(2023, 11, 1), "UNKNOWN", "#UNKNOWN", " WEEKS] UNKNOWN BULL"},
        {"NAT000002", 1, QDate(2023, 10, 20), "AIBULL", "AI0000001", " WEEKS] Artie"},
        {"NAT000003", 0, QDate(2023, 11, 1), QString(), QString(), " WEEKS] UNRECORDED MATING"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cow.toStdString());
        const QVariantMap cow = target.farm.cow(c.cow);
        EXPECT_EQ(matings(c.cow).size(), c.matings);
        EXPECT_EQ(cow["Matings"].toInt(), c.matings);
        EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), c.lastMating);
        EXPECT_EQ(cow["LastMatingSireID"].toString(), c.sire);
        EXPECT_EQ(cow["ConfirmPreg"].toInt() != 0, !c.sire.isEmpty());
        EXPECT_EQ(test(c.cow)["SireNationalID"].toString(), c.testSire);
        EXPECT_TRUE(test(c.cow)["Notes"].toString().endsWith(c.notesEnd))
            << test(c.cow)["Notes"].toString().toStdString();
    }
    const auto added = matings("NAT000001").value(1);
    EXPECT_EQ(added["Event"].toString(), "MN");
    EXPECT_EQ(SmallFarm::dateOf(added["EventDate"]), QDate(2023, 11, 1));
    // The file gave 30 October; the stored test carries the date of the mating it was matched to.
    EXPECT_EQ(SmallFarm::dateOf(test("NAT000002")["ConceptionDate"]), QDate(2023, 10, 20));
}

} // namespace
} // namespace qw::test
