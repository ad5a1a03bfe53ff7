/*
 * Tests the bull list page against a small farm: searching, the pedigree, deleting, copying to the
 * BULLS herd, correcting, renaming and printing. Most tests add bulls and the rows that refer to
 * them, run a search, put the list on one bull and call an action, then check the tables and the
 * answer. Prompts are scripted in the order in which the action must ask them. The recurring
 * concern is that rows naming a bull, such as those in Team, InBreed, SemenReceipt, Cow and the
 * events, follow him or block the change.
 */
#include "BullFixture.h"

#include "animals/bulls/BullList.h"
#include "animals/bulls/BullTeam.h"
#include "core/KeyRenames.h"

namespace qw::test {
namespace {

using Answer = Prompter::Answer;

struct BullListTest : BullFixture {
    // Built on the host of the base fixture, which is constructed before this member together with
    // the farm.
    BullList bulls{host};

    // Runs the current search and sorts the IDs, so the expected lists say nothing about the order
    // of the page.
    QStringList listed()
    {
        bulls.Search();
        QStringList ids;
        for (bulls.qBullSearch.first(); !bulls.qBullSearch.eof(); bulls.qBullSearch.next())
            ids << bulls.qBullSearch.asString("BullID");
        ids.sort();
        return ids;
    }
    // Puts the search list on the bull before displaying him, as the actions work on the current
    // bull. The ASSERT leaves only this helper: a failed choice marks the test as failed but does
    // not stop it.
    void choose(const QString &nationalId)
    {
        bulls.Search();
        bulls.qBullSearch.locate("NationalID", nationalId);
        ASSERT_TRUE(bulls.DisplayBull(nationalId));
    }
};

TEST_F(BullListTest, ArtificialSearchListsOnlyWhatEveryWordMatches)
{
    farm.addBull({.bullId = "HOL12",
                  .name = "GOLDWYN",
                  .more = {{"NASISActive", true}, {"CommonName1", "GOLDY"}}});
    farm.addBull({.bullId = "JER12", .name = "HOLLY", .more = {{"NASISActive", true}}});
    farm.addBull({.bullId = "HOL99", .name = "BOLTON", .more = {{"NASISActive", true}}});
    farm.addBull({.bullId = "OLD12", .name = "HOLDEN"});
    farm.addBull({.bullId = "OC1", .name = "O'NEILL", .more = {{"NASISActive", true}}});

    // OLD12 is the only bull not active, so he appears only where activeOnly is false. For HOL 12,
    // bull JER12 matches with HOL from his name HOLLY and 12 from his ID, while HOL99 lacks the
    // 12. Looking for HOL in column 2, the Bull ID, drops JER12 again.
    struct Case {
        const char *text;
        int searchIn;
        bool activeOnly;
        QStringList expected;
    } cases[] = {
        {"", 0, true, {}}, // an empty search lists no artificial bull
        {"O", 3, true, {"HOL12", "HOL99", "JER12", "OC1"}},
        {"HOL 12", 0, true, {"HOL12", "JER12"}}, // both words, in any searched column
        {"HOL 12", 0, false, {"HOL12", "JER12", "OLD12"}},
        {"GOLDY", 1, true, {"HOL12"}},
        {"HOL", 2, true, {"HOL12", "HOL99"}},
        {"O'NEILL", 3, true, {"OC1"}}, // a quote is searched for, not a fault
    };
    for (const Case &c : cases) {
        // The whole search is replaced for each case, so no setting carries over from the one
        // before.
        bulls.search = {
            .artificial = true, .activeOnly = c.activeOnly, .searchIn = c.searchIn, .text = c.text};
        EXPECT_EQ(listed(), c.expected) << c.text << " in " << c.searchIn;
    }
}

TEST_F(BullListTest, NaturalBullsOfTheHerdAndOfNoHerdAreListedWithTheirParents)
{
    farm.addHerd({.herdCode = "7654321"});
    const QString sire = farm.addBull({.bullId = "AISIRE", .name = "BIG SIRE"});
    const QString dam = farm.addCow({.cowId = 44, .name = "MUM"});
    farm.addBull({.bullId = "101",
                  .name = "HOME",
                  .natural = true,
                  .herdCode = "1234567",
                  .more = {{"SireNationalID", sire}, {"DamNationalID", dam}}});
    farm.addBull({.bullId = "102", .name = "ANYWHERE", .natural = true});
    farm.addBull({.bullId = "103", .name = "AWAY", .natural = true, .herdCode = "7654321"});
    bulls.search.artificial = false;
    // Bull 103 is left out for his other herd and AISIRE because he is not a natural bull.
    EXPECT_EQ(listed(), (QStringList{"101", "102"}));
    // The parents come with the list's own rows: the sire's name from Bull, the dam's name and cow
    // ID from Cow.
    bulls.qBullSearch.locate("BullID", "101");
    EXPECT_EQ(bulls.qBullSearch.asString("SireName"), "BIG SIRE");
    EXPECT_EQ(bulls.qBullSearch.asString("DamName"), "MUM");
    EXPECT_EQ(bulls.qBullSearch.asInteger("DamCowID"), 44);
}

TEST_F(BullListTest, PedigreeShowsTwoGenerationsAndFallsBackToTheMaternalGrandsire)
{
    // The pedigree's columns are numbered by place: 2 sire, 3 dam, 4 and 5 the sire's parents, 6
    // and 7 the dam's parents. The dam starts without parents, so place 6 can come only from the
    // bull's own MGSNationalID.
    const QString gs = farm.addBull({.bullId = "GS", .name = "GRANDSIRE"});
    const QString mgs = farm.addBull({.bullId = "MGS", .name = "MATERNAL"});
    const QString gd = farm.addCow({.cowId = 70, .name = "GRANDDAM"});
    const QString sire = farm.addBull({.bullId = "SIRE",
                                       .name = "SIRE",
                                       .more = {{"SireNationalID", gs}, {"DamNationalID", gd}}});
    const QString dam = farm.addCow({.cowId = 71, .name = "DAM"});
    const QString bull = farm.addBull(
        {.bullId = "77",
         .name = "FARM BULL",
         .natural = true,
         .more = {{"SireNationalID", sire}, {"DamNationalID", dam}, {"MGSNationalID", mgs}}});
    bulls.search.artificial = false;
    choose(bull);
    bulls.OpenPedigree();
    const db::Dataset &p = bulls.qBPedigree;
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p.asString("2BullID"), "SIRE");
    EXPECT_EQ(p.asString("3Name"), "DAM");
    EXPECT_EQ(p.asString("4Name"), "GRANDSIRE");
    EXPECT_EQ(p.asInteger("5CowID"), 70);
    EXPECT_EQ(p.asString("6BullID"), "MGS"); // the dam has no sire recorded
    EXPECT_TRUE(p.asString("7NationalID").isEmpty());

