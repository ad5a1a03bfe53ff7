#include "EventFixture.h"

using namespace qw;
using namespace qw::test;

namespace {

using F = EntryField;

class EventCalving : public EventPageTest {
protected:
    // Cow 5 (dry, no service known) calving today to the AI bull.
    void calveDryCow(const QString &code, const QString &sex, const QString &fate)
    {
        enterCow(5);
        prompts.expectInformation("No Last Mating For This Cow");
        enterCode(code);
        set(F::Sire, "AIBULL");
        leave(F::Sire, F::Sex);
        set(F::Sex, sex);
        leave(F::Sex, F::Fate);
        set(F::Fate, fate);
        leave(F::Fate, F::Size);
    }
};

TEST_F(EventCalving, TwinsAddAHeiferAsACowAndABullAsABull)
{
    // The herd numbers its cows and its bulls apart: the bull twin takes the next bull number,
    // not the cow number after his sister's.
    dm->RunSQL("UPDATE Herd SET LastBullID = 396");
    farm.addBull({.bullId = "396", .natural = true, .herdCode = "1234567"});
    calveDryCow("CE", "FM", "LL");
    ASSERT_EQ(entry().text(F::CalfId), "8");
    ASSERT_EQ(entry().text(F::CalfId2), "397");
    dialogs.calves = {calfNamed("Bella"), calfNamed("Bruno")};
    page.SaveClicked();

    ASSERT_EQ(dialogs.calfRequests.size(), 2);
    const CalfDetailsForm &asked = dialogs.calfRequests[0];
    EXPECT_EQ(asked.calfId, "8");
    EXPECT_EQ(asked.sexLetter, "F");
    EXPECT_EQ(asked.damNationalId, sample.dry);
    EXPECT_EQ(asked.sireNationalId, sample.aiBull);
    EXPECT_EQ(asked.breed, "HXHX");
    EXPECT_TRUE(asked.twin);
    EXPECT_EQ(asked.earTag, "8");

    const QVariantMap heifer = cowNo(8);
    ASSERT_FALSE(heifer.isEmpty());
    EXPECT_EQ(heifer["Name"], "Bella");
    EXPECT_EQ(heifer["Status"], "Calf");
    EXPECT_EQ(heifer["HerdCode"], "1234567");
    EXPECT_EQ(heifer["UserID"].toInt(), 8);
    EXPECT_EQ(SmallFarm::dateOf(heifer["DateOfBirth"]), today());
    EXPECT_EQ(heifer["SireNationalID"], sample.aiBull);
    EXPECT_EQ(heifer["DamNationalID"], sample.dry);
    EXPECT_EQ(heifer["AIET"], "A");
    EXPECT_EQ(heifer["Twin"].toInt(), -1);
    // Her pedigree is built; the bull calf's waits for the next rebuild.
    const QList<QVariantMap> pedigree = farm.rows("SELECT * FROM Pedigree WHERE NationalID = '"
                                                  + heifer["NationalID"].toString() + "'");
    ASSERT_EQ(pedigree.size(), 1);
    EXPECT_EQ(pedigree[0]["3NationalID"], sample.dry);
    EXPECT_EQ(heifer["DamCowID"].toInt(), 5);

    const QList<QVariantMap> bulls = farm.rows("SELECT * FROM Bull WHERE BullID = '397'");
    ASSERT_EQ(bulls.size(), 1);
    EXPECT_EQ(bulls[0]["Name"], "Bruno");
    EXPECT_EQ(bulls[0]["LocalBullID"], "397");
    EXPECT_EQ(bulls[0]["DamNationalID"], sample.dry);
    EXPECT_EQ(farm.scalar("SELECT LastCowID FROM Herd").toInt(), 8);
    EXPECT_EQ(farm.scalar("SELECT LastBullID FROM Herd").toInt(), 397);

    // No service known: one is assumed 283 days back, to the sire.
    const QDate assumed = today().addDays(-283);
    const QList<QVariantMap> services = eventsOf(5, "MA");
    ASSERT_EQ(services.size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(services[0]["EventDate"]), assumed);
    EXPECT_EQ(services[0]["SireID"], "AIBULL");

    const QList<QVariantMap> calvings = eventsOf(5, "CE");
    ASSERT_EQ(calvings.size(), 1);
    EXPECT_EQ(calvings[0]["CalfSex"], "FM");
    EXPECT_EQ(calvings[0]["CalfFate"], "LL");
    EXPECT_EQ(calvings[0]["CalfID"].toInt(), 8);
    EXPECT_EQ(calvings[0]["CalfNationalID"], heifer["NationalID"]);
    EXPECT_EQ(calvings[0]["CalfID2"].toInt(), 397);
    EXPECT_EQ(calvings[0]["CalfNationalID2"], bulls[0]["NationalID"]);
    EXPECT_EQ(SmallFarm::dateOf(calvings[0]["ConceptionDate"]), assumed);

    const QVariantMap cow = farm.cow(sample.dry);
    EXPECT_EQ(cow["Status"], "In Milk");
    EXPECT_EQ(SmallFarm::dateOf(cow["CalvingDate"]), today());
    EXPECT_TRUE(cow["DryOffDate"].isNull());
    // The later rule wins: an assisted calving of twins.
    EXPECT_EQ(cow["VetCheck"], "Assisted Calving");
    EXPECT_FALSE(entry().enabled(F::CalfId));
    EXPECT_TRUE(entry().text(F::CalfId).isEmpty());
}

TEST_F(EventCalving, CowsAndBullsNumberedInOneRunGiveTheBullTwinTheNextNumber)
{
    WriteConfig("Settings", "SequenceID", "Y");
    dm->RunSQL("UPDATE Herd SET LastBullID = 396");
    calveDryCow("CE", "FM", "LL");
    EXPECT_EQ(entry().text(F::CalfId), "8");
    EXPECT_EQ(entry().text(F::CalfId2), "9");
    // Without a bull number yet, a bull twin is offered none apart from his sister's run.
    WriteConfig("Settings", "SequenceID", "N");
    dm->RunSQL("UPDATE Herd SET LastBullID = 0");
    set(F::Fate, "LL");
    leave(F::Fate, F::Size);
    EXPECT_EQ(entry().text(F::CalfId), "8");
    EXPECT_EQ(entry().text(F::CalfId2), "");
}

TEST_F(EventCalving, TheCalfNumbersFollowSexAndFateAsSoonAsTheyAreChosen)
{
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sire, "AIBULL");
    leave(F::Sire, F::Sex);
    // The calving starts as a live heifer, numbered at once.
    EXPECT_TRUE(entry().enabled(F::CalfId));
    EXPECT_EQ(entry().text(F::CalfId), "8");
    // Born dead: no number.
    set(F::Fate, "D");
    page.ChoiceMade(F::Fate);
    EXPECT_FALSE(entry().enabled(F::CalfId));
    // A heifer chosen: her fate and her number come without leaving the box.
    set(F::Sex, "F");
    page.ChoiceMade(F::Sex);
    EXPECT_EQ(entry().text(F::Fate), "L");
    EXPECT_TRUE(entry().enabled(F::CalfId));
    EXPECT_EQ(entry().text(F::CalfId), "8");
    // Twins with one fate so far: nothing said until the box is left.
    set(F::Sex, "FM");
    set(F::Fate, "L");
    page.ChoiceMade(F::Fate);
    EXPECT_FALSE(entry().enabled(F::CalfId2));
}

