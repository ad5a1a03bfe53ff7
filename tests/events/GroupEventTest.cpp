/*
 * Saves one entry for a whole list of cows and checks what is particular to a group. A cow that
 * fails a check is skipped with a message and the run goes on, while a database failure ends the
 * run at that cow and keeps the cows already done. A joining or embryo donor is chosen once,
 * serves the cows of that save, and is dropped afterwards. listCows fills the List table and puts
 * the page in group entry; a completed save returns it to single entry, a failed one does not.
 * Database failures are provoked with farm.failOn, and their reports are collected by a prompter
 * that accepts any text.
 */
#include "EventFixture.h"

#include "core/ErrorHandler.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;
using GroupEvent = EventPageTest;

// A prompter that keeps what it was shown and answers every question with Yes.
class RecordingPrompter final : public Prompter {
public:
    // All kinds of message go into one list, so a test can count them without knowing which kind a
    // failure's report uses.
    void information(const QString &text) override { shown << text; }
    void warning(const QString &text) override { shown << text; }
    void error(const QString &text) override { shown << text; }
    Answer yesNo(Risk, const QString &text) override
    {
        shown << text;
        return Answer::Yes;
    }
    Answer yesNoCancel(Risk, const QString &text) override
    {
        shown << text;
        return Answer::Yes;
    }
    Answer yesNoNoToAll(Risk, const QString &text) override
    {
        shown << text;
        return Answer::Yes;
    }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        // Requests for text, a file or a folder are not kept in shown and get no answer, as if the
        // user had cancelled.
        return std::nullopt;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

    QStringList shown;
};

// Saves with every message kept (a failure's report among them), then the scripted prompter back.
QStringList saveKeepingMessages(EventPresenter &page, ScriptedPrompter &scripted)
{
    RecordingPrompter recording;
    setPrompter(&recording);
    page.SaveClicked();
    // recording is destroyed on return, so the installed pointer must be moved off it first.
    setPrompter(&scripted);
    return recording.shown;
}

TEST_F(GroupEvent, EveryListedCowIsRecordedBehindTheProgressWindow)
{
    listCows({5, 4, 3});
    EXPECT_FALSE(entry().singleCow());
    enterCode("VO");
    page.SaveClicked();
    for (int cowId : {3, 4, 5})
        EXPECT_EQ(eventsOf(cowId, "VO").size(), 1) << cowId;
    EXPECT_EQ(gauge.status(), "Processing Group Request");
    EXPECT_EQ(gauge.maximum(), 3);
    // One step for each cow: three listed, so the gauge ends at 3 of 3.
    EXPECT_EQ(gauge.position(), 3);
    EXPECT_FALSE(gauge.visible());
    // Back to one cow, the list kept for another time.
    EXPECT_TRUE(entry().singleCow());
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM List").toInt(), 3);
    EXPECT_GE(page.tree().FindCodeNode("CN"), 0);
}

TEST_F(GroupEvent, CowsThatFailTheirChecksAreSkippedAndTheOthersRecorded)
{
    listCows({4, 5, 6});
    enterCode("D2");
    // Cows 5 and 6 fail different checks. Neither stops the run, and cow 4 is still recorded.
    prompts.expectInformation("Cow 5 Already Dry\r\rSkipping");
    prompts.expectInformation("Cow 6 Event Date On Or After Cow Termination Date\r\rSkipping");
    page.SaveClicked();
    EXPECT_EQ(eventsOf(4, "D2").size(), 1);
    EXPECT_TRUE(eventsOf(5, "D2").isEmpty());
    EXPECT_TRUE(eventsOf(6, "D2").isEmpty());

    farm.addHerd({.herdCode = "7654321"});
    // A second cow numbered 3, in the receiving herd, makes the heifer's move clash. Cow 2 has no
    // such double and can go.
    farm.addCow({.herdCode = "7654321", .cowId = 3});
    // The list outlives a save, so the first three cows must be removed or they would be part of
    // the transfer.
    dm->RunSQL("DELETE * FROM List");
    listCows({3, 2});
    enterCode("LT");
    set(F::TransferHerd, "7654321");
    prompts.expectWarning(
        "Can not transfer cow 3\r\rA cow with the same number already exists in selected herd.");
    page.SaveClicked();
    EXPECT_EQ(farm.cow(sample.heifer)["HerdCode"], "1234567");
    EXPECT_EQ(farm.cow(sample.yearling)["HerdCode"], "7654321");
}

