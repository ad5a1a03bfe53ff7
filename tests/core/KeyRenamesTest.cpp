/*
 * Runs the key rename functions against a small farm database and checks with plain SQL which rows
 * took the new key. RenameFarm fills the tables in its constructor, and the tests that rename
 * build their own, so no rename carries over to the next test. A refused rename returns false and
 * a failed one throws; both are checked by comparing a dump of the tables from before with one
 * from after. The last two tests leave renames aside and check which datasets ResetOpenTables
 * reopens, and on which row.
 */
#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/Tdm.h"
#include "platform/Progress.h"
#include "support/TableDump.h"
#include "support/TestFarm.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace qw;
using qw::test::TestFarm;

namespace {

// A cow known by a local ID, with a row in every table that refers to a cow, a daughter, a bull
// calf and a cow carrying her embryo; a bull with a calving that recorded him as a calf.
struct RenameFarm : TestFarm {
    RenameFarm()
    {
        addHerd("H1", "Home");
        addHerd("H2", "Other");
        exec("INSERT INTO Cow (NationalID, HerdCode, CowID, Name, Status) "
             "VALUES ('#0000012', 'H1', 12, 'Daisy', 'In Milk')");
        // Her sire's code sits in two columns, SireBullID and LastMatingSireID, so a change of SB1
        // has to reach both. She stands in H2 while her dam is in H1, so a rename of H1 must
        // change DamHerdCode and leave her own HerdCode alone.
        exec("INSERT INTO Cow (NationalID, HerdCode, CowID, Name, Status, DamNationalID, "
             "DamHerdCode, SireNationalID, SireBullID, LastMatingSireID) VALUES ('DAUGHTER', "
             "'H2', 3, 'Dot', 'Calf', '#0000012', 'H1', 'SIRE1', 'SB1', 'SB1')");
        exec("INSERT INTO Cow (NationalID, HerdCode, CowID, Status, DonorNationalID) "
             "VALUES ('CARRIER', 'H1', 40, 'Heifer', '#0000012')");
        exec("INSERT INTO Bull (NationalID, BullID, Name, DamNationalID, HerdCode) "
             "VALUES ('BCALF', 'BC1', 'Calf', '#0000012', 'H1')");
        exec("INSERT INTO Bull (NationalID, BullID, Name) VALUES ('SIRE1', 'SB1', 'Sire')");
        // SIRE1 is both sire and maternal grandsire here, so this one row shows whether both
        // columns follow a rename.
        exec("INSERT INTO Bull (NationalID, BullID, Name, SireNationalID, MGSNationalID) "
             "VALUES ('SON', 'SON1', 'Son', 'SIRE1', 'SIRE1')");
        exec("INSERT INTO Team (BullID, NationalID, Name) VALUES ('SB1', 'SIRE1', 'Sire')");
        exec("INSERT INTO Event (NationalID, EventDate, Event, CalfNationalID, CalfNationalID2, "
             "SireNationalID, SireID) VALUES ('#0000012', #3/1/2024#, 'CN', 'DAUGHTER', 'BCALF', "
             "'SIRE1', 'SB1')");
        exec("INSERT INTO Event (NationalID, EventDate, Event, DonorNationalID) "
             "VALUES ('CARRIER', #4/1/2024#, 'MA', '#0000012')");
        // This is the one event where the cow is the calf: the calving above has DAUGHTER as its
        // first calf. The row belongs to OTHER, so updating just the cow's own events would miss
        // it.
        exec("INSERT INTO Event (NationalID, EventDate, Event, CalfNationalID) "
             "VALUES ('OTHER', #2/1/2024#, 'CN', '#0000012')");
        exec("INSERT INTO Defects (NationalID, DefectID) VALUES ('#0000012', 3)");
        for (const char *table : {"Workability", "ABV", "Classification", "Pedigree"})
            exec(QStringLiteral("INSERT INTO %1 (NationalID) VALUES ('#0000012')")
                     .arg(QLatin1String(table)));
        exec("INSERT INTO Lactation (NationalID, CalvingDate) VALUES ('#0000012', #3/1/2024#)");
        exec("INSERT INTO TestDay (NationalID, CalvingDate, TestDate) "
             "VALUES ('#0000012', #3/1/2024#, #4/1/2024#)");
        exec("INSERT INTO LiveWeight (NationalID, WeightDate, Weight) "
             "VALUES ('#0000012', #4/1/2024#, 500)");
        exec("INSERT INTO InBreed (CNationalID, BNationalID, IBullID) "
             "VALUES ('#0000012', 'SIRE1', 'SB1')");
        // The two filled columns test different renames: SireNationalID1 follows the bull's
        // national ID, SireBullID2 his bull code.
        exec("INSERT INTO PreferredSires (NationalID, SireNationalID1, SireBullID2) "
             "VALUES ('#0000012', 'SIRE1', 'SB1')");
        exec("INSERT INTO HerdTestAvg (HerdCode, TestDate) VALUES ('H1', #4/1/2024#)");
        exec("INSERT INTO Stud (Herdcode, Stud) VALUES ('H1', 'Home Stud')");
    }
    // A result that is not a number reads as 0, as toInt gives 0 when it cannot convert.
    int count(const QString &sql) { return scalar(sql).toInt(); }
};

} // namespace

