// Each CSV import on a farmer's file with good rows and the faults farmers' files have.

#include "CsvImportFixture.h"

#include "core/recalc/Recalc.h"
#include "support/TableDump.h"
#include "tools/farmgen/FarmGenerator.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Runs the tag, weight, activity, mating, pregnancy test, preferred sire and cow imports on the
// small sample herd, and the calvings import on a larger generated farm. A test plants any earlier
// data it needs, writes a CSV file, runs the import on its path, then checks the database against
// the counts in the last message and often against the comments written back into the file.
// Expected counts are worked out from the rows of each file, so changing a row means changing its
// message and comments too. The recount test stands apart with its own fixture and compares dumps
// of the whole database.
class CsvImportsTest : public CsvImportFixture, public ::testing::Test {
protected:
    // Matches on the first letter of the event code, so "M" gathers both MA and MN, and "P" both
    // PI and PE. The date order lets tests index the result by service, whatever order the import
    // wrote it in.
    QList<QVariantMap> eventsOf(const QString &id, const QString &letter)
    {
        return farm.rows(
            QStringLiteral("SELECT * FROM Event WHERE NationalID = '%1' AND Left(Event,1) = '%2' "
                           "ORDER BY EventDate")
                .arg(id, letter));
    }
};

TEST_F(CsvImportsTest, NlisTagsAreWrittenOnlyWhereTheyAreValid)
{
    // Cow 5 starts with a good tag so that the bad one in her row has something to overwrite.
    // Without it, a refused tag and a tag that was never there would look the same.
    dm.RunSQL(QStringLiteral("UPDATE Cow SET NLISRF = '982 000111222333' WHERE NationalID = '%1'")
                  .arg(sample.dry));
    // The two identifiers of a row are judged separately. Cow 3 brings both, cow 5 just her NLIS
    // ID and cow 4 just her tag, which gives two of each added although three cows matched. Cow 77
    // is counted as unmatched and adds nothing.
    const QString file =
        writeCsv("Tags.csv", {"CowID,NLISID,RFID", "3,3ABCD123XBC00001,982 000111222444",
                              "5,3ABCD123XBC00002,98200011122", // bad tag
                              "4,SHORT,982 000111222555",       // bad NLIS ID
                              "77,3ABCD123XBC00009,"});
    ASSERT_TRUE(ImportNLISCSV(context(), file));
    EXPECT_EQ(farm.cow(sample.heifer)["NLISRF"].toString(), "982 000111222444");
    EXPECT_EQ(farm.cow(sample.heifer)["NLISID"].toString(), "3ABCD123XBC00001");
    // A bad tag never replaces a good one; the row's good NLIS ID still goes in.
    EXPECT_EQ(farm.cow(sample.dry)["NLISRF"].toString(), "982 000111222333");
    EXPECT_EQ(farm.cow(sample.dry)["NLISID"].toString(), "3ABCD123XBC00002");
    EXPECT_TRUE(farm.cow(sample.inMilk)["NLISID"].isNull());
    EXPECT_EQ(farm.cow(sample.inMilk)["NLISRF"].toString(), "982 000111222555");
    EXPECT_EQ(lastMessage(),
              "Finished Importing NLIS Data.\r\rTotal Cows In File = 4\rTotal Matched Cows = 3\r\r"
              "Unmatched Cows = 1\rInvalid RFID's = 1\rInvalid NLISID's = 1\r\r"
              "RFID's Added = 2\rNLISID's Added = 2\r"
                  + ending("Tags - Original.csv", "Tags.csv"));
    EXPECT_EQ(comments("Tags.csv"),
              (QStringList{"", "Invalid RFID", "Invalid NLISID", "Unmatched Cow"}));
}