    // With the dam's sire recorded, it is the one shown.
    farm.data().RunSQL(
        QString("UPDATE Cow SET SireNationalID = '%1' WHERE NationalID = '%2'").arg(gs, dam));
    // The bull still has MGS as his maternal grandsire, but the dam's own record now names GS and
    // goes first. The pedigree has to be opened again to read the change.
    bulls.OpenPedigree();
    EXPECT_EQ(bulls.qBPedigree.asString("6BullID"), "GS");
}

TEST_F(BullListTest, DeleteMakesEveryCheckAndRefusesABullWithASoldCowInCalfToHim)
{
    const QString bull = farm.addBull({.bullId = "55", .name = "BUSY", .natural = true});
    // The cow is sold, yet her last mating to 55 still counts as a calving pending.
    farm.addCow({.cowId = 1, .status = "Sold", .lastMatingSireId = "55"});
    farm.addCow({.cowId = 2, .more = {{"SireNationalID", bull}}});
    farm.addBull({.bullId = "SON", .more = {{"SireNationalID", bull}}});
    bulls.search.artificial = false;
    choose(bull);
    // All three warnings must come, one for each kind of reference, so the checks do not stop at
    // the first that fails.
    prompts
        .expectYesNo("Are You Sure You Wish To Delete This Natural Bull?\r\r55 - BUSY", Answer::Yes)
        .expectWarning("This Bull Has Calvings Pending And Can Not Be Deleted!")
        .expectWarning("This Bull Has Daughters Recorded And Can Not Be Deleted!")
        .expectWarning("This Bull Has Sons Recorded And Can Not Be Deleted!");
    EXPECT_FALSE(bulls.DeleteBull());
    EXPECT_EQ(count("SELECT Count(*) FROM Bull WHERE BullID = '55'"), 1);
    // Even a refused delete leaves the bull's own dataset closed.
    EXPECT_FALSE(bulls.qBull.isOpen());
}

TEST_F(BullListTest, DeleteTakesTheTeamAndInbreedingRowsInOneAction)
{
    const QString bull = farm.addBull({.bullId = "56", .name = "FREE", .natural = true});
    farm.addTeam({.bullId = "56", .nationalId = bull});
    farm.data().RunSQL(
        QString("INSERT INTO InBreed (CNationalID, BNationalID) VALUES ('C1', '%1')").arg(bull));
    farm.data().RunSQL(
        QString("INSERT INTO SemenReceipt (NationalID, Qty) VALUES ('%1', 5)").arg(bull));
    bulls.search.artificial = false;

    choose(bull);
    prompts.expectYesNo("Are You Sure You Wish To Delete This Natural Bull?\r\r56 - FREE",
                        Answer::Yes);
    {
        // The delete in Bull is made to fail, and the Team and InBreed rows must still be there
        // afterwards: all three deletes belong to one transaction.
        auto failing = farm.failOn("DELETE", "Bull");
        EXPECT_THROW(bulls.DeleteBull(), Error);
    }
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM InBreed"), 1);

    choose(bull);
    prompts
        .expectYesNo("Are You Sure You Wish To Delete This Natural Bull?\r\r56 - FREE", Answer::Yes)
        .expectInformation("Bull Deleted");
    EXPECT_TRUE(bulls.DeleteBull());
    EXPECT_EQ(count("SELECT Count(*) FROM Bull"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM InBreed"), 0);
    // The semen receipt outlives the bull, unlike his team and inbreeding rows.
    EXPECT_EQ(count("SELECT Count(*) FROM SemenReceipt"), 1);
}

TEST_F(BullListTest, CopyToBullsHerdMakesADryCowAndRemovesTheBullOnlyAsDeleteWould)
{
    farm.addHerd({.herdCode = "BULLS", .name = "Bulls"});
    // The ID has seven digits and the name 21 characters, both longer than the cow made from him
    // keeps.
    const QString bull =
        farm.addBull({.bullId = "1234567", .name = "A VERY LONG BULL NAME", .natural = true});
    farm.addTeam({.bullId = "1234567", .nationalId = bull});
    // This sold cow gives the bull a pending calving, which blocks his removal but not the copy.
    farm.addCow({.cowId = 9, .status = "Sold", .lastMatingSireId = "1234567"});
    bulls.search.artificial = false;
    bulls.Search();
    // Two questions are asked, first for the copy and then for the removal. The removal goes
    // through the same check as a delete and ends in its warning.
    prompts.expectYesNo("Copy Bull 1234567 to BULLS Herd?", Answer::Yes)
        .expectYesNo("If you are not going to use this bull for joining or registering him, he "
                     "can be removed from this list.\r\rDo you wish to remove this bull?",
                     Answer::Yes)
        .expectWarning("This Bull Has Calvings Pending And Can Not Be Deleted!");
    // The copy counts as done even though the removal after it was refused.
    EXPECT_TRUE(bulls.CopyToBullsHerd());
    // The new cow has the bull's national ID. Her cow ID is the last six digits, 1234567 becoming
    // 234567, and Name is cut to A VERY LONG BULL, while StudName keeps the whole name.
    const QVariantMap cow = farm.cow(bull);
    EXPECT_EQ(cow["CowID"].toInt(), 234567);
    EXPECT_EQ(cow["Status"].toString(), "Dry");
    EXPECT_EQ(cow["Name"].toString(), "A VERY LONG BULL");
    EXPECT_EQ(cow["StudName"].toString(), "A VERY LONG BULL NAME");
    EXPECT_EQ(count("SELECT Count(*) FROM Bull"), 1);

    // The cow made by the first copy now holds the ID in herd BULLS, so a second copy is refused
    // before the question about removal.
    prompts.expectYesNo("Copy Bull 1234567 to BULLS Herd?", Answer::Yes)
        .expectInformation("Bull ID already in herd BULLS.");
    EXPECT_FALSE(bulls.CopyToBullsHerd());

    // Without the pending calving he goes, with his team row.
    farm.data().RunSQL("DELETE FROM Cow");
    prompts.expectYesNo("Copy Bull 1234567 to BULLS Herd?", Answer::Yes)
        .expectYesNo("If you are not going to use this bull for joining or registering him, he "
                     "can be removed from this list.\r\rDo you wish to remove this bull?",
                     Answer::Yes);
    EXPECT_TRUE(bulls.CopyToBullsHerd());
    EXPECT_EQ(count("SELECT Count(*) FROM Bull"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 0);
}

TEST_F(BullListTest, CorrectBullMovesProgenyAndKeepsTheFarmersNotes)
{
    const QString wrong = farm.addBull({.bullId = "WRONG", .name = "WRONG NAME", .natural = true});
    const QString right =
        farm.addBull({.bullId = "RIGHT", .name = "O'RIGHT", .more = {{"CommonName1", "RIGHTY"}}});
    // The cow names the wrong bull twice, as her own sire and as the sire of her last mating; both
    // must move to the right one.
    const QString cow =
        farm.addCow({.cowId = 3, .lastMatingSireId = "WRONG", .more = {{"SireNationalID", wrong}}});
    farm.addEvent({.nationalId = cow,
                   .date = QDate(2024, 1, 1),
                   .code = "MA",
                   .sireId = "WRONG",
                   .sireNationalId = wrong,
                   .notes = "WRONG NAME, cow bulling hard"});
    bulls.search.artificial = false;
    bulls.Search();
    // The ID is typed in lower case and still finds RIGHT. The apostrophe in his name has to pass
    // through the SQL of the correction.
    prompts.expectInput("Enter Correct Bull ID", QString("right"))
        .expectYesNo("O'RIGHT\r\rIs this the correct bull?", Answer::Yes);
    EXPECT_TRUE(bulls.CorrectBull());
    const QVariantMap event = farm.events(cow).first();
    EXPECT_EQ(event["SireNationalID"].toString(), right);
    // Only the bull's name within the note is exchanged; the farmer's words after it stay.
    EXPECT_EQ(event["Notes"].toString(), "O'RIGHT, cow bulling hard");
    EXPECT_EQ(farm.cow(cow)["SireBullID"].toString(), "RIGHT");
    EXPECT_EQ(farm.cow(cow)["LastMatingSireID"].toString(), "RIGHT");
    // The test adds no team row, so the correction has made one for RIGHT. Its display name is the
    // common name RIGHTY and not O'RIGHT.
    EXPECT_EQ(value("SELECT DisplayName FROM Team WHERE BullID = 'RIGHT'").toString(), "RIGHTY");

    prompts.expectInput("Enter Correct Bull ID", QString("NOSUCH"))
        .expectInformation("Bull ID Not Found.");
    EXPECT_FALSE(bulls.CorrectBull());
}

TEST_F(BullListTest, ARenamedTeamBullKeepsHisTeamRowAndIsNotTakenForUnused)
{
    const QString bull = farm.addBull({.bullId = "60", .name = "RENAMED", .natural = true});
    farm.addTeam({.bullId = "60", .nationalId = bull, .type = "N"});
    // This mating is the only use of the bull that the test records, and it is entered under his
    // old ID.
    farm.addCow({.cowId = 5, .lastMatingSireId = "60"});
    bulls.search.artificial = false;
    choose(bull);
    prompts.expectInput("Enter New Bull ID", QString("61"));
    EXPECT_TRUE(bulls.ChangeBullID());
    EXPECT_EQ(value("SELECT LocalBullID FROM Bull").toString(), "61");
    EXPECT_EQ(value("SELECT BullID FROM Team").toString(), "61");

    BullTeam team(host);
    // The team row must survive this clean-up: the bull is now 61 in Bull and Team, and his mating
    // with cow 5 still has to count as a use.
    prompts.expectYesNo("Are You Sure You Wish To Remove All Currently Unused Bulls?", Answer::Yes);
    team.RemoveAllUnused();
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 1);

    choose(bull);
    // Nine characters, one over the limit for a rename.
    prompts.expectInput("Enter New Bull ID", QString("123456789"))
        .expectInformation("Bull ID Must Be 8 Or Less Characters Long");
    EXPECT_FALSE(bulls.ChangeBullID());
}

TEST_F(BullListTest, ANewNationalIdTakesTheTeamRowAndReceiptsAlong)
{
    const QString bull = farm.addBull({.bullId = "62", .natural = true});
    farm.addBull({.nationalId = "TAKEN0001", .bullId = "OTHER"});
    farm.addTeam({.bullId = "62", .nationalId = bull});
    farm.data().RunSQL(
        QString("INSERT INTO SemenReceipt (NationalID, Qty) VALUES ('%1', 5)").arg(bull));
    bulls.search.artificial = false;
    choose(bull);
    // The script covers three calls, each asking once: SHORT has five characters, TAKEN0001 has
    // nine but belongs to another bull, and NEWID0001 has nine and is free. A refusal leaves the
    // chosen bull in place, so he is not chosen again between the calls.
    prompts.expectInput("Enter New National ID", QString("SHORT"))
        .expectInformation("National ID Must Be 9 Characters Long")
        .expectInput("Enter New National ID", QString("TAKEN0001"))
        .expectInformation("National ID already used by Bull : OTHER")
        .expectInput("Enter New National ID", QString("NEWID0001"));
    EXPECT_FALSE(bulls.ChangeNationalID());
    EXPECT_FALSE(bulls.ChangeNationalID());
    EXPECT_TRUE(bulls.ChangeNationalID());
    // Team and SemenReceipt refer to the bull by national ID, so rows left under the old one would
    // no longer belong to any bull.
    EXPECT_EQ(value("SELECT NationalID FROM Team").toString(), "NEWID0001");
    EXPECT_EQ(value("SELECT NationalID FROM SemenReceipt").toString(), "NEWID0001");
}

TEST_F(BullListTest, PrintedNaturalListFillsTheReportTableInTheDefinitionsOrder)
{
    farm.addBull({.bullId = "B2", .name = "SECOND", .natural = true});
    farm.addBull({.bullId = "B1", .name = "FIRST", .natural = true});
    bulls.search.artificial = false;
    // Asks for the printing form of the statement, which comes as a list of lines. INTO Report
    // must be a line by itself, and the sort order must be the last line.
    const QStringList lines = bulls.SetBullSearchSQL(true);
    EXPECT_TRUE(lines.contains("INTO Report"));
    EXPECT_TRUE(lines.last().startsWith("ORDER BY Bull.BullID")) << lines.last().toStdString();
    // Running those lines creates the Report table, which the last check reads back with one row
    // for each natural bull.
    ASSERT_TRUE(bulls.naturalList.fillReport(lines));
    EXPECT_EQ(farm.rows("SELECT BullID FROM Report").size(), 2);
}

} // namespace
} // namespace qw::test