// A calving saved straight from the sire or the Fate box (Alt+S), the Fate box never left, keeps
// its live calves: the heifer the calving starts with gets her number when it is set up, and a
// sex and fate typed but never left get theirs at the save. Sex and fate that do not fit stop the
// save before anything is asked.
TEST_F(EventCalving, ACalvingSavedBeforeTheFateBoxIsLeftKeepsItsCalves)
{
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    EXPECT_TRUE(entry().enabled(F::CalfId));
    EXPECT_EQ(entry().text(F::CalfId), "8");
    set(F::Sire, "AIBULL");
    set(F::Sex, "F");
    set(F::Fate, "LL");
    prompts.expectInformation("More than one fate selected for one calf");
    page.SaveClicked();
    EXPECT_EQ(eventsOf(5, "CN").size(), 1);

    set(F::Sex, "FF");
    dialogs.calves = {calfNamed("Eight"), calfNamed("Nine")};
    page.SaveClicked();
    ASSERT_EQ(eventsOf(5, "CN").size(), 2);
    EXPECT_EQ(cowNo(8)["Name"], "Eight");
    EXPECT_EQ(cowNo(9)["Name"], "Nine");
}

// A live calf left without a number is asked about, and the question starts on No: its Yes would
// record the calving without the calf that was born. A number the farmer emptied stays empty.
TEST_F(EventCalving, EnterOnTheQuestionOfALiveCalfWithoutANumberRecordsNothing)
{
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sire, "AIBULL");
    set(F::CalfId, "");
    prompts.expectEnter(ScriptedPrompter::Kind::YesNo,
                        "You have selected a live calf but have not allocated an ID\r\rIf you "
                        "proceed the calving will be recorded but no calf created\r\rProceed?");
    page.SaveClicked();
    EXPECT_EQ(eventsOf(5, "CN").size(), 1);
    EXPECT_TRUE(cowNo(8).isEmpty());
}

