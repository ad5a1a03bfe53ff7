// The centre's single-kind record files: matings, classifications, herdbook numbers, new cows.

#include "DifFixture.h"

#include "exchange/imports/CentreImports.h"
#include "platform/Progress.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// A 108 line of layout A: cow, date, the centre's code, sire, inseminator.
QString line108(const CowLine &c, const QString &date, const QString &code, const QString &sireId,
                const QString &inseminator = {})
{
    // The fields after the cow's head must keep this order and these widths, since the import
    // reads them by column. An omitted inseminator becomes seven blanks, and the padding brings a
    // short line up to 100 characters.
    return (cowHead(QStringLiteral("108"), c) + left(date, 8) + left(code, 5) + left({}, 3)
            + left({}, 1) + left(sireId, 9) + left({}, 12) + left(inseminator, 7))
        .leftJustified(100, QLatin1Char(' '));
}

// Builds a classification line with a fixed total score of 85, followed by the defect numbers in
// three columns each. A defect of 0 is written as blanks, which stands for an unused slot.
QString line114(const CowLine &c, const QString &date, const QList<int> &defects)
{
    QString line = cowHead(QStringLiteral("114"), c) + left(date, 8) + right("85", 3)
                   + QString(14, QLatin1Char(' '));
    for (int d : defects)
        line += right(d ? QString::number(d) : QString(), 3);
    return line.leftJustified(63, QLatin1Char(' '));
}

// Each test starts with one herd, the cows DAISY and BELLA and one AI bull. The prompter records
// its messages for the tests to compare, and the progress display is silent.
class CentreImportsTest : public DifFixture, public ::testing::Test {
protected:
    CentreImportsTest()
    {
        farm.addHerd({});
        daisy = farm.addCow({.nationalId = "NAT000001", .cowId = 1, .name = "DAISY"});
        bella = farm.addCow({.nationalId = "NAT000002", .cowId = 2, .name = "BELLA"});
        farm.addBull({.nationalId = "AI0000001", .bullId = "AIBULL", .name = "Test Bull"});
    }
    // Makes a fresh importer for every call, so nothing carries over from one import to the next
    // except the database, the recorded prompts and the reset count.
    CentreImports imports()
    {
        return CentreImports(ImportContext{dm, prompts, progress, "1234567", [this] { ++resets; }},
                             HerdTestServices::forProgram(dm));
    }
    // Sorting by date and then by event code gives the rows a fixed order, which lets the tests
    // address them by index.
    QList<QVariantMap> events(const QString &id)
    {
        return farm.rows("SELECT * FROM Event WHERE NationalID = '" + id
                         + "' ORDER BY EventDate, Event");
    }

    // The national IDs of the two cows as addCow returned them, used to look up their rows.
    QString daisy, bella;
    RecordingPrompter prompts;
    SilentProgress progress;
    // Goes up by one whenever an import calls the reset callback it was given.
    int resets = 0;
};

// Five lines must come down to two events. The two lines of 1 May are one mating, and the
// inseminator from the second is kept; the natural mating is stored as MN.
TEST_F(CentreImportsTest, MatingsComeInOnceWithTheirInseminatorAndOnlyMatings)
{
    const CowLine d{.cowId = 1, .nationalId = "NAT000001"};
    const QString file =
        writeLines("In/Herd.108",
                   {
                       line108(d, "20240501", "AI", "AI0000001"),
                       line108(d, "20240501", "AI", "AI0000001",
                               "JS"), // the same mating, with its inseminator
                       line108(d, "20240522", "NAT", "XX0000009"), // a sire the farm does not know
                       line108(d, "20240601", "PTP", "AI0000001"), // a pregnancy test: not a mating
                       line108(d, "20240603", "TM", ""),           // a treatment: not a mating
                   });
    ASSERT_TRUE(imports().ImportMatings(file, false));
    // Running the same file twice shows that an import recognises the matings it stored earlier,
    // so a farmer may load a file again.
    ASSERT_TRUE(imports().ImportMatings(file, false)); // again: nothing doubles

    const auto list = events(daisy);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["Event"].toString(), "MA");
    EXPECT_EQ(list[0]["StaffID"].toString(), "JS");
    EXPECT_EQ(list[0]["Notes"].toString(), "Test Bull");
    EXPECT_EQ(list[1]["Event"].toString(), "MN");
    // A sire that is not among the farm's bulls is stored under this marker and not under the ID
    // from the file.
    EXPECT_EQ(list[1]["SireNationalID"].toString(), "#UNKNOWN");
    // The work tables of the import must be gone afterwards, because they would otherwise stay
    // behind in the farm's database.
    for (const char *table : {"108", "108Check", "Matings", "EventConvert"})
        EXPECT_FALSE(dm.TableExists(table)) << table;
    // One reset for each of the two runs.
    EXPECT_EQ(resets, 2);
}

