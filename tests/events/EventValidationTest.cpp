/*
 * Presses Save on the event page with entries that are incomplete or out of step, and checks how
 * the save is refused. Each test fills boxes through the fixture, queues the messages it expects
 * before the call that raises them, then looks at the focused box and at the stored events.
 * Several tests go on to a save that succeeds, which shows what a refusal or an earlier save
 * leaves behind on the page. The picker and donor dialogs are answered by stubs in dialogs, so
 * what a stub returns decides whether the save can go on.
 */
#include "EventFixture.h"

#include "events/EventValidation.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;
using EventValidationTest = EventPageTest;

// Each check of the whole entry: its message and the box it sends the farmer to. Nothing is
// recorded.
TEST_F(EventValidationTest, EachCheckNamesTheBoxToCorrect)
{
    struct Case {
        const char *what;
        std::function<void()> enter;
        const char *message;
        EntryField focus;
    };
    // Writes the code straight into its box instead of using enterCode, so a case can switch on
    // just the boxes it needs with SetEntryFields.
    const auto withCow = [this](const QString &code) {
        enterCow(4);
        entry().setText(F::Event, code);
    };
    // The cases run in order on one page and what they enter stays there. The first clears only
    // the cow and counts on no code having been entered yet, so it must stay first.
    const Case cases[] = {
        {"no code, no cow", [this] { set(F::CowId, ""); }, "No Event Selected", F::Event},
        {"no cow",
         [this] {
             set(F::CowId, "");
             set(F::Event, "H");
         },
         "No Cow Selected", F::CowId},
        {"drug without amount",
         [&] {
             withCow("TO");
             entry().SetEntryFields(FieldFlag::Drug);
             set(F::Drug, "1001");
         },
         "No drug amount selected", F::DrugAmount},
        {"PI without sire",
         [&] {
             withCow("PI");
             entry().SetEntryFields(FieldFlag::Sire);
         },
         "No Sire Selected", F::Sire},
        {"mating without sire", [&] { withCow("MN"); }, "No Sire Selected", F::Sire},
        {"weeks left blank",
         [&] {
             // The sire is filled so that its own check passes and the blank weeks are what stops
             // the save.
             withCow("PI");
             entry().SetEntryFields(FieldFlag::Sire | FieldFlag::Weeks);
             set(F::Sire, "AIBULL");
         },
         "Weeks In Calf Can Not Be Left Blank", F::Weeks},
        {"no transfer herd",
         [&] {
             withCow("LT");
             entry().SetEntryFields(FieldFlag::TransferHerd);
         },
         "No Herd Selected", F::TransferHerd},
        {"no vet-check reason",
         [&] {
             withCow("VN");
             entry().SetEntryFields(FieldFlag::VetCheck);
         },
         "No Vet Check Reason Selected", F::VetCheck},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.enter();
        // Neighbouring cases expect the same box, as the two sire cases do, so focus is moved away
        // first; otherwise a leftover focus would pass the check.
        view.focused = F::Other;
        prompts.expectInformation(c.message);
        page.SaveClicked();
        prompts.verify();
        EXPECT_EQ(view.focused, c.focus);
    }
    // The sample cow starts with two events, and still has two after eight refused saves.
    EXPECT_EQ(farm.events(sample.inMilk).size(), 2u);
}

TEST_F(EventValidationTest, ACowTypedButNotFoundIsNotReplacedByTheCurrentCow)
{
    enterCow(4);
    enterCode("H");
    set(F::CowId, "77"); // typed, then Save pressed straight away
    prompts.expectError("Cow Not Found");
    page.SaveClicked();
    EXPECT_EQ(view.focused, F::CowId);
    // The page was last filled for cow 4, so a save that fell back on her would leave its H here.
    EXPECT_TRUE(eventsOf(4, "H").isEmpty());

    // A number typed for another cow that exists: she is found and gets the event.
    set(F::CowId, "5");
    // The code is not entered again: H is still in its box after the refusal, and only the cow has
    // changed.
    page.SaveClicked();
    EXPECT_EQ(eventsOf(5, "H").size(), 1);
    EXPECT_TRUE(eventsOf(4, "H").isEmpty());
}