TEST_F(EventCalving, TwinsWhoseFirstWasBornDeadKeepTheSecondCalf)
{
    calveDryCow("CN", "FF", "DL");
    EXPECT_FALSE(entry().enabled(F::CalfId));
    ASSERT_TRUE(entry().enabled(F::CalfId2));
    EXPECT_EQ(entry().text(F::CalfId2), "8");
    // A number in use is refused for her too.
    set(F::CalfId2, "4");
    prompts.expectInformation("Cow ID Used");
    leave(F::CalfId2);
    EXPECT_TRUE(entry().text(F::CalfId2).isEmpty());
    set(F::CalfId2, "8");
    dialogs.calves = {calfNamed("Second")};
    page.SaveClicked();
    EXPECT_EQ(cowNo(8)["Name"], "Second");
    const QList<QVariantMap> calving = eventsOf(sample.dry, "CN");
    ASSERT_EQ(calving.size(), 2);
    EXPECT_TRUE(calving[1]["CalfID"].toString().isEmpty());
    EXPECT_EQ(calving[1]["CalfID2"], "8");
    EXPECT_EQ(calving[1]["CalfNationalID2"], cowNo(8)["NationalID"]);
}

TEST_F(EventCalving, TheBullCalfAdvancesTheCowNumbersWithSequenceID)
{
    WriteConfig("Settings", "SequenceID", "Y");
    calveDryCow("CN", "M", "L");
    EXPECT_TRUE(entry().enabled(F::CalfId)); // no bull numbered yet: no proposal
    EXPECT_TRUE(entry().text(F::CalfId).isEmpty());
    set(F::CalfId, "12");
    dialogs.calves = {calfNamed("Bruno")};
    page.SaveClicked();
    EXPECT_EQ(farm.scalar("SELECT LastCowID FROM Herd").toInt(), 12);
    EXPECT_EQ(farm.scalar("SELECT LastBullID FROM Herd").toInt(), 0);
    EXPECT_EQ(farm.rows("SELECT * FROM Bull WHERE BullID = '12'").size(), 1);
    EXPECT_TRUE(cowNo(12).isEmpty());
}

TEST_F(EventCalving, CancellingTheFirstCalfRecordsNoCalvingButTheReminderStillComes)
{
    WriteConfig("Settings", "VetCheck", "Y");
    calveDryCow("CN", "F", "L");
    dialogs.calves = {calfCancelled()};
    page.SaveClicked();
    EXPECT_EQ(eventsOf(5, "CN").size(), 1); // her calving of last year only
    EXPECT_TRUE(cowNo(8).isEmpty());
    EXPECT_EQ(farm.cow(sample.dry)["Status"], "Dry");
    EXPECT_EQ(farm.cow(sample.dry)["VetCheck"], "Unchecked");
}