TEST_F(CsvImportsTest, WeightsAreAddedOnceForTheHerdsCows)
{
    // Cow OT1 carries a real tag but belongs to another herd than the one in the import context.
    // Her row shows that a lookup by tag stays within the context's herd.
    farm.addHerd({.herdCode = "OTHER"});
    farm.addCow({.nationalId = "OT1", .herdCode = "OTHER", .cowId = 50});
    dm.RunSQL("UPDATE Cow SET NLISRF = '982 000000000050' WHERE NationalID = 'OT1'");
    // The date literal in the SQL is month first while the file is day first: #6/1/2024# and
    // 1/06/2024 are both 1 June, so the first row of the file repeats this weighing.
    dm.RunSQL(
        QStringLiteral(
            "INSERT INTO LiveWeight (NationalID, WeightDate, Weight) VALUES ('%1', #6/1/2024#, 480)")
            .arg(sample.inMilk));
    const QString file =
        writeCsv("Weights.csv", {"CowID,RFID,WeightDate,Weight",
                                 "4,,1/06/2024,480", // already on file
                                 "4,,8/06/2024,492",
                                 "4,,8/06/2024,492",                // twice in the file
                                 ",982 000000000050,8/06/2024,600", // another herd's tag
                                 "5,,8/06/2024,heavy", "3,,someday,400"});
    ASSERT_TRUE(ImportWeightCSV(context(), file));
    // Of six rows one is added: the first is already on file, the third repeats the second, the
    // fourth belongs to another herd, and the last two have an unreadable weight and date.
    EXPECT_EQ(lastMessage(), "Finished Importing Weight Data.\r\r1 Weights Added.");
    EXPECT_EQ(farm.scalar(QStringLiteral("SELECT Count(*) FROM LiveWeight WHERE NationalID = '%1'")
                              .arg(sample.inMilk))
                  .toInt(),
              2);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM LiveWeight WHERE NationalID = 'OT1'").toInt(), 0);
    // The new weighing of 8 June must carry the weight of the one before it, 480 from 1 June,
    // which was on file before the import and not added by it.
    EXPECT_EQ(
        farm.scalar(
                QStringLiteral(
                    "SELECT PrevWeight FROM LiveWeight WHERE NationalID = '%1' AND Weight = 492")
                    .arg(sample.inMilk))
            .toInt(),
        480);
    // The weights file is left as the farmer saved it.
    EXPECT_FALSE(QFileInfo::exists(importPath("Weights - Original.csv")));
    EXPECT_FALSE(dm.TableExists("CSVIn"));
}

TEST_F(CsvImportsTest, ActivityIdsRefuseDuplicates)
{
    // Cow 3 appears twice with different IDs, and A200 is given to cows 4 and 5. Both rows of a
    // clash are refused, the first as well as the second, because nothing in the file says which
    // is right.
    const QString file = writeCsv(
        "Activity.csv", {"CowID,ActivityID", "3,A100", "4,A200", "5,A200", "3,A300", "6,"});
    ASSERT_TRUE(ImportActivityIDCSV(context(), file));
    EXPECT_EQ(comments("Activity.csv"),
              (QStringList{"Duplicate Cow", "Duplicate Activity ID", "Duplicate Activity ID",
                           "Duplicate Cow", "No Activity ID"}));
    EXPECT_TRUE(farm.cow(sample.heifer)["ActivityID"].isNull());
    // The total is 4 for five rows, since the row of cow 6 has no ID to count. With two rows lost
    // to each clash, none is accepted.
    EXPECT_TRUE(lastMessage().startsWith(
        "Finished Importing Activity ID Data.\r\rTotal Activity ID's In File = 4\r"
        "Total Accepted Activity ID's = 0\r\rUnmatched or Invalid Cows = 0\r\r"));
}

