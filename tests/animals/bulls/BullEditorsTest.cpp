/*
 * Drives the bull, semen receipt and preferred sires forms through their fields and methods, with
 * no dialog on screen. A test fills a form, calls the Leave method of a box or the Save method,
 * and checks the box returned for the focus, the form's fields and the rows written. Each message
 * is scripted with an expect call before the call that shows it. Where a save touches more than
 * one row, farm.failOn makes one write fail to show that nothing of the save remains.
 */
#include "BullFixture.h"

#include "animals/bulls/BullEditors.h"
#include "shell/BreedCode.h"

namespace qw::test {
namespace {

struct BullEditorsTest : BullFixture {
    // Gives a form as filled in for a new bull. The herd goes into both herdCode and damHerdCode,
    // so the dam is taken from the bull's own herd unless a test changes it.
    BullForm adding(const QString &bullId, const QString &name, const QString &herd = "1234567")
    {
        BullForm f;
        f.caption = "Add Bull";
        f.bullId = bullId;
        f.name = name;
        f.herdCode = herd;
        f.damHerdCode = herd;
        return f;
    }
};

TEST_F(BullEditorsTest, AddingRefusesMissingValuesTakenIdsAndIdsTooLongBeforeWriting)
{
    farm.addHerd({.herdCode = "XYZ123K"});
    // This bull's Bull ID is OLD, so 123 below is refused for herd XYZ123K through the national ID
    // alone: the typed number is padded to six digits, as 124 becomes #BK000124 further down.
    farm.addBull({.nationalId = "#BK000123", .bullId = "OLD"});
    BullForm f = adding("", "NAME");
    prompts.expectInformation("Bull Must Have A Numeric ID.");
    EXPECT_EQ(f.SaveBull(), BullForm::Box::BullID);
    f = adding("5", "");
    prompts.expectInformation("Bull Must Have A Name.");
    EXPECT_EQ(f.SaveBull(), BullForm::Box::Name);
    f = adding("123", "NEW", "XYZ123K");
    prompts.expectWarning(
        "Bull ID already used in herd XYZ123K\r\rPlease change the ID or select another herd");
    EXPECT_EQ(f.SaveBull(), BullForm::Box::BullID);
    // Seven characters, one more than the form allows.
    f = adding("1234567", "TOO LONG");
    prompts.expectInformation("Bull ID Must Be 6 Or Less Characters Long.");
    EXPECT_EQ(f.SaveBull(), BullForm::Box::BullID);
    // Only the bull set up at the start is there: none of the four refused saves wrote a row.
    EXPECT_EQ(count("SELECT Count(*) FROM Bull"), 1);

    // A name with quotes is stored as typed, and found again.
    f = adding("124", "O'NEILL \"BIG\"", "XYZ123K");
    EXPECT_EQ(f.SaveBull(), BullForm::Box::None);
    EXPECT_EQ(f.nationalId, "#BK000124");
    EXPECT_EQ(value("SELECT Name FROM Bull WHERE LocalBullID = '124'").toString(),
              "O'NEILL \"BIG\"");
    // The form's breed was left empty, and the row gets XXXX in its place.
    EXPECT_EQ(value("SELECT Breed FROM Bull WHERE LocalBullID = '124'").toString(), "XXXX");

    // Bull 124 was saved in herd XYZ123K and this form is for herd 1234567, yet leaving the box
    // refuses the ID and empties it, before any save.
    BullForm again = adding("124", "X");
    prompts.expectInformation("Bull ID already used.");
    EXPECT_EQ(again.LeaveBullID(), BullForm::Box::BullID);
    EXPECT_TRUE(again.bullId.isEmpty());
}

TEST_F(BullEditorsTest, LookupsFillParentsAndAFailedOneLeavesNoHiddenId)
{
    const QString sire = farm.addBull({.bullId = "SIRE1", .name = "BIG", .breed = "HF"});
    const QString gs = farm.addBull({.bullId = "GS1", .name = "GRAND"});
    // The dam carries her own sire, which is where LeaveDam gets the maternal grandsire for the
    // new bull; the box is then locked.
    const QString dam = farm.addCow(
        {.cowId = 12,
         .name = "MUM",
         .breed = "HF",
         .more = {{"SireNationalID", gs}, {"SireBullID", "GS1"}, {"SireName", "GRAND"}}});
    BullForm f = adding("7", "SON");
    f.sireId = "SIRE1";
    EXPECT_EQ(f.LeaveSire(), BullForm::Box::None);
    EXPECT_EQ(f.sireNationalId, sire);
    f.damId = "12";
    EXPECT_EQ(f.LeaveDam(), BullForm::Box::None);
    EXPECT_EQ(f.damNationalId, dam);
    EXPECT_EQ(f.mgsNationalId, gs);
    EXPECT_TRUE(f.mgsLocked);
    // The breed follows from both parents. The expected value comes from CalcBreed itself, so this
    // checks that the form uses it and not what the rule gives.
    EXPECT_EQ(f.breed, CalcBreed("HF", "HF"));

    // Clearing the dam leaves the maternal grandsire as it was.
    f.damId.clear();
    f.LeaveDam();
    EXPECT_TRUE(f.damNationalId.isEmpty());
    EXPECT_EQ(f.mgsNationalId, gs);

    // The form still holds the national ID of SIRE1 from the lookup above. A failed lookup has to
    // clear it, or the save would store a sire other than the one typed.
    f.sireId = "NOSUCH";
    prompts.expectInformation("Sire Not Found.");
    EXPECT_EQ(f.LeaveSire(), BullForm::Box::SireID);
    EXPECT_TRUE(f.sireNationalId.isEmpty());
    f.damId = "99";
    prompts.expectInformation("Dam Not Found.");
    EXPECT_EQ(f.LeaveDam(), BullForm::Box::DamID);
    f.mgsId = "NOSUCH";
    prompts.expectInformation("MGS Not Found.");
    EXPECT_EQ(f.LeaveMGS(), BullForm::Box::MGSID);
    EXPECT_TRUE(f.mgsNationalId.isEmpty());
    EXPECT_EQ(f.SaveBull(), BullForm::Box::None);
    // Null shows that neither the earlier sire nor the unknown ID reached the row.
    EXPECT_TRUE(value("SELECT SireNationalID FROM Bull WHERE LocalBullID = '7'").isNull());
}

TEST_F(BullEditorsTest, EditingChangesTheBullAndHisTeamRowTogether)
{
    const QString bull = farm.addBull({.bullId = "40",
                                       .name = "OLD NAME",
                                       .natural = true,
                                       .herdCode = "1234567",
                                       .more = {{"DateOfBirth", QDate(2024, 7, 20)}}});
    farm.addTeam({.bullId = "40", .nationalId = bull, .name = "OLD NAME"});
    BullForm f = BullForm::ForEdit(bull, "1234567");
    EXPECT_EQ(f.bullId, "40");
    EXPECT_EQ(f.damHerdCode, "1234567");
    // The stored birth date comes into the box, so saving other changes keeps it.
    EXPECT_EQ(f.dateOfBirth, QDate(2024, 7, 20));
    f.name = "NEW NAME";
    f.breed = "JE";
    {
        // With the Team update failing, the Bull row must still read OLD NAME, so both changes
        // stand or fall together. The inner braces end the forced failure before the same form is
        // saved again.
        auto failing = farm.failOn("UPDATE", "Team");
        EXPECT_THROW(f.SaveBull(), Error);
    }
    EXPECT_EQ(value("SELECT Name FROM Bull").toString(), "OLD NAME");
    EXPECT_EQ(f.SaveBull(), BullForm::Box::None);
    EXPECT_EQ(value("SELECT Name & '/' & Breed FROM Team").toString(), "NEW NAME/JE");
    EXPECT_EQ(value("SELECT BullID & '/' & LocalBullID FROM Bull").toString(), "40/40");
    EXPECT_EQ(value("SELECT Format(DateOfBirth, 'dd/mm/yyyy') FROM Bull").toString(), "20/07/2024");
}

TEST_F(BullEditorsTest, SemenCostsFollowEachOtherWithinAHalf)
{
    // A case fills three boxes and leaves one of the cost boxes. Ten straws at 12.50 make 125.00:
    // a total of 125.30 is 0.30 off and stays, while 126.00 is 1.00 off and is replaced. The other
    // way round, 10.00 over 3 straws gives 3.33. Straws that are empty, zero or not whole change
    // nothing.
    struct Case {
        const char *straws, *total, *perStraw;
        bool leavePerStraw;
        const char *expectTotal, *expectPerStraw;
    } cases[] = {
        {"10", "125.30", "12.50", true, "125.30", "12.50"}, // within a half: kept as typed
        {"10", "126.00", "12.50", true, "125.00", "12.50"},
        {"10", "", "12.50", true, "125.00", "12.50"},
        {"3", "10.00", "", false, "10.00", "3.33"},
        {"0", "", "12.50", true, "", "12.50"}, // no arithmetic without straws
        {"", "10.00", "", false, "10.00", ""},
        {"2.5", "10.00", "", false, "10.00", ""},
    };
    for (const Case &c : cases) {
        SemenForm f;
        f.straws = c.straws;
        f.totalCost = c.total;
        f.costPerStraw = c.perStraw;
        if (c.leavePerStraw)
            f.LeaveCostPerStraw();
        else
            f.LeaveTotalCost();
        EXPECT_EQ(f.totalCost, c.expectTotal) << c.straws << " " << c.total << " " << c.perStraw;
        EXPECT_EQ(f.costPerStraw, c.expectPerStraw)
            << c.straws << " " << c.total << " " << c.perStraw;
    }
}

TEST_F(BullEditorsTest, ASemenReceiptNeedsWholeStrawsAndKeepsQuotesInItsNotes)
{
    SemenForm f;
    f.caption = "Add Semen Receipt";
    f.nationalId = "AI0000001";
    f.date = QDate(2024, 5, 1);
    // Empty, zero, negative, fractional and non-numeric counts all get the same message, and each
    // try needs its own scripted prompt.
    for (const char *bad : {"", "0", "-3", "2.5", "ten"}) {
        f.straws = bad;
        prompts.expectInformation("Straws Must Be A Whole Number Above 0.");
        EXPECT_FALSE(f.SaveSemen()) << bad;
    }
    f.straws = "10";
    // The last character is the letter O, not a zero. The straws are valid by now, so the cost is
    // the only reason to refuse.
    f.totalCost = "12O";
    prompts.expectInformation("12O Is not a valid number.");
    EXPECT_FALSE(f.SaveSemen());
    EXPECT_EQ(count("SELECT Count(*) FROM SemenReceipt"), 0);

    f.totalCost = "120";
    f.notes = "from \"Dad's\" tank";
    EXPECT_TRUE(f.SaveSemen());
    const auto row = farm.rows("SELECT * FROM SemenReceipt").first();
    EXPECT_EQ(row["Notes"].toString(), "from \"Dad's\" tank");
    EXPECT_EQ(row["Qty"].toInt(), 10);

    // The same form becomes an edit of the stored row through its caption and id. The emptied cost
    // has to be stored as Null and not as zero.
    f.caption = "Edit Semen Receipt";
    f.id = row["ID"].toInt();
    f.totalCost.clear();
    f.notes.clear();
    EXPECT_TRUE(f.SaveSemen());
    EXPECT_TRUE(value("SELECT TotalCost FROM SemenReceipt").isNull());
}

TEST_F(BullEditorsTest, PreferredSiresAreReplacedWholeInOneAction)
{
    const QString cow = farm.addCow({.cowId = 3});
    const QString bull = farm.addBull({.bullId = "PS3", .name = "O'HARA"});
    PreferredSiresForm f;
    f.cowNationalId = cow;
    // The form counts sires from 0 and the table's columns from 1, so sires[2] ends in
    // SireBullID3, SireNationalID3 and SireName3. LeaveSire looks up the national ID and the name.
    f.sires[2].bullId = "PS3";
    EXPECT_TRUE(f.LeaveSire(2));
    f.SavePreferredSires();
    auto row = farm.rows("SELECT * FROM PreferredSires").first();
    EXPECT_TRUE(row["SireBullID1"].isNull());
    EXPECT_TRUE(row["SireNationalID2"].isNull());
    EXPECT_EQ(row["SireNationalID3"].toString(), bull);
    EXPECT_EQ(row["SireName3"].toString(), "O'HARA");

    // Moves PS3 from the third place to the second. The insert of the new row then fails, and the
    // stored row must still have him third, which shows that the old row is not lost when its
    // replacement cannot be written.
    f.Swap(1, 2);
    {
        auto failing = farm.failOn("INSERT", "PreferredSires");
        EXPECT_THROW(f.SavePreferredSires(), Error);
    }
    EXPECT_EQ(value("SELECT SireBullID3 FROM PreferredSires").toString(), "PS3");

    f.sires[0].bullId = "NOSUCH";
    prompts.expectInformation("Sire Not Found.");
    EXPECT_FALSE(f.LeaveSire(0));
    // The swap left PS3 in sires[1], so clearing places 0 and 1 empties the form. Saving it then
    // removes the cow's row instead of leaving one full of Nulls.
    f.Clear(0);
    f.Clear(1);
    f.SavePreferredSires();
    EXPECT_EQ(count("SELECT Count(*) FROM PreferredSires"), 0);
}

} // namespace
} // namespace qw::test
