// Every bulk recalculation on the generated 1,000-cow farm, checking what must hold after them.

#include "RecalcFixture.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/db/NewFarm.h"
#include "core/recalc/RecalcSupport.h"
#include "tools/farmgen/FarmGenerator.h"

#include <QElapsedTimer>

using namespace qw;
using qw::test::RecalcTest;

namespace {

class GeneratedFarmTest : public RecalcTest {
protected:
    void SetUp() override
    {
        RecalcTest::SetUp();
        writeMastitisSettings();
        clock.set(QDateTime(shape.endDate, QTime(18, 0)));
    }
    qint64 count(const QString &jetSql) { return value(jetSql).toLongLong(); }

    // Every current female's closest relationships to the team bulls, each path joined against
    // every cow of the farm: what InBreed must hold however the rebuild narrows its work.
    QStringList inbreedOfEveryCow()
    {
        for (const QString &statement :
             recalc::scriptStatements(folders.programFile("Settings/TeamPedigree.SQL")))
            db::jet::exec(dm.db, statement);
        dm.db.exec("CREATE TEMP TABLE Paths (CowPos, BullColumn, SirePos, Risk)");
        dm.db.exec(
            "INSERT INTO Paths VALUES (2,'4',4,6.25),(2,'6',6,6.25),(2,'',1,25),(4,'',1,12.5),"
            "(6,'',1,12.5),(8,'',1,6.25),(10,'',1,6.25),(12,'',1,6.25),(14,'',1,6.25),"
            "(2,'2',2,12.5),(4,'2',2,6.25),(6,'2',2,6.25)");
        QStringList matches;
        for (int position : {2, 4, 6, 8, 10, 12, 14})
            matches
                << QStringLiteral(
                       "SELECT C.NationalID AS CN, T.NationalID AS BN, P.SirePos, %1 AS DamPos, P.Risk "
                       "FROM Cow AS C JOIN Pedigree AS G ON G.NationalID = C.NationalID JOIN Paths AS P "
                       "ON P.CowPos = %1 JOIN TeamPedigree AS T ON G.\"%1NationalID\" = CASE P.BullColumn "
                       "WHEN '' THEN T.NationalID WHEN '2' THEN T.\"2NationalID\" WHEN '4' THEN "
                       "T.\"4NationalID\" ELSE T.\"6NationalID\" END "
                       "WHERE C.Status IN ('Heifer','In Milk','Dry') AND G.\"%1NationalID\" <> '#UNKNOWN'")
                       .arg(position);
        db::Statement st = dm.db.prepare(
            "WITH M AS (" + matches.join(" UNION ALL ")
            + ") SELECT CN, BN, SirePos, DamPos, Risk FROM M "
              "WHERE Risk = (SELECT Max(Risk) FROM M AS N WHERE N.CN = M.CN AND N.BN = M.BN) "
              "ORDER BY 1, 2, 3, 4");
        QStringList rows;
        while (st.step())
            rows << QStringList{st.value(0).toString(), st.value(1).toString(),
                                st.value(2).toString(), st.value(3).toString(),
                                st.value(4).toString()}
                        .join('|');
        dm.db.exec("DROP TABLE TeamPedigree");
        dm.db.exec("DROP TABLE temp.Paths");
        return rows;
    }
    QStringList inbreedRows()
    {
        db::Statement st =
            dm.db.prepare("SELECT CNationalID, BNationalID, SirePos, DamPos, Inbreed "
                          "FROM InBreed ORDER BY 1, 2, 3, 4");
        QStringList rows;
        while (st.step())
            rows << QStringList{st.value(0).toString(), st.value(1).toString(),
                                st.value(2).toString(), st.value(3).toString(),
                                st.value(4).toString()}
                        .join('|');
        return rows;
    }