// A missing file is reported through the return value, and no event is written.
TEST_F(CentreImportsTest, AMissingRecordFileChangesNothing)
{
    EXPECT_FALSE(imports().ImportMatings(programPath("In/None.108"), false));
    EXPECT_FALSE(imports().ImportClass(programPath("In/None.114")));
    EXPECT_TRUE(farm.rows("SELECT * FROM Event").isEmpty());
}

TEST_F(CentreImportsTest, ClassificationsKeepEachDefectOnce)
{
    // The defects 12, 7, 12, 0, 7 hold two repeats and one blank slot, so two rows remain: 7 and
    // 12.
    const QString file = writeLines("In/Herd.114", {line114({.cowId = 1, .nationalId = "NAT000001"},
                                                            "20240301", {12, 7, 12, 0, 7})});
    ASSERT_TRUE(imports().ImportClass(file));
    EXPECT_EQ(
        farm.scalar("SELECT TotalScore FROM Classification WHERE NationalID = 'NAT000001'").toInt(),
        85);
    const auto defects =
        farm.rows("SELECT DefectID FROM Defects WHERE NationalID = 'NAT000001' ORDER BY DefectID");
    ASSERT_EQ(defects.size(), 2);
    EXPECT_EQ(defects[0]["DefectID"].toInt(), 7);
    EXPECT_EQ(defects[1]["DefectID"].toInt(), 12);
    EXPECT_FALSE(dm.TableExists("114"));
}

TEST_F(CentreImportsTest, AHerdbookRowWithAMadeUpIdIsMatchedByHerdAndNumber)
{
    // The line carries an ID starting with # that no cow on the farm has, so the herd and cow
    // number 2 have to lead to BELLA. The replace call overwrites twelve characters from offset 33
    // with the herdbook number and leaves the length of the line unchanged.
    const QString file = writeLines(
        "In/Herd.102",
        {
            line102({.cowId = 2, .nationalId = "#1234567"}).replace(33, 12, left("HB-BELLA", 12)),
        });
    ASSERT_TRUE(imports().ImportHerdbook(file));
    EXPECT_EQ(farm.cow(bella)["Herdbook"].toString(), "HB-BELLA");
    // The made-up ID must not create a cow of its own.
    EXPECT_TRUE(farm.cow("#1234567").isEmpty());
}

// The unknown herd 7654321 is added along with its cow, gets a last-send date and is named in a
// message. The count of 3 is the two cows of the fixture plus ROSE, so the line for DAISY added
// nobody.
TEST_F(CentreImportsTest, NewCowsBringTheirHerd)
{
    const QString file = writeLines(
        "In/Herd.102",
        {
            line102({.herd = "7654321", .cowId = 9, .nationalId = "NEW000009"}, "20210301", "ROSE"),
            line102({.cowId = 1, .nationalId = "NAT000001"}, {}, "DAISY"), // known already
        });
    ASSERT_TRUE(imports().CowMerge(file));
    EXPECT_EQ(farm.cow("NEW000009")["HerdCode"].toString(), "7654321");
    EXPECT_EQ(prompts.shown, QStringList{"New Herds Added To Quillowen.\r\r7654321\r"});
    EXPECT_FALSE(farm.scalar("SELECT LastDPC FROM Herd WHERE HerdCode = '7654321'").isNull());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow").toInt(), 3);
}