TEST(KeyRenames, ACowsLocalIdBecomesHerOfficialIdEverywhere)
{
    RenameFarm farm;
    ASSERT_TRUE(ChangeCowNationalID(farm.dm(), "#0000012", "NZ1234567"));

    // The quotes are part of the value because it is pasted into the SQL text in place of %1.
    const QString fresh = "'NZ1234567'";
    const struct {
        const char *where;
        int rows;
    } expected[] = {
        {"Cow WHERE NationalID = %1", 1},
        {"Cow WHERE DamNationalID = %1", 1},
        {"Cow WHERE DonorNationalID = %1", 1},
        {"Bull WHERE DamNationalID = %1", 1},
        {"Event WHERE NationalID = %1", 1},
        {"Event WHERE CalfNationalID = %1", 1},
        {"Event WHERE DonorNationalID = %1", 1},
        {"Pedigree WHERE NationalID = %1", 1},
        {"Workability WHERE NationalID = %1", 1},
        {"ABV WHERE NationalID = %1", 1},
        {"InBreed WHERE CNationalID = %1", 1},
        {"Classification WHERE NationalID = %1", 1},
        {"Defects WHERE NationalID = %1", 1},
        {"Lactation WHERE NationalID = %1", 1},
        {"TestDay WHERE NationalID = %1", 1},
        {"LiveWeight WHERE NationalID = %1", 1},
        {"PreferredSires WHERE NationalID = %1", 1},
    };
    // Each clause is counted twice, once with the new ID and once with the old. For example, "Cow
    // WHERE DamNationalID = 'NZ1234567'" must give 1, the daughter, and the same clause with
    // '#0000012' must give 0.
    for (const auto &e : expected) {
        const QString from = QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(e.where);
        EXPECT_EQ(farm.count(from.arg(fresh)), e.rows) << e.where;
        EXPECT_EQ(farm.count(from.arg("'#0000012'")), 0) << e.where;
    }
}

TEST(KeyRenames, ARenameOntoAnExistingKeyChangesNothing)
{
    RenameFarm farm;
    const QString before = test::dumpTables(farm.dm().db);
    EXPECT_FALSE(ChangeCowNationalID(farm.dm(), "#0000012", "daughter")); // letter case ignored
    EXPECT_FALSE(ChangeBullNationalID(farm.dm(), "BCALF", "SIRE1"));
    EXPECT_FALSE(ChangeBullID(farm.dm(), "BC1", "SB1"));
    // ChangeHerdcode takes the new code first and the old one second, the reverse of the other
    // renames: this asks for H1 to become H2, which exists.
    EXPECT_FALSE(ChangeHerdcode(farm.dm(), "H2", "H1", farm.dm().importProgress()));
    EXPECT_FALSE(ChangeCowNationalID(farm.dm(), "#0000012", ""));
    EXPECT_EQ(test::dumpTables(farm.dm().db), before);
}