// Picked once, a joining holds for every cow of the group.
TEST_F(GroupEvent, APregnancyTestToAPickedJoiningConfirmsEveryCow)
{
    const QDate joined = today().addDays(-20);
    // Gives cow 3 the service that cow 4 already has in the sample, 20 days ago, both on her own
    // row and as an event below.
    dm->RunSQL(QStringLiteral("UPDATE Cow SET LastMatingDate = %1, LastMatingSireID = 'AIBULL' "
                              "WHERE CowID = 3")
                   .arg(SQLDate(joined)));
    farm.addEvent({.nationalId = sample.heifer,
                   .date = joined,
                   .code = "MA",
                   .sireId = "AIBULL",
                   .sireNationalId = sample.aiBull});
    listCows({3, 4});
    dialogs.pregTestPick = PickedMating{.event = "MA",
                                        .eventDate = joined,
                                        .displayName = "AIBULL",
                                        .sireName = "Artie",
                                        .weeksInCalf = 3};
    enterCode("PI");
    // The picker has opened once already, on entering the code; the save must not open it again
    // for each cow.
    ASSERT_EQ(dialogs.pregTestRequests.size(), 1);
    EXPECT_TRUE(dialogs.pregTestRequests[0].nationalId.isEmpty()); // the listed cows' joinings
    page.SaveClicked();
    for (int cowId : {3, 4}) {
        SCOPED_TRACE(cowId);
        const QList<QVariantMap> tests = eventsOf(cowId, "PI");
        ASSERT_EQ(tests.size(), 1);
        EXPECT_EQ(SmallFarm::dateOf(tests[0]["ConceptionDate"]), joined);
        EXPECT_EQ(tests[0]["SireID"], "AIBULL");
        const QVariantMap cow = cowNo(cowId);
        // Yes is stored as -1, so a test for 1 would fail.
        EXPECT_EQ(cow["ConfirmPreg"].toInt(), -1);
        EXPECT_EQ(SmallFarm::dateOf(cow["LastMatingDate"]), joined);
    }
    // The joining is dropped only after the last cow. Dropped after cow 3, it would have left cow
    // 4 without one.
    EXPECT_EQ(page.pregTestTag, -1);
}

// A save that fails part way has still used the joining for the cows before: the next in-calf
// test asks for one again.
TEST_F(GroupEvent, AJoiningUsedBeforeAFailingCowIsNotUsedAgain)
{
    const QDate joined = today().addDays(-20);
    listCows({3, 4});
    dialogs.pregTestPick = PickedMating{.event = "MA",
                                        .eventDate = joined,
                                        .displayName = "AIBULL",
                                        .sireName = "Artie",
                                        .weeksInCalf = 3};
    enterCode("PI");
    // The condition looks at the row being inserted, so only cow 4's event is refused. She is
    // second in the list, which lets cow 3 be recorded first.
    auto failure =
        farm.failOn("INSERT", "Event", QStringLiteral("NEW.NationalID = '%1'").arg(sample.inMilk));
    const QStringList shown = saveKeepingMessages(page, prompts);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(eventsOf(3, "PI").size(), 1);
    EXPECT_TRUE(eventsOf(4, "PI").isEmpty());
    // Both the tag and the conception date must go, even though the save did not finish.
    EXPECT_EQ(page.pregTestTag, -1);
    EXPECT_FALSE(entry().conceptionDate.isValid());
}

TEST_F(GroupEvent, APregnancyTestByWeeksServesEveryCow)
{
    listCows({3, 5});
    // No picker answer is prepared, so the joining has to be worked out from the sire and the
    // weeks.
    enterCode("PI");
    set(F::Sire, "AIBULL");
    // set only fills a box. Leaving it runs the page's own handling of the value, as it would when
    // a user moves on.
    leave(F::Sire, F::Notes);
    set(F::Weeks, "5");
    leave(F::Weeks, F::Notes);
    page.SaveClicked();
    for (int cowId : {3, 5}) {
        SCOPED_TRACE(cowId);
        // 5 weeks are 5 x 7 = 35 days. The save writes a mating of that date for each cow as well
        // as the test, and the test's conception date is the same day.
        EXPECT_EQ(SmallFarm::dateOf(eventsOf(cowId, "MA").value(0)["EventDate"]),
                  today().addDays(-35));
        EXPECT_EQ(SmallFarm::dateOf(eventsOf(cowId, "PI").value(0)["ConceptionDate"]),
                  today().addDays(-35));
        EXPECT_EQ(cowNo(cowId)["ConfirmPreg"].toInt(), -1);
    }
}

TEST_F(GroupEvent, EachCowsDoseIsDrawnFromTheBatches)
{
    listCows({3, 4, 5});
    enterCode("TH");
    set(F::Drug, "1001");
    set(F::DrugAmount, "4");
    page.SaveClicked();
    // 12 taken: 10 from the older batch, 2 from the newer; batches and stock agree.
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT StockOnHand FROM DrugStock").toDouble(), 18);
    // The stock was 30 before: 3 cows at 4 each take 12 and leave 18. The total and the sum over
    // the batches are kept separately, so both are checked.
    EXPECT_DOUBLE_EQ(farm.scalar("SELECT Sum(QuantityAvailable) FROM DrugReceipt").toDouble(), 18);
    // Cows 3 and 4 take 8 of the older batch's 10. Cow 5 needs 4, gets the last 2 there and 2 from
    // the newer batch, and her event names the newer one. value(0) gives an empty map if nothing
    // was recorded, so the check fails instead of reading past the list.
    EXPECT_EQ(eventsOf(3, "TH").value(0)["Batch"], "B-OLD");
    EXPECT_EQ(eventsOf(5, "TH").value(0)["Batch"], "B-NEW");
}

