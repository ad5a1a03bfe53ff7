#include "EventFixture.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;

// --- calf numbers, sex and fate ----------------------------------------------------------------

using EntryFieldHelpers = EventPageTest;

TEST_F(EntryFieldHelpers, FateProposesCalfNumbersAndRefusesWhatDoesNotMatch)
{
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sire, "AIBULL");

    // Twin heifers, both reared: the next free numbers from the herd's last (7).
    set(F::Sex, "FF");
    leave(F::Sex);
    EXPECT_EQ(entry().text(F::Fate), "LL");
    leave(F::Fate);
    EXPECT_TRUE(entry().enabled(F::CalfId));
    EXPECT_EQ(entry().text(F::CalfId), "8");
    EXPECT_EQ(entry().text(F::CalfId2), "9");

    // A bull and a heifer, the bull sold: only the heifer gets a number, the herd's next.
    set(F::Sex, "MF");
    set(F::Fate, "SL");
    leave(F::Fate);
    EXPECT_FALSE(entry().enabled(F::CalfId));
    EXPECT_TRUE(entry().enabled(F::CalfId2));
    EXPECT_EQ(entry().text(F::CalfId2), "8");

    set(F::Sex, "FF");
    set(F::Fate, "L");
    prompts.expectInformation("Twins selected but only one fate");
    leave(F::Fate);
    EXPECT_EQ(view.focused, F::Sex);
    set(F::Sex, "F");
    set(F::Fate, "LL");
    prompts.expectInformation("More than one fate selected for one calf");
    leave(F::Fate);
    EXPECT_FALSE(entry().enabled(F::CalfId));

    // Numbers typed are checked against the herd's cows (a heifer) or bulls.
    set(F::Sex, "FM");
    set(F::Fate, "LL");
    leave(F::Fate);
    set(F::CalfId, "4");
    prompts.expectInformation("Cow ID Used");
    leave(F::CalfId);
    EXPECT_TRUE(entry().text(F::CalfId).isEmpty());
    EXPECT_EQ(view.focused, F::CalfId);
    set(F::CalfId, "8");
    leave(F::CalfId);
    set(F::CalfId2, "8");
    prompts.expectInformation("Calf ID's Same");
    leave(F::CalfId2);
    EXPECT_TRUE(entry().text(F::CalfId2).isEmpty());
    farm.addBull({.bullId = "9", .natural = true, .herdCode = "1234567"});
    set(F::CalfId2, "9");
    prompts.expectInformation("Bull ID Used");
    leave(F::CalfId2);
    EXPECT_EQ(view.focused, F::CalfId2);
}

// --- notes -------------------------------------------------------------------------------------

TEST_F(EntryFieldHelpers, DrugNotesWithTheQuartersTreatedWrittenOnce)
{
    farm.addDrug({.productId = 2002, .shortName = "ABC", .measure = "ml"});
    enterCow(4);
    dialogs.legs = "[FL]";
    enterCode("TM");
    // No drug yet: the notes already name the quarter treated.
    EXPECT_EQ(entry().text(F::Notes), "[FL] - ");
    set(F::Drug, "2002");
    leave(F::Drug, F::DrugAmount);
    EXPECT_EQ(entry().text(F::DrugMeasure), "ml");
    EXPECT_EQ(entry().text(F::Notes), "[FL] - ABC");
    set(F::DrugAmount, "5");
    page.SessionClicked(false);
    EXPECT_EQ(entry().text(F::Notes), "[FL] - ABC (5 ML PM)");
    leave(F::DrugAmount);
    EXPECT_EQ(entry().text(F::Notes), "[FL] - ABC (5 ML PM)");

    enterCode("TI");
    set(F::Disease, "1");
    leave(F::Disease, F::Drug);
    EXPECT_EQ(entry().text(F::Notes), "MASTITIS");
    set(F::Drug, "2002");
    set(F::DrugAmount, "5");
    leave(F::DrugAmount);
    EXPECT_EQ(entry().text(F::Notes), "MASTITIS - ABC (5 ML PM)");

    // Going back to the code box switches the fields off.
    leave(F::Disease, F::Event);
    EXPECT_FALSE(entry().enabled(F::Disease));
    EXPECT_FALSE(entry().enabled(F::Drug));
    EXPECT_TRUE(entry().text(F::Drug).isEmpty());
}

TEST_F(EntryFieldHelpers, WeeksInCalfWorkOutTheMatingDate)
{
    page.DateEdited(QDate(2023, 3, 1));
    enterCow(4);
    enterCode("PI"); // the picker is closed: weeks asked for
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Notes);
    set(F::Weeks, "6");
    leave(F::Weeks, F::Notes);
    EXPECT_EQ(entry().text(F::MatingDate), "Mated : " + LocalDateStr(QDate(2023, 1, 18)));
    EXPECT_EQ(entry().text(F::Notes), "[6 WEEKS] ARTIE");
    // Part weeks: 6.5 weeks is 46 days (45.5 rounded).
    set(F::Weeks, "6.5");
    leave(F::Weeks, F::Notes);
    EXPECT_EQ(entry().text(F::MatingDate), "Mated : " + LocalDateStr(QDate(2023, 1, 14)));
    EXPECT_EQ(entry().text(F::Notes), "[6.5 WEEKS] ARTIE");
    // Back to the sire: the weeks go away.
    leave(F::Weeks, F::Sire);
    EXPECT_FALSE(entry().visible(F::Weeks));
}

TEST_F(EntryFieldHelpers, OtherNotesFromWhatWasChosen)
{
    enterCow(4);
    enterCode("LC");
    set(F::Condition, "4.5");
    leave(F::Condition, F::Notes);
    EXPECT_EQ(entry().text(F::Notes), "CONDITION SCORE 4.5");
    farm.addHerd({.herdCode = "7654321", .name = "Run Off"});
    enterCode("LT");
    set(F::TransferHerd, "7654321");
    leave(F::TransferHerd, F::Notes);
    EXPECT_EQ(entry().text(F::Notes), "TRANSFER 1234567 TO 7654321");
    enterCode("VN");
    set(F::VetCheck, "Lame");
    leave(F::VetCheck, F::Notes);
    EXPECT_EQ(entry().text(F::Notes), "LAME");
    leave(F::VetCheck, F::Event);
    EXPECT_FALSE(entry().visible(F::VetCheck));

    // A sire chosen from the list names the notes; an implant names its donor.
    farm.addCow({.cowId = 30, .name = "Donna"});
    enterCode("MN");
    set(F::Sire, "FARMBULL");
    page.SireListClosed();
    EXPECT_EQ(entry().text(F::Notes), "FERDINAND");
    dialogs.chooseDonor = [](DonorSelection &donor) {
        donor.herd = "1234567";
        donor.cowId = "30";
        ASSERT_EQ(SaveDonor(donor), DonorFocus::None);
    };
    enterCode("ME");
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Notes);
    EXPECT_EQ(entry().text(F::Notes), "ARTIE IMPLANT 30 : DONNA");
    leave(F::Sire, F::Notes);
    EXPECT_EQ(entry().text(F::Notes), "ARTIE IMPLANT 30 : DONNA");
}

} // namespace