TEST(KeyRenames, AFailurePartWayUndoesTheWholeRename)
{
    RenameFarm farm;
    const QString before = test::dumpTables(farm.dm().db);
    {
        // The returned object is held just for this block, so it is gone before the dump and the
        // second rename below.
        const auto failing = farm.failOn("UPDATE", "TestDay");
        EXPECT_THROW(ChangeCowNationalID(farm.dm(), "#0000012", "NZ1234567"), DatabaseError);
    }
    EXPECT_EQ(test::dumpTables(farm.dm().db), before);
    // A key too long for its column is refused at the key row.
    EXPECT_THROW(ChangeCowNationalID(farm.dm(), "#0000012", "NZ123456789012"), DatabaseError);
    EXPECT_EQ(test::dumpTables(farm.dm().db), before);
}

TEST(KeyRenames, ValuesWithQuotesAndLetterCaseChangesAreRenamed)
{
    RenameFarm farm;
    ASSERT_TRUE(ChangeCowNationalID(farm.dm(), "#0000012", "O'Neil\"1"));
    // Inside a double-quoted Jet string a doubled quote stands for one, so this looks for
    // O'Neil"1.
    EXPECT_EQ(farm.count("SELECT Count(*) FROM Lactation WHERE NationalID = \"O'Neil\"\"1\""), 1);
    // Old and new differ in letter case alone. The check for an existing key ignores case, so it
    // must not take the cow's own row for another cow's.
    ASSERT_TRUE(ChangeCowNationalID(farm.dm(), "O'Neil\"1", "o'neil\"1"));
    // The row is found by CowID and the text compared here, where letter case counts.
    EXPECT_EQ(farm.scalar("SELECT NationalID FROM Cow WHERE CowID = 12"), "o'neil\"1");
    EXPECT_THROW(ChangeNationalID(farm.dm(), "Cow; DROP TABLE Cow", "NationalID", "a", "b"),
                 InvalidInput);
}

TEST(KeyRenames, ABullsIdsFollowHimHisTeamRowKeepsHisNationalIdButTakesHisCode)
{
    RenameFarm farm;
    ASSERT_TRUE(ChangeBullNationalID(farm.dm(), "SIRE1", "NZSIRE"));
    ASSERT_TRUE(ChangeBullNationalID(farm.dm(), "BCALF", "NZCALF"));
    EXPECT_EQ(farm.count("SELECT Count(*) FROM Bull WHERE SireNationalID = 'NZSIRE' AND "
                         "MGSNationalID = 'NZSIRE'"),
              1);
    EXPECT_EQ(farm.scalar("SELECT SireNationalID FROM Cow WHERE NationalID = 'DAUGHTER'"),
              "NZSIRE");
    // One calving holds both renamed bulls, SIRE1 as sire and BCALF as second calf, so the count
    // is 1 when both renames reached it.
    EXPECT_EQ(farm.count("SELECT Count(*) FROM Event WHERE SireNationalID = 'NZSIRE' AND "
                         "CalfNationalID2 = 'NZCALF'"),
              1);
    EXPECT_EQ(farm.scalar("SELECT BNationalID FROM InBreed"), "NZSIRE");
    EXPECT_EQ(farm.scalar("SELECT SireNationalID1 FROM PreferredSires"), "NZSIRE");
    // Still the old ID: adding Team to the tables a national ID rename updates would fail here.
    EXPECT_EQ(farm.scalar("SELECT NationalID FROM Team"), "SIRE1");

    ASSERT_TRUE(ChangeBullID(farm.dm(), "SB1", "SB9"));
    // The & joins both columns into one text, so a single scalar checks the two.
    EXPECT_EQ(farm.scalar("SELECT SireBullID & '/' & LastMatingSireID FROM Cow WHERE "
                          "NationalID = 'DAUGHTER'"),
              "SB9/SB9");
    EXPECT_EQ(
        farm.scalar("SELECT SireID FROM Event WHERE Event = 'CN' AND NationalID = '#0000012'"),
        "SB9");
    EXPECT_EQ(farm.scalar("SELECT IBullID FROM InBreed"), "SB9");
    EXPECT_EQ(farm.scalar("SELECT SireBullID2 FROM PreferredSires"), "SB9");
    EXPECT_EQ(farm.scalar("SELECT BullID FROM Team"), "SB9");
}

