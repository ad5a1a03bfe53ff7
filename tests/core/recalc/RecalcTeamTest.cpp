/*
 * Tests the recalculation jobs around the bull team: inbreeding risk, filling the Team table, the
 * placeholder sire and the numbering of cows. The inbreeding tests share a small family of bulls
 * built in SetUp, add cows related to it, call BuildAllPedigree and then Inbreed, and read the
 * InBreed rows back. That order matters because Inbreed works from the Pedigree rows. The later
 * tests start from the plain fixture and check the Team, Bull and Cow tables directly.
 */
#include "RecalcFixture.h"

#include "core/Errors.h"

#include <QFile>

using namespace qw;
using qw::test::RecalcTest;

namespace {

// Positions number a pedigree so that the sire of position n is 2n and the dam 2n + 1. The animal
// is 1, the sire 2, the sire's sire 4 and the dam's sire 6, which is why the sires looked for here
// have even positions.
class InbreedTest : public RecalcTest {
protected:
    void SetUp() override
    {
        RecalcTest::SetUp();
        // The team bull TEAM: his sire SIRE, whose sire is GRANDSIRE; his dam on the national
        // list, whose sire is DAMSIRE.
        bull("BG", "GRANDSIRE");
        bull("BS", "SIRE", {{"SireNationalID", "BG"}});
        bull("BD", "DAMSIRE");
        insert("NASISDam", {{"NationalID", "ND1"}, {"SireNationalID", "BD"}});
        bull("BT", "TEAM", {{"SireNationalID", "BS"}, {"DamNationalID", "ND1"}});
        bull("BX", "OTHER");
        insert("Team", {{"BullID", "TEAM"}, {"NationalID", "BT"}, {"Name", "Team Bull"}});
    }
    // An empty dam is stored as Null rather than as an empty ID. The status can be changed to make
    // an animal that is no longer current.
    void heifer(const QString &id, const QString &sire, const QString &dam = {},
                const QString &status = "Heifer")
    {
        cow(id, {{"Status", status},
                 {"SireNationalID", sire},
                 {"DamNationalID", dam.isEmpty() ? QVariant() : QVariant(dam)}});
    }
    // SirePos is the common ancestor's position in the team bull's pedigree, DamPos the position
    // in the cow's. IBullID names that ancestor by bull ID, not national ID. Sorting by SirePos
    // gives a fixed order when a cow has more than one row.
    QList<QVariantList> rows(const QString &id)
    {
        QList<QVariantList> out;
        db::Statement st = dm.db.prepare(
            "SELECT BNationalID, SirePos, DamPos, IBullID, Inbreed FROM InBreed WHERE CNationalID = ?1 "
            "ORDER BY SirePos");
        st.bind(1, id);
        while (st.step())
            out << QVariantList{st.value(0), st.value(1), st.value(2), st.value(3), st.value(4)};
        return out;
    }
};

TEST_F(InbreedTest, EachPathHasItsRiskAndTheClosestStays)
{
    heifer("DAUGHTER", "BT");          // sired by the team bull
    heifer("HALFSIB", "BS");           // her sire is his sire
    heifer("GRANDDAU", "BX", "DAMOF"); // her dam's sire is the team bull
    cow("DAMOF", {{"Status", "Dry"}, {"SireNationalID", "BT"}});
    heifer("COUSIN", "BG");  // her sire is his sire's sire
    heifer("DAMSIDE", "BD"); // her sire is his dam's sire
    heifer("UNRELATED", "BX");
    heifer("SOLD", "BT", {}, "Sold");
    // Pedigrees are built after all cows are in, so it does not matter that GRANDDAU was inserted
    // before her dam.
    recalc.BuildAllPedigree();

    recalc.Inbreed(false);

    using Row = QVariantList;
    // SirePos 1 is the team bull himself and DamPos 2 is her sire, giving 25. Each further
    // generation on either side halves the risk: HALFSIB meets him at 2 and 2 for 12.5, COUSIN at
    // 4 and 2 for 6.25.
    EXPECT_EQ(rows("DAUGHTER"), (QList<Row>{{"BT", 1, 2, "TEAM", 25.0}}));
    EXPECT_EQ(rows("HALFSIB"), (QList<Row>{{"BT", 2, 2, "SIRE", 12.5}}));
    EXPECT_EQ(rows("GRANDDAU"), (QList<Row>{{"BT", 1, 6, "TEAM", 12.5}}));
    EXPECT_EQ(rows("COUSIN"), (QList<Row>{{"BT", 4, 2, "GRANDSIRE", 6.25}}));
    EXPECT_EQ(rows("DAMSIDE"), (QList<Row>{{"BT", 6, 2, "DAMSIRE", 6.25}}));
    EXPECT_TRUE(rows("UNRELATED").isEmpty());
    EXPECT_TRUE(rows("SOLD").isEmpty());
    // DAMOF herself is the team bull's daughter and current.
    EXPECT_EQ(rows("DAMOF"), (QList<Row>{{"BT", 1, 2, "TEAM", 25.0}}));
    // The work table made during the run must be gone afterwards.
    EXPECT_FALSE(dm.TableExists("TeamPedigree"));
}

TEST_F(InbreedTest, OfSeveralPathsTheClosestStays)
{
    // Her sire is the team bull's sire (12.5), and so is her dam's sire (6.25).
    cow("DAM", {{"Status", "Dry"}, {"SireNationalID", "BS"}});
    heifer("CLOSE", "BS", "DAM");
    // Her dam's sire is the team bull's dam's sire: no path of the table, only her sire counts.
    cow("DAM3", {{"Status", "Dry"}, {"SireNationalID", "BD"}});
    heifer("FAR", "BG", "DAM3");
    recalc.BuildAllPedigree();

    recalc.Inbreed(true);

    using Row = QVariantList;
    // The dam's side would have given position 2 with 6 and a risk of 6.25; only the row with the
    // higher risk is left.
    EXPECT_EQ(rows("CLOSE"), (QList<Row>{{"BT", 2, 2, "SIRE", 12.5}}));
    EXPECT_EQ(rows("FAR"), (QList<Row>{{"BT", 4, 2, "GRANDSIRE", 6.25}}));
    EXPECT_EQ(progress.maximum(), 12);
    EXPECT_EQ(progress.position(), 12);
    EXPECT_FALSE(progress.visible()); // shown for the job, hidden after it
    EXPECT_EQ(progress.status(), "Calculating Inbreeding");
    EXPECT_EQ(progress.titlePicture(), "Herd.BMP");
}

TEST_F(InbreedTest, TwoPathsOfOneRiskBothStay)
{
    // The team bull is her great-grandsire at position 8 (6.25) and her sire is his sire's sire
    // (6.25), as her pedigree row says.
    heifer("TWICE", "BX");
    recalc.BuildAllPedigree();
    // The pedigree row is edited after BuildAllPedigree and before Inbreed, which saves inserting
    // three generations of animals. The column names begin with a digit and so need brackets.
    dm.db.exec(
        "UPDATE Pedigree SET [8NationalID] = 'BT', [2NationalID] = 'BG' WHERE NationalID = 'TWICE'");
    recalc.Inbreed(false);
    using Row = QVariantList;
    // Weaker paths are dropped only when another is strictly higher, so equal risks leave two rows
    // for the same cow and bull.
    EXPECT_EQ(rows("TWICE"),
              (QList<Row>{{"BT", 1, 8, "TEAM", 6.25}, {"BT", 4, 2, "GRANDSIRE", 6.25}}));
}

TEST_F(InbreedTest, TheTeamBullIsFoundAtEveryPositionOfTheCowsPedigree)
{
    const struct {
        int position;
        double risk;
    } cases[] = {{2, 25.0}, {4, 12.5}, {6, 12.5}, {8, 6.25}, {10, 6.25}, {12, 6.25}, {14, 6.25}};
    // Every cow starts with the unrelated sire BX, so the one position overwritten below is her
    // only link to the team bull.
    for (const auto &c : cases)
        heifer(QStringLiteral("AT%1").arg(c.position), "BX");
    heifer("LOWER", "BX");
    recalc.BuildAllPedigree();
    // The single argument fills both places marked %1: position 8 sets [8NationalID] of the cow
    // AT8.
    for (const auto &c : cases)
        dm.db.exec(
            QStringLiteral("UPDATE Pedigree SET [%1NationalID] = 'BT' WHERE NationalID = 'AT%1'")
                .arg(c.position));
    // IDs compare without regard to letter case, as everywhere in the farm's data.
    dm.db.exec("UPDATE Pedigree SET [12NationalID] = 'bt' WHERE NationalID = 'LOWER'");

    recalc.Inbreed(false);

    using Row = QVariantList;
    for (const auto &c : cases)
        EXPECT_EQ(rows(QStringLiteral("AT%1").arg(c.position)),
                  (QList<Row>{{"BT", 1, c.position, "TEAM", c.risk}}))
            << c.position;
    EXPECT_EQ(rows("LOWER"), (QList<Row>{{"BT", 1, 12, "TEAM", 6.25}}));
    // These work tables too must be dropped by the end of the run.
    EXPECT_FALSE(dm.TableExists("InbreedCow"));
    EXPECT_FALSE(dm.TableExists("InbreedAncestor"));
}

TEST_F(InbreedTest, ThePlaceholderSireIsNoCommonAncestor)
{
    bull("#UNKNOWN", "UNKNOWN");
    // Bull and cow now share the sire #UNKNOWN. With a real bull in that place this would be the
    // half-sister path, with a risk of 12.5.
    dm.db.exec("UPDATE Bull SET SireNationalID = '#UNKNOWN' WHERE NationalID = 'BT'");
    heifer("NOSIRE", "#UNKNOWN");
    recalc.BuildAllPedigree();
    recalc.Inbreed(false);
    EXPECT_TRUE(rows("NOSIRE").isEmpty());
}

TEST_F(InbreedTest, AMissingTeamScriptLeavesTheTableAsItWas)
{
    heifer("DAUGHTER", "BT");
    recalc.BuildAllPedigree();
    recalc.Inbreed(false);
    // The first run has left a row to lose. The second needs the script and fails, so the old rows
    // must survive a failed run, and the progress display must be hidden on that way out too.
    QFile::remove(folders.programFile("Settings/TeamPedigree.SQL"));
    EXPECT_THROW(recalc.Inbreed(true), InOutError);
    EXPECT_EQ(rows("DAUGHTER").size(), 1);
    EXPECT_FALSE(progress.visible());
}

using TeamTest = RecalcTest;

TEST_F(TeamTest, CreateBullTeamAddsEachSireInUseOnce)
{
    bull("B1", "AI1", {{"CommonName1", "Shorty"}});
    bull("B2", "FARM", {{"LocalBullID", "FARM"}});
    bull("B3", "INTEAM");
    bull("B4", "ONLYSOLD");
    insert("Team", {{"BullID", "INTEAM"}, {"NationalID", "B3"}, {"Name", "Old"}, {"Type", "A"}});
    // Five cows served by one bull must still give one Team row. Cows refer to the sire by his
    // bull ID, not his national ID.
    for (int i = 0; i < 5; ++i)
        cow(QStringLiteral("A%1").arg(i), {{"Status", "In Milk"}, {"LastMatingSireID", "AI1"}});
    cow("F1", {{"Status", "Heifer"}, {"LastMatingSireID", "FARM"}});
    cow("T1", {{"Status", "Dry"}, {"LastMatingSireID", "INTEAM"}});
    cow("S1", {{"Status", "Sold"}, {"LastMatingSireID", "ONLYSOLD"}});

    recalc.CreateBullTeam();

    // The three are INTEAM, who was there before, and the new AI1 and FARM. ONLYSOLD was used only
    // on a sold cow and is not added.
    EXPECT_EQ(value("SELECT Count(*) FROM Team").toInt(), 3);
    // A bull without a LocalBullID gets type A, one with it type N. The display name is
    // CommonName1 where there is one; FARM has none and is shown by his ID.
    EXPECT_EQ(value("SELECT Type FROM Team WHERE BullID = 'AI1'").toString(), "A");
    EXPECT_EQ(value("SELECT DisplayName FROM Team WHERE BullID = 'AI1'").toString(), "Shorty");
    EXPECT_EQ(value("SELECT Type FROM Team WHERE BullID = 'FARM'").toString(), "N");
    EXPECT_EQ(value("SELECT DisplayName FROM Team WHERE BullID = 'FARM'").toString(), "FARM");
    // A bull already in the team keeps his row, including a name that differs from the Bull table.
    EXPECT_EQ(value("SELECT Name FROM Team WHERE BullID = 'INTEAM'").toString(), "Old");
    EXPECT_TRUE(value("SELECT Stock FROM Team WHERE BullID = 'AI1'").isNull());

    dm.db.exec("UPDATE Bull SET Breed = 'JJJJ' WHERE NationalID = 'B1'");
    recalc.UpdateTeamBreed();
    EXPECT_EQ(value("SELECT Breed FROM Team WHERE BullID = 'AI1'").toString(), "JJJJ");
}

TEST_F(TeamTest, CreateUnknownSireAddsThePlaceholderOnce)
{
    recalc.CreateUnknownSire();
    recalc.CreateUnknownSire();
    EXPECT_EQ(value("SELECT Count(*) FROM Bull WHERE NationalID = '#UNKNOWN'").toInt(), 1);
    // The query needs no condition, since the placeholder is the only bull in this test.
    EXPECT_EQ(
        value("SELECT BullID & '|' & LocalBullID & '|' & Breed & '|' & Name FROM Bull").toString(),
        "UNKNOWN|UNKNOWN|XXXX|UNKNOWN BULL");
}

TEST_F(TeamTest, GetNextAvailableSkipsTheNumbersTaken)
{
    for (int n : {90000, 90001, 90003})
        cow(QStringLiteral("N%1").arg(n), {{"CowID", n}});
    cow("OTHERHERD", {{"CowID", 90002}, {"HerdCode", "H2"}});
    // The search begins at the given number itself and stops at the first gap. 90002 is free in H1
    // although a cow of H2 has it, because numbers are counted per herd.
    EXPECT_EQ(recalc.GetNextAvailable("H1", 90000), 90002);
    EXPECT_EQ(recalc.GetNextAvailable("H1", 90003), 90004);
    EXPECT_EQ(recalc.GetNextAvailable("H1", 89000), 89000);
    EXPECT_EQ(recalc.GetNextAvailable("H2", 90000), 90000);
    // A number two cows share is passed over, not taken for free.
    cow("TWIN", {{"CowID", 90000}});
    EXPECT_EQ(recalc.GetNextAvailable("H1", 90000), 90002);
}

TEST_F(TeamTest, RenumberOldCowsGivesTheTerminatedCowsNumbersFrom90000)
{
    cow("OLD40", {{"CowID", 40}, {"TerminationDate", day(2020, 1, 1)}});
    cow("OLD12", {{"CowID", 12}, {"TerminationDate", day(2021, 1, 1)}});
    cow("ALIVE", {{"CowID", 13}});
    cow("ELSEWHERE", {{"CowID", 14}, {"HerdCode", "H2"}, {"TerminationDate", day(2021, 1, 1)}});

    recalc.RenumberOldCows("H1");

    // Numbers are given in order of the old CowID, not of entry or termination date: 12 comes
    // before 40. Cows without a termination date and cows of other herds keep theirs.
    EXPECT_EQ(cowValue("OLD12", "CowID").toInt(), 90000);
    EXPECT_EQ(cowValue("OLD40", "CowID").toInt(), 90001);
    EXPECT_EQ(cowValue("ALIVE", "CowID").toInt(), 13);
    EXPECT_EQ(cowValue("ELSEWHERE", "CowID").toInt(), 14);
    EXPECT_EQ(progress.status(), "Renumbered Cow 2 of 2");
    EXPECT_EQ(progress.titlePicture(), "Herd.bmp");

    // Numbers in use from 90000 on are passed over.
    cow("OLD7", {{"CowID", 7}, {"TerminationDate", day(2021, 1, 1)}});
    cow("HIGH", {{"CowID", 90002}});
    recalc.RenumberOldCows("H1");
    // 90000 and 90001 are held from the first run and 90002 by HIGH, a cow without a termination
    // date, so the first free number is 90003.
    EXPECT_EQ(cowValue("OLD7", "CowID").toInt(), 90003);
}

} // namespace