    farmgen::FarmShape shape; // 1,000 cows, seed 1
};

TEST_F(GeneratedFarmTest, EveryBulkOperationKeepsTheHerdConsistent)
{
    const farmgen::FarmStats stats = farmgen::generateFarm(dm.db, shape);
    EXPECT_EQ(stats.herds, 2);
    EXPECT_GT(stats.events, 150000);
    EXPECT_GT(stats.testDays, 80000);
    EXPECT_EQ(count("SELECT Count(*) FROM Event"), stats.events);
    EXPECT_EQ(count("SELECT Count(*) FROM Cow"), stats.cows);
    // Every code recorded is a code of the reference list.
    EXPECT_EQ(
        count("SELECT Count(*) FROM Event LEFT JOIN EventCodes ON Event.Event = EventCodes.Code "
              "WHERE EventCodes.Code Is Null"),
        0);

    // The team holds the bull of every current cow's last service: she can be calved to him.
    EXPECT_EQ(
        count("SELECT Count(*) FROM Event AS E INNER JOIN Cow ON E.NationalID = Cow.NationalID "
              "WHERE Cow.Status IN ('In Milk','Dry','Heifer') AND E.SireID Is Not Null "
              "AND E.Event IN ('MA','MA2','MA3','MA4','MS','MN','ME') "
              "AND E.EventDate = (SELECT Max(EventDate) FROM Event AS L WHERE L.NationalID = "
              "E.NationalID AND L.Event IN ('MA','MA2','MA3','MA4','MS','MN','ME')) "
              "AND E.SireID NOT IN (SELECT BullID FROM Team)"),
        0);
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), stats.teamBulls);

    const qint64 milking = count("SELECT Count(*) FROM Cow WHERE Status IN ('In Milk','Dry')");
    EXPECT_GT(milking, 900);
    EXPECT_LT(milking, 1150);

    recalc.CheckSoldDead();
    recalc.ResetStatus();
    recalc.CheckStatus();
    recalc.BuildAllPedigree();
    recalc.UpdateAllCalvingDry();
    recalc.UpdateAllPregTests();
    recalc.UpdateAllMatings(true);
    recalc.UpdateLactations();
    recalc.CalcLactForTest(dateFromSerial(value("SELECT Max(TestDate) FROM TestDay").toDouble()));
    recalc.CheckMastitis();
    recalc.LastTest();
    recalc.PercentChange({}, {});
    recalc.CreateBullTeam();
    recalc.UpdateTeamBreed();
    recalc.Inbreed(false);
    recalc.CreateUnknownSire();
    const QString herd = value("SELECT Min(HerdCode) FROM Herd").toString();
    recalc.RenumberOldCows(herd);

    // A pedigree row for every animal, the sire copies where the sire is on file.
    EXPECT_EQ(count("SELECT Count(*) FROM Pedigree"), stats.cows);
    EXPECT_EQ(
        count("SELECT Count(*) FROM Cow INNER JOIN Bull ON Cow.SireNationalID = Bull.NationalID "
              "WHERE Cow.SireBullID Is Null OR Cow.SireBullID <> Bull.BullID"),
        0);
    // Terminated animals are sold or dead, and the farm is as big as before.
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE TerminationDate Is Not Null AND Status NOT IN "
                    "('Sold','Dead')"),
              0);
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE Status IN ('In Milk','Dry')"), milking);
    // A cow in milk calved and has no dry-off since; a dry one was dried off after calving.
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE Status = 'In Milk' AND (CalvingDate Is Null OR "
                    "DryOffDate Is Not Null)"),
              0);
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE Status = 'Dry' AND TerminationDate Is Null AND "
                    "LactationNo > 0 AND NOT (DryOffDate > CalvingDate)"),
              0);
    // Lactations numbered 1, 2, 3 ... and the cow's count is her number of lactations.
    EXPECT_EQ(count("SELECT Count(*) FROM Lactation AS L WHERE L.LactationNo <> (SELECT Count(*) "
                    "FROM Lactation AS E WHERE E.NationalID = L.NationalID AND E.CalvingDate <= "
                    "L.CalvingDate)"),
              0);
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE LactationNo <> (SELECT Count(*) FROM Lactation "
                    "WHERE Lactation.NationalID = Cow.NationalID)"),
              0);
    // Matings counted after calving; the last service of a current cow is none of her future.
    EXPECT_EQ(
        count("SELECT Count(*) FROM Cow WHERE Status IN ('In Milk','Dry','Heifer') AND Matings "
              "<> (SELECT Count(*) FROM Event WHERE Event.NationalID = Cow.NationalID AND "
              "Left(Event.Event,1) = 'M' AND Event.EventDate > Nz(Cow.CalvingDate,0))"),
        0);
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE LastMatingDate > Date()"), 0);
    EXPECT_GT(count("SELECT Count(*) FROM Cow WHERE ConfirmPreg AND Status IN ('In Milk','Dry')"),
              300);
    // Lactation totals where tests were taken, indicators of the cows tested lately.
    EXPECT_GT(count("SELECT Count(*) FROM Lactation WHERE TotalMilk > 0"), 1000);
    EXPECT_GT(count("SELECT Count(*) FROM Cow WHERE Mastitis Is Not Null AND Len(Mastitis) > 0"),
              500);
    EXPECT_GT(count("SELECT Count(*) FROM TestDay WHERE PreviousMilk > 0"), 5000);
    // The team holds every sire of a current cow's last service, once; the inbreeding table only
    // current females and team bulls, the highest risk of each pair.
    EXPECT_EQ(
        count("SELECT Count(*) FROM Cow LEFT JOIN Team ON Cow.LastMatingSireID = Team.BullID "
              "WHERE Cow.Status NOT IN ('Sold','Dead') AND Cow.LastMatingSireID Is Not Null AND "
              "Team.BullID Is Null AND Cow.LastMatingSireID IN (SELECT BullID FROM Bull)"),
        0);
    EXPECT_EQ(count("SELECT Count(*) FROM InBreed LEFT JOIN Team ON InBreed.BNationalID = "
                    "Team.NationalID WHERE Team.NationalID Is Null OR InBreed.Status NOT IN "
                    "('Heifer','In Milk','Dry')"),
              0);
    EXPECT_EQ(count("SELECT Count(*) FROM InBreed AS A INNER JOIN InBreed AS B ON A.CNationalID = "
                    "B.CNationalID AND A.BNationalID = B.BNationalID WHERE A.Inbreed < B.Inbreed"),
              0);
    EXPECT_GT(count("SELECT Count(*) FROM InBreed"), 0);
    EXPECT_EQ(inbreedRows(), inbreedOfEveryCow());
    // Uncalved animals have the status of their age; the old cows of the herd are numbered from
    // 90000, every number of the herd once.
    EXPECT_EQ(
        count("SELECT Count(*) FROM Cow WHERE TerminationDate Is Null AND LactationNo = 0 AND "
              "Status <> IIf(DateDiff('m',DateOfBirth,Date())<7,'Calf',IIf(DateDiff('m',"
              "DateOfBirth,Date())<15,'Yearling',IIf(DateDiff('m',DateOfBirth,Date())<36,"
              "'Heifer','Dry')))"),
        0);
    EXPECT_EQ(count("SELECT Count(*) FROM Cow WHERE HerdCode = '" + herd
                    + "' AND TerminationDate Is Not Null AND CowID < 90000"),
              0);
    EXPECT_EQ(
        count("SELECT Count(*) FROM (SELECT HerdCode, CowID FROM Cow GROUP BY HerdCode, CowID "
              "HAVING Count(*) > 1)"),
        0);
    EXPECT_EQ(count("SELECT Count(*) FROM Bull WHERE NationalID = '#UNKNOWN'"), 1);
}