TEST_F(GroupEvent, AnEmbryoDonorChosenBeforeTheSaveServesEveryCow)
{
    farm.addCow({.cowId = 30, .name = "Donna"});
    // Must be in place before enterCode, because entering ME opens the donor dialog. It supplies
    // the recovery date too, so the save has nothing left to ask.
    dialogs.chooseDonor = [this](DonorSelection &donor) {
        donor.herd = "1234567";
        donor.cowId = "30";
        donor.recovery = today().addDays(-1);
        SaveDonor(donor);
    };
    listCows({3, 4});
    enterCode("ME");
    set(F::Sire, "AIBULL");
    page.SaveClicked();
    for (int cowId : {3, 4}) {
        SCOPED_TRACE(cowId);
        const QList<QVariantMap> implanted = eventsOf(cowId, "ME");
        ASSERT_EQ(implanted.size(), 1);
        EXPECT_EQ(implanted[0]["DonorNationalID"], idOf(30));
        EXPECT_EQ(cowNo(cowId)["DonorName"], "Donna");
    }
    // Cleared once the group is finished; clearing it after each cow would leave cow 4 without a
    // donor.
    EXPECT_TRUE(page.donor().nationalId.isEmpty());
}

TEST_F(GroupEvent, AnEmptyListRecordsNothing)
{
    // Goes to group entry without listing a cow, which listCows could not show.
    page.CowDetailsONOFF(false);
    enterCode("VO");
    prompts.expectInformation("No Cows In List.");
    page.SaveClicked();
    EXPECT_TRUE(entry().singleCow());
    // Looks through the whole Event table, as there is no listed cow to ask about.
    EXPECT_TRUE(farm.rows("SELECT * FROM Event WHERE Event = 'VO'").isEmpty());
}

// One cow's event is whole or not at all; a failure ends the save at that cow, is reported, and
// the closing steps still run.
TEST_F(GroupEvent, AFailingCowIsLeftAsSheWasAndTheSaveEndsThere)
{
    farm.addHerd({.herdCode = "7654321"});
    // One cow before the failing one, and one after: the first must stay moved, the last must
    // never be reached.
    listCows({2, 3, 5});
    enterCode("LT");
    set(F::TransferHerd, "7654321");
    // Starts at N so that the Y found below can only have come from this save.
    WriteConfig("Settings", "RecalcGroups", "N");
    // Cow 3's move is written, its record refused without a word: the move is undone too.
    auto failure =
        farm.failOn("INSERT", "Event", QStringLiteral("NEW.NationalID = '%1'").arg(sample.heifer));
    const QStringList shown = saveKeepingMessages(page, prompts);

    ASSERT_EQ(shown.size(), 1);
    // Only the fixed opening is compared; what follows depends on the error raised.
    EXPECT_TRUE(shown[0].startsWith("An Error Has Occurred.\r\rError: ")) << shown[0].toStdString();
    EXPECT_EQ(farm.cow(sample.yearling)["HerdCode"], "7654321");
    EXPECT_EQ(eventsOf(sample.yearling, "LT").size(), 1);
    EXPECT_EQ(farm.cow(sample.heifer)["HerdCode"], "1234567");
    EXPECT_EQ(farm.cow(sample.dry)["HerdCode"], "1234567");
    EXPECT_FALSE(gauge.visible());
    // Unlike a completed save, a failed one leaves the page in group entry.
    EXPECT_FALSE(entry().singleCow());
    EXPECT_EQ(ReadConfig("Settings", "RecalcGroups", ""), "Y");
    EXPECT_EQ(view.eventListsShown, 1);
    // Back at zero, so anything the save suspended was released on the failure path as well.
    EXPECT_EQ(host.suspended, 0);
}

TEST_F(GroupEvent, AFailingCowInSingleEntryIsLeftAsSheWas)
{
    // Refuses by event code this time, so the insert fails whichever cow is entered.
    auto failure = farm.failOn("INSERT", "Event", "NEW.Event = 'SD'");
    enterCow(4);
    enterCode("SD");
    const QStringList shown = saveKeepingMessages(page, prompts);
    ASSERT_EQ(shown.size(), 1);
    // Her own row is checked besides the message, because the changes to the cow and the event
    // must be undone together.
    EXPECT_EQ(farm.cow(sample.inMilk)["Status"], "In Milk");
    EXPECT_TRUE(farm.cow(sample.inMilk)["TerminationDate"].isNull());
    // The entry is not cleared by the failure; the cow is still on the page.
    EXPECT_EQ(entry().text(F::Name), "Daisy");
}

} // namespace