TEST_F(EventCalving, APickedServiceIsTheConception)
{
    const QDate mated = today().addDays(-290);
    farm.addEvent({.nationalId = sample.dry,
                   .date = mated,
                   .code = "MN",
                   .sireId = "FARMBULL",
                   .sireNationalId = sample.farmBull});
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    entry().conceptionDate = mated; // as the calving picker leaves it
    entry().eventCode = "MN";
    set(F::Sire, "FARMBULL");
    set(F::Fate, "S"); // a bobby calf: no number, no question
    page.SaveClicked();
    const QList<QVariantMap> calvings = eventsOf(5, "CN");
    ASSERT_EQ(calvings.size(), 2);
    EXPECT_EQ(SmallFarm::dateOf(calvings[1]["EventDate"]), today());
    EXPECT_EQ(SmallFarm::dateOf(calvings[1]["ConceptionDate"]), mated);
    EXPECT_EQ(calvings[1]["SireID"], "FARMBULL");
    EXPECT_TRUE(calvings[1]["CalfID"].isNull());
    EXPECT_EQ(eventsOf(5, "MN").size(), 1); // no service assumed
    EXPECT_FALSE(entry().conceptionDate.isValid());
}

// The checks of a calving, each with the farmer's answer and what is left recorded.
TEST_F(EventCalving, AnAbortionOfACowInMilkContinuesOrEndsHerLactation)
{
    // Yes: the lactation goes on; the abortion is recorded, her service cleared.
    enterCow(4);
    enterCode("CA"); // far from her expected calving: the picker
    EXPECT_EQ(dialogs.calvingRequests.size(), 1);
    set(F::Sire, "AIBULL");
    set(F::Fate, "S");
    prompts.expectYesNoCancel(
        "Aborted In Milk Cow\r\rYes : Continue current lactation.\rNo  : Begin new lactation",
        Prompter::Answer::Yes);
    page.SaveClicked();
    QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(eventsOf(4, "A").size(), 1);
    EXPECT_TRUE(eventsOf(4, "CA").isEmpty());
    EXPECT_EQ(cow["Status"], "In Milk");
    EXPECT_TRUE(cow["LastMatingSireID"].isNull());
    EXPECT_EQ(cow["VetCheck"], "Aborted");

    // Cancel: nothing more.
    enterCow(4);
    set(F::Event, "CA");
    set(F::Sire, "AIBULL");
    set(F::Fate, "D");
    prompts.expectYesNoCancel(
        "Aborted In Milk Cow\r\rYes : Continue current lactation.\rNo  : Begin new lactation",
        Prompter::Answer::Cancel);
    page.SaveClicked();
    EXPECT_EQ(farm.events(sample.inMilk).size(), 3u);

    // No: dried off the day before, and a new lactation begins.
    prompts.expectYesNoCancel(
        "Aborted In Milk Cow\r\rYes : Continue current lactation.\rNo  : Begin new lactation",
        Prompter::Answer::No);
    enterCow(4);
    set(F::Event, "CA");
    set(F::Sire, "AIBULL");
    set(F::Sex, "F");
    set(F::Size, "S");
    set(F::Fate, "D");
    page.SaveClicked();
    const QList<QVariantMap> dried = eventsOf(4, "D5");
    ASSERT_EQ(dried.size(), 1);
    EXPECT_EQ(SmallFarm::dateOf(dried[0]["EventDate"]), today().addDays(-1));
    EXPECT_EQ(eventsOf(4, "CA").size(), 1);
    cow = farm.cow(sample.inMilk);
    EXPECT_EQ(SmallFarm::dateOf(cow["CalvingDate"]), today());
    EXPECT_EQ(cow["CalvingCode"], "A");
    EXPECT_EQ(cow["VetCheck"], "Aborted");
}