TEST(KeyRenames, AHerdCodeChangesOnItsCowsTheirDaughtersElsewhereAndItsPedigrees)
{
    RenameFarm farm;
    farm.folders().copyShippedFiles();
    ASSERT_TRUE(ChangeHerdcode(farm.dm(), "H9", "H1", farm.dm().importProgress()));
    // Daisy and CARRIER; the daughter stays in H2.
    EXPECT_EQ(farm.count("SELECT Count(*) FROM Cow WHERE HerdCode = 'H9'"), 2);
    // The daughter stands in herd H2 with her dam's herd code H1.
    EXPECT_EQ(farm.scalar("SELECT DamHerdCode FROM Cow WHERE NationalID = 'DAUGHTER'"), "H9");
    EXPECT_EQ(farm.scalar("SELECT HerdCode FROM Bull WHERE NationalID = 'BCALF'"), "H9");
    EXPECT_EQ(farm.scalar("SELECT HerdCode FROM HerdTestAvg"), "H9");
    EXPECT_EQ(farm.scalar("SELECT Herdcode FROM Stud"), "H9");
    // The farm starts with a Pedigree row for #0000012 alone, so the daughter's row comes from the
    // herd code change.
    EXPECT_EQ(farm.count("SELECT Count(*) FROM Pedigree WHERE NationalID = 'DAUGHTER'"), 1);
}

TEST(KeyRenames, ResetOpenTablesReopensOnlyWhatWasOpen)
{
    TestFarm farm;
    Tdm &data = farm.dm();
    data.qHerdList.open();
    // Static, so the lambda can use it without a capture and it outlives this test: the hook is
    // not removed here, and the next test calls ResetOpenTables too.
    static bool hookClosed = false;
    addOpenTablesHook([](bool closeTables) { hookClosed = closeTables; });
    // False closes and reopens what was open; true, below, leaves it closed. The hook receives the
    // same flag.
    ResetOpenTables(data, false);
    EXPECT_TRUE(data.qHerdList.isOpen());
    EXPECT_FALSE(data.qCow.isOpen());
    EXPECT_FALSE(hookClosed);
    ResetOpenTables(data, true);
    EXPECT_FALSE(data.qHerdList.isOpen());
    EXPECT_TRUE(hookClosed);
}

// An import that reopens every dataset leaves the cow list on the cow the farmer was on.
TEST(KeyRenames, ResetOpenTablesReopensTheCowListOnTheCowItWasOn)
{
    TestFarm farm;
    farm.addHerd("H1");
    // Cow 12 is in the middle, so a list reopened on its first row, 11, or its last, 13, fails the
    // check.
    for (int cowId : {11, 12, 13})
        farm.addCow("H1", cowId, "Cow", "In Milk");
    Tdm &data = farm.dm();
    data.qCow.setSql("SELECT * FROM Cow ORDER BY CowID");
    data.qCow.open();
    ASSERT_TRUE(data.qCow.locate("CowID", 12));
    ResetOpenTables(data, false);
    ASSERT_TRUE(data.qCow.isOpen());
    EXPECT_EQ(data.qCow.asString("CowID"), "12");
}