TEST_F(CsvImportsTest, MatingPairsAreTestedAlikeAndARefusedRowIsRefusedWhole)
{
    // The titles jump from pair 3 to pair 5, so the numbering breaks at 4 and the last two columns
    // are not read as a mating. Cow 4 has a good first pair and an unknown bull in the second,
    // which must cost her both.
    const QString file = writeCsv(
        "Matings.csv",
        {"CowID,MatingDate,MatingSireID,MatingDate2,MatingSireID2,MatingDate3,MatingSireID3,MatingDate5,MatingSireID5",
         "3,1/06/2024,AIBULL,22/06/2024,FARMBULL,12/07/2024,AIBULL,1/09/2024,AIBULL",
         "4,2/06/2024,AIBULL,23/06/2024,NOBULL,,,,", "5,,AIBULL,,,,,,", "2,40/06/2024,AIBULL,,,,,,",
         "6,5/06/2024,,,,,,,"});
    // Counted before the import because the check is that cow 4 gains nothing, whatever matings
    // the sample herd already gave her.
    const auto inMilkBefore = eventsOf(sample.inMilk, "M").size();
    ASSERT_TRUE(ImportMatingsCSV(context(), file));
    const auto heifer = eventsOf(sample.heifer, "M");
    ASSERT_EQ(heifer.size(), 3); // pair 5 is not a pair: 4 is missing
    EXPECT_EQ(heifer[0]["Event"].toString(), "MA");
    EXPECT_EQ(heifer[1]["Event"].toString(), "MN");
    EXPECT_EQ(heifer[1]["SireID"].toString(), "FARMBULL");
    EXPECT_EQ(SmallFarm::dateOf(heifer[2]["EventDate"]), QDate(2024, 7, 12));
    EXPECT_EQ(eventsOf(sample.inMilk, "M").size(), inMilkBefore);
    EXPECT_TRUE(eventsOf(sample.dry, "M").isEmpty());
    // A sire without a date, or a date without a sire, is neither a mating nor left without a word.
    EXPECT_EQ(comments("Matings.csv"), (QStringList{"", "Unmatched MatingSireID2", "No MatingDate",
                                                    "Invalid MatingDate", "No MatingSireID"}));
    // Totals count matings, not rows: 3 for cow 3, 2 for cow 4 and 1 for each other row make 8. A
    // missing date is counted with the invalid dates and a missing sire with the unmatched sires,
    // hence 2 of each.
    EXPECT_EQ(lastMessage(),
              "Finished Importing Mating Data.\r\rTotal Matings In File = 8\r"
              "Total Accepted Matings = 3\r\rUnmatched Cows = 0\rInvalid Mating Date = 2\r"
              "Unmatched Sires = 2\r\r"
                  + ending("Matings - Original.csv", "Matings.csv"));
}

TEST_F(CsvImportsTest, PregTestsTakeTheSireOfTheMatingOnTheConceptionDate)
{
    // The conception date must fall on a mating on file. This one is on 1 May, 42 days before the
    // test of 12 June, which gives the "[6 WEEKS]" in the notes. Cow 2 names 2 May, has no mating
    // that day and is refused.
    farm.addEvent({.nationalId = sample.heifer,
                   .date = QDate(2024, 5, 1),
                   .code = "MA",
                   .sireId = "AIBULL",
                   .sireNationalId = sample.aiBull});
    const QString file =
        writeCsv("Preg.csv", {"CowID,PregTestDate,ConceptionDate", "3,12/06/2024,1/05/2024",
                              "5,12/06/2024,", "2,12/06/2024,2/05/2024", "4,soon,"});
    ASSERT_TRUE(ImportPregTestsCSV(context(), file));
    const auto inCalf = eventsOf(sample.heifer, "P");
    ASSERT_EQ(inCalf.size(), 1);
    EXPECT_EQ(inCalf[0]["Event"].toString(), "PI");
    EXPECT_EQ(inCalf[0]["Notes"].toString(), "[6 WEEKS] Artie");
    EXPECT_EQ(inCalf[0]["SireNationalID"].toString(), sample.aiBull);
    // An empty conception date is a valid answer, not a fault: the cow was tested and found empty,
    // so she gets a PE event and counts as accepted.
    const auto empty = eventsOf(sample.dry, "P");
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0]["Event"].toString(), "PE");
    EXPECT_EQ(empty[0]["Notes"].toString(), "NOT IN CALF");
    EXPECT_TRUE(eventsOf(sample.yearling, "P").isEmpty());
    EXPECT_EQ(comments("Preg.csv"),
              (QStringList{"", "", "No Mating on ConceptionDate", "Invalid Preg Test Date"}));
    EXPECT_EQ(lastMessage(),
              "Finished Importing Preg Test Data.\r\rTotal Preg Tests In File = 4\r"
              "Total Accepted Preg Tests = 2\r\rUnmatched Cows = 0\rInvalid Preg Test Date = 1\r"
              "Invalid Conception Date = 0\rNo Mating on Conception Date = 1\r\r"
                  + ending("Preg - Original.csv", "Preg.csv"));
}

