/*
 * Drives the bull team through its real database tables: semen stock, corrections, adding and
 * removing bulls, calvings due, inbreeding and preferred sires. Rows are put in through the farm
 * fixture or by SQL, the team is opened and placed on a bull, and the result is read from the
 * team's datasets or straight from the tables. Many of the team's methods ask the user something,
 * so the expected questions and their answers are queued in prompts before the call that raises
 * them. Where a method acts on the current bull, onTeamBull has to come first.
 */
#include "BullFixture.h"

#include "animals/bulls/BullTeam.h"
#include "core/recalc/Recalc.h"
#include "platform/Progress.h"

namespace qw::test {
namespace {

using Answer = Prompter::Answer;

struct BullTeamTest : BullFixture {
    // Built after the BullFixture base, so host already exists when the team takes it.
    BullTeam team{host};

    // Opens the team and makes this bull the current row of dm->qTeam. A failed ASSERT here leaves
    // only this helper, not the test that called it, so the test would go on with the wrong row.
    void onTeamBull(const QString &bullId)
    {
        team.OpenTeam();
        ASSERT_TRUE(dm->qTeam.locate("BullID", bullId));
    }
    // Writes the receipt straight to its table under the bull's national ID. Team.Stock is not
    // touched, so a test can see whether the team brings it into line.
    void receipt(const QString &nationalId, int qty, double cost)
    {
        farm.data().RunSQL(
            QString("INSERT INTO SemenReceipt (NationalID, ReceiptDate, Qty, TotalCost) "
                    "VALUES ('%1', #1/2/2024#, %2, %3)")
                .arg(nationalId)
                .arg(qty)
                .arg(cost));
    }
};

TEST_F(BullTeamTest, SemenTotalsSumTheReceiptsAndStoreTheStrawsBought)
{
    const QString bull = farm.addBull({.bullId = "AI1"});
    farm.addTeam({.bullId = "AI1", .nationalId = bull, .stock = 0, .used = 4});
    receipt(bull, 10, 250);
    receipt(bull, 5, 100);
    onTeamBull("AI1");
    // 10 + 5 straws make 15, and 250 + 100 make 350, so a straw costs 350 / 15 = 23.33. The 15
    // replaces the stock of 0 the row began with, and less the 4 used it leaves 11 on hand.
    const SemenTotalsText t = team.SemenTotals(true);
    EXPECT_EQ(t.qtyPurchased, "15");
    EXPECT_EQ(t.totalCost, "350.00");
    EXPECT_EQ(t.costPerStraw, "23.33");
    EXPECT_EQ(t.strawsUsed, "4.00");
    EXPECT_EQ(dm->qTeam.asDouble("Stock"), 15);
    EXPECT_EQ(dm->qTeam.asDouble("StockOnHand"), 11);

    // The receipts list carries the cost of a straw.
    team.qSemen.open();
    ASSERT_EQ(team.qSemen.recordCount(), 2);
    // Locating the receipt of 10 straws also makes it the current one, which DeleteReceipt then
    // removes; the receipt of 5 remains. Its straw cost is 250 / 10 = 25.
    ASSERT_TRUE(team.qSemen.locate("Qty", 10));
    EXPECT_DOUBLE_EQ(team.qSemen.asDouble("StrawCost"), 25.0);

    // Deleting a receipt (or answering No) leaves Team.Stock equal to the receipts.
    prompts.expectYesNo("Are You Sure?", Answer::Yes);
    EXPECT_TRUE(team.DeleteReceipt());
    EXPECT_EQ(value("SELECT Stock FROM Team").toInt(), 5);
    EXPECT_EQ(value("SELECT Stock FROM Team").toInt(),
              value("SELECT Sum(Qty) FROM SemenReceipt").toInt());
}

TEST_F(BullTeamTest, StockLevelAnswerMustReadAsANumber)
{
    const QString bull = farm.addBull({.bullId = "AI2"});
    farm.addTeam({.bullId = "AI2", .nationalId = bull, .stock = 15, .used = 0});
    onTeamBull("AI2");
    // The message begins with the answer as typed, so the empty answer gives one that starts with
    // a blank. "1-2" and "--" hold only characters a number may contain, yet do not read as one.
    for (const char *bad : {"abc", "1-2", "", "--"}) {
        prompts.expectInput("Enter New Stock Level", QString(bad))
            .expectInformation(QString(bad) + " Is not a valid number.");
        EXPECT_FALSE(team.CorrectStock()) << bad;
    }
    prompts.expectInput("Enter New Stock Level", QString("6"));
    EXPECT_TRUE(team.CorrectStock());
    // The level entered is what is left: 15 bought less 6 on hand makes 9 used.
    EXPECT_EQ(value("SELECT Used FROM Team").toInt(), 9);
    // The correction must leave the same bull current.
    EXPECT_EQ(dm->qTeam.asString("BullID"), "AI2");

    // These three prompts serve two calls. The first call gets x and the refusal and changes
    // nothing; the second gets n, which is accepted in lower case and stored as N.
    prompts.expectInput("A = Artificial : N = Natural", QString("x"))
        .expectInformation("Bull type must be A or N.")
        .expectInput("A = Artificial : N = Natural", QString("n"));
    EXPECT_FALSE(team.CorrectType());
    EXPECT_TRUE(team.CorrectType());
    EXPECT_EQ(value("SELECT Type FROM Team").toString(), "N");
}

TEST_F(BullTeamTest, RemoveAllUnusedKeepsOnlyBullsOfCowsStillOnTheFarm)
{
    // All three have 20 straws and none used, so stock alone does not save a bull from removal.
    for (const char *id : {"STOCKED", "INMILK", "SOLDCOW"})
        farm.addTeam({.bullId = id, .nationalId = QString("N") + id, .stock = 20, .used = 0});
    farm.addCow({.cowId = 1, .lastMatingSireId = "INMILK"});
    // A sold cow's last mating does not count as a use of the bull, so SOLDCOW goes as well.
    farm.addCow({.cowId = 2, .status = "Sold", .lastMatingSireId = "SOLDCOW"});
    // A stray Enter keeps the team.
    prompts.expectEnter(ScriptedPrompter::Kind::YesNo,
                        "Are You Sure You Wish To Remove All Currently Unused Bulls?");
    EXPECT_FALSE(team.RemoveAllUnused());
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 3);
    prompts.expectYesNo("Are You Sure You Wish To Remove All Currently Unused Bulls?", Answer::Yes);
    EXPECT_TRUE(team.RemoveAllUnused());
    // This reads one row only; the count below shows that there is no other.
    EXPECT_EQ(value("SELECT BullID FROM Team").toString(), "INMILK");
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 1);
}