TEST(GeneratedFarm, TheSameSeedGivesTheSameFarm)
{
    farmgen::FarmShape small;
    small.milkingCows = 60;
    small.years = 3;
    QString checksums[2];
    for (QString &checksum : checksums) {
        test::TempFolders folders;
        const farmgen::FarmStats stats = farmgen::generateFarmFolder(folders.dataFolder(), small);
        db::Database db;
        db.open(db::farmDatabasePath(folders.dataFolder()), false);
        db::Statement st = db.prepare(
            "SELECT (SELECT Count(*) || '/' || Total(EventDate) || '/' || group_concat(Event, '') FROM "
            "Event) || (SELECT Count(*) || '/' || Total(Milk) FROM TestDay) || (SELECT "
            "group_concat(NationalID || Status || ifnull(SireNationalID, '') || ifnull(UUID, ''), '') "
            "FROM Cow)");
        ASSERT_TRUE(st.step());
        checksum = st.value(0).toString();
        EXPECT_GT(stats.events, 1000);
    }
    EXPECT_EQ(checksums[0], checksums[1]);
    small.seed = 2;
    test::TempFolders folders;
    farmgen::generateFarmFolder(folders.dataFolder(), small);
    EXPECT_THROW(farmgen::generateFarmFolder(folders.dataFolder(), small), InvalidInput);
}

// A farm made with the program folder opens as one the program has kept: pedigrees and the
// team's inbreeding built, drug stock as its batches hold it, milk prices, herd details.
TEST(GeneratedFarm, AFarmMadeWithTheProgramFolderIsWhole)
{
    farmgen::FarmShape small;
    small.milkingCows = 60;
    small.years = 3;
    test::TempFolders folders;
    folders.copyShippedFiles();
    farmgen::generateFarmFolder(folders.dataFolder(), small, folders.programFolder());
    db::Database db;
    db.open(db::farmDatabasePath(folders.dataFolder()), false);
    const auto count = [&](const char *sql) {
        db::Statement st = db.prepare(QString::fromLatin1(sql));
        return st.step() ? st.value(0).toLongLong() : -1;
    };
    EXPECT_EQ(count("SELECT Count(*) FROM Pedigree"), count("SELECT Count(*) FROM Cow"));
    // Cows whose pedigree reaches their sire's sire and their dam's sire.
    EXPECT_GT(count("SELECT Count(*) FROM Pedigree WHERE \"4NationalID\" IS NOT NULL "
                    "AND \"6NationalID\" IS NOT NULL"),
              20);
    EXPECT_EQ(
        count("SELECT Count(*) FROM Cow WHERE SireNationalID IS NOT NULL AND SireBullID IS NULL"),
        0);
    EXPECT_GT(count("SELECT Count(*) FROM InBreed"), 0);
    EXPECT_EQ(
        count(
            "SELECT Count(*) FROM DrugStock AS S WHERE Abs(S.StockOnHand - (SELECT "
            "Total(R.QuantityAvailable) FROM DrugReceipt AS R WHERE R.ProductID = S.ProductID)) > 0.001"),
        0);
    EXPECT_GT(count("SELECT Count(*) FROM DrugStock WHERE StockOnHand > 0"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Herd WHERE Address3 IS NULL OR Phone IS NULL"), 0);
    // Every band has a price on every day of the records.
    const qint64 end = count("SELECT Max(EventDate) FROM Event");
    const qint64 start = count("SELECT Min(EventDate) FROM Event");
    for (const qint64 day : {start, end}) {
        db::Statement st =
            db.prepare("SELECT Count(DISTINCT BandID) FROM FactoryPrice WHERE DateFrom <= ?1 "
                       "AND DateTo >= ?1 AND Fat > 0 AND Protein > 0");
        st.bind(1, day);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.value(0).toInt(), 5) << day;
    }
}

} // namespace