TEST_F(EventValidationTest, AMatingWithoutSirePutsTheLastSireBack)
{
    enterCow(4);
    enterCode("MN");
    set(F::Sire, "FARMBULL");
    page.SaveClicked();
    ASSERT_EQ(eventsOf(4, "MN").size(), 1);

    enterCow(4);
    enterCode("MN");
    set(F::Sire, "");
    // The last sire is offered, not assumed: the save is still refused, and FARMBULL is only put
    // in the box.
    prompts.expectInformation("No Sire Selected");
    page.SaveClicked();
    EXPECT_EQ(entry().text(F::Sire), "FARMBULL");
}

TEST_F(EventValidationTest, ACalvingWithoutSireKeepsItsCalfDetails)
{
    enterCow(5);
    // This message comes while the code is entered, before any save, so it has to be queued ahead
    // of enterCode.
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sex, "FM");
    set(F::Fate, "LS");
    prompts.expectInformation("No Sire Selected");
    page.SaveClicked();
    EXPECT_EQ(view.focused, F::Sire);
    EXPECT_EQ(entry().text(F::Sex), "FM");
    EXPECT_EQ(entry().text(F::Fate), "LS");
    EXPECT_TRUE(entry().enabled(F::Sire));
}

TEST_F(EventValidationTest, APregnancyTestNeedsAJoiningEachTime)
{
    enterCow(4);
    // Entering PI opens the picker, so its answer must be in place before enterCode.
    dialogs.pregTestPick = PickedMating{.event = "MA",
                                        .eventDate = today().addDays(-20),
                                        .displayName = "AIBULL",
                                        .sireName = "Artie",
                                        .weeksInCalf = 3};
    enterCode("PI");
    page.SaveClicked();
    ASSERT_EQ(eventsOf(4, "PI").size(), 1);
    // The save uses up the picked joining; -1 means none is held.
    EXPECT_EQ(page.pregTestTag, -1);

    // Saved again without opening the picker: refused, and the picker opens.
    enterCow(5);
    set(F::Event, "PI");
    set(F::Sire, "AIBULL");
    // The code was set without enterCode, so the sire box is switched on by hand. With a sire
    // present, the refusal can only be about the joining.
    entry().setEnabled(F::Sire, true);
    prompts.expectInformation("You must select a joining from the list or set Sire and Weeks In "
                              "Calf for each PI Event.");
    page.SaveClicked();
    // One request came from entering PI for cow 4, the other from the refused save for cow 5.
    EXPECT_EQ(dialogs.pregTestRequests.size(), 2);
    EXPECT_EQ(dialogs.pregTestRequests.last().nationalId, sample.dry);
    EXPECT_EQ(view.focused, F::Sire);
    EXPECT_TRUE(eventsOf(5, "PI").isEmpty());
}

TEST_F(EventValidationTest, EmbryoDonorIsAskedForUntilChosenWithARecoveryDate)
{
    farm.addCow({.cowId = 30, .name = "Donna"});
    enterCow(4);
    enterCode("ME"); // the donor dialog is cancelled
    set(F::Sire, "AIBULL");
    // With the date gone as well as the donor, one save reports both. The cancelled dialog leaves
    // the donor missing, but the date has been reset to the event date.
    page.donor().recovery = QDate();
    prompts.expectInformation("No Embryo Donor Selected");
    prompts.expectInformation("No Embryo Recovery Date Entered");
    page.SaveClicked();
    EXPECT_EQ(page.donor().recovery, today());
    EXPECT_TRUE(eventsOf(4, "ME").isEmpty());

    // A donor chosen, then the recovery date lost: the dialog opens on the event date.
    dialogs.chooseDonor = [](DonorSelection &donor) {
        // Sets no recovery date, so the one stored below must have been filled in by the page
        // before the dialog opened.
        donor.herd = "1234567";
        donor.cowId = "30";
        SaveDonor(donor);
    };
    page.donor().recovery = QDate();
    // Any text that is not empty gets past the donor check, leaving only the missing date to
    // report. The dialog then replaces it with cow 30's id, and the same save goes on to record
    // the event.
    page.donor().nationalId = "x";
    prompts.expectInformation("No Embryo Recovery Date Entered");
    page.SaveClicked();
    const QList<QVariantMap> implanted = eventsOf(4, "ME");
    ASSERT_EQ(implanted.size(), 1);
    EXPECT_EQ(implanted[0]["DonorNationalID"], idOf(30));
    EXPECT_EQ(SmallFarm::dateOf(implanted[0]["EmbryoRecovery"]), today());
    // The donor is used once.
    EXPECT_TRUE(page.donor().nationalId.isEmpty());
}

} // namespace