TEST_F(BullTeamTest, RemoveTakesTheReceiptsInOneActionAndRefusesCalvingsPending)
{
    const QString bull = farm.addBull({.bullId = "R1", .name = "RUBY"});
    farm.addTeam({.bullId = "R1", .nationalId = bull, .name = "RUBY"});
    receipt(bull, 10, 100);
    // Her last mating names R1 and she has not left the herd, which makes a calving pending. The
    // refusal comes before any question, so no Yes or No is queued for it.
    const QString cow = farm.addCow({.cowId = 4, .lastMatingSireId = "R1"});
    onTeamBull("R1");
    prompts.expectInformation("Bull with calvings pending can not be deleted.");
    EXPECT_FALSE(team.RemoveTeamBull());

    // Ending the same cow's time in the herd is all that lifts the refusal.
    farm.data().RunSQL(
        QString("UPDATE Cow SET TerminationDate = #1/1/2024# WHERE NationalID = '%1'").arg(cow));
    prompts.expectYesNo("Delete R1 - RUBY And Semen Receipts From Team\r\rAre You Sure?",
                        Answer::Yes);
    {
        // Deletes from SemenReceipt fail for as long as this object lives. The inner block ends
        // it, so that the second removal can succeed.
        auto failing = farm.failOn("DELETE", "SemenReceipt");
        EXPECT_THROW(team.RemoveTeamBull(), Error);
    }
    // The bull is still on the team although the removal had begun: both deletes take effect or
    // neither does.
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 1);

    // Opens the team again and returns to the bull before the second try.
    onTeamBull("R1");
    prompts.expectYesNo("Delete R1 - RUBY And Semen Receipts From Team\r\rAre You Sure?",
                        Answer::Yes);
    EXPECT_TRUE(team.RemoveTeamBull());
    EXPECT_EQ(count("SELECT Count(*) FROM Team"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM SemenReceipt"), 0);
}

TEST_F(BullTeamTest, AddingToTheTeamOffersTheCommonNamesAndCountsKeptReceipts)
{
    const QString bull = farm.addBull(
        {.bullId = "C1", .name = "CHARLIE", .breed = "", .more = {{"CommonName1", "CHUCK"}}});
    // The receipt is there before the bull joins the team, and its 8 straws must become the new
    // row's stock.
    receipt(bull, 8, 80);
    prompts.expectInformation("No bull selected. Please select a Bull");
    EXPECT_FALSE(team.AddToTeamForm(QString()));

    auto form = team.AddToTeamForm(bull);
    ASSERT_TRUE(form);
    // The choices are the common name and then the bull ID; the full name CHARLIE is not among
    // them.
    EXPECT_EQ(form->displayNames, (QStringList{"CHUCK", "C1"}));
    EXPECT_EQ(form->type, "A");
    form->displayName = "";
    prompts.expectInformation("Display Name Can Not Be Left Blank");
    // A refused save leaves the form usable: the same form is corrected and saved below.
    EXPECT_FALSE(form->SaveTeam());
    form->displayName = "CHUCK";
    EXPECT_TRUE(form->SaveTeam());
    const auto row = farm.rows("SELECT * FROM Team").first();
    // The bull was added with an empty breed, which the team stores as XXXX.
    EXPECT_EQ(row["Breed"].toString(), "XXXX");
    EXPECT_EQ(row["Stock"].toInt(), 8);

    prompts.expectInformation("Bull already exists in Bull Team");
    EXPECT_FALSE(team.AddToTeamForm(bull));

    onTeamBull("C1");
    // The edit form works on the current team row, hence onTeamBull before it, and offers the same
    // choices as the form for adding.
    auto edit = team.EditTeamForm();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->displayNames, (QStringList{"CHUCK", "C1"}));
}