TEST_F(CsvImportsTest, PreferredSiresOfARefusedRowAreRemoved)
{
    // Gives cow 4 an earlier choice of sires. Her row in the file is refused for its second sire,
    // and the import must then leave her with no choice at all, neither this one nor the good
    // first sire of her row.
    dm.RunSQL(QStringLiteral(
                  "INSERT INTO PreferredSires (NationalID, SireNationalID1) VALUES ('%1', '%2')")
                  .arg(sample.inMilk, sample.farmBull));
    const QString file =
        writeCsv("Sires.csv", {"CowID,SireID1,SireID2,SireID3", "3,AIBULL,FARMBULL,",
                               "4,AIBULL,NOBULL,", "88,AIBULL,,"});
    ASSERT_TRUE(PreferredSiresCSV(context(), file));
    const auto rows = farm.rows("SELECT * FROM PreferredSires");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["NationalID"].toString(), sample.heifer);
    EXPECT_EQ(rows[0]["SireBullID1"].toString(), "AIBULL");
    EXPECT_EQ(rows[0]["SireBullID2"].toString(), "FARMBULL");
    EXPECT_EQ(
        lastMessage(),
        "Finished Importing Preferred Sires.\r\rTotal Cows In File = 3\rTotal Accepted Cows = 1\r\r"
        "Unmatched Cows = 1\rInvalid SireID1 = 0\rInvalid SireID2 = 1\rInvalid SireID3 = 0\r\r"
            + ending("Sires - Original.csv", "Sires.csv"));
}

TEST_F(CsvImportsTest, NewCowsGetMadeUpIdsAndHerdsComeFromAcceptedRowsOnly)
{
    // Row 1 has a lower case herd and name and a national ID that is not kept. Row 2 has an
    // impossible birth date under a herd found nowhere else, row 3 names a cow already in the
    // herd, and row 4 has a quoted name of 20 characters whose comma must not split it.
    const QString file = writeCsv(
        "Cows.csv",
        {"Herdcode,CowID,Name,DateOfBirth,NationalID,DamHerdcode,DamID,CalvingDate",
         "newherd,42,bella,3/04/2021,XYZ,1234567,4,1/06/2024", "REFUSED,43,,31/31/2021,,,,",
         "1234567,4,,,,,,", "NEWHERD,44,\"Long, very long name\",,,,,"});
    ASSERT_TRUE(CowMergeCSV(context(), file));
    const QVariantMap bella = farm.cow("#QW000042");
    ASSERT_FALSE(bella.isEmpty());
    EXPECT_EQ(bella["HerdCode"].toString(), "NEWHERD");
    EXPECT_EQ(bella["Name"].toString(), "BELLA");
    EXPECT_EQ(bella["DamNationalID"].toString(), sample.inMilk);
    EXPECT_EQ(bella["Status"].toString(), "In Milk");
    EXPECT_EQ(SmallFarm::dateOf(bella["DateOfBirth"]), QDate(2021, 4, 3));
    // A herd is created for the sake of an accepted cow, so the code on the refused row must leave
    // no herd behind.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Herd WHERE HerdCode = 'REFUSED'").toInt(), 0);
    EXPECT_EQ(comments("Cows.csv"), (QStringList{"", "Invalid Date Of Birth", "Cow Already Exists",
                                                 "Short Name More Than 16 Chars"}));
    EXPECT_EQ(lastMessage(),
              "Finished Importing Cows.\r\rTotal Cows In File = 4\rTotal Accepted Cows = 1\r\r"
              "Existing Cows = 1\rTotal Rejected = 3\r\rNew Herds Added:\rNEWHERD\r\r\r"
                  + ending("Cows - Original.csv", "Cows.csv"));

    // The same file again: the cow is there now.
    ASSERT_TRUE(CowMergeCSV(context(), file));
    // The first run rewrote the file with its comments, so this run reads that rewritten file and
    // must replace the old empty comment with a new one.
    EXPECT_EQ(comments("Cows.csv").first(), "Cow Already Exists");
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow WHERE NationalID = '#QW000042'").toInt(), 1);
}