TEST_F(CentreImportsTest, NaturalBullsTakeTheirNationalIdsUnlessAnotherBullHasOne)
{
    farm.addBull(
        {.nationalId = "#B0000007", .bullId = "BIG7", .name = "Big Seven", .natural = true});
    farm.addBull(
        {.nationalId = "#B0000008", .bullId = "BIG8", .name = "Big Eight", .natural = true});
    // This import takes no file name and reads table 105 directly, so the test fills the table
    // itself.
    dm.RunSQL("CREATE TABLE [105] (NationalID TEXT(9), BullID TEXT(12), DateOfBirth DATETIME)");
    dm.RunSQL("INSERT INTO [105] VALUES ('NB0000007', 'BIG7', Null)");
    dm.RunSQL("INSERT INTO [105] VALUES ('AI0000001', 'BIG8', Null)"); // the AI bull's ID
    // BIG7 gets its new ID. BIG8 keeps its made-up one, because AI0000001 already belongs to
    // AIBULL, and the import still returns true; the clash is reported through the message alone.
    ASSERT_TRUE(imports().ImportBullNationalID());
    EXPECT_EQ(farm.scalar("SELECT NationalID FROM Bull WHERE BullID = 'BIG7'").toString(),
              "NB0000007");
    EXPECT_EQ(farm.scalar("SELECT NationalID FROM Bull WHERE BullID = 'BIG8'").toString(),
              "#B0000008");
    EXPECT_EQ(prompts.shown,
              QStringList{
                  "You have received a National ID for bull BIG8\r\rThis National ID is already "
                  "used by bull AIBULL\r\rThis is a critical error that must be rectified, please "
                  "take note of these details and contact Quillowen Support."});
}

// The shipped scripts merge their record files: breeding values (211), workabilities (106) and
// cow details (102), each a row the farm has and one it has not.
TEST_F(CentreImportsTest, TheShippedScriptsMergeTheirRecordFiles)
{
    const CowLine d{.cowId = 1, .nationalId = "NAT000001"};
    const CowLine b{.cowId = 2, .nationalId = "NAT000002"};
    // DAISY already has breeding values with an ASI of 50, so her line must update a row, while
    // BELLA's must add one.
    dm.RunSQL("INSERT INTO ABV (NationalID, ABVDate, ASI) VALUES ('NAT000001', #1/1/2020#, 50)");
    // The widths have to match the columns the script reads; the ASI sits in the last four columns
    // before the padding.
    const auto abv = [](const CowLine &c, const QString &date, int asi) {
        return (cowHead("211", c) + left(date, 8) + left({}, 8) + right("250", 6) + QString(18, ' ')
                + right(QString::number(asi), 4))
            .leftJustified(115, ' ');
    };
    ASSERT_TRUE(imports().ImportABV(
        writeLines("In/Herd.211", {abv(d, "20240401", 120), abv(b, "20240401", 90)})));
    EXPECT_EQ(farm.scalar("SELECT ASI FROM ABV WHERE NationalID = 'NAT000001'").toInt(), 120);
    // Read from Cow and not from ABV, so this checks that the new value also reaches the cow's own
    // record.
    EXPECT_EQ(farm.scalar("SELECT ASI FROM Cow WHERE NationalID = 'NAT000002'").toInt(), 90);
    EXPECT_FALSE(dm.TableExists("211"));

    // The three workability scores are passed as one string of three digits, one column for each.
    const auto work = [](const CowLine &c, const QString &l) {
        return (cowHead("106", c) + left("20230801", 8) + right("2", 2) + l).leftJustified(38, ' ');
    };
    ASSERT_TRUE(
        imports().ImportWorkabilities(writeLines("In/Herd.106", {work(d, "123"), work(b, "321")})));
    // Joining the three columns in this order gives "321" back if each digit landed in its own
    // column; swapped columns would show.
    EXPECT_EQ(
        farm.scalar(
                "SELECT Likability & Temperament & MilkingSpeed FROM Workability WHERE NationalID = 'NAT000002'")
            .toString(),
        "321");

    // The file names DAISY alone, so BELLA's unchanged name below shows that the merge leaves
    // other cows as they are. On failure the recorded prompts are printed to show what the import
    // reported.
    ASSERT_TRUE(imports().ImportCowDetails(
        writeLines("In/Herd.102", {line102(d, "20200315", "DAISY MAY")})))
        << prompts.shown.join("|").toStdString();
    EXPECT_EQ(farm.cow(daisy)["Name"].toString(), "DAISY MAY");
    EXPECT_EQ(SmallFarm::dateOf(farm.cow(daisy)["DateOfBirth"]), QDate(2020, 3, 15));
    EXPECT_EQ(farm.cow(bella)["Name"].toString(), "BELLA");
    EXPECT_EQ(prompts.shown.last(), "Update Cow Details Complete");
}

} // namespace
} // namespace qw::test