TEST_F(BullTeamTest, CalvingsDueAre283DaysAfterTheLastServiceWhateverTheGestation)
{
    const QString bull = farm.addBull({.bullId = "D1"});
    farm.addTeam({.bullId = "D1", .nationalId = bull});
    farm.addCow({.cowId = 1, .lastMatingDate = QDate(2024, 1, 1), .lastMatingSireId = "D1"});
    // Served on the same day by the same bull, but she has left the herd, so only one calving is
    // expected.
    farm.addCow({.cowId = 2,
                 .lastMatingDate = QDate(2024, 1, 1),
                 .lastMatingSireId = "D1",
                 .more = {{"TerminationDate", QDate(2024, 3, 1)}}});
    // A gestation of 270 days would give 27 September 2024. The expected 10 October is 283 days
    // after 1 January, counting 29 February.
    farm.data().RunSQL("UPDATE Options SET GestationLength = 270");
    onTeamBull("D1");
    team.qCalvingsDue.open();
    ASSERT_EQ(team.qCalvingsDue.recordCount(), 1);
    EXPECT_EQ(team.qCalvingsDue.asDate("Due"), QDate(2024, 10, 10));
    // Shown as a date, not as a day number.
    EXPECT_TRUE(team.qCalvingsDue.isDateField(team.qCalvingsDue.fieldIndex("Due")));
}

TEST_F(BullTeamTest, InbreedingReportListsCurrentFemalesOfTheHerd)
{
    const QString bull = farm.addBull({.bullId = "I1"});
    farm.addTeam({.bullId = "I1", .nationalId = bull});
    const QString cow = farm.addCow({.cowId = 8, .name = "DAISY", .status = "Dry"});
    const QString sold = farm.addCow({.cowId = 9, .status = "Sold"});
    // Both rows carry the same number, name and status Dry, so the sold cow can be left out only
    // by looking at her record in Cow.
    for (const QString &c : {cow, sold})
        farm.data().RunSQL(
            QString("INSERT INTO InBreed (CNationalID, BNationalID, CowID, Name, Status, Inbreed) "
                    "VALUES ('%1', '%2', 8, 'DAISY', 'Dry', 6.25)")
                .arg(c, bull));
    onTeamBull("I1");
    ListReport report("Reports", "rptInbreed");
    ASSERT_TRUE(report.fillReport(team.InbreedReportSQL(true)));
    // fillReport writes its rows to the Report table, where the percentage is already text.
    const auto rows = farm.rows("SELECT * FROM Report");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()["Inbreed"].toString(), "6.25%");
}