// The calvings import recounts only the cows it gave calvings (and those the placeholder bull it
// added concerns): on a farm whose derived columns were up to date, a recount of every cow after it
// changes nothing.
TEST(CalvingsRecountTest, TheCowsOfTheFileRecountedGiveWhatTheWholeHerdRecountGives)
{
    DifFixture f;
    farmgen::FarmShape shape;
    shape.milkingCows = 150;
    shape.years = 3;
    farmgen::generateFarm(f.dm.db, shape);
    f.farm.setToday(shape.endDate);
    SilentProgress progress;
    HerdRecalc recalc(f.dm, progress);
    const QString herd =
        f.farm.scalar("SELECT TOP 1 HerdCode FROM Cow ORDER BY HerdCode").toString();
    const QString current = "SELECT CowID, NationalID FROM Cow WHERE HerdCode = '" + herd
                            + "' AND Status IN ('In Milk','Dry','Heifer') ORDER BY CowID";
    const QList<QVariantMap> cows = f.farm.rows(current);
    // The file takes the first 40 cows and the bystander is the last, so the herd must be large
    // enough to keep them apart.
    ASSERT_GT(cows.size(), 60);
    // A cow the file leaves alone whose newest service names the placeholder bull, who is not on
    // file yet: the import adds him, and her last service then has a sire.
    const QString bystander = cows.last()["NationalID"].toString();
    ASSERT_EQ(f.farm.scalar("SELECT Count(*) FROM Bull WHERE NationalID = '#UNKNOWN'").toInt(), 0);
    f.farm.addEvent({.nationalId = bystander,
                     .date = shape.endDate,
                     .code = "MN",
                     .sireNationalId = "#UNKNOWN"});
    // Must come after the bystander's service and before the import. Columns already out of date
    // here would be corrected by the later full recount and show up as a difference the import did
    // not cause.
    recalc.UpdateAllCalvingDry(); // the farm as every save leaves it

    QStringList lines{"CowID,CalvingDate,CalvingSireID"};
    const QString day = shape.endDate.addDays(5).toString("d/MM/yyyy");
    for (int i = 0; i < 40; ++i)
        lines << cows[i]["CowID"].toString() + "," + day + ",";
    // A sold cow is outside the statuses selected above, so she cannot be among the 40. Her
    // calving is accepted too, which makes 41, while the row of cow 99999 is refused.
    const QString sold = f.farm
                             .scalar("SELECT TOP 1 CowID FROM Cow WHERE HerdCode = '" + herd
                                     + "' AND Status = 'Sold' ORDER BY CowID")
                             .toString();
    lines << sold + "," + day + ","
          << "99999," + day + ",";
    const QString file = f.writeLines("Import/Calvings.csv", lines);
    RecordingPrompter prompts;
    ASSERT_TRUE(ImportCalvingsCSV(ImportContext{f.dm, prompts, progress, herd, {}}, file));
    ASSERT_TRUE(prompts.shown.last().contains("Total Accepted Calvings's = 41"));
    EXPECT_EQ(SmallFarm::dateOf(f.farm.cow(cows[0]["NationalID"].toString())["CalvingDate"]),
              shape.endDate.addDays(5));
    EXPECT_EQ(f.farm.cow(bystander)["LastMatingSireID"].toString(), "UNKNOWN");

    const QString afterImport = dumpTables(f.dm.db);
    // The full recount is a trial made after the dump was taken, inside a transaction that is not
    // committed here. Bull teams are rebuilt as well, because the import added a bull.
    db::Transaction trial(f.dm.db);
    recalc.UpdateAllCalvingDry();
    recalc.CreateBullTeam();
    EXPECT_TRUE(dumpTables(f.dm.db) == afterImport);
}

} // namespace
} // namespace qw::test