// Dried off for a new lactation, then stopped by a later check: the dry-off stays, and so does
// the reminder that she aborted.
TEST_F(EventCalving, AnAbortedCowDriedOffKeepsHerReminderWhenTheCalvingStops)
{
    enterCow(4);
    set(F::Event, "CA");
    set(F::Sire, "AIBULL");
    set(F::Fate, "L");
    set(F::CalfId, "012");
    prompts.expectYesNoCancel(
        "Aborted In Milk Cow\r\rYes : Continue current lactation.\rNo  : Begin new lactation",
        Prompter::Answer::No);
    prompts.expectInformation("Calf ID MUST Be A Number Between 1 && 999999, Calf ID Can NOT "
                              "Start With 0");
    page.SaveClicked();
    EXPECT_EQ(eventsOf(4, "D5").size(), 1);
    EXPECT_TRUE(eventsOf(4, "CA").isEmpty());
    const QVariantMap cow = farm.cow(sample.inMilk);
    EXPECT_EQ(cow["Status"], "Dry");
    EXPECT_EQ(cow["VetCheck"], "Aborted");
}

TEST_F(EventCalving, ChecksOfTheCowAndTheCalfNumbers)
{
    const QString young = farm.addCow(
        {.cowId = 21, .status = "Heifer", .dateOfBirth = today().addMonths(-19).addDays(-3)});
    dm->qCow.refresh();
    enterCow(21);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sire, "AIBULL");
    prompts.expectYesNo("Cow Calving At 19 Months Of Age\r\rContinue With Calving?",
                        Prompter::Answer::No);
    page.SaveClicked();
    EXPECT_TRUE(farm.events(young).isEmpty());

    // Every check is asked, whatever the one before said.
    enterCow(21);
    set(F::Event, "CN");
    set(F::Sire, "AIBULL");
    set(F::Fate, "L");
    set(F::CalfId, "012");
    prompts.expectYesNo("Cow Calving At 19 Months Of Age\r\rContinue With Calving?",
                        Prompter::Answer::Yes);
    prompts.expectInformation("Calf ID MUST Be A Number Between 1 && 999999, Calf ID Can NOT "
                              "Start With 0");
    page.SaveClicked();
    EXPECT_TRUE(farm.events(young).isEmpty());

    // Twelve is a good number; the calving goes through.
    set(F::Event, "CN");
    set(F::Sire, "AIBULL");
    set(F::Fate, "L");
    set(F::CalfId, "12");
    dialogs.calves = {calfNamed("Twelve")};
    prompts.expectYesNo("Cow Calving At 19 Months Of Age\r\rContinue With Calving?",
                        Prompter::Answer::Yes);
    page.SaveClicked();
    EXPECT_EQ(eventsOf(21, "CN").size(), 1);
    EXPECT_EQ(cowNo(12)["Name"], "Twelve");
}

TEST_F(EventCalving, TheQuestionOfALiveCalfWithoutANumberSaysWhatWillBeCreated)
{
    // Twins, the first live without a number, the second numbered: the second is created.
    enterCow(5);
    prompts.expectInformation("No Last Mating For This Cow");
    enterCode("CN");
    set(F::Sire, "AIBULL");
    set(F::Sex, "FF");
    set(F::Fate, "LL");
    set(F::CalfId, "");
    set(F::CalfId2, "9");
    prompts.expectYesNo("You have selected a live calf but have not allocated an ID\r\rIf you "
                        "proceed the calving will be recorded and only calf 9 created\r\rProceed?",
                        Prompter::Answer::Yes);
    dialogs.calves = {calfNamed("Nine")};
    page.SaveClicked();
    EXPECT_EQ(SmallFarm::dateOf(farm.cow(sample.dry)["CalvingDate"]), today());
    EXPECT_EQ(cowNo(9)["Name"], "Nine");
}

TEST_F(EventCalving, ACowInMilkIsSkippedWithNothingRecorded)
{
    WriteConfig("Settings", "VetCheck", "Y");
    enterCow(4);
    set(F::Event, "CE");
    set(F::Sire, "AIBULL");
    set(F::Sex, "F");
    set(F::Size, "N");
    set(F::Fate, "S");
    prompts.expectInformation("Cow 4 Currently In Milk\r\rSkipping");
    page.SaveClicked();
    EXPECT_EQ(farm.events(sample.inMilk).size(), 2u);
    EXPECT_TRUE(farm.cow(sample.inMilk)["VetCheck"].isNull());
}

} // namespace