TEST_F(BullTeamTest, PreferredSiresListJoinsEveryCowOrOnlyThoseWithSires)
{
    const QString a = farm.addCow({.cowId = 1});
    farm.addCow({.cowId = 2});
    // Only the third sire is filled in, which must be enough for the cow to count as having
    // preferred sires.
    farm.data().RunSQL(
        QString("INSERT INTO PreferredSires (NationalID, SireBullID3) VALUES ('%1', 'X')").arg(a));
    team.DisplayPreferredSiresReport();
    EXPECT_EQ(team.qPreferredSires.recordCount(), 2);
    team.preferredOnly = true;
    team.DisplayPreferredSiresReport();
    ASSERT_EQ(team.qPreferredSires.recordCount(), 1);
    // The only row left is cow 1, so she is the current cow whom the form takes.
    EXPECT_EQ(team.EditPreferredSiresForm().cowNationalId, a);
    ASSERT_TRUE(team.preferredList.fillReport(team.SetPreferredSiresSQL(true)));
    EXPECT_EQ(farm.rows("SELECT * FROM Report").size(), 1);

    // A stray Enter on either delete keeps the sires.
    const QString all =
        "*** WARNING ***\r\rThis Will Remove All Preferred Sires For All Cows\r\rAre You Sure?";
    prompts
        .expectEnter(ScriptedPrompter::Kind::YesNo,
                     "Delete Preferred Sires For Cow 1\r\rAre You Sure?")
        .expectEnter(ScriptedPrompter::Kind::YesNo, all);
    EXPECT_FALSE(team.RemovePreferredSires());
    EXPECT_FALSE(team.RemoveAllPreferredSires());
    EXPECT_EQ(count("SELECT Count(*) FROM PreferredSires"), 1);

    prompts.expectYesNo("Delete Preferred Sires For Cow 1\r\rAre You Sure?", Answer::Yes);
    EXPECT_TRUE(team.RemovePreferredSires());
    EXPECT_EQ(count("SELECT Count(*) FROM PreferredSires"), 0);
    // The delete before this emptied the table, so a new row gives the delete for all cows
    // something to remove.
    farm.data().RunSQL(
        QString("INSERT INTO PreferredSires (NationalID, SireBullID1) VALUES ('%1', 'Y')").arg(a));
    prompts.expectYesNo(all, Answer::Yes);
    EXPECT_TRUE(team.RemoveAllPreferredSires());
    EXPECT_EQ(count("SELECT Count(*) FROM PreferredSires"), 0);
}

// Showing the tab again rebuilds nothing while the farm is unchanged, and any write (here a
// cow's sire changed by another statement) makes the next showing rebuild to the same table a
// full rebuild gives.
TEST_F(BullTeamTest, InbreedingIsRebuiltOnlyAfterAWrite)
{
    const QString bull = farm.addBull({.bullId = "TB1"});
    farm.addTeam({.bullId = "TB1", .nationalId = bull});
    // TB1 has two daughters, cows 1 and 3, and a granddaughter, cow 2, through cow 1. That makes
    // the three rows expected below.
    const QString daughter =
        farm.addCow({.cowId = 1, .status = "Dry", .more = {{"SireNationalID", bull}}});
    farm.addCow({.cowId = 2, .status = "Heifer", .more = {{"DamNationalID", daughter}}});
    farm.addCow({.cowId = 3, .status = "Heifer", .more = {{"SireNationalID", bull}}});
    SilentProgress quiet;
    // Done before the first rebuild, since a write between the two calls would count as a change
    // to the farm.
    HerdRecalc(farm.data(), quiet).BuildAllPedigree();
    // Turns each row into one line of text and fixes the order, so that two states of the table
    // can be compared as plain lists.
    const auto rows = [this] {
        QStringList out;
        for (const auto &r :
             farm.rows("SELECT CNationalID, BNationalID, SirePos, DamPos, Inbreed FROM InBreed "
                       "ORDER BY CNationalID, BNationalID, SirePos, DamPos"))
            out << QStringList{r["CNationalID"].toString(), r["BNationalID"].toString(),
                               r["SirePos"].toString(), r["DamPos"].toString(),
                               r["Inbreed"].toString()}
                       .join(u'|');
        return out;
    };
    EXPECT_TRUE(team.RebuildInbreeding());
    const QStringList first = rows();
    ASSERT_EQ(first.size(), 3);
    // The first rebuild wrote to InBreed itself, and that must not count as a change, or every
    // showing would rebuild.
    EXPECT_FALSE(team.RebuildInbreeding());
    EXPECT_EQ(rows(), first);

    // A write from elsewhere to InBreed does count, so the emptied table is filled again.
    farm.data().RunSQL("DELETE * FROM InBreed");
    EXPECT_TRUE(team.RebuildInbreeding());
    EXPECT_EQ(rows(), first);

    farm.data().RunSQL("UPDATE Cow SET Status = 'Sold' WHERE CowID = 3");
    EXPECT_TRUE(team.RebuildInbreeding());
    // Cow 3 is sold and drops out; cows 1 and 2 remain.
    EXPECT_EQ(rows().size(), 2);
}

} // namespace
} // namespace qw::test
